// TableCellStore: inserting, removing, swapping and moving rows and columns.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "qx/stdcontrols/table_cell_store_detail.h"

using namespace table_store_detail;

namespace {

// The elements [from, from + count) of a block of `total` move to `to`
// (memmove; the rest of the block stays).
template <class T>
void shift(T* block, long long from, long long to, long long count) {
  if (block && count > 0 && from != to)
    std::memmove(block + to, block + from, static_cast<size_t>(count) * sizeof(T));
}

// Whether a slot block for rows × columns can be addressed.
bool slots_fit(long long rows, long long columns, size_t slot_size) {
  return rows * columns <= static_cast<long long>(PTRDIFF_MAX / slot_size);
}

}  // namespace

// ---- releasing what goes ----

// The cell's text becomes dead, and an owned value is given back.
void TableCellStore::cell_release(int row, int column) {
  Slot& s = *slot_at(row, column);
  live_ -= s.size & kSlotSizeMask;
  s.size = 0;
  s.where = 0;
  long long p = phys(row);
  if (!(side_flags_at(column, p) & CELL_CONTROL) || !hooks_.cell_value) return;
  if (intptr_t value = side_value_at(column, p)) hooks_.cell_value(value, hooks_.context);
}

void TableCellStore::row_release(int row) {
  uint32_t rare = row_records_[phys(row)].rare;
  if (rare == 0) return;
  RareRow& r = rare_[rare - 1];
  if (r.attachment && hooks_.row_attachment) hooks_.row_attachment(r.attachment, hooks_.context);
  r.text.clear();
  r.attachment = nullptr;
  r.text_color = TABLE_ROW_NO_COLOR;
  r.in_use = false;
  r.next_free = rare_free_;
  rare_free_ = static_cast<int>(rare - 1);
  row_records_[phys(row)].rare = 0;
}

void TableCellStore::clear() {
  for (int r = 0; r < rows_; r++) {
    for (int c = 0; c < columns_; c++) cell_release(r, c);
    row_release(r);
  }
  for (int c = 0; c < columns_; c++) side_column_free(c);
  std::free(side_);
  side_capacity_ = 0;
  std::free(slots_);
  std::free(row_records_);
  for (int k = 0; k < block_count_; k++) std::free(blocks_[k].data);
  std::free(blocks_);
  delete[] rare_;
  side_ = nullptr;
  slots_ = nullptr;
  row_records_ = nullptr;
  blocks_ = nullptr;
  rare_ = nullptr;
  rows_ = rows_capacity_ = columns_ = 0;
  base_ = gap_at_ = gap_size_ = 0;
  block_count_ = block_capacity_ = 0;
  last_block_ = 0;
  next_base_ = 0;
  live_ = used_ = 0;
  adopting_ = 0;
  rare_count_ = rare_capacity_ = 0;
  rare_free_ = -1;
}

// ---- rows ----

// Capacity for `needed` rows: the slots, the row records and every side
// column grow together.
bool TableCellStore::rows_grow(int needed) {
  layout_normalize();
  if (needed <= rows_capacity_) return true;
  long long cap = needed;
  if (!slots_fit(cap, columns_, sizeof(Slot))) return false;
  slots_ = block_resize(slots_, cap * columns_);
  row_records_ = block_resize(row_records_, cap);
  for (int c = 0; c < columns_; c++) {
    if (side_[c].flags) side_[c].flags = block_resize(side_[c].flags, cap);
    if (side_[c].values) side_[c].values = block_resize(side_[c].values, cap);
  }
  rows_capacity_ = static_cast<int>(cap);
  return true;
}

bool TableCellStore::rows_reserve(int rows) { return rows < 0 ? false : rows_grow(rows); }

void TableCellStore::trim() {
  layout_normalize();
  if (rows_capacity_ == rows_) return;
  long long cap = rows_;
  slots_ = block_resize(slots_, cap * columns_);
  row_records_ = block_resize(row_records_, cap);
  for (int c = 0; c < columns_; c++) {
    if (side_[c].flags) side_[c].flags = block_resize(side_[c].flags, cap);
    if (side_[c].values) side_[c].values = block_resize(side_[c].values, cap);
  }
  rows_capacity_ = rows_;
}

