// TableOperation (table_operation.h): the begin and end reports of the
// table's operations of its own.
#include "qx/stdcontrols/table_operation.h"

#include "qx/stdcontrols/table_control.h"

namespace {

// The commands of the table's menus and feature buttons that change its
// rows or cells by themselves. The column tools (fill, search and replace,
// trim, reset) report through their own begin and end hooks instead.
constexpr int operation_commands[] = {
    11148,  // add a row
    11149,  // delete the selected rows
    11150,  // delete all rows
    11174,  // check all
    11175,  // uncheck all
    11297,  // import from a CSV file
    11299,  // move the row up
    11300,  // move the row down
    11361,  // duplicate the row
    11370,  // toggle all
    11471,  // paste rows
};

}  // namespace

bool table_command_is_operation(int command) {
  for (int c : operation_commands)
    if (c == command) return true;
  return false;
}

TableOperation::TableOperation(TableControl& table, bool report) {
  if (!report) return;
  table_ = &table;
  serial_ = table.serial;
  if (table.operation_depth++ == 0) table.operation_begun();
}

TableOperation::~TableOperation() {
  if (!table_ || !control_is_alive(table_) || table_->serial != serial_) return;
  if (--table_->operation_depth == 0) table_->operation_ended();
}
