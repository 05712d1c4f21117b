// Shared helpers of the table dialog tests: a script run once the dialog is
// up (TableDialog::run_start), message pumping, real mouse messages at a
// table cell, and a table with texts.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "qx/forms/table_dialog.h"
#include "tests/support/messages_drain.h"

namespace table_dialog_test {

inline std::function<void(TableDialog&)>& script() {
  static std::function<void(TableDialog&)> s;
  return s;
}

inline void script_run(TableDialog& dialog) {
  if (script()) script()(dialog);
}

// Installs a script for the dialogs run while it lives.
class ScriptScope {
 public:
  explicit ScriptScope(std::function<void(TableDialog&)> s) {
    script() = std::move(s);
    TableDialog::run_start = script_run;
  }
  ~ScriptScope() {
    TableDialog::run_start = nullptr;
    script() = nullptr;
  }
  ScriptScope(const ScriptScope&) = delete;
  ScriptScope& operator=(const ScriptScope&) = delete;
};

inline void pump() { messages_drain(); }

// The centre of a cell in the dialog's client pixels.
inline POINT cell_client_point(TableDialog& dialog, int row, int column) {
  Rect r = dialog.table.cell_rect(row, column);
  Point p((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  dialog.point_logical_to_client(p);
  return POINT{p.x, p.y};
}

// A real double click as the window gets it: two presses and releases at
// one point in quick succession (the window tells the second release as
// the double click).
inline void double_click_post(TableDialog& dialog, int row, int column) {
  POINT p = cell_client_point(dialog, row, column);
  LPARAM at = MAKELPARAM(p.x, p.y);
  PostMessageW(dialog.hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(dialog.hwnd, WM_LBUTTONUP, 0, at);
  PostMessageW(dialog.hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(dialog.hwnd, WM_LBUTTONUP, 0, at);
}

// Two read-only columns "Name" and "Value" and `rows` rows "n<row>",
// "v<row>", rows focused whole.
inline void table_fill(TableDialog& dialog, int rows) {
  TableControl& t = dialog.table;
  t.column_add("Name", COLUMN_READ_ONLY, 1.0);
  t.column_add("Value", COLUMN_READ_ONLY, 1.0);
  t.selection_mode = 1;
  if (rows > 0) t.add_rows(rows, 0);
  for (int r = 0; r < rows; ++r) {
    t.cell_text_set(r, 0, ("n" + std::to_string(r)).c_str());
    t.cell_text_set(r, 1, ("v" + std::to_string(r)).c_str());
  }
}

}  // namespace table_dialog_test
