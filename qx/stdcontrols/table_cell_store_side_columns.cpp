// TableCellStore: the flags and values of cells, per column in one of two
// forms (see SideColumn). Both forms answer the same; every change of the
// rows' physical places moves them through the functions here.
#include <algorithm>
#include <vector>

#include "qx/stdcontrols/table_cell_store_detail.h"

using namespace table_store_detail;

namespace {

// The first entry at or after physical row p.
SideEntry* entry_lower(SideEntry* entries, int count, long long p) {
  return std::lower_bound(entries, entries + count, p,
                          [](const SideEntry& e, long long row) { return e.row < row; });
}

const SideEntry* entry_find(const SideEntry* entries, int count, long long p) {
  if (count == 0) return nullptr;
  const SideEntry* e = entry_lower(const_cast<SideEntry*>(entries), count, p);
  return e != entries + count && e->row == p ? e : nullptr;
}

// Removes entries [first, last) of the column's list.
void entries_erase(SideEntry* entries, int& count, int first, int last) {
  if (first >= last) return;
  std::memmove(entries + first, entries + last, static_cast<size_t>(count - last) * sizeof(SideEntry));
  count -= last - first;
}

template <class T>
T* dense_array(T*& array, long long capacity) {
  if (!array && capacity > 0) array = block_zeroed<T>(capacity);
  return array;
}

}  // namespace

// ---- reading and writing one cell ----

bool TableCellStore::column_may_have_flags(int column) const {
  if (column < 0 || column >= columns_) return false;
  const SideColumn& s = side_[column];
  if (s.dense) return s.flags != nullptr;
  for (int i = 0; i < s.count; i++)
    if (s.entries[i].flags) return true;
  return false;
}

uint16_t TableCellStore::side_flags_at(int column, long long p) const {
  const SideColumn& s = side_[column];
  if (s.dense) return s.flags ? s.flags[p] : 0;
  const SideEntry* e = entry_find(s.entries, s.count, p);
  return e ? e->flags : 0;
}

intptr_t TableCellStore::side_value_at(int column, long long p) const {
  const SideColumn& s = side_[column];
  if (s.dense) return s.values ? s.values[p] : 0;
  const SideEntry* e = entry_find(s.entries, s.count, p);
  return e ? e->value : 0;
}

// Sets the flags, the value or both (a null pointer keeps that one).
void TableCellStore::side_put(int column, long long p, const uint16_t* flags, const intptr_t* value) {
  SideColumn& s = side_[column];
  if (s.dense) {
    if (flags && (*flags || s.flags)) dense_array(s.flags, rows_capacity_)[p] = *flags;
    if (value && (*value || s.values)) dense_array(s.values, rows_capacity_)[p] = *value;
    return;
  }
  int at = static_cast<int>(entry_lower(s.entries, s.count, p) - s.entries);
  bool found = at < s.count && s.entries[at].row == p;
  uint16_t f = flags ? *flags : (found ? s.entries[at].flags : 0);
  intptr_t v = value ? *value : (found ? s.entries[at].value : 0);
  if (f == 0 && v == 0) {
    if (found) entries_erase(s.entries, s.count, at, at + 1);
    return;
  }
  if (!found) {
    if (s.count == s.capacity) {
      s.capacity = s.capacity ? s.capacity * 2 : 4;
      s.entries = block_resize(s.entries, s.capacity);
    }
    std::memmove(s.entries + at + 1, s.entries + at, static_cast<size_t>(s.count - at) * sizeof(SideEntry));
    s.count++;
  }
  s.entries[at] = {static_cast<uint32_t>(p), f, v};
  if (s.count > kSideSparseMin && s.count > rows_capacity_ / kSideSparseShare) side_densify(column);
}

// The list becomes the arrays.
void TableCellStore::side_densify(int column) {
  SideColumn& s = side_[column];
  for (int k = 0; k < s.count; k++) {
    const SideEntry& e = s.entries[k];
    if (e.flags) dense_array(s.flags, rows_capacity_)[e.row] = e.flags;
    if (e.value) dense_array(s.values, rows_capacity_)[e.row] = e.value;
  }
  std::free(s.entries);
  s.entries = nullptr;
  s.count = s.capacity = 0;
  s.dense = true;
}

// ---- the rows' places ----

// The rows at physical places from .. from + count go to `to`: what lay at
// the places they come to is overwritten, as in a memory move.
void TableCellStore::side_rows_shift(long long from, long long to, long long count) {
  if (count <= 0 || from == to) return;
  for (int c = 0; c < columns_; c++) {
    SideColumn& s = side_[c];
    if (s.dense) {
      if (s.flags) std::memmove(s.flags + to, s.flags + from, static_cast<size_t>(count) * sizeof(uint16_t));
      if (s.values) std::memmove(s.values + to, s.values + from, static_cast<size_t>(count) * sizeof(intptr_t));
      continue;
    }
    if (s.count == 0) continue;
    // The entries overwritten: where the moved rows land, outside them.
    long long over_lo = to < from ? to : std::max(from + count, to);
    long long over_hi = to < from ? std::min(to + count, from) : to + count;
    int first = static_cast<int>(entry_lower(s.entries, s.count, over_lo) - s.entries);
    int last = static_cast<int>(entry_lower(s.entries, s.count, over_hi) - s.entries);
    entries_erase(s.entries, s.count, first, last);
    // The moved entries take their new rows, then their place in the order.
    SideEntry* moved_lo = entry_lower(s.entries, s.count, from);
    SideEntry* moved_hi = entry_lower(s.entries, s.count, from + count);
    SideEntry* place = entry_lower(s.entries, s.count, to);
    for (SideEntry* e = moved_lo; e != moved_hi; ++e) e->row = static_cast<uint32_t>(e->row + (to - from));
    if (to < from)
      std::rotate(place, moved_lo, moved_hi);
    else
      std::rotate(moved_lo, moved_hi, std::max(place, moved_hi));
  }
}

