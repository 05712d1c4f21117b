// TableControl: its saved state (sort, widths, hidden columns and display
// options under keys made from the control's name, both directions by the
// store's writing flag), the per-column text forms the CSV editor keeps per
// file (alignments and sort types), and a column's cell area.
#include <vector>

#include "qx/stdcontrols/table_control.h"
#include "qx/core/var.h"
#include "qx/system/settings_store.h"

namespace {

// A collection for String::extract_ints.
struct StateIntList {
  std::vector<int> values;
  void add(int v) { values.push_back(v); }
};

StateIntList state_ints(const String& text) {
  StateIntList list;
  text.extract_ints(list);
  return list;
}

// The control's name followed by a suffix.
String state_key(const String& name, const char* suffix) {
  String key = name;
  key.append(suffix);
  return key;
}

// Decimal numbers joined by commas.
String state_list_text(const std::vector<int>& numbers) {
  String out;
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (i) out.append(",");
    out.append(String::from_int(numbers[i]));
  }
  return out;
}

// A stored sort's column and direction. The value is outside input: its
// column is checked against the table before any arithmetic on it, so no
// value (INT_MIN included) can overflow.
bool state_sort_decode(int32_t v, int column_count, int& column, bool& ascending) {
  if (v > 0 && v <= column_count) {
    column = v - 1;
    ascending = true;
    return true;
  }
  if (v < 0 && v >= -column_count) {
    column = -v - 1;
    ascending = false;
    return true;
  }
  return false;
}

// Integer and boolean exchanges that keep the preset when the store has no
// such key (some stores answer a missing key with an empty value).
void state_int_exchange(SettingsStore& store, const String& key, int& value) {
  Var v(static_cast<int32_t>(value));
  if (!store.exchange(key.c_str(), v) || store.writing || v.type == VAR_NULL) return;
  value = v.to_int();
}

void state_bool_exchange(SettingsStore& store, const String& key, uint8_t& value) {
  if (store.writing) {
    bool on = value != 0;
    store.exchange_bool(key.c_str(), &on);
    return;
  }
  int v = value != 0;
  state_int_exchange(store, key, v);
  value = v != 0;
}

}  // namespace

// ---- sort encodings ----

int32_t TableControl::sort_value() const {
  if (sort_column < 0) return 0;
  return sort_ascending ? sort_column + 1 : -(sort_column + 1);
}

int32_t TableControl::sort2_value() const {
  if (sort_column < 0 || !is_valid_column(sort2_column)) return 0;
  return sort2_ascending ? sort2_column + 1 : -(sort2_column + 1);
}

// ---- saving and loading ----

bool TableControl::state_save(SettingsStore& store) {
  if (name.is_empty()) return false;
  sort_state_exchange(store);
  options_state_exchange(store);
  return true;
}

void TableControl::sort_state_exchange(SettingsStore& store) {
  // Step 1: the secondary sort, loaded only when dual sorting was on before.
  if (dual_sort) {
    int v = sort2_value();
    state_int_exchange(store, state_key(name, "Sort2"), v);
    if (!store.writing) {
      int column = -1;
      bool ascending = false;
      if (v == 0) sort_off(SORT_OFF_KEEP_PRIMARY);
      else if (state_sort_decode(v, column_count(), column, ascending)) {
        sort2_column = column;
        sort2_ascending = ascending;
      }
    }
  }
  // Step 2: the primary sort.
  int v = sort_value();
  state_int_exchange(store, state_key(name, "Sort"), v);
  if (!store.writing) {
    int column = -1;
    bool ascending = true;
    if (v == 0) sort_off(SORT_OFF_PROMOTE_SECONDARY);
    else if (state_sort_decode(v, column_count(), column, ascending)) sort_set(column, ascending, true);
  }
  // Step 3: the widths.
  if (save_widths) {
    String widths;
    if (store.writing) column_widths_text(widths);
    store.exchange_string(state_key(name, "Widths").c_str(), widths);
    if (!store.writing) {
      if (widths.is_empty()) {
        table_flags &= ~TABLE_WIDTHS_RESTORED;
      } else {
        if (static_cast<int>(state_ints(widths).values.size()) == column_count()) column_widths_restore(widths);
        else column_widths_from_ratios(0);
        table_flags |= TABLE_WIDTHS_RESTORED;
      }
    }
  }
  // Step 4: the columns the user hid; the layout after loading shows them.
  if (table_flags & TABLE_HIDE_COLUMNS_MENU) {
    String hide;
    if (store.writing) {
      std::vector<int> bytes;
      for (const auto& col : columns_) bytes.push_back(col->hidden);
      hide = state_list_text(bytes);
    }
    store.exchange_string(state_key(name, "Hide").c_str(), hide);
    if (!store.writing) {
      std::vector<int> numbers = state_ints(hide).values;
      for (int c = 0; c < column_count() && c < static_cast<int>(numbers.size()); ++c) {
        TableColumn& col = *columns_[c];
        col.hidden = numbers[c] != 0;
        if (ButtonControl* header = col.header.made()) header->hidden_set(is_hidden() || col.is_hidden());
      }
    }
  }
}

