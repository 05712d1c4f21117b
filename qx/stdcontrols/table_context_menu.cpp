// TableControl: building its context menu (the rows part, the column
// header menu, "Table options" and the tools, inline or in "Table tools")
// and opening it from the keyboard.
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/stdcontrols/table_menu_glyphs.h"
#include "qx/system/clipboard.h"
#include "qx/window/menu.h"

namespace {

// Command numbers of the items this file adds.
enum : int {
  ctx_cmd_sort_ascending = 11142,
  ctx_cmd_sort_descending = 11143,
  ctx_cmd_width_minimize = 11144,
  ctx_cmd_sort_off = 11146,
  ctx_cmd_column_sort_off = 11147,
  ctx_cmd_add_row = 11148,
  ctx_cmd_delete_rows = 11149,
  ctx_cmd_deselect_all = 11152,
  ctx_cmd_copy_cell = 11164,
  ctx_cmd_check_all = 11174,
  ctx_cmd_uncheck_all = 11175,
  ctx_cmd_select_all = 11212,
  ctx_cmd_set_column = 11217,
  ctx_cmd_move_up = 11299,
  ctx_cmd_move_down = 11300,
  ctx_cmd_duplicate_row = 11361,
  ctx_cmd_copy_column = 11362,
  ctx_cmd_toggle_all = 11370,
  ctx_cmd_search_column = 11391,
  ctx_cmd_search_column_continue = 11392,
  ctx_cmd_width_maximize = 11450,
  ctx_cmd_trim_column = 11453,
  ctx_cmd_paste_rows = 11471,
  ctx_cmd_reset_column = 11525,
};

// The stock glyphs of the two sort items.
constexpr int ctx_glyph_sort_ascending = 49;
constexpr int ctx_glyph_sort_descending = 45;

// The command range sorted ignoring case in "Table tools" (every valid
// command number).
constexpr int ctx_first_command = 1;
constexpr int ctx_last_command = 18025;

// Where the tools go (tools_menu_mode).
constexpr int32_t ctx_tools_always_inline = 2;
constexpr int32_t ctx_tools_inline_when_alone = 1;

// Table flag bits read by the rows part and the column menu.
constexpr uint32_t CTX_TABLE_ADD_ROW = 0x4;
constexpr uint32_t CTX_TABLE_DELETE_ROWS = 0x8;
constexpr uint32_t CTX_TABLE_DUPLICATE_ROW = 0x10;
constexpr uint32_t CTX_TABLE_MOVE_ROWS = 0x200;
constexpr uint32_t CTX_TABLE_PASTE_ROWS = 0x800;
constexpr uint32_t CTX_TABLE_NO_DESELECT_ALL = 0x400000;
constexpr uint32_t CTX_TABLE_NO_CONTINUE_SHORTCUT = 0x800000;
constexpr uint32_t CTX_TABLE_COLUMN_OPTIONS_DIRECT = 0x4000000;
// Column flag bits read by the column menu.
constexpr uint32_t CTX_COLUMN_NO_SEARCH = 0x8;
constexpr uint32_t CTX_COLUMN_NO_SET = 0x20;
constexpr uint32_t CTX_COLUMN_RESET = 0x40000000;

// The menu source of the table's own popup (Control::context_menu_build).
constexpr int32_t ctx_menu_source_popup = 1;

bool ctx_column_is_editable_text(const TableColumn& col) {
  return col.type == table_column_text && !(col.flags & COLUMN_READ_ONLY);
}

// The submenu option of `menu` holding `sub`, removed when `sub` has no
// option left.
void ctx_submenu_drop_when_empty(Menu& menu, const Menu* sub) {
  for (int i = menu.count() - 1; i >= 0; --i) {
    MenuOption* o = menu.option_at(i);
    if (o && o->submenu == sub) {
      if (sub->count() == 0) menu.option_remove(i);
      return;
    }
  }
}

// Steps 2 and 3 of the build: the context cell, and whether a header was
// clicked (at the point, or the menu came from a header button).
bool ctx_context_find(TableControl& t, Control* requester, int x, int y) {
  t.context_column = -1;
  t.context_row = -1;
  bool header_click = false;
  int position = -1;
  if (x != INT_MIN && y != INT_MIN) {
    Point p(x, y);
    if (t.window) t.window->control_point(&t, p);
    int column = -1;
    if (t.cell_at_point(p, position, column)) {
      t.context_column = column;
    } else {
      int header = t.header_at_point(p);
      if (header >= 0) {
        t.context_column = header;
        header_click = true;
      }
    }
  }
  if (requester && requester != &t && t.is_header_control(requester)) {
    for (int c = 0; c < t.column_count(); ++c) {
      if (t.column(c)->header.made() != requester) continue;
      t.context_column = c;
      header_click = true;
      break;
    }
  }
  t.context_row = position >= 0 ? t.row_at_position(position) : -1;
  return header_click;
}

// Step 9: the row items of an enabled table.
void ctx_row_items_add(TableControl& t, Menu& menu, bool header_click) {
  int any = -1;
  int selected = t.selection_mode == 2 ? t.selected_row_count(any) : 0;
  if (t.table_flags & CTX_TABLE_ADD_ROW) menu.item_add("Add row", ctx_cmd_add_row);
  if ((t.table_flags & CTX_TABLE_DELETE_ROWS) && (t.is_valid_row(t.focus_row) || selected > 0))
    menu.item_add(selected >= 2 ? "Delete rows" : "Delete row", ctx_cmd_delete_rows);
  if (!header_click && t.is_valid_column(t.sort_column)) menu.item_add("Don't sort rows", ctx_cmd_sort_off);
  bool focus = t.focus_cell_is_set();
  if ((t.table_flags & CTX_TABLE_DUPLICATE_ROW) && focus) menu.item_add("Duplicate row", ctx_cmd_duplicate_row);
  if ((t.table_flags & CTX_TABLE_MOVE_ROWS) && focus && !t.is_valid_column(t.sort_column)) {
    menu.item_add("Move row up\tAlt+Up", ctx_cmd_move_up);
    menu.item_add("Move row down\tAlt+Down", ctx_cmd_move_down);
  }
  const TableColumn* col = t.column(t.context_column);
  bool several = t.selection_mode == 2 || (col && (col->flags & COLUMN_MULTI_SELECT));
  if (t.row_count() >= 2 && several) {
    if (selected > 0 && !(t.table_flags & CTX_TABLE_NO_DESELECT_ALL))
      menu.item_add("Deselect all rows", ctx_cmd_deselect_all);
    if (selected < t.visible_row_count) menu.item_add("Select all rows", ctx_cmd_select_all);
  }
}

}  // namespace

