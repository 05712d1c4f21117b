// TableOperation: the table's operations of its own, reported to its window.
//
// A command of the table's menus or feature buttons that changes rows or
// cells (add, delete, move, duplicate, paste rows, import, check columns), a
// row moved by its key, a drop of files and the rows removed after a moving
// drag run inside one TableOperation. The table's operation_begun runs
// before and its operation_ended after the outermost one only (a derived
// table tells its owner); keys typed in a cell editor are no table
// operation (the editor's text notifications stay the window's
// table_changing_hook and table_changed_hook). The end is not reported
// when the table went away while the operation ran (a nested message loop).
// Main thread only.
#pragma once

#include <cstdint>

class TableControl;

class TableOperation {
 public:
  // report false: a scope that does nothing (for commands that change no
  // rows or cells).
  explicit TableOperation(TableControl& table, bool report = true);
  ~TableOperation();
  TableOperation(const TableOperation&) = delete;
  TableOperation& operator=(const TableOperation&) = delete;

 private:
  TableControl* table_ = nullptr;
  int32_t serial_ = 0;
};

// Whether a command of the table's menus runs as an operation of its own.
bool table_command_is_operation(int command);
