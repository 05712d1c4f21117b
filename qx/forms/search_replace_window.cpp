// SearchReplaceWindow (search_replace_window.h): the form, the presets
// from the engine, the enabled states, Begin's checks and the window's own
// settings.
#include "qx/forms/search_replace_window.h"

#include "qx/controls/button.h"
#include "qx/controls/checkbox.h"
#include "qx/forms/qx_config.h"
#include "qx/forms/search_replace.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/system/ini_settings_store.h"
#include "qx/system/shell_verbs.h"
#include "qx/window/stock_pictures.h"

namespace {

// The command number that buttons_add gives to the Help button.
constexpr int form_command_help = 11377;

void balloon_set(Control* control, const char* title, const char* text) {
  control->balloon_help_set(title, text, nullptr, nullptr);
}

CheckboxControl* checkbox_add(DynamicInterface& form, uint32_t flags, const char* caption, bool checked,
                              const char* title, const char* text) {
  CheckboxControl* box = form.add_checkbox(flags, caption);
  box->check_set(checked, 0);
  balloon_set(box, title, text);
  return box;
}

// A text box with its history (the search or the replacement text), in the
// engine's width: its limit, its history's length and its name (the
// UTF-16 form's name ends in "2"); added to the form with its balloon.
HistoryComboboxControl* history_box_add(DynamicInterface& form, bool wide, const char* name, const char* title,
                                        const char* text) {
  auto* box = new HistoryComboboxControl();
  // The box is switched to UTF-16 before it gets any text, because presets_apply and setup fill a
  // wide engine's fields through text_set_w.
  if (wide) box->unicode_enable(1);
  box->max_length_set(search_text_max);
  box->history_limit = search_history_entries;
  box->name.assign(name);
  // The name is also the settings key of the history, so the two widths keep separate entries:
  // "Search" for a narrow engine and "Search2" for a wide one. Changing a name here would leave
  // the histories stored under the old key unread.
  if (wide) box->name.append("2");
  form.add(box, 0);
  balloon_set(box, title, text);
  return box;
}

// Builds a drop-down whose text cannot be typed, only picked from its list. The entries carry the
// engine's own mode or direction values, so the callers read the choice with selected_value and
// need no table from list position to value.
ComboboxControl* choice_box_add(DynamicInterface& form, uint32_t flags) {
  auto* box = new ComboboxControl();
  box->combo_flags |= combo_static | combo_list_only;
  box->list_mode = combo_mode_number;
  form.add(box, flags);
  return box;
}

// The combined mode counts as an asterisk mode too, so on_ok applies the same two restrictions to
// it.
bool window_mode_asterisk(int mode) { return mode == search_mode_asterisk || mode == search_mode_both; }
bool window_direction_backward(int direction) { return direction == search_backward || direction == search_backward_from_end; }

// Whether a '*' pattern begins or ends with a wildcard asterisk ("**"
// stands for one literal asterisk).
template <class C>
bool wildcard_at_an_end(const C* text, int n) {
  // "first" stays true until one unit, a character or a "**" pair, has been passed; "last" tells
  // whether the latest unit was a wildcard. "*ab" returns true at once. "a**" ends with the pair,
  // so the result is false. In "***" the first two form the literal and the third is a wildcard at
  // the end, so the result is true. An empty text gives false.
  bool first = true, last = false;
  for (int i = 0; i < n; ++i) {
    bool wildcard = false;
    if (text[i] == '*') {
      // Steps over the second asterisk of a pair, so that it is not taken for a wildcard of its
      // own. Pairs are formed from the left.
      if (i + 1 < n && text[i + 1] == '*')
        ++i;
      else
        wildcard = true;
    }
    if (wildcard && first) return true;
    first = false;
    last = wildcard;
  }
  return last;
}

// A non-empty text of exactly one line.
bool one_line(const String& text, bool wide) {
  // An empty selection is turned down so that setup leaves the preset search text in place instead
  // of clearing it.
  if (text.is_empty()) return false;
  const int n = wide ? text.length_w() : text.length;
  for (int i = 0; i < n; ++i) {
    const int c = wide ? text.c_str_w()[i] : static_cast<unsigned char>(text.c_str()[i]);
    // A line break at the very end counts as well: "word" passes, but "word" followed by CR LF
    // does not.
    if (c == '\r' || c == '\n') return false;
  }
  return true;
}

}  // namespace

