// ByteQueue: a queue of byte blocks read as length-prefixed records.
//
// Blocks are appended at the back; records are taken from the front. A
// record is a little-endian 32-bit length L followed by L bytes. The length
// word is read from the first block only: when fewer than four unread bytes
// remain there, no record is available. A record whose bytes are not all
// present yet is not taken and the queue stays as it was. The bytes of a
// record may span any number of blocks; blocks that are read to their end
// are dropped.
#pragma once

#include <cstdint>

#include "qx/containers/deque.h"
#include "qx/core/string.h"

class ByteQueue {
 public:
  // Adds a non-empty block at the back (an empty one adds nothing). The
  // block's bytes are taken; `block` is left empty.
  void append(String& block);
  void append_copy(const char* data, int n);
  // The next record's bytes into `out`; false (queue unchanged, out empty)
  // while it is not complete.
  bool take_record(String& out);

  // Unread bytes in all blocks, and the number of blocks held.
  int64_t unread_bytes() const;
  int block_count() const { return blocks.count; }
  void clear();

 private:
  Deque<String> blocks;
  // Read position in the first block.
  int first_pos = 0;

  void drop_finished_first();
};
