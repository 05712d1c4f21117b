// String: hexadecimal reading, byte XOR and yes/no answers.
#include "qx/core/chars.h"
#include "qx/core/parse_number.h"
#include "qx/core/string.h"
#include "qx/core/wcstr.h"

// Turns pieces of a String's text into numbers and truth values, and alters its bytes in place.
// The hexadecimal readers start at the caller's position and write back where the parser stopped,
// so repeated calls can walk through the text; a position outside it gives 0 and stays unchanged.
// The number extractor hands parsed values to the caller's sink.
int String::read_hex(int& pos) const {
  if (pos < 0 || pos >= length) return 0;
  const char* p = data + pos;
  int v = parse_hex_at(&p, 0);
  pos = static_cast<int>(p - data);
  return v;
}

// Here pos counts 16-bit units, so the bound is length / 2 and an odd last byte is out of reach.
int String::read_hex_w(int& pos) const {
  if (pos < 0 || pos >= length / 2) return 0;
  const wchar_t* base = reinterpret_cast<const wchar_t*>(data);
  const wchar_t* p = base + pos;
  int v = parse_hex_w_at(&p, 0);
  pos = static_cast<int>(p - base);
  return v;
}

void String::xor_bytes(unsigned char b) {
  for (int i = 0; i < length; ++i) data[i] = static_cast<char>(data[i] ^ b);
}

bool parse_bool_w(const String& text) {
  const wchar_t* p = text.c_str_w();
  int begin = 0, end = text.length_w();
  while (begin < end && is_whitespace(static_cast<unsigned short>(p[begin]))) ++begin;
  while (end > begin && is_whitespace(static_cast<unsigned short>(p[end - 1]))) --end;
  int n = end - begin;
  // Blank text and a lone 0 mean no; after that whole words must match, so "00" and "nope" come
  // out true.
  if (n == 0 || (n == 1 && p[begin] == L'0')) return false;
  static const wchar_t* const no_words[] = {L"n", L"no", L"f", L"false"};
  for (const wchar_t* word : no_words) {
    if (wcstr_length(word) == n && compare_w_nocase_counted(p + begin, n, word, n) == 0) {
      return false;
    }
  }
  return true;
}

int String::extract_numbers(bool doubles, void* list, NumberSink sink) const {
  if (length <= 0) return 0;
  int found = 0;
  const char* p = data;
  const char* end = data + length;
  auto digit_at = [&](const char* q) { return q < end && is_digit(static_cast<unsigned char>(*q)); };
  while (p < end) {
    bool starts = digit_at(p);
    if (doubles) {
      // A minus or point starts a number only if a digit follows inside the text: "-.5" starts at
      // the minus, "-." is stepped over.
      starts = starts || (*p == '.' && digit_at(p + 1)) ||
               (*p == '-' && (digit_at(p + 1) || (p + 1 < end && p[1] == '.' && digit_at(p + 2))));
    } else {
      starts = starts || (*p == '-' && digit_at(p + 1));
    }
    if (!starts) {
      ++p;
      continue;
    }
    // The parser must move p forward, as nothing else in this branch does.
    if (doubles) {
      sink(list, parse_double_at(&p, 0));
    } else {
      sink(list, parse_int_at(&p, 0));
    }
    ++found;
  }
  return found;
}