SearchReplaceWindow::SearchReplaceWindow() {
  size_chars_set(search_window_width_chars, search_window_height_chars);
  framework_help_file_set(search_window_help_topic);
  icon_set(stock_picture_named("Find"));
}

// The order of the steps matters. The engine's width is set before the groups are added, because
// they read it to create their fields. The controls must exist before presets_apply fills them.
// The selection is written after the presets so that it replaces the engine's search text, and
// states_refresh comes last because it judges the filled controls.
void SearchReplaceWindow::setup(WindowBase* owner, SearchReplace& engine_ref, uint32_t flags, const char* caption,
                                const String& selection_text) {
  engine = &engine_ref;
  window_flags = flags;
  // Reset on each setup, so that a confirmation from an earlier run of the same window does not
  // carry over into run's result.
  confirmed = false;
  // The outermost window of the owner's chain becomes the owner; a null or already destroyed owner
  // is passed over.
  if (owner && is_alive(owner)) owner_set(owner->owner_outermost());
  engine->replace_mode = (flags & search_window_replace) != 0;
  engine->wide_set((flags & search_window_wide) != 0, 0);
  engine->patterns_free();
  if (!(flags & search_window_keep_options)) engine->load_settings();
  // Comes after the settings are loaded, so that the flag wins over a stored direction.
  if (flags & search_window_from_here) engine->direction = search_forward;
  no_state_exchange = no_settings;
  caption_set(caption && *caption ? caption : search_window_caption);
  search_group_add(selection_text);
  replace_group_add();
  buttons_add();
  presets_apply();
  // With several lines or no selection, the text set by presets_apply stays.
  if (one_line(selection_text, engine->wide)) {
    if (engine->wide)
      search_box->text_set_w(selection_text.c_str_w());
    else
      search_box->text_set(selection_text.c_str());
  }
  form.focus_control = search_box;
  states_refresh();
}

bool SearchReplaceWindow::run(WindowBase* owner, SearchReplace& engine_ref, uint32_t flags, const char* caption,
                              const String& selection_text) {
  setup(owner, engine_ref, flags, caption, selection_text);
  const int result = run_modal(owner, nullptr);
  // Both conditions are needed: the dialog must have ended with OK, and on_ok must have got
  // through its checks, which is where confirmed is set.
  return result == dialog_result_ok && confirmed;
}

void SearchReplaceWindow::on_modal_start() {
  // Typing goes into the search text from the start.
  if (search_box) control_focus(search_box);
  if (start_script) start_script(*this);
}

// ---- the form ----

void SearchReplaceWindow::search_group_add(const String&) {
  const bool wide = engine->wide;
  form.add_group(form_new_row, "Search", nullptr, 0);
  form.add_text(form_new_row, "Search text:");
  search_box = history_box_add(form, wide, "Search", "Search Text", "The string to search for.");
  case_box = checkbox_add(form, form_new_row, "Case sensitive", false, "Case Sensitive",
                          "If checked, upper and lower case letters are treated as different characters.");
  whole_word_box = checkbox_add(form, 0, "Whole word", false, "Whole Word",
                                "If checked, matches within a word are ignored.  In other words, a match is ignored "
                                "if it occurs before or after a letter, number, or underscore.");
  // With no_advanced set, advanced_box and mode_box both stay null. The other methods test
  // mode_box before they touch either, and mode_chosen then reports the plain mode.
  if (!no_advanced) {
    advanced_box = checkbox_add(form, form_new_row, "Advanced mode:", false, "Advanced Mode",
                                "If checked, you may choose an advanced method for searching.");
    mode_box = choice_box_add(form, 0);
    mode_box->entry_add("Question Mark", search_mode_question_mark);
    mode_box->entry_add("Asterisk", search_mode_asterisk);
    mode_box->entry_add("Question Mark + Asterisk", search_mode_both);
    // When this entry is left out, an engine preset to regular expressions finds no match in the
    // list, and presets_apply falls back to the first entry with "Advanced mode:" unchecked.
    if (!no_regex) mode_box->entry_add("Regular Expressions", search_mode_regex);
    balloon_set(mode_box, "Advanced Mode",
                "An advanced method for searching.  A question mark (?) matches any one character.  An asterisk (*) "
                "matches any zero or more characters.");
  }
  // Without this box direction_chosen returns search_forward, which also keeps on_ok's refusals of
  // backward searches from arising.
  if (!(window_flags & search_window_no_direction)) {
    form.add_text(form_new_row, "Direction: ");
    direction_box = choice_box_add(form, 0);
    direction_box->entry_add("Forward from here", search_forward);
    direction_box->entry_add("Forward from beginning", search_forward_from_start);
    direction_box->entry_add("Backward from here", search_backward);
    direction_box->entry_add("Backward from end", search_backward_from_end);
    balloon_set(direction_box, "Direction", "Determines where the search starts and which direction it goes.");
  }
  form.pop_container();
}

