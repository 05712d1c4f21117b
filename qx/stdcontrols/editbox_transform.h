// The flags and the function type of the editbox's text-transform engine
// (EditboxControl::apply_text_transform): a text function runs over the
// whole text or the selection and its result is put back as one undo step.
#pragma once

#include <cstdint>
#include <cstddef>

class String;

enum TextTransformFlag : uint32_t {
  transform_needs_tab_option = 0x1,     // refused unless the box types tabs
  transform_needs_multi_line = 0x2,     // refused in a single-line box
  transform_needs_selection = 0x4,      // refused without a normal selection
  transform_break_before = 0x8,         // a range not at a line start gets a line break in front
  transform_keep_added_break = 0x10,    // the appended line break stays in the result
  transform_unchanged_ok = 0x20,        // an unchanged result counts as success
  transform_no_added_break = 0x40,      // no line break is appended
  transform_strip_whitespace = 0x80,    // spaces, CR, LF and tabs removed first
  transform_drop_final_break = 0x100,   // a range ending in a line break loses it
  transform_whole_text = 0x200,         // the whole text, whatever is selected
  transform_in_code_page = 0x400,       // UTF-16 boxes: the text goes in the code page
  transform_from_code_page = 0x800,     // UTF-16 boxes: the result comes back from it
  transform_caret_back = 0x1000,        // the caret returns to where it was
  transform_in_utf16 = 0x2000,          // 8-bit boxes: the text goes in UTF-16
  transform_from_utf16 = 0x4000,        // 8-bit boxes: the result comes back from UTF-16
};

// What a transform target covers.
enum TransformTargetKind : int32_t {
  transform_target_whole = 0,
  transform_target_range = 1,
  transform_target_column = 3,
};

// A text function: changes text in place; a negative result is a failure.
using TextTransformFunction = int (*)(String& text, intptr_t argument);

// The case conversions of EditboxControl::case_convert.
enum EditboxCase : int {
  editbox_case_lower = 0,
  editbox_case_upper = 1,
  editbox_case_sentence = 2,
  editbox_case_title = 3,
  editbox_case_toggle = 4,
};

// The indentations of EditboxControl::lines_indent.
enum EditboxIndent : int {
  editbox_indent_tab = 0,
  editbox_indent_space = 1,
  editbox_unindent = 2,
};

// The encodings of EditboxControl::encoding_convert.
enum EditboxEncoding : int {
  editbox_encoding_base64 = 1,
  editbox_encoding_quoted_printable = 2,
  editbox_encoding_utf7 = 3,
  editbox_encoding_uuencode = 4,
  editbox_encoding_html = 5,
  editbox_encoding_url = 6,
  editbox_encoding_utf8 = 7,
  editbox_encoding_hex = 10,
};
