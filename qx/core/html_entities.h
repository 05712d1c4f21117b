// HTML character references: the table of the 252 character entities of
// HTML 4.01, reading &name; &#n; &#xh; and HTML-encoding byte and UTF-16
// text.
//
// Entity names are case-sensitive ("Aacute" and "aacute" differ). The table
// ends with a null name; its indexes by name and by code point are built on
// first use.
#pragma once

#include <cstdint>

#include "qx/core/string.h"

struct HTML_EncodedChar {
  const char* name;
  int32_t windows_1252;  // the code point up to 255, the byte 128..159 of code page 1252, or 0
  int32_t code_point;
};

// 252 entries and the null-name end.
extern const HTML_EncodedChar HTML_ENTITIES[253];

// The code point of a known name; otherwise '?' (63) and false.
bool html_entity_by_name(const char* name, int& code);
// The name for a code point, or null.
const char* html_entity_name(int code);

// At pos (just after the '&'): an optional '#', then "x"/"X" and a hex digit
// read a hexadecimal number, a digit a decimal one, otherwise up to 8 ASCII
// letters and digits a name. pos ends after what was read (the ';' stays).
// False with '?' for an unknown name or nothing readable.
bool read_html_entity(const String& text, int& pos, int& code);
bool read_html_entity_w(const String& text, int& pos, int& code);

// Keep tests of html_encode_w: ASCII other than " & < > (is_html_safe), and
// ASCII other than & < > (is_html_safe_keep_quotes).
using UnitKeepTest = bool (*)(unsigned unit);
bool is_html_safe(unsigned unit);
bool is_html_safe_keep_quotes(unsigned unit);

// Flags of html_encode and html_encode_w_flags.
enum : int {
  HTML_ENCODE_KEEP_QUOTES = 0x1,
  HTML_ENCODE_LINE_BREAKS = 0x20,  // every line break as "<br>\r\n"
  HTML_ENCODE_DOUBLE_SPACES = 0x80,  // ".  " as ".&nbsp; "
};

// Byte text of a code page to HTML (code page 1200: UTF-16 units); out is
// replaced and may not overlap the source. The text is read as characters of
// its code page as a whole (UTF-8 and double-byte sequences, UTF-16 BE for
// 1201, converted inside), so String::decode_html_entities gives it back.
void html_encode(String& out, const char* bytes, int count, int flags, int codepage);
void html_encode_w_flags(String& out, const wchar_t* units, int count, int flags);
// The core: kept units (default: below 128) as bytes, others below 256 with a
// name as &name;, the rest as &#n;.
void html_encode_w(String& out, const wchar_t* units, int count, UnitKeepTest keep = nullptr);
