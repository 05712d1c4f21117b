// TableCellStore: the cells and row records of a table, kept compactly.
//
// Texts live in large blocks owned by the store; each cell is an 8-byte slot
// (where its text starts in the store's text space, its length in bytes and
// whether it is UTF-16). Texts are counted, so a zero byte inside a text is
// kept. A text is never changed in place: setting a cell writes the new text
// anew and its old bytes become dead; once the dead bytes outweigh the live
// ones (and pass the compaction minimum) the live texts are copied into one
// fresh block in storage order and the old blocks are freed. A file image can
// be adopted as a block, so that fields needing no unquoting are referred to
// where they lie instead of being copied.
//
// Beside the texts, and only where present:
//   - per column, a flag word per cell (the CELL_* bits) and a pointer-sized
//     value per cell: while few cells of the column have one, a list of
//     those cells sorted by row (memory in proportion to them); once the list
//     passes a share of the rows, an array over every row per kind,
//     allocated when that kind is first needed;
//   - per row, a rare record (row text, text colour, attachment), allocated
//     when one of them leaves its default.
// Each row has a 12-byte record: its data word, display position, rare
// record number and selected and hidden bits.
//
// Views (TableTextView) point into the blocks and stay valid until the next
// change of the store. Bad indexes answer false, 0, -1 or an empty view;
// nothing raises. The text space is 32-bit: the live text of one store stays
// below 4 GB.
#pragma once

#include <cstdint>

#include "qx/core/string.h"

// Cell flag bits.
enum : uint32_t {
  CELL_SELECTED = 0x1,    // selected (cell selection mode)
  CELL_DISABLED = 0x2,
  CELL_CHECKED = 0x4,
  CELL_MARKED = 0x8,      // drawn in bold
  CELL_METER = 0x10,      // the value is a 32-bit float fraction
  CELL_GLYPH = 0x20,      // the value is a stock glyph number
  CELL_UTF16 = 0x40,      // the text is UTF-16
  CELL_CONTROL = 0x80,    // the value is a control the cell owns
  CELL_PICTURE = 0x100,   // the value is a picture (not owned)
};
constexpr uint32_t CELL_FLAG_MASK = 0x1FF;

// Default of a row's text colour: none (the table's own colour).
constexpr uint32_t TABLE_ROW_NO_COLOR = 0xFFFFFFFF;
// The most columns a table holds.
constexpr int table_columns_max = 0xFFFF;
// Default of a new row's data word.
constexpr int32_t TABLE_ROW_DATA_NONE = INT32_MIN;

// A cell text where it lies: `size` bytes at `bytes` (never null), UTF-16
// units in native order when `utf16` is set.
struct TableTextView {
  const char* bytes;
  int size;
  bool utf16;

  const wchar_t* units() const { return reinterpret_cast<const wchar_t*>(bytes); }
  int unit_count() const { return size / 2; }
  bool is_empty() const { return size <= 0; }
};

// What the store holds, in bytes (allocated sizes, not only used ones).
struct TableStoreCounters {
  long long cells = 0;        // rows × columns
  long long rows = 0;
  long long slot_bytes = 0;   // the cell slots
  long long row_bytes = 0;    // the row records
  long long side_bytes = 0;   // flag and value columns, rare row records
  long long column_bytes = 0; // a fixed record per column
  long long text_live = 0;    // bytes of cell texts
  long long text_dead = 0;    // bytes in the blocks no cell refers to
  long long text_blocks = 0;  // bytes of all text blocks
  int blocks = 0;
  int compactions = 0;
};

// Calls for what the store owns on its owner's behalf: a value of a cell
// flagged CELL_CONTROL and a row's attachment, when the cell or row goes.
struct TableStoreReleaseHooks {
  void (*cell_value)(intptr_t value, void* context) = nullptr;
  void (*row_attachment)(void* attachment, void* context) = nullptr;
  void* context = nullptr;
};

class TableCellStore {
 public:
  TableCellStore();
  ~TableCellStore();
  TableCellStore(const TableCellStore&) = delete;
  TableCellStore& operator=(const TableCellStore&) = delete;

  int row_count() const { return rows_; }
  int column_count() const { return columns_; }
  bool is_valid_cell(int row, int column) const {
    return row >= 0 && row < rows_ && column >= 0 && column < columns_;
  }
  bool is_valid_row(int row) const { return row >= 0 && row < rows_; }

