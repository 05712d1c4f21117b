// IconFile: the directory and the images of an icon (.ico) or cursor (.cur)
// file, read from any byte stream.
//
// Invariants after a successful read: reserved is 0, type is 1 (icon) or 2
// (cursor), count is at most icon_file_max_entries, entries holds count
// directory entries and images holds count byte blocks, block i being the
// bytes_in_resource bytes at file_offset of entry i. Sizes and offsets are
// checked against the stream's length before anything is allocated.
#pragma once

#include <cstdint>

#include "qx/containers/array.h"
#include "qx/core/string.h"

class ByteStream;

constexpr uint16_t icon_file_type_icon = 1;
constexpr uint16_t icon_file_type_cursor = 2;
constexpr int icon_file_max_entries = 1000;

// One 16-byte directory entry.
struct IconEntryHeader {
  uint8_t width = 0;
  uint8_t height = 0;
  uint8_t color_count = 0;
  uint8_t reserved = 0;
  uint16_t planes = 0;
  uint16_t bit_count = 0;
  uint32_t bytes_in_resource = 0;
  uint32_t file_offset = 0;
};

class IconFile {
 public:
  uint16_t reserved = 0;
  uint16_t type = 0;
  uint16_t count = 0;
  Array<IconEntryHeader> entries;
  Array<String> images;

  // Reads the directory from the stream's current position and each image at
  // its file offset (a position in the stream); false on a bad header, a
  // count above 1000, an entry reaching past the stream or a short read.
  bool read(ByteStream& stream);
};
