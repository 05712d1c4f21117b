// ComboboxControl: its menus and commands, the saved state, focus and
// metrics, the settings it follows, and the editbox operations it changes
// (multi-line, editing, deleting all) (combobox.h).
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/system/settings_store.h"
#include "qx/window/window_settings.h"

namespace {

bool ask_by_box(const char* title, const char* text, WindowBase* owner) {
  return message_box_yes_no(title, text, 0, owner);
}

// Shared by all combo boxes. It is never null, because combobox_question_set puts ask_by_box in
// place of null.
ComboQuestion question = ask_by_box;

}  // namespace

// Returns the question used before, so a caller can put it back afterwards; null restores the
// message box.
ComboQuestion combobox_question_set(ComboQuestion ask) {
  ComboQuestion before = question;
  question = ask ? ask : ask_by_box;
  return before;
}

// ---- menus and commands ----

bool ComboboxControl::context_menu_entries_add(Control* requester, int x, int y) {
  // No entries are added while the list is open.
  if (is_dropped()) return false;
  bool added = EditboxControl::context_menu_entries_add(requester, x, y);
  // Offered under much the same conditions as the Delete key in key_down, and it runs the same
  // choice_clear with the same reason.
  if (is_static() && !(flags & control_disabled) && (combo_flags & combo_clear_offered) && text_length() > 0) {
    menu.item_add("Clear selection\tDel", combo_command_clear_selection);
    added = true;
  }
  return added;
}

bool ComboboxControl::menu_command(int command_id) {
  switch (command_id) {
    case combo_command_open: dropdown_open(false); return true;
    case combo_command_open_append: dropdown_open(true); return true;
    // True means the command was recognised, not that it did anything: it is returned even when
    // the user declines the question.
    case combo_command_clear_list: list_clear_asked(); return true;
    case combo_command_clear_selection: choice_clear(combo_reason_delete_key); return true;
    case combo_command_statistics: statistics_run(); return true;
    default: return EditboxControl::menu_command(command_id);
  }
}

// "Clear list": asked first when there are entries.
bool ComboboxControl::list_clear_asked() {
  if (list.count() == 0) return false;
  if (!question("Clear List", "This will delete all entries in the drop-down list.", window)) return false;
  // The box may have been destroyed while the question was open, so this check must come before
  // entries_clear.
  if (!control_is_alive(this)) return false;
  entries_clear();
  return true;
}

void ComboboxControl::options_menu_begin(Menu& m) {
  // The menu item is bound to auto_complete itself and needs no command of its own.
  if (combo_flags & combo_auto_complete_offered) m.check_item_add("Auto-complete", combo_command_none, &auto_complete);
}

void ComboboxControl::tools_menu_end(Menu& m) {
  // An empty list gets no item, matching list_clear_asked, which does nothing for one.
  if (!(combo_flags & combo_clear_list_offered) || list.count() == 0) return;
  m.separator_add();
  m.item_add("Clear list", combo_command_clear_list);
}

void ComboboxControl::statistics_run() {
  // The list is closed before the report is made, and closing it can destroy the box.
  dropdown_hide();
  if (!control_is_alive(this)) return;
  String report;
  statistics_report(report);
  statistics_show(report, L"Combobox Statistics");
}

void ComboboxControl::debug_info_append(String& out) {
  out.append(String::from_format("List selection index: %d\r\n", list.current));
  out.append(String::from_format("List selection ID: %d\r\n", list.selected_value()));
  String alias = list.current_entry_data();
  out.append(String::from_format("List selection alias: %s\r\n", alias.c_str()));
  out.append(String::from_format("List sorted: %d\r\n", (list.list_flags & list_alphabetized) ? 1 : 0));
}

// ---- state ----

bool ComboboxControl::state_save(SettingsStore& store) {
  // Stored only where the user can switch it in the menu, under the box's name: a box named "Find"
  // uses "FindAutoComplete".
  if (!name.is_empty() && (combo_flags & combo_auto_complete_offered)) {
    String key = name;
    key.append("AutoComplete");
    store.exchange_bool(key.c_str(), &auto_complete);
  }
  return EditboxControl::state_save(store);
}

bool ComboboxControl::state_load(SettingsStore& store) {
  // Outside combo_mode_text the editbox's own loading is bypassed and Control's is called
  // directly.
  if (list_mode == combo_mode_text) return EditboxControl::state_load(store);
  return Control::state_load(store);
}

// ---- focus, metrics and settings ----

void ComboboxControl::focus_changed(bool gained) {
  // The highlight follows the focus only for a static box with the focus background, and only
  // while setting_separate_focus is off.
  if (is_static() && background_element == element_focus_background &&
      !window_setting_bool(setting_separate_focus))
    highlight_set(gained, 0);
  EditboxControl::focus_changed(gained);
}

void ComboboxControl::metrics_update(int update_options) {
  dropdown_hide();
  EditboxControl::metrics_update(update_options);
  // Taken after the base call, so that the list gets the font as metrics_update leaves it.
  list.font = font;
}

void ComboboxControl::hide_after(bool hiding) {
  EditboxControl::hide_after(hiding);
  dropdown_button_update();
}

void ComboboxControl::setting_changed(ControlArg a, ControlArg b) {
  EditboxControl::setting_changed(a, b);
  // The changed setting may arrive in either argument, so both are compared.
  bool glyph_setting = a == setting_ba_dropdown_editable || a == setting_ba_dropdown_static ||
                       b == setting_ba_dropdown_editable || b == setting_ba_dropdown_static;
  if (glyph_setting) dropdown_glyph_update();
}

// The skin changed: a focused static box shows its focus look again.
void ComboboxControl::skin_changed() {
  if (!is_static() || !has_focus()) return;
  // Takes the old look off, then lets focus_changed put it back, which it does only if its
  // conditions hold with the new skin.
  highlight_set(false, 0);
  focus_changed(true);
}

// ---- editbox operations ----

void ComboboxControl::multi_line_set(bool on) {
  EditboxControl::multi_line_set(on);
  if (!on || feature_buttons.count == 0) return;
  // The button is hidden and taken out only when it is the last feature button; with another one
  // last, nothing changes. Turning multi-line off does not bring it back here.
  EditboxFeatureButton* last = feature_buttons.get(feature_buttons.count - 1);
  if (last->button != &dropdown_button) return;
  dropdown_button.hidden_set(true);
  feature_buttons.remove_at(feature_buttons.count - 1);
}

void ComboboxControl::change_end() {
  // Editing the text of an editable box breaks its tie to the chosen entry. Changes made with
  // raw_text above 0 are excepted, so text written by select_index keeps its entry, and so is a
  // static box, whose text follows its choice.
  if (!is_static() && raw_text == 0 && list.current >= 0) {
    // A single-selection list has only its current entry selected.
    if (list.list_flags & list_multiple)
      list.deselect_all(true);
    else if (ListboxEntry* e = list.current_entry_get())
      e->flags &= ~list_entry_selected;
    // Current is reset before the base call, so whatever that call sets off already sees no chosen
    // entry.
    list.current = -1;
  }
  EditboxControl::change_end();
}

void ComboboxControl::text_delete_all() {
  EditboxControl::text_delete_all();
  // Deleting all the text ends the choice for static and editable boxes alike, whereas text_clear
  // does so only for static ones.
  list.deselect_all(true);
  list.current = -1;
}

// The copy is made with new and handed to the caller.
ComboboxControl* ComboboxControl::clone() { return new ComboboxControl(*this); }
