// String: appending at the end, and the + operators.
#include <cstring>

#include "qx/core/memory.h"
#include "qx/core/string.h"
#include "qx/core/string_detail.h"

using namespace string_detail;

namespace {

// The UTF-16 forms append at the even byte offset at or below the length.
int even_end(const String& s) { return s.length & ~1; }

}  // namespace

// Writes the pieces one after another from byte offset at and makes their end the new length, so
// whatever stood behind at is replaced. Callers append by passing the length, or the even offset
// for UTF-16, and replace the whole text by passing 0. Piece lengths are in bytes, and those of
// zero or less are skipped.
void string_detail::append_pieces(String& s, Piece* pieces, int count, int at, int slack) {
  // The sum is kept in 64 bits so that several large int lengths cannot wrap before the limit is
  // tested. The limit leaves room for the two bytes behind the text.
  long long total = at;
  for (int i = 0; i < count; ++i) total += pieces[i].len > 0 ? pieces[i].len : 0;
  if (total > INT_MAX - 2) throw_out_of_memory(static_cast<size_t>(total));
  // Pieces inside the own block are found again by their offsets after the
  // block has grown; the writes go past them.
  const char* old_block = s.data;
  // The end is taken from capacity, not length, so a piece in the spare part of the block is
  // recognised too. Both pointers must be saved before the length is set, which may move the
  // block.
  const char* old_end = s.data ? s.data + s.capacity : nullptr;
  if (slack > 0) {
    s.length_with_slack_set(static_cast<int>(total), slack);
  } else {
    s.length_set(static_cast<int>(total));
  }
  if (!s.data) return;
  int write = at;
  for (int i = 0; i < count; ++i) {
    const char* p = pieces[i].p;
    int n = pieces[i].len;
    if (n <= 0) continue;
    // This relies on growth keeping the old bytes at their offsets: a piece that began 3 bytes
    // into the old block is read 3 bytes into the new one.
    if (old_block && p >= old_block && p < old_end) p = s.data + (p - old_block);
    // Source and target can lie in the same block, so memmove is used rather than memcpy.
    std::memmove(s.data + write, p, static_cast<size_t>(n));
    write += n;
  }
}

// Appending is a replace of zero bytes at the end.
bool String::append(const String& other) { return replace(length, 0, other.data, other.length); }

bool String::append(const char* p, int len) {
  int n = source_length(p, len);
  if (n <= 0) return false;
  return replace(length, 0, p, n);
}

bool String::append_w(const wchar_t* p, int count) {
  int bytes = source_bytes_w(p, count);
  if (bytes <= 0) return false;
  int at = even_end(*this);
  // With a length of 5, at is 4 and the one odd byte is replaced, so the new units start on an
  // even offset.
  return replace(at, length - at, reinterpret_cast<const char*>(p), bytes);
}

bool String::append_wchar(wchar_t unit) { return append_w(&unit, 1); }

void String::append_line(const char* p, int len) {
  // The line break is a piece of its own, so an empty p still adds "\r\n".
  Piece pieces[2] = {{p, source_length(p, len)}, {"\r\n", 2}};
  append_pieces(*this, pieces, 2, length, 0);
}

void String::append_line(const String& other) { append_line(other.data, other.length); }

void String::append_line_w(const wchar_t* p, int count) {
  // Piece lengths are bytes: the two wide characters of the line break take 4.
  Piece pieces[2] = {{reinterpret_cast<const char*>(p), source_bytes_w(p, count)},
                     {reinterpret_cast<const char*>(L"\r\n"), 4}};
  append_pieces(*this, pieces, 2, even_end(*this), 0);
}

void String::append_many(const char* first, ...) {
  PieceList pieces;
  va_list rest;
  va_start(rest, first);
  pieces.add_args(first, rest);
  va_end(rest);
  // With nothing to add the string is left alone, block and length included.
  if (pieces.total() > 0) append_pieces(*this, pieces.items, pieces.count, length, 0);
}

void String::append_many_w(const wchar_t* first, ...) {
  PieceList pieces;
  va_list rest;
  va_start(rest, first);
  pieces.add_args_w(first, rest);
  va_end(rest);
  if (pieces.total() > 0) append_pieces(*this, pieces.items, pieces.count, even_end(*this), 0);
}

void String::append_list(const char* const* list) {
  PieceList pieces;
  pieces.add_list(list);
  // An empty string goes through even when the pieces are empty, which still requests the 1024
  // bytes of slack. A string with text is left alone in that case.
  if (pieces.total() > 0 || length == 0)
    append_pieces(*this, pieces.items, pieces.count, length, 1024);
}

