// The main window's export and print commands (csv_export_commands.h).
#include "editor/csv_export_commands.h"

#include "editor/csv_column_dialogs.h"
#include "editor/csv_main_window.h"
#include "editor/csv_table_print.h"
#include "qx/composite/file_chooser.h"
#include "qx/controls/radio.h"
#include "qx/core/number_text.h"
#include "qx/core/string_stream.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/stdcontrols/table_export.h"
#include "qx/system/clipboard.h"
#include "qx/system/file.h"
#include "qx/system/shell_verbs.h"
#include "qx/system/system_errors.h"
#include "qx/window/error_box.h"

namespace {

// Open File stands second in this list and export_report_open is 1, so the order of the buttons
// and that constant must change together.
constexpr const wchar_t* export_report_buttons =
    L"OK\nOpen File~!~Open the export file that was just created.";
// The report's "Open File" button.
constexpr int export_report_open = 1;

// Both parts are joined as narrow text first and widened once with the ANSI code page, because
// error_show_w takes wide text.
void export_error(WindowBase* owner, const char* lead, const String& error_text) {
  String message(lead);
  message.append(error_text);
  message.to_wide(CP_ACP);
  WindowBase::error_show_w(owner, message.c_str_w(), L"Error");
}

}  // namespace

// ---- the dialog ----

void CSV_ExportHtmlDialog::build(CSV_MainWindow& window) {
  // The controls start from the window's export_html_to_clipboard and export_html_path, which
  // export_html writes back after OK, so the dialog reopens with the last accepted choices.
  size_chars_set(export_html_width_chars, export_html_height_chars);
  form.add_heading("This will export the table to an HTML document.");
  clipboard_radio = form.add_radio(form_new_row, "Export to clipboard");
  file_radio = form.add_radio(form_new_row, "Export to file");
  // The shared group makes the two radio buttons exclude each other, which lets to_clipboard look
  // at file_radio alone.
  for (RadioControl* r : {clipboard_radio, file_radio}) r->group = export_html_radio_group;
  path_box = new FileChooserControl();
  path_box->text_mode_set(editbox_mode_utf16);
  path_box->label.assign("Filepath: ");
  path_box->save_filter_set(export_html_filter, export_html_extension, nullptr);
  form.add(path_box, form_new_row | form_indent);
  if (window.export_html_path.length_w() > 0) path_box->text_set_w(window.export_html_path.c_str_w());
  (window.export_html_to_clipboard ? clipboard_radio : file_radio)->check_set(true, check_set_silent);
  add_standard_buttons(export_html_buttons);
  form.focus_control = window.export_html_to_clipboard ? clipboard_radio : file_radio;
}

void CSV_ExportHtmlDialog::on_modal_start() {
  // The radio button was checked silently in build, so the path box is brought into line with it
  // here, before the user can act.
  control_dependencies_update();
  csv_column_dialog_started(*this);
}

void CSV_ExportHtmlDialog::control_dependencies_update() {
  Dialog::control_dependencies_update();
  if (path_box && file_radio) path_box->enable(file_radio->is_checked());
}

// Clipboard is the fallback: without a file radio button the answer is true.
bool CSV_ExportHtmlDialog::to_clipboard() const { return !file_radio || !file_radio->is_checked(); }

String CSV_ExportHtmlDialog::path_w() { return path_box ? path_box->path_w() : String(); }

// True holds the dialog open after the error is shown and false lets OK proceed. An empty path is
// refused only for a file export; with the clipboard chosen it passes.
bool CSV_ExportHtmlDialog::on_ok() {
  if (to_clipboard() || path_w().length_w() > 0) return false;
  control_error_show_for(path_box, export_html_path_missing, nullptr, nullptr);
  return true;
}

// ---- the commands ----

bool CSV_MainWindow::dispatch_export_commands(int id) {
  // True means that the command belongs to this group, even if its operation was cancelled or
  // refused; false leaves the id to the caller.
  switch (id) {
    case command_export_html: export_html(); return true;
    case command_export_select_columns: export_select_columns(); return true;
    case command_print_table:
      if (!start_page_selection_failed()) print_table();
      return true;
    default: return false;
  }
}

