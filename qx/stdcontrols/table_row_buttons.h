// TableRowButton: a push button a table shows in one of its rows, right of
// the last column (TableControl::row_button_add). The row owns its buttons;
// the table places, shows and hides them with the row.
#pragma once

#include <memory>
#include <vector>

#include "qx/controls/button.h"

class TableRowButton : public ButtonControl {
 public:
  TableRowButton() = default;
};

// The buttons of one row, in the order they were added.
struct TableRowButtons {
  std::vector<std::unique_ptr<TableRowButton>> buttons;
};
