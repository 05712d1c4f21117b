// TableControl: the commands its menus and keys run, and the "Table
// options" and column options menus.
#include "qx/stdcontrols/table_control.h"
#include "qx/stdcontrols/table_operation.h"
#include "qx/window/menu.h"

namespace {

// Command numbers of the table's menus and keys.
enum : int {
  cmd_no_command = 11000,
  cmd_select_toggle = 11006,
  cmd_widths_default = 11064,
  cmd_bookmark_return = 11066,
  cmd_bookmark_set = 11067,
  cmd_sort_ascending = 11142,
  cmd_sort_descending = 11143,
  cmd_width_minimize = 11144,
  cmd_widths_minimize = 11145,
  cmd_sort_off = 11146,
  cmd_column_sort_off = 11147,
  cmd_add_row = 11148,
  cmd_delete_rows = 11149,
  cmd_delete_all_rows = 11150,
  cmd_statistics = 11151,
  cmd_deselect_all = 11152,
  cmd_check_all = 11174,
  cmd_uncheck_all = 11175,
  cmd_set_column = 11217,
  cmd_copy_column = 11362,
  cmd_toggle_all = 11370,
  cmd_search_column = 11391,
  cmd_search_column_continue = 11392,
  cmd_trim_column = 11453,
  cmd_reset_column = 11525,
  cmd_hide_column = 11159,
  cmd_copy_cell = 11164,
  cmd_select_all_toggle = 11184,
  cmd_select_all = 11212,
  cmd_import_csv = 11297,
  cmd_move_up = 11299,
  cmd_move_down = 11300,
  cmd_jump_to_row = 11303,
  cmd_export_html = 11324,
  cmd_export_csv = 11347,
  cmd_select_all_toggle2 = 11351,
  cmd_duplicate_row = 11361,
  cmd_alt_rows = 11423,
  cmd_row_dividers = 11424,
  cmd_find = 11425,
  cmd_find_next = 11426,
  // First and last of a run of commands: the offset from the first is the sort type, so 11440 sets
  // type 3. The run must stay unbroken, and no other command may be numbered inside it.
  cmd_sort_type_first = 11437,
  cmd_sort_type_last = 11442,
  cmd_width_maximize = 11450,
  cmd_widths_maximize = 11456,
  cmd_dual_sort = 11462,
  cmd_paste_rows = 11471,
  cmd_align_left = 11498,
  cmd_align_right = 11499,
  cmd_align_centre = 11500,
  // Another run read by offset, here counted from 1: 11503 passes 1 to fit_column_widths and 11506
  // passes 4.
  cmd_fit_first = 11503,
  cmd_fit_last = 11506,
  cmd_focus_clear = 11539,
};

// Column flags that offer the column option submenus.
constexpr uint32_t COLUMN_SORT_METHOD_MENU = 0x800000;
constexpr uint32_t COLUMN_ALIGNMENT_MENU = 0x10000000;
// Table flags of the tools.
constexpr uint32_t TABLE_DELETE_ROWS_OFFERED = 0x8;
// The two NO_ bits take away an item that is otherwise there, while the OFFERED bits add one that
// is otherwise missing.
constexpr uint32_t TABLE_NO_CSV_EXPORT = 0x1000;
constexpr uint32_t TABLE_IMPORT_OFFERED = 0x2000;
constexpr uint32_t TABLE_NO_HTML_EXPORT = 0x8000000;
// The radio group of the "Hide columns" items.
constexpr int32_t hide_columns_group = 1159;
// column_widths_update flags of "Column widths: maximize".
constexpr int widths_maximize_flags = 0xc;

// The menu writes a bool through the pointer made below; were bool wider than the field, that
// write would spill into the next member.
static_assert(sizeof(bool) == sizeof(uint8_t), "check items bind the table's byte fields");

// The option works on the field itself, not on a copy, so the table must outlive the menu, and the
// field may hold only 0 or 1 to be read as a bool.
bool* menu_byte(uint8_t& field) { return reinterpret_cast<bool*>(&field); }

}  // namespace

