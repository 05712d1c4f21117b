// The main window's menus: the menu bar built once (File, Options, Table;
// Cell, Column, Row and Tools empty until they open), the menus filled each
// time they open, the "Sort on column" sub-menu and its choice, the check
// marks set when a menu opens, and the context-menu entries of a
// document's warnings list and table columns.
#include <climits>
#include <string>

#include "editor/csv_main_window.h"
#include "editor/editor_pictures.h"
#include "editor/recent_files_panel.h"
#include "qx/core/charset_names.h"
#include "qx/forms/interface_menu.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/window/menu_bar.h"
#include "qx/window/menu_standard.h"
#include "qx/window/stock_pictures.h"

namespace {

// A text and command of a menu built from a table.
struct MenuRow {
  // A null text stands for a separator. In the text, an ampersand marks the access key and a tab
  // sets off the shortcut shown at the right.
  const char* text;
  int command;
};

// The fixed part of the File menu; file_menu_build lets file_menu_extend add its entries after
// these and puts Exit last.
const MenuRow file_rows[] = {
    {"&New file", 11373},        {"&Open file\tCtrl+O", 11374}, {"Open nonstandard file\tCtrl+Shift+O", 16196},
    {"&Save file\tCtrl+S", 11375}, {"Save file &as", 11158},      {"&Close file", 11376},
    {nullptr, 0},                {"File properties", 16205},    {"Explore folder", 16210},
    {"Export select columns", 11347}, {"Export to HTML", 16215}, {"Import from CSV file", 11297},
    {"Print", 11467},            {"Restore backup", 11464},
};

// Added as they stand by rows_add, which does not replace a "%s"; only row_menu_fill does that.
const MenuRow table_rows[] = {
    {"Bookmark/return\tF4", 16221}, {"Bookmark/set\tShift+F4", 16222}, {"Column settings", 16232},
    {"Deselect all rows", 11152},   {"Jump to row", 11303},            {"Maximize all column widths", 11456},
    {"Minimize all column widths", 11145}, {"Select all rows", 11212},
};

// The Row menu; "%s" becomes "s" with two or more rows selected.
const MenuRow row_rows[] = {
    {"Copy row%s\tCtrl+Shift+C", 16194}, {"Create row", 16155},
    {"Cut row%s\tCtrl+Shift+X", 16193},  {"Delete row%s\tAlt+Delete", 16160},
    {"Duplicate row%s", 16158},          {"Insert row before\tAlt+Shift+Insert", 16156},
    {"Insert row after\tAlt+Insert", 16157}, {"Move row%s up\tAlt+PageUp", 11299},
    {"Move row%s down\tAlt+PageDown", 11300}, {"Paste row(s)\tCtrl+Shift+V", 16195},
    {"Shift cells left/right", 16166},   {nullptr, 0},
    {"Destructive paste\tCtrl+Alt+Shift+V", 16217},
};

// These commands act through the focus column, which column_menu_fill makes the context column
// before adding them.
const MenuRow column_rows[] = {
    {"Combine columns", 16207},   {"Copy column", 16198},       {"Create column", 16152},
    {"Cut column", 16204},        {"Delete column", 16159},     {"Insert column after", 16154},
    {"Insert column before", 16153}, {"Move column left", 16177}, {"Move column right", 16178},
    {"Paste column", 16197},      {"Rename column", 16162},     {"Search column\tCtrl+Shift+N", 16181},
    {"Search column/continue\tCtrl+N", 16182}, {"Set entire column", 16183}, {"Split column", 16211},
    {"Trim column whitespace", 16192},
};

const MenuRow tools_rows[] = {
    {"Cell copy mode", 16229},   {"Cell move mode", 16228},   {"Cell swap mode", 16235},
    {"Deduplicate rows", 16174}, {"Global find\tCtrl+F2", 16169}, {"Global find/replace\tAlt+F2", 16170},
    {"Global find/next\tF2", 16171}, {"Global find/previous\tShift+F2", 16209}, {"Graph", 16214},
    {"Shuffle rows", 16216},     {"Spell check table", 16167}, {"Trim whitespace", 16168},
};

// Several texts match the Column menu, but the commands have numbers of their own: "Copy column"
// is 16199 here and 16198 there. Keep the two tables apart when changing either.
const MenuRow column_context_rows[] = {
    {"Combine columns", 16208},  {"Copy column", 16199},       {"Delete column", 16184},
    {"Insert column after", 16186}, {"Insert column before", 16185}, {"Move column left", 16187},
    {"Move column right", 16188}, {"Rename column", 16189},
};
// Held apart from the other context rows so that a column flagged column_no_search can go without
// them.
const MenuRow column_context_search_rows[] = {
    {"Search column\tCtrl+Shift+N", 16190},
    {"Search column/continue\tCtrl+N", 16191},
};
// The picture of "Sort on column".
constexpr int32_t sort_picture_resource = 2910;
// A column whose cells the column search leaves alone.
constexpr uint32_t column_no_search = 0x8;

// The array's size is deduced, so a table needs no end mark; a row with a null text adds a
// separator and does not end the loop.
template <size_t N>
void rows_add(Menu& menu, const MenuRow (&rows)[N]) {
  for (const MenuRow& r : rows) {
    if (r.text)
      menu.item_add(r.text, r.command);
    else
      menu.separator_add();
  }
}

// The Row menu's "%s": "s" or nothing.
std::string plural_text(const char* pattern, bool plural) {
  // Only the first "%s" is replaced: "Copy row%s" gives "Copy rows" or "Copy row", while "Create
  // row" comes back unchanged.
  std::string text(pattern);
  size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, plural ? "s" : "");
  return text;
}

}  // namespace

