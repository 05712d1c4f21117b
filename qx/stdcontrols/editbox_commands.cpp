// EditboxControl::menu_command: the command dispatcher of the editbox's
// menus, accelerators and feature buttons. A handled command answers true;
// one whose result is false plays the error sound (the UTF-7 and UTF-8
// conversions stay silent). Commands it does not know go to the control's
// own handling (editbox.h, editbox_commands.h).
#include "qx/core/date.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_commands.h"
#include "qx/stdcontrols/editbox_tool_hooks.h"
#include "qx/system/sound.h"

namespace {

// The encoding commands: decode and encode numbers of each kind.
struct EncodingCommand {
  int decode;
  int encode;
  int kind;
};

// command_result scans these rows, and the column that matches gives the direction. The MIME
// header commands have no row; the switch in command_result handles them.
const EncodingCommand encoding_commands[] = {
    {editbox_command_base64_decode, editbox_command_base64_encode, editbox_encoding_base64},
    {editbox_command_quoted_printable_decode, editbox_command_quoted_printable_encode,
     editbox_encoding_quoted_printable},
    {editbox_command_utf7_decode, editbox_command_utf7_encode, editbox_encoding_utf7},
    {editbox_command_uudecode, editbox_command_uuencode, editbox_encoding_uuencode},
    {editbox_command_html_decode, editbox_command_html_encode, editbox_encoding_html},
    {editbox_command_url_decode, editbox_command_url_encode, editbox_encoding_url},
    {editbox_command_utf8_decode, editbox_command_utf8_encode, editbox_encoding_utf8},
    {editbox_command_hex_decode, editbox_command_hex_encode, editbox_encoding_hex},
};

// The case commands by kind.
struct CaseCommand {
  int command;
  int which;
};

// Each row pairs a menu command with the kind that case_convert takes, so a further case command
// needs just a row here.
const CaseCommand case_commands[] = {
    {editbox_command_lower, editbox_case_lower},       {editbox_command_upper, editbox_case_upper},
    {editbox_command_sentence, editbox_case_sentence}, {editbox_command_title, editbox_case_title},
    {editbox_command_toggle, editbox_case_toggle},
};

// Visit hyperlink: the link at the caret or in the selection opened; none
// found: the box's error message says where it looked.
bool hyperlink_visit_run(EditboxControl& box) {
  String url;
  // With false returned, the dispatcher plays the error sound in addition to the message shown
  // here.
  if (!box.hyperlink_at_caret(&url)) {
    box.error_show(nullptr, box.has_normal_selection() ? "The selected text does not contain a hyperlink."
                                                       : "No hyperlink was detected at the current caret position.");
    return false;
  }
  return box.hyperlink_open(url, 0);
}

}  // namespace

bool EditboxControl::date_time_insert() {
  // A read-only box or an unset hook ends the command before the clock is read.
  if (is_read_only() || !editbox_tool_hooks.insert_date_time) return false;
  DateTime now;
  now.now_set();
  String format;
  if (!editbox_tool_hooks.insert_date_time(this, format, now)) return false;
  // The box may be destroyed while the hook runs, so it is checked before any member is used
  // again. Without this test insert_text could run on a dead object.
  if (!control_is_alive(this)) return false;
  // The formatted text is UTF-16, which is why it goes in with editbox_insert_wide whatever the
  // box's own mode.
  return insert_text(now.format_w(format.c_str()), editbox_insert_wide, editbox_select_none);
}

