// TableCellStore: texts, text blocks, adoption and compaction.
#include <climits>

#include "qx/containers/hash_key.h"
#include "qx/core/codepage.h"
#include "qx/stdcontrols/table_cell_store_detail.h"
#include "qx/system/fatal.h"

using namespace table_store_detail;

namespace {

// Smallest and largest block a store opens for new texts.
constexpr long long kBlockMin = 4096;
constexpr long long kBlockMax = 16 << 20;
// Positions are kept in 32 bits, so even the end of the last block must not pass this value.
constexpr long long kTextSpace = 0xFFFFFFFFLL;

// Two zero bytes, so that an empty text ends in a zero whether it is read as 8-bit characters or
// as a 16-bit unit.
const char kEmpty[2] = {0, 0};

}  // namespace

TableCellStore::TableCellStore() = default;

TableCellStore::~TableCellStore() { clear(); }

// ---- text space ----

// The block holding text-space position `where`: the last block whose base is
// not above it (blocks are in base order).
int TableCellStore::block_of(uint32_t where) const {
  // Neighbouring cells often lie in the same block, so the last answer is tried first. The index
  // is checked against the count because it may outlive the block it named.
  int k = last_block_;
  if (k < block_count_ && blocks_[k].base <= where && where - blocks_[k].base < blocks_[k].size)
    return k;
  int lo = 0;
  int hi = block_count_ - 1;
  while (lo < hi) {
    // Rounding up is what ends the loop: with lo 0 and hi 1, mid is 1, whereas rounding down would
    // give 0 and leave lo unchanged for ever.
    int mid = (lo + hi + 1) / 2;
    if (blocks_[mid].base <= where)
      lo = mid;
    else
      hi = mid - 1;
  }
  last_block_ = lo;
  return lo;
}

const char* TableCellStore::text_bytes(const Slot& s) const {
  // An empty slot has position 0, which may lie in no block at all, so the size is tested before
  // any look-up.
  if ((s.size & kSlotSizeMask) == 0) return kEmpty;
  const Block& b = blocks_[block_of(s.where)];
  return b.data + (s.where - b.base);
}

// Opens a new writable block of at least `size` bytes after the others; the
// free tail of the block before counts as dead from now on.
bool TableCellStore::block_open(long long size) {
  // Blocks grow with the store: a quarter of the used bytes, held between the two limits. With 1
  // MB used the next block has 256 KB, with 100 MB used it has 16 MB; a single longer text gets a
  // block of its own size.
  long long want = used_ / 4;
  if (want < kBlockMin) want = kBlockMin;
  if (want > kBlockMax) want = kBlockMax;
  if (want < size) want = size;
  // Rounds up to an even base, 5 to 6 while 6 stays 6, so that an even offset in a block is also
  // an even position.
  long long base = (static_cast<long long>(next_base_) + 1) & ~1LL;
  // Near the end of the text space the spare room is given up first; only when the bare size does
  // not fit either does the call fail, with nothing changed.
  if (base + want > kTextSpace) {
    want = size;
    if (base + want > kTextSpace) return false;
  }
  if (block_count_ == block_capacity_) {
    block_capacity_ = block_capacity_ ? block_capacity_ * 2 : 8;
    blocks_ = block_resize(blocks_, block_capacity_);
  }
  // Only the last block may be written to, so the block before is closed as if full: with 4000 of
  // 4096 bytes used, the other 96 are added to used_ without being live.
  if (block_count_ > 0) {
    Block& last = blocks_[block_count_ - 1];
    used_ += last.size - last.used;
    last.used = last.size;
    last.writable = false;
  }
  Block& b = blocks_[block_count_++];
  b.data = block_resize<char>(nullptr, want);
  b.base = static_cast<uint32_t>(base);
  b.size = static_cast<uint32_t>(want);
  b.used = 0;
  b.writable = true;
  next_base_ = static_cast<uint32_t>(base + want);
  return true;
}

