// CustomizeToolbarDialog: the modal "Customize Toolbar" window of one
// toolbar. A table lists the toolbar's items in their order with "Visible"
// and "Last in Group" check columns (rows move to reorder them), and boxes
// choose the appearance, the size and the number of rows. Every change is
// applied to the toolbar at once, so the toolbar behind the dialog shows
// it live; OK keeps it, Cancel (or closing) restores the state the toolbar
// had when the dialog opened. The window's position and the table's state
// persist in the INI section "CustomizeToolbar".
//
// The toolbar is borrowed: it is touched only while its window lives (the
// dialog checks it after the modal loop, before restoring).
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/composite/toolbar.h"
#include "qx/containers/throng.h"
#include "qx/controls/button.h"
#include "qx/controls/divider.h"
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/stdcontrols/text_control.h"

// The dialog's commands.
constexpr int customize_command_reset = 11075;
// The settings section of the dialog.
constexpr const char* customize_toolbar_section = "CustomizeToolbar";
// The part of the screen the window takes.
constexpr double customize_toolbar_screen_fraction = 0.715;
// Caption, table and button text scale.
constexpr double customize_toolbar_text_scale = 1.175;
// The window's creation style: a resizable dialog owned by its owner.
constexpr uint32_t customize_toolbar_style = creation_caption | creation_sysmenu | creation_maximize_box |
                                             creation_minimize_box | creation_sizable | creation_owned_popup;

// The table's columns.
enum CustomizeToolbarColumn : int {
  customize_column_command = 0,
  customize_column_visible = 1,
  customize_column_group_end = 2,
  customize_column_description = 3,
};

// How the dialog ended (CustomizeToolbarDialog::result).
enum CustomizeToolbarResult : int32_t {
  customize_result_none = 0,
  customize_result_ok = 1,
  customize_result_cancel = 2,
};

class CustomizeToolbarDialog;

// Runs once the dialog is shown, before its message loop (tests drive the
// dialog from here); null: none. Returns the one set before.
using CustomizeToolbarStarted = void (*)(CustomizeToolbarDialog& dialog);
CustomizeToolbarStarted customize_toolbar_started_set(CustomizeToolbarStarted hook);

// The list text of an item: its name for buttons, the label text for
// labels, the name or "(combobox)", the name or the check box's text, the
// name or "(slider)" for other controls.
String customize_item_list_text(const ToolItem& item);

class CustomizeToolbarDialog : public FormWindow {
 public:
  CustomizeToolbarDialog();
  ~CustomizeToolbarDialog() override;

  // Sets up for the toolbar over the owner's top-level window, shows, runs
  // the loop; true (the changes kept) after OK, else the toolbar's state
  // at opening is restored and false.
  bool run(WindowBase* owner_window, ToolbarCore* toolbar_core);
  // The controls' choices onto the toolbar, laid out and redrawn; the given
  // window (else the dialog's owner) re-lays out around it.
  void apply(WindowBase* relayout_window);
  // One table row per order entry (the order becomes the natural one when
  // it does not have one entry per item).
  void rows_fill();
  // 11075: the toolbar's defaults, shown and applied.
  void reset();
  // The toolbar still lives (its window is alive).
  bool toolbar_alive() const;

  // ---- window operations ----
  bool settings_exchange(int direction, int flags) override;
  int arrange() override;
  bool on_command(int id, LPARAM source) override;
  // Escape cancels.
  bool on_key(int key, int flags) override;
  void cell_changed(Control* table_control, Control* control, int row, int column) override;
  void row_moved(Control* table_control, int from, int to) override;
  void edit_changed_hook(Control* control, int code) override;
  void editbox_changed(Control* editbox) override;
  void closing_hook() override;

  // ---- fields ----
  ToolbarCore* toolbar = nullptr;        // borrowed
  WindowBase* toolbar_window = nullptr;  // the toolbar's window, checked before each use
  Throng<int32_t> saved_order;
  Throng<uint32_t> saved_flags;
  bool built = false;
  int32_t saved_appearance = toolbar_icons_only;
  int32_t saved_size = toolbar_size_normal;
  int32_t saved_rows = 1;
  TableControl table;
  TextControl appearance_label;
  ComboboxControl appearance_box;
  TextControl size_label;
  ComboboxControl size_box;
  TextControl rows_label;
  EditboxControl rows_box;
  DividerControl divider;
  ButtonControl ok_button;
  ButtonControl cancel_button;
  int32_t result = customize_result_none;

 private:
  void setup(WindowBase* owner_window, ToolbarCore* toolbar_core);
  void table_setup();
  void boxes_setup();
  void restore();
  bool appearance_offered() const { return toolbar && toolbar->appearance_persisted; }
  bool rows_offered() const { return toolbar && toolbar->max_rows >= 2; }
  // The rows box's number when it is one within 1 ... max_rows.
  bool rows_entry(int& out);
  bool columns_sized = false;
  // Re-entry guard: apply and refill change the controls that call apply.
  bool applying = false;
};

// The toolbar's customisation dialog as the toolbar's seam wants it
// (toolbar_customize_dialog_set).
bool customize_toolbar_dialog_run(Toolbar& toolbar, WindowBase* top);
