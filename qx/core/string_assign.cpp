// String: assignment and concatenation into the whole text.
#include <cstring>

#include "qx/core/memory.h"
#include "qx/core/string.h"
#include "qx/core/string_detail.h"

using namespace string_detail;

namespace {

// Sets the text to the pieces: one length_set to the total (slack 0), or
// reset and one length_with_slack_set (slack > 0). Pieces inside the own
// block are joined aside first.
void set_pieces(String& s, Piece* pieces, int count, int slack) {
  for (int i = 0; i < count; ++i) {
    // Writing from offset 0 would overwrite a piece of the own text before it is read. One such
    // piece is enough to build the whole result in a separate string and take it over.
    if (pieces[i].len > 0 && in_block(s, pieces[i].p)) {
      String joined;
      set_pieces(joined, pieces, count, slack);
      s.take(joined);
      return;
    }
  }
  if (slack > 0) s.reset();
  // Offset 0 makes append_pieces replace the old text instead of adding to it.
  append_pieces(s, pieces, count, 0, slack);
}

// Exactly total + 2 bytes for two non-empty pieces.
void set_exact_pair(String& s, const char* p, int a, const char* q, int b) {
  if (a + static_cast<long long>(b) > INT_MAX - 2) throw_out_of_memory(static_cast<size_t>(a) + b);
  // Only non-empty pieces are tested, as the pointer of an empty one is never read.
  if ((a > 0 && in_block(s, p)) || (b > 0 && in_block(s, q))) {
    String joined;
    set_exact_pair(joined, p, a, q, b);
    s.take(joined);
    return;
  }
  // On failure nothing may be copied, since there is no room for a + b bytes.
  if (!s.length_exact_set(a + b)) return;
  copy(s.data, p, a);
  copy(s.data + a, q, b);
}

}  // namespace

void String::assign(const char* p, int len) {
  int n = source_length(p, len);
  if (n <= 0) {
    clear();
    return;
  }
  // A source inside the own text needs no copy: the range is cut out in place, given by its offset
  // from data. This makes it possible to assign a string a part of itself.
  if (owns_pointer(p)) {
    keep_range(static_cast<int>(p - data), n);
    return;
  }
  // INT_MAX as the count to be replaced covers the old text whatever its length.
  replace(0, INT_MAX, p, n);
}

void String::assign(const String& other) {
  if (&other == this) return;
  assign(other.data, other.length);
}

void String::assign_w(const wchar_t* p, int count) {
  int bytes = source_bytes_w(p, count);
  assign(reinterpret_cast<const char*>(p), bytes);
}

void String::assign_max(const char* p, int max) {
  if (!p || max <= 0) {
    clear();
    return;
  }
  // The search is bounded by max, so p needs no terminating zero within that range. "abc" gives
  // "ab" for max 2 and "abc" for max 10.
  const void* zero = std::memchr(p, 0, static_cast<size_t>(max));
  assign(p, zero ? static_cast<int>(static_cast<const char*>(zero) - p) : max);
}

bool String::assign_before_char(const char* p, char c) {
  if (!p) return false;
  // If c does not occur, the old text stays and the result is false. For c = 0 strchr finds the
  // terminator, so the whole of p is assigned.
  const char* found = std::strchr(p, c);
  if (!found) return false;
  assign(p, static_cast<int>(found - p));
  return true;
}

void String::assign_first_line(const char* p) {
  if (!p) {
    clear();
    return;
  }
  // strcspn also stops at the terminating zero, so a text without a line break is taken whole. The
  // break itself is not copied.
  assign(p, static_cast<int>(std::strcspn(p, "\r\n")));
}

void String::assign_first_line_w(const wchar_t* p) {
  if (!p) {
    clear();
    return;
  }
  int n = 0;
  while (p[n] && p[n] != L'\r' && p[n] != L'\n') ++n;
  // n counts units, which assign_w turns into bytes.
  assign_w(p, n);
}

void String::assign_exact(const char* p, int len) {
  int n = source_length(p, len);
  if (n <= 0) {
    clear();
    return;
  }
  // Setting the exact length may replace the block, and p would then point to memory that is gone.
  // The range is therefore copied to a second string first.
  if (in_block(*this, p)) {
    String copy_of_range;
    copy_of_range.assign_exact(p, n);  // the own block stays put meanwhile
    take(copy_of_range);
    return;
  }
  length_exact_set(n);
  copy(data, p, n);
}

void String::assign_exact(const char* text) { assign_exact(text, INT_MAX); }

void String::assign_exact_str(const String& other) {
  // Assigning the string to itself only trims the block.
  if (&other == this) {
    compact();
    return;
  }
  assign_exact(other.data, other.length);
}

void String::assign_exact_w(const wchar_t* p, int count) {
  int bytes = source_bytes_w(p, count);
  if (bytes <= 0) {
    clear();
    return;
  }
  assign_exact(reinterpret_cast<const char*>(p), bytes);
}

void String::assign_exact_w(const wchar_t* text) { assign_exact_w(text, INT_MAX); }

