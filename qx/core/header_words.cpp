// RFC 2047 encoded words: one word made of a whole text, and decoding.
#include "qx/core/header_words.h"

#include "qx/core/charset_names.h"
#include "qx/core/codepage.h"

namespace {

// Byte text in a code page to UTF-16; byte by byte when that fails.
void bytes_to_wide(const char* p, int n, int codepage, String& out) {
  if (n <= 0) {
    out.clear();
    return;
  }
  // A conversion that succeeds but yields nothing counts as failed, so bytes that are there still
  // show up as widened units.
  if (codepage >= 0 && multibyte_to_wide(p, n, out, codepage) && out.length > 0) return;
  out.assign_widened(p, n);
}

// Decoded bytes of a word in its charset to UTF-16.
void charset_to_wide(const String& bytes, const String& charset, String& out) {
  if (bytes.is_empty()) {
    out.clear();
    return;
  }
  if (is_utf7_charset_name(charset.c_str())) {
    if (decode_utf7(bytes, out) && out.length > 0) return;
  } else if (is_utf8_charset_name(charset.c_str())) {
    if (multibyte_to_wide(bytes.data, bytes.length, out, CODEPAGE_UTF8) && out.length > 0) return;
  } else {
    int codepage = charset_to_codepage_by_name(charset.c_str());
    if (codepage >= 0 && multibyte_to_wide(bytes.data, bytes.length, out, codepage) && out.length > 0) return;
  }
  // Reached for a charset without a code page as well as for a conversion that fails or comes out
  // empty.
  out.assign_widened(bytes.data, bytes.length);
}

bool decode_from(const char* p, int n, int codepage, String* charset_out, int flags, String& out);

// The rest after a word: decoded when it holds a word, else converted.
void rest_decode(const char* p, int n, int codepage, int flags, String& out) {
  if (!decode_from(p, n, codepage, nullptr, flags, out)) bytes_to_wide(p, n, codepage, out);
}

// Decodes the first word and leaves the rest to rest_decode, which calls back here. For "a
// =?utf-8?B?SGk=?= b", open is 2, charset_end 9, text_start 12 and close 16; the result is "a ",
// "Hi" and " b" joined.
bool decode_from(const char* p, int n, int codepage, String* charset_out, int flags, String& out) {
  int open = -1;
  for (int i = 0; i + 1 < n; i++)
    if (p[i] == '=' && p[i + 1] == '?') {
      open = i;
      break;
    }
  if (open < 0) return false;
  int charset_end = -1;
  for (int i = open + 2; i < n; i++)
    if (p[i] == '?') {
      charset_end = i;
      break;
    }
  // The encoding letter and its '?' must both lie within n, since the text need not end in a NUL.
  if (charset_end < 0 || charset_end + 3 > n) return false;
  char kind = p[charset_end + 1];
  if (kind >= 'a' && kind <= 'z') kind = static_cast<char>(kind - 32);
  if ((kind != 'B' && kind != 'Q') || p[charset_end + 2] != '?') return false;
  int text_start = charset_end + 3;
  int close = -1;
  // The search starts after the '?' that follows the encoding letter; otherwise Q text starting
  // with an escape, as in "?Q?=41?=", would seem to close at once.
  for (int i = text_start; i + 1 < n; i++)
    if (p[i] == '?' && p[i + 1] == '=') {
      close = i;
      break;
    }
  if (close < 0) return false;

  String charset;
  charset.assign(p + open + 2, charset_end - open - 2);
  if (charset_out) *charset_out = charset;

  String bytes;
  bytes.assign(p + text_start, close - text_start);
  if (kind == 'B') {
    bytes.base64_decode();
    int nul = bytes.find_char('\0');
    // Base64 can carry zero bytes; the word ends at the first one.
    if (nul >= 0 && nul < bytes.length) bytes.length_set(nul);
    if (bytes.length == 0) bytes.clear();
  } else {
    // Must come before the escapes are decoded, so that an underscore written as "=5F" stays an
    // underscore.
    bytes.replace_char('_', ' ');
    bytes.quoted_printable_decode();
  }
  String word;
  charset_to_wide(bytes, charset, word);

  bytes_to_wide(p, open, codepage, out);
  out.append(word);

  int rest = close + 2;
  if (!(flags & HEADER_DECODE_KEEP_SPACE)) {
    // White space is dropped only when another "=?" follows it; before ordinary text it stays.
    int j = rest;
    while (j < n && (p[j] == ' ' || p[j] == '\t' || p[j] == '\r' || p[j] == '\n')) j++;
    if (j > rest && j + 1 < n && p[j] == '=' && p[j + 1] == '?') rest = j;
  }
  if (rest < n) {
    String tail;
    rest_decode(p + rest, n - rest, codepage, flags, tail);
    out.append(tail);
  }
  return true;
}

}  // namespace

void header_word_encode(String& text, bool base64, const char* charset) {
  if (text.is_empty() || text.find("=?") >= 0) return;
  String word("=?");
  word.append(charset ? charset : "");
  if (base64) {
    text.base64_encode(false);
    word.append("?B?");
  } else {
    text.quoted_printable_encode(true);
    // The counterpart of the '_' replacement in decode_from.
    text.replace_char(' ', '_');
    word.append("?Q?");
  }
  word.append(text);
  word.append("?=");
  text.take(word);
}

void header_word_encode_utf8(String& text_w) {
  String bytes;
  wide_to_multibyte_str(text_w, bytes, CODEPAGE_UTF8);
  header_word_encode(bytes, true, "utf-8");
  // The text holds bytes from here on, even when header_word_encode added no word because "=?" was
  // already present.
  text_w.take(bytes);
  if (text_w.is_empty()) text_w.clear();
}

bool header_decode(String& text, int codepage, String* charset_out, int flags) {
  if (text.length > HEADER_DECODE_MAX_BYTES) return false;
  String out;
  // Decoding goes to a separate string, so a failure leaves the text as it was.
  if (!decode_from(text.data, text.length, codepage, charset_out, flags, out)) return false;
  text.take(out);
  if (text.is_empty()) text.clear();
  return true;
}

int header_decode_transform(String& text, int) {
  header_decode(text, CODEPAGE_WINDOWS_1252, nullptr, 0);
  return 0;
}
