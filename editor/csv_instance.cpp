// CSV_Instance (csv_instance.h): construction.
#include "editor/csv_instance.h"

#include <algorithm>

#include "qx/window/canvas.h"
#include "qx/window/picture.h"

CSV_Instance::CSV_Instance() {
  // The table points back to this object, so the instance must stay at one address while the table
  // is used.
  table.document = this;
  table.name.assign("Table");
  splitter.name.assign("MultilineSplitter");
  editor.name.assign("Editor");
  warnings_list.name.assign("Warnings");
}
