// TableDialog (table_dialog.h): building the message, checkbox and
// buttons, the layout, the run and its endings, and the settings.
#include "qx/forms/table_dialog.h"

#include "qx/controls/button.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/divider.h"
#include "qx/stdcontrols/text_control.h"
#include "qx/system/ini_settings_store.h"
#include "qx/window/stock_pictures.h"

namespace {

// The table's width flag: recompute without a re-layout.
constexpr int table_dialog_widths_no_refresh = 0x2;

// Does nothing while the window does not exist. The building methods can therefore be called
// before or after create: earlier controls are attached by create, later ones at once.
void table_dialog_attach(FormWindow* window, Control* control) {
  if (!control || !window->hwnd) return;
  control->window_set(window);
  control->shown_set(true);
}

}  // namespace

TableDialog::TableDialog() {
  screen_fraction_set(table_dialog_screen_share);
  creation_style = table_dialog_creation_close_static;
}

TableDialog::~TableDialog() {
  // Closing here still runs this class's closing_hook, which saves the settings while the table
  // exists. Overrides in a derived class no longer apply at this point, as its part is already
  // destroyed.
  if (hwnd) close_now(close_no_ask);
  controls_detach();
  // The owned controls go in a fixed order: the divider, the buttons (last
  // first), the checkbox and the message; then the texts and the table with
  // the members.
  divider.reset();
  while (!buttons.empty()) buttons.pop_back();
  checkbox.reset();
  message.reset();
}

// ---- building ----

TextControl* TableDialog::message_set(const char* text) {
  // A later call changes the text of the same control, so a pointer returned earlier stays good.
  if (!message) {
    message = std::make_unique<TextControl>();
    table_dialog_attach(this, message.get());
  }
  message->text_set(text ? text : "");
  layout_invalidate();
  return message.get();
}

TextControl* TableDialog::heading_set(const char* text) {
  // Heading and message are one control, so setting a heading replaces the message's text.
  TextControl* t = message_set(text);
  t->heading_style_set();
  button_row_mode_set(table_dialog_buttons_plain);
  return t;
}

CheckboxControl* TableDialog::checkbox_add(const char* text, bool checked) {
  // Assigning destroys any earlier checkbox, and pointers returned for it end there.
  checkbox = std::make_unique<CheckboxControl>();
  checkbox->text_set(text ? text : "");
  checkbox->check_set(checked, 0);
  table_dialog_attach(this, checkbox.get());
  layout_invalidate();
  return checkbox.get();
}

ButtonControl* TableDialog::add_button(const char* text, int command, const char* tip, Picture* icon) {
  auto button = std::make_unique<ButtonControl>();
  // The plain pointer is taken before the button moves into the vector. It stays valid as the
  // vector grows, because the vector holds owning pointers and not the buttons themselves.
  ButtonControl* b = button.get();
  b->setup(text ? text : "", icon, command, tip);
  b->balloon_title = String(text ? text : "");
  b->font_scale = table_dialog_button_scale;
  buttons.push_back(std::move(button));
  table_dialog_attach(this, b);
  layout_invalidate();
  return b;
}

ButtonControl* TableDialog::add_ok_button() {
  return add_button("OK", table_dialog_command_ok, nullptr, stock_picture_named("OK"));
}

ButtonControl* TableDialog::add_cancel_button() {
  return add_button("Cancel", table_dialog_command_cancel, nullptr, stock_picture_named("Cancel"));
}

ButtonControl* TableDialog::add_help_button() {
  ButtonControl* b = add_button("", table_dialog_command_help, nullptr, stock_picture_named("Help"));
  b->button_state |= button_help;
  return b;
}

void TableDialog::button_row_mode_set(int mode) {
  // Setting the current mode again keeps the existing divider. A divider exists only in the
  // divided mode; a change to another mode destroys it.
  if (mode == button_row_mode) return;
  button_row_mode = mode;
  if (mode == table_dialog_buttons_divided) {
    divider = std::make_unique<DividerControl>();
    table_dialog_attach(this, divider.get());
  } else {
    divider.reset();
  }
  layout_invalidate();
}

// ---- running ----

bool TableDialog::create(WindowBase* parent, const char* caption) {
  if (parent && is_alive(parent)) owner_set(parent->owner_outermost());
  if (caption) caption_set(caption);
  // The flag is read at this moment, so dialog_flags must be set before create is called.
  const uint32_t style =
      (dialog_flags & table_dialog_flag_close_live) ? table_dialog_creation : table_dialog_creation_close_static;
  if (!create_with_style(style) || !hwnd) return false;
  table.window_set(this);
  table.shown_set(true);
  for (Control* c : {static_cast<Control*>(message.get()), static_cast<Control*>(checkbox.get()),
                     static_cast<Control*>(divider.get())})
    table_dialog_attach(this, c);
  for (auto& b : buttons) table_dialog_attach(this, b.get());
  // Clears the result of an earlier run, so a dialog that is created again and closed by its close
  // box does not return the old value.
  result = table_dialog_no_result;
  // The columns take their relative widths now that the headers know
  // their font; the saved widths, if any, follow when the dialog runs.
  table.column_widths_from_ratios(0);
  layout_invalidate();
  return true;
}

