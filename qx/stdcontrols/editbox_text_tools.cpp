// EditboxControl: the case, paragraph and indentation tools and the
// encoding conversions, each a text function run by the transform engine
// (editbox.h, editbox_transform.h).
#include <windows.h>

#include "qx/core/codepage_case.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/system/sound.h"

namespace {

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

// Indentation: the argument packs the direction and the character.
int tools_indent(String& t, intptr_t how) {
  bool wide = (how & 0x100) != 0;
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

struct EncodingRow {
  int kind;
  TextTransformFunction function;
  uint32_t decode_flags;
  uint32_t encode_flags;
  bool unchanged_ok;
};

const EncodingRow encoding_rows[] = {
    {editbox_encoding_base64, tools_base64, 0xc40, 0xc40, false},
    {editbox_encoding_quoted_printable, tools_quoted_printable, 0xc60, 0xc60, true},
    {editbox_encoding_uuencode, tools_uu, 0xc40, 0xc40, false},
    {editbox_encoding_url, tools_url, 0xc40, 0xc40, false},
    {editbox_encoding_hex, tools_hex, 0x4c0, 0x840, false},
};

}  // namespace

bool EditboxControl::case_convert(int which) {
  if (is_read_only() || which < editbox_case_lower || which > editbox_case_toggle) return false;
  bool wide = text_mode() == editbox_mode_utf16;
  int cp = code_page_get();
  intptr_t argument = (wide || cp == static_cast<int>(GetACP())) ? 0 : cp;
  if (apply_text_transform(tools_case_functions[wide ? 1 : 0][which], 0, nullptr, argument)) return true;
  sound_play_error();
  return false;
}

bool EditboxControl::paragraphs_reverse() {
  bool done = apply_text_transform(tools_reverse_lines, 0x18, nullptr, text_mode() == editbox_mode_utf16);
  if (!done) sound_play_error();
  return done;
}

bool EditboxControl::paragraphs_randomize() {
  bool done = apply_text_transform(tools_shuffle_lines, 0x18, nullptr, text_mode() == editbox_mode_utf16);
  if (!done) sound_play_error();
  return done;
}

bool EditboxControl::characters_reverse() {
  bool done = apply_text_transform(tools_reverse_chars, 0x140, nullptr, text_mode() == editbox_mode_utf16);
  if (!done) sound_play_error();
  return done;
}

bool EditboxControl::lines_indent(int how) {
  uint32_t flags = how == editbox_indent_tab ? 0x3 : 0x2;
  intptr_t argument = how | (text_mode() == editbox_mode_utf16 ? 0x100 : 0);
  bool done = apply_text_transform(tools_indent, flags, nullptr, argument);
  if (!done) sound_play_error();
  return done;
}

bool EditboxControl::encoding_convert(bool decode, int kind) {
  for (const EncodingRow& row : encoding_rows) {
    if (row.kind != kind) continue;
    bool done = apply_text_transform(row.function, decode ? row.decode_flags : row.encode_flags, nullptr, decode);
    if (!done) sound_play_error();
    return done;
  }
  return false;
}
