// EditboxControl: the context menu: its building steps, the main part
// (cut, copy, paste ...), the "Editbox options" submenu, the tools and the
// "More tools" submenu, each item with the condition that offers it
// (editbox.h, editbox_commands.h).
#include <string>

#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_commands.h"
#include "qx/stdcontrols/editbox_macros.h"

namespace {

// The facts most items test, read once per menu.
struct MenuFacts {
  // The control_disabled flag turned round. Read-only is kept apart from it, because some items
  // stay on offer in a read-only box but not in a disabled one.
  bool enabled;
  bool empty;
  bool read_only;
  bool multi_line;
  bool selection;  // any selection, a column one too
  bool normal_selection;
  // True for a block selection only. Several items of "More tools" are left out for it.
  bool column;
  bool password;
};

// Each part of the menu takes its own set of facts, so the parts can be called separately and none
// relies on values read by another.
MenuFacts menu_facts(const EditboxControl& box) {
  MenuFacts f;
  f.enabled = !(box.flags & control_disabled);
  f.empty = box.text_length() == 0;
  f.read_only = box.is_read_only();
  f.multi_line = box.is_multi_line();
  f.selection = box.has_selection();
  f.normal_selection = box.has_normal_selection();
  f.column = box.selection_state == editbox_selection_block;
  f.password = box.layout.password;
  return f;
}

// Appends an item whose text holds one or two "%s": the first becomes a,
// the second b.
MenuOption* item_format(Menu& m, const char* format, const char* a, int command, const char* b = "") {
  // Filling "Copy%s%s" with " all" and "\tCtrl+C" gives "Copy all\tCtrl+C". With a single "%s" the
  // second search finds nothing and b is ignored. Each search starts at the beginning, so a must
  // not itself contain "%s", or b would land inside it.
  std::string text = format;
  for (const char* part : {a, b}) {
    size_t at = text.find("%s");
    if (at == std::string::npos) break;
    text.replace(at, 2, part);
  }
  return m.item_add(text.c_str(), command);
}

// Removes a submenu again when it stayed empty.
void submenu_drop_if_empty(Menu& parent, Menu* sub) {
  // A null sub is allowed: context_menu_entries_add passes one when the tools go straight into the
  // menu.
  if (!sub || sub->count() > 0) return;
  for (int i = parent.count() - 1; i >= 0; --i) {
    // The entry is found by its submenu pointer, not by its text. The function returns right after
    // the removal, so the shifted indexes are not used.
    if (parent.option_at(i)->submenu == sub) {
      parent.option_remove(i);
      return;
    }
  }
}

}  // namespace

// ---- the target of the tools ----

const char* EditboxControl::menu_target_word(bool more_tools) const {
  // The word must fit the item's wording: "Indent selection with space" in the tools, but
  // "Alphabetize selected paragraphs" in "More tools". "all" fits both.
  if (has_selection()) return more_tools ? "selected" : "selection";
  return "all";
}

int EditboxControl::menu_target_size() const {
  // A block has no simple length, so it gets the largest value and passes every size test of the
  // menu.
  if (selection_state == editbox_selection_block) return INT32_MAX;
  // Anchor and caret may stand in either order. Anchor 3 and caret 5 give 5 - 3 + 1 = 3, and so do
  // 5 and 3. A distance of one gives 2, which passes the tests for more than 1 but not those for
  // more than 2.
  if (has_normal_selection()) return (caret > anchor ? caret - anchor : anchor - caret) + 1;
  return text_length();
}

// ---- building ----

bool EditboxControl::context_menu_entries_add(Control* requester, int x, int y) {
  // Steps 1 and 2: the main part.
  menu_separator_add();
  menu_main_add(menu);
  // Step 3: the options.
  if (!(options2 & editbox2_no_options_menu)) {
    // The submenu is created before it is known whether any item will join it, hence the check
    // right after filling.
    Menu* options_menu = menu.submenu_add("Editbox options", nullptr, 0);
    menu_options_add(*options_menu);
    submenu_drop_if_empty(menu, options_menu);
  }
  // Steps 4 and 5: the tools, in a submenu of their own or straight in.
  Menu* tools = nullptr;
  if (options2 & editbox2_tools_in_context_menu) {
    menu.separator_add();
  } else {
    tools = menu.submenu_add("Editbox tools", nullptr, 0);
  }
  // From here on the steps need not know which layout was chosen. tools stays null in the flat
  // layout, and the last drop call relies on that.
  Menu& tools_menu = tools ? *tools : menu;
  menu_tools_add(tools_menu);
  // Step 6: "More tools".
  if (!(flags & control_disabled) && !(options & editbox_no_more_tools)) {
    Menu* more = tools_menu.submenu_add("More tools", nullptr, 0);
    menu_more_tools_add(*more);
    submenu_drop_if_empty(tools_menu, more);
  }
  // Steps 7 to 9.
  tools_menu_end(tools_menu);
  // Runs after "More tools" was dropped from inside it; the other way round, an empty "More tools"
  // would count as an item and keep the tools submenu alive.
  submenu_drop_if_empty(menu, tools);
  menu.separator_add();
  return false;
}

