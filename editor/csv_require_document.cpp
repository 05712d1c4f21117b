// CSV_MainWindow::require_document: the guard every editing command runs
// first. It makes sure a document is open (offering to open or create one)
// and that the table is in the state the command needs; each refusal is told
// in a box titled with the command.
#include "editor/csv_main_window.h"
#include "qx/window/error_box.h"

namespace {

constexpr const wchar_t* empty_table_text = L"This tool cannot run on an empty table.";
constexpr const wchar_t* two_rows_text = L"There must be at least two rows.";
constexpr const wchar_t* data_column_text = L"Please select a column first by clicking on any cell in the column.";
constexpr const wchar_t* focus_cell_text = L"Please click on a cell first.";
constexpr const wchar_t* no_selection_text =
    L"This tool cannot operate on multiple rows.  Please right click on the table and choose \"Deselect All\" "
    L"first.";
constexpr const wchar_t* cell_or_rows_text =
    L"Either a cell must have input focus, or one or more rows must be selected.  To give a cell input focus, "
    L"simply click on it.  To select multiple rows, hold down the Ctrl key and click on cells in the first column "
    L"which is labeled \"#\".";

int box_run(WindowBase* owner, int kind, const wchar_t* title, const wchar_t* text, Picture* icon,
            const wchar_t* buttons) {
  MessageBoxRequest request;
  request.kind = kind;
  request.owner = owner;
  request.caption.assign_w(title ? title : L"");
  request.text.assign_w(text);
  request.picture = icon;
  if (buttons) request.buttons.assign_w(buttons);
  return message_box_request_run(request);
}

}  // namespace

bool CSV_MainWindow::require_document(uint32_t flags, const wchar_t* title, Picture* icon) {
  // 1. A document: offer to make or open one.
  if (!current_document()) {
    bool offer_new = (flags & require_offer_new) != 0;
    const wchar_t* text = offer_new ? L"You must first open a file or create a new one." : L"You must first open a file.";
    const wchar_t* buttons = offer_new ? L"`New File~!~Create a new CSV file.\n`Open File~!~Open an existing CSV file.\nCancel"
                                       : L"`Open File~!~Open an existing CSV file.\nCancel";
    int answer = box_run(this, box_kind_choice, title, text, icon, buttons);
    if (!offer_new && answer >= 0) ++answer;
    if (answer == 0) {
      document_new();
      if (!current_document()) return true;
    } else if (answer == 1) {
      if (document_open_prompt() != 0) return true;
    } else {
      return true;
    }
    if (!(flags & require_continue) || !current_document()) return true;
  }

  // 2. The table's state, in order.
  CSV_TableControl* t = current_table();
  int rows = t->row_count();
  int row = -1, column = -1;
  bool cell_valid = focus_cell_valid(row, column);
  // Rows picked by the user (the focus row of a single-row table is no
  // selection).
  bool any_selected = t->selection_mode == 2 && t->any_row_selected();
  const wchar_t* refusal = nullptr;
  if ((!(flags & require_no_data_column) && t->column_count() < 2) || ((flags & require_rows) && rows < 1))
    refusal = empty_table_text;
  else if ((flags & require_two_rows) && rows < 2)
    refusal = two_rows_text;
  else if ((flags & require_data_column) && !column_valid(t->focus_column))
    refusal = data_column_text;
  else if ((flags & require_focus_cell) && !cell_valid)
    refusal = focus_cell_text;
  else if ((flags & require_no_selection) && any_selected)
    refusal = no_selection_text;
  else if ((flags & require_cell_or_rows) && !cell_valid && !any_selected)
    refusal = cell_or_rows_text;
  if (refusal) {
    box_run(this, box_kind_ok, title, refusal, icon, nullptr);
    return true;
  }

  // 3. The cell modes end unless the command keeps them.
  if (!(flags & require_keep_mode)) mode_leave();
  return false;
}
