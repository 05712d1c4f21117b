// ByteQueue: blocks in a deque, records taken across them.
#include "qx/core/byte_queue.h"

#include <cstring>

void ByteQueue::append(String& block) {
  if (block.length <= 0) return;
  String* slot = blocks.add_new();
  slot->take(block);
}

void ByteQueue::append_copy(const char* data, int n) {
  if (data == nullptr || n <= 0) return;
  String block;
  block.assign(data, n);
  append(block);
}

void ByteQueue::drop_finished_first() {
  // The read position belongs to the first block, so it restarts at 0 whenever that block is
  // removed.
  while (blocks.count > 0 && first_pos >= blocks.get(0)->length) {
    blocks.remove_first();
    first_pos = 0;
  }
}

int64_t ByteQueue::unread_bytes() const {
  // Starts below zero to discount what was already read from the first block: blocks of 10 and 5
  // bytes with first_pos 4 give 11.
  int64_t total = -first_pos;
  auto& all = const_cast<Deque<String>&>(blocks);
  for (int i = 0; i < all.count; i++) total += all.get(i)->length;
  return blocks.count > 0 ? total : 0;
}

void ByteQueue::clear() {
  blocks.clear();
  first_pos = 0;
}

bool ByteQueue::take_record(String& out) {
  out.clear();
  // Removes a block that has been read to its end, so that the length word is looked for in a
  // block with unread bytes.
  drop_finished_first();
  if (blocks.count == 0) return false;
  // The length word: whole in the first block.
  const String& first = *blocks.get(0);
  if (first.length - first_pos < 4) return false;
  const uint8_t* w = reinterpret_cast<const uint8_t*>(first.data + first_pos);
  uint32_t length = w[0] | (w[1] << 8) | (w[2] << 16) | (static_cast<uint32_t>(w[3]) << 24);
  // Enough bytes behind it?
  int64_t available = unread_bytes() - 4;
  // Tested before first_pos moves, so an incomplete record can be tried again after more blocks
  // arrive. The upper limit keeps the length within an int.
  if (static_cast<int64_t>(length) > available || length > 0x7FFFFFFFu) return false;
  // Copy out across the blocks, dropping those read to their end.
  char* dst = length > 0 ? out.length_set(static_cast<int>(length)) : nullptr;
  first_pos += 4;
  int64_t left = length;
  while (left > 0) {
    // The length word, or the previous copy, may have ended the first block. The check of the
    // available bytes guarantees that another block follows while left is above 0.
    drop_finished_first();
    const String& block = *blocks.get(0);
    int n = block.length - first_pos;
    if (n > left) n = static_cast<int>(left);
    std::memcpy(dst, block.data + first_pos, n);
    dst += n;
    first_pos += n;
    left -= n;
  }
  drop_finished_first();
  return true;
}
