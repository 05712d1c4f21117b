// String: the edit primitive (open_gap), replacement, insertion, keeping a
// range and enclosing.
#include <cstdlib>
#include <cstring>

#include "qx/core/memory.h"
#include "qx/core/string.h"
#include "qx/core/string_detail.h"

using namespace string_detail;

namespace {

// A copy of bytes that lie inside the String being edited, made before the
// edit moves or reallocates them.
class AsideCopy {
 public:
  // Up to 256 bytes fit in the object itself, which spares short edits a heap allocation. Failing
  // to get a larger block throws, so p is usable once construction succeeds.
  AsideCopy(const char* src, int n) {
    if (n <= static_cast<int>(sizeof small)) {
      p = small;
    } else {
      p = static_cast<char*>(realloc_retry(nullptr, static_cast<size_t>(n)));
      if (!p) throw_out_of_memory(static_cast<size_t>(n));
    }
    std::memcpy(p, src, static_cast<size_t>(n));
  }
  // A copied p would still point into the other object's small array, or the same heap block would
  // be freed twice.
  AsideCopy(const AsideCopy&) = delete;
  AsideCopy& operator=(const AsideCopy&) = delete;
  ~AsideCopy() {
    if (p != small) std::free(p);
  }
  char* p;

 private:
  char small[256];
};

}  // namespace

bool string_detail::in_block(const String& s, const void* p) {
  const char* c = static_cast<const char*>(p);
  // The test runs to capacity, not length, so a pointer to the terminator or the slack counts as
  // own text too.
  return s.data && c >= s.data && c < s.data + s.capacity;
}

// Makes room for insert bytes in place of remove bytes at pos, without filling it; the callers
// write it afterwards. Returns false for a position outside the text or when there is nothing to
// remove or insert. The data may be reallocated, so pointers into it must be taken again.
bool String::open_gap(int pos, int remove, int insert) {
  if (pos < 0 || pos > length) return false;
  if (remove > 0) {
    if (insert < 0) return false;
    // Clamping by subtraction lets callers pass INT_MAX for "up to the end" without overflowing
    // pos + remove.
    if (remove > length - pos) remove = length - pos;
  } else {
    remove = 0;
    if (insert <= 0) return false;
  }
  long long new_length = static_cast<long long>(length) - remove + insert;
  if (new_length > INT_MAX - 2) throw_out_of_memory(static_cast<size_t>(new_length) + 2);
  int n = static_cast<int>(new_length);
  // When the edit reaches the end there is no tail to move, and setting the length is enough.
  if (pos + remove >= length) {
    length_with_slack_set(n, string_growth_capacity_fine(n));
    return true;
  }
  int tail = length - pos - remove;
  // When shrinking, the tail moves before the length is cut. With length 10, pos 2, remove 3 and
  // insert 1, the tail is 5, six bytes move from 5 to 3, and the length becomes 8. The extra byte
  // is the terminator.
  if (remove > insert) {
    std::memmove(data + pos + insert, data + pos + remove, static_cast<size_t>(tail) + 1);
    length_set(n);
  } else if (remove < insert) {
    // When growing, the order is reversed: the block must be large enough before the tail moves
    // up.
    length_with_slack_set(n, string_growth_capacity_fine(n));
    std::memmove(data + pos + insert, data + pos + remove, static_cast<size_t>(tail) + 1);
  }
  return true;
}

bool String::replace(int pos, int remove, const char* src, int src_len) {
  if (!src) src_len = 0;
  // Opening the gap may shift or reallocate the very bytes to be inserted, so they are copied
  // first.
  if (src_len > 0 && in_block(*this, src)) {
    AsideCopy aside(src, src_len);
    if (!open_gap(pos, remove, src_len)) return false;
    std::memcpy(data + pos, aside.p, static_cast<size_t>(src_len));
    return true;
  }
  if (!open_gap(pos, remove, src_len)) return false;
  copy(data + pos, src, src_len);
  return true;
}

// Returns the bytes inserted, so 0 can mean either a refused edit or a plain removal.
int String::replace_cstr(int pos, int remove, const char* text) {
  int n = measure(text);
  return replace(pos, remove, text, n) ? n : 0;
}

bool String::replace_str(int pos, int remove, const String& other) {
  return replace(pos, remove, other.data, other.length);
}

bool String::replace_fill(int pos, int remove, char byte, int count) {
  if (!open_gap(pos, remove, count)) return false;
  if (count > 0) std::memset(data + pos, static_cast<unsigned char>(byte), static_cast<size_t>(count));
  return true;
}

bool String::replace_repeat(int pos, int remove, const char* text, int times) {
  int n = measure(text);
  // The product is made in 64 bits so that an oversized repeat is caught before the cast to int.
  long long total = static_cast<long long>(n) * times;
  if (total < 0) return false;
  if (total > INT_MAX - 2) throw_out_of_memory(static_cast<size_t>(total));
  String aside;
  if (n > 0 && in_block(*this, text)) {
    aside.assign(text, n);
    text = aside.data;
  }
  if (!open_gap(pos, remove, static_cast<int>(total))) return false;
  // n is 0 only when total is 0 as well, so the loop cannot stall on a zero step.
  for (long long i = 0; i < total; i += n) std::memcpy(data + pos + i, text, static_cast<size_t>(n));
  return true;
}

