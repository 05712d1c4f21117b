// A stand-in of loading a CSV file until the loader joins the window: a new
// document for the path with the options, its table holding only the index
// column.
#include "editor/csv_main_window.h"

bool CSV_MainWindow::load_file(CSV_FormatOptions& options, const wchar_t* caption) {
  document_add(options.path);
  CSV_Instance* document = current_document();
  if (!document) return false;
  document->options = options;
  add_index_column();
  relayout();
  return true;
}