// ---- the main part ----

void EditboxControl::menu_main_add(Menu& m) {
  MenuFacts f = menu_facts(*this);
  bool writable = !f.read_only && f.enabled;
  // Both wordings send the same command. They follow cut(), which takes the caret line only in a
  // multi-line box, so a single-line box without a selection gets no item.
  if (writable && !f.empty) {
    if (f.selection)
      m.item_add("Cut\tCtrl+X", editbox_command_cut);
    else if (f.multi_line)
      m.item_add("Cut line\tCtrl+X", editbox_command_cut);
  }
  // Left out for a password because clipboard_copy refuses it. "Copy all" describes the fallback
  // that copies more than a selection. Neither read-only nor disabled hides the item.
  if (!f.empty && !f.password)
    item_format(m, "Copy%s%s", f.selection ? "" : " all", editbox_command_copy,
                can_take_focus() ? "\tCtrl+C" : "");
  if (writable && !(options & editbox_no_paste) && paste_possible()) m.item_add("Paste\tCtrl+V", editbox_command_paste);
  // In a text of 3 characters this means a normal selection from 0 to 3. A block selection never
  // counts, so "Select all" stays on offer for it.
  bool all_selected = f.normal_selection && selection_start() == 0 && selection_end() == text_length();
  if (writable && !f.empty && !all_selected && !(options & editbox_selection_locked))
    m.item_add("Select &all\tCtrl+A", editbox_command_select_all);
  // The same position serves undo and redo with different ranges. With 3 entries, undo is offered
  // for positions 0 to 2 and redo for -2 to 0, so at 0 both appear.
  if (writable && undo_position >= 0 && undo_position < undo_list.count)
    m.item_add("&Undo\tCtrl+Z", editbox_command_undo);
  if (writable && undo_position >= -2 && undo_position < undo_list.count - 2)
    m.item_add("&Redo\tCtrl+Y", editbox_command_redo);
  if (f.read_only && f.enabled && f.selection) m.item_add("Deselect", editbox_command_deselect);
  if (f.enabled && f.multi_line && !f.empty && !(options2 & editbox2_no_search)) {
    m.item_add("&Search\tCtrl+F", editbox_command_search);
    if (!f.read_only) m.item_add("Search and &replace\tCtrl+R", editbox_command_replace);
    // "Continue search" joins once the box keeps its previous search.
  }
  if ((options2 & editbox2_open_placement) && f.enabled && f.multi_line && !f.read_only)
    m.item_add("&Open from file", editbox_command_open_from_file);
  // Mode 3 puts the save item here; modes 0 and 1 are handled in menu_tools_services_add, so a box
  // shows just one of the two.
  if (save_mode == 3 && !f.empty) m.item_add("Save as", editbox_command_save_to_file);
  // The null argument asks only whether there is a link; the address is fetched when the command
  // runs.
  if (hyperlink_at_caret(nullptr)) m.item_add("Visit hyperlink\tCtrl+H", editbox_command_visit_hyperlink);
}

// ---- "Editbox options" ----

void EditboxControl::menu_options_add(Menu& m) {
  // The begin and end calls bracket the box's own options, and whatever they add also counts when
  // the caller checks for an empty submenu.
  options_menu_begin(m);
  auto check = [](bool on) -> uint32_t { return on ? static_cast<uint32_t>(menu_option_checked) : 0u; };
  if (!(options & editbox_no_fixed_pitch_option))
    m.check_item_add("Fixed pitch", editbox_command_fixed_pitch, check((flags2 & control2_fixed_pitch) != 0));
  if (!is_read_only() && !(options & editbox_overwrite_always))
    m.check_item_add("Insert mode\tInsert", editbox_command_insert_mode, check(editbox_insert_mode));
  if (is_multi_line() && (options & editbox_word_wrap_offered))
    m.check_item_add("Word wrap", editbox_command_word_wrap, check(layout.wrap));
  // Needs the permission bit set and the veto bit clear; the check mark shows the current text
  // mode, not the option.
  if ((options2 & editbox2_may_turn_unicode) && !(options2 & editbox2_never_unicode))
    m.check_item_add("Unicode", editbox_command_unicode, check(text_mode() == editbox_mode_utf16));
  options_menu_end(m);
}

// ---- the tools ----

