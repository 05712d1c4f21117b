// Percent encoding and decoding of URLs and form posts.
#include <cstdlib>
#include <cstring>
#include <new>

#include "qx/core/codec_detail.h"
#include "qx/core/codepage.h"
#include "qx/core/parse_number.h"
#include "qx/core/text_codecs.h"

using codec_detail::trim_bytes;
using codec_detail::trim_units;

namespace {

const char FULL_SET[] = "/%?&\"#<>()[];:@=+\\|~^'*!";
const char FULL_SET_NO_SLASH[] = "%?&\"#<>()[];:@=+\\|~^'*!";
const char COMPONENT_SET[] = "/%?&\"#<>()[];@=+|~^'*!";

bool keep_outside(unsigned char c, const char* set) {
  return c > 32 && c < 0x80 && !std::strchr(set, c);
}
bool keep_full(unsigned char c) { return keep_outside(c, FULL_SET); }
bool keep_full_no_slash(unsigned char c) { return keep_outside(c, FULL_SET_NO_SLASH); }
bool keep_component(unsigned char c) { return keep_outside(c, COMPONENT_SET); }
bool keep_printable(unsigned char c) { return c >= 33 && c <= 126; }

void put_escaped(String& out, unsigned char c, ByteEscaper e) {
  char b[5];
  int n;
  if (e.mode == 1) {
    b[0] = e.escape;
    n = 1;
    if (c >= 100) b[n++] = static_cast<char>('0' + c / 100);
    if (c >= 10) b[n++] = static_cast<char>('0' + c / 10 % 10);
    b[n++] = static_cast<char>('0' + c % 10);
  } else {
    b[0] = e.escape;
    b[1] = hex_digit_char(c >> 4);
    b[2] = hex_digit_char(c & 15);
    n = 3;
  }
  out.append(b, n);
}

void replace_by(String& s, String& result) {
  if (result.length == 0) s.clear();
  else s.take(result);
}

}  // namespace

void url_encode(String& out, const char* bytes, int count, ByteKeepTest keep,
                ByteEscaper escaper) {
  if (count == INT_MAX) count = bytes ? static_cast<int>(std::strlen(bytes)) : 0;
  String r;
  if (count > 0) r.reserve_empty(count + count / 2);
  for (int i = 0; i < count;) {
    int j = i;
    while (j < count && keep(static_cast<unsigned char>(bytes[j]))) j++;
    if (j > i) r.append(bytes + i, j - i);
    if (j < count) put_escaped(r, static_cast<unsigned char>(bytes[j++]), escaper);
    i = j;
  }
  replace_by(out, r);
}

void percent_escape_str(String& out, const String& source, ByteKeepTest keep,
                        ByteEscaper escaper) {
  url_encode(out, source.data, source.length, keep, escaper);
}

void url_encode_flags(String& out, const char* bytes, int count, int flags) {
  url_encode(out, bytes, count, (flags & URL_ENCODE_KEEP_SLASH) ? keep_full_no_slash : keep_full,
             PERCENT_ESCAPER);
}

void url_encode_str(String& out, const String& source, int flags) {
  url_encode_flags(out, source.data, source.length, flags);
}

void url_encode_component(String& out, const char* bytes, int count) {
  url_encode(out, bytes, count, keep_component, PERCENT_ESCAPER);
}

bool String::url_encode(int flags) {
  String r;
  url_encode_flags(r, data, length, flags);
  take(r);
  return true;
}

bool String::url_encode_component() {
  String r;
  ::url_encode_component(r, data, length);
  take(r);
  return true;
}

bool String::url_encode_utf8() {
  String bytes;
  wide_to_multibyte_str(*this, bytes, CODEPAGE_UTF8);
  ::url_encode_component(*this, bytes.data, bytes.length);
  return true;
}

bool String::percent_escape() {
  String r;
  ::url_encode(r, data, length, keep_printable, PERCENT_ESCAPER);
  take(r);
  return true;
}

bool String::url_decode() {
  char* p = data;
  int n = length, out = 0;
  for (int i = 0; i < n && p[i]; i++) {
    char c = p[i];
    if (c == '+') {
      c = ' ';
    } else if (c == '%' && i + 2 < n) {
      int v = hex_pair_value(p[i + 1], p[i + 2]);
      if (v >= 0) {
        c = static_cast<char>(v);
        i += 2;
      }
    }
    p[out++] = c;
  }
  if (out == 0) clear();
  else length_set(out);
  return true;
}

bool String::url_decode_w() {
  wchar_t* p = reinterpret_cast<wchar_t*>(data);
  int n = length / 2, out = 0;
  for (int i = 0; i < n && p[i]; i++) {
    wchar_t c = p[i];
    if (c == L'+') {
      c = L' ';
    } else if (c == L'%' && i + 2 < n && p[i + 1] < 0x80 && p[i + 2] < 0x80) {
      int v = hex_pair_value(p[i + 1], p[i + 2]);
      if (v >= 0) {
        c = static_cast<wchar_t>(v);
        i += 2;
      }
    }
    p[out++] = c;
  }
  if (out == 0) clear();
  else length_set(out * 2);
  return true;
}