bool String::open_gap_w(int pos, int remove, int insert) {
  return open_gap(units_to_bytes(pos), units_to_bytes(remove), units_to_bytes(insert));
}

bool String::replace_w(int pos, int remove, const wchar_t* src, int count) {
  return replace(units_to_bytes(pos), units_to_bytes(remove), reinterpret_cast<const char*>(src),
                 source_bytes_w(src, count));
}

bool String::replace_w(int pos, int remove, const wchar_t* text) {
  return replace_w(pos, remove, text, INT_MAX);
}

bool String::replace_w(int pos, int remove, const String& other) {
  // Rounding down to an even length leaves out an odd last byte, which is not a whole unit.
  return replace(units_to_bytes(pos), units_to_bytes(remove), other.data, other.length / 2 * 2);
}

bool String::replace_w(int pos, int remove, wchar_t unit) {
  return replace(units_to_bytes(pos), units_to_bytes(remove), reinterpret_cast<const char*>(&unit), 2);
}

bool String::replace_fill_w(int pos, int remove, wchar_t unit, int count) {
  if (!open_gap_w(pos, remove, count)) return false;
  for (int i = 0; i < count; ++i) std::memcpy(data + 2 * (pos + i), &unit, 2);
  return true;
}

bool String::insert_str(const String& other, int pos, int max) {
  int n = other.length < max ? other.length : max;
  if (n <= 0) return false;
  return replace(pos, 0, other.data, n);
}

bool String::insert_fill(char byte, int count, int pos) { return replace_fill(pos, 0, byte, count); }

// The new bytes are not set; the caller must fill them before an edit can move the block.
char* String::insert_space(int pos, int n) { return open_gap(pos, 0, n) ? data + pos : nullptr; }

bool String::insert_w(const wchar_t* text, int pos) { return replace_w(pos, 0, text); }

bool String::insert_w(wchar_t unit, int pos) { return replace_w(pos, 0, unit); }

// Adds up the pieces first, so that the text moves once and the pieces are then copied in one
// after another. An empty total changes nothing and returns false.
bool String::insert_list(const char* const* list) {
  PieceList pieces;
  pieces.add_list(list);
  long long total = pieces.total();
  if (total <= 0) return false;
  if (total > INT_MAX - 2) throw_out_of_memory(static_cast<size_t>(total));
  for (int i = 0; i < pieces.count; ++i) {
    if (in_block(*this, pieces.items[i].p)) {
      // Pieces of the own text: join them aside first.
      String joined;
      append_pieces(joined, pieces.items, pieces.count, 0, 0);
      return replace(0, 0, joined.data, joined.length);
    }
  }
  if (!open_gap(0, 0, static_cast<int>(total))) return false;
  int at = 0;
  for (int i = 0; i < pieces.count; ++i) {
    copy(data + at, pieces.items[i].p, pieces.items[i].len);
    at += pieces.items[i].len;
  }
  return true;
}

void String::keep_range(int pos, int len) {
  long long end = static_cast<long long>(pos) + len;
  // The tail is cut before the front because end refers to the original positions: "abcdef" with
  // pos 2 and len 3 becomes "abcde", then "cde".
  if (end >= 0 && end <= length) replace(static_cast<int>(end), INT_MAX, nullptr, 0);
  if (pos > 0) replace(0, pos, nullptr, 0);
}

void String::keep_range_w(int pos, int len) { keep_range(units_to_bytes(pos), units_to_bytes(len)); }

bool String::enclose(char c) { return enclose_pair(c, c); }

bool String::enclose_pair(char open, char close) {
  // && runs the front insertion first, so length already includes it when the closing byte is
  // placed.
  return replace(0, 0, &open, 1) && replace(length, 0, &close, 1);
}

bool String::enclose_text(const char* text) {
  int n = measure(text);
  if (n <= 0) return false;
  String aside;
  // The text is used twice and the first insertion would shift it, so own text is set aside once
  // for both.
  if (in_block(*this, text)) {
    aside.assign(text, n);
    text = aside.data;
  }
  return replace(0, 0, text, n) && replace(length, 0, text, n);
}

bool String::enclose_text_w(const wchar_t* text) {
  int bytes = source_bytes_w(text, INT_MAX);
  if (bytes <= 0) return false;
  String aside;
  const char* p = reinterpret_cast<const char*>(text);
  if (in_block(*this, p)) {
    aside.assign(p, bytes);
    p = aside.data;
  }
  // An odd last byte is replaced by the closing text, which keeps that text on a unit boundary: 5
  // bytes plus 4 in front make 9, so it goes to offset 8 and one byte is dropped.
  return replace(0, 0, p, bytes) && replace(length / 2 * 2, length % 2, p, bytes);
}
