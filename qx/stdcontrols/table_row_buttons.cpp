// TableControl: buttons held by rows. A row's buttons are its attachment in
// the cell store, so they follow the row through moves, sorts and shuffles
// and are deleted with it; the table walks rows for them only while some
// row has buttons.
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/stdcontrols/table_row_buttons.h"

namespace {

// The cast is unchecked and relies on row_button_add, which attaches a TableRowButtons record and
// nothing else. Null means the row has no buttons, so callers test the result.
TableRowButtons* row_buttons_of(const TableCellStore& store, int row) {
  return static_cast<TableRowButtons*>(store.row_attachment(row));
}

// Placing uses inclusive right and bottom edges, so this rectangle is empty: -2 - (-1) + 1 = 0
// pixels each way.
const Rect kRowButtonOffScreen(-1, -1, -2, -2);

}  // namespace

// Deleting the record destroys its buttons through their unique_ptrs. The count has to drop with
// it, because at zero the place, show and join passes skip the rows entirely.
void TableControl::row_buttons_release(void* buttons, void* table) {
  auto* self = static_cast<TableControl*>(table);
  --self->row_button_rows_;
  delete static_cast<TableRowButtons*>(buttons);
}

TableRowButton* TableControl::row_button_add(int row, const char* caption, int command) {
  if (!is_valid_row(row)) return nullptr;
  TableRowButtons* record = row_buttons_of(store_, row);
  if (!record) {
    // The record comes with the row's first button, so row_button_rows_ counts rows, not buttons:
    // three buttons on one row add 1.
    record = new TableRowButtons();
    store_.row_attachment_set(row, record);
    ++row_button_rows_;
  }
  auto button = std::make_unique<TableRowButton>();
  TableRowButton* made = button.get();
  record->buttons.push_back(std::move(button));
  made->text_set(caption ? caption : "");
  made->command_plain = command;
  subcontrol_add(made);
  if (window) made->window_set(window);
  made->rect_set(kRowButtonOffScreen);
  made->shown_set(is_shown());
  // Runs the placement pass, which moves the new button from its off-screen rectangle into its row
  // if that row is on screen.
  scrolled(0);
  return made;
}

int TableControl::row_button_count(int row) const {
  TableRowButtons* record = row_buttons_of(store_, row);
  return record ? static_cast<int>(record->buttons.size()) : 0;
}

TableRowButton* TableControl::row_button(int row, int index) const {
  TableRowButtons* record = row_buttons_of(store_, row);
  if (!record || index < 0 || index >= static_cast<int>(record->buttons.size())) return nullptr;
  return record->buttons[index].get();
}

void TableControl::row_buttons_place(int x, std::vector<Control*>& placed) {
  if (row_button_rows_ <= 0) return;
  int last = top_row + rows_shown();
  for (int position = top_row; position < last; ++position) {
    int row = row_at_position(position);
    ++rows_visited_;
    TableRowButtons* record = row_buttons_of(store_, row);
    if (!record) continue;
    int y = rows_top() + (position - top_row) * row_height;
    int left = x;
    for (auto& button : record->buttons) {
      int width = button->width_preferred_get();
      button->rect_set(Rect(left, y, left + width - 1, y + row_height - row_divider_height - 1));
      button->clip_set(inner_rect, this);
      button->hidden_set(is_hidden());
      // Listed so that the next subcontrols_place moves the button off screen before it places
      // anything again.
      placed.push_back(button.get());
      left += width;
    }
  }
}

void TableControl::row_buttons_show(bool shown) {
  if (row_button_rows_ <= 0) return;
  // Walks the whole table, not just the visible rows, so a button scrolled in later already has
  // the right shown state.
  for (int r = 0; r < row_count(); ++r) {
    ++rows_visited_;
    if (TableRowButtons* record = row_buttons_of(store_, r)) {
      for (auto& button : record->buttons) button->shown_set(shown);
    }
  }
}

void TableControl::row_buttons_join() {
  if (row_button_rows_ <= 0) return;
  for (int r = 0; r < row_count(); ++r) {
    ++rows_visited_;
    if (TableRowButtons* record = row_buttons_of(store_, r)) {
      // Reaches buttons added while the table had no window, for which row_button_add skipped
      // window_set.
      for (auto& button : record->buttons) button->window_set(window);
    }
  }
}
