// The main window's export and print commands (csv_export_commands.cpp):
// Export HTML (the table as an HTML table on the clipboard or in a file),
// Export Select Columns (the table's own CSV export dialog) and Print (the
// table through HTML, csv_table_print.h), and the Export HTML dialog.
//
// Tests drive the dialog from its start through csv_column_dialog_start_set
// (csv_column_dialogs.h).
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/core/string.h"
#include "qx/forms/dialog.h"

class CSV_MainWindow;
class FileChooserControl;
class RadioControl;

// The commands.
constexpr int command_export_select_columns = 11347;
constexpr int command_export_html = 16215;
constexpr int command_print_table = 11467;

// The guards' flags and titles.
constexpr uint32_t export_html_guard = 0x308;
constexpr uint32_t export_columns_guard = 0x100;
constexpr uint32_t print_table_guard = 0x208;
constexpr const wchar_t* export_html_title = L"Export HTML";
constexpr const wchar_t* export_columns_title = L"Export Select Columns";
constexpr const wchar_t* print_table_title = L"Print";

// The Export HTML dialog's size in character units; its radio group.
constexpr double export_html_width_chars = 104;
constexpr double export_html_height_chars = 19;
constexpr int export_html_radio_group = 1;
// Button set of the dialog base: OK default, close box kept, spacer.
constexpr uint32_t export_html_buttons = 7;
// The cell padding of the HTML.
constexpr int export_html_cell_padding = 2;
constexpr const char* export_html_filter = "HTML Files (*.htm;*.html)";
constexpr const char* export_html_extension = "htm";
constexpr const char* export_html_path_missing = "You must specify the filepath of the export file.";

class CSV_ExportHtmlDialog : public Dialog {
 public:
  // Preset from the window's ExportHTMLTo and ExportHTMLFilepath.
  void build(CSV_MainWindow& window);
  void on_modal_start() override;
  bool on_ok() override;
  void control_dependencies_update() override;
  bool to_clipboard() const;
  // The path as resolved by the file element (UTF-16); empty for none.
  String path_w();

  RadioControl* clipboard_radio = nullptr;
  RadioControl* file_radio = nullptr;
  FileChooserControl* path_box = nullptr;
};
