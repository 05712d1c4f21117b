// Reading icon and cursor files.
#include "qx/window/icon_file.h"

#include "qx/core/byte_stream.h"

namespace {

// Icon files store numbers low byte first: the bytes 02 01 give 2 | 1 << 8 = 258.
uint16_t get16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t get32(const unsigned char* p) {
  // Each byte is widened to unsigned before its shift, since a top byte of 128 or more would
  // otherwise be shifted into the sign bit of an int.
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The stream's length, the position kept; -1 when it cannot be measured.
int64_t stream_length(ByteStream& stream) {
  const int here = stream.tell();
  if (!stream.seek_from_end(0)) return -1;
  const int end = stream.tell();
  stream.seek(here);
  return end;
}

}  // namespace

bool IconFile::read(ByteStream& stream) {
  entries.clear();
  images.clear();
  unsigned char head[6];
  if (!stream.read_exact(head, 6)) return false;
  reserved = get16(head);
  type = get16(head + 2);
  count = get16(head + 4);
  if (reserved != 0 || (type != icon_file_type_icon && type != icon_file_type_cursor) ||
      count > icon_file_max_entries)
    return false;
  const int64_t length = stream_length(stream);
  // Three entries starting at position 6 need a stream of at least 6 + 3 * 16 = 54 bytes. The
  // position is still that of the first entry, because stream_length() seeks back.
  if (length < 0 || stream.tell() + int64_t(count) * 16 > length) return false;
  entries.reset(count);
  for (int i = 0; i < count; ++i) {
    unsigned char raw[16];
    if (!stream.read_exact(raw, 16)) return false;
    IconEntryHeader& e = *entries.at(i);
    e.width = raw[0];
    e.height = raw[1];
    e.color_count = raw[2];
    e.reserved = raw[3];
    e.planes = get16(raw + 4);
    e.bit_count = get16(raw + 6);
    e.bytes_in_resource = get32(raw + 8);
    e.file_offset = get32(raw + 12);
    // The sum is made in 64 bits so that a large offset plus a size cannot wrap round and pass.
    // The size must also fit the int used for the block's length below.
    if (int64_t(e.file_offset) + e.bytes_in_resource > length || e.bytes_in_resource > INT32_MAX) return false;
  }
  images.reset(count);
  for (int i = 0; i < count; ++i) {
    const IconEntryHeader& e = *entries.at(i);
    String& bytes = *images.at(i);
    const int n = int(e.bytes_in_resource);
    // An entry of zero bytes is accepted and leaves its String empty, so the block numbers still
    // match the entries.
    if (n == 0) continue;
    if (!bytes.length_exact_set(n) || !stream.read_at(bytes.data, n, int(e.file_offset))) return false;
  }
  return true;
}
