// CSV_MainWindow: the editor's main window, a document window whose
// documents are CSV files, and which takes part in the framework's
// out-of-memory recovery.
//
// It keeps the editor's program settings as fields (each exchanged under
// its settings key by exchange_settings) and two data files in its settings
// folder: the program data file, an XML document holding those settings,
// and the remembered per-file properties. The names of both and of the
// settings folder are virtual, so that the product's window can give its
// own. While it is being created it builds its start page, then loads its
// settings (the document window's commands).
//
// Main thread only.
#pragma once

#include <cstdint>

#include "editor/csv_format.h"
#include "editor/document_window.h"
#include "editor/rfp_file.h"
#include "qx/containers/deque.h"
#include "qx/core/memory.h"
#include "qx/core/string.h"
#include "qx/window/menu.h"

class SettingsStore;

// The main window's share of the screen in both directions.
constexpr double main_window_screen_fraction = 0.9;
// Section names of the program data file.
constexpr const char* main_settings_section = "Settings";
constexpr const char* main_window_section = "Window";
constexpr const char* main_toolbar_section = "Toolbar";
constexpr const char* main_controls_section = "Controls";
// The window-state files whose saved position a positions reset removes.
constexpr const char* graph_state_file = "graph.xml";
constexpr const char* preferences_state_file = "preferences.xml";
constexpr const char* window_position_entry = "Window\\WindowPosition";

class CSV_MainWindow : public DocumentWindow, public MemoryReleaser {
 public:
  CSV_MainWindow();
  ~CSV_MainWindow() override;

  // ---- window operations ----
  // Load (direction 1) or save the data files.
  bool settings_exchange(int direction, int flags) override;
  bool on_command(int id, LPARAM source) override;
  void on_after_create() override;
  // Removes the saved positions of the graph and preferences windows, then
  // the base's reset.
  void position_reset() override;

  // ---- document window operations (stand-ins until loading and saving
  // of CSV documents join the window) ----
  int document_open(const String& path, int flags) override;
  bool document_save_to(const String& path) override;

  // ---- out-of-memory recovery ----
  bool release() override;

  // ---- the window's own virtual operations ----
  // The start page, a re-layout, then the document window's commands
  // (which load the settings).
  virtual void create_commands();
  virtual void exchange_settings(SettingsStore& store, int flags);
  // The folder of the data files (path text): the framework's per-user
  // settings folder.
  virtual String settings_folder();
  virtual String settings_file_path();
  virtual String remembered_properties_path();

  // Creates the Win32 window with the creation flags (building the
  // commands and loading the settings meanwhile), names it, then makes the
  // document bar; false when the window could not be made.
  using WindowBase::create_window;
  bool create_window(const wchar_t* name, uint32_t creation_flags);
  // Loads (true) or saves the program data file and the remembered
  // properties; false only when the settings file path is empty.
  bool data_exchange(bool load, int flags);
  // The start page for CSV files with the program picture.
  void build_recent_panel();
  // Opens a path with the options: the remembered properties of the file
  // fill the options the request left at their defaults.
  int open_with_remembered_properties(CSV_FormatOptions& options);
  // Where the settings say so after loading: the toolbar's state and a
  // re-layout.
  void loaded_settings_apply();

  // ---- fields, in the order the settings table gives them ----
  bool toolbar_shown = true;
  bool shift_left = true;
  bool combine_always_separate = false;
  int32_t trim_leading = 1;
  int32_t trim_trailing = 1;
  bool trim_reduce = false;
  bool first_run = false;
  int32_t default_charset = 1;
  RememberedProperties remembered_properties;
  String combine_separator;
  int32_t paste_rows_location = 1;
  int32_t scope = 1;
  String export_html_path;  // UTF-16
  bool export_html_to_clipboard = true;
  int32_t split_where = 0;
  String split_separator;  // UTF-16
  CSV_FormatOptions default_options;
  int32_t alternating_rows = 1;
  int32_t row_dividers = 1;
  int32_t table_font_size = 0;
  int32_t filter_mode = 1;
  bool filter_case_sensitive = false;
  bool filter_whole_words = false;
  int32_t filter_width = 23;
  bool warn_too_few = true;
  bool copy_rows_no_names = false;
  bool fixed_pitch = false;
  int32_t pref_code_page = 0;
  bool pref_no_column_names = false;
  bool pref_backslash_escape = false;
  bool pref_ignore_comments = false;
  bool pref_delimit_all = false;
  bool pref_trim_cells = true;
  bool pref_dpncn = true;
  bool new_file_launches_properties = true;
  bool new_file_launches_create_column = true;
  bool hide_index_column = false;
  bool no_confirm_delete_row = false;
  bool backups_enabled = true;
  int32_t unnamed_column_format = 0;
  bool graph_amount1_used = true;
  bool graph_amount2_used = false;
  String graph_amount_w;
  String graph_amount_w2;
  String graph_date;
  String graph_date_w;
  int32_t graph_division = 0;
  int32_t graph_date_format = 1;
  bool graph_title_used = false;
  String graph_title;  // UTF-16
  bool graph_label_x_used = false;
  String graph_label_x;  // UTF-16
  bool graph_label_y1_used = false;
  String graph_label_y1;  // UTF-16
  bool graph_label_y2_used = false;
  String graph_label_y2;  // UTF-16
  int32_t graph_appearance = 1;
  int32_t start_page_picture = -1;
  Deque<Menu> menu_bar;
  Menu* charset_menu = nullptr;
  // The start page's sort flag while the page does not exist yet.
  bool sort_recent_files = false;
};