// ---- the options menus ----

void TableControl::options_menu_add(Menu& menu) {
  if (table_flags & TABLE_HIDE_COLUMNS_MENU) {
    Menu* hide = menu.submenu_add("Hide columns", nullptr, 0);
    for (int c = 0; c < column_count(); ++c) {
      // Columns hidden by the program get no item, so the user is not offered a way to show them.
      if (columns_[c]->flags & COLUMN_PROGRAM_HIDDEN) continue;
      MenuOption* o = hide->item_add_value(column_header_text(c).c_str(), cmd_hide_column, c);
      if (!o) continue;
      // The tick means "hidden", not "shown": choosing a ticked item brings the column back.
      if (columns_[c]->hidden) o->flags |= menu_option_checked;
      // The column reaches menu_value_chosen as the option's value.
      o->radio_value = c;
      o->radio_group = hide_columns_group;
    }
  }
  // Static, so the entries are still there after this call returns, while the menu is open. A null
  // text ends each list.
  static const MenuRadioEntry alt_rows[] = {{"Default", 1}, {"Enabled", 2}, {"Disabled", 0}, {nullptr, 0}};
  static const MenuRadioEntry dividers[] = {{"Default", 1}, {"Visible", 2}, {"Hidden", 0}, {nullptr, 0}};
  // The mode field itself is handed over. menu_command only repaints for this command, so the new
  // mode has to be in the field by the time the command arrives.
  menu.radio_submenu_add("Alternating rows", &alt_rows_mode, cmd_alt_rows, nullptr, alt_rows);
  menu.radio_submenu_add("Row dividers", &row_divider_mode, cmd_row_dividers, nullptr, dividers);
  // The bound byte is the whole effect of this item, hence cmd_no_command, which menu_command
  // accepts without doing anything.
  if (!(table_flags & TABLE_NO_TAB_THROUGH_OPTION))
    menu.check_item_add("Tab through cells", cmd_no_command, menu_byte(tab_through_cells));
  if (table_flags & TABLE_DUAL_SORT_OPTION) menu.check_item_add("Dual column sorting", cmd_dual_sort, menu_byte(dual_sort));
}

// Works on context_column, which must be set before the menu is built. Without a valid column the
// two submenus are left out, but column_menu_extend still runs.
void TableControl::column_menu_add(Menu& menu) {
  const TableColumn* col = column(context_column);
  if (col && (col->flags & COLUMN_ALIGNMENT_MENU)) {
    Menu* sub = menu.submenu_add("Alignment", nullptr, 0);
    const struct {
      const char* text;
      int command;
      int code;
    } items[] = {{"Left", cmd_align_left, TABLE_ALIGN_LEFT},
                 {"Center", cmd_align_centre, TABLE_ALIGN_CENTRE},
                 {"Right", cmd_align_right, TABLE_ALIGN_RIGHT}};
    for (const auto& item : items) {
      MenuOption* o = sub->item_add(item.text, item.command);
      if (o && col->alignment() == item.code) o->flags |= menu_option_checked;
    }
  }
  if (col && (col->flags & COLUMN_SORT_METHOD_MENU)) {
    Menu* sub = menu.submenu_add("Sort method", nullptr, 0);
    int command = 0;
    int32_t type = 0;
    // table_sort_type_info fills in the command of entry i and ends the loop with a null text. The
    // tick compares commands, not positions, so the entries may come in another order than the
    // type numbers: a column of type 2 ticks the entry with command 11439.
    for (int i = 0; const char* text = table_sort_type_info(i, command, type); ++i) {
      MenuOption* o = sub->item_add(text, command);
      if (o && command == cmd_sort_type_first + col->sort_type) o->flags |= menu_option_checked;
    }
  }
  column_menu_extend(menu);
}

