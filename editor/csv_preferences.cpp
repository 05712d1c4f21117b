// The Preferences dialog (csv_preferences.h) and CSV_MainWindow's
// run_preferences: the dialog built from a table of its controls, loaded
// from the window's settings and, after OK, stored back and applied to
// every document.
#include "editor/csv_preferences.h"

#include <windows.h>

#include "editor/csv_main_window.h"
#include "qx/controls/checkbox.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/system/message_pump.h"
#include "qx/system/path_parts.h"
#include "qx/window/stock_pictures.h"

namespace {

constexpr const char* preferences_caption = "Preferences";
constexpr const char* preferences_help_topic = "preferences";
constexpr const char* preferences_picture_name = "Settings";
constexpr double new_open_note_scale = 0.8;
// The bar takes the dialog's height; the dialog keeps its own size.
constexpr uint32_t preferences_bar_arrange = arrange_row_stretches | arrange_fills_height;
constexpr uint32_t preferences_dialog_arrange = 0;
constexpr const char* new_open_note =
    "These are the defaults when a new file is created or an existing file is opened for the first time.  After "
    "that, these settings are remembered on a file-by-file basis, and can be changed on the File Properties window.";

// Called with the dialog as its modal run starts, unless null.
CSV_PreferencesStart preferences_start = nullptr;

// A null text ends a list of choices. The value, not the position in the list, is what the
// window's field holds: "Default" stands first among the alternating rows choices but is stored as
// 1.
struct PreferenceChoice {
  const char* text;
  int32_t value;
};

const PreferenceChoice alternating_choices[] = {{"Default", 1}, {"Enabled", 2}, {"Disabled", 0}, {nullptr, 0}};
const PreferenceChoice divider_choices[] = {{"Default", 1}, {"Visible", 2}, {"Hidden", 0}, {nullptr, 0}};
const PreferenceChoice font_size_choices[] = {{"Huge", 3},   {"Large", 2}, {"Big", 1},   {"Normal", 0},
                                              {"Small", -1}, {"Tiny", -2}, {nullptr, 0}};
const PreferenceChoice column_format_choices[] = {{"Letters (A, B, ...)", 0}, {"Numbers (1, 2, ...)", 1}, {nullptr, 0}};
// The character sets offered before the framework's list, in their places.
const PreferenceChoice leading_character_sets[] = {{"System Default (8-bit)", 0},
                                                   {"UTF-8", 65001},
                                                   {"Unicode (UTF-16, little endian)", 1200},
                                                   {"Unicode (UTF-16, big endian)", 1201},
                                                   {nullptr, 0}};

// One control of the dialog: a check box without choices, else a combo box
// with its label; the help topic is used only with a help file.
struct PreferenceRow {
  // Doubles as the index of the dialog's control in controls.
  CSV_Preference setting;
  const char* caption;
  const char* balloon_title;
  const char* balloon_text;
  const char* help_topic;
  // Null makes the row a check box. Such a setting must be kept in a bool, and one with choices in
  // a number, because values_load and values_store cast the control by the kind of field
  // preference_field returns.
  const PreferenceChoice* choices;
};

// The rows must stand in the order of CSV_Preference, since they are looked up by that number. A
// setting added to the enumeration needs its row at the same place; if rows run short, the
// language fills the rest of the array with zeros and those entries have no caption.
const PreferenceRow preference_rows[csv_preference_count] = {
    {pref_no_confirm_delete_row, "Don't confirm row deletion", "Don't Confirm Row Deletion",
     "If checked, the user will not be prompted to confirm that a row should be deleted.",
     "don't confirm row deletion", nullptr},
    {pref_hide_index_column, "Hide index column", "Hide Index Column",
     "If checked, the \"Index\" column (the first column, which is labeled \"#\") will be invisible.",
     "hide index column", nullptr},
    {pref_alternating_rows, "Alternating rows:", "Alternating Rows",
     "Determines if every other row of the table is a different shade.", "alternating rows", alternating_choices},
    {pref_row_dividers, "Row dividers:", "Row Dividers", "Determines if there is a thin divider between each row.",
     "row dividers", divider_choices},
    {pref_font_size, "Font size:", "Font Size",
     "The relative font size of the table.  Before changing this, you should first optimize the overall interface "
     "zoom factor using the F11/F12 keys.",
     "font size", font_size_choices},
    {pref_unnamed_column_format, "Unnamed column format:", "Unnamed Column Format",
     "The format used to name the columns when \"No Column Names\" is checked.", "unnamed column format",
     column_format_choices},
    {pref_auto_open, "Auto-open last file", "Auto-Open Last File",
     "If checked, the previous file is automatically reopened when the application is restarted.",
     "auto-open last file", nullptr},
    {pref_record_history, "Record file history", "Record File History",
     "If checked, the history of recently opened files is recorded at the bottom of the File menu.",
     "record file history", nullptr},
    {pref_detect_changes, "Detect external changes", "Detect External Changes",
     "If checked, when an external program modifies the file that is being edited, the user is asked if they wish "
     "to reopen the file.",
     "detect external changes", nullptr},
    {pref_full_path, "Full path on caption", "Full Path On Caption",
     "If checked, the full path to the currently open file is displayed on the window caption.  If unchecked, only "
     "the filename is displayed.",
     "full path on caption", nullptr},
    {pref_create_backups, "Create backups", "Create Backups",
     "If checked, a backup of the CSV file will be made before it is overwritten.  To recover a backup, choose "
     "\"Restore Backup\" from the File menu.",
     "create backups", nullptr},
    {pref_no_column_names, "No column names", "No Column Names",
     "If checked, when opening a file, it is assumed that the first line does not contain column names.",
     "no column names (preference)", nullptr},
    {pref_backslash_escape, "Backslash escape", "Backslash Escape",
     "If checked, when opening a file, the backslash character (\\) will prevent the next character from ending a "
     "field.  Normally, a comma or quote mark follows it.",
     "backslash escape (preference)", nullptr},
    {pref_delimit_all, "Delimit all cells", "Delimit All Cells",
     "If checked, when saving a file, each cell will be surrounded in quotes.", "delimit all cells (preference)",
     nullptr},
    {pref_ignore_comments, "Ignore comments beginning with \"#\"", "Ignore Comments",
     "If checked, any line that begins with the \"#\" character will be ignored.  However, these comment lines will "
     "be preserved when the file is saved.",
     "ignore comments (preference)", nullptr},
    {pref_trim_cells, "Trim cells", "Trim Cells",
     "If checked, when opening a file, all spaces and tabs are trimmed from the beginning and end of all data "
     "cells.",
     "trim cells (preference)", nullptr},
    {pref_new_file_properties, "New File launches File Properties", "New File Launches File Properties",
     "If checked, the New File tool will prompt the user to specify the properties of the new file.",
     "new file launches file properties", nullptr},
    {pref_new_file_create_column, "New File launches Create Column", "New File Launches Create Column",
     "If checked, the New File tool will immediately launch the Create Column tool.",
     "new file launches create column", nullptr},
    {pref_character_set, "Character set:", "Character Set",
     "The default character set, which determines how non-ASCII characters are mapped to glyphs.",
     "character set (preference)", leading_character_sets},
};

// The folders of the bar: their names and the first setting of each.
struct PreferenceFolder {
  const char* name;
  CSV_Preference first;
  // One past the folder's last setting.
  CSV_Preference end;
};
// Each folder ends where the next one begins, so a setting falls into exactly one of them. The
// ranges depend on the order of CSV_Preference: a new setting lands in the folder whose range
// encloses its number.
const PreferenceFolder preference_folders[] = {
    {"Table", pref_no_confirm_delete_row, pref_auto_open},
    {"Files", pref_auto_open, pref_no_column_names},
    {"New/Open", pref_no_column_names, csv_preference_count},
};

// The window's field a setting is kept in: a switch or a number.
struct PreferenceField {
  // One of the two pointers is set for a known setting, and both are null for an unknown one.
  bool* flag = nullptr;
  int32_t* number = nullptr;
};

// The pointers lead straight into the window, so writing through them changes its settings at
// once. Each setting below csv_preference_count needs a case here, because the callers take a null
// flag to mean that number can be dereferenced.
PreferenceField preference_field(CSV_MainWindow& w, CSV_Preference setting) {
  switch (setting) {
    case pref_no_confirm_delete_row: return {&w.no_confirm_delete_row, nullptr};
    case pref_hide_index_column: return {&w.hide_index_column, nullptr};
    case pref_alternating_rows: return {nullptr, &w.alternating_rows};
    case pref_row_dividers: return {nullptr, &w.row_dividers};
    case pref_font_size: return {nullptr, &w.table_font_size};
    case pref_unnamed_column_format: return {nullptr, &w.unnamed_column_format};
    case pref_auto_open: return {&w.AutoOpen, nullptr};
    case pref_record_history: return {&w.RecordHistory, nullptr};
    case pref_detect_changes: return {&w.DetectChanges, nullptr};
    case pref_full_path: return {&w.FullPath, nullptr};
    case pref_create_backups: return {&w.backups_enabled, nullptr};
    // The window's member has the same name as the enumeration constant in the case label; the w.
    // prefix tells them apart. The same goes for the next four settings of this kind and for
    // neither of the two new file switches.
    case pref_no_column_names: return {&w.pref_no_column_names, nullptr};
    case pref_backslash_escape: return {&w.pref_backslash_escape, nullptr};
    case pref_delimit_all: return {&w.pref_delimit_all, nullptr};
    case pref_ignore_comments: return {&w.pref_ignore_comments, nullptr};
    case pref_trim_cells: return {&w.pref_trim_cells, nullptr};
    case pref_new_file_properties: return {&w.new_file_launches_properties, nullptr};
    case pref_new_file_create_column: return {&w.new_file_launches_create_column, nullptr};
    case pref_character_set: return {nullptr, &w.pref_code_page};
    default: return {};
  }
}

// Makes the box for a row that has choices. Each entry carries its number, which select_by_id
// later finds and selected_value returns.
ComboboxControl* choice_box_make(const PreferenceRow& row) {
  auto* box = new ComboboxControl();
  box->combo_flags |= combo_static | combo_list_only;
  box->list_mode = combo_mode_number;
  if (row.setting == pref_character_set) {
    // The framework's code pages without UTF-8 and UTF-7; the program's own
    // choices go first.
    box->add_code_pages(combo_code_pages_no_utf8 | combo_code_pages_no_utf7);
    // Inserting at position i puts the four choices at 0 to 3, in their table order, and pushes
    // the code pages down. UTF-8 is among these four, so leaving it out of the list above keeps it
    // from showing twice.
    for (int i = 0; row.choices[i].text; ++i) box->entry_insert(row.choices[i].text, i, row.choices[i].value);
  } else {
    // The box starts out empty here, so appending keeps the order of the table.
    for (int i = 0; row.choices[i].text; ++i) box->entry_add(row.choices[i].text, row.choices[i].value);
  }
  return box;
}

}  // namespace

