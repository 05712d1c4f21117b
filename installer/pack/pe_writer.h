// Appending a section to a PE file.
#pragma once

#include <cstdint>

#include "qx/core/string.h"

struct PE_AppendResult {
  bool ok = false;
  String error;
  uint32_t raw_offset = 0;
  uint32_t raw_size = 0;
  uint32_t virtual_address = 0;
  uint32_t lfanew = 0;
};

// Appends `data` as a section named `name` (at most 8 characters): the
// file is padded to its file alignment, the raw size is the data's length
// padded to the section alignment (pad false: the data's length, which
// must then already be a multiple of it), the address follows the last
// section, and the size of image and of initialised data grow by the raw
// size. Fails clearly when the header has no free 40-byte slot after the
// section table.
PE_AppendResult pe_append_section(String& file, const char* name, const String& data, bool pad);

// Appends a section made of the first `raw_size` bytes of `data` (a
// multiple of the file alignment, not more than the data); the rest of the
// data follows it as the file's tail, outside every section. Fails clearly
// for another size or without a free header slot.
PE_AppendResult pe_append_section_with_tail(String& file, const char* name, const String& data, uint32_t raw_size);

// File alignment of a PE file (0 when it cannot be read).
uint32_t pe_file_alignment(const String& file);

// Section alignment of a PE file (0 when it cannot be read).
uint32_t pe_section_alignment(const String& file);
