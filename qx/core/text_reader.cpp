// StringStream as a text reader: small recognisers at the cursor.
#include <cstring>

#include "qx/core/chars.h"
#include "qx/core/cstr.h"
#include "qx/core/string_stream.h"
#include "qx/core/text_search.h"

namespace {

int exact_compare(const char* a, const char* b, int n) { return compare_bytes(a, b, n); }


}  // namespace

bool StringStream::accept_char(char ch) {
  if (at_end() || text.data[cursor] != ch) return false;
  ++cursor;
  return true;
}

bool StringStream::match_bytes(const char* p, int n, ByteCompare compare) {
  // Comparing n with the bytes left, instead of adding n to the cursor, cannot overflow for a huge
  // n.
  if (!p || n <= 0 || !compare || cursor < 0 || text.length - cursor < n) return false;
  // The comparison answers 0 for a match; anything else leaves the cursor in place.
  if (compare(text.data + cursor, p, n) != 0) return false;
  cursor += n;
  return true;
}

bool StringStream::match_literal(const char* literal) {
  if (!literal || !*literal) return false;
  return match_bytes(literal, static_cast<int>(std::strlen(literal)), exact_compare);
}

bool StringStream::match_line_break() {
  if (at_end()) return false;
  char c = text.data[cursor];
  if (!is_line_break_char(c)) return false;
  ++cursor;
  if (cursor < text.length) {
    char d = text.data[cursor];
    // Two different break characters in a row form one line break, while two equal ones are two
    // breaks and the second is left for the next call.
    if (is_line_break_char(d) && d != c) ++cursor;
  }
  return true;
}

// The result tells whether text remains after the whitespace, not whether any was skipped.
bool StringStream::skip_whitespace() {
  while (more() && is_whitespace(static_cast<unsigned char>(text.data[cursor]))) ++cursor;
  return more();
}

// Without the opening character the cursor stays put. If the closing one is missing, out is empty
// and the cursor is left just after the opening character, so a caller that wants to retry from
// there must save its own position.
bool StringStream::read_delimited(char open, char close, String& out, int flags) {
  out.clear();
  if (!accept_char(open)) return false;
  const bool keep = !(flags & READ_DROP_DELIMITERS);
  const int body = cursor;
  if (keep) out.append(&open, 1);
  int i = cursor;
  int piece = i;  // start of the bytes not yet copied
  while (i < text.length) {
    if (text.data[i] != close) {
      ++i;
      continue;
    }
    // With READ_DOUBLED_CLOSE, 'it''s' yields it's: the first piece is copied up to and including
    // one quote, and the next piece starts after the second. Without the flag the first closing
    // character ends the text.
    if ((flags & READ_DOUBLED_CLOSE) && i + 1 < text.length && text.data[i + 1] == close) {
      out.append(text.data + piece, i + 1 - piece);  // one copy of the doubled character
      i += 2;
      piece = i;
      continue;
    }
    out.append(text.data + piece, i - piece);
    if (keep) out.append(&close, 1);
    cursor = i + 1;
    return true;
  }
  out.clear();
  cursor = body;
  return false;
}

bool StringStream::read_quoted(char delimiter, String& out, int flags) {
  return read_delimited(delimiter, delimiter, out, flags);
}

// Returns the character, not its value, so '0' is still nonzero and 0 can only mean that no digit
// was there. The loop in read_digits depends on this.
char StringStream::next_digit() {
  if (at_end()) return 0;
  char c = text.data[cursor];
  if (!is_digit(static_cast<unsigned char>(c))) return 0;
  ++cursor;
  return c;
}

bool StringStream::read_digits(String& out, bool allow_minus) {
  const int start = cursor;
  if (allow_minus) accept_char('-');
  // Marks where digits must begin, after an accepted minus. A lone "-" therefore counts as no
  // digits and the cursor goes back before it.
  int digits = cursor;
  while (next_digit()) {
  }
  if (cursor == digits) {
    cursor = start;
    return false;
  }
  // Appended only now, so a failure leaves out as it was.
  out.append(text.data + start, cursor - start);
  return true;
}

// On failure value keeps what it held.
bool StringStream::read_int(int& value, bool allow_minus) {
  String digits;
  if (!read_digits(digits, allow_minus)) return false;
  value = digits.to_int();
  return true;
}

namespace {

// The first character must be an underscore or an ASCII letter; later ones follow the wider
// identifier test, plus '-' when hyphen is set. On failure out is empty and the cursor has not
// moved.
bool read_identifier_in(StringStream& s, String& out, bool hyphen) {
  out.clear();
  if (s.at_end()) return false;
  int c = static_cast<unsigned char>(s.text.data[s.cursor]);
  if (!(c == '_' || is_alpha_ascii(c))) return false;
  int i = s.cursor + 1;
  while (i < s.text.length) {
    c = static_cast<unsigned char>(s.text.data[i]);
    if (!is_identifier_char(c) && !(hyphen && c == '-')) break;
    ++i;
  }
  out.assign(s.text.data + s.cursor, i - s.cursor);
  s.cursor = i;
  return true;
}

}  // namespace

bool StringStream::read_identifier(String& out) { return read_identifier_in(*this, out, false); }

bool StringStream::read_identifier_hyphen(String& out) { return read_identifier_in(*this, out, true); }

// Take "abc;def" with the cursor at 0 and the pattern ";". By default out gets "abc" and the
// cursor moves to 4; UNTIL_INCLUDE_MATCH makes out "abc;", and UNTIL_STOP_AT_MATCH leaves the
// cursor at 3. With both flags the match is not included, since the copy ends at the new cursor.
// No match leaves the cursor alone and out empty.
bool StringStream::read_until(const char* pattern, String* out, int flags) {
  if (out) out->clear();
  if (at_end() || !pattern) return false;
  int m = text.find(pattern, cursor, flags, INT_MAX);
  if (m < 0) return false;
  int next;
  if (flags & UNTIL_STOP_AT_MATCH)
    next = m;
  else if (flags & FIND_CHAR_SET)
    next = m + 1;
  else
    next = m + static_cast<int>(std::strlen(pattern));
  if (next > text.length) next = text.length;
  if (out) {
    int end = (flags & UNTIL_INCLUDE_MATCH) ? next : m;
    if (end > cursor) out->assign(text.data + cursor, end - cursor);
  }
  cursor = next;
  return true;
}

bool ByteStream::match_text(const char* text) {
  if (!text || !*text) return false;
  int n = static_cast<int>(std::strlen(text));
  String got;
  // The bytes have to be consumed to be compared, so the position is saved and a short read or a
  // mismatch seeks back to it.
  int start = tell();
  int read = 0;
  got.length_set(n);
  read = read_some(got.data, n);
  if (read == n && std::memcmp(got.data, text, n) == 0) return true;
  seek(start);
  return false;
}
