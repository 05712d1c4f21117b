// The table's cell clipboard: copying the context cell's text, and pasting
// clipboard lines into one column as new rows.
#include "qx/stdcontrols/table_control.h"
#include "qx/system/clipboard.h"

bool TableControl::context_cell_copy() {
  if (!is_valid_cell(context_row, context_column)) return false;
  if (cell_control(context_row, context_column) == nullptr && is_cell_utf16(context_row, context_column)) {
    String text;
    store_.text_raw(context_row, context_column, text);
    return clipboard_set_text_w(text, 0);
  }
  return clipboard_set_text(cell_text(context_row, context_column), 0);
}

namespace {

// The clipboard's text cut into lines (CR LF, LF or CR); a break at the
// very end starts no further line.
std::vector<String> clipboard_lines_w() {
  std::vector<String> lines;
  String text;
  if (!clipboard_get_text_w(text)) return lines;
  text.to_lf_w();
  const wchar_t* p = reinterpret_cast<const wchar_t*>(text.data);
  int n = text.length_w(), start = 0;
  for (int i = 0; i <= n; ++i) {
    if (i < n && p[i] != L'\n') continue;
    if (i == n && start == n) break;
    String line;
    line.assign_w(p + start, i - start);
    lines.push_back(std::move(line));
    start = i + 1;
  }
  return lines;
}

}  // namespace

bool TableControl::column_paste_rows(int column) {
  if (column < 0 || column >= column_count()) return false;
  std::vector<String> lines = clipboard_lines_w();
  int first = row_count();
  if (!lines.empty() && add_rows(static_cast<int>(lines.size()), 0) < 0) return false;
  for (size_t i = 0; i < lines.size(); ++i) {
    String& line = lines[i];
    line.trim_left_whitespace_w();
    line.trim_right_whitespace_w();
    int row = first + static_cast<int>(i);
    if (is_cell_utf16(row, column)) {
      cell_text_w_set(row, column, line);
    } else {
      line.to_multibyte(code_page_get(), "?");
      cell_text_set(row, column, line);
    }
  }
  sort(0);
  return true;
}
