// The CSV main window: construction, the start page and the stand-ins of
// loading and saving documents.
#include "editor/csv_main_window.h"

#include "editor/editor_pictures.h"
#include "editor/recent_files_panel.h"
#include "qx/core/xml.h"
#include "qx/stdcontrols/developer_tools.h"
#include "qx/system/path_parts.h"
#include "qx/system/shell_folders.h"
#include "qx/system/vendor_info.h"

namespace {

// The open and save dialogs' filter: pairs of name and patterns.
constexpr wchar_t csv_file_filter[] = L"CSV Files (*.csv)\0*.csv;*.tsv\0All Files (*.*)\0*.*\0";

// The debug window's lines of a CSV main window.
void csv_debug_window_lines(FormWindow* window, String& out) {
  if (auto* main = dynamic_cast<CSV_MainWindow*>(window)) main->debug_info_append(out);
}

}  // namespace

CSV_MainWindow::CSV_MainWindow() {
  debug_window_lines_set(csv_debug_window_lines);
  document_noun = L"file";
  file_filter.assign(csv_file_filter, sizeof csv_file_filter / sizeof(wchar_t) - 1);
  default_extension = L"csv";
  auto_open_block = auto_open_with_bar;
  AutoOpen = false;
  offer_lock_file = offer_detect_changes = offer_full_path = true;
  backups_enabled = !vendor_info.portable;
  menu_bar_set(&menu_bar);
  screen_fraction_set(main_window_screen_fraction);
}

// The fields go in reverse order of declaration: the menu bar, the
// strings, the format options, the remembered properties; then the
// out-of-memory registration, the document window's parts and the form
// window.
CSV_MainWindow::~CSV_MainWindow() { menu_bar_set(nullptr); }

bool CSV_MainWindow::create_window(const wchar_t* name, uint32_t creation_flags) {
  if (!create_with_style(creation_flags)) return false;
  caption_set_w(name);
  display_name = name;
  caption_update();
  document_bar_create();
  return true;
}

void CSV_MainWindow::on_after_create() {
  DocumentWindow::on_after_create();
  create_commands();
}

void CSV_MainWindow::create_commands() {
  start_buttons_create();
  build_recent_panel();
  toolbar_create();
  build_menus();
  accelerators_add();
  relayout_post();
  DocumentWindow::create_commands();
  // Settings without a "Window" section (the first run) refresh no page:
  // with no document open the start page shows all the same.
  start_page_refresh();
}

void CSV_MainWindow::build_recent_panel() {
  start_page_create(start_page_picture, L"CSV file", L"CSV File", L"CSV file", L"CSV File");
  start_page->sort = sort_recent_files;
  start_page->icon.image_set(&product_logo_picture());
}

void CSV_MainWindow::position_reset() {
  String folder = settings_folder();
  for (const char* file : {graph_state_file, preferences_state_file})
    XML_Document::edit_file(path_join(folder, String(file)).c_str(), window_position_entry);
  DocumentWindow::position_reset();
}

bool CSV_MainWindow::document_save_to(const String& path) { return save_file(path); }