// Where `size` bytes fit in the open block (UTF-16 texts at an even
// position), opening a new block when they do not; -1 when the text space
// is full. Nothing is taken yet.
long long TableCellStore::room_find(int size, bool utf16) {
  // The second pass looks into the block just opened, which is at least `size` long and starts
  // even, so no padding is needed there.
  for (int attempt = 0; attempt < 2; attempt++) {
    if (block_count_ > 0) {
      const Block& b = blocks_[block_count_ - 1];
      // With base 0 and 5 bytes used, a UTF-16 text gets one byte of padding and starts at 6.
      uint32_t pad = (utf16 && ((b.base + b.used) & 1)) ? 1 : 0;
      if (b.writable && static_cast<long long>(b.used) + pad + size <= b.size) return b.base + b.used + pad;
    }
    if (!block_open(size)) return -1;
  }
  return -1;
}

// The open block's bytes up to where + size are taken (with any padding
// before `where`).
void TableCellStore::room_commit(long long where, int size) {
  Block& b = blocks_[block_count_ - 1];
  long long end = where + size;
  // Padding is counted as used but never as live: going from 5 used bytes to a 4-byte text at 6
  // adds 5 here, one of them dead.
  used_ += end - (static_cast<long long>(b.base) + b.used);
  b.used = static_cast<uint32_t>(end - b.base);
}

// Room for `size` bytes, taken: its text-space position, or -1 when the
// text space is full.
long long TableCellStore::allocate(int size, bool utf16) {
  // Taking space may overlap a room handed out by text_room, so that room is withdrawn.
  room_ = -1;
  long long where = room_find(size, utf16);
  if (where >= 0) room_commit(where, size);
  return where;
}

// Writes the bytes anew and points the slot at them. The old text becomes
// dead. The source may lie in this store's blocks: they stay put unless the
// text space is full, and then the bytes are copied out before compacting.
bool TableCellStore::store_bytes(Slot& slot, const char* bytes, int size, bool utf16) {
  uint32_t where = 0;
  if (size > 0) {
    long long at = allocate(size, utf16);
    String copy;
    if (at < 0 && !adopting_) {
      // Compaction frees the blocks that `bytes` may point into, so the copy must come first.
      // During an adoption compaction would refuse, and the call fails without trying.
      copy.assign(bytes, size);
      bytes = copy.data;
      compact();
      at = allocate(size, utf16);
    }
    if (at < 0) return false;
    where = static_cast<uint32_t>(at);
    Block& b = blocks_[block_count_ - 1];
    std::memcpy(b.data + (where - b.base), bytes, static_cast<size_t>(size));
  }
  // Replacing a 10-byte text by one of 4 lowers live_ by 6 while used_ has grown by 4, which
  // leaves the 10 old bytes dead.
  live_ += size - static_cast<long long>(slot.size & kSlotSizeMask);
  slot.where = where;
  slot.size = (utf16 ? kSlotUtf16 : 0) | static_cast<uint32_t>(size);
  return true;
}

void TableCellStore::maybe_compact() {
  // Dead bytes must outweigh the live ones and also reach the minimum, so small stores are not
  // copied over and over. With 3 MB live, compaction waits until more than 3 MB are dead.
  long long dead = used_ - live_;
  if (!adopting_ && dead > live_ && dead >= compact_minimum_) compact();
}

// ---- texts ----

TableTextView TableCellStore::text(int row, int column) const {
  if (!is_valid_cell(row, column)) return {kEmpty, 0, false};
  const Slot& s = *slot_at(row, column);
  return {text_bytes(s), static_cast<int>(s.size & kSlotSizeMask), (s.size & kSlotUtf16) != 0};
}

bool TableCellStore::row_texts(int row, int first_column, int count, TableTextView* out) const {
  // The range is tested by subtraction because first_column + count could overflow.
  if (!is_valid_row(row) || first_column < 0 || count < 0 || count > columns_ - first_column) return false;
  const Slot* s = slot_at(row, first_column);
  for (int k = 0; k < count; k++)
    out[k] = {text_bytes(s[k]), static_cast<int>(s[k].size & kSlotSizeMask), (s[k].size & kSlotUtf16) != 0};
  return true;
}

