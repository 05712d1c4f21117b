// CRC-32: the standard checksum of ZIP archives and PNG images (polynomial
// 0xEDB88320, reflected, initial and final XOR 0xFFFFFFFF), computed by zlib.
#pragma once

#include <cstdint>

// The CRC-32 of `length` bytes (none for a length <= 0 or null data: 0),
// also stored through `crc` when it is not null.
uint32_t buffer_crc32(const void* data, int length, uint32_t* crc = nullptr);

// The CRC-32 of a file's bytes (read in 32 KB blocks; an empty file gives 0).
// False when the file cannot be opened or read; *crc is set only on success.
bool file_crc32(const wchar_t* path, uint32_t* crc);