namespace {

void case_submenu_add(Menu& m, const char* word) {
  // The word comes from menu_target_word(false), which gives texts such as "Convert selection to
  // lower case" or "Convert all to lower case".
  Menu* sub = m.submenu_add("Convert case", nullptr, editbox_command_convert_case_menu);
  item_format(*sub, "Convert %s to lower case\tCtrl+Shift+L", word, editbox_command_lower);
  item_format(*sub, "Convert %s to upper case\tCtrl+Shift+U", word, editbox_command_upper);
  item_format(*sub, "Convert %s to sentence case", word, editbox_command_sentence);
  item_format(*sub, "Convert %s to title case", word, editbox_command_title);
  item_format(*sub, "Toggle %s case", word, editbox_command_toggle);
}

struct EncodingItem {
  const char* text;  // null: a separator
  int command;
};

// The null entry separates decoding from encoding. The order here is only that of display. Every
// command listed needs a row in encoding_commands or a case in command_result, as the MIME header
// pair has, or choosing it does nothing there.
const EncodingItem encoding_items[] = {
    {"Decode from BASE64", editbox_command_base64_decode},
    {"Decode from hex", editbox_command_hex_decode},
    {"Decode from HTML", editbox_command_html_decode},
    {"Decode from MIME header", editbox_command_mime_decode},
    {"Decode from Quoted-Printable", editbox_command_quoted_printable_decode},
    {"Decode from URL", editbox_command_url_decode},
    {"Decode from UTF-7", editbox_command_utf7_decode},
    {"Decode from UTF-8", editbox_command_utf8_decode},
    {"Decode from UUENCODE", editbox_command_uudecode},
    {nullptr, 0},
    {"Encode to BASE64", editbox_command_base64_encode},
    {"Encode to hex", editbox_command_hex_encode},
    {"Encode to MIME header", editbox_command_mime_encode},
    {"Encode to HTML", editbox_command_html_encode},
    {"Encode to Quoted-Printable", editbox_command_quoted_printable_encode},
    {"Encode to URL", editbox_command_url_encode},
    {"Encode to UTF-7", editbox_command_utf7_encode},
    {"Encode to UTF-8", editbox_command_utf8_encode},
    {"Encode to UUENCODE", editbox_command_uuencode},
};

void encoding_submenu_add(Menu& m) {
  Menu* sub = m.submenu_add("Convert encoding", nullptr, editbox_command_convert_encoding_menu);
  for (const EncodingItem& item : encoding_items) {
    if (item.text)
      sub->item_add(item.text, item.command);
    else
      sub->separator_add();
  }
}

}  // namespace

void EditboxControl::menu_tools_add(Menu& m) {
  tools_menu_begin(m);
  MenuFacts f = menu_facts(*this);
  // A disabled box skips the editing tools but still gets the services, whose items test enabled
  // one by one. tools_menu_end is called by context_menu_entries_add, after "More tools" has been
  // added.
  if (f.enabled) menu_tools_editing_add(m);
  menu_tools_services_add(m);
}

// The enabled box's tools from bookmarks to the Open item.
void EditboxControl::menu_tools_editing_add(Menu& m) {
  MenuFacts f = menu_facts(*this);
  const char* word = menu_target_word(false);
  int size = menu_target_size();
  // Enabled is not tested again in this method, since menu_tools_add calls it only for an enabled
  // box.
  bool writable_lines = !f.read_only && f.multi_line;
  if (writable_lines && !f.empty) {
    // A negative bookmark_caret means there is no place to return to.
    if (bookmark_caret >= 0) m.item_add("Bookmark-return\tCtrl+B", editbox_command_bookmark_return);
    m.item_add("&Bookmark-set\tCtrl+Shift+B", editbox_command_bookmark_set);
  }
  if (!f.read_only && !(options2 & editbox2_no_calculator)) m.item_add("Calcu&lator\tCtrl+L", editbox_command_calculator);
  if (!f.read_only && (options2 & editbox2_calendar_offered)) m.item_add("Calen&dar\tCtrl+D", editbox_command_calendar);
  // A read-only box keeps the item while the caret stands at a valid position, as the map can
  // still show that character.
  if (!(options & (editbox_no_character_map | editbox_display_only)) && (position_valid(caret) || !f.read_only))
    m.item_add("Character map\tCtrl+M", editbox_command_character_map);
  if (!f.empty && !f.read_only && !(options & editbox_no_case_conversion)) case_submenu_add(m, word);
  if (!f.empty && !f.read_only && !(options & editbox_no_encoding_conversion)) encoding_submenu_add(m);
  if (writable_lines && !f.empty) m.item_add("Delete current line\tCtrl+Q", editbox_command_delete_line);
  // The size test keeps out texts of 0 or 1 characters; a block selection passes through its
  // INT32_MAX.
  if (writable_lines && size > 1) {
    item_format(m, "Indent %s with space", word, editbox_command_indent_space);
    if (options & editbox_tab_types)
      item_format(m, "&Indent %s with tab%s", word, editbox_command_indent_tab, f.normal_selection ? "\tTab" : "");
  }
  if (!f.read_only && !(options2 & editbox2_no_macros)) {
    m.item_add("Macro manager\tCtrl+Shift+M", editbox_command_macro_manager);
    if (editbox_macro_last_exists()) m.item_add("Macro-play\tCtrl+Shift+P", editbox_command_macro_play);
    // One command both starts and stops the recording, so only the wording depends on the state.
    item_format(m, "&Macro-%s\tCtrl+Shift+R", editbox_macro_recording() ? "stop recording" : "record",
                editbox_command_macro_record);
  }
  if (writable_lines) m.item_add("&Open from file", editbox_command_open_from_file);
}

