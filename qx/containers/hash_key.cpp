// The byte hash of String keys.
#include "qx/containers/hash_key.h"

uint32_t hash_bytes(const void* data, int length) {
  uint32_t h = 0x79E2BC9Du;
  if (!data || length <= 0) return h;
  const unsigned char* p = static_cast<const unsigned char*>(data);
  int words = length / 4;
  // Assembling each word from single bytes gives the same hash on either byte order and lets data
  // start at any alignment.
  for (int i = 0; i < words; ++i, p += 4)
    h += static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  // The word loop left p at the one to three leftover bytes, if any; sign extension makes byte
  // 0xFF add 0xFFFFFFFF, lowering h by 1.
  for (int i = words * 4; i < length; ++i, ++p)
    h += static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
  return h + static_cast<uint32_t>(length);
}