bool TableCellStore::text_set(int row, int column, const char* bytes, int size, bool utf16) {
  if (!is_valid_cell(row, column) || size < 0 || size > kMaxTextSize) return false;
  if (utf16 && (size & 1)) return false;
  if (size > 0 && !bytes) return false;
  Slot& s = *slot_at(row, column);
  if (!store_bytes(s, bytes, size, utf16)) return false;
  // This may move every text, including the one just written, so views taken before the call must
  // not be used after it.
  maybe_compact();
  return true;
}

void TableCellStore::text_8bit(int row, int column, int codepage, String& out) const {
  TableTextView v = text(row, column);
  if (v.utf16)
    wide_to_multibyte(v.units(), v.unit_count(), out, codepage);
  else
    out.assign(v.bytes, v.size);
}

void TableCellStore::text_w(int row, int column, int codepage, String& out) const {
  TableTextView v = text(row, column);
  if (v.utf16)
    out.assign_w(v.units(), v.unit_count());
  else
    multibyte_to_wide(v.bytes, v.size, out, codepage);
}

void TableCellStore::text_raw(int row, int column, String& out) const {
  TableTextView v = text(row, column);
  out.assign(v.bytes, v.size);
}

uint32_t TableCellStore::text_hash(int row, int column) const {
  if (!is_valid_cell(row, column)) return 0;
  TableTextView v = text(row, column);
  // Only the bytes are hashed, not the UTF-16 mark, so equal hashes do not show that two cells
  // hold the same text.
  return hash_bytes(v.bytes, v.size);
}

// ---- writing a text in place ----

char* TableCellStore::text_room(int size, bool utf16) {
  room_ = -1;
  if (size < 0 || size > kMaxTextSize) return nullptr;
  // The space is found but not committed: the counters stay as they are until text_room_set takes
  // it.
  long long where = room_find(size, utf16);
  if (where < 0 && !adopting_) {
    compact();
    where = room_find(size, utf16);
  }
  if (where < 0) return nullptr;
  room_ = where;
  room_size_ = size;
  room_utf16_ = utf16;
  const Block& b = blocks_[block_count_ - 1];
  return b.data + (where - b.base);
}

bool TableCellStore::text_room_set(int row, int column, int size, bool utf16) {
  long long where = room_;
  // A room serves one call only; it is given up before the checks, so a refused call loses it too.
  room_ = -1;
  if (where < 0 || !is_valid_cell(row, column) || size < 0 || size > room_size_ || utf16 != room_utf16_) return false;
  if (utf16 && (size & 1)) return false;
  // The room must still be the free end of the open block.
  if (block_count_ == 0) return false;
  const Block& b = blocks_[block_count_ - 1];
  if (!b.writable || where < static_cast<long long>(b.base) + b.used || where + size > static_cast<long long>(b.base) + b.size)
    return false;
  Slot& s = *slot_at(row, column);
  // Only the bytes really written are taken; the rest of the room stays free for the next text.
  if (size > 0) room_commit(where, size);
  live_ += size - static_cast<long long>(s.size & kSlotSizeMask);
  s.where = size > 0 ? static_cast<uint32_t>(where) : 0;
  s.size = (utf16 ? kSlotUtf16 : 0) | static_cast<uint32_t>(size);
  maybe_compact();
  return true;
}

// ---- adoption ----