// Takes a plain int and answers null for a number outside the table, so a caller need not check
// the range first. The text is a literal and is not to be freed.
const char* csv_preference_help_topic(int setting) {
  if (setting < 0 || setting >= csv_preference_count) return nullptr;
  return preference_rows[setting].help_topic;
}

// Returns the former hook so that the caller can restore it.
CSV_PreferencesStart csv_preferences_start_set(CSV_PreferencesStart start) {
  CSV_PreferencesStart old = preferences_start;
  preferences_start = start;
  return old;
}

// ---- the dialog ----

CSV_PreferencesDialog::CSV_PreferencesDialog(const String& path) : state_path(path) {
  size_chars_set(csv_preferences_width_chars, csv_preferences_height_chars);
  arrange_flags = preferences_dialog_arrange;
}

// Only dialog_state_load reads the state file; any other direction is passed on as the opposite.
bool CSV_PreferencesDialog::settings_exchange(int direction, int flags) {
  return state_exchange_file(state_path, direction == dialog_state_load, 0);
}

void CSV_PreferencesDialog::on_modal_start() {
  if (preferences_start) preferences_start(*this);
}

// Creates the controls and fills controls, so it must run before values_load. An empty help_file
// leaves out the topics and the help button alike.
void CSV_PreferencesDialog::build(const String& help_file) {
  bool with_help = !help_file.is_empty();
  icon_set(stock_picture_named(preferences_picture_name));
  bar = form.add_bar(form_new_row | preferences_bar_arrange);
  for (const PreferenceFolder& folder : preference_folders) {
    form.add_bar_folder(folder.name);
    // The folder is recognised by its first setting, not by its name, so moving another setting to
    // its front would lose the note.
    if (folder.first == pref_no_column_names) {
      if (Control* note = form.add_text(form_new_row, new_open_note)) note->font_scale = new_open_note_scale;
    }
    for (int i = folder.first; i < folder.end; ++i) {
      const PreferenceRow& row = preference_rows[i];
      Control* control = nullptr;
      if (!row.choices) {
        control = form.add_checkbox(form_new_row, row.caption);
      } else {
        // The character set is set apart from the check boxes before it by a divider.
        if (row.setting == pref_character_set) {
          form.add_divider(form_new_row);
          form.add_text_right(form_new_row, row.caption);
        } else {
          form.add_text(form_new_row, row.caption);
        }
        control = choice_box_make(row);
        form.add(control, 0);
      }
      control->balloon_help_set(row.balloon_title, row.balloon_text, nullptr, nullptr);
      if (with_help) control->help_topic.assign(row.help_topic);
      // Stored by setting rather than by order of creation, so that loading and storing can walk
      // the settings without knowing the folders.
      controls[row.setting] = control;
    }
    // Comes after the loop over the settings, so the divider closes the Files folder.
    if (folder.first == pref_auto_open) form.add_divider(form_new_row);
  }
  // The bar is ended before the buttons are added, so that they belong to the dialog and not to
  // its last folder.
  form.end_bar();
  add_standard_buttons(form_buttons_no_divider);
  if (with_help) {
    form.add_help_button(0, nullptr);
    help_file_set(help_file, String(preferences_help_topic));
  }
  form.focus_control = controls[0];
}