bool TableCellStore::rows_insert(int at, int count) {
  if (at < 0 || at > rows_ || count < 0 || count > INT32_MAX - rows_) return false;
  if (count == 0) return true;
  layout_normalize();
  int needed = rows_ + count;
  if (needed > rows_capacity_) {
    long long grown = rows_capacity_ + rows_capacity_ / 4 + 16;
    if (grown > INT32_MAX) grown = INT32_MAX;
    if (!rows_grow(needed > grown ? needed : static_cast<int>(grown))) return false;
  }
  long long tail = rows_ - at;
  shift(slots_, static_cast<long long>(at) * columns_, static_cast<long long>(at + count) * columns_,
        tail * columns_);
  if (columns_ > 0)
    std::memset(slots_ + static_cast<long long>(at) * columns_, 0,
                static_cast<size_t>(count) * columns_ * sizeof(Slot));
  shift(row_records_, at, at + count, tail);
  row_moves_ += tail;
  for (int i = 0; i < count; i++) row_records_[at + i] = {new_row_data_, at + i, 0, 0, 0};
  side_rows_shift(at, at + count, tail);
  side_rows_clear(at, count);
  rows_ = needed;
  return true;
}

bool TableCellStore::rows_remove(int at, int count) {
  if (at < 0 || count < 0 || at > rows_ - count) return false;
  if (count == 0) return true;
  layout_normalize();
  for (int r = at; r < at + count; r++) {
    for (int c = 0; c < columns_; c++) cell_release(r, c);
    row_release(r);
  }
  long long tail = rows_ - at - count;
  shift(slots_, static_cast<long long>(at + count) * columns_, static_cast<long long>(at) * columns_,
        tail * columns_);
  shift(row_records_, at + count, at, tail);
  row_moves_ += tail;
  side_rows_clear(at, count);
  side_rows_shift(at + count, at, tail);
  rows_ -= count;
  maybe_compact();
  return true;
}

bool TableCellStore::rows_swap(int a, int b) {
  if (!is_valid_row(a) || !is_valid_row(b)) return false;
  if (a == b) return true;
  long long pa = phys(a), pb = phys(b);
  for (int c = 0; c < columns_; c++) std::swap(*slot_at(a, c), *slot_at(b, c));
  side_rows_swap(pa, pb);
  std::swap(row_records_[pa], row_records_[pb]);
  row_moves_ += 2;
  return true;
}

bool TableCellStore::row_move(int from, int to) {
  if (!is_valid_row(from) || !is_valid_row(to)) return false;
  // One step at a time through swaps keeps every per-row block in step.
  while (from < to) {
    rows_swap(from, from + 1);
    from++;
  }
  while (from > to) {
    rows_swap(from, from - 1);
    from--;
  }
  return true;
}

// ---- columns ----

// Lays the slots out for `new_columns` columns: `removed` columns at `at` go
// (their cells were released), then `inserted` empty ones come in at `at`.
bool TableCellStore::slots_relayout(int new_columns, int at, int inserted, int removed) {
  layout_normalize();
  long long cap = rows_capacity_;
  Slot* fresh = nullptr;
  if (cap > 0 && new_columns > 0) fresh = block_zeroed<Slot>(cap * new_columns);
  for (int r = 0; fresh && slots_ && r < rows_; r++) {
    Slot* from = slots_ + static_cast<long long>(r) * columns_;
    Slot* to = fresh + static_cast<long long>(r) * new_columns;
    std::memcpy(to, from, static_cast<size_t>(at) * sizeof(Slot));
    std::memcpy(to + at + inserted, from + at + removed,
                static_cast<size_t>(columns_ - at - removed) * sizeof(Slot));
  }
  std::free(slots_);
  slots_ = fresh;
  // The side records grow by half again, so that adding columns one by one
  // moves each record a few times only.
  if (new_columns > side_capacity_) {
    int grown = std::max(new_columns, std::min(side_capacity_ + side_capacity_ / 2 + 8, table_columns_max));
    side_ = block_resize(side_, grown);
    side_capacity_ = grown;
  }
  int tail = columns_ - at - removed;
  shift(side_, at + removed, at + inserted, tail);
  if (inserted > 0) std::memset(static_cast<void*>(side_ + at), 0, static_cast<size_t>(inserted) * sizeof(SideColumn));
  if (new_columns < columns_)
    std::memset(static_cast<void*>(side_ + new_columns), 0, static_cast<size_t>(columns_ - new_columns) * sizeof(SideColumn));
  columns_ = new_columns;
  return true;
}

