// Quoted-printable (mail bodies) and uuencoding.
#include "qx/core/parse_number.h"
#include "qx/core/text_codecs.h"

namespace {

// The high four bits go out first, so 0x3D becomes "=3D".
void put_encoded(String& out, unsigned char c) {
  char b[3] = {'=', hex_digit_char(c >> 4), hex_digit_char(c & 15)};
  out.append(b, 3);
}

// The order of the tests matters: tab, CR and LF lie below 0x20 and have to be settled before the
// control-character test. A space is never encoded here; the encoder's second pass handles blanks
// that end a line.
bool must_encode(unsigned char c, bool strict) {
  if (c == '\t') return false;
  if (c == '\r' || c == '\n') return strict;
  if (c < 0x20 || c >= 0x80 || c == '=' || c == 0x7F) return true;
  return strict && (c == '?' || c == '_');
}

bool is_break(char c) { return c == '\r' || c == '\n'; }
bool is_qp_blank(char c) { return c == ' ' || c == '\t'; }

// Line start: the text's start, after LF, or after a CR that no LF follows.
bool at_line_start(const String& s, int i) {
  if (i == 0) return true;
  char before = s.data[i - 1];
  // In a CR LF pair the LF still belongs to the line it ends, so the place between the two is no
  // line start.
  return before == '\n' || (before == '\r' && s.data[i] != '\n');
}

}  // namespace

// Decodes in place: an escape reads three bytes and writes one, so `out` never overtakes `i`. An
// '=' that starts neither a valid escape nor a soft break is kept as text, so the result is always
// true.
bool String::quoted_printable_decode() {
  char* p = data;
  int n = length, out = 0;
  for (int i = 0; i < n; i++) {
    char c = p[i];
    if (c == '=' && i + 1 < n) {
      char a = p[i + 1];
      if (a == '\r' || a == '\n') {  // soft line break
        i++;
        // CR LF counts as one break, but in "=\n\n" the second LF is a real line break and stays.
        if (i + 1 < n && is_break(p[i + 1]) && p[i + 1] != a) i++;
        continue;
      }
      if (i + 2 < n) {
        int v = hex_pair_value(a, p[i + 2]);
        if (v >= 0) {
          p[out++] = static_cast<char>(v);
          i += 2;
          continue;
        }
      }
    }
    p[out++] = c;
  }
  if (out == 0) clear();
  else length_set(out);
  return true;
}

// Each pass reads the previous one's output. Pass 1 must come first: it encodes literal '=' signs,
// so every '=' seen later starts a three-character escape.
bool String::quoted_printable_encode(bool strict) {
  // 1. Bytes outside the safe set.
  String a;
  a.reserve_empty(length + length / 2 + 2);
  for (int i = 0; i < length; i++) {
    unsigned char c = static_cast<unsigned char>(data[i]);
    if (must_encode(c, strict)) put_encoded(a, c);
    else a.append(data + i, 1);
  }
  // 2. Blanks before a line break or the end of the text.
  String b;
  b.reserve_empty(a.length + 16);
  for (int i = 0; i < a.length; i++) {
    char c = a.data[i];
    int j = i;
    while (j < a.length && is_qp_blank(a.data[j])) j++;
    // "a \r\n" becomes "a=20\r\n". Strict mode has already encoded CR and LF, so there only blanks
    // at the end of the text match.
    if (j > i && (j == a.length || is_break(a.data[j]))) {
      for (; i < j; i++) put_encoded(b, static_cast<unsigned char>(a.data[i]));
      // The outer loop's i++ then lands on j, the first byte after the run.
      i--;
    } else {
      b.append(&c, 1);
    }
  }
  // 3. Soft line breaks; a line that starts with '.' will gain two
  // characters in pass 4.
  String d;
  if (strict) {
    d.take(b);
  } else {
    d.reserve_empty(b.length + b.length / 30 + 8);
    int line_start = 0;
    // Runs one step past the last byte so that a final line without a break is written too.
    for (int i = 0; i <= b.length; i++) {
      if (i < b.length && !is_break(b.data[i])) continue;
      int start = line_start;
      while (true) {
        int extra = (start < i && b.data[start] == '.') ? 2 : 0;
        if (i - start + extra <= 74) break;
        // 75 characters plus the '=' make 76. A leading '.' grows by two in pass 4, so such a
        // piece is cut at 73.
        int cut = 75 - extra;
        // Keeps an escape whole: one starting at offset 74 moves the cut to 74, one at offset 73
        // moves it to 73.
        if (b.data[start + cut - 1] == '=') cut -= 1;
        else if (b.data[start + cut - 2] == '=') cut -= 2;
        d.append(b.data + start, cut);
        d.append("=\r\n", 3);
        start += cut;
      }
      d.append(b.data + start, i - start);
      if (i < b.length) d.append(b.data + i, 1);
      line_start = i + 1;
    }
  }
  // 4. A full stop at a line start.
  String e;
  e.reserve_empty(d.length + 16);
  for (int i = 0; i < d.length; i++) {
    // Runs after the wrapping because a soft break can put a '.' at a new line start.
    if (d.data[i] == '.' && at_line_start(d, i)) e.append("=2E", 3);
    else e.append(d.data + i, 1);
  }
  if (e.length == 0) clear();
  else take(e);
  return true;
}

