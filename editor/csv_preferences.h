// The Preferences dialog of the CSV main window: the program settings the
// user changes directly, in the three folders of a drawer bar ("Table",
// "Files", "New/Open"). It keeps its position and its controls' states in
// a window-state file of its own. CSV_MainWindow::run_preferences runs it.
//
// Tests drive a run from its start through csv_preferences_start_set.
// Main thread only.
#pragma once

#include "qx/core/string.h"
#include "qx/forms/dialog.h"

class CSV_MainWindow;

// The settings the dialog edits, in the order of its controls.
enum CSV_Preference : int {
  pref_no_confirm_delete_row,
  pref_hide_index_column,
  pref_alternating_rows,
  pref_row_dividers,
  pref_font_size,
  pref_unnamed_column_format,
  pref_auto_open,
  pref_record_history,
  pref_detect_changes,
  pref_full_path,
  pref_create_backups,
  pref_no_column_names,
  pref_backslash_escape,
  pref_delimit_all,
  pref_ignore_comments,
  pref_trim_cells,
  pref_new_file_properties,
  pref_new_file_create_column,
  pref_character_set,
  csv_preference_count
};

// The dialog's size in character units.
constexpr double csv_preferences_width_chars = 93.6;
constexpr double csv_preferences_height_chars = 19.0;

class CSV_PreferencesDialog : public Dialog {
 public:
  explicit CSV_PreferencesDialog(const String& state_path);
  // Reads (dialog_state_load) or writes the state file.
  bool settings_exchange(int direction, int flags) override;
  void on_modal_start() override;
  // Builds the form; topics are set when a help file is given.
  void build(const String& help_file);
  // The controls from the window's settings, and back.
  void values_load(CSV_MainWindow& w);
  void values_store(CSV_MainWindow& w);

  String state_path;
  Control* bar = nullptr;
  // One control per setting (check boxes and combo boxes), owned by the form.
  Control* controls[csv_preference_count] = {};
};

// The help topic of a setting's control (null outside the settings).
const char* csv_preference_help_topic(int setting);

// A function run at the start of each Preferences run (null: none);
// answers the one it replaces.
using CSV_PreferencesStart = void (*)(CSV_PreferencesDialog& dialog);
CSV_PreferencesStart csv_preferences_start_set(CSV_PreferencesStart start);
