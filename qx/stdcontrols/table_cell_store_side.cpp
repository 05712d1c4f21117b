// TableCellStore: cell flags and values, copies and swaps, row records and
// their rare fields.
#include <utility>

#include "qx/stdcontrols/table_cell_store_detail.h"

using namespace table_store_detail;

// ---- flags and values ----

uint32_t TableCellStore::flags(int row, int column) const {
  if (!is_valid_cell(row, column)) return 0;
  uint32_t f = side_flags_at(column, phys(row));
  // CELL_UTF16 has no place in side storage: it is the top bit of the slot's size, so it moves
  // with the text when slots are swapped.
  if (slot_at(row, column)->size & kSlotUtf16) f |= CELL_UTF16;
  return f;
}

// Replaces the whole set of flags. The encoding mark is settled first because rewriting the text
// can fail, and the side flags are then still the old ones.
bool TableCellStore::flags_set(int row, int column, uint32_t flags) {
  if (!is_valid_cell(row, column)) return false;
  Slot& s = *slot_at(row, column);
  bool utf16 = (flags & CELL_UTF16) != 0;
  if (utf16 != ((s.size & kSlotUtf16) != 0)) {
    // The bytes stay as they are; a UTF-16 text must start at an even
    // position, so an odd one is written anew.
    if (utf16 && (s.where & 1)) {
      TableTextView v = text(row, column);
      if (!store_bytes(s, v.bytes, v.size, true)) return false;
    } else {
      // Reached only when the mark differs from the wanted one, so flipping the bit gives the
      // right state and leaves the byte count alone: 0x80000006 becomes 6.
      s.size ^= kSlotUtf16;
    }
  }
  side_flags_put(column, phys(row), static_cast<uint16_t>(flags & kFlagsKept));
  maybe_compact();
  return true;
}

// Bits are cleared before others are set, so a bit in both masks ends up set: flags 0101 with set
// 0010 and clear 0110 give 0011.
bool TableCellStore::flags_change(int row, int column, uint32_t set, uint32_t clear) {
  if (!is_valid_cell(row, column)) return false;
  return flags_set(row, column, (flags(row, column) & ~clear) | set);
}

// An empty range succeeds before the column is looked at. If rewriting a text fails midway, the
// rows before it stay marked.
bool TableCellStore::cells_utf16_mark(int column, int first, int count) {
  if (count <= 0) return true;
  // Comparing with rows_ - first avoids the sum first + count, which could overflow. With 10 rows
  // and first 8, a count of 3 fails because only 2 are left.
  if (column < 0 || column >= columns_ || first < 0 || count > rows_ - first) return false;
  for (int r = first; r < first + count; r++) {
    Slot& s = *slot_at(r, column);
    if (s.size & kSlotUtf16) continue;
    // A text at an odd position is written anew (flags_set); the others
    // only change their mark, their flags kept as they are.
    if ((s.size & kSlotSizeMask) && (s.where & 1)) {
      if (!flags_change(r, column, CELL_UTF16, 0)) return false;
      continue;
    }
    s.size |= kSlotUtf16;
  }
  return true;
}

intptr_t TableCellStore::value(int row, int column) const {
  return is_valid_cell(row, column) ? side_value_at(column, phys(row)) : 0;
}

// The old value is simply overwritten; giving an owned one back through the hook belongs to
// cell_release.
bool TableCellStore::value_set(int row, int column, intptr_t value) {
  if (!is_valid_cell(row, column)) return false;
  side_value_put(column, phys(row), value);
  return true;
}

bool TableCellStore::cell_copy(int from_row, int from_column, int to_row, int to_column) {
  if (!is_valid_cell(from_row, from_column) || !is_valid_cell(to_row, to_column)) return false;
  // Without this return, a control cell copied onto itself would lose its flag and value below.
  if (from_row == to_row && from_column == to_column) return true;
  uint32_t f = flags(from_row, from_column);
  intptr_t v = value(from_row, from_column);
  if (f & CELL_CONTROL) {
    // A control's value is owned by its cell and given back in cell_release. Two cells holding it
    // would give it back twice, so the copy gets neither the flag nor the value.
    f &= ~CELL_CONTROL;
    v = 0;
  }
  TableTextView t = text(from_row, from_column);
  // The text goes first as the step that can fail; the target's flags and value are then
  // untouched.
  if (!store_bytes(*slot_at(to_row, to_column), t.bytes, t.size, t.utf16)) return false;
  // f still carries CELL_UTF16 from flags(), so this call does not strip the mark from a UTF-16
  // text.
  flags_set(to_row, to_column, f);
  value_set(to_row, to_column, v);
  return true;
}

bool TableCellStore::cells_swap(int row1, int column1, int row2, int column2) {
  if (!is_valid_cell(row1, column1) || !is_valid_cell(row2, column2)) return false;
  std::swap(*slot_at(row1, column1), *slot_at(row2, column2));
  // All four are read before either write, since side_put may insert or erase entries or turn the
  // column dense. No hook runs: an owned value just changes cells.
  uint16_t f1 = side_flags_at(column1, phys(row1));
  uint16_t f2 = side_flags_at(column2, phys(row2));
  intptr_t v1 = side_value_at(column1, phys(row1));
  intptr_t v2 = side_value_at(column2, phys(row2));
  side_put(column1, phys(row1), &f2, &v2);
  side_put(column2, phys(row2), &f1, &v1);
  return true;
}

// ---- row records ----

int32_t TableCellStore::row_data(int row) const {
  // phys skips the gap left by rows_remove_gapped: with base_ 0, gap_at_ 4 and gap_size_ 3, row 5
  // lies at place 8.
  return is_valid_row(row) ? row_records_[phys(row)].data : TABLE_ROW_DATA_NONE;
}