int TableCellStore::image_adopt(String& image) {
  room_ = -1;
  long long size = image.length > 0 ? image.length : 0;
  long long base = (static_cast<long long>(next_base_) + 1) & ~1LL;
  if (base + size > kTextSpace && !adopting_) {
    compact();
    base = (static_cast<long long>(next_base_) + 1) & ~1LL;
  }
  if (base + size > kTextSpace) return -1;
  if (block_count_ == block_capacity_) {
    block_capacity_ = block_capacity_ ? block_capacity_ * 2 : 8;
    blocks_ = block_resize(blocks_, block_capacity_);
  }
  if (block_count_ > 0) {
    Block& last = blocks_[block_count_ - 1];
    used_ += last.size - last.used;
    last.used = last.size;
    last.writable = false;
  }
  Block& b = blocks_[block_count_];
  // The block now owns the string's buffer, and compact releases it with std::free like the
  // others. An empty image becomes a block of size 0 without data.
  b.data = size > 0 ? image.release_buffer() : nullptr;
  image.clear();
  b.base = static_cast<uint32_t>(base);
  b.size = static_cast<uint32_t>(size);
  b.used = b.size;
  b.writable = false;
  next_base_ = static_cast<uint32_t>(base + size);
  // All of the image counts as used at once; text_refer later moves bytes from dead to live by
  // raising live_ alone.
  used_ += size;
  // A counter, so adoptions may overlap: compaction stays off until the last one ends. The handle
  // is the block's index, which compaction would make meaningless.
  adopting_++;
  return block_count_++;
}

void TableCellStore::image_adopt_end() {
  if (adopting_ > 0) adopting_--;
  maybe_compact();
}

bool TableCellStore::text_refer(int row, int column, int image, int offset, int size, bool utf16) {
  if (!adopting_ || !is_valid_cell(row, column) || image < 0 || image >= block_count_) return false;
  const Block& b = blocks_[image];
  if (b.writable || offset < 0 || size < 0 || size > kMaxTextSize) return false;
  if (static_cast<long long>(offset) + size > b.size) return false;
  // The OR is odd when either number is odd. Since block bases are even, an even offset is enough
  // for an even position.
  if (utf16 && ((offset | size) & 1)) return false;
  Slot& s = *slot_at(row, column);
  live_ -= s.size & kSlotSizeMask;
  s.size = (utf16 ? kSlotUtf16 : 0) | static_cast<uint32_t>(size);
  s.where = size > 0 ? b.base + static_cast<uint32_t>(offset) : 0;
  live_ += size;
  return true;
}

// ---- compaction ----

bool TableCellStore::compact() {
  if (adopting_) return false;  // the image handles must stay valid
  room_ = -1;
  long long cells = static_cast<long long>(rows_) * columns_;
  // The new block: every live text in storage order, UTF-16 ones at even
  // positions.
  long long need = 0;
  // This pass only measures and must follow the same padding rule as the copying pass below: an
  // 8-bit text of 3 bytes and then a UTF-16 text of 4 need 3, then 4, then 8 bytes.
  for (long long i = 0; i < cells; i++) {
    const Slot& s = *slot_at(static_cast<int>(i / columns_), static_cast<int>(i % columns_));
    uint32_t n = s.size & kSlotSizeMask;
    if (n == 0) continue;
    if ((s.size & kSlotUtf16) && (need & 1)) need++;
    need += n;
  }
  // Refused before any slot is touched, so the store remains as it was.
  if (need > kTextSpace) return false;
  char* fresh = need > 0 ? block_resize<char>(nullptr, need) : nullptr;
  long long w = 0;
  for (long long i = 0; i < cells; i++) {
    Slot& s = *slot_at(static_cast<int>(i / columns_), static_cast<int>(i % columns_));
    uint32_t n = s.size & kSlotSizeMask;
    if (n == 0) {
      s.where = 0;
      continue;
    }
    if ((s.size & kSlotUtf16) && (w & 1)) fresh[w++] = 0;
    // text_bytes still reads the slot's old position, so the slot is changed only after the copy,
    // and the old blocks and their count must last until the loop is done.
    std::memcpy(fresh + w, text_bytes(s), n);
    s.where = static_cast<uint32_t>(w);
    w += n;
  }
  for (int k = 0; k < block_count_; k++) std::free(blocks_[k].data);
  block_count_ = 0;
  last_block_ = 0;
  used_ = 0;
  next_base_ = 0;
  if (need > 0) {
    if (block_capacity_ == 0) {
      block_capacity_ = 8;
      blocks_ = block_resize(blocks_, block_capacity_);
    }
    // The fresh block is exactly full and closed, so the next text opens a new one after it. Its
    // padding stays counted as dead.
    blocks_[0] = {fresh, 0, static_cast<uint32_t>(need), static_cast<uint32_t>(need), false};
    block_count_ = 1;
    used_ = need;
    next_base_ = static_cast<uint32_t>(need);
  }
  compactions_++;
  if (!invariants_hold()) internal_fatal_error(__FILE__, __LINE__);
  return true;
}