bool TableControl::context_menu_entries_add(Control* requester, int x, int y) {
  // Step 1.
  if (!is_shown()) return true;
  const int before = menu.count();
  menu_separator_add();
  // Steps 2 to 4.
  const bool header_click = ctx_context_find(*this, requester, x, y);
  // The menu source is stored on the control the menu is built for (the
  // table, or a header button or editor of it).
  const Control* source = requester ? requester : this;
  bool tools_inline = tools_menu_mode == ctx_tools_always_inline ||
                      (tools_menu_mode == ctx_tools_inline_when_alone && before == 0 && !header_click) ||
                      source->menu_reason != ctx_menu_source_popup;
  // Step 5: the beginning hooks, the table's then the window's.
  table_menu_hook_begin(menu);
  if (window) window->table_menu_hook_begin(this);
  if (!control_is_alive(this)) return true;
  // Step 6.
  if (header_click) {
    column_header_menu_add(menu, context_column);
    menu_separator_add();
  }
  // Step 7.
  table_menu_hook_rows(menu);
  if (window) window->table_menu_hook_rows(this);
  if (!control_is_alive(this)) return true;
  // Step 8.
  const TableColumn* col = column(context_column);
  if (col && is_valid_row(context_row) && col->type == table_column_text && (col->flags & COLUMN_READ_ONLY))
    menu.item_add("Copy cell text", ctx_cmd_copy_cell);
  // Step 9.
  if (!(flags & control_disabled)) {
    ctx_row_items_add(*this, menu, header_click);
    if (tools_inline) {
      table_menu_add(menu);
      menu.options_sort_last_group();
    }
  }
  // Step 10.
  table_menu_hook_tools(menu);
  if (window) window->table_menu_hook_tools(this);
  if (!control_is_alive(this)) return true;
  // Step 11.
  Menu* options = menu.submenu_add("Table options", nullptr, 0);
  if (options) {
    options_menu_add(*options);
    ctx_submenu_drop_when_empty(menu, options);
  }
  // Step 12.
  if (!tools_inline) {
    Menu* tools = menu.submenu_add("Table tools", nullptr, 0);
    if (tools) {
      table_menu_add(*tools);
      if (tools->count() > 0) tools->radio_options_sort(ctx_first_command, ctx_last_command, nullptr, false);
      ctx_submenu_drop_when_empty(menu, tools);
    }
  }
  // Step 13.
  table_menu_hook_end(menu);
  if (window) window->table_menu_hook_end(this);
  return false;
}