void SearchReplaceWindow::replace_group_add() {
  const bool wide = engine->wide;
  form.add_group(form_new_row, "Replace", nullptr, 0);
  replace_box = checkbox_add(form, form_new_row, "Replace occurrences with:", false, "Replace Occurrences With",
                             "If checked, this will be a search and replace operation instead of just a search "
                             "operation.");
  replacement_box =
      history_box_add(form, wide, "Replace", "Replace Text", "The string to replace the search string with.");
  prompt_box = checkbox_add(form, form_new_row, "Prompt on replace", false, "Prompt on Replace",
                            "If checked, the user is prompted before replacing each occurrence of the search string.");
  replace_all_box = checkbox_add(form, 0, "Replace all", false, "Replace All",
                                 "If checked, all occurrences of the search string are replaced.  If unchecked, only "
                                 "the first occurrence is replaced.");
  // An empty caption leaves the pointer null, and presets_apply, states_refresh and options_store
  // skip the option by that.
  if (!option1_caption.is_empty()) option1_box = checkbox_add(form, form_new_row, option1_caption.c_str(), false, "", "");
  if (!option2_caption.is_empty()) {
    // The second option shares the row of the first when there is one; alone, it starts a row of
    // its own.
    const uint32_t row_flags = option1_box ? 0u : static_cast<uint32_t>(form_new_row);
    option2_box = checkbox_add(form, row_flags, option2_caption.c_str(), false, "", "");
  }
  form.pop_container();
  // Both fields get the same kind and the same line break setting, so that a pattern and its
  // replacement treat line ends alike. The flag is cleared explicitly when keep_crlf is off, so
  // the result does not depend on the control's initial options.
  if (multi_line_fields) {
    for (HistoryComboboxControl* box : {search_box, replacement_box}) {
      box->multi_line_set(true);
      if (keep_crlf)
        box->options2 |= editbox2_keep_line_breaks;
      else
        box->options2 &= ~editbox2_keep_line_breaks;
    }
  }
}

void SearchReplaceWindow::buttons_add() {
  begin_button = add_standard_buttons(form_buttons_default | form_buttons_begin | dialog_buttons_ok_default);
  balloon_set(begin_button, "Begin", "Begin the operation.");
  // The Cancel button is picked up as the form's last control, so this must directly follow
  // add_standard_buttons: once the help button is added, the last control is a different one. The
  // cast gives null if that control is not a button.
  cancel_button = dynamic_cast<ButtonControl*>(form.last_control());
  if (cancel_button) balloon_set(cancel_button, "Cancel", "Abort the operation.");
  help_button = form.add_help_button(0, search_window_help_topic);
  help_button->command_plain = form_command_help;
  balloon_set(help_button, "Help", "Display the help file.");
}

// Copies the engine's options into the controls, the reverse of options_store. A new option needs
// a line in both, or it is shown without being kept, or kept without being shown.
void SearchReplaceWindow::presets_apply() {
  SearchReplace& e = *engine;
  if (e.wide) {
    search_box->text_set_w(e.search_text.c_str_w());
    replacement_box->text_set_w(e.replace_text.c_str_w());
  } else {
    search_box->text_set(e.search_text.c_str());
    replacement_box->text_set(e.replace_text.c_str());
  }
  case_box->check_set(e.case_sensitive, 0);
  whole_word_box->check_set(e.whole_word, 0);
  if (mode_box) {
    const bool listed = mode_box->select_by_id(e.mode);
    // The plain mode has no entry, so for it the lookup fails. The list then shows its first
    // entry, ready for when the user checks "Advanced mode:", while the check box itself stays
    // off.
    if (!listed) mode_box->select_index(0);
    advanced_box->check_set(listed && e.mode != search_mode_plain, 0);
  }
  // A direction that is not in the list falls back to "Forward from here".
  if (direction_box && !direction_box->select_by_id(e.direction)) direction_box->select_index(0);
  const bool search_only = (window_flags & search_window_search_only) != 0;
  // The search-only flag outranks both the engine's replace mode and the replace flag. The flag is
  // tested again here because load_settings runs after setup has put it into the engine.
  replace_box->check_set(!search_only && (e.replace_mode || (window_flags & search_window_replace)), 0);
  prompt_box->check_set(e.prompt_on_replace, 0);
  replace_all_box->check_set(e.replace_all, 0);
  if (option1_box) option1_box->check_set(e.option1, 0);
  if (option2_box) option2_box->check_set(e.option2, 0);
}

