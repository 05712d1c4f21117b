// EditboxControl: the case, paragraph and indentation tools and the
// encoding conversions, each a text function run by the transform engine
// (editbox.h, editbox_transform.h). They answer false when refused, failed
// or unchanged; the dispatcher sounds the error.
#include <windows.h>

#include "qx/core/codepage.h"
#include "qx/core/codepage_case.h"
#include "qx/core/header_words.h"
#include "qx/stdcontrols/editbox.h"

namespace {

// The flags of each tool.
constexpr uint32_t flags_paragraphs = transform_break_before | transform_keep_added_break;
constexpr uint32_t flags_characters = transform_no_added_break | transform_drop_final_break;
constexpr uint32_t flags_indent_tab = transform_needs_tab_option | transform_needs_multi_line;
constexpr uint32_t flags_indent = transform_needs_multi_line;
// Byte codecs: a UTF-16 box hands the text in its code page and takes the
// result back from it.
constexpr uint32_t flags_bytes = transform_in_code_page | transform_from_code_page | transform_no_added_break;
constexpr uint32_t flags_hex_decode = transform_in_code_page | transform_strip_whitespace | transform_no_added_break;
constexpr uint32_t flags_to_bytes = transform_from_code_page | transform_no_added_break;
constexpr uint32_t flags_from_bytes = transform_in_code_page | transform_no_added_break;
constexpr uint32_t flags_html_decode_utf16 = transform_no_added_break;
constexpr uint32_t flags_html_decode_8bit = transform_in_utf16 | transform_from_utf16 | transform_no_added_break;
constexpr uint32_t flags_html_encode_utf16 = transform_from_code_page | transform_no_added_break;
constexpr uint32_t flags_html_encode_8bit = transform_in_utf16 | transform_from_code_page | transform_no_added_break;
constexpr uint32_t flags_mime_decode = transform_from_utf16 | transform_in_code_page;
constexpr uint32_t flags_mime_encode = transform_in_utf16 | transform_from_code_page | transform_no_added_break;

// The argument of the 8-bit case functions: the code page, 0 for the
// system's own (the plain Latin-1 rules).
int tools_case_8bit(String& t, intptr_t argument, int which) {
  int cp = static_cast<int>(argument);
  switch (which) {
    case editbox_case_lower: return cp ? text_transform_lower(t, cp) : t.to_lower();
    case editbox_case_upper: return cp ? text_transform_upper(t, cp) : t.to_upper();
    case editbox_case_sentence: return cp ? text_transform_sentence(t, cp) : t.to_sentence_case();
    case editbox_case_title: return cp ? text_transform_title(t, cp) : t.to_title_case_latin1();
    default: return cp ? text_transform_toggle(t, cp) : t.toggle_case();
  }
}

int tools_lower(String& t, intptr_t a) { return tools_case_8bit(t, a, editbox_case_lower); }
int tools_upper(String& t, intptr_t a) { return tools_case_8bit(t, a, editbox_case_upper); }
int tools_sentence(String& t, intptr_t a) { return tools_case_8bit(t, a, editbox_case_sentence); }
int tools_title(String& t, intptr_t a) { return tools_case_8bit(t, a, editbox_case_title); }
int tools_toggle(String& t, intptr_t a) { return tools_case_8bit(t, a, editbox_case_toggle); }
int tools_lower_w(String& t, intptr_t) { return t.to_lower_w(); }
int tools_upper_w(String& t, intptr_t) { return t.to_upper_w(); }
int tools_sentence_w(String& t, intptr_t) { return t.to_sentence_case_w(); }
int tools_title_w(String& t, intptr_t) { return t.to_title_case_w(); }
int tools_toggle_w(String& t, intptr_t) { return t.toggle_case_w(); }

const TextTransformFunction tools_case_functions[2][5] = {
    {tools_lower, tools_upper, tools_sentence, tools_title, tools_toggle},
    {tools_lower_w, tools_upper_w, tools_sentence_w, tools_title_w, tools_toggle_w},
};

int tools_reverse_lines(String& t, intptr_t wide) { return wide ? t.reverse_lines_w() : t.reverse_lines(); }
int tools_shuffle_lines(String& t, intptr_t wide) { return wide ? t.shuffle_lines_w() : t.shuffle_lines(); }
int tools_reverse_chars(String& t, intptr_t wide) {
  if (wide) return text_transform_reverse_w(t);
  t.reverse();
  return 0;
}

// Indentation: the argument packs the kind and the UTF-16 mark.
constexpr intptr_t indent_wide = 0x100;
int tools_indent(String& t, intptr_t how) {
  bool wide = (how & indent_wide) != 0;
  int kind = static_cast<int>(how & 0xFF);
  int n = kind == editbox_unindent ? -1 : 1;
  char c = kind == editbox_indent_space ? ' ' : '\t';
  return wide ? t.indent_lines_w(n, static_cast<wchar_t>(c)) : t.indent_lines(n, c);
}

// The byte codecs (the text comes in the code page).
int tools_base64(String& t, intptr_t decode) { return (decode ? t.base64_decode() : t.base64_encode(true)) ? 0 : -1; }
int tools_quoted_printable(String& t, intptr_t decode) {
  return (decode ? t.quoted_printable_decode() : t.quoted_printable_encode()) ? 0 : -1;
}
int tools_uu(String& t, intptr_t decode) { return (decode ? t.uudecode() : t.uuencode()) ? 0 : -1; }
int tools_url(String& t, intptr_t decode) { return (decode ? t.url_decode() : t.url_encode()) ? 0 : -1; }
int tools_hex(String& t, intptr_t decode) {
  if (!decode) {
    t.to_hex();
    return 0;
  }
  return t.from_hex(" \t\r\n") < 0 ? -1 : 0;
}

// HTML: references to UTF-16 units, or UTF-16 text to ASCII with references.
int tools_html(String& t, intptr_t decode) {
  return (decode ? t.decode_html_entities(CODEPAGE_UTF16LE) : t.html_encode_w(0)) ? 0 : -1;
}

// UTF-7 and UTF-8 by the box's text mode and code page.
struct UnicodeCodec {
  bool utf8;
  bool decode;
  bool box_wide;  // the box holds UTF-16 text
  int codepage;
};

// Bytes of UTF-8 to UTF-16; false for a byte sequence that is no UTF-8.
bool utf8_bytes_to_wide(const String& bytes, String& out) {
  if (bytes.length == 0) return false;
  int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data, bytes.length, nullptr, 0);
  if (n <= 0 || !out.try_set_length(n * 2)) return false;
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data, bytes.length, reinterpret_cast<wchar_t*>(out.data), n);
  return true;
}

