// MacroManager (macro_manager.h): the table and buttons, filling, adding,
// deleting, storing, the window's commands and the edit box's entry.
#include "qx/forms/macro_manager.h"

#include <cstdio>

#include "qx/controls/arrange_rows.h"
#include "qx/forms/speech_window.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_macros.h"
#include "qx/stdcontrols/editbox_tool_hooks.h"
#include "qx/system/settings_store.h"
#include "qx/system/sound.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/stock_pictures.h"

namespace {

// Shows the edit boxes' keystroke macros in a table and writes them back when the window is
// accepted. on_after_create builds the controls and fill copies the slots in; from then on edits
// live only in the table until store writes the count and the texts. Play and Record run nothing
// themselves: they store, leave a signed request in result and close, and
// macro_manager_editbox_run hands that request to its caller. A row's number is its slot number
// throughout, which is why deleting a row renumbers the table.
struct MacroColumn {
  const char* name;
  uint32_t flags;
  double width;
  const char* tip;
};

// In the order of MacroManagerColumn.
constexpr MacroColumn macro_columns[] = {
    {"Slot", COLUMN_NUMERIC_SORT | COLUMN_READ_ONLY, 1.0, "The slot number for the macro."},
    {"Macro", 0, 4.0, "The keystrokes that the macro will play out."},
    {"Hotkey-Play", COLUMN_READ_ONLY, 1.0, "The hotkey to play the macro (cannot be changed)."},
    {"Hotkey-Record", COLUMN_READ_ONLY, 1.0, "The hotkey to begin recording over the macro (cannot be changed)."},
};

struct MacroFeature {
  const char* caption;
  int command;
  const char* tip;
  uint32_t flags;
};

constexpr MacroFeature macro_features[] = {
    {"Add", macro_command_add, "Add a new macro.", 0},
    {"Delete", macro_command_delete, "Delete the selected macro.", macro_button_needs_row},
    {"Play", macro_command_play, "Play the selected macro.", macro_button_needs_row},
    {"Record", macro_command_record, "Record a new macro in this slot.", macro_button_needs_row},
};

String macro_slot_text(int n) {
  // Sixteen bytes hold any 32-bit number: the longest, -2147483648, takes 11 characters and the
  // terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%d", n);
  return String(text);
}

}  // namespace

MacroManager::MacroManager()
    : ToolWindow(macro_manager_caption, macro_manager_help_topic, macro_manager_section) {
  icon_set(stock_picture_named(macro_manager_picture_name));
  screen_fraction_set(macro_manager_screen_share);
}

MacroManager::~MacroManager() {
  // The table and buttons are members and are destroyed after this body, so the window has to be
  // closed and the controls detached here, while they still exist.
  if (hwnd) close_now(close_no_ask | close_no_animation);
  controls_detach();
}

bool MacroManager::setup(WindowBase* parent) {
  result = 0;
  maximizable_set(false);
  return tool_open(parent, macro_manager_style);
}

// ---- building ----

void MacroManager::table_build() {
  table.name_set(macro_manager_table_name);
  table.columns_add_begin();
  for (const MacroColumn& c : macro_columns) {
    // Cells are later addressed by the MacroManagerColumn values, so a new or moved column must
    // change both the table of columns and the enum, or texts land in the wrong column.
    int column = table.column_add(c.name, c.flags, c.width);
    table.column_balloon_help_set(column, c.name, c.tip);
  }
  table.columns_add_end();
  for (const MacroFeature& f : macro_features)
    table.feature_button_add(f.caption, f.command, f.tip, nullptr, f.flags, nullptr, nullptr);
}

void MacroManager::buttons_build() {
  ok_button.setup("OK", stock_picture_named("OK"), macro_command_ok, "Save changes and exit.");
  ok_button.default_set(true);
  cancel_button.setup("Cancel", stock_picture_named("Cancel"), macro_command_cancel, "Exit without saving.");
  help_button.setup("Help", stock_picture_named("Help"), macro_command_help, "Display help on this window.");
  for (ButtonControl* b : {&ok_button, &cancel_button, &help_button}) {
    // Copies the caption, so setup must have run for each button before this loop.
    b->balloon_title = b->caption;
    b->font_scale = macro_manager_button_scale;
    b->window_set(this);
  }
}

void MacroManager::on_after_create() {
  ToolWindow::on_after_create();
  table_build();
  table.window_set(this);
  buttons_build();
  fill();
  // arrange does nothing until this is set, so a call arriving during the steps above cannot lay
  // out half-built controls. It must be set before the arrange call below.
  built = true;
  settings_load_save(true);
  arrange();
  initial_focus_control = &table;
  focus_to(&table, false);
}

int MacroManager::arrange() {
  if (!hwnd || !built) return 0;
  ArrangeList list;
  // The table takes the height left over; the three buttons share one row beneath it, opened by
  // OK.
  list.add(&table, arrange_new_row | arrange_fills_height);
  list.add(&ok_button, arrange_button_row | arrange_new_row | arrange_fixed);
  list.add(&cancel_button, arrange_fixed);
  list.add(&help_button, arrange_fixed);
  int height = controls_arrange_list(0, list);
  // The first arrangement gives the columns their widths by their weights.
  if (!columns_sized) {
    // Set once, so later arrangements leave the column widths as they are, and set before the two
    // calls so that an arrange they might cause does not repeat them.
    columns_sized = true;
    table.metrics_update(0);
    table.column_widths_from_ratios(0);
  }
  return height;
}

