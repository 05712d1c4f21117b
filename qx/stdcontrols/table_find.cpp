// TableControl::find: the table's text search. The search text is one UTF-16
// text for the whole program (shared by every table); the scan reads the
// store's text views, converting 8-bit cells into one reused buffer, so no
// text object is made per cell. Hidden rows take part.
#include <windows.h>

#include <vector>

#include "qx/controls/form_window.h"
#include "qx/core/text_search.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/window/error_box.h"

namespace {

constexpr int find_text_max_length = 256;
// The no-match box's answers.
constexpr int find_box_ok = 0;
constexpr int find_box_revise = 1;

// UTF-16 text of a narrow text in a code page, and back.
String find_wide_of(const String& text, int code_page) {
  String out;
  if (text.length <= 0) return out;
  int n = MultiByteToWideChar(code_page, 0, text.data, text.length, nullptr, 0);
  if (n <= 0) return out;
  std::vector<wchar_t> units(n);
  MultiByteToWideChar(code_page, 0, text.data, text.length, units.data(), n);
  out.assign_w(units.data(), n);
  return out;
}

String find_narrow_of(const String& text_w, int code_page) {
  String out;
  int units = text_w.length / 2;
  if (units <= 0) return out;
  const wchar_t* p = reinterpret_cast<const wchar_t*>(text_w.data);
  int n = WideCharToMultiByte(code_page, 0, p, units, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return out;
  std::vector<char> bytes(n);
  WideCharToMultiByte(code_page, 0, p, units, bytes.data(), n, nullptr, nullptr);
  out.assign(bytes.data(), n);
  return out;
}

String find_wide_literal(const wchar_t* text) {
  String out;
  out.assign_w(text);
  return out;
}

// The no-match box: OK, and "Revise" which asks for the text again. The
// search text is joined into the message, never used as its format. A
// box hook (the tests' seam) sees a two-button request whose second answer
// is Revise.
int find_no_match_box(WindowBase* owner, const String& wanted_w) {
  String text = find_wide_literal(L"No occurrences of \"");
  text.append(wanted_w);
  text.append(find_wide_literal(L"\" were found."));
  MessageBoxRunner hook = message_box_hook_set(nullptr);
  message_box_hook_set(hook);
  if (hook) {
    MessageBoxRequest request;
    request.kind = box_kind_ok_cancel;
    request.owner = owner;
    request.text = text;
    request.caption = find_wide_literal(L"Search");
    return hook(request) == find_box_revise ? find_box_revise : find_box_ok;
  }
  MessageBoxWindow box;
  box.prepare(owner, box_first_default);
  box.button_ok_add(box_icon_picture);
  box.button_add("&Revise", "Change the search text and try again.");
  box.texts_set_w(find_wide_literal(L"Search"), text);
  return box.run() == find_box_revise ? find_box_revise : find_box_ok;
}

}  // namespace

String& table_find_text() {
  static String text;
  return text;
}

TableFindCounters& table_find_counters() {
  static TableFindCounters counters;
  return counters;
}

bool TableControl::find_text_ask() {
  String& wanted = table_find_text();
  int cp = code_page_get();
  String text = find_narrow_of(wanted, cp);
  FormWindow* owner = dynamic_cast<FormWindow*>(window);
  if (!dialog_input_ask(owner, String("Search Table"), String("Enter the text to search for:"),
                        find_text_max_length, text))
    return false;
  wanted = find_wide_of(text, cp);
  return true;
}

bool TableControl::find_column_searched(int column) const {
  const TableColumn& col = *columns_[column];
  if (find_options & TABLE_FIND_ALL_TEXT_COLUMNS) return col.type == table_column_text;
  return (col.type == table_column_text || col.type == table_column_integer) && !(col.flags & COLUMN_READ_ONLY);
}

bool TableControl::find_cell_matches(int row, int column, const String& wanted_w, std::vector<wchar_t>& buffer) {
  TableTextView view = store_.text(row, column);
  ++table_find_counters().cells_read;
  if (view.is_empty()) return false;
  const wchar_t* pattern = reinterpret_cast<const wchar_t*>(wanted_w.data);
  int pattern_len = wanted_w.length / 2;
  if (view.utf16) return find_in_text_w(view.units(), view.unit_count(), pattern, pattern_len, 0, FIND_NOCASE) >= 0;
  int cp = code_page_get();
  int n = MultiByteToWideChar(cp, 0, view.bytes, view.size, nullptr, 0);
  if (n <= 0) return false;
  if (static_cast<int>(buffer.size()) < n) {
    buffer.resize(n);
    ++table_find_counters().buffer_growths;
  }
  MultiByteToWideChar(cp, 0, view.bytes, view.size, buffer.data(), n);
  return find_in_text_w(buffer.data(), n, pattern, pattern_len, 0, FIND_NOCASE) >= 0;
}

bool TableControl::find_scan(int& found_row, int& found_column) {
  const String& wanted = table_find_text();
  int rows = row_count();
  int columns = column_count();
  if (rows == 0 || columns == 0 || wanted.length < 2) return false;
  // The start cell.
  int position = 0, column = 0;
  if (find_options & TABLE_FIND_WHOLE_ROWS) {
    int single = focus_row_single();
    position = is_valid_row(single) ? physical_row(single) + 1 : 0;
  } else if (is_valid_row(focus_row) && is_valid_column(focus_column)) {
    position = physical_row(focus_row);
    column = focus_column + 1;
  }
  if (column >= columns) {
    column = 0;
    ++position;
  }
  if (position >= rows) position = 0;
  std::vector<bool> searched(columns);
  for (int c = 0; c < columns; ++c) searched[c] = find_column_searched(c);
  std::vector<wchar_t> buffer;
  // At most one more position than there are rows: the start row is seen
  // again from column 0 after the wrap.
  for (int k = 0; k <= rows; ++k) {
    int row = row_at_position((position + k) % rows);
    for (int c = k == 0 ? column : 0; c < columns; ++c) {
      if (searched[c] && find_cell_matches(row, c, wanted, buffer)) {
        found_row = row;
        found_column = c;
        return true;
      }
    }
  }
  return false;
}

bool TableControl::find(bool prompt) {
  if (prompt || table_find_text().is_empty()) {
    if (!find_text_ask()) return true;
  }
  for (;;) {
    int row = -1, column = -1;
    if (find_scan(row, column)) {
      if (find_options & TABLE_FIND_WHOLE_ROWS) row_focus_single_set(row);
      else focus_cell_goto(row, column, 0);
      return true;
    }
    if (find_no_match_box(window, table_find_text()) != find_box_revise) return true;
    if (!find_text_ask()) return true;
  }
}
