// TableDialog: a dialog window built around one table: an optional message
// (or heading) above the table, an optional checkbox below it and a row of
// buttons. A button ends the dialog with its command as the result, a
// double click on a row with that row; the close box leaves -1. With a
// settings file the dialog keeps its window options, its position and the
// table's state (sort, widths, hidden columns, display options) in an INI
// section: read when it runs, written when it closes.
//
// A derived dialog adds rows of its own at five places of the layout
// through the row hooks, and may answer double clicks itself.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "qx/controls/form_window.h"
#include "qx/core/string.h"
#include "qx/stdcontrols/table_control.h"

class ArrangeList;
class ButtonControl;
class CheckboxControl;
class DividerControl;
class Picture;
class SettingsStore;
class TextControl;

// The button-row modes.
constexpr int table_dialog_buttons_plain = 0;    // the buttons stand directly in the layout
constexpr int table_dialog_buttons_divided = 1;  // the buttons below a divider
constexpr int table_dialog_buttons_no_default = 2;  // as plain, with no default button
// The dialog's own flag that keeps the close box live (no static close).
constexpr uint32_t table_dialog_flag_close_live = 0x2;
// Creation styles: caption, menu, boxes, sizable, owned; the static close
// box unless the flag above.
constexpr uint32_t table_dialog_creation = 0x3F;
constexpr uint32_t table_dialog_creation_close_static = 0x2003F;
// The share of the screen the dialog takes in each direction.
constexpr double table_dialog_screen_share = 0.65;
// The buttons' font and size factor.
constexpr double table_dialog_button_scale = 1.175;
// Arrangement flags by mode, and the first button's default-button entry.
constexpr uint32_t table_dialog_arrange_plain = 512;
constexpr uint32_t table_dialog_arrange_divided = 524;
constexpr uint32_t table_dialog_default_entry = 0x80400000;
// Commands of the standard buttons.
constexpr int table_dialog_command_ok = 11021;
constexpr int table_dialog_command_cancel = 11022;
constexpr int table_dialog_command_help = 11377;
// run flags: focus without opening the cell's editor; scroll to the
// remembered row.
constexpr uint32_t table_dialog_run_no_editor = 0x1;
constexpr uint32_t table_dialog_run_focus_flag = 0x2;
constexpr uint32_t table_dialog_run_scroll = 0x8;
// The result while no button or row ended the dialog.
constexpr int table_dialog_no_result = -1;
// The name the table's state is kept under.
constexpr const char* table_dialog_table_name = "Table";

class TableDialog : public FormWindow {
 public:
  TableDialog();
  ~TableDialog() override;

  // ---- building ----
  // Creates the message on first use and sets its text.
  TextControl* message_set(const char* text);
  // The same, in the heading style; the button row becomes plain.
  TextControl* heading_set(const char* text);
  // The checkbox below the table (replacing any earlier one).
  CheckboxControl* checkbox_add(const char* text, bool checked);
  // A button: caption, command, balloon (its title the caption), borrowed
  // icon, size factor 1.175.
  ButtonControl* add_button(const char* text, int command, const char* tip, Picture* icon);
  ButtonControl* add_ok_button();
  ButtonControl* add_cancel_button();
  ButtonControl* add_help_button();
  void button_row_mode_set(int mode);

  // ---- running ----
  // Owner, caption (when given), the window, the table attached and shown;
  // false when no window could be made.
  bool create(WindowBase* parent, const char* caption);
  // The INI file (path text) and section the dialog keeps its settings in.
  void settings_file_set(const String& file, const char* section);
  // -1 without a window; else the settings loaded, the window up, the focus
  // on the row (unless no_initial_focus) and the modal loop; the result.
  int run(int row, uint32_t flags);
  using WindowBase::run;

  // ---- own virtual operations, in slot order ----
  virtual void settings_file_exchange(bool load);
  virtual void settings_exchange(SettingsStore& store);
  using WindowBase::settings_exchange;
  // The rows a derived dialog adds: before the message, between message
  // and table, between table and checkbox, between checkbox and buttons,
  // after the buttons.
  virtual void rows_first(ArrangeList& list) {}
  virtual void rows_above_table(ArrangeList& list) {}
  virtual void rows_below_table(ArrangeList& list) {}
  virtual void rows_above_buttons(ArrangeList& list) {}
  virtual void rows_last(ArrangeList& list) {}

  // ---- window operations ----
  int arrange() override;
  bool on_command(int id, LPARAM source) override;
  bool cell_double_click_hook(Control* table_control, int row, int column) override;
  void closing_hook() override;

  // Runs once the window is up, before the modal loop (tests drive the
  // dialogs through it); null: nothing.
  static inline void (*run_start)(TableDialog& dialog) = nullptr;

  // Ends the dialog with the result.
  void end_with(int value);
  ButtonControl* button_of_command(int command) const;

  // ---- fields (declared in reverse order of their teardown) ----
  TableControl table;
  String settings_file;
  String settings_section;
  std::unique_ptr<TextControl> message;
  std::unique_ptr<CheckboxControl> checkbox;
  std::vector<std::unique_ptr<ButtonControl>> buttons;
  std::unique_ptr<DividerControl> divider;
  int32_t result = table_dialog_no_result;
  int32_t button_row_mode = table_dialog_buttons_plain;
  int32_t first_row = -1;
  bool no_initial_focus = false;
  uint32_t dialog_flags = 0;
  uint32_t window_flags = 0;
};