// ---- the menu bar ----

void CSV_MainWindow::build_menus() {
  // The order of the calls in this method is the order of the menus in the bar.
  file_menu_build();
  Menu* options = menu_bar_menu_add(menu_bar, "&Options", nullptr);
  options->item_add("Preferences\tAlt+P", 16150);
  options->item_add("Filter settings", command_filter_settings);
  options->item_add("Customize toolbar", toolbar_command_customize);
  // Kept so that charset_menu_check can move the mark later without building the sub-menu again.
  charset_menu = menu_charset_submenu_add(*options, default_charset);
  options->separator_add();
  options->check_item_add("Copy rows: no column names", command_copy_rows_no_names, &copy_rows_no_names);
  // This entry and the multiline one are given no flag to follow, because their state belongs to
  // the current document; on_menu_open2 sets their marks at each opening. The entries with a
  // pointer follow a field of the window.
  options->check_item_add("Display warnings", command_display_warnings);
  options->check_item_add("Display toolbar", toolbar_command_display, &toolbar_shown);
  options->check_item_add("Fixed width font", 16231, &fixed_pitch);
  options->check_item_add("Lock file", 11081, &LockFile);
  options->check_item_add("Multiline editing mode", command_multiline_mode);
  options->check_item_add("Warn if too few columns", command_warn_too_few, &warn_too_few);
  // The flag is chosen once, when the menus are built, so a start page must already exist then for
  // its flag to be used. exchange_key makes the same choice for the stored setting.
  bool* sorted = start_page ? &start_page->sort : &sort_recent_files;
  options->check_item_add("Welcome: alphabetize files", command_start_page_resort, sorted);
  help_item_add(*options, "Help - Options menu", 16200);

  // The menus given a command here start empty. The command is how on_menu_open recognizes them
  // and knows what to fill in.
  menu_bar_menu_add(menu_bar, "C&ell", nullptr, command_menu_cell, menu_index_end);
  menu_bar_menu_add(menu_bar, "&Column", nullptr, command_menu_column, menu_index_end);
  menu_bar_menu_add(menu_bar, "&Row", nullptr, command_menu_row, menu_index_end);

  Menu* table = menu_bar_menu_add(menu_bar, "T&able", nullptr);
  rows_add(*table, table_rows);
  // Kept because menu_radio_chosen must tell this sub-menu's entries from other radio entries.
  sort_menu = table->submenu_add("Sort on column", editor_picture(sort_picture_resource), command_menu_sort);
  table->item_add("Table statistics", 11151);
  help_item_add(*table, "Help - Table menu", 16223);

  menu_bar_menu_add(menu_bar, "&Tools", nullptr, command_menu_tools, menu_index_end);
  add_interface_menu(menu_bar, nullptr);
  menu_window_add(this, menu_bar);
}