// From Print on: the items with conditions of their own (Save to file and
// Statistics also in a disabled box).
void EditboxControl::menu_tools_services_add(Menu& m) {
  MenuFacts f = menu_facts(*this);
  if (f.enabled && !f.empty && f.multi_line && !(options & editbox_no_print))
    m.item_add("&Print", editbox_command_print);
  // Mode 1 offers saving in any box that has text, even a disabled one. Mode 0 offers it only in
  // an enabled multi-line box.
  if (!f.empty && (save_mode == 1 || (save_mode == 0 && f.enabled && f.multi_line)))
    m.item_add("Save to file", editbox_command_save_to_file);
  if (f.enabled && !f.empty && !f.password && !(options2 & (editbox2_no_speech_key | editbox2_no_speech)))
    m.item_add("Speak\tAlt+Shift+S", editbox_command_speak);
  if (f.enabled && !f.empty && !f.read_only && !(options2 & editbox2_no_spell_check) && !f.password)
    m.item_add("Sp&ell check\tCtrl+E", editbox_command_spell_check);
  if (!f.empty && !(options & editbox_no_statistics))
    item_format(m, "Statistics%s", can_take_focus() && !(options2 & editbox2_no_statistics_key) ? "\tCtrl+S" : "",
                editbox_command_statistics);
  // No separate test for an empty box is needed, because its size is 0.
  if (f.enabled && menu_target_size() >= 2 && f.multi_line && !f.read_only)
    item_format(m, "&Unindent %s%s", menu_target_word(false), editbox_command_unindent,
                f.normal_selection && (options & editbox_tab_types) ? "\tShift+Tab" : "");
}

// ---- "More tools" ----

void EditboxControl::menu_more_tools_add(Menu& m) {
  MenuFacts f = menu_facts(*this);
  // Nothing is added for a read-only box, and the caller then removes the empty submenu.
  if (f.read_only) return;
  const char* word = menu_target_word(true);
  int size = menu_target_size();
  bool lines = !f.empty && f.multi_line;
  if (lines) {
    item_format(m, "Alphabetize %s paragraphs", word, editbox_command_alphabetize);
    m.item_add("Discard duplicate paragraphs", editbox_command_discard_duplicates);
    if (!f.column) m.item_add("Discard paragraphs containing...", editbox_command_discard_containing);
  }
  if ((options2 & editbox2_date_time_offered) && !f.column)
    m.item_add("Insert date/time\tCtrl+Shift+D", editbox_command_insert_date_time);
  // The stepping items are for free text only: a number mode or a restricted input type hides
  // them, and so does a block selection.
  if (!f.empty && !(options2 & editbox2_no_keypad_numbers) && number_mode == 0 && input_type == editbox_input_any &&
      !f.column) {
    m.item_add_value("Integer/decrement\tAlt+Minus", editbox_command_integer_down, editbox_integer_down_value);
    m.item_add_value("Integer/increment\tAlt+Plus", editbox_command_integer_up, editbox_integer_up_value);
  }
  if (lines && !(options & editbox_display_only)) {
    m.item_add("&Jump to line\tCtrl+J", editbox_command_jump_to_line);
    m.item_add("Jump to offset\tCtrl+Shift+J", editbox_command_jump_to_offset);
  }
  if (lines) m.item_add("&Normalize spaces", editbox_command_normalize_spaces);
  // The limit is one higher here than for reversing characters below: with size 2 only the
  // character item appears.
  if (lines && size > 2) {
    item_format(m, "Randomize %s paragraphs", word, editbox_command_randomize_paragraphs);
    item_format(m, "Reverse %s paragraphs", word, editbox_command_reverse_paragraphs);
  }
  if (!f.empty && size > 1 && !(options2 & editbox2_no_reverse))
    item_format(m, "Reverse %s characters", word, editbox_command_reverse_characters);
  if (lines) m.item_add("&Trim trailing spaces", editbox_command_trim_trailing_spaces);
}