// ---- enabled states ----

void SearchReplaceWindow::states_refresh() {
  // Change notices may arrive while the form is still being built. The Begin button is created
  // after both groups, so once it exists the other required controls do too and can be used below
  // without a test.
  if (!search_box || !begin_button || !replace_box) return;
  const bool search_only = (window_flags & search_window_search_only) != 0;
  const bool replacing = !search_only && replace_box->is_checked();
  if (mode_box) mode_box->enable(advanced_box->is_checked());
  replace_box->enable(!search_only);
  replacement_box->enable(replacing);
  replace_all_box->enable(replacing);
  // Prompting needs a replacement to prompt for, and it stays off throughout when the caller does
  // not allow it. Disabling does not exempt the box from options_store, which reads its check mark
  // either way.
  prompt_box->enable(replacing && !(window_flags & search_window_no_prompting));
  // With neither flag the options are enabled throughout. With the finding flag alone they go off
  // as soon as replacing is checked. If both flags are given, the replacing test comes second and
  // decides.
  bool options_on = true;
  if (window_flags & search_window_options_finding) options_on = !replacing;
  if (window_flags & search_window_options_replacing) options_on = replacing;
  if (option1_box) option1_box->enable(options_on);
  if (option2_box) option2_box->enable(options_on);
  // An empty search text cannot be started. This is why the hooks for typing, for edit changes and
  // for drop-down changes all lead here.
  begin_button->enable(!field_text(search_box).is_empty());
}

// The base class handles the notice first. The refresh looks at the controls themselves, not at
// the arguments, so it suits whichever box was changed.
void SearchReplaceWindow::check_changed_hook(Control* control, bool checked) {
  Dialog::check_changed_hook(control, checked);
  states_refresh();
}

void SearchReplaceWindow::edit_changed_hook(Control* control, int code) {
  Dialog::edit_changed_hook(control, code);
  states_refresh();
}

void SearchReplaceWindow::dropdown_changed_hook(Control* control, int code) {
  Dialog::dropdown_changed_hook(control, code);
  states_refresh();
}

void SearchReplaceWindow::editbox_changed(Control* editbox) {
  Dialog::editbox_changed(editbox);
  states_refresh();
}

int SearchReplaceWindow::direction_chosen() const {
  // A missing box and a box without a current entry give the same default, so callers always get a
  // usable direction.
  if (!direction_box || !direction_box->list.has_current()) return search_forward;
  return direction_box->selected_value();
}

int SearchReplaceWindow::mode_chosen() const {
  // The list keeps its selection while "Advanced mode:" is unchecked, so the check box must be
  // asked as well: "Asterisk" selected but unchecked still means a plain search. advanced_box is
  // created together with mode_box, so the first test covers both.
  if (!mode_box || !advanced_box->is_checked() || !mode_box->list.has_current()) return search_mode_plain;
  return mode_box->selected_value();
}

String SearchReplaceWindow::field_text(ComboboxControl* box) { return engine->wide ? box->text_w() : box->text(); }

// ---- Begin ----

bool SearchReplaceWindow::refused(Control* control, const char* message) {
  control_error_show_for(control, message, nullptr, nullptr);
  return true;
}

// A regular expression that does not compile: the box with PCRE2's
// message, OK and Help (a page about the syntax).
bool SearchReplaceWindow::pattern_refused() {
  const String text = field_text(search_box);
  Regex regex;
  // The case option is taken from the check box and not from the engine, which does not receive
  // the new choices until every check has passed.
  const uint32_t options = search_regex_options(case_box->is_checked());
  // The compiled pattern is used for this test alone and is dropped on return.
  if (engine->wide ? regex.compile_w(text.c_str_w(), options) : regex.compile(text.c_str(), options)) return false;
  String message_w;
  message_w.assign_w(L"The regular expression is not legal syntax.\r\n\r\n");
  message_w.append(regex.error_text());
  MessageBoxWindow box;
  box.prepare(this, box_icon_error);
  box.button_ok_add();
  box.button_add("Help");
  String caption_w;
  caption_w.assign_w(L"Error");
  box.texts_set_w(caption_w, message_w);
  // Help was added after OK and is reported as 1; with other results the box just closes.
  if (box.run() == 1) shell_open_w(search_regex_help_url, nullptr, SW_SHOWNORMAL);
  // The window may have been destroyed while the message box was running, so it is checked before
  // its control is used.
  if (is_alive(this)) control_focus(search_box);
  return true;
}

