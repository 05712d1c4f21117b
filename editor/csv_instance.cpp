// CSV_Instance (csv_instance.h): construction and the notice's picture.
#include "editor/csv_instance.h"

#include <algorithm>

#include "qx/window/canvas.h"
#include "qx/window/picture.h"

CSV_Instance::CSV_Instance() {
  table.document = this;
  table.name.assign("Table");
  splitter.name.assign("MultilineSplitter");
  editor.name.assign("Editor");
  warnings_list.name.assign("Warnings");
}

void CSV_NoticePicture::draw(Canvas& canvas) {
  if (!picture || picture->is_empty()) return;
  int w = rect.right - rect.left + 1, h = rect.bottom - rect.top + 1;
  if (w <= 0 || h <= 0) return;
  canvas.picture_draw_scaled(*picture, rect, 0, 1.0);
}