void TableControl::options_state_exchange(SettingsStore& store) {
  int alt = alt_rows_mode;
  state_int_exchange(store, state_key(name, "AltRows"), alt);
  alt_rows_mode = alt;
  int grid = row_divider_mode;
  state_int_exchange(store, state_key(name, "Grid"), grid);
  if (!store.writing) grid_mode_set(grid);
  if (!(table_flags & TABLE_NO_TAB_THROUGH_OPTION)) state_bool_exchange(store, state_key(name, "TabThru"), tab_through_cells);
  if (table_flags & TABLE_DUAL_SORT_OPTION) state_bool_exchange(store, state_key(name, "DualSort"), dual_sort);
  Control::state_save(store);
}

// ---- text forms ----

void TableControl::column_widths_text(String& out) const {
  std::vector<int> widths;
  for (const auto& col : columns_) widths.push_back(col->width);
  out = state_list_text(widths);
}

String TableControl::alignments_to_text() const {
  std::vector<int> codes;
  for (const auto& col : columns_) codes.push_back(col->alignment() - TABLE_ALIGN_LEFT);
  return state_list_text(codes);
}

bool TableControl::alignments_from_text(const String& text) {
  if (text.is_empty()) return false;
  std::vector<int> numbers = state_ints(text).values;
  if (static_cast<int>(numbers.size()) != column_count()) return false;
  for (int c = 0; c < column_count(); ++c) {
    if (numbers[c] >= 0 && numbers[c] <= 2) column_alignment_set(c, TABLE_ALIGN_LEFT + numbers[c]);
  }
  return true;
}

String TableControl::sort_types_to_text() const {
  std::vector<int> types;
  for (const auto& col : columns_) types.push_back(col->sort_type);
  return state_list_text(types);
}

void TableControl::sort_types_from_text(const String& text) {
  std::vector<int> numbers = state_ints(text).values;
  if (static_cast<int>(numbers.size()) != column_count()) return;
  // Stored as they come: an unknown type sorts as no key.
  for (int c = 0; c < column_count(); ++c) columns_[c]->sort_type = numbers[c];
}

// ---- a column's alignment and cell area ----

int32_t TableControl::column_alignment(int column) const {
  return is_valid_column(column) ? columns_[column]->alignment() : TABLE_ALIGN_LEFT;
}

bool TableControl::column_alignment_set(int column, int code) {
  if (!is_valid_column(column)) return false;
  columns_[column]->alignment_set(code);
  column_cells_redraw(column);
  return true;
}

bool TableControl::column_cells_rect(int column, Rect& out) const {
  const ButtonControl* header = is_valid_column(column) ? columns_[column]->header.made() : nullptr;
  if (!header) return false;
  const Rect& button = header->rect;
  out = Rect(button.left, button.bottom + 1, button.right, inner_rect.bottom);
  return true;
}

bool TableControl::column_cells_redraw(int column) {
  if (!window || !is_visible()) return false;
  Rect r;
  if (!column_cells_rect(column, r)) return false;
  rect_invalidate(r);
  return true;
}
