// CSV_MainWindow after the interface editor restored all interface
// defaults: with the framework's developer flag on, the toolbar's items
// return to their default visibility, group ends and order.
#include "editor/csv_main_window.h"
#include "qx/forms/qx_config.h"

void CSV_MainWindow::interface_defaults_restored() {
  DocumentWindow::interface_defaults_restored();
  if (!at_orvantis_get()) return;
  toolbar.defaults_restore();
  toolbar.layout_dirty = true;
  if (!toolbar.hwnd) return;
  toolbar.redraw_request();
  toolbar.ToolbarCore::size_changed();
}