// Copies the window's settings into the controls. The casts are unchecked and rely on build having
// made a check box for each bool and a combo box for each number. Numbers are matched by value: a
// table_font_size of -1 selects "Small".
void CSV_PreferencesDialog::values_load(CSV_MainWindow& w) {
  for (int i = 0; i < csv_preference_count; ++i) {
    PreferenceField field = preference_field(w, static_cast<CSV_Preference>(i));
    if (field.flag) static_cast<CheckboxControl*>(controls[i])->check_set(*field.flag, 0);
    else static_cast<ComboboxControl*>(controls[i])->select_by_id(*field.number);
  }
}

// The reverse of values_load, under the same conditions. It only writes the fields;
// preferences_apply makes the change visible.
void CSV_PreferencesDialog::values_store(CSV_MainWindow& w) {
  for (int i = 0; i < csv_preference_count; ++i) {
    PreferenceField field = preference_field(w, static_cast<CSV_Preference>(i));
    if (field.flag) {
      *field.flag = static_cast<CheckboxControl*>(controls[i])->is_checked();
    } else {
      auto* box = static_cast<ComboboxControl*>(controls[i]);
      // With no current entry there is nothing to read, and the window keeps the number it had.
      if (box->list.has_current()) *field.number = box->selected_value();
    }
  }
}

