// The warnings list's commands of the CSV main window (Go, Dismiss, Copy
// extra data, showing and hiding the pane) and the fixed-width font switch.
// The list's entries run parallel to the document's warnings: entry i is
// warning i.
#include "editor/csv_cell_tools.h"
#include "editor/csv_main_window.h"
#include "qx/controls/control_flags.h"
#include "qx/system/clipboard.h"

namespace {

// The current entry of the list when it has a warning; -1 otherwise.
int current_warning(CSV_Instance& d) {
  ListboxControl& list = d.warnings_list;
  int index = list.current;
  if (!list.has_current() || index >= d.warnings.count) return -1;
  return index;
}

}  // namespace

void CSV_MainWindow::go_to_warning() {
  CSV_Instance* d = current_document();
  if (!d) return;
  int index = current_warning(*d);
  if (index < 0) return;
  int row = d->warnings.at(index)->row;
  CSV_TableControl& t = d->table;
  // A warning about the header has no row to go to.
  if (!t.is_valid_row(row) || t.column_count() < 2) return;
  t.scroll_to_row(row, 0);
  t.focus_cell_set(row, 1, 0);
}

void CSV_MainWindow::dismiss_warning() {
  CSV_Instance* d = current_document();
  if (!d) return;
  int index = current_warning(*d);
  if (index < 0) return;
  d->warnings_list.entry_delete(index);
  d->warnings.remove_at(index);
  if (d->warnings_list.count() > 0) return;
  d->warnings_visible = false;
  toolbar_states_update();
  relayout();
}

void CSV_MainWindow::copy_warning() {
  CSV_Instance* d = current_document();
  if (!d) return;
  int index = current_warning(*d);
  if (index < 0) return;
  // The list keeps the extra data in its own code page.
  String data = d->warnings_list.entry_data(index);
  if (data.length == 0) return;
  data.to_wide(d->warnings_list.code_page_get());
  clipboard_set_text_w(data, 0);
}

void CSV_MainWindow::toggle_warnings() {
  CSV_Instance* d = current_document();
  if (!d) return;
  d->warnings_visible = !d->warnings_visible;
  toolbar_states_update();
  relayout();
}

// ---- the fixed-width font ----

void CSV_MainWindow::apply_fixed_pitch() {
  // The menu item flipped fixed_pitch before the command came. Only the
  // font changes: the character sets stay as they are.
  for (auto& d : csv_documents) {
    TableControl& t = d->table;
    if (((t.flags2 & control2_fixed_pitch) != 0) == fixed_pitch) continue;
    if (fixed_pitch) t.flags2 |= control2_fixed_pitch;
    else t.flags2 &= ~control2_fixed_pitch;
    table_font_change(d->table, t.font_step, false);
  }
  options_changed();
}
