// C-string helpers that produce a String.
#include "qx/core/chars.h"
#include "qx/core/cstr.h"
#include "qx/core/string.h"

// Copies the text after a found marker, to the end of the string, into out, which stays untouched
// when the marker is missing.
bool cstr_text_after(const char* text, const char* marker, String& out, int flags) {
  const char* at = cstr_find(text, marker, !(flags & 1));
  if (!at) return false;
  const char* begin = at + cstr_length(marker);
  if (flags & 2) begin = next_line(begin);
  const char* end = begin + cstr_length(begin);
  // Both loops stop where begin meets end, so an all-whitespace rest yields length 0.
  if (!(flags & 4)) {
    while (begin < end && is_whitespace(static_cast<unsigned char>(*begin))) ++begin;
    while (end > begin && is_whitespace(static_cast<unsigned char>(end[-1]))) --end;
  }
  out.assign(begin, static_cast<int>(end - begin));
  return true;
}
