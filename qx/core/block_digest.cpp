/*
 * Buffers a byte stream into 64-byte blocks for a digest: update sends full blocks to process and
 * holds the remainder, and pad finishes the message by sending its tail through update.
 */
#include <cstring>

#include "qx/core/digest.h"

void BlockDigest::update(const void* bytes, int length) {
  if (!bytes || length <= 0) return;
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  int held = static_cast<int>(count_ & 63);
  count_ += static_cast<uint64_t>(length);
  if (held) {
    int take = 64 - held < length ? 64 - held : length;
    std::memcpy(buffer_ + held, p, take);
    p += take;
    length -= take;
    if (held + take < 64) return;
    process(buffer_);
  }
  for (; length >= 64; p += 64, length -= 64) process(p);
  if (length) std::memcpy(buffer_, p, length);
}

void BlockDigest::pad(bool big_endian_length) {
  // Taken before update adds the tail to count_, so the length covers the message only.
  uint64_t bits = count_ * 8;
  int held = static_cast<int>(count_ & 63);
  // Counts the 0x80 byte and the zeros up to the 8 length bytes. With 3 bytes held it is 53, and 3
  // + 53 + 8 = 64; with 60 held it is 60, which fills two blocks. The largest value, 64, plus 8
  // needs the whole 72-byte tail.
  int zeros = held < 56 ? 56 - held : 120 - held;
  uint8_t tail[72] = {0x80};
  for (int i = 0; i < 8; i++)
    tail[zeros + i] = static_cast<uint8_t>(bits >> (8 * (big_endian_length ? 7 - i : i)));
  update(tail, zeros + 8);
}