  // ---- shape ----
  // New columns hold empty 8-bit cells without flags or values.
  bool columns_insert(int at, int count);
  bool columns_remove(int at, int count);
  bool columns_swap(int a, int b);
  // New rows: empty cells, data word new_row_data, position = their index,
  // not selected, not hidden.
  bool rows_insert(int at, int count);
  bool rows_remove(int at, int count);
  bool rows_swap(int a, int b);
  // The row at `from` goes to index `to` (the rows between shift by one).
  bool row_move(int from, int to);
  // Room for at least `rows` rows without growing (a load's estimate).
  bool rows_reserve(int rows);
  // Removes rows at..at+count-1 leaving a gap in the row blocks instead of
  // closing it: only the rows between the removed ones and an earlier gap
  // move, each once. A run of such removals, last run first, moves every
  // kept row at most once; gap_close then gives back the gap by moving the
  // rows before it. Between the calls the store reads and writes as usual;
  // any other change of shape closes the gap first.
  bool rows_remove_gapped(int at, int count);
  void gap_close();
  // The rows in a new order: row k becomes the row that was at order[k]
  // (a permutation of all rows); each row moves once. False for an order
  // that is no permutation (nothing changes).
  bool rows_permute(const int32_t* order, int count);
  // Rows moved in the row blocks since construction.
  long long row_moves() const { return row_moves_; }
  // Gives back the room beyond the current row count.
  void trim();
  // No rows and no columns; the text blocks are freed.
  void clear();
  void new_row_data_set(int32_t data) { new_row_data_ = data; }

  // ---- texts ----
  // An empty view for a bad cell.
  TableTextView text(int row, int column) const;
  // Copies `size` bytes (which may lie in this store) as the cell's text,
  // 8-bit or UTF-16 (an even size); false for a bad cell or size.
  bool text_set(int row, int column, const char* bytes, int size, bool utf16);
  bool text_set(int row, int column, const String& text, bool utf16) {
    return text_set(row, column, text.data, text.length, utf16);
  }
  // The texts of cells first_column..first_column+count-1 of the row into
  // out[0..count-1], its slots read in one go (a writer's row); false for a
  // bad row or range.
  bool row_texts(int row, int first_column, int count, TableTextView* out) const;
  // Whether some cell of the column may have a flag bit kept beside its
  // text (any CELL_* bit but CELL_UTF16); false means none has one.
  bool column_may_have_flags(int column) const;
  // The text as 8-bit (UTF-16 converted to the code page, "?" for what it
  // lacks), as UTF-16 (8-bit converted from the code page) or as stored.
  // Empty for a bad cell.
  void text_8bit(int row, int column, int codepage, String& out) const;
  void text_w(int row, int column, int codepage, String& out) const;
  void text_raw(int row, int column, String& out) const;
  // hash_bytes of the stored bytes; 0 for a bad cell.
  uint32_t text_hash(int row, int column) const;

  // ---- writing a text in place ----
  // Room for a text of up to `size` bytes at the end of the open block
  // (UTF-16: at an even position), for a loader to write a cell's text
  // straight into instead of copying it in; null when the text space is
  // full. text_room_set then makes the room's first `size` bytes (no more
  // than asked for) the cell's text. A room not taken is left unused; any
  // other text written in between makes it stale, and text_room_set then
  // answers false.
  char* text_room(int size, bool utf16);
  bool text_room_set(int row, int column, int size, bool utf16);
  // Marks the cells of rows first..first+count-1 of the column UTF-16, as
  // flags_change(row, column, CELL_UTF16, 0) would each (the bytes stay).
  bool cells_utf16_mark(int column, int first, int count);

  // ---- adopting a file image ----
  // Takes the image's block (the String is left empty) as a text block and
  // returns its handle, -1 when the text space is full. While any image is
  // being adopted no compaction runs: until image_adopt_end the handle stays
  // valid and the image's bytes count as dead until cells refer to them.
  int image_adopt(String& image);
  void image_adopt_end();
  // The cell's text becomes `size` bytes at `offset` of an adopted image (no
  // copy); each byte of an image is referred to by one cell at most. UTF-16
  // texts need an even offset and size.
  bool text_refer(int row, int column, int image, int offset, int size, bool utf16);

  // ---- flags and values ----
  // The CELL_* bits (CELL_UTF16 from the text's own mark); 0 for a bad cell.
  uint32_t flags(int row, int column) const;
  // Setting or clearing CELL_UTF16 leaves the stored bytes as they are.
  bool flags_set(int row, int column, uint32_t flags);
  bool flags_change(int row, int column, uint32_t set, uint32_t clear);
  intptr_t value(int row, int column) const;
  bool value_set(int row, int column, intptr_t value);
  // Text, flags and value from one cell to another (the value of a
  // CELL_CONTROL cell is not copied: the target gets neither it nor the bit).
  bool cell_copy(int from_row, int from_column, int to_row, int to_column);
  // Exchanges everything two cells hold.
  bool cells_swap(int row1, int column1, int row2, int column2);
  void release_hooks_set(const TableStoreReleaseHooks& hooks) { hooks_ = hooks; }

