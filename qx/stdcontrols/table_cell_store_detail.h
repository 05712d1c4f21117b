// The private records of TableCellStore and the raw-block helpers its files
// share.
#pragma once

#include <cstdlib>
#include <cstring>

#include "qx/core/memory.h"
#include "qx/stdcontrols/table_cell_store.h"

// A text block: `size` bytes at text-space positions base .. base + size;
// the first `used` of them were written or adopted. Only the last block takes
// new texts, and only when `writable` (an adopted image never does).
struct TableCellStore::Block {
  char* data;
  uint32_t base;
  uint32_t size;
  uint32_t used;
  bool writable;
};

namespace table_store_detail {

// One cell's flags and value in a column's sparse form, by physical row.
struct SideEntry {
  uint32_t row;
  uint16_t flags;
  intptr_t value;
};

}  // namespace table_store_detail

// Per column: sparse, the entries of the cells with a flag or a value,
// sorted by physical row, none all zero; dense, rows_capacity_ entries per
// kind, each array allocated when first needed. A column turns dense once
// its entries pass a share of the rows and stays so.
struct TableCellStore::SideColumn {
  table_store_detail::SideEntry* entries;
  int count;
  int capacity;
  bool dense;
  uint16_t* flags;
  intptr_t* values;
};

// 12 bytes per row.
struct TableCellStore::RowRecord {
  int32_t data;
  int32_t position;
  uint32_t rare : 30;  // 0 = none, else index + 1 into rare_
  uint32_t selected : 1;
  uint32_t hidden : 1;
};

struct TableCellStore::RareRow {
  String text;
  uint32_t text_color = TABLE_ROW_NO_COLOR;
  void* attachment = nullptr;
  int next_free = -1;  // in the free list when not in use
  bool in_use = false;
};

namespace table_store_detail {

constexpr uint32_t kSlotUtf16 = 0x80000000u;
constexpr uint32_t kSlotSizeMask = 0x3FFFFFFFu;
constexpr int kMaxTextSize = 0x3FFFFFFF;
constexpr uint32_t kFlagsKept = CELL_FLAG_MASK & ~CELL_UTF16;  // in side storage
// A side column turns dense when its entries are more than kSideSparseMin
// and more than one in kSideSparseShare of the rows' capacity. Below that
// share the list costs at most a fortieth of the arrays (16 bytes an entry
// against 10 a row); past it, an insert into the sorted list, which moves
// the entries after it, would grow slow.
constexpr int kSideSparseMin = 16;
constexpr int kSideSparseShare = 64;
// Rare row records a store can hold: their numbers fill a row record's
// 30-bit field.
constexpr int kRareMax = (1 << 30) - 1;

// Grows or shrinks a plain block of n elements (n == 0 frees it).
template <class T>
T* block_resize(T* block, long long n) {
  if (n <= 0) {
    std::free(block);
    return nullptr;
  }
  return static_cast<T*>(realloc_or_throw(block, static_cast<size_t>(n) * sizeof(T)));
}

template <class T>
T* block_zeroed(long long n) {
  T* block = block_resize<T>(nullptr, n);
  if (block) std::memset(block, 0, static_cast<size_t>(n) * sizeof(T));
  return block;
}

}  // namespace table_store_detail