void CSV_MainWindow::file_menu_build() {
  Menu* file = menu_bar_menu_add(menu_bar, "&File", nullptr);
  rows_add(*file, file_rows);
  file_menu_extend(*file);
  // Comes after file_menu_extend, so that Exit stays at the bottom whatever was added.
  file->separator_add();
  file->item_add("E&xit\tCtrl+F4", 11140);
}

// The first of the window's texts decides this; while it is empty, help_item_add leaves out the
// help entries of all these menus.
bool CSV_MainWindow::has_help_file() { return texts[0].length > 0; }

// The separator is added together with the entry, so a menu without help does not end in a stray
// line.
void CSV_MainWindow::help_item_add(Menu& menu, const char* text, int command) {
  if (!has_help_file()) return;
  menu.separator_add();
  menu.item_add(text, command, stock_picture_named("Help"));
}

// ---- menus filled when they open ----

void CSV_MainWindow::on_menu_open(Menu* menu) {
  DocumentWindow::on_menu_open(menu);
  if (!menu) return;
  // The filled menus are emptied even when no document is open, so entries from an earlier opening
  // cannot linger. The document test also guards the fill methods, which use the current document
  // or table without testing it. The character set menu is only marked anew, not refilled.
  switch (menu->parent_command) {
    case command_menu_row: menu->options.clear(); if (current_document()) row_menu_fill(*menu); break;
    case command_menu_column: menu->options.clear(); if (current_document()) column_menu_fill(*menu); break;
    case command_menu_sort: menu->options.clear(); if (current_document()) sort_menu_fill(*menu); break;
    case command_menu_cell: menu->options.clear(); if (current_document()) cell_menu_fill(*menu); break;
    case command_menu_tools: menu->options.clear(); if (current_document()) tools_menu_fill(*menu); break;
    case menu_command_charset: charset_menu_check(); break;
    default: break;
  }
}

void CSV_MainWindow::row_menu_fill(Menu& menu) {
  int first = -1;
  // Only the number of selected rows matters here; the first row that the call also delivers is
  // not used. One selected row gives "Delete row", two give "Delete rows".
  bool plural = current_table()->selected_row_count(first) >= 2;
  for (const MenuRow& r : row_rows) {
    if (r.text)
      menu.item_add(plural_text(r.text, plural).c_str(), r.command);
    else
      menu.separator_add();
  }
  help_item_add(menu, "Help - Row menu", 16202);
}

void CSV_MainWindow::column_menu_fill(Menu& menu) {
  CSV_TableControl& table = *current_table();
  // From the menu bar no header was clicked, so the column in focus becomes the context column;
  // the check entries below are built for it.
  table.context_column = table.focus_column;
  rows_add(menu, column_rows);
  // The separator is added only when check entries follow it.
  if (column_valid(table.context_column)) {
    menu.separator_add();
    column_check_items_add(table, menu, table.context_column);
  }
  help_item_add(menu, "Help - Column menu", 16201);
}

// Shared by the Column menu and the table's header menu. A column that is not valid adds nothing.
void CSV_MainWindow::column_check_items_add(TableControl& table, Menu& menu, int column) {
  if (!table.is_valid_column(column)) return;
  // Check items: the menu draws their box, checked while the column's
  // flag is on.
  MenuOption* html = menu.check_item_add("Don't export to HTML", command_column_no_html);
  // The mark is read from the table each time the menu is filled, so no pointer to a column flag
  // is kept.
  html->check_set(table.is_column_not_exported(column));
  MenuOption* print = menu.check_item_add("Don't print", command_column_no_print);
  print->check_set(table.is_column_not_printed(column));
}

