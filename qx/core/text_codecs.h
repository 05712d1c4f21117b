// Text codecs: base64, the 7-bit packed form of binary data, quoted-printable,
// uuencoding, percent encoding of URLs and form posts, backslash escapes,
// doubled apostrophes, XML character references, name and value line files,
// UTF-7 and the numbered codec table of name=value lists.
//
// Every codec works in place on a String unless stated and reports success
// by a bool. Decoders stop quietly at malformed input and return true; only
// String::uudecode reports false (and then leaves the text alone).
// HTML character references live in qx/core/html_entities.h.
#pragma once

#include "qx/containers/hashtable.h"
#include "qx/core/string.h"

class StringStream;

// ---- the codec table ----
// Codec numbers 0..13: 6 URL percent encoding, 8 backslash escapes (single
// quotes), 9 doubled apostrophes, 12 XML references, 13 backslash escapes of
// a double-quoted field; the others are empty. Flag 0x10 runs the decoder,
// otherwise the encoder; the flags are passed on. False for an empty entry
// or a number outside 0..13 (the text is left alone).
enum : int {
  TEXT_CODEC_URL = 6,
  TEXT_CODEC_BACKSLASH = 8,
  TEXT_CODEC_APOSTROPHES = 9,
  TEXT_CODEC_XML = 12,
  TEXT_CODEC_QUOTED_FIELD = 13,
  TEXT_CODEC_DECODE = 0x10,
};
using TextCodec = bool (*)(String& text, int flags);
bool apply_text_codec(int number, String& text, int flags);

// ---- base64 ----
// Writes the base64 text of `source` into the stream's text from its start
// and cuts the text there; with line_breaks "\r\n" follows every 72
// characters of output.
void base64_encode_to_stream(const String& source, StringStream& out, bool line_breaks);

// ---- the 7-bit packed form (help documents) ----
bool decode_7bit_packed(String& text);

// ---- percent encoding ----
// Keep test of the generic encoder: true keeps the byte as it is.
using ByteKeepTest = bool (*)(unsigned char byte);
// How a byte that is not kept is written: the escape character and then the
// byte as two upper-case hexadecimal digits (mode 0) or in decimal (mode 1).
struct ByteEscaper {
  char escape;
  int mode;
};
constexpr ByteEscaper PERCENT_ESCAPER = {'%', 0};
constexpr ByteEscaper BACKSLASH_HEX_ESCAPER = {'\\', 0};

// The generic encoder; out is replaced (it may not be the source).
void url_encode(String& out, const char* bytes, int count, ByteKeepTest keep,
                ByteEscaper escaper);
void percent_escape_str(String& out, const String& source, ByteKeepTest keep,
                        ByteEscaper escaper);
// Flag of codec 6: the slash is kept.
enum : int { URL_ENCODE_KEEP_SLASH = 0x40 };
void url_encode_flags(String& out, const char* bytes, int count, int flags);
void url_encode_str(String& out, const String& source, int flags);
void url_encode_component(String& out, const char* bytes, int count);
// A new String of the decoded C text ('+' as space, %XX as a byte).
String url_decode_cstr(const char* text);
// URL-decodes the bytes and reads them as UTF-8 into UTF-16 text.
void url_decode_utf8_to_wide(const String& source, String& out);
// UTF-16 to UTF-8, blanks (" \r\n\t") trimmed at both ends, then every byte
// outside 33..126 as %XX.
void url_encode_utf8_trimmed(const String& source, String& out);

// ---- backslash-hex escapes and name and value line files ----
void escape_backslash_hex(String& out, const char* bytes, int count);
// Key line and value line per entry (insertion order), escaped, each ended
// by "\r\n".
void string_map_to_text(HashTable<String, String>& table, String& out);
// Reads pairs of lines back; an empty or odd-sized list of lines empties the
// table and stores nothing.
void string_map_from_text(HashTable<String, String>& table, const String& text);

// ---- codec functions of the table ----
enum : int {
  TEXT_CODEC_ENCLOSE = 0x4,             // enclose the result in quotes
  TEXT_CODEC_UNENCLOSE = 0x8,           // remove enclosing quotes before decoding
  TEXT_CODEC_LINE_BREAKS_AS_HEX = 0x20, // CR and LF written as \0D and \0A
};
bool encode_backslash_escapes(String& text, int flags);
bool decode_backslash_escapes(String& text, int flags);
bool encode_doubled_apostrophes(String& text, int flags);
bool decode_doubled_apostrophes(String& text, int flags);
bool encode_quoted_field(String& text, int flags);
bool decode_quoted_field(String& text, int flags);
// XML_ESCAPE_BYTES_AS_IS: the five names, controls but LF and CR as &#n;,
// bytes from 0x80 copied. Without it: xml_escape_codepage with XML_NO_CODEPAGE.
constexpr int XML_ESCAPE_BYTES_AS_IS = 0x2;
bool xml_escape(String& text, int flags);
// The five names; LF, CR and 0x20..0x7F copied; every other byte as &#n; of
// the byte (XML_NO_CODEPAGE) or of its UTF-16 unit in the code page.
constexpr int XML_NO_CODEPAGE = -0x7FFF;
bool xml_escape_codepage(String& text, int codepage);
bool xml_unescape(String& text, int flags);

// ---- UTF-7 ----
// UTF-16 units to UTF-7 ("?" for what fails), zero bytes removed.
void utf16_to_utf7(String& out, const wchar_t* units, int count);