// The tools, in this order (the menu sorts them by text afterwards).
void TableControl::table_menu_add(Menu& menu) {
  bool enabled = !(flags & control_disabled);
  // The bookmark is tested again each time because the row or column it names may have been
  // removed since it was set.
  if (is_valid_cell(bookmark_row, bookmark_column)) menu.item_add("Bookmark-return", cmd_bookmark_return);
  if (is_valid_row(focus_row) && is_valid_column(focus_column)) menu.item_add("Bookmark-set", cmd_bookmark_set);
  if (enabled && visible_row_count > 1) menu.item_add("Jump to row", cmd_jump_to_row);
  menu.item_add("Column widths: default", cmd_widths_default);
  menu.item_add("Column widths: maximize", cmd_widths_maximize);
  menu.item_add("Column widths: minimize", cmd_widths_minimize);
  if (row_count() > 0) menu.item_add("Statistics", cmd_statistics);
  // A disabled table keeps the bookmark, width and statistics items added so far; import, export
  // and deleting all rows are for an enabled one.
  if (!enabled) return;
  if ((table_flags & TABLE_DELETE_ROWS_OFFERED) && row_count() >= 2) menu.item_add("Delete all rows", cmd_delete_all_rows);
  if (table_flags & TABLE_IMPORT_OFFERED) menu.item_add("Import from CSV file", cmd_import_csv);
  if (row_count() > 0) {
    if (!(table_flags & TABLE_NO_CSV_EXPORT)) menu.item_add("Export to CSV file", cmd_export_csv);
    if (!(table_flags & TABLE_NO_HTML_EXPORT)) menu.item_add("Export to HTML file", cmd_export_html);
  }
}

// ---- running the commands ----

bool TableControl::menu_command(int command) {
  // The column is read once, before the command runs, so a command that moves context_column while
  // it works still acts on the column it was called for.
  int c = context_column;
  // Lives until the function returns, so whichever command the switch picks runs entirely within
  // the operation's scope.
  TableOperation operation(*this, table_command_is_operation(command));
  switch (command) {
    case cmd_no_command: return true;
    case cmd_select_toggle: select_all(false, true); return true;
    case cmd_select_all_toggle:
    case cmd_select_all_toggle2: select_all(true, true); return true;
    case cmd_select_all: select_all(true, false); return true;
    case cmd_deselect_all: select_all(false, false); return true;
    case cmd_focus_clear:
      // The focus fields are written directly instead of through focus_cell_set, so the selection
      // has to be cleared and the table repainted here as well.
      focus_row = -1;
      focus_column = -1;
      select_all(false, false);
      invalidate();
      return true;
    case cmd_widths_default: column_widths_from_ratios(0); return true;
    case cmd_widths_maximize: column_widths_update(widths_maximize_flags); return true;
    case cmd_width_maximize: measure_column_width(c, 0); return true;
    case cmd_width_minimize: fit_column_width(c, 0); return true;
    case cmd_widths_minimize:
      for (int i = 0; i < column_count(); ++i) fit_column_width(i, 0);
      return true;
    case cmd_bookmark_return: bookmark_return(); return true;
    case cmd_bookmark_set: bookmark_set(); return true;
    case cmd_sort_ascending: sort_set(c, true, true); return true;
    case cmd_sort_descending: sort_set(c, false, true); return true;
    case cmd_sort_off: sort_off(0); return true;
    case cmd_column_sort_off: column_sort_off(c); return true;
    case cmd_dual_sort: dual_sort_toggled(); return true;
    case cmd_add_row:
      // The command can also come from a key, when no menu has checked the state. A hidden or
      // disabled table swallows it: nothing is added, yet the answer is true.
      if (is_shown() && !(flags & control_disabled)) add_row_focus();
      return true;
    case cmd_delete_rows: delete_selected_rows(0); return true;
    case cmd_delete_all_rows: delete_all_rows(0x10); return true;
    case cmd_statistics: statistics_show(); return true;
    case cmd_hide_column: return true;  // the option's data word names the column (menu_value_chosen)
    case cmd_copy_cell: context_cell_copy(); return true;
    case cmd_move_up: move_rows(TABLE_MOVE_UP, TABLE_STEP_ONE, TABLE_MOVE_ROW_ITSELF); return true;
    case cmd_move_down: move_rows(TABLE_MOVE_DOWN, TABLE_STEP_ONE, TABLE_MOVE_ROW_ITSELF); return true;
    case cmd_jump_to_row: jump_to_row_dialog(); return true;
    case cmd_duplicate_row: duplicate_focus_row(); return true;
    case cmd_paste_rows: column_paste_rows(c); return true;
    case cmd_alt_rows: invalidate(); return true;
    case cmd_row_dividers:
      // Heights are worked out first, since the layout is built from them; the repaint comes last
      // and shows the finished layout.
      row_height_update();
      layout_refresh(0);
      invalidate();
      return true;
    case cmd_find: find(true); return true;
    case cmd_import_csv: import_csv_dialog(); return true;
    case cmd_export_csv: export_csv_dialog(); return true;
    case cmd_export_html: export_html_dialog(0, nullptr, 0, nullptr, 0); return true;
    case cmd_find_next: find(false); return true;
    // The last argument selects the action for the three commands here: 2 checks, 0 unchecks and 1
    // toggles.
    case cmd_check_all: column_check_all(c, 2); return true;
    case cmd_uncheck_all: column_check_all(c, 0); return true;
    case cmd_toggle_all: column_check_all(c, 1); return true;
    case cmd_set_column: fill_column_dialog(c); return true;
    case cmd_copy_column: column_copy_to_clipboard(c); return true;
    case cmd_search_column: replace_in_column(c, false); return true;
    case cmd_search_column_continue:
      // A continued search stays in the column of the search before it, even when the menu was
      // opened over another one; the context column serves only when the remembered one is no
      // longer valid.
      replace_in_column(is_valid_column(replace_column) ? replace_column : c, true);
      return true;
    case cmd_trim_column: trim_column_dialog(c, nullptr); return true;
    case cmd_reset_column: column_reset(c); return true;
    case cmd_align_left: column_alignment_set(c, TABLE_ALIGN_LEFT); return true;
    case cmd_align_centre: column_alignment_set(c, TABLE_ALIGN_CENTRE); return true;
    case cmd_align_right: column_alignment_set(c, TABLE_ALIGN_RIGHT); return true;
    default: break;
  }
  // The switch comes first, so a command with a case of its own never reaches the two range tests.
  // For 11439 the type set is 2.
  if (command >= cmd_sort_type_first && command <= cmd_sort_type_last) {
    column_sort_type_set(c, command - cmd_sort_type_first);
    return true;
  }
  if (command >= cmd_fit_first && command <= cmd_fit_last) {
    fit_column_widths(command - cmd_fit_first + 1, 0);
    return true;
  }
  return Control::menu_command(command);
}

