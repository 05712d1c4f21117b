// Letters and case of byte text in a code page; the edit box's transforms.
#include "qx/core/codepage_case.h"

#include <windows.h>

#include <climits>
#include <cstring>

#include "qx/core/chars.h"
#include "qx/core/codepage.h"
#include "qx/core/string.h"

namespace {

// The UTF-16 character of one byte; 0 when the code page gives none.
wchar_t byte_unit(unsigned char byte, int codepage) {
  // The length is in bytes, so less than 2 means not even one UTF-16 unit. That is also the
  // outcome for the UTF-16 code pages, which merely copy the single byte.
  String wide;
  const char c = (char)byte;
  if (!multibyte_to_wide(&c, 1, wide, codepage) || wide.length < 2) return 0;
  return wide.wchar_at(0);
}

// Maps through UTF-16 and back. Whenever the way back fails, the original byte is returned, so
// callers can always store the result.
unsigned char change_case(unsigned char byte, int codepage, bool upper) {
  wchar_t unit = byte_unit(byte, codepage);
  wchar_t mapped = (wchar_t)(upper ? to_upper_char(unit) : to_lower_char(unit));
  if (mapped == unit) return byte;
  // No look-alike: upper-casing must not strip an accent the code page lacks.
  String back;
  // A '?' can only be the default character here, as no letter maps to it. In ISO 8859-1, for
  // instance, a capital Y with diaeresis has no byte, so the small letter stays.
  if (!wide_to_multibyte(&mapped, 1, back, codepage, "?", CODEPAGE_NO_BEST_FIT) ||
      back.is_empty() || back.data[0] == '?')
    return byte;
  return (unsigned char)back.data[0];
}

// The facts about each byte value, asked of the system once per text.
class ByteFacts {
 public:
  // Only known_ needs clearing: an entry of facts_ is not read before its flag is set.
  explicit ByteFacts(int codepage) : codepage_(codepage) { memset(known_, 0, sizeof known_); }

  bool is_letter(unsigned char b) { return facts(b).letter; }
  bool is_lower(unsigned char b) { return facts(b).lower; }
  bool is_upper(unsigned char b) { return facts(b).upper; }
  unsigned char to_lower(unsigned char b) { return facts(b).to_lower; }
  unsigned char to_upper(unsigned char b) { return facts(b).to_upper; }

 private:
  struct Facts {
    bool letter, lower, upper;
    unsigned char to_lower, to_upper;
  };
  // Fills an entry on first use. Each fill costs several conversions, but a text of any length
  // needs at most 256 of them.
  const Facts& facts(unsigned char b) {
    if (!known_[b]) {
      wchar_t unit = byte_unit(b, codepage_);
      Facts& f = facts_[b];
      // The :: is needed because the members of the same name hide the global functions.
      f.letter = ::is_letter(unit);
      f.lower = ::is_lower(unit);
      f.upper = ::is_upper(unit);
      f.to_lower = change_case(b, codepage_, false);
      f.to_upper = change_case(b, codepage_, true);
      known_[b] = true;
    }
    return facts_[b];
  }

  int codepage_;
  bool known_[256];
  Facts facts_[256];
};

// Null text counts as empty, whatever count says. A negative count passes through and the callers'
// loops then do nothing.
int measured(const char* text, int count) {
  if (!text) return 0;
  return count == INT_MAX ? (int)strlen(text) : count;
}

// One byte always maps to one byte, so the text keeps its length and can be rewritten in place.
int map_bytes(char* text, int count, int codepage, bool upper) {
  count = measured(text, count);
  ByteFacts facts(codepage);
  int changed = 0;
  for (int i = 0; i < count; i++) {
    unsigned char b = (unsigned char)text[i];
    unsigned char m = upper ? facts.to_upper(b) : facts.to_lower(b);
    if (m != b) {
      text[i] = (char)m;
      changed++;
    }
  }
  return changed;
}

}  // namespace

// The single-byte functions convert anew on every call; for whole texts the functions below keep
// the answers in a ByteFacts.
bool codepage_char_is_letter(unsigned char byte, int codepage) {
  return is_letter(byte_unit(byte, codepage));
}

bool codepage_char_is_lower(unsigned char byte, int codepage) {
  return is_lower(byte_unit(byte, codepage));
}

bool codepage_char_is_upper(unsigned char byte, int codepage) {
  return is_upper(byte_unit(byte, codepage));
}

unsigned char codepage_char_to_lower(unsigned char byte, int codepage) {
  return change_case(byte, codepage, false);
}

unsigned char codepage_char_to_upper(unsigned char byte, int codepage) {
  return change_case(byte, codepage, true);
}

int codepage_text_to_lower(char* text, int count, int codepage) {
  return map_bytes(text, count, codepage, false);
}

int codepage_text_to_upper(char* text, int count, int codepage) {
  return map_bytes(text, count, codepage, true);
}

int codepage_text_toggle_case(char* text, int count, int codepage) {
  count = measured(text, count);
  ByteFacts facts(codepage);
  int letters = 0;
  for (int i = 0; i < count; i++) {
    unsigned char b = (unsigned char)text[i];
    // The two tests exclude each other through else, so a letter just lowered is not raised again
    // in the same step.
    if (facts.is_upper(b)) {
      text[i] = (char)facts.to_lower(b);
      letters++;
    } else if (facts.is_lower(b)) {
      text[i] = (char)facts.to_upper(b);
      letters++;
    }
  }
  return letters;
}

