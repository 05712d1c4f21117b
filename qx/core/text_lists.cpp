// Splitting C strings and versions, and the orderings of String slots.
#include "qx/core/text_lists.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "qx/core/chars.h"

// Pieces are passed to the sink as pointer and length into text, without a terminator. "a,,b"
// split at ',' gives "a", "" and "b" and returns 3; "a," gives "a" and "".
int split_cstr_pieces(const char* text, char separator, void* list, TextPieceSink sink) {
  if (!text || !*text) return 0;
  int count = 0;
  for (const char* p = text;; ++count) {
    const char* q = std::strchr(p, separator);
    // A zero separator or a missing one makes the rest of the text the last piece.
    if (!separator || !q) q = p + std::strlen(p);
    sink(list, p, static_cast<int>(q - p));
    if (!*q) return count + 1;
    p = q + 1;
  }
}

// "1.2b" sends 1 and 2 to the sink and returns 'b'. When there are several letters the last one
// wins, and other characters merely separate numbers.
char split_version_walk(const char* text, void* list, VersionNumberSink sink) {
  char letter = 0;
  bool any_number = false;
  if (!text) return letter;
  for (const char* p = text; *p;) {
    int c = static_cast<unsigned char>(*p);
    if (is_digit(c)) {
      // A number past the int range stays at its largest value.
      int64_t v = 0;
      for (; is_digit(static_cast<unsigned char>(*p)); ++p) {
        v = v * 10 + (*p - '0');
        // Capping after every digit also keeps the next multiplication well inside int64_t.
        if (v > INT_MAX) v = INT_MAX;
      }
      sink(list, static_cast<int>(v));
      any_number = true;
      // The digit loop has already moved p past the number, so the ++p below must be skipped.
      continue;
    }
    // A point before any number stands for a leading zero: ".5" gives 0 and 5.
    if (c == '.' && !any_number) {
      sink(list, 0);
      any_number = true;
    } else if (is_alpha_ascii(c)) {
      letter = static_cast<char>(c);
    }
    ++p;
  }
  return letter;
}

namespace {

// A sort hands over the address of an element, and the element is itself a String pointer, hence
// two dereferences.
const String& slot(const void* p) { return **static_cast<String* const*>(p); }

int order_8(const void* a, const void* b) {
  int r = slot(a).compare_nocase(slot(b));
  if (!r) r = slot(a).compare(slot(b));
  return r;
}

int order_w(const void* a, const void* b) {
  int r = slot(a).compare_w_nocase(slot(b));
  if (!r) r = slot(a).compare_w_exact(slot(b));
  return r;
}

}  // namespace

int compare_string_slots(const void* a, const void* b) { return order_8(a, b); }
// Exchanging the arguments reverses the order without negating a result, which could overflow.
int compare_string_slots_desc(const void* a, const void* b) { return order_8(b, a); }
int compare_string_slots_w(const void* a, const void* b) { return order_w(a, b); }
int compare_string_slots_w_desc(const void* a, const void* b) { return order_w(b, a); }
