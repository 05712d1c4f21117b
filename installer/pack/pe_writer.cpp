// Appending a section to a PE file.
#include "installer/pack/pe_writer.h"

#include <algorithm>
#include <cstring>

#include "installer/setup_cursor.h"
#include "installer/setup_format.h"

namespace {

// Adds one section to a PE file held in memory. Both append functions first read the header fields
// into a PE_Layout and look for a free slot after the section table, then check the size asked
// for, and only then call place_section, which writes the entry, updates the header totals and
// grows the file. A refusal therefore leaves the file unchanged, with ok false and the reason in
// error. A layout serves one append only, as its count is not raised with the header's.
constexpr uint32_t SECTION_READABLE_DATA = 0x40000040;  // initialised data, readable
constexpr int OPTIONAL_SECTION_ALIGNMENT = 32;
constexpr int OPTIONAL_FILE_ALIGNMENT = 36;
constexpr int OPTIONAL_SIZE_OF_HEADERS = 60;

// An alignment of 0 gives the value back unchanged, which avoids a division by zero. 0x1201 with
// 0x200 gives 0x1400.
uint32_t align_up(uint32_t v, uint32_t a) { return a ? (v + a - 1) / a * a : v; }

struct PE_Layout {
  uint32_t lfanew = 0;
  uint32_t count = 0;
  uint32_t optional = 0;
  uint32_t table = 0;
  uint32_t section_alignment = 0;
  uint32_t file_alignment = 0;
  uint32_t size_of_headers = 0;
};

bool read_layout(const String& file, PE_Layout& l) {
  auto* b = reinterpret_cast<const uint8_t*>(file.data);
  if (file.length < 64 || b[0] != 'M' || b[1] != 'Z') return false;
  l.lfanew = load_u32_le(b + PE_LFANEW_OFFSET);
  if (l.lfanew + PE_OPTIONAL_HEADER_OFFSET + OPTIONAL_SIZE_OF_HEADERS + 4 > static_cast<uint32_t>(file.length))
    return false;
  if (std::memcmp(b + l.lfanew, "PE\0\0", 4) != 0) return false;
  l.count = load_u16_le(b + l.lfanew + PE_SECTION_COUNT_OFFSET);
  l.optional = l.lfanew + PE_OPTIONAL_HEADER_OFFSET;
  // The optional header differs in length between 32-bit and 64-bit files, so the table's start
  // comes from the size the file states.
  l.table = l.optional + load_u16_le(b + l.lfanew + PE_OPTIONAL_SIZE_OFFSET);
  l.section_alignment = load_u32_le(b + l.optional + OPTIONAL_SECTION_ALIGNMENT);
  l.file_alignment = load_u32_le(b + l.optional + OPTIONAL_FILE_ALIGNMENT);
  l.size_of_headers = load_u32_le(b + l.optional + OPTIONAL_SIZE_OF_HEADERS);
  // One entry more than the file has is counted, so that the new slot lies inside the file too.
  return l.table + PE_SECTION_ENTRY_BYTES * (l.count + 1) <= static_cast<uint32_t>(file.length);
}

// The slot after the table is free: inside the headers, before every
// section's data, all zero.
bool free_slot(const String& file, const PE_Layout& l) {
  auto* b = reinterpret_cast<const uint8_t*>(file.data);
  uint32_t slot = l.table + PE_SECTION_ENTRY_BYTES * l.count;
  if (slot + PE_SECTION_ENTRY_BYTES > l.size_of_headers) return false;
  for (uint32_t i = 0; i < l.count; i++) {
    const uint8_t* e = b + l.table + PE_SECTION_ENTRY_BYTES * i;
    uint32_t raw = load_u32_le(e + PE_SECTION_RAW_OFFSET);
    // A section with raw size 0 has no bytes in the file, so its offset does not limit the room.
    if (load_u32_le(e + PE_SECTION_RAW_SIZE) != 0 && raw < slot + PE_SECTION_ENTRY_BYTES) return false;
  }
  for (int k = 0; k < PE_SECTION_ENTRY_BYTES; k++)
    if (b[slot + k] != 0) return false;
  return true;
}

}  // namespace

uint32_t pe_section_alignment(const String& file) {
  PE_Layout l;
  return read_layout(file, l) ? l.section_alignment : 0;
}