String url_decode_cstr(const char* text) {
  String s(text ? text : "");
  s.url_decode();
  return s;
}

void url_decode_utf8_to_wide(const String& source, String& out) {
  String bytes(source);
  bytes.url_decode();
  multibyte_to_wide_str(bytes, out, CODEPAGE_UTF8);
}

void url_encode_utf8_trimmed(const String& source, String& out) {
  String bytes;
  wide_to_multibyte_str(source, bytes, CODEPAGE_UTF8);
  trim_bytes(bytes, " \r\n\t");
  bytes.percent_escape();
  out.take(bytes);
}

bool String::url_encode_utf8_trimmed() {
  String r;
  ::url_encode_utf8_trimmed(*this, r);
  take(r);
  return true;
}

bool String::normalize_url_text(int codepage) {
  decode_html_entities(codepage);
  trim_units(*this, L" \t\r\n");
  if (is_ascii_w()) {
    String bytes;
    bytes.assign_narrowed_str(*this);
    url_decode_utf8_to_wide(bytes, *this);
  } else {
    url_decode_w();
  }
  trim_units(*this, L" \t");
  // Line breaks go wherever they are.
  wchar_t* p = reinterpret_cast<wchar_t*>(data);
  int n = length / 2, out = 0;
  for (int i = 0; i < n; i++)
    if (p[i] != L'\r' && p[i] != L'\n') p[out++] = p[i];
  if (out == 0) clear();
  else if (out != n) length_set(out * 2);
  return url_encode_utf8_trimmed();
}

// ---- backslash-hex escapes and name and value line files ----

namespace {
bool keep_backslash_hex(unsigned char c) { return c >= 32 && c < 0x80 && c != '\\' && c != '"'; }
}  // namespace

void escape_backslash_hex(String& out, const char* bytes, int count) {
  url_encode(out, bytes, count, keep_backslash_hex, BACKSLASH_HEX_ESCAPER);
}

bool String::escape_backslash_hex() {
  String r;
  ::escape_backslash_hex(r, data, length);
  take(r);
  return true;
}

bool String::unescape_backslash_hex() {
  char* p = data;
  int n = length, out = 0;
  for (int i = 0; i < n && p[i]; i++) {
    char c = p[i];
    if (c == '\\' && i + 2 < n) {
      int v = hex_pair_value(p[i + 1], p[i + 2]);
      if (v >= 0) {
        c = static_cast<char>(v);
        i += 2;
      }
    }
    p[out++] = c;
  }
  if (out == 0) clear();
  else length_set(out);
  return true;
}

void string_map_to_text(HashTable<String, String>& table, String& out) {
  String r, piece;
  for (const auto& e : table.entries()) {
    escape_backslash_hex(piece, e.key.data, e.key.length);
    r.append(piece);
    r.append("\r\n", 2);
    escape_backslash_hex(piece, e.value.data, e.value.length);
    r.append(piece);
    r.append("\r\n", 2);
  }
  replace_by(out, r);
}

void string_map_from_text(HashTable<String, String>& table, const String& text) {
  // Lines end at CR, LF, CR LF or LF CR.
  struct Span { int start, length; };
  int capacity = 16, count = 0;
  Span* lines = static_cast<Span*>(std::malloc(sizeof(Span) * capacity));
  if (!lines) throw std::bad_alloc();
  const char* p = text.data;
  int n = text.length, start = 0;
  for (int i = 0; i <= n; i++) {
    bool end = i == n;
    if (!end && p[i] != '\r' && p[i] != '\n') continue;
    if (end && start == n && count > 0) break;  // after a final line break
    if (end && n == 0) break;
    if (count == capacity) {
      capacity *= 2;
      Span* grown = static_cast<Span*>(std::realloc(lines, sizeof(Span) * capacity));
      if (!grown) {
        std::free(lines);
        throw std::bad_alloc();
      }
      lines = grown;
    }
    lines[count++] = {start, i - start};
    if (!end && i + 1 < n && (p[i + 1] == '\r' || p[i + 1] == '\n') && p[i + 1] != p[i]) i++;
    start = i + 1;
  }
  if (count == 0 || count % 2) {
    table.clear(table.bucket_count());
    std::free(lines);
    return;
  }
  table.clear(static_cast<int>((count / 2 + 1) * 1.25));
  for (int k = 0; k < count; k += 2) {
    String key, value;
    key.assign(p + lines[k].start, lines[k].length);
    value.assign(p + lines[k + 1].start, lines[k + 1].length);
    key.unescape_backslash_hex();
    value.unescape_backslash_hex();
    table.set(key, value);
  }
  std::free(lines);
}