void String::append_list_w(const wchar_t* const* list) {
  PieceList pieces;
  pieces.add_list_w(list);
  // A total of zero must not reach append_pieces for a string with text, as the even offset would
  // cut off an odd last byte.
  if (pieces.total() > 0 || length == 0)
    append_pieces(*this, pieces.items, pieces.count, even_end(*this), 1024);
}

namespace {

// Two pieces through one length_set; one empty piece is a plain append.
void append_two(String& s, const char* p, int a, const char* q, int b, bool wide) {
  // a and b are byte counts in both the narrow and the wide case.
  if (a <= 0 || b <= 0) {
    const char* only = a > 0 ? p : q;
    int n = a > 0 ? a : b;
    if (n <= 0) return;
    if (wide) {
      // append_w counts in units, so the byte count is halved.
      s.append_w(reinterpret_cast<const wchar_t*>(only), n / 2);
    } else {
      s.append(only, n);
    }
    return;
  }
  Piece pieces[2] = {{p, a}, {q, b}};
  append_pieces(s, pieces, 2, wide ? even_end(s) : s.length, 0);
}

}  // namespace

void String::append_pair(const String& a, const char* b) {
  append_two(*this, a.data, a.length, b, measure(b), false);
}

void String::append_pair(const String& a, const String& b) {
  append_two(*this, a.data, a.length, b.data, b.length, false);
}

void String::append_pair(const char* a, const String& b) {
  append_two(*this, a, measure(a), b.data, b.length, false);
}

void String::append_pair_cstr(const char* a, const char* b) {
  append_two(*this, a, measure(a), b, measure(b), false);
}

void String::append_pair_w(const wchar_t* a, const wchar_t* b) {
  append_two(*this, reinterpret_cast<const char*>(a), source_bytes_w(a, INT_MAX),
             reinterpret_cast<const char*>(b), source_bytes_w(b, INT_MAX), true);
}

void String::append_pair_w(const String& a, const wchar_t* b) {
  append_two(*this, a.data, a.length / 2 * 2, reinterpret_cast<const char*>(b),
             source_bytes_w(b, INT_MAX), true);
}

void String::append_int32_bytes(uint32_t v) {
  // The lowest byte comes first whatever the byte order of the machine: 0x11223344 is appended as
  // 44 33 22 11.
  char bytes[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                   static_cast<char>(v >> 24)};
  append(bytes, 4);
}

char* String::append_space(int n) {
  if (n < 0) return nullptr;
  // The old length is the offset of the first new byte, which the result points to; the caller
  // fills the n bytes. The length already includes them on return.
  int old = length;
  if (static_cast<long long>(old) + n > INT_MAX - 2) throw_out_of_memory(static_cast<size_t>(old) + n);
  // For n = 0 nothing grows and the result is the end of the text, or null when there is no block.
  if (n > 0) length_set(old + n);
  return data ? data + old : nullptr;
}

char* String::try_append_space(int n) {
  if (n < 0) return nullptr;
  int old = length;
  // Too large a total gives null here where append_space throws. Null can also come from n = 0 on
  // a string without a block, so it does not prove a failure.
  if (static_cast<long long>(old) + n > INT_MAX - 2) return nullptr;
  if (n > 0 && !try_set_length(old + n)) return nullptr;
  return data ? data + old : nullptr;
}

wchar_t* String::append_space_w(int n) {
  if (n < 0) return nullptr;
  int at = even_end(*this);
  long long total = at + 2LL * n;
  if (total > INT_MAX - 2) throw_out_of_memory(static_cast<size_t>(total));
  // The test is on the total, not on n, because an odd length changes even for n = 0: length 5
  // becomes 4. With n = 3 it becomes 10, and the result points to byte 4.
  if (total != length) length_set(static_cast<int>(total));
  return data ? reinterpret_cast<wchar_t*>(data + at) : nullptr;
}

char* String::grow_by(int n) {
  int old = length;
  // A negative n is treated like 0 and gives the end of the text, while append_space answers it
  // with null.
  if (n > 0) {
    if (static_cast<long long>(old) + n > INT_MAX - 2) throw_out_of_memory(static_cast<size_t>(old) + n);
    length_set(old + n);
  }
  return data ? data + old : nullptr;
}

String operator+(const String& a, const String& b) {
  String r(a);
  r.append(b);
  return r;
}

String operator+(const String& a, const char* b) {
  String r(a);
  r.append(b, INT_MAX);
  return r;
}

String operator+(const String& a, char b) {
  String r(a);
  r.append(&b, 1);
  return r;
}

String operator+(char a, const String& b) {
  String r;
  // The string is started with the single character, given by address and a length of 1 since no
  // zero follows it.
  r.assign(&a, 1);
  r.append(b);
  return r;
}