// Each entry carries its column's index as its radio value, which menu_value_command later hands
// to sort_set. Column 0 is not offered, so with one column or none the sub-menu stays empty.
void CSV_MainWindow::sort_menu_fill(Menu& menu) {
  CSV_TableControl& table = *current_table();
  if (table.column_count() <= 1) return;
  menu.radio_item_add("No sorting", sort_menu_none, 0);
  menu.separator_add();
  bool unicode = is_unicode();
  for (int c = 1; c < table.column_count(); ++c) {
    // A skipped column does not shift the values of the rest: if column 2 of 1 to 3 is left out,
    // the entries still carry 1 and 3.
    if (table.column_participates_query(c, 0)) continue;
    if (unicode) {
      String name = table.column_name_w(c);
      menu.radio_item_add_w(name.c_str_w(), c, 0);
    } else {
      menu.radio_item_add(table.column_name(c).c_str(), c, 0);
    }
  }
  // A sort_column below 1 means no sorting and marks the first entry; a sort_column of 3 marks the
  // entry with value 3.
  menu.radio_check(table.sort_column >= 1 ? table.sort_column : sort_menu_none, 0);
}

// The option is looked up by its address, not its value, since radio entries of other menus may
// carry equal numbers. Whatever is not found in the sort sub-menu goes to the base class.
bool CSV_MainWindow::menu_radio_chosen(WindowBase* menu_window, MenuOption* option) {
  if (!sort_menu || !option) return DocumentWindow::menu_radio_chosen(menu_window, option);
  for (MenuOption& o : sort_menu->options) {
    if (&o == option) {
      menu_value_command(command_menu_sort, option->radio_value);
      return true;
    }
  }
  return DocumentWindow::menu_radio_chosen(menu_window, option);
}

void CSV_MainWindow::menu_value_command(int command, int value) {
  CSV_TableControl* table = current_table();
  if (command != command_menu_sort || !table) return;
  // The value for no sorting is tested first, as it is not a column. Other values must name a
  // column that is valid now before the table is sorted on it.
  if (value == sort_menu_none)
    table->sort_off(0);
  else if (table->is_valid_column(value))
    table->sort_set(value, true, true);
}

void CSV_MainWindow::cell_menu_fill(Menu& menu) {
  CSV_Instance& d = *current_document();
  Control* control = d.table.editor_get();
  // The cell editor takes the keyboard focus through the table, which stays
  // the window's focus control: the focus is in the editor when the focus
  // control's active leaf lies in it.
  Control* leaf = focus_control ? focus_control->active_leaf() : nullptr;
  // Without an editor that holds the focus, the menu stays empty.
  if (!control || !leaf || !control->contains_control(leaf)) return;
  auto* editbox = dynamic_cast<EditboxControl*>(control);
  // The control's entries with its tools, gathered in its own menu.
  uint32_t flags_before = control->flags;
  // The two flags are switched on only while the entries are gathered, so their earlier state is
  // noted first.
  uint32_t options_before = editbox ? editbox->options2 : 0;
  control->flags |= cell_menu_control_flag;
  if (editbox) editbox->options2 |= cell_menu_editor_flag;
  // Entries already in the control's own menu are not copied or removed. With 2 there before and 7
  // after, the last 5 are copied and then taken out from the end until 2 remain.
  int before = control->menu.count();
  control->context_menu_entries_add(control, INT_MIN, INT_MIN);
  // Gathering the entries can destroy the control. In that case its flags are not restored, since
  // that would touch a dead object.
  if (!control_is_alive(control)) return;
  for (int i = before; i < control->menu.count(); ++i) menu.option_add_copy(*control->menu.option_at(i));
  while (control->menu.count() > before) control->menu.option_remove(control->menu.count() - 1);
  // Only the borrowed bit goes back to its earlier state; changes to other bits made meanwhile are
  // kept. The editor's options2 is handled in the same way.
  control->flags = (control->flags & ~cell_menu_control_flag) | (flags_before & cell_menu_control_flag);
  if (editbox) editbox->options2 = (editbox->options2 & ~cell_menu_editor_flag) | (options_before & cell_menu_editor_flag);
}