// The rows at physical places from .. from + count hold no flags or values.
void TableCellStore::side_rows_clear(long long from, long long count) {
  if (count <= 0) return;
  for (int c = 0; c < columns_; c++) {
    SideColumn& s = side_[c];
    if (s.dense) {
      if (s.flags) std::memset(s.flags + from, 0, static_cast<size_t>(count) * sizeof(uint16_t));
      if (s.values) std::memset(s.values + from, 0, static_cast<size_t>(count) * sizeof(intptr_t));
      continue;
    }
    int first = static_cast<int>(entry_lower(s.entries, s.count, from) - s.entries);
    int last = static_cast<int>(entry_lower(s.entries, s.count, from + count) - s.entries);
    entries_erase(s.entries, s.count, first, last);
  }
}

void TableCellStore::side_rows_swap(long long a, long long b) {
  if (a == b) return;
  if (a > b) std::swap(a, b);
  for (int c = 0; c < columns_; c++) {
    SideColumn& s = side_[c];
    if (s.dense) {
      if (s.flags) std::swap(s.flags[a], s.flags[b]);
      if (s.values) std::swap(s.values[a], s.values[b]);
      continue;
    }
    if (s.count == 0) continue;
    SideEntry* ea = entry_lower(s.entries, s.count, a);
    SideEntry* eb = entry_lower(s.entries, s.count, b);
    SideEntry* end = s.entries + s.count;
    bool has_a = ea != end && ea->row == a;
    bool has_b = eb != end && eb->row == b;
    if (has_a && has_b) {
      std::swap(ea->flags, eb->flags);
      std::swap(ea->value, eb->value);
    } else if (has_a) {  // a's entry goes after the entries between
      std::rotate(ea, ea + 1, eb);
      (eb - 1)->row = static_cast<uint32_t>(b);
    } else if (has_b) {  // b's entry goes before them
      std::rotate(ea, eb, eb + 1);
      ea->row = static_cast<uint32_t>(a);
    }
  }
}

// Before the rows take the order: row k becomes the row now at order[k], and
// physical places will equal the new indexes.
void TableCellStore::side_rows_permute(const int32_t* order, int count) {
  std::vector<int32_t> place_of;  // physical place now -> new index
  for (int c = 0; c < columns_; c++) {
    SideColumn& s = side_[c];
    if (s.dense) {
      if (uint16_t* f = s.flags) {
        uint16_t* fresh = block_zeroed<uint16_t>(rows_capacity_);
        for (int k = 0; k < count; k++) fresh[k] = f[phys(order[k])];
        std::free(f);
        s.flags = fresh;
      }
      if (intptr_t* v = s.values) {
        intptr_t* fresh = block_zeroed<intptr_t>(rows_capacity_);
        for (int k = 0; k < count; k++) fresh[k] = v[phys(order[k])];
        std::free(v);
        s.values = fresh;
      }
      continue;
    }
    if (s.count == 0) continue;
    if (place_of.empty()) {
      place_of.assign(static_cast<size_t>(rows_capacity_), -1);
      for (int k = 0; k < count; k++) place_of[static_cast<size_t>(phys(order[k]))] = k;
    }
    for (int k = 0; k < s.count; k++) s.entries[k].row = static_cast<uint32_t>(place_of[s.entries[k].row]);
    std::sort(s.entries, s.entries + s.count, [](const SideEntry& x, const SideEntry& y) { return x.row < y.row; });
  }
}

// ---- the column as a whole ----

void TableCellStore::side_column_free(int column) {
  SideColumn& s = side_[column];
  std::free(s.entries);
  std::free(s.flags);
  std::free(s.values);
  s = SideColumn{};
}

long long TableCellStore::side_column_bytes(int column) const {
  const SideColumn& s = side_[column];
  long long bytes = static_cast<long long>(s.capacity) * static_cast<long long>(sizeof(SideEntry));
  if (s.flags) bytes += static_cast<long long>(rows_capacity_) * static_cast<long long>(sizeof(uint16_t));
  if (s.values) bytes += static_cast<long long>(rows_capacity_) * static_cast<long long>(sizeof(intptr_t));
  return bytes;
}

// Sparse lists: within their room, sorted without repeats, no entry all
// zero, every entry on a row that is in use (not in the gap, not beyond the
// rows). Dense columns hold no list.
bool TableCellStore::side_invariants_hold() const {
  for (int c = 0; c < columns_; c++) {
    const SideColumn& s = side_[c];
    if (s.dense) {
      if (s.entries || s.count || s.capacity) return false;
      continue;
    }
    if (s.flags || s.values || s.count < 0 || s.count > s.capacity || (s.capacity > 0) != (s.entries != nullptr))
      return false;
    for (int k = 0; k < s.count; k++) {
      const SideEntry& e = s.entries[k];
      if (k > 0 && s.entries[k - 1].row >= e.row) return false;
      if (e.flags == 0 && e.value == 0) return false;
      long long row = static_cast<long long>(e.row) - base_;
      if (row >= gap_at_ + gap_size_) row -= gap_size_;
      else if (row >= gap_at_ && gap_size_ > 0) return false;
      if (row < 0 || row >= rows_) return false;
    }
  }
  return true;
}