bool TableControl::menu_value_chosen(int value, int command) {
  if (command != cmd_hide_column) return Control::menu_value_chosen(value, command);
  // A column that no longer exists counts as handled: passing the value on to the base class would
  // not help, as the command belongs to the table.
  if (!is_valid_column(value)) return true;
  column_hidden_set(value, !columns_[value]->hidden);
  return true;
}

// Takes one key out of a sort by two columns. With column 2 as the first key and 5 as the second,
// turning off 2 asks for 5 to move up, and turning off 5 asks for 2 to stay. A column that is
// neither key, or is not valid, ends in the same call as the command that turns sorting off
// altogether.
void TableControl::column_sort_off(int column) {
  if (column == sort_column && is_valid_column(column)) sort_off(SORT_OFF_PROMOTE_SECONDARY);
  else if (column == sort2_column && is_valid_column(column)) sort_off(SORT_OFF_KEEP_PRIMARY);
  else sort_off(0);
}

void TableControl::dual_sort_toggled() {
  // The check item has written the new value already; turning it on
  // changes nothing until a second header is pressed.
  if (dual_sort) return;
  // The menu has already cleared the field, so it is raised for the length of the call: sort_off
  // then drops the second key with dual sorting still on. Afterwards the user's choice of 0 is put
  // back.
  dual_sort = 1;
  sort_off(SORT_OFF_KEEP_PRIMARY);
  dual_sort = 0;
}
