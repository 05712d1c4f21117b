// MacroManager: the tool window over the edit boxes' keystroke macros
// (editbox_macros.h). A table lists the slots 0 ... count - 1 with their
// keystroke text and their fixed play and record hotkeys; the user edits
// the texts, adds slots at the end, deletes slots after 10 (the first
// eleven are fixed: deleting one only sounds the error) and hands a play or
// record request back to the opener through `result`.
//
// Every close but Cancel stores first: cell editing ends, the macro count
// becomes the number of rows and each row's text goes into its slot, as
// typed (it is parsed only when played). The close box is answered by OK.
// Settings: section "Macros" of globals.ini, "WindowPosition" and the base
// window options, beside the slot keys the macro storage keeps there.
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/controls/button.h"
#include "qx/forms/tool_window.h"
#include "qx/stdcontrols/table_control.h"

class EditboxControl;

// The window's commands (the table's feature buttons and the window's).
enum MacroManagerCommand : int {
  macro_command_add = 11004,
  macro_command_delete = 11005,
  macro_command_play = 11286,
  macro_command_record = 11284,
  macro_command_ok = 11021,
  macro_command_cancel = 11022,
  macro_command_help = 11377,
};

// The table's columns.
enum MacroManagerColumn : int {
  macro_column_slot = 0,
  macro_column_macro = 1,
  macro_column_play = 2,
  macro_column_record = 3,
};

constexpr const char* macro_manager_caption = "Macro Manager";
constexpr const char* macro_manager_help_topic = "macro manager";
constexpr const char* macro_manager_section = "Macros";
constexpr const char* macro_manager_table_name = "MacroTable";
constexpr const char* macro_manager_picture_name = "Macro Manager";
// The window buttons' size factor.
constexpr double macro_manager_button_scale = 1.175;
// Creation: caption, system menu, minimise box, sizable, an owned popup.
constexpr uint32_t macro_manager_style = 0x3B;
// The share of the screen the window opens with (without a saved
// position).
constexpr double macro_manager_screen_share = 0.5;
// The feature-button flag: only with a selected row.
constexpr uint32_t macro_button_needs_row = 0x4;

class MacroManager : public ToolWindow {
 public:
  MacroManager();
  ~MacroManager() override;

  // Opens the window over the parent's outermost window, filled from the
  // macro storage.
  bool setup(WindowBase* parent);

  // ---- the model ----
  // One row per slot.
  void fill();
  // A row numbered count, its "Macro" cell being edited.
  void add_macro();
  // The selected row when it is above slot 10, the rest renumbered; only
  // the error sound otherwise.
  void delete_macro();
  // Ends cell editing, then count and texts into the storage.
  void store();
  // Play (forward true) or record the selected row: no selection only
  // sounds the error; else store, result and close.
  void play_or_record(bool play);
  // The selected row, -1 for none.
  int selected_row() const;

  // ---- the window ----
  void on_after_create() override;
  int arrange() override;
  bool on_command(int id, LPARAM source) override;
  bool on_key(int key, int flags) override;
  bool close_query(int flags) override;
  void own_options_exchange(SettingsStore& store) override;

  TableControl table;
  ButtonControl ok_button;
  ButtonControl cancel_button;
  ButtonControl help_button;
  // 0 nothing to do; n > 0 play slot n - 1; n < 0 record slot -1 - n.
  int32_t result = 0;
  // How many times the slots were stored (Cancel stores nothing).
  int32_t stores = 0;

 private:
  void table_build();
  void buttons_build();
  bool columns_sized = false;
  bool built = false;
};

// The manager over the box's window, run until it closes: its result, or
// 0 when the box is gone meanwhile.
int macro_manager_editbox_run(EditboxControl* box);
// Fills the edit box's macro-manager entry and the speaking window's.
void macro_speech_windows_install();