// ---- the model ----

void MacroManager::fill() {
  int count = editbox_macro_count();
  table.row_count_set(count, 0, 0);
  for (int slot = 0; slot < count; ++slot) {
    // A fresh text for each slot, so nothing of the previous slot's macro can carry over into this
    // row.
    String text;
    editbox_macro_text(slot, text);
    table.cell_text_set(slot, macro_column_slot, macro_slot_text(slot));
    table.cell_text_set(slot, macro_column_macro, text);
    table.cell_text_set(slot, macro_column_play, editbox_macro_play_hotkey(slot));
    table.cell_text_set(slot, macro_column_record, editbox_macro_record_hotkey(slot));
  }
  table.feature_buttons_update();
}

int MacroManager::selected_row() const {
  int row = table.focus_row_get();
  // The focus row is checked against the table's present rows, so callers get a usable row or -1.
  return table.is_valid_row(row) ? row : -1;
}

void MacroManager::add_macro() {
  table.end_edit(false);
  // The new row's index serves as its slot number: with rows 0 to 11 present, the new one is slot
  // 12. The macro storage learns of it only in store.
  int row = table.add_rows(1, 0);
  if (row < 0) {
    sound_play_error();
    return;
  }
  table.cell_text_set(row, macro_column_slot, macro_slot_text(row));
  table.focus_cell_set(row, macro_column_macro, 0);
  table.begin_edit(row, macro_column_macro);
  table.feature_buttons_update();
}

void MacroManager::delete_macro() {
  int row = selected_row();
  // This also catches the -1 of no selection, so no separate test is needed.
  if (row <= editbox_macro_hotkey_slot_max) {
    sound_play_error();
    return;
  }
  table.end_edit(false);
  if (!table.delete_rows(row, row, 0)) {
    sound_play_error();
    return;
  }
  // Rows below the deleted one have moved up: after deleting row 12, the former 13 still shows
  // "13" until it is rewritten as 12. Only the slot column changes; the macro texts move with
  // their rows.
  for (int r = 0; r < table.row_count(); ++r) table.cell_text_set(r, macro_column_slot, macro_slot_text(r));
  table.feature_buttons_update();
  table.invalidate();
}

void MacroManager::store() {
  // An open cell edit is ended before the texts are read, and the count is set before the slots
  // are written, so that the storage already has its new size.
  table.end_edit(false);
  int count = table.row_count();
  editbox_macro_count_set(count);
  for (int slot = 0; slot < count; ++slot) editbox_macro_store(slot, table.cell_text(slot, macro_column_macro));
  ++stores;
}

void MacroManager::play_or_record(bool play) {
  // The row is read before store ends the cell editing.
  int row = selected_row();
  if (row < 0) {
    sound_play_error();
    return;
  }
  store();
  // Both forms avoid 0, which means no request: row 0 gives 1 for play and -1 for record, row 3
  // gives 4 and -4.
  result = play ? row + 1 : ~row;
  // The close must not ask, because close_query would refuse it and post OK, and OK sets result
  // back to 0.
  close(close_no_ask);
}

// ---- the window ----

bool MacroManager::on_command(int id, LPARAM source) {
  switch (id) {
    case macro_command_add: add_macro(); return true;
    case macro_command_delete: delete_macro(); return true;
    case macro_command_play: play_or_record(true); return true;
    case macro_command_record: play_or_record(false); return true;
    case macro_command_ok:
      store();
      result = 0;
      close(close_no_ask);
      return true;
    case macro_command_cancel:
      result = 0;
      close(close_no_ask);
      return true;
    // Help has no case here and goes to ToolWindow with the other commands.
    default: return ToolWindow::on_command(id, source);
  }
}

bool MacroManager::on_key(int key, int flags) {
  // Only a plain Escape cancels; with a modifier held, the key goes to ToolWindow.
  if (key != key_escape || (flags & input_modifier_mask)) return ToolWindow::on_key(key, flags);
  return on_command(macro_command_cancel, 0);
}

// The close box is answered by OK (the changes are kept). When the owner
// closes, the window goes with it after storing.
bool MacroManager::close_query(int flags) {
  // With the owner already closing there is no waiting for a posted command, so the texts are
  // stored at once and the close is allowed.
  if (owner && is_alive(owner) && (owner->close_running || owner->state_has(state_closing))) {
    store();
    result = 0;
    return true;
  }
  // This close is refused; the posted OK then stores and closes the window itself.
  command_post(macro_command_ok);
  return false;
}

void MacroManager::own_options_exchange(SettingsStore& store) { exchange_position(store, "WindowPosition"); }

// ---- the edit box's entry ----

int macro_manager_editbox_run(EditboxControl* box) {
  if (!box || !control_is_alive(box)) return 0;
  // The manager lives only for this call, so result must be read before it returns.
  MacroManager manager;
  manager.setup(box->window);
  manager.tool_run();
  // The box may have gone while the window ran.
  return control_is_alive(box) ? manager.result : 0;
}

void macro_speech_windows_install() {
  // The edit boxes reach the manager through this hook, so it has to be set before one of them
  // asks for the manager.
  editbox_tool_hooks.macro_manager_run = macro_manager_editbox_run;
  speech_window_install();
}
