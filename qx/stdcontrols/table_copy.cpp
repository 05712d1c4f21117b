// TableControl::copy_from: rebuilding a table as a copy of another one, its
// columns with their settings and a range of rows with their cells.
#include <vector>

#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/table_control.h"

namespace {

// delete_all_rows without the question; row_count_set without the window.
constexpr int copy_delete_quietly = 0x10;
constexpr int copy_rows_no_window = 0x1;

// The copied columns' editors with TABLE_COPY_READ_ONLY.
void copy_editor_read_only(Control* editor) {
  if (auto* box = dynamic_cast<EditboxControl*>(editor)) box->options |= editbox_read_only;
  if (auto* combo = dynamic_cast<ComboboxControl*>(editor)) combo->combo_flags |= combo_accepts_unknown;
}

}  // namespace

void TableControl::copy_from(TableControl& source, int first_row, int count, uint32_t copy_flags) {
  // Step 1.
  if (row_count() > 0) delete_all_rows(copy_delete_quietly);
  sort_column = -1;
  // Step 2: where each source column's cells go (-1: nowhere). Without new
  // columns they go under the same index; a left-out column shifts the
  // later ones, which go into the columns they became.
  std::vector<int> target(source.column_count(), -1);
  if (copy_flags & TABLE_COPY_ROWS_ONLY) {
    for (int c = 0; c < source.column_count(); ++c) target[c] = is_valid_column(c) ? c : -1;
  } else {
    for (int c = 0; c < source.column_count(); ++c) {
      const TableColumn* col = source.column(c);
      if (!col) break;
      if ((copy_flags & TABLE_COPY_SHOWN_COLUMNS) && col->is_hidden()) continue;
      int added = column_add_copy(*col);
      target[c] = added;
      if (added >= 0 && (copy_flags & TABLE_COPY_READ_ONLY))
        copy_editor_read_only(columns_[added]->column_editor.get());
    }
    entry_column = source.entry_column;
  }
  // Step 3 (step 4: a first row outside the source copies no rows).
  if (first_row < 0 || first_row >= source.row_count()) return;
  if (count < 0) count = 0;
  if (count > source.row_count() - first_row) count = source.row_count() - first_row;
  if (count == 0) return;
  row_count_set(count, copy_rows_no_window, 0);
  const bool by_position = (copy_flags & TABLE_COPY_DISPLAY_ORDER) != 0;
  String text;
  for (int k = 0; k < count; ++k) {
    const int from = by_position ? source.row_at_position(first_row + k) : first_row + k;
    const int to = by_position ? row_at_position(k) : k;
    for (int c = 0; c < source.column_count(); ++c) {
      const int tc = target[c];
      if (tc < 0 || !is_valid_cell(to, tc) || !source.is_valid_cell(from, c)) continue;
      key_invalidate(to, tc);
      switch (source.columns_[c]->type) {
        case table_column_control: {
          Control* a = source.cell_control(from, c);
          Control* b = cell_control(to, tc);
          if (!a || !b) break;
          Var value;
          a->value_get(value);
          b->value_set(value);
          break;
        }
        case table_column_text: {
          source.store_.text_raw(from, c, text);
          const bool wide = source.is_cell_utf16(from, c);
          store_.text_set(to, tc, text, wide);
          store_.flags_change(to, tc, wide ? CELL_UTF16 : 0u, wide ? 0u : CELL_UTF16);
          break;
        }
        case table_column_checkbox:
          cell(to, tc).checked_set(source.is_cell_checked(from, c));
          break;
        case table_column_glyph: {
          const bool glyph = (source.store_.flags(from, c) & CELL_GLYPH) != 0;
          cell(to, tc).glyph_set(glyph ? static_cast<int>(source.store_.value(from, c)) : 0);
          break;
        }
        case table_column_integer:
          store_.value_set(to, tc, source.store_.value(from, c));
          break;
        default:
          break;
      }
    }
  }
  invalidate();
}