// Decoding reads the text as bytes and gives UTF-16 (kept in a UTF-16 box,
// else taken to the code page); encoding gives the bytes as 8-bit text.
int tools_unicode_codec(String& t, intptr_t argument) {
  const UnicodeCodec& c = *reinterpret_cast<const UnicodeCodec*>(argument);
  String out;
  if (c.decode) {
    bool done = c.utf8 ? utf8_bytes_to_wide(t, out) : decode_utf7(t, out);
    if (!done) return -1;
    if (!c.box_wide && !out.to_multibyte(c.codepage)) return -1;
    t.take(out);
    return 0;
  }
  if (!c.box_wide && !t.to_wide(c.codepage)) return -1;
  if (c.utf8) {
    if (!wide_to_multibyte_str(t, out, CODEPAGE_UTF8)) return -1;
    t.take(out);
    return 0;
  }
  return t.utf16_to_utf7() ? 0 : -1;
}

// MIME header: encoded words to UTF-16, or UTF-16 text to one UTF-8 word; a
// text that already holds a word is not encoded again.
int tools_mime_header(String& t, intptr_t decode) {
  if (decode) return header_decode_transform(t, 0);
  for (int i = 0; i + 1 < t.length_w(); ++i)
    if (t.c_str_w()[i] == L'=' && t.c_str_w()[i + 1] == L'?') return -1;
  header_word_encode_utf8(t);
  return 0;
}

struct EncodingRow {
  int kind;
  TextTransformFunction function;
  uint32_t decode_flags;
  uint32_t encode_flags;
};

const EncodingRow encoding_rows[] = {
    {editbox_encoding_base64, tools_base64, flags_bytes, flags_bytes},
    {editbox_encoding_quoted_printable, tools_quoted_printable, flags_bytes | transform_unchanged_ok, flags_bytes | transform_unchanged_ok},
    {editbox_encoding_uuencode, tools_uu, flags_bytes, flags_bytes},
    {editbox_encoding_url, tools_url, flags_bytes, flags_bytes},
    {editbox_encoding_hex, tools_hex, flags_hex_decode, flags_to_bytes},
};

}  // namespace

bool EditboxControl::case_convert(int which) {
  if (is_read_only() || which < editbox_case_lower || which > editbox_case_toggle) return false;
  bool wide = text_mode() == editbox_mode_utf16;
  int cp = code_page_get();
  intptr_t argument = (wide || cp == static_cast<int>(GetACP())) ? 0 : cp;
  return apply_text_transform(tools_case_functions[wide ? 1 : 0][which], 0, nullptr, argument);
}

bool EditboxControl::paragraphs_reverse() {
  return apply_text_transform(tools_reverse_lines, flags_paragraphs, nullptr, text_mode() == editbox_mode_utf16);
}

bool EditboxControl::paragraphs_randomize() {
  return apply_text_transform(tools_shuffle_lines, flags_paragraphs, nullptr, text_mode() == editbox_mode_utf16);
}

bool EditboxControl::characters_reverse() {
  return apply_text_transform(tools_reverse_chars, flags_characters, nullptr, text_mode() == editbox_mode_utf16);
}

bool EditboxControl::lines_indent(int how) {
  uint32_t flags = how == editbox_indent_tab ? flags_indent_tab : flags_indent;
  intptr_t argument = how | (text_mode() == editbox_mode_utf16 ? indent_wide : 0);
  return apply_text_transform(tools_indent, flags, nullptr, argument);
}

bool EditboxControl::encoding_convert(bool decode, int kind) {
  bool wide = text_mode() == editbox_mode_utf16;
  if (kind == editbox_encoding_utf7 || kind == editbox_encoding_utf8) {
    UnicodeCodec codec{kind == editbox_encoding_utf8, decode, wide, code_page_get()};
    return apply_text_transform(tools_unicode_codec, decode ? flags_from_bytes : flags_to_bytes, nullptr,
                                reinterpret_cast<intptr_t>(&codec));
  }
  if (kind == editbox_encoding_html) {
    uint32_t flags = decode ? (wide ? flags_html_decode_utf16 : flags_html_decode_8bit)
                          : (wide ? flags_html_encode_utf16 : flags_html_encode_8bit);
    return apply_text_transform(tools_html, flags, nullptr, decode);
  }
  for (const EncodingRow& row : encoding_rows)
    if (row.kind == kind) return apply_text_transform(row.function, decode ? row.decode_flags : row.encode_flags, nullptr, decode);
  return false;
}

bool EditboxControl::mime_header_convert(bool decode) {
  // Encoding appends no line break: it would become part of the word.
  return apply_text_transform(tools_mime_header, decode ? flags_mime_decode : flags_mime_encode, nullptr, decode);
}