  // ---- row records ----
  int32_t row_data(int row) const;  // TABLE_ROW_DATA_NONE for a bad row
  bool row_data_set(int row, int32_t data);
  int32_t row_position(int row) const;  // -1 for a bad row
  bool row_position_set(int row, int32_t position);
  bool row_selected(int row) const;
  bool row_selected_set(int row, bool selected);
  bool row_hidden(int row) const;
  bool row_hidden_set(int row, bool hidden);
  uint32_t row_text_color(int row) const;  // TABLE_ROW_NO_COLOR by default
  bool row_text_color_set(int row, uint32_t color);
  // The row's text (empty by default and for a bad row).
  const String& row_text(int row) const;
  bool row_text_set(int row, const String& text);
  void* row_attachment(int row) const;
  bool row_attachment_set(int row, void* attachment);

  // ---- housekeeping ----
  // Copies the live texts into one block in storage order now; false while
  // an image is being adopted (or when the live texts exceed the text space).
  bool compact();
  // Dead bytes below this never start a compaction (default 1 MB).
  void compact_minimum_set(long long bytes) { compact_minimum_ = bytes; }
  TableStoreCounters counters() const;
  // Checks every invariant between slots, blocks and side storage; the
  // tests call it, and the store calls it (ending in the fatal report) after
  // every compaction.
  bool invariants_hold() const;

 private:
  struct Slot {
    uint32_t where;  // position in the text space (0 for an empty text)
    uint32_t size;   // bytes in the low 30 bits, kSlotUtf16
  };
  struct Block;
  struct SideColumn;
  struct RowRecord;
  struct RareRow;

  // Where a row lies in the row blocks: after the rows' offset and, past
  // the gap, after the gap.
  long long phys(int row) const { return base_ + row + (row >= gap_at_ ? gap_size_ : 0); }
  Slot* slot_at(int row, int column) const { return slots_ + phys(row) * columns_ + column; }
  // Moves the rows back to the start of the blocks without a gap.
  void layout_normalize();
  void rows_shift_physical(long long from, long long to, long long count);
  const char* text_bytes(const Slot& s) const;
  int block_of(uint32_t where) const;
  bool store_bytes(Slot& slot, const char* bytes, int size, bool utf16);
  long long allocate(int size, bool utf16);
  long long room_find(int size, bool utf16);
  void room_commit(long long where, int size);
  bool block_open(long long size);
  void maybe_compact();
  void cell_release(int row, int column);
  void row_release(int row);
  bool rows_grow(int needed);
  bool slots_relayout(int new_columns, int at, int inserted, int removed);
  RareRow* rare_for(int row, bool create);
  void rare_drop_if_default(int row);
  // The side columns (table_cell_store_side_columns.cpp), by physical row;
  // every change of the rows' places moves their flags and values too.
  uint16_t side_flags_at(int column, long long p) const;
  intptr_t side_value_at(int column, long long p) const;
  void side_put(int column, long long p, const uint16_t* flags, const intptr_t* value);
  void side_flags_put(int column, long long p, uint16_t flags) { side_put(column, p, &flags, nullptr); }
  void side_value_put(int column, long long p, intptr_t value) { side_put(column, p, nullptr, &value); }
  void side_densify(int column);
  void side_rows_shift(long long from, long long to, long long count);
  void side_rows_clear(long long from, long long count);
  void side_rows_swap(long long a, long long b);
  void side_rows_permute(const int32_t* order, int count);
  void side_column_free(int column);
  long long side_column_bytes(int column) const;
  bool side_invariants_hold() const;

  Slot* slots_ = nullptr;        // row-major, rows_capacity_ × columns_
  RowRecord* row_records_ = nullptr;
  SideColumn* side_ = nullptr;   // one per column
  int side_capacity_ = 0;        // side records allocated
  int rows_ = 0;
  int rows_capacity_ = 0;
  int base_ = 0;      // rows' offset in the blocks
  int gap_at_ = 0;    // the logical row before which the gap lies
  int gap_size_ = 0;  // rows in the gap (0: none)
  long long row_moves_ = 0;
  int columns_ = 0;
  int32_t new_row_data_ = TABLE_ROW_DATA_NONE;

  Block* blocks_ = nullptr;      // in text-space order
  int block_count_ = 0;
  int block_capacity_ = 0;
  mutable int last_block_ = 0;   // where the last look-up ended
  uint32_t next_base_ = 0;
  long long live_ = 0;           // bytes cells refer to
  long long used_ = 0;           // bytes written or adopted in the blocks
  long long compact_minimum_ = 1 << 20;
  int adopting_ = 0;
  long long room_ = -1;  // text_room's position (-1: none)
  int room_size_ = 0;
  bool room_utf16_ = false;
  int compactions_ = 0;

  RareRow* rare_ = nullptr;
  int rare_count_ = 0;
  int rare_capacity_ = 0;
  int rare_free_ = -1;

  TableStoreReleaseHooks hooks_;
};