void TableControl::column_header_menu_add(Menu& target, int c) {
  const TableColumn* col = column(c);
  if (!col) return;
  const int v = visible_row_count;
  // Step 1.
  int count = target.count();
  if (count == 0 || !target.is_separator(count - 1)) target.separator_add();
  // Step 2.
  if (v > 0) {
    if (is_column_sortable(c)) {
      target.item_add("Sort ascending", ctx_cmd_sort_ascending, table_menu_glyph_picture(ctx_glyph_sort_ascending));
      target.item_add("Sort descending", ctx_cmd_sort_descending,
                      table_menu_glyph_picture(ctx_glyph_sort_descending));
    }
    if (c == sort_column || c == sort2_column) target.item_add("Don't sort rows", ctx_cmd_column_sort_off);
  }
  // Step 3.
  if (col->has_text_width()) target.item_add("Column width: maximize", ctx_cmd_width_maximize);
  target.item_add("Column width: minimize", ctx_cmd_width_minimize);
  // Steps 4 and 5.
  const bool text_or_integer = col->type == table_column_text || col->type == table_column_integer;
  if (v > 0 && !(col->flags & COLUMN_NOT_COPIED) && text_or_integer)
    target.item_add("Copy entire column to clipboard", ctx_cmd_copy_column);
  if (col->type == table_column_checkbox && v > 0) {
    target.item_add("Check all", ctx_cmd_check_all);
    target.item_add("Uncheck all", ctx_cmd_uncheck_all);
    target.item_add("Toggle all", ctx_cmd_toggle_all);
  }
  // Step 6.
  const bool editable = ctx_column_is_editable_text(*col) || col->type == table_column_integer;
  if (editable && (table_flags & CTX_TABLE_PASTE_ROWS) && clipboard_has_text())
    target.item_add("Paste new rows", ctx_cmd_paste_rows);
  // Step 7.
  if (col->type == table_column_text && !(col->flags & CTX_COLUMN_NO_SEARCH) &&
      (ctx_column_is_editable_text(*col) || selection_mode != 0) && v > 1) {
    target.item_add("Search column", ctx_cmd_search_column);
    if (replace_row >= 0) {
      bool shortcut = !(table_flags & CTX_TABLE_NO_CONTINUE_SHORTCUT);
      target.item_add(shortcut ? "Search column/continue\tCtrl+N" : "Search column/continue",
                      ctx_cmd_search_column_continue);
    }
  }
  // Step 8.
  if (editable && v > 1) {
    if (!(col->flags & CTX_COLUMN_NO_SET)) target.item_add("Set entire column", ctx_cmd_set_column);
    if (!(col->flags & COLUMN_LIST_ONLY) && col->type != table_column_integer)
      target.item_add("Trim column whitespace", ctx_cmd_trim_column);
  }
  // Step 9.
  if ((col->flags & CTX_COLUMN_RESET) && v > 1) target.item_add("Reset entire column", ctx_cmd_reset_column);
  // Step 10.
  column_header_menu_extend(target, c);
  // Step 11.
  if (table_flags & CTX_TABLE_COLUMN_OPTIONS_DIRECT) {
    column_menu_add(target);
    return;
  }
  Menu* options = target.submenu_add("Column options", nullptr, 0);
  if (!options) return;
  column_menu_add(*options);
  ctx_submenu_drop_when_empty(target, options);
}

void TableControl::context_menu_open() {
  const TableColumn* col = column(focus_column);
  if (selection_mode != 0 || !col || col->is_hidden()) {
    Control::context_menu_open();
    return;
  }
  // The header's rectangle in the window's logical space, as a right click
  // there would report it.
  Rect r;
  header_button(focus_column)->rect_unscaled(r);
  Point centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  context_menu_popup(Rect(centre.x, centre.y, INT_MIN, INT_MIN), context_menu_open_flags);
}
