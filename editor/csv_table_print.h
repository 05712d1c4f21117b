// Table printing through HTML, for any TableControl: print_table_as_html
// asks for a few print options (TablePrintDialog), writes the table as an
// HTML document into a temporary file (removed when the program ends) and
// hands it to the system's HTML printing; where that cannot start, an HTML
// view loads the file and prints it with the user's print dialog. A
// message window with Abort shows each step.
//
// The dialog keeps its values in the section "TablePrint" of globals.ini;
// a stored value that is not a number or lies outside its range comes back
// as its default.
//
// Tests drive the dialog from its start through csv_column_dialog_start_set
// (csv_column_dialogs.h) and replace the HTML-view printing through
// table_print_viewer_set.
// Main thread only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>

#include "qx/composite/html_view_print.h"
#include "qx/core/string.h"
#include "qx/forms/dialog.h"

class CheckboxControl;
class EditboxControl;
class TableControl;
class WindowBase;

// The dialog's settings section and keys (also its controls' names).
constexpr const char* table_print_section = "TablePrint";
constexpr const char* table_print_key_size_used = "FontSizeUsed";
constexpr const char* table_print_key_size = "FontSize";
constexpr const char* table_print_key_face_used = "FontFaceUsed";
constexpr const char* table_print_key_face = "FontFace";
constexpr const char* table_print_key_padding = "Padding";
// Defaults and ranges.
constexpr double table_print_size_default = 10;
constexpr double table_print_size_min = 4;
constexpr double table_print_size_max = 99;
constexpr double table_print_size_step = 0.5;
constexpr int table_print_padding_default = 2;
constexpr int table_print_padding_min = 0;
constexpr int table_print_padding_max = 99;
constexpr int table_print_padding_digits = 2;
constexpr const char* table_print_face_default =
    "'Segoe UI', Calibri, 'Myriad Pro', 'Open Sans', 'Lucida Grande', Verdana, Tahoma, Arial, sans-serif";
// The dialog's size in character units, and the space above its divider.
constexpr double table_print_width_chars = 85;
constexpr double table_print_height_chars = 19.0;
constexpr double table_print_spacer = 0.7;
constexpr const char* table_print_default_title = "Print Table";
// export_html_file's flag: no report box after writing.
constexpr uint32_t table_print_html_no_report = 0x1;
// The temporary file's extension (its name is a framework temporary name).
constexpr const wchar_t* table_print_extension = L"htm";
// Messages (shown with the title and the print picture).
constexpr const wchar_t* table_print_no_temp_file = L"Failed to create temporary file.";
constexpr const wchar_t* table_print_no_browser = L"Failed to open temporary file into browser.";
constexpr const wchar_t* table_print_no_html_engine =
    L"Tables cannot be printed here: this system has no HTML engine to print them with.";

// What the dialog answers.
struct TablePrintOptions {
  double font_size = 0;  // 0: the table's own
  String font_face;      // 8-bit; empty: the table's own
  int padding = table_print_padding_default;
};

class TablePrintDialog : public Dialog {
 public:
  TablePrintDialog();
  void on_modal_start() override;
  void control_dependencies_update() override;
  bool settings_exchange(int direction, int flags) override;
  // The answers of the controls (after Print).
  TablePrintOptions options();

  CheckboxControl* size_used = nullptr;
  EditboxControl* size_box = nullptr;
  CheckboxControl* face_used = nullptr;
  Control* face_box = nullptr;  // the font-face element
  EditboxControl* padding_box = nullptr;

 private:
  String face_text();
};

// A stored size or padding text read back: the value when it is a number
// inside the range, else the default.
double table_print_size_parse(const String& text);
int table_print_padding_parse(const String& text);

// Prints the table (nothing for a table without rows); title null: "Print
// Table". exclude_mask: the columns' output-option bits that leave a column
// out.
void print_table_as_html(WindowBase* owner, TableControl& table, const wchar_t* title, uint32_t exclude_mask);

// The HTML-view printing the fallback runs (html_view_print_file); null
// restores it. Answers the one before. For tests.
using TablePrintViewer = HtmlPrintResult (*)(HWND host, const wchar_t* path_w,
                                             const std::function<bool()>& abort_query);
TablePrintViewer table_print_viewer_set(TablePrintViewer viewer);
// Called with the message window as each step's text is shown
// ("Generating...", "Printing...", "Loading..."); null: none. Answers the
// one before. For tests (an Abort at a step).
class MessageWindow;
using TablePrintStepWatch = void (*)(MessageWindow& window, const wchar_t* step);
TablePrintStepWatch table_print_step_watch_set(TablePrintStepWatch watch);
