// Backslash escapes, doubled apostrophes, double-quoted fields, XML character
// references, UTF-7, doubled ampersands and the numbered codec table.
#include <cstdio>
#include <cstring>

#include "qx/core/chars.h"
#include "qx/core/codepage.h"
#include "qx/core/parse_number.h"
#include "qx/core/text_codecs.h"

namespace {

void put_hex_escape(String& out, unsigned char c) {
  char b[3] = {'\\', hex_digit_char(c >> 4), hex_digit_char(c & 15)};
  out.append(b, 3);
}

// Left to right: NUL as \00, CR and LF as \0D and \0A with flag 0x20, a
// backslash before each byte of `quoted`.
void escape_with_backslashes(const String& in, String& out, int flags, const char* quoted) {
  out.reserve_empty(in.length + in.length / 8 + 4);
  for (int i = 0; i < in.length; i++) {
    unsigned char c = static_cast<unsigned char>(in.data[i]);
    if (c == 0 || ((flags & TEXT_CODEC_LINE_BREAKS_AS_HEX) && (c == '\r' || c == '\n'))) {
      put_hex_escape(out, c);
    } else {
      if (std::strchr(quoted, c)) out.append("\\", 1);
      out.append(in.data + i, 1);
    }
  }
}

// Undoes escape_with_backslashes: \XX (two hex digits) is that byte; a
// backslash before a byte of `literal` (before any byte when null) stands for
// that byte; any other escape goes with the two characters after it.
void unescape_backslashes(const String& in, String& out, const char* literal) {
  out.reserve_empty(in.length);
  const char* p = in.data;
  const int n = in.length;
  for (int i = 0; i < n; i++) {
    if (p[i] != '\\') {
      out.append(p + i, 1);
      continue;
    }
    int v = i + 2 < n ? hex_pair_value(p[i + 1], p[i + 2]) : -1;
    if (v >= 0) {
      char b = static_cast<char>(v);
      out.append(&b, 1);
      i += 2;
    } else if (i + 1 < n && (!literal || (p[i + 1] && std::strchr(literal, p[i + 1])))) {
      out.append(p + i + 1, 1);
      i++;
    } else if (literal) {
      i += 2;
    }
  }
}

bool enclosed_in(const String& s, char q) {
  return s.length >= 2 && s.data[0] == q && s.data[s.length - 1] == q;
}

void result_into(String& text, String& result) {
  if (result.length == 0) text.clear();
  else text.take(result);
}

}  // namespace

bool encode_backslash_escapes(String& text, int flags) {
  String out;
  escape_with_backslashes(text, out, flags, "\"'\\");
  if (flags & TEXT_CODEC_ENCLOSE) out.enclose('\'');
  result_into(text, out);
  return true;
}

bool decode_backslash_escapes(String& text, int flags) {
  if ((flags & TEXT_CODEC_UNENCLOSE) && enclosed_in(text, '\'')) text.keep_range(1, text.length - 2);
  String out;
  unescape_backslashes(text, out, "\"'\\");
  result_into(text, out);
  return true;
}

bool encode_doubled_apostrophes(String& text, int) {
  String out;
  out.reserve_empty(text.length + 8);
  for (int i = 0; i < text.length; i++) {
    out.append(text.data + i, 1);
    if (text.data[i] == '\'') out.append("'", 1);
  }
  result_into(text, out);
  return true;
}

bool decode_doubled_apostrophes(String& text, int) {
  char* p = text.data;
  int out = 0;
  for (int i = 0; i < text.length; i++) {
    p[out++] = p[i];
    if (p[i] == '\'' && i + 1 < text.length && p[i + 1] == '\'') i++;
  }
  if (out == 0) text.clear();
  else text.length_set(out);
  return true;
}

bool encode_quoted_field(String& text, int flags) {
  auto edge = [](char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; };
  bool quotes = text.length > 0 && (edge(text.data[0]) || edge(text.data[text.length - 1]));
  for (int i = 0; i < text.length && !quotes; i++)
    quotes = text.data[i] == '"' || text.data[i] == ',';
  String out;
  escape_with_backslashes(text, out, flags, "\"\\");
  if (quotes || (flags & TEXT_CODEC_ENCLOSE)) out.enclose('"');
  result_into(text, out);
  return true;
}

bool decode_quoted_field(String& text, int flags) {
  if ((flags & TEXT_CODEC_UNENCLOSE) && enclosed_in(text, '"')) text.keep_range(1, text.length - 2);
  String out;
  unescape_backslashes(text, out, nullptr);
  result_into(text, out);
  return true;
}

// ---- XML ----

namespace {

const char* xml_name_of(unsigned char c) {
  switch (c) {
    case '"': return "&quot;";
    case '&': return "&amp;";
    case '\'': return "&apos;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    default: return nullptr;
  }
}

void put_reference(String& out, unsigned value) {
  char b[16];
  int n = std::snprintf(b, sizeof b, "&#%u;", value);
  out.append(b, n);
}

}  // namespace