void TableDialog::settings_file_set(const String& file, const char* section) {
  settings_file = file;
  settings_section = String(section ? section : "");
  // The table's state is stored under this name, so it is set together with the file and the
  // section.
  table.name = String(table_dialog_table_name);
}

int TableDialog::run(int row, uint32_t flags) {
  if (!hwnd) return table_dialog_no_result;
  // Set before the settings are loaded; the scroll further down reads this field and not the
  // argument.
  first_row = row;
  settings_file_exchange(true);
  // Loading goes through virtual methods, and activating the window can run other code too, so the
  // window is checked again after these steps. If it is gone, the result so far is returned.
  if (!hwnd) return result;
  table.feature_buttons_update();
  activate_or_restore();
  if (!hwnd || !is_alive(this)) return result;
  if (!no_initial_focus) {
    // A row outside the table gets no focus.
    if (table.is_valid_row(row)) {
      // The column is chosen in three steps: the table's focus column if valid, else the row's
      // first editable one, else column 0. A table with no focus column and no editable cells thus
      // puts the focus in column 0.
      int column = table.is_valid_column(table.focus_column) ? table.focus_column : table.row_first_editable_column(row);
      if (!table.is_valid_column(column)) column = 0;
      table.focus_cell_set(row, column, static_cast<int>(flags | table_dialog_run_focus_flag));
    }
    control_focus(&table);
    activate();
    if ((flags & table_dialog_run_scroll) && table.is_valid_row(first_row)) table.scroll_to_row(first_row, 0);
  }
  // The hook may end the dialog, in which case the loop is skipped and the value it ended with is
  // returned.
  if (run_start && hwnd) run_start(*this);
  if (hwnd && is_alive(this)) message_loop();
  return result;
}

void TableDialog::end_with(int value) {
  // An open cell editor keeps what it holds.
  table.edit_end(true);
  // Stored before the close, because run returns this field once the loop is over.
  result = value;
  close(close_no_ask);
}

ButtonControl* TableDialog::button_of_command(int command) const {
  for (const auto& b : buttons)
    if (b->command_plain == command) return b.get();
  return nullptr;
}

// ---- settings ----

void TableDialog::settings_file_exchange(bool load) {
  // Without a file, nothing is loaded or saved.
  if (settings_file.is_empty()) return;
  INI_SettingsStore store(settings_file);
  store.set_path(settings_section.c_str());
  // Settles the direction for everything below: settings_exchange is the same code for reading and
  // writing, and this flag tells it which one is meant.
  store.writing = !load;
  settings_exchange(store);
}

void TableDialog::settings_exchange(SettingsStore& store) {
  // On loading, the relative widths come first, so that saved widths read by state_save can
  // replace them. On saving they are left out, as they would overwrite the widths the user has
  // set.
  if (!store.writing) table.column_widths_from_ratios(table_dialog_widths_no_refresh);
  options_exchange(store);
  // Called in both directions, for loading as well as saving, whatever its name suggests.
  table.state_save(store);
  exchange_position(store, "WindowPosition");
}

// ---- window operations ----

int TableDialog::arrange() {
  if (!hwnd) return 0;
  // The order of the calls below is the order of the rows from top to bottom; the row hooks of a
  // derived dialog put theirs in between.
  ArrangeList list;
  rows_first(list);
  if (message) list.add(message.get(), arrange_new_row);
  rows_above_table(list);
  list.add(&table, arrange_new_row | arrange_fills_height);
  rows_below_table(list);
  if (checkbox) list.add(checkbox.get(), arrange_new_row);
  rows_above_buttons(list);
  if (button_row_mode == table_dialog_buttons_divided && divider) list.add(divider.get(), arrange_new_row);
  for (size_t i = 0; i < buttons.size(); ++i) {
    // Only the first button starts the row; the others follow it. Three buttons in the divided
    // mode get the default entry, fixed and fixed, so the button added first is the default one.
    uint32_t entry = arrange_fixed;
    if (i == 0)
      entry = button_row_mode == table_dialog_buttons_no_default ? static_cast<uint32_t>(arrange_new_row)
                                                                 : table_dialog_default_entry;
    list.add(buttons[i].get(), entry);
  }
  rows_last(list);
  const uint32_t arrange_flags =
      button_row_mode == table_dialog_buttons_plain ? table_dialog_arrange_plain : table_dialog_arrange_divided;
  return controls_arrange_list(arrange_flags, list);
}

bool TableDialog::on_command(int id, LPARAM source) {
  // Any command that has a button ends the dialog. A derived dialog whose button should leave it
  // open must handle that command before calling this method.
  if (button_of_command(id)) {
    end_with(id);
    return true;
  }
  return FormWindow::on_command(id, source);
}

bool TableDialog::cell_double_click_hook(Control* table_control, int row, int column) {
  if (table_control != &table || !table.is_valid_row(row)) return false;
  // The row index itself becomes the result, so a double click on row 3 makes run return 3. Clicks
  // outside the valid rows are left unhandled.
  end_with(row);
  return true;
}

void TableDialog::closing_hook() {
  FormWindow::closing_hook();
  // The result is not looked at, so the settings are saved after Cancel or the close box just as
  // after OK.
  settings_file_exchange(false);
}
