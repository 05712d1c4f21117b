// CSV_TableControl (csv_table_control.h): construction.
#include "editor/csv_table_control.h"

#include "editor/csv_clipboard_formats.h"

CSV_TableControl::CSV_TableControl() {
  table_flags |= csv_table_flags | csv_table_alt_click_swaps;
  flags |= csv_table_control_flag;
  tab_through_cells = 1;
  dual_sort = 1;
  control_group_make(this, static_cast<Control*>(nullptr));
  // Rows leave by their row-number column, carrying the row format.
  if (csv_row_clipboard_format == 0) csv_clipboard_formats_register();
  drag_column = 0;
  drag_format = static_cast<int32_t>(csv_row_clipboard_format);
  menu_button_setup();
  padding_off_set(true);
}