bool String::try_assign_exact(const char* p, int len) {
  int n = source_length(p, len);
  // An empty source counts as success, so false is left to mean that no room could be had.
  if (n <= 0) {
    clear();
    return true;
  }
  if (in_block(*this, p)) {
    String copy_of_range;
    bool ok = copy_of_range.try_assign_exact(p, n);
    // The copy is taken over even after a failure. It has cleared itself by then, so this string
    // ends up empty just as on the direct path.
    take(copy_of_range);
    return ok;
  }
  if (!try_set_length_exact(n)) {
    // A failed call does not keep the old text; the string is empty afterwards.
    clear();
    return false;
  }
  copy(data, p, n);
  return true;
}

bool String::try_assign_exact(const String& other) {
  // Self-assignment succeeds without touching the block, unlike assign_exact_str, which compacts
  // it.
  if (&other == this) return true;
  return try_assign_exact(other.data, other.length);
}

bool String::try_assign_exact(const char* text) { return try_assign_exact(text, measure(text)); }

bool String::try_assign_exact(const wchar_t* text) {
  return try_assign_exact(reinterpret_cast<const char*>(text), source_bytes_w(text, INT_MAX));
}

void String::concat_set(const char* first, ...) {
  PieceList pieces;
  va_list rest;
  va_start(rest, first);
  pieces.add_args(first, rest);
  va_end(rest);
  // Slack 0 sizes the text to its total; the list and va_list forms ask for 1024 bytes more.
  set_pieces(*this, pieces.items, pieces.count, 0);
}

void String::concat_set_v(const char* const* list) {
  PieceList pieces;
  pieces.add_list(list);
  set_pieces(*this, pieces.items, pieces.count, 1024);
}

void String::concat_set_v(const char* first, va_list rest) {
  PieceList pieces;
  // va_end for rest is left to the caller, who started it.
  pieces.add_args(first, rest);
  set_pieces(*this, pieces.items, pieces.count, 1024);
}

void String::concat_set_w(const wchar_t* first, ...) {
  PieceList pieces;
  va_list rest;
  va_start(rest, first);
  pieces.add_args_w(first, rest);
  va_end(rest);
  set_pieces(*this, pieces.items, pieces.count, 0);
}

void String::concat_w_v_set(const wchar_t* const* list) {
  PieceList pieces;
  pieces.add_list_w(list);
  set_pieces(*this, pieces.items, pieces.count, 1024);
}

void String::concat_w_v_set(const wchar_t* first, va_list rest) {
  PieceList pieces;
  pieces.add_args_w(first, rest);
  set_pieces(*this, pieces.items, pieces.count, 1024);
}

void String::set_concat2(const char* p, int len, const char* q, int n) {
  int a = source_length(p, len);
  int b = source_length(q, n);
  // With one side empty this is a plain assign of the other, which may also be a part of the own
  // text. Only two non-empty pieces take the exact-size path.
  if (a <= 0) {
    assign(q, b);
    return;
  }
  if (b <= 0) {
    assign(p, a);
    return;
  }
  set_exact_pair(*this, p, a, q, b);
}

void String::concat2_set(const char* a, const char* b) { set_concat2(a, INT_MAX, b, INT_MAX); }

void String::concat2_set(const char* a, const String& b) {
  set_concat2(a, INT_MAX, b.data, b.length);
}

void String::concat2_set(const String& a, const char* b) {
  set_concat2(a.data, a.length, b, INT_MAX);
}

void String::concat2_set(const wchar_t* a, const wchar_t* b) {
  // The wide texts are joined as raw bytes with their lengths in bytes; no conversion takes place.
  set_concat2(reinterpret_cast<const char*>(a), source_bytes_w(a, INT_MAX),
              reinterpret_cast<const char*>(b), source_bytes_w(b, INT_MAX));
}

void String::concat2_set(const String& a, const wchar_t* b) {
  set_concat2(a.data, a.length, reinterpret_cast<const char*>(b), source_bytes_w(b, INT_MAX));
}

void String::concat2_set(const wchar_t* a, const String& b) {
  set_concat2(reinterpret_cast<const char*>(a), source_bytes_w(a, INT_MAX), b.data, b.length);
}

void String::concat_strs_set(const String& a, const String& b) {
  // Two int lengths can add up to more than an int holds, so the sum is made in 64 bits and tested
  // before it is narrowed.
  long long total = static_cast<long long>(a.length) + b.length;
  if (total <= 0) {
    clear();
    return;
  }
  if (total > INT_MAX - 2) throw_out_of_memory(static_cast<size_t>(total));
  if (&a == this) {
    // The first piece is already in place; the second may be this text too.
    int first = length;
    // Both lengths are read before length_exact_set, since b may be this string and its length
    // would change with the call. For "ab" joined to itself, first and second are 2 and the total
    // is 4.
    int second = b.length;
    length_exact_set(static_cast<int>(total));
    // data is read again here because the block may have moved. When b is this string, its first
    // bytes are copied behind themselves: bytes 0 and 1 go to 2 and 3.
    copy(data + first, &b == this ? data : b.data, second);
    return;
  }
  // Here the own text is the second piece and a would be written over it, so the join happens in a
  // separate string. In that inner call neither argument is the target, so it ends in the plain
  // copies below.
  if (&b == this) {
    String joined;
    joined.concat_strs_set(a, b);
    take(joined);
    return;
  }
  length_exact_set(static_cast<int>(total));
  copy(data, a.data, a.length);
  copy(data + a.length, b.data, b.length);
}