void CSV_MainWindow::tools_menu_fill(Menu& menu) {
  String undo_text = undo_menu_text();
  // The undo text is made anew at each opening. With nothing to undo the entry is disabled but
  // stays, so the entries below keep their places.
  menu.item_add_w(undo_text.c_str_w(), command_undo, nullptr, undo_available() ? 0u : static_cast<uint32_t>(menu_option_disabled));
  menu.separator_add();
  rows_add(menu, tools_rows);
  help_item_add(menu, "Help - Tools menu", 16203);
}

// ---- the state update when a menu opens ----

void CSV_MainWindow::on_menu_open2(WindowBase* menu_window, Menu* menu) {
  DocumentWindow::on_menu_open2(menu_window, menu);
  if (!menu) return;
  CSV_Instance* d = current_document();
  // The search gives null for a menu without the entry, so these steps can run for whichever menu
  // opens. With no document open the mark is cleared.
  if (MenuOption* multiline = MenuOption::find_by_command(menu, command_multiline_mode))
    multiline->check_set(d && d->edit_mode == csv_mode_multiline);
  if (MenuOption* warnings = MenuOption::find_by_command(menu, command_display_warnings))
    warnings->check_set(d && d->warnings_visible);
  if (charset_menu && MenuOption::find_submenu_by_parent(menu, menu_command_charset)) charset_menu_check();
}

// Finds the radio value of the default character set by counting through the code page choices.
// This relies on the sub-menu having been numbered in the same order from command_charset_first.
// If the set is not among the offered choices, the marks stay as they are.
void CSV_MainWindow::charset_menu_check() {
  if (!charset_menu) return;
  int32_t wanted = default_charset;
  int32_t command = command_charset_first;
  CollectionPosition cursor{};
  for (const CharsetData* entry = codepage_choice_first(cursor); entry; entry = codepage_choice_next(cursor)) {
    // Choices that are not offered take no number. If the first is not offered but the next two
    // are, the third choice has command_charset_first plus 1.
    if (!(entry->flags & CHARSET_CHOICE_OFFERED)) continue;
    if (entry->charset == wanted) {
      charset_menu->radio_check(command, 0);
      return;
    }
    ++command;
  }
}

// ---- context menus of a document's controls ----

bool CSV_MainWindow::context_menu_begin_hook(Control* control, Menu& menu, int x, int y) {
  CSV_Instance* d = current_document();
  // Only the warnings list of the current document gets these entries; other controls are left to
  // the base class.
  if (!d || control != &d->warnings_list) return DocumentWindow::context_menu_begin_hook(control, menu, x, y);
  int index = d->warnings_list.entry_at_point(x, y);
  // A click below the entries gives a negative index, and then nothing is added, not even the
  // separator.
  if (index >= 0) {
    menu.item_add("Go to row\tDbl Click", command_warning_go);
    menu.item_add("Dismiss", command_warning_dismiss);
    // Offered only when the warning under the pointer has data to copy.
    if (d->warnings_list.entry_data(index).length > 0) menu.item_add("Copy extra data", command_warning_copy_data);
    menu.separator_add();
  }
  return false;
}

// The table's context_column must be set before this call, as it selects the column. If it names
// no column, the menu is left as it was.
void CSV_MainWindow::column_context_menu_add(TableControl& table, Menu& menu) {
  const TableColumn* column = table.column(table.context_column);
  if (!column) return;
  rows_add(menu, column_context_rows);
  if (!(column->flags & column_no_search)) rows_add(menu, column_context_search_rows);
  // The final order comes from this sort and not from the two tables, so the search entries need
  // not stay at the end.
  menu.options_sort();
}

// ---- the document table's column menus ----

void CSV_TableControl::column_header_menu_extend(Menu& menu, int column) {
  // A table without a main window adds no entries; the same holds for column_menu_extend.
  if (main_window) main_window->column_check_items_add(*this, menu, column);
}

void CSV_TableControl::column_menu_extend(Menu& menu) {
  if (main_window) main_window->column_context_menu_add(*this, menu);
}