// The commands the dispatcher answers with a result; false for a command
// it does not know (handled stays false then).
bool EditboxControl::command_result(int command, bool& handled) {
  // Set first and cleared only in the default case, so the early returns from both tables count as
  // handled too. A false result alone cannot tell the caller whether a command failed or is
  // unknown.
  handled = true;
  // The comparison with e.decode doubles as the direction argument: editbox_command_hex_encode
  // matches the last row by its encode number and calls encoding_convert(false,
  // editbox_encoding_hex).
  for (const EncodingCommand& e : encoding_commands)
    if (command == e.decode || command == e.encode) return encoding_convert(command == e.decode, e.kind);
  for (const CaseCommand& c : case_commands)
    if (command == c.command) return case_convert(c.which);
  switch (command) {
    // The integer commands step by a fixed 1, whereas step_up and step_down further down use the
    // box's number_step.
    case editbox_command_integer_down: return integer_step(-1);
    case editbox_command_integer_up: return integer_step(1);
    case editbox_command_mime_decode: return mime_header_convert(true);
    case editbox_command_mime_encode: return mime_header_convert(false);
    case editbox_command_redo: return redo();
    case editbox_command_undo: return undo();
    case editbox_command_bookmark_return: return bookmark_return();
    // The read-only test stands here because paste() itself makes none. It comes first, so a
    // read-only box never touches the clipboard, and the false result plays the error sound.
    case editbox_command_paste: return !is_read_only() && paste();
    // No flags: a selection is copied if there is one, and an empty result falls back to copy_text
    // or the whole text.
    case editbox_command_copy: return clipboard_copy(0);
    case editbox_command_cut: return !is_read_only() && cut();
    case editbox_command_indent_tab: return lines_indent(editbox_indent_tab);
    case editbox_command_indent_space: return lines_indent(editbox_indent_space);
    case editbox_command_unindent: return lines_indent(editbox_unindent);
    case editbox_command_reverse_paragraphs: return paragraphs_reverse();
    case editbox_command_randomize_paragraphs: return paragraphs_randomize();
    case editbox_command_reverse_characters: return characters_reverse();
    case editbox_command_insert_mode: return insert_mode_toggle();
    // The same call that clipboard_copy makes after cutting a whole line.
    case editbox_command_delete_line: return delete_line(editbox_caret_line_arg, 0);
    case editbox_command_insert_date_time: return date_time_insert();
    case editbox_command_print:
    case editbox_command_print_text: return print(1, 0, nullptr);
    case editbox_command_open_as_url: return text_open_as_url();
    case editbox_command_speak: return speak();
    case editbox_command_visit_hyperlink: return hyperlink_visit_run(*this);
    case editbox_command_step_up: return increment(number_step);
    // Stepping down is the same increment with the sign turned, so both directions follow one
    // field.
    case editbox_command_step_down: return increment(-number_step);
    default: handled = false; return false;
  }
}

// The commands without a result.
bool EditboxControl::command_plain(int command) {
  // True here means only that the command is known. Any result of the called method is dropped, so
  // menu_command plays no sound for these.
  switch (command) {
    case editbox_command_deselect: deselect(); return true;
    case editbox_command_clear: text_delete_all(); return true;
    case editbox_command_macro_manager: macro_manager_open(); return true;
    case editbox_command_calculator: calculator_open(); return true;
    case editbox_command_calendar: calendar_open(); return true;
    case editbox_command_character_map: character_map_open(); return true;
    case editbox_command_select_all: select_all(false); return true;
    case editbox_command_bookmark_set: bookmark_set(); return true;
    case editbox_command_word_wrap: word_wrap_toggle(); return true;
    case editbox_command_fixed_pitch: fixed_pitch_toggle(); return true;
    case editbox_command_statistics: statistics_run(); return true;
    case editbox_command_spell_check: spell_check(0); return true;
    // The same switch that paste() makes for an empty box when the pasted text needs it.
    case editbox_command_unicode: unicode_switch(); return true;
    // Macros, paragraph tools and files sound their own errors.
    case editbox_command_macro_record: macro_record_toggle(0); return true;
    case editbox_command_macro_play: macro_play(0); return true;
    case editbox_command_alphabetize: paragraphs_alphabetize(false); return true;
    case editbox_command_discard_duplicates: duplicate_paragraphs_discard(); return true;
    case editbox_command_discard_containing: discard_paragraphs_dialog(); return true;
    case editbox_command_normalize_spaces: spaces_normalize(); return true;
    case editbox_command_trim_trailing_spaces: trailing_spaces_trim(); return true;
    case editbox_command_open_from_file: open_from_file(); return true;
    case editbox_command_save_to_file: save_to_file(); return true;
    // Search, jump and number steps.
    case editbox_command_search: find_selected_text(false); return true;
    case editbox_command_replace: find_selected_text(true); return true;
    case editbox_command_continue_search: find_next(false); return true;
    case editbox_command_jump_to_line: jump_to_line_dialog(); return true;
    case editbox_command_jump_to_offset: jump_to_offset_dialog(); return true;
    // Flips the option bit, so choosing the command twice restores the earlier word mode.
    case editbox_command_word_mode: options2 ^= editbox2_alternative_words; return true;
    default: return false;
  }
}

bool EditboxControl::menu_command(int command) {
  bool handled = false;
  // The commands with a result are tried first, then the plain ones, then the base class. The
  // first that knows the command ends the search, so a number listed in both would never reach
  // command_plain.
  bool result = command_result(command, handled);
  if (handled) {
    bool silent = command == editbox_command_utf7_decode || command == editbox_command_utf7_encode ||
                  command == editbox_command_utf8_decode || command == editbox_command_utf8_encode;
    if (!result && !silent) sound_play_error();
    // True even when the command failed, because the answer says who handled it, not how it went.
    // Copy in a password box, for example, gets false from clipboard_copy, sounds the error and
    // still returns true here.
    return true;
  }
  if (command_plain(command)) return true;
  return Control::menu_command(command);
}