// The first cased letter after a word start is raised and later ones are lowered: "don't STOP 2nd"
// becomes "Don't Stop 2Nd", with 5 changes. The digit starts a word, the apostrophe does not.
int codepage_text_to_title_case(char* text, int count, int codepage) {
  count = measured(text, count);
  ByteFacts facts(codepage);
  bool word_start = true;
  int changed = 0;
  for (int i = 0; i < count; i++) {
    unsigned char b = (unsigned char)text[i];
    // The case tests must come before the range test below, since ASCII letters lie within 0x20 to
    // 0x7F and would otherwise start a new word each time.
    if (facts.is_lower(b)) {
      if (word_start) {
        text[i] = (char)facts.to_upper(b);
        changed++;
        word_start = false;
      }
    } else if (facts.is_upper(b)) {
      if (word_start) {
        word_start = false;
      } else {
        text[i] = (char)facts.to_lower(b);
        changed++;
      }
    } else if ((b >= 0x20 && b <= 0x7F && b != '\'') || b == '\r' || b == '\n') {
      word_start = true;
    }
  }
  return changed;
}

// Alternates between waiting for a sentence's first letter and lowering the rest: "hELLO. wORLD"
// becomes "Hello. World", with 10 changes.
int codepage_text_to_sentence_case(char* text, int count, int codepage) {
  count = measured(text, count);
  ByteFacts facts(codepage);
  bool sentence_start = true;
  int changed = 0;
  for (int i = 0; i < count; i++) {
    unsigned char b = (unsigned char)text[i];
    if (sentence_start) {
      // Digits, quotes and blanks do not use up the sentence start: "3 apples" becomes "3 Apples".
      if (!facts.is_letter(b)) continue;
      sentence_start = false;
      if (facts.is_lower(b)) {
        text[i] = (char)facts.to_upper(b);
        changed++;
      }
    } else if (b == '\t' || b == '\n' || b == '\r') {
      sentence_start = true;
    } else if (is_sentence_end_char(b) && i + 1 < count &&
               is_whitespace((unsigned char)text[i + 1])) {
      sentence_start = true;
      i++;
    } else if (facts.is_upper(b)) {
      text[i] = (char)facts.to_lower(b);
      changed++;
    }
  }
  return changed;
}

// These wrappers pass the String's own length, so zero bytes inside the text do not end the work.
int text_transform_lower(String& text, int codepage) {
  return codepage_text_to_lower(text.data, text.length, codepage);
}

int text_transform_upper(String& text, int codepage) {
  return codepage_text_to_upper(text.data, text.length, codepage);
}

int text_transform_toggle(String& text, int codepage) {
  return codepage_text_toggle_case(text.data, text.length, codepage);
}

int text_transform_title(String& text, int codepage) {
  return codepage_text_to_title_case(text.data, text.length, codepage);
}

int text_transform_sentence(String& text, int codepage) {
  return codepage_text_to_sentence_case(text.data, text.length, codepage);
}

// Copies characters from the front of the source to the back of a new block, keeping the units
// inside each in order: a, e, U+0301, b becomes b, e, U+0301, a.
int text_transform_reverse_w(String& text) {
  int units = text.length / 2;
  if (units < 2) return 0;
  const wchar_t* src = (const wchar_t*)text.data;
  String reversed;
  reversed.length_exact_set(text.length);
  wchar_t* dst = (wchar_t*)reversed.data;
  // An odd last byte is no full unit; it keeps its place at the end.
  if (text.length & 1) reversed.data[text.length - 1] = text.data[text.length - 1];
  int end = units;
  for (int pos = 0; pos < units;) {
    int k = utf16_char_units(src + pos);
    // A zero unit inside the text measures 0; without this step the loop would never get past it.
    if (k < 1) k = 1;
    // Keeps the copy inside both blocks; `end` equals units - pos after each step and so finishes
    // at 0.
    if (k > units - pos) k = units - pos;
    end -= k;
    memcpy(dst + end, src + pos, 2 * k);
    pos += k;
  }
  text.take(reversed);
  return 0;
}

namespace {

// A combining mark: a non-spacing unit that belongs to the character before
// it (CharNextW under Wine does not step over them, so the common blocks
// are named here and the system's character type answers the rest).
bool is_combining_unit(wchar_t c) {
  if ((c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
      (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F))
    return true;
  // Surrogates are refused so that a mark run never swallows half of the next pair; units below
  // 0x300 are spared the system call.
  if (c < 0x300 || (c >= 0xD800 && c <= 0xDFFF)) return false;
  WORD type = 0;
  return GetStringTypeW(CT_CTYPE3, &c, 1, &type) && (type & C3_NONSPACING);
}

}  // namespace

// The text must be zero-terminated, because the search for marks stops only at a zero or at a unit
// that is no mark.
int utf16_char_units(const wchar_t* p) {
  if (!p || !p[0]) return 0;
  int n;
  if (p[0] >= 0xD800 && p[0] <= 0xDBFF) {
    // Reading p[1] is allowed since p[0] is not zero: at worst it is the terminator. A high
    // surrogate without its partner counts as one unit.
    n = (p[1] >= 0xDC00 && p[1] <= 0xDFFF) ? 2 : 1;
  } else {
    n = (int)(CharNextW(p) - p);
    if (n < 1) n = 1;
    for (int i = 1; i < n; i++) {
      // Should CharNextW step over the start of a surrogate pair, the character ends before it, so
      // that the pair is measured by itself next time.
      if (p[i] >= 0xD800 && p[i] <= 0xDBFF) return i;
    }
  }
  while (p[n] && is_combining_unit(p[n])) n++;
  return n;
}