bool String::uuencode() {
  String out;
  out.reserve_empty(length / 3 * 4 + length / 45 * 3 + 8);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
  for (int line = 0; line < length; line += 45) {
    // A full line holds 45 bytes, giving 60 characters after the count character 'M' (45 + 32).
    int n = length - line < 45 ? length - line : 45;
    if (line > 0) out.append("\r\n", 2);
    out += static_cast<char>(n + 32);
    for (int i = 0; i < n; i += 3) {
      unsigned char g[3] = {p[line + i], i + 1 < n ? p[line + i + 1] : (unsigned char)0,
                            i + 2 < n ? p[line + i + 2] : (unsigned char)0};
      // Three bytes become four 6-bit values, each plus 32: "Cat" (43 61 74 hex) gives 16, 54, 5,
      // 52, written "0V%T". Missing bytes of the last group count as zero; the line's count tells
      // the decoder to drop them.
      char q[4] = {static_cast<char>((g[0] >> 2) + 32),
                   static_cast<char>(((g[0] << 4 | g[1] >> 4) & 63) + 32),
                   static_cast<char>(((g[1] << 2 | g[2] >> 6) & 63) + 32),
                   static_cast<char>((g[2] & 63) + 32)};
      out.append(q, 4);
    }
  }
  if (out.length == 0) clear();
  else take(out);
  return true;
}

bool String::uudecode() {
  String out;
  out.reserve_empty(length);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
  int i = 0;
  // The mask makes a backquote (96) equal to a space (32): both give 0.
  auto value = [](unsigned char c) { return (c - 32) & 0x3F; };
  while (i < length) {
    int count = value(p[i++]);
    // A zero count ends the data; whatever follows is ignored.
    if (count == 0) break;
    while (count > 0) {
      // The result is built in `out`, so a failure leaves the String as it was.
      if (i + 4 > length) return false;  // the text ends inside a group
      int v[4] = {value(p[i]), value(p[i + 1]), value(p[i + 2]), value(p[i + 3])};
      i += 4;
      char b[3] = {static_cast<char>(v[0] << 2 | v[1] >> 4),
                   static_cast<char>(v[1] << 4 | v[2] >> 2), static_cast<char>(v[2] << 6 | v[3])};
      // The last group of a line may carry padding; only the bytes still counted are kept.
      int k = count < 3 ? count : 3;
      out.append(b, k);
      count -= k;
    }
    if (i == length) break;
    if (p[i] == '\r') {
      i++;
      if (i < length && p[i] == '\n') i++;
    } else if (p[i] == '\n') {
      i++;
    } else {
      return false;
    }
  }
  if (out.length == 0) clear();
  else take(out);
  return true;
}
