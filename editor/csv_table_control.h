// CSV_TableControl: the grid of one CSV document, a TableControl with the
// editor's own answers: which drags it accepts, the rows it lets the user
// drag out by their row-number column, the picture a dragged row shows, the
// export of files without column names, the active editor of the
// document's edit mode, the commit of a pending cell edit before a cell is
// marked, the undoable change around its column tools and its own
// operations, and the separator and newline of its export.
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/stdcontrols/table_control.h"

class CSV_MainWindow;
struct CSV_Instance;

// Bits the document table sets in its table flag word.
constexpr uint32_t csv_table_flags = 0x8001100;
constexpr uint32_t csv_table_alt_click_swaps = 0x1000000;
// The control flag bit the document table sets.
constexpr uint32_t csv_table_control_flag = 0x20000000;
// The drag kind of a row dragged by its row-number column.
constexpr int csv_row_drag_kind = 2;
// The clipboard format name of a dragged row.
constexpr const char* csv_row_drag_format_name = "Quillox CSV Editor Row";

class CSV_TableControl : public TableControl {
 public:
  CSV_TableControl();
  // A cell swap runs as an undoable change of the window.
  void swap_with_anchor(int row1, int column1, int row2, int column2) override;

  // The multiline editor in multiline mode, else the in-cell editor.
  Control* editor_get() override;
  // The in-cell editor leaves Ctrl+S to the window (it saves the file) and
  // stands for the cell's value: the calculator's and calendar's Store
  // replace its text.
  void editor_created(int row, int column, Control* editor) override;
  // A file list while the table has no columns; a dragged row over any
  // other row; else the table's own answer.
  bool drag_accept(IDataObject* data) override;
  // Whether the row under the press may be dragged out: not without a row
  // nor while sorted; otherwise the editor is emptied and disabled, the
  // edit ends and the selection becomes that row.
  bool drag_data_collect(ControlArg drag, ControlArg data) override;
  // A dragged row shows the editor's shared table picture.
  void drag_picture_query(ControlArg drag) override;
  // The table's own operations open and close a change of the window.
  void operation_begun() override;
  void operation_ended() override;
  // A file without column names offers its export without a name line:
  // the export's names checkbox starts unchecked.
  void export_header_hook(ControlArg dialog, uint32_t& export_flags) override;
  // The export writes the document's separator and newline.
  bool export_cell_hook(uint32_t& field_flags, int& encoding, String& separator, String& line_end) override;
  // The answer of drag_accept for a row under the point (-1: none).
  bool drag_accept_row(IDataObject* data, int row_under);
  // A dragged row dropped on the table: moved to the row under the point,
  // or copied there when the drop keys are Ctrl only.
  bool data_drop(DropRecord& record) override;
  // The drop on the row under the point (storage index, -1: none), with
  // the drop's key state (MK_* bits).
  bool row_drop(IDataObject* data, int row_under, uint32_t keys);
  // The end of a drag of rows out: a row dropped on this table was moved
  // or copied by the drop; nothing is deleted afterwards.
  void drag_done(uint32_t effect) override;
  // Marking a cell first commits the edit in progress.
  void swap_anchor_set(int row, int column) override;
  // The column tools leave out the row-number column (and below).
  bool column_participates_query(int column, ControlArg argument) override { return column <= 0; }
  // Around a column tool: (command, column, description) before it
  // changes the column, (command, column, cells changed) after it; both
  // go to the window's change protocol.
  bool edit_focus_lost(ControlArg command, ControlArg column, ControlArg description) override;
  bool edit_begin_request(ControlArg command, ControlArg column, ControlArg changed) override;
  // The column menus: the column's own check items in the header's menu,
  // the column commands in its context menu (csv_menus.cpp).
  void column_header_menu_extend(Menu& menu, int column) override;
  void column_menu_extend(Menu& menu) override;

  // The window and the document the table belongs to (set when the
  // document's view is made).
  CSV_MainWindow* main_window = nullptr;
  CSV_Instance* document = nullptr;
  // A row of this table is being dragged (between the drag's start and its
  // end): only such a row is taken by a drop here.
  bool rows_dragging = false;
};
