// The CRC-32 of a file, through zlib.
#include <windows.h>
#include <zlib.h>

#include "qx/core/crc32.h"

bool file_crc32(const wchar_t* path, uint32_t* crc) {
  if (!path || !*path) return false;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // With a null buffer zlib returns the starting value, 0, which is also the result for an empty
  // file.
  uLong value = crc32(0L, Z_NULL, 0);
  static constexpr DWORD block_size = 32768;
  unsigned char* block = new unsigned char[block_size];
  bool ok = true;
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, block, block_size, &got, nullptr)) {
      ok = false;
      break;
    }
    // A successful read of zero bytes marks the end of the file.
    if (got == 0) break;
    value = crc32(value, block, got);
  }
  delete[] block;
  CloseHandle(file);
  // *crc keeps its old value after any failure.
  if (ok && crc) *crc = static_cast<uint32_t>(value);
  return ok;
}
