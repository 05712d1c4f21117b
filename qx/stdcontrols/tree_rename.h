// TreeRenameBox: the combo box a tree opens over a branch's row to rename
// it in place. Its list stays empty (no drop-down button) and it offers
// none of the calculator, calendar, character map, macro, search,
// spell-check, speech or statistics tools. Losing the focus applies the
// typed name.
#pragma once

#include "qx/stdcontrols/combobox.h"

class TreeRenameBox : public ComboboxControl {
 public:
  TreeRenameBox();

  void focus_changed(bool gained) override;
  bool calculator_open() override { return false; }
  bool calendar_open() override { return false; }
  void character_map_open() override {}
  void hyperlink_visit() override {}
  void macro_manager_open() override {}
  void statistics_run() override {}
};
