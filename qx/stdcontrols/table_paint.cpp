// TableControl: painting the table (background, alternating rows, cells by
// type and state, dividers, the empty-table message).
#include "qx/stdcontrols/table_control.h"
#include "qx/window/canvas.h"

void TableControl::draw(Canvas& canvas) {
  painting_ = true;
  Point offset(scroll_x, top_row * row_height);
  bool filled = background_fill(canvas, rect, 0, &offset);
  painting_ = false;
  if (!filled || drawing_suspended) return;
}
