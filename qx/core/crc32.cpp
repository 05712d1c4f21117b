// CRC-32 through zlib.
#include "qx/core/crc32.h"

#include <zlib.h>

// Starts from zlib's initial value 0, which is also the answer when there are no bytes to add.
uint32_t buffer_crc32(const void* data, int length, uint32_t* crc) {
  uLong value = crc32(0L, Z_NULL, 0);
  if (data && length > 0) value = crc32(value, static_cast<const Bytef*>(data), static_cast<uInt>(length));
  uint32_t result = static_cast<uint32_t>(value);
  if (crc) *crc = result;
  return result;
}