bool CSV_MainWindow::write_table_html(ByteSink& sink, uint32_t exclude_mask) {
  CSV_TableControl* table = current_table();
  if (!table) return false;
  // Text still being typed in a cell or in the multiline editor is put into the table first, or
  // the export would miss it.
  commit_pending_edit();
  // Column 0 holds no data (the cell modes accept columns from 1 up), so it is marked to stay out
  // of the output.
  table->column_not_exported_set(0, true);
  return table->write_html(sink, exclude_mask, 0, nullptr, 0, export_html_cell_padding);
}

void CSV_MainWindow::export_html() {
  Picture* icon = csv_command_picture(command_export_html);
  if (require_document(export_html_guard, export_html_title, icon)) return;
  CSV_ExportHtmlDialog dialog;
  dialog.icon_set(icon);
  dialog.build(*this);
  if (dialog.run_modal(this, "Export HTML") != dialog_result_ok) return;
  // The choices are stored only after OK, so a cancelled dialog leaves the earlier ones standing.
  export_html_to_clipboard = dialog.to_clipboard();
  if (export_html_to_clipboard) {
    StringStream html;
    // The HTML is gathered in memory first, so a failed write leaves the clipboard's contents as
    // they were.
    if (write_table_html(html, COLUMN_OUTPUT_NOT_HTML)) clipboard_set_text(html.text, 0);
    return;
  }
  // A clipboard export returns before this, so it keeps the path of the last file export.
  export_html_path = dialog.path_w();
  export_html_file_write(export_html_path);
}

void CSV_MainWindow::export_html_file_write(const String& path_w) {
  File file;
  // open_or_fail leaves the failure's text in error_text.
  if (file.open_or_fail(path_w, FOPEN_CREATE_ALWAYS | FOPEN_WRITE_ONLY | FOPEN_WIDE_NAME) != 0 || !file.is_open()) {
    export_error(this, "Failed to create file.\r\n\r\n", file.error_text);
    return;
  }
  bool ok = write_table_html(file, COLUMN_OUTPUT_NOT_HTML);
  // What reached the handle must reach the disk before success is told.
  if (ok && !FlushFileBuffers(file.handle)) {
    ok = false;
    // The system's last error is read at once, before closing the file can replace it.
    file.error_text = last_error_text();
  }
  String error_text = file.error_text;
  file.close();
  if (!ok) {
    export_error(this, "Failed to write file.\r\n\r\n", error_text);
    return;
  }
  int64_t size = 0;
  int64_t lines = 0;
  // The first handle was write-only, so the file is opened again to measure what was written. If
  // that fails, the report still tells of success, with size and lines at 0.
  File written;
  if (written.open(path_w, FOPEN_EXISTING | FOPEN_READ_ONLY | FOPEN_SHARE_READ | FOPEN_WIDE_NAME) == 0) {
    size = written.size();
    lines = written.count_lines();
    written.close();
  }
  String text;
  text.assign_w(L"Export succeeded.\r\n\r\nSize: ");
  text.append(format_size_long_w(size));
  text.append_w(L"\r\nLines: ");
  text.append(String::from_int64_grouped_w(lines));
  MessageBoxRequest request;
  request.kind = box_kind_choice;
  request.owner = this;
  request.caption.assign_w(export_html_title);
  request.text = text;
  request.picture = csv_command_picture(command_export_html);
  request.buttons.assign_w(export_report_buttons);
  if (message_box_request_run(request) == export_report_open) shell_open_document_w(path_w);
}

void CSV_MainWindow::export_select_columns() {
  if (require_document(export_columns_guard, export_columns_title, csv_command_picture(command_export_select_columns)))
    return;
  // Choosing the columns and writing them is left to the table's own dialog.
  if (CSV_TableControl* table = current_table()) table->export_csv_dialog();
}

void CSV_MainWindow::print_table() {
  if (require_document(print_table_guard, print_table_title, csv_command_picture(command_print_table))) return;
  CSV_TableControl* table = current_table();
  if (!table) return;
  // Printing has its own column mark and mask, separate from those of the HTML export, so a column
  // can be left out of one and kept in the other.
  table->column_not_printed_set(0, true);
  print_table_as_html(this, *table, print_table_title, COLUMN_OUTPUT_NOT_PRINTED);
}