// Returning true keeps the window open, false lets it close. The checks all come before
// options_store, so a refusal leaves the engine's options as they were.
bool SearchReplaceWindow::on_ok() {
  const int direction = direction_chosen();
  const int mode = mode_chosen();
  Control* direction_control = direction_box ? static_cast<Control*>(direction_box) : mode_box;
  if (window_mode_asterisk(mode) && window_direction_backward(direction))
    return refused(direction_control, "The asterisk wildcard can only be used in the forward direction.");
  if (window_mode_asterisk(mode)) {
    const String text = field_text(search_box);
    // The length is passed in the units of the text, bytes or UTF-16, to match the character type
    // the template is used with.
    const bool at_end = engine->wide ? wildcard_at_an_end(text.c_str_w(), text.length_w())
                                     : wildcard_at_an_end(text.c_str(), text.length);
    if (at_end) return refused(search_box, "The search string cannot begin or end with an asterisk wildcard.");
  }
  if (mode == search_mode_regex && window_direction_backward(direction))
    return refused(direction_control, "Regular expressions are only supported in the forward direction.");
  // Compiled last, after the direction has been accepted, so that the user sees one refusal at a
  // time.
  if (mode == search_mode_regex && pattern_refused()) return true;
  options_store();
  // Saving must follow options_store, since the engine writes its own fields. With the keep flag
  // the settings are neither read in setup nor written here.
  if (!(window_flags & search_window_keep_options)) engine->save_settings();
  confirmed = true;
  return false;
}

void SearchReplaceWindow::options_store() {
  SearchReplace& e = *engine;
  e.search_text_set(field_text(search_box));
  e.replace_text_set(field_text(replacement_box));
  e.case_sensitive_set(case_box->is_checked());
  e.whole_word = whole_word_box->is_checked();
  // Stores the effective mode, so with "Advanced mode:" unchecked the plain mode is written and
  // the list's selection is not kept.
  e.mode = mode_chosen();
  e.direction = direction_chosen();
  e.replace_mode = !(window_flags & search_window_search_only) && replace_box->is_checked();
  e.prompt_on_replace = prompt_box->is_checked();
  e.replace_all = replace_all_box->is_checked();
  // An option without a box keeps whatever value the engine already has.
  if (option1_box) e.option1 = option1_box->is_checked();
  if (option2_box) e.option2 = option2_box->is_checked();
}

// ---- the window's settings ----

bool SearchReplaceWindow::settings_exchange(int direction, int) {
  // Reports success without touching the file when settings are off or the form has not been built
  // yet.
  if (no_settings || !search_box) return true;
  INI_SettingsStore store(globals_ini_path());
  store.enter(search_settings_section);
  // The same exchange calls serve both ways: this switch decides whether they write the values or
  // read them.
  store.writing = direction == dialog_state_save;
  exchange_position(store, "WindowPosition");
  for (HistoryComboboxControl* box : {search_box, replacement_box}) {
    String key = box->name;
    // Gives keys such as "SearchDisabled", or "Search2Disabled" for the wide form, next to the
    // history's own key.
    key.append("Disabled");
    store.exchange_bool(key.c_str(), &box->dont_remember);
    box->history_state_exchange(store, box->name.c_str());
  }
  // What follows adjusts the window to values just read, so a save ends here.
  if (store.writing) return true;
  // A field that keeps no history does not keep the engine's text either.
  if (search_box->dont_remember) {
    engine->search_text_set(String());
    search_box->text_set("");
  }
  if (replacement_box->dont_remember) {
    engine->replace_text_set(String());
    replacement_box->text_set("");
  }
  // Clearing the search text above has to disable the Begin button again.
  states_refresh();
  // A saved position keeps its place and width; the height is the form's
  // own, which differs with the fields' kind (one line or several).
  if (hwnd) arrange();
  return true;
}