bool xml_escape(String& text, int flags) {
  if (!(flags & XML_ESCAPE_BYTES_AS_IS)) return xml_escape_codepage(text, XML_NO_CODEPAGE);
  String out;
  out.reserve_empty(text.length + text.length / 5 + 2);
  for (int i = 0; i < text.length; i++) {
    unsigned char c = static_cast<unsigned char>(text.data[i]);
    if (const char* name = xml_name_of(c)) out.append(name);
    else if (c < 32 && c != '\n' && c != '\r') put_reference(out, c);
    else out.append(text.data + i, 1);
  }
  result_into(text, out);
  return true;
}

bool xml_escape_codepage(String& text, int codepage) {
  String out;
  out.reserve_empty(text.length + text.length / 5 + 2);
  for (int i = 0; i < text.length; i++) {
    unsigned char c = static_cast<unsigned char>(text.data[i]);
    if (const char* name = xml_name_of(c)) {
      out.append(name);
    } else if (c == '\n' || c == '\r' || (c >= 0x20 && c <= 0x7F)) {
      out.append(text.data + i, 1);
    } else if (c >= 0x80 && codepage != XML_NO_CODEPAGE) {
      wchar_t unit;
      char_to_wide(c, unit, codepage);
      put_reference(out, static_cast<unsigned>(unit));
    } else {
      put_reference(out, c);
    }
  }
  result_into(text, out);
  return true;
}

bool xml_unescape(String& text, int) {
  static const struct { const char* name; char c; } names[] = {
      {"&quot;", '"'}, {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&apos;", '\''}};
  String out;
  out.reserve_empty(text.length);
  const char* p = text.data;
  int n = text.length;
  for (int i = 0; i < n; i++) {
    if (p[i] != '&') {
      out.append(p + i, 1);
      continue;
    }
    if (i + 2 < n && p[i + 1] == '#') {
      int j = i + 2;
      bool hex = p[j] == 'x' && j + 1 < n && is_hex_digit(p[j + 1]);
      if (hex) j++;
      if (hex || (p[j] >= '0' && p[j] <= '9')) {
        unsigned v = 0;
        while (j < n && (hex ? is_hex_digit(p[j]) : (p[j] >= '0' && p[j] <= '9'))) {
          unsigned d = hex ? static_cast<unsigned>(hex_char_value(p[j])) : static_cast<unsigned>(p[j] - '0');
          if (v < 0x1000000) v = v * (hex ? 16 : 10) + d;
          j++;
        }
        if (j < n && p[j] == ';') j++;
        char b = v < 256 ? static_cast<char>(v) : '?';
        out.append(&b, 1);
        i = j - 1;
        continue;
      }
    }
    bool named = false;
    for (const auto& e : names) {
      int len = static_cast<int>(std::strlen(e.name));
      if (n - i >= len && std::memcmp(p + i, e.name, len) == 0) {
        out.append(&e.c, 1);
        i += len - 1;
        named = true;
        break;
      }
    }
    if (!named) out.append(p + i, 1);
  }
  result_into(text, out);
  return true;
}

// ---- UTF-7 and ampersands ----

void utf16_to_utf7(String& out, const wchar_t* units, int count) {
  wide_to_multibyte(units, count, out, CODEPAGE_UTF7, "?");
  int k = 0;
  for (int i = 0; i < out.length; i++)
    if (out.data[i]) out.data[k++] = out.data[i];
  if (k == 0) out.clear();
  else if (k != out.length) out.length_set(k);
}

bool String::utf16_to_utf7() {
  String r;
  ::utf16_to_utf7(r, reinterpret_cast<const wchar_t*>(data), length / 2);
  take(r);
  return true;
}

bool String::codepage_to_utf7(int codepage) {
  if (!to_wide(codepage)) return false;
  return utf16_to_utf7();
}

bool String::double_ampersands_w() {
  String r;
  const wchar_t* p = reinterpret_cast<const wchar_t*>(data);
  int n = length / 2;
  for (int i = 0; i < n; i++) {
    r.append_wchar(p[i]);
    if (p[i] == L'&') r.append_wchar(L'&');
  }
  if (r.length == 0) clear();
  else take(r);
  return true;
}

// ---- the codec table ----

namespace {

bool url_encoder(String& s, int flags) { return s.url_encode(flags); }
bool url_decoder(String& s, int) { return s.url_decode(); }

struct CodecPair {
  TextCodec encode;
  TextCodec decode;
};

const CodecPair CODEC_TABLE[14] = {
    {}, {}, {}, {}, {}, {},
    {url_encoder, url_decoder},
    {},
    {encode_backslash_escapes, decode_backslash_escapes},
    {encode_doubled_apostrophes, decode_doubled_apostrophes},
    {}, {},
    {xml_escape, xml_unescape},
    {encode_quoted_field, decode_quoted_field},
};

}  // namespace

bool apply_text_codec(int number, String& text, int flags) {
  if (number < 0 || number > 13) return false;
  TextCodec codec = (flags & TEXT_CODEC_DECODE) ? CODEC_TABLE[number].decode
                                                : CODEC_TABLE[number].encode;
  return codec ? codec(text, flags) : false;
}