bool TableCellStore::row_data_set(int row, int32_t data) {
  if (!is_valid_row(row)) return false;
  row_records_[phys(row)].data = data;
  return true;
}

// The position starts as the row's index at insertion and then travels with the record. Later
// inserts do not renumber it, so two rows can hold the same one.
int32_t TableCellStore::row_position(int row) const {
  return is_valid_row(row) ? row_records_[phys(row)].position : -1;
}

bool TableCellStore::row_position_set(int row, int32_t position) {
  if (!is_valid_row(row)) return false;
  row_records_[phys(row)].position = position;
  return true;
}

bool TableCellStore::row_selected(int row) const {
  return is_valid_row(row) && row_records_[phys(row)].selected;
}

bool TableCellStore::row_selected_set(int row, bool selected) {
  if (!is_valid_row(row)) return false;
  row_records_[phys(row)].selected = selected ? 1 : 0;
  return true;
}

bool TableCellStore::row_hidden(int row) const { return is_valid_row(row) && row_records_[phys(row)].hidden; }

bool TableCellStore::row_hidden_set(int row, bool hidden) {
  if (!is_valid_row(row)) return false;
  row_records_[phys(row)].hidden = hidden ? 1 : 0;
  return true;
}

// ---- rare row fields ----

// The row's rare record; with `create`, one is taken from the free list or
// added when the row has none.
TableCellStore::RareRow* TableCellStore::rare_for(int row, bool create) {
  uint32_t k = row_records_[phys(row)].rare;
  if (k) return &rare_[k - 1];
  if (!create) return nullptr;
  int index = rare_free_;
  // The limit matters only when the free list is empty. The last index allowed is kRareMax - 1,
  // whose stored number, kRareMax, still fits the 30-bit field.
  if (index < 0 && rare_count_ >= kRareMax) return nullptr;
  if (index >= 0) {
    rare_free_ = rare_[index].next_free;
  } else {
    if (rare_count_ == rare_capacity_) {
      int cap = rare_capacity_ ? rare_capacity_ * 2 : 8;
      // A record contains a String, so the array cannot be resized as a plain block. Growth moves
      // every record, which ends the life of pointers and references into the old array.
      RareRow* grown = new RareRow[cap];
      for (int i = 0; i < rare_count_; i++) {
        grown[i].text.take(rare_[i].text);
        grown[i].text_color = rare_[i].text_color;
        grown[i].attachment = rare_[i].attachment;
        grown[i].next_free = rare_[i].next_free;
        grown[i].in_use = rare_[i].in_use;
      }
      delete[] rare_;
      rare_ = grown;
      rare_capacity_ = cap;
    }
    index = rare_count_++;
  }
  RareRow& r = rare_[index];
  // A recycled record must start at the defaults, like a new one. Its next_free was already read
  // above to advance the list head.
  r.in_use = true;
  r.next_free = -1;
  r.text_color = TABLE_ROW_NO_COLOR;
  r.attachment = nullptr;
  r.text.clear();
  // Stored as index + 1, so that 0 can mean no record: index 0 is written as 1.
  row_records_[phys(row)].rare = static_cast<uint32_t>(index + 1);
  return &r;
}

// A rare record back at every default is given back.
void TableCellStore::rare_drop_if_default(int row) {
  RareRow* r = rare_for(row, false);
  if (r && r->text.is_empty() && !r->attachment && r->text_color == TABLE_ROW_NO_COLOR) row_release(row);
}

uint32_t TableCellStore::row_text_color(int row) const {
  if (!is_valid_row(row) || !row_records_[phys(row)].rare) return TABLE_ROW_NO_COLOR;
  return rare_[row_records_[phys(row)].rare - 1].text_color;
}

bool TableCellStore::row_text_color_set(int row, uint32_t color) {
  if (!is_valid_row(row)) return false;
  // Setting the default never creates a record, and it succeeds when there is none. Only a wanted
  // color that finds no free record returns false.
  bool wanted = color != TABLE_ROW_NO_COLOR;
  RareRow* r = rare_for(row, wanted);
  if (r) r->text_color = color;
  // A record that still has a text or an attachment survives a reset color.
  rare_drop_if_default(row);
  return r || !wanted;
}

const String& TableCellStore::row_text(int row) const {
  // Static, so the reference returned for a row without a text outlives the call.
  static const String kNone;
  if (!is_valid_row(row) || !row_records_[phys(row)].rare) return kNone;
  return rare_[row_records_[phys(row)].rare - 1].text;
}

bool TableCellStore::row_text_set(int row, const String& text) {
  if (!is_valid_row(row)) return false;
  bool wanted = !text.is_empty();
  RareRow* r = rare_for(row, wanted);
  if (r) r->text.assign_exact_str(text);
  rare_drop_if_default(row);
  return r || !wanted;
}

void* TableCellStore::row_attachment(int row) const {
  if (!is_valid_row(row) || !row_records_[phys(row)].rare) return nullptr;
  return rare_[row_records_[phys(row)].rare - 1].attachment;
}

bool TableCellStore::row_attachment_set(int row, void* attachment) {
  if (!is_valid_row(row)) return false;
  bool wanted = attachment != nullptr;
  RareRow* r = rare_for(row, wanted);
  // The old attachment is replaced without a call to the hook. Setting null therefore detaches it
  // silently, as row_release calls the hook only for an attachment still in the record.
  if (r) r->attachment = attachment;
  rare_drop_if_default(row);
  return r || !wanted;
}