// ---- counters and invariants ----

TableStoreCounters TableCellStore::counters() const {
  static_assert(sizeof(RowRecord) == 12, "a row record is 12 bytes");
  TableStoreCounters c;
  c.rows = rows_;
  c.cells = static_cast<long long>(rows_) * columns_;
  // Counted by capacity, so rows reserved but not in use are included.
  c.slot_bytes = static_cast<long long>(rows_capacity_) * columns_ * static_cast<long long>(sizeof(Slot));
  c.row_bytes = static_cast<long long>(rows_capacity_) * static_cast<long long>(sizeof(RowRecord));
  for (int k = 0; k < columns_; k++) c.side_bytes += side_column_bytes(k);
  c.column_bytes = static_cast<long long>(columns_) * static_cast<long long>(sizeof(SideColumn));
  c.side_bytes += static_cast<long long>(rare_capacity_) * static_cast<long long>(sizeof(RareRow));
  for (int k = 0; k < rare_count_; k++) c.side_bytes += rare_[k].text.capacity;
  c.text_live = live_;
  // The free tail of the open block is not part of this; it shows only in text_blocks.
  c.text_dead = used_ - live_;
  for (int k = 0; k < block_count_; k++) c.text_blocks += blocks_[k].size;
  c.blocks = block_count_;
  c.compactions = compactions_;
  return c;
}

bool TableCellStore::invariants_hold() const {
  if (rows_ < 0 || columns_ < 0 || rows_ > rows_capacity_) return false;
  if (static_cast<long long>(rows_) * columns_ > 0 && !slots_) return false;
  long long used = 0;
  for (int k = 0; k < block_count_; k++) {
    const Block& b = blocks_[k];
    if (b.used > b.size || (b.writable && k != block_count_ - 1)) return false;
    // Blocks must ascend without overlapping, as the binary search in block_of relies on it.
    if (k > 0 && static_cast<long long>(blocks_[k - 1].base) + blocks_[k - 1].size > b.base) return false;
    if (b.size > 0 && (!b.data || (b.base & 1))) return false;
    used += b.used;
  }
  if (used != used_) return false;
  long long live = 0;
  if (base_ < 0 || gap_size_ < 0 || gap_at_ < 0 || static_cast<long long>(base_) + rows_ + gap_size_ > rows_capacity_)
    return false;
  long long cells = static_cast<long long>(rows_) * columns_;
  for (long long i = 0; i < cells; i++) {
    const Slot& s = *slot_at(static_cast<int>(i / columns_), static_cast<int>(i % columns_));
    uint32_t n = s.size & kSlotSizeMask;
    if (s.size & ~(kSlotSizeMask | kSlotUtf16)) return false;
    if (n == 0) continue;
    if (block_count_ == 0) return false;
    const Block& b = blocks_[block_of(s.where)];
    // A text must lie whole within the used part of one block, because readers get a single
    // pointer and a length.
    if (s.where < b.base || static_cast<long long>(s.where - b.base) + n > b.used) return false;
    if ((s.size & kSlotUtf16) && (s.where & 1)) return false;
    live += n;
  }
  if (live != live_ || live_ > used_) return false;
  for (int r = 0; r < rows_; r++) {
    // Record numbers start at 1 so that 0 can mean none: number 1 is rare_[0].
    uint32_t rare = row_records_[phys(r)].rare;
    if (rare == 0) continue;
    if (rare > static_cast<uint32_t>(rare_count_) || !rare_[rare - 1].in_use) return false;
  }
  return side_invariants_hold();
}
