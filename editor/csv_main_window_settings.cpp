// The CSV main window's program settings and its two data files: the
// settings exchange section by section, and loading and saving the program
// data file and the remembered properties.
#include <windows.h>

#include "editor/csv_main_window.h"
#include "editor/recent_files_panel.h"
#include "qx/core/var.h"
#include "qx/core/xml.h"
#include "qx/system/file.h"
#include "qx/system/file_errors.h"
#include "qx/system/file_ops.h"
#include "qx/system/folders.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/system/settings_store.h"
#include "qx/system/shell_folders.h"
#include "qx/window/window_globals.h"

namespace {

// Settings travel through one set of routines in both directions: the store's writing flag decides
// whether a key's value goes from the window's field to the file or back. A table pairs each
// stored name with a pointer to a window member, and exchange_key picks the store call by the
// key's kind. data_exchange drives a full load or save and handles the remembered properties as a
// second file, while position_save rewrites only the window position inside the existing settings
// file. After a load, loaded_settings_apply must run before the new values show in the window.
enum class Kind { boolean, integer, three_state, text, text_w, sort_recent };

// A key sets only the member pointer that fits its kind and leaves the others null. exchange_key
// follows that pointer without testing it, so kind and pointer must agree; sort_recent has no
// pointer because its field is chosen at run time.
struct SettingKey {
  const char* name;
  Kind kind;
  bool CSV_MainWindow::*flag = nullptr;
  // Serves both integer and three_state; the kind alone tells them apart.
  int32_t CSV_MainWindow::*number = nullptr;
  String CSV_MainWindow::*text = nullptr;
};

// The builders keep kind and pointer in step: passing a member of the wrong type does not compile.
constexpr SettingKey B(const char* name, bool CSV_MainWindow::*field) { return {name, Kind::boolean, field}; }
constexpr SettingKey I(const char* name, int32_t CSV_MainWindow::*field) {
  return {name, Kind::integer, nullptr, field};
}
constexpr SettingKey T3(const char* name, int32_t CSV_MainWindow::*field) {
  return {name, Kind::three_state, nullptr, field};
}
// S and W both take a String member, so the compiler cannot catch a mix-up. The choice decides
// between exchange_string and exchange_string_w.
constexpr SettingKey S(const char* name, String CSV_MainWindow::*field) {
  return {name, Kind::text, nullptr, nullptr, field};
}
constexpr SettingKey W(const char* name, String CSV_MainWindow::*field) {
  return {name, Kind::text_w, nullptr, nullptr, field};
}

using M = CSV_MainWindow;

// Section "Settings", in the order of the file.
const SettingKey settings_keys[] = {
    B("NoConfirmDeleteRow", &M::no_confirm_delete_row),
    B("HideIndexColumn", &M::hide_index_column),
    I("Charset", &M::default_charset),
    B("ShiftLeft", &M::shift_left),
    B("NFLFP", &M::new_file_launches_properties),
    B("NFLCC", &M::new_file_launches_create_column),
    S("CCSeparator", &M::combine_separator),
    B("CCAlwaysSeparate", &M::combine_always_separate),
    B("WarnTooFew", &M::warn_too_few),
    I("TrimLeading", &M::trim_leading),
    I("TrimTrailing", &M::trim_trailing),
    B("TrimReduce", &M::trim_reduce),
    B("CopyRowsNoColumnNames", &M::copy_rows_no_names),
    I("PasteRowsLocation", &M::paste_rows_location),
    I("FilterMode", &M::filter_mode),
    B("FilterCS", &M::filter_case_sensitive),
    B("FilterWW", &M::filter_whole_words),
    I("FilterWidth", &M::filter_width),
    I("Scope", &M::scope),
    B("GraphAmount1Used", &M::graph_amount1_used),
    S("GraphAmountW", &M::graph_amount_w),
    B("GraphAmount2Used", &M::graph_amount2_used),
    S("GraphAmountW2", &M::graph_amount_w2),
    S("GraphDate", &M::graph_date),
    S("GraphDateW", &M::graph_date_w),
    I("GraphDateFormat", &M::graph_date_format),
    I("GraphDivision", &M::graph_division),
    B("GraphTitleUsed", &M::graph_title_used),
    W("GraphTitle", &M::graph_title),
    B("GraphLabelUsedX", &M::graph_label_x_used),
    W("GraphLabelX", &M::graph_label_x),
    B("GraphLabelUsedY1", &M::graph_label_y1_used),
    W("GraphLabelY1", &M::graph_label_y1),
    B("GraphLabelUsedY2", &M::graph_label_y2_used),
    W("GraphLabelY2", &M::graph_label_y2),
    I("GraphAppearance", &M::graph_appearance),
    B("ExportHTMLTo", &M::export_html_to_clipboard),
    W("ExportHTMLFilepath", &M::export_html_path),
    B("NoColumnNames", &M::pref_no_column_names),
    B("BackslashEscape", &M::pref_backslash_escape),
    B("DelimitAll", &M::pref_delimit_all),
    B("IgnoreComments", &M::pref_ignore_comments),
    B("TrimCells", &M::pref_trim_cells),
    B("DPNCN", &M::pref_dpncn),
    I("Codepage", &M::pref_code_page),
    B("BackupsEnabled", &M::backups_enabled),
    I("SplitWhere", &M::split_where),
    W("SplitSeparator", &M::split_separator),
    I("UnnamedColumnFormat", &M::unnamed_column_format),
    {"SortRecentFiles", Kind::sort_recent},
    B("FixedPitch", &M::fixed_pitch),
    T3("AlternatingRows", &M::alternating_rows),
    T3("RowDividers", &M::row_dividers),
    I("TableFSA", &M::table_font_size),
};
// Adding or dropping a key stops the build until this count is changed with it.
static_assert(sizeof settings_keys / sizeof settings_keys[0] == 54, "the program settings have 54 keys");

// Written as an integer; read back as 0, 2 or (any other text or kind) 1.
void exchange_three_state(SettingsStore& store, const char* name, int32_t& field) {
  // When reading, the field is assigned only if the exchange succeeds, so a key that yields no
  // value leaves the field as it was.
  Var value;
  if (store.writing) {
    value.int_set(field);
    store.exchange(name, value);
  } else if (store.exchange(name, value)) {
    field = value.to_ternary();
  }
}

void exchange_key(SettingsStore& store, CSV_MainWindow& w, const SettingKey& key) {
  switch (key.kind) {
    case Kind::boolean: store.exchange_bool(key.name, &(w.*key.flag)); break;
    case Kind::integer: store.exchange_int(key.name, &(w.*key.number)); break;
    case Kind::three_state: exchange_three_state(store, key.name, w.*key.number); break;
    case Kind::text: store.exchange_string(key.name, w.*key.text); break;
    case Kind::text_w: store.exchange_string_w(key.name, w.*key.text); break;
    case Kind::sort_recent: {
      // While a start page exists its own flag is the one exchanged, otherwise the window's. The
      // copy afterwards keeps sort_recent_files equal to it, on saving as well as on loading.
      bool& sort = w.start_page ? w.start_page->sort : w.sort_recent_files;
      store.exchange_bool(key.name, &sort);
      w.sort_recent_files = sort;
      break;
    }
  }
}

// Writes the text beside the file and then puts it in the file's place,
// so that a failed write leaves the old file as it was. An existing file
// must be writable now (not read-only, not locked), as it would have to be
// for writing it in place.
bool file_replace_w(const String& path_w, const String& text) {
  File probe;
  int rc = probe.open(path_from_wide(path_w), FOPEN_EXISTING | FOPEN_WRITE_ONLY | FOPEN_TEST_ONLY);
  // A file that is not there yet is no obstacle, so a first save goes through; every other error
  // ends here before a temporary file is made.
  if (rc != 0 && rc != FILE_ERROR_NOT_FOUND) return false;
  File file;
  if (file.open_or_fail_w(path_w, FOPEN_TEMP_BESIDE | FOPEN_WRITE_ONLY, FILE_ATTRIBUTE_NORMAL) != 0) return false;
  // The name is taken while the file is open, since both the move and the clean-up need it after
  // the close.
  String temp_w = file.name_w;
  // An empty text skips the write but still counts as written, so the target is then replaced by
  // an empty file.
  bool written = (text.length == 0 || file.write(text.data, text.length)) && file.flush();
  // The handle must be closed before the move, because Windows does not rename a file that is open
  // without delete sharing.
  file.close();
  if (written && MoveFileExW(temp_w.c_str_w(), path_w.c_str_w(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH))
    return true;
  // Reached when the write, the flush or the move failed; the temporary file goes and the target
  // stays.
  DeleteFileW(temp_w.c_str_w());
  return false;
}

}  // namespace

// Serves loading and saving alike. Each section that is entered must be left with go_up, or the
// next section would be looked up inside it. A section that cannot be entered leaves its settings
// untouched.
void CSV_MainWindow::exchange_settings(SettingsStore& store, int flags) {
  if (store.enter(main_settings_section)) {
    for (const SettingKey& key : settings_keys) exchange_key(store, *this, key);
    store.go_up();
  }
  if (store.enter(main_window_section)) {
    DocumentWindow::exchange_settings(store, flags);
    store.go_up();
  } else {
    // Without this section the base class exchange does not run, so the history is reported as
    // changed here.
    history_changed();
  }
  if (store.enter(main_toolbar_section)) {
    store.exchange_bool("ToolbarShown", &toolbar_shown);
    toolbar.settings_exchange(store, main_toolbar_section, 0);
    store.go_up();
  }
  if (store.enter(main_controls_section)) {
    control_states_save(store);
    store.go_up();
  }
}

String CSV_MainWindow::settings_folder() { return user_settings_folder(); }

// An empty result means there is no settings folder; data_exchange and position_save then do
// nothing with the file.
String CSV_MainWindow::settings_file_path() {
  String folder = settings_folder();
  if (folder.is_empty()) return String();
  return path_join(folder, String("tabrellex.dat"));
}

String CSV_MainWindow::remembered_properties_path() {
  String folder = settings_folder();
  if (folder.is_empty()) return String();
  return path_join(folder, String("csv_rfp.dat"));
}

// Direction 1 loads; any other value saves.
bool CSV_MainWindow::settings_exchange(int direction, int flags) { return data_exchange(direction == 1, flags); }

// The result is false only when there is no settings path. It does not tell whether the files
// could be read or written.
bool CSV_MainWindow::data_exchange(bool load, int flags) {
  String path = settings_file_path();
  if (path.is_empty()) return false;
  String folder_w = path_folder_part_w(path_to_wide(path));
  String properties_w = path_to_wide(remembered_properties_path());
  if (load) {
    // Tested before anything here can create the file, so it tells whether an earlier run left
    // one.
    first_run = !path_exists(path);
    if (!folder_w.is_empty()) create_folder_w(folder_w);
    XML_Document document;
    document.load_file(path.c_str());  // a file that does not read leaves every field
    document.writing = false;
    document.go_root();
    exchange_settings(document, flags);
    // The exchange can end with the window destroyed; from then on no member may be touched.
    if (!is_alive(this)) return true;
    loaded_settings_apply();
    if (properties_w.length_w() > 0) remembered_properties.load_file(properties_w);
    return true;
  }
  if (!folder_w.is_empty()) create_folder_w(folder_w);
  // Saving starts from an empty document, so whatever the old file held beyond the exchanged
  // sections is not carried over.
  XML_Document document;
  document.writing = true;
  exchange_settings(document, flags);
  document.save_file(path.c_str());
  if (properties_w.length_w() > 0) {
    String text;
    remembered_properties.to_text(text);
    file_replace_w(properties_w, text);
  }
  return true;
}

// Acts only for the program's main window, and only while it has a handle.
void CSV_MainWindow::position_save() {
  if (!hwnd || window_main_handle() != hwnd) return;
  String path = settings_file_path();
  if (path.is_empty()) return;
  String folder_w = path_folder_part_w(path_to_wide(path));
  if (!folder_w.is_empty()) create_folder_w(folder_w);
  XML_Document document;
  // The file is read first so that saving it again keeps all other settings; writing is switched
  // on only after that, for the position alone.
  document.load_file(path.c_str());
  document.writing = true;
  document.go_root();
  if (!document.enter(main_window_section)) return;
  exchange_position(document, "WindowPos");
  document.go_up();
  document.save_file(path.c_str());
}

// The tables' fixed pitch and the character set follow the loaded settings
// (the toolbar once it is part of the window), then the layout.
void CSV_MainWindow::loaded_settings_apply() {
  charset_apply_all();
  toolbar_settings_apply();
  // Settings can be loaded before the window has a handle, when there is no layout to redo yet.
  if (hwnd) relayout_post();
}