namespace {

// The section entry for `raw_size` bytes of data placed at the padded end
// of the file, the data written from there (its bytes past raw_size are
// the file's tail).
PE_AppendResult place_section(String& file, const PE_Layout& l, const char* name, const String& data,
                              uint32_t raw_size) {
  PE_AppendResult r;
  auto* b = reinterpret_cast<uint8_t*>(file.data);
  uint32_t image_size = load_u32_le(b + l.lfanew + PE_SIZE_OF_IMAGE_OFFSET);
  // With an image size of 0x5000, a section alignment of 0x1000 and 0x1800 raw bytes, the section
  // goes to 0x5000 and the image size becomes 0x7000.
  r.virtual_address = align_up(image_size, l.section_alignment);
  r.raw_offset = align_up(file.length, l.file_alignment);
  r.raw_size = raw_size;
  r.lfanew = l.lfanew;
  // The entry in the free slot.
  uint8_t* e = b + l.table + PE_SECTION_ENTRY_BYTES * l.count;
  // An eight-character name has no terminator; a shorter one ends in the zeros free_slot checked
  // for, and the entry fields not written here rely on them too.
  std::memcpy(e, name, std::min<size_t>(std::strlen(name), 8));
  store_u32_le(e + PE_SECTION_VIRTUAL_SIZE, raw_size);
  store_u32_le(e + PE_SECTION_VIRTUAL_ADDRESS, r.virtual_address);
  store_u32_le(e + PE_SECTION_RAW_SIZE, raw_size);
  store_u32_le(e + PE_SECTION_RAW_OFFSET, r.raw_offset);
  store_u32_le(e + 36, SECTION_READABLE_DATA);
  store_u16_le(b + l.lfanew + PE_SECTION_COUNT_OFFSET, static_cast<uint16_t>(l.count + 1));
  store_u32_le(b + l.lfanew + PE_SIZE_OF_IMAGE_OFFSET, r.virtual_address + align_up(raw_size, l.section_alignment));
  uint8_t* initialised = b + l.lfanew + PE_INITIALISED_DATA_OFFSET;
  store_u32_le(initialised, load_u32_le(initialised) + raw_size);
  // The data at the padded end of the file.
  int old_length = file.length;
  // Data shorter than raw_size is filled up with zeros, longer data runs on as the tail: 0x1800
  // bytes with raw_size 0x2000 get 0x800 zeros, 0x1000 bytes with raw_size 0x400 leave 0xC00
  // outside the section.
  uint32_t length = std::max<uint32_t>(raw_size, static_cast<uint32_t>(data.length));
  // The header writes through b are done before the file grows, and the copy below reads file.data
  // again, so nothing relies on the buffer staying in place.
  std::memset(file.append_space(r.raw_offset - old_length + length), 0, r.raw_offset - old_length + length);
  if (data.length > 0) std::memcpy(file.data + r.raw_offset, data.data, data.length);
  r.ok = true;
  return r;
}

bool layout_with_slot(const String& file, PE_Layout& l, PE_AppendResult& r) {
  if (!read_layout(file, l)) {
    r.error.assign("not a PE file");
    return false;
  }
  if (!free_slot(file, l)) {
    r.error.assign("no free 40-byte section header slot after the section table");
    return false;
  }
  return true;
}

}  // namespace

PE_AppendResult pe_append_section(String& file, const char* name, const String& data, bool pad) {
  PE_AppendResult r;
  PE_Layout l;
  if (!layout_with_slot(file, l, r)) return r;
  uint32_t raw_size = pad ? align_up(data.length, l.section_alignment) : data.length;
  // Only unpadded data can miss the alignment; rounding up has already settled the other case.
  if (!pad && l.section_alignment && raw_size % l.section_alignment != 0) {
    r.error.assign("section data is not a multiple of the section alignment");
    return r;
  }
  return place_section(file, l, name, data, raw_size);
}

PE_AppendResult pe_append_section_with_tail(String& file, const char* name, const String& data, uint32_t raw_size) {
  PE_AppendResult r;
  PE_Layout l;
  if (!layout_with_slot(file, l, r)) return r;
  if (raw_size > static_cast<uint32_t>(data.length) || (l.file_alignment && raw_size % l.file_alignment != 0)) {
    r.error.assign("the section's part of the data is not a multiple of the file alignment inside the data");
    return r;
  }
  return place_section(file, l, name, data, raw_size);
}

uint32_t pe_file_alignment(const String& file) {
  PE_Layout l;
  return read_layout(file, l) ? l.file_alignment : 0;
}