bool TableCellStore::columns_insert(int at, int count) {
  if (at < 0 || at > columns_ || count < 0 || count > table_columns_max - columns_) return false;
  if (count == 0) return true;
  if (!slots_fit(rows_capacity_, columns_ + count, sizeof(Slot))) return false;
  return slots_relayout(columns_ + count, at, count, 0);
}

bool TableCellStore::columns_remove(int at, int count) {
  if (at < 0 || count < 0 || at > columns_ - count) return false;
  if (count == 0) return true;
  layout_normalize();
  for (int c = at; c < at + count; c++) {
    for (int r = 0; r < rows_; r++) cell_release(r, c);
    side_column_free(c);
  }
  slots_relayout(columns_ - count, at, 0, count);
  maybe_compact();
  return true;
}

bool TableCellStore::columns_swap(int a, int b) {
  if (a < 0 || a >= columns_ || b < 0 || b >= columns_) return false;
  if (a == b) return true;
  for (int r = 0; r < rows_; r++) std::swap(*slot_at(r, a), *slot_at(r, b));
  std::swap(side_[a], side_[b]);
  return true;
}

// ---- the gap of a run of removals ----

// The rows at physical places from .. from + count go to `to`, in every row
// block.
void TableCellStore::rows_shift_physical(long long from, long long to, long long count) {
  if (count <= 0 || from == to) return;
  shift(slots_, from * columns_, to * columns_, count * columns_);
  shift(row_records_, from, to, count);
  side_rows_shift(from, to, count);
  row_moves_ += count;
}

void TableCellStore::layout_normalize() {
  if (base_ == 0 && gap_size_ == 0) return;
  rows_shift_physical(base_, 0, gap_at_);
  rows_shift_physical(static_cast<long long>(base_) + gap_at_ + gap_size_, gap_at_, rows_ - gap_at_);
  base_ = gap_at_ = gap_size_ = 0;
}

bool TableCellStore::rows_remove_gapped(int at, int count) {
  if (at < 0 || count < 0 || at > rows_ - count) return false;
  if (count == 0) return true;
  // The removed rows must lie before the gap; a gap of none lies at the end.
  if (gap_size_ == 0) gap_at_ = rows_;
  if (at + count > gap_at_) {
    layout_normalize();
    gap_at_ = rows_;
  }
  for (int r = at; r < at + count; r++) {
    for (int c = 0; c < columns_; c++) cell_release(r, c);
    row_release(r);
  }
  side_rows_clear(phys(at), count);
  // The rows between the removed ones and the gap join the rows after it.
  long long between = gap_at_ - (at + count);
  rows_shift_physical(static_cast<long long>(base_) + at + count,
                      static_cast<long long>(base_) + at + count + gap_size_, between);
  gap_at_ = at;
  gap_size_ += count;
  rows_ -= count;
  return true;
}

void TableCellStore::gap_close() {
  if (gap_size_ == 0) return;
  // The rows before the gap have not moved yet: they follow it.
  rows_shift_physical(base_, static_cast<long long>(base_) + gap_size_, gap_at_);
  base_ += gap_size_;
  gap_at_ = gap_size_ = 0;
  maybe_compact();
}

bool TableCellStore::rows_permute(const int32_t* order, int count) {
  if (count != rows_ || (count > 0 && !order)) return false;
  std::vector<char> seen(static_cast<size_t>(count), 0);
  for (int k = 0; k < count; k++) {
    if (order[k] < 0 || order[k] >= count || seen[order[k]]) return false;
    seen[order[k]] = 1;
  }
  if (count == 0) return true;
  long long cap = rows_capacity_;
  // Each block is gathered into a fresh one in the new order.
  Slot* slots = columns_ > 0 ? block_resize<Slot>(nullptr, cap * columns_) : nullptr;
  RowRecord* records = block_resize<RowRecord>(nullptr, cap);
  for (int k = 0; k < count; k++) {
    long long from = phys(order[k]);
    if (slots) std::memcpy(slots + static_cast<long long>(k) * columns_, slots_ + from * columns_,
                           static_cast<size_t>(columns_) * sizeof(Slot));
    records[k] = row_records_[from];
  }
  side_rows_permute(order, count);
  std::free(slots_);
  std::free(row_records_);
  slots_ = slots;
  row_records_ = records;
  base_ = gap_at_ = gap_size_ = 0;
  row_moves_ += count;
  return true;
}
