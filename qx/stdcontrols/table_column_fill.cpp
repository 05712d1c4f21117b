// TableControl: "Set Entire Column": the dialog through DialogHooks, then
// filling every shown cell in scope with a text, sequential numbers or
// GUIDs.
#include <cstring>

#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/system/com_support.h"

namespace {

// The command and caption a derived table sees for the fill.
constexpr int fill_command = 11217;
constexpr const char* fill_caption = "Set Entire Column";
// The longest text the fill takes.
constexpr int fill_text_max = 4096;

// The text to store in its two forms, made once for the whole column.
struct FillText {
  String narrow;
  String wide;
  void set_narrow(const String& text, int code_page) {
    narrow = text;
    wide = text;
    wide.to_wide(code_page);
  }
  void set_wide(const String& text, int code_page) {
    wide = text;
    narrow = text;
    narrow.to_multibyte(code_page, "?");
  }
};

bool fill_view_equals(const TableTextView& view, const String& text) {
  return view.size == text.length && (view.size == 0 || std::memcmp(view.bytes, text.data, view.size) == 0);
}

}  // namespace

// Blank and equal read the stored text through the store's view (no text
// object per cell); control and integer cells go through their own text.
static bool fill_cell_blank(TableControl& table, int row, int column) {
  const TableColumn* col = table.column(column);
  if (col->type == table_column_integer || table.cell_control(row, column)) return table.is_cell_blank(row, column);
  return table.cell_text_ptr(row, column).is_empty();
}

static bool fill_cell_holds(TableControl& table, int row, int column, const FillText& text) {
  const TableColumn* col = table.column(column);
  if (col->type == table_column_integer || table.cell_control(row, column))
    return table.cell_text(row, column).compare(text.narrow) == 0;
  TableTextView view = table.cell_text_ptr(row, column);
  return fill_view_equals(view, view.utf16 ? text.wide : text.narrow);
}

static void fill_cell_store(TableControl& table, int row, int column, const FillText& text) {
  if (table.is_cell_utf16(row, column)) table.cell_text_w_set(row, column, text.wide);
  else table.cell_text_set(row, column, text.narrow);
}

void TableControl::fill_column_dialog(int column) {
  // Step 1.
  if (!is_valid_column(column)) return;
  TableColumn& col = *columns_[column];
  TableFillChoice choice;
  choice.column = column;
  choice.utf16 = (col.flags & COLUMN_UTF16) != 0;
  choice.max_length = fill_text_max;
  choice.editor = col.column_editor.get();
  if (auto* box = dynamic_cast<EditboxControl*>(choice.editor); box && box->max_length > 0)
    choice.max_length = box->max_length < fill_text_max ? box->max_length : fill_text_max;
  choice.list_only = col.editor_list_only();
  // Steps 2 and 3.
  if (!dialog_hooks.fill_column_ask || !dialog_hooks.fill_column_ask(*this, choice)) return;
  fill_column(column, choice);
}

int TableControl::fill_column(int column, const TableFillChoice& choice) {
  if (!is_valid_column(column)) return -1;
  // Step 4: a derived table may refuse (an open edit is committed first,
  // so that the base answer only tells whether one was open).
  end_edit(false);
  if (edit_focus_lost(fill_command, column, reinterpret_cast<ControlArg>(fill_caption))) return -1;
  const int cp = code_page_get();
  FillText text;
  if (choice.content == table_fill_text) {
    if (choice.utf16) text.set_wide(choice.text, cp);
    else text.set_narrow(choice.text, cp);
  }
  // The counter runs in 64 bits and wraps only past the largest value.
  uint64_t counter = static_cast<uint64_t>(choice.number_text.to_int64_from(0));
  // Step 5.
  int stored = 0;
  const uint8_t redraw = redraw_immediately;
  redraw_immediately = 0;
  for (int position = 0; position < static_cast<int>(positions.size()); ++position) {
    const int row = positions[position];
    if (is_row_hidden(row)) continue;
    if (choice.scope != table_fill_all_cells) {
      bool blank = fill_cell_blank(*this, row, column);
      if (blank != (choice.scope == table_fill_blank_cells)) continue;
    }
    if (choice.content == table_fill_numbers) {
      text.set_narrow(String::from_int64(static_cast<int64_t>(counter++)), cp);
    } else if (choice.content == table_fill_guids) {
      String guid;
      new_guid_text(guid);
      text.set_narrow(guid, cp);
      fill_cell_store(*this, row, column, text);
      ++stored;
      continue;
    }
    if (fill_cell_holds(*this, row, column, text)) continue;
    fill_cell_store(*this, row, column, text);
    ++stored;
  }
  redraw_immediately = redraw;
  invalidate();
  // Step 6.
  edit_begin_request(fill_command, column, stored);
  return stored;
}
