// TableControl: the highlighted look (the table with its column headers)
// and what follows enabling or disabling it.
#include "qx/stdcontrols/table_control.h"

bool TableControl::highlight_set(bool on, int options) {
  bool was = (flags & control_highlighted) != 0;
  if (on)
    flags |= control_highlighted;
  else
    flags &= ~control_highlighted;
  for (auto& col : columns_) {
    if (ButtonControl* header = col->header.made()) header->highlight_set(on, options & highlight_no_repaint);
  }
  if (!(options & highlight_no_repaint)) invalidate();
  return was;
}

void TableControl::enable_changed(bool enabled) {
  Control::enable_changed(enabled);
  header_scales_update();
}
