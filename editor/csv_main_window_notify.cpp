// CSV_MainWindow's answers to the notifications of its documents' tables:
// files dropped, the CSV writing parameters, rows deleted, the import's
// document guard and code page, and a row the table moved itself. Each
// answers only for the current document's table; for any other control the
// window answers that it did not handle the notification.
#include "editor/csv_main_window.h"

#include "qx/core/csv_text.h"
#include "qx/core/name_value_list.h"
#include "qx/stdcontrols/table_export.h"
#include "qx/system/path_text.h"

namespace {

// The bytes of an 8-bit text as 16-bit units in the byte order of the
// table encoding (8-bit encodings keep the text as it is).
String write_units_for_encoding(const String& text, int encoding) {
  if (encoding != TABLE_CSV_UTF16LE && encoding != TABLE_CSV_UTF16BE) return text;
  String out;
  for (int i = 0; i < text.length; ++i) {
    char unit[2] = {text.data[i], 0};
    if (encoding == TABLE_CSV_UTF16BE) std::swap(unit[0], unit[1]);
    out.append(unit, 2);
  }
  return out;
}

bool warning_row_number_unit(wchar_t c) { return (c >= L'0' && c <= L'9') || c == L','; }

}  // namespace

CSV_TableControl* CSV_MainWindow::notifying_table(const Control* control) const {
  CSV_TableControl* table = current_table();
  return control && control == table ? table : nullptr;
}

// ---- files dropped ----

bool CSV_MainWindow::files_drop_before(Control* control, DropRecord& record, Vector<String>& names_w) {
  CSV_TableControl* table = notifying_table(control);
  if (!table) return DocumentWindow::files_drop_before(control, record, names_w);
  if (names_w.count > 1) {
    message_show(drop_one_file_text, L"Error");
    return true;
  }
  if (names_w.count == 1) table->import_csv_file(*names_w[0], 0);
  return true;
}

// ---- the CSV writing parameters ----

bool CSV_MainWindow::csv_write_parameters(const Control* table, int encoding, CSV_WriteParameters& out) const {
  CSV_Instance* d = current_document();
  if (!d || !notifying_table(table)) return false;
  const CSV_FormatOptions& options = d->options;
  bool backslash = options.backslash == 2 || (options.backslash == 1 && pref_backslash_escape);
  out.flags = (backslash ? uint32_t{CSV_BACKSLASH} : 0u) | (options.delimit ? uint32_t{CSV_DELIMIT_ALL} : 0u);
  // A document without a separator yet writes commas, as saving does.
  const char separator[2] = {d->separator[0] ? d->separator[0] : ',', 0};
  out.separator = write_units_for_encoding(String(separator), encoding);
  out.newline = write_units_for_encoding(options.newline, encoding);
  return true;
}

bool CSV_MainWindow::csv_export_hook(Control* table, uint32_t& field_flags, int& encoding, int separator,
                                     const String& line_end) {
  CSV_WriteParameters parameters;
  if (!csv_write_parameters(table, encoding, parameters))
    return DocumentWindow::csv_export_hook(table, field_flags, encoding, separator, line_end);
  field_flags = (field_flags & ~static_cast<uint32_t>(CSV_BACKSLASH | CSV_DELIMIT_ALL)) | parameters.flags;
  // The table writes the rows itself; the document table's own export hook
  // gives it the separator and newline (CSV_TableControl::export_cell_hook).
  return false;
}

// ---- rows deleted ----

String CSV_MainWindow::warning_text_renumbered(const String& text_w, int row) {
  static const wchar_t prefix[] = L"Row ";
  constexpr int prefix_length = 4;
  const wchar_t* text = text_w.c_str_w();
  int length = text_w.length_w();
  if (length <= prefix_length || wcsncmp(text, prefix, prefix_length) != 0 ||
      !warning_row_number_unit(text[prefix_length]))
    return text_w;
  int end = prefix_length;
  while (end < length && warning_row_number_unit(text[end])) ++end;
  String out;
  out.assign_w(prefix);
  out.append(String::from_int64_grouped_w(static_cast<int64_t>(row) + 1));
  out.append_w(text + end, length - end);
  return out;
}

void CSV_MainWindow::rows_deleted(Control* table, int first, int last) {
  if (!notifying_table(table)) return DocumentWindow::rows_deleted(table, first, last);
  CSV_Instance& d = *current_document();
  int removed = last - first + 1;
  // From the end, so that the places of the warnings ahead stay as they
  // are; the list's entries go in step with the warnings.
  for (int i = d.warnings.count - 1; i >= 0; --i) {
    CSV_Warning& warning = *d.warnings.at(i);
    bool listed = i < d.warnings_list.count();
    if (warning.row >= first && warning.row <= last) {
      d.warnings.remove_at(i);
      if (listed) d.warnings_list.entry_delete(i);
    } else if (warning.row > last) {
      warning.row -= removed;
      if (listed)
        d.warnings_list.entry_text_w_set(i, warning_text_renumbered(d.warnings_list.entry_text_w(i), warning.row));
    }
  }
}

// ---- importing ----

bool CSV_MainWindow::import_command_hook(Control* table) {
  if (!notifying_table(table)) return DocumentWindow::import_command_hook(table);
  // A new file without columns takes an import as well.
  return require_document(require_no_data_column, import_title, nullptr);
}

bool CSV_MainWindow::import_hook(Control* table, const String& path_w, int64_t file_size, uint32_t& import_flags,
                                 int& code_page) {
  if (!notifying_table(table)) return DocumentWindow::import_hook(table, path_w, file_size, import_flags, code_page);
  NameValueList remembered;
  int remembered_code_page = 0;
  if (remembered_properties_find(path_from_wide(path_w), remembered) &&
      remembered.get_int("CodePage", &remembered_code_page))
    code_page = remembered_code_page;
  // The table reads the file itself.
  return false;
}

// ---- a row the table moved ----

void CSV_MainWindow::row_moved(Control* table, int from, int to) {
  if (!notifying_table(table)) return DocumentWindow::row_moved(table, from, to);
  renumber_rows(from, to);
}
