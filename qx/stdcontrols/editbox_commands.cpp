// EditboxControl::menu_command: the command dispatcher of the editbox's
// menus, accelerators and feature buttons; commands it does not know go to
// the control's own handling (editbox.h).
#include "qx/stdcontrols/editbox.h"
#include "qx/system/sound.h"

namespace {

enum EditboxCommand : int {
  editbox_command_deselect = 11006,
  editbox_command_integer_down = 11056,
  editbox_command_integer_up = 11057,
  editbox_command_clear = 11075,
  editbox_command_paste = 11196,
  editbox_command_copy_text = 11219,
  editbox_command_hex_decode = 11105,
  editbox_command_hex_encode = 11106,
  editbox_command_redo = 11132,
  editbox_command_select_all = 11184,
  editbox_command_bookmark_return = 11185,
  editbox_command_bookmark_set = 11186,
  editbox_command_undo = 11222,
  editbox_command_word_wrap = 11227,
  editbox_command_indent_tab = 11249,
  editbox_command_unindent = 11251,
  editbox_command_indent_space = 11256,
  editbox_command_reverse_paragraphs = 11265,
  editbox_command_insert_mode = 11343,
  editbox_command_fixed_pitch = 11346,
  editbox_command_delete_line = 11400,
  editbox_command_unicode = 11447,
  editbox_command_lower = 11473,
  editbox_command_sentence = 11474,
  editbox_command_upper = 11475,
  editbox_command_toggle = 11476,
  editbox_command_title = 11477,
  editbox_command_randomize_paragraphs = 11478,
  editbox_command_reverse_characters = 11480,
  editbox_command_word_mode = 16018,
};

// The encoding commands: decode and encode numbers of each kind.
struct EncodingCommand {
  int decode;
  int encode;
  int kind;
};

const EncodingCommand encoding_commands[] = {
    {11481, 11482, editbox_encoding_base64},   {11483, 11484, editbox_encoding_quoted_printable},
    {11487, 11488, editbox_encoding_uuencode}, {11492, 11491, editbox_encoding_url},
    {editbox_command_hex_decode, editbox_command_hex_encode, editbox_encoding_hex},
};

}  // namespace

bool EditboxControl::menu_command(int command) {
  // The encoding conversions sound themselves.
  for (const EncodingCommand& e : encoding_commands)
    if (command == e.decode || command == e.encode) return encoding_convert(command == e.decode, e.kind);
  bool done = true;
  switch (command) {
    case editbox_command_deselect: deselect(); break;
    case editbox_command_integer_down: done = integer_step(-1); break;
    case editbox_command_integer_up: done = integer_step(1); break;
    case editbox_command_clear: text_delete_all(); break;
    case editbox_command_copy_text: done = clipboard_copy(editbox_copy_whole); break;
    case editbox_command_paste: done = !is_read_only() && paste(); break;
    case editbox_command_redo: done = redo(); break;
    case editbox_command_undo: done = undo(); break;
    case editbox_command_select_all: select_all(false); break;
    case editbox_command_bookmark_return: done = bookmark_return(); break;
    case editbox_command_bookmark_set: bookmark_set(); break;
    case editbox_command_word_wrap: word_wrap_toggle(); break;
    case editbox_command_insert_mode: done = insert_mode_toggle(); break;
    case editbox_command_fixed_pitch: fixed_pitch_set(!(flags2 & control2_fixed_pitch)); break;
    case editbox_command_delete_line: done = delete_line(editbox_caret_line_arg, 0); break;
    case editbox_command_unicode: unicode_switch(); break;
    case editbox_command_word_mode: options2 ^= editbox2_alternative_words; break;
    // The tools below sound themselves when they change nothing.
    case editbox_command_lower: return case_convert(editbox_case_lower);
    case editbox_command_upper: return case_convert(editbox_case_upper);
    case editbox_command_sentence: return case_convert(editbox_case_sentence);
    case editbox_command_title: return case_convert(editbox_case_title);
    case editbox_command_toggle: return case_convert(editbox_case_toggle);
    case editbox_command_indent_tab: return lines_indent(editbox_indent_tab);
    case editbox_command_indent_space: return lines_indent(editbox_indent_space);
    case editbox_command_unindent: return lines_indent(editbox_unindent);
    case editbox_command_reverse_paragraphs: return paragraphs_reverse();
    case editbox_command_randomize_paragraphs: return paragraphs_randomize();
    case editbox_command_reverse_characters: return characters_reverse();
    default: return Control::menu_command(command);
  }
  if (!done) sound_play_error();
  return done;
}