// ---- the window's side ----

String CSV_MainWindow::preferences_state_path() {
  // An empty result means there is no settings folder to keep the dialog's state in.
  String folder = settings_folder();
  if (folder.is_empty()) return String();
  return path_join(folder, String(preferences_state_file));
}

// The controls work on their own values until values_store, so leaving the dialog by anything but
// OK returns false with the window's settings as they were. The order matters: build makes the
// controls that values_load fills, and preferences_apply reads the fields that values_store has
// just written.
bool CSV_MainWindow::run_preferences() {
  CSV_PreferencesDialog dialog(preferences_state_path());
  dialog.build(texts[0]);
  dialog.values_load(*this);
  if (dialog.run_modal(this, preferences_caption) != dialog_result_ok) return false;
  dialog.values_store(*this);
  preferences_apply();
  return true;
}

// Brings the window and its documents in line with the settings fields. It takes no arguments and
// reads the fields directly, so they must be stored beforehand.
void CSV_MainWindow::preferences_apply() {
  caption_update();
  index_column_visibility_apply();
  relabel_unnamed_columns();
  relayout();
  // The settings belong to the window, but each table has its own copies of these modes, so
  // documents other than the current one need them too.
  for (auto& d : csv_documents) {
    CSV_TableControl& t = d->table;
    t.alt_rows_mode = alternating_rows;
    t.row_divider_mode = row_dividers;
    table_font_change(t, table_font_size, true);
  }
  // The check matters because InvalidateRect with a null handle makes the system redraw all
  // windows. UpdateWindow then paints at once instead of waiting for the message queue to run
  // empty.
  if (hwnd) {
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
  }
  pump_messages_no_input();
  // Comes last, when the tables already carry the new values.
  options_changed();
}
