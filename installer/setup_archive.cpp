// The archive's blocks and the file-entry records inside them.
#include "installer/setup_archive.h"

#include "qx/containers/hash_key.h"
#include "qx/core/inflate.h"

// Turns the stored blocks of an archive into checked file entries. take_next asks the queue for a
// whole record and calls read_block until there is one, then parse_entry splits it into fields.
// The count of entries taken also picks the packed size of the next one, so entries must be taken
// in stored order. start must come first, and the payload must outlive the reading because it is
// kept by pointer.
void SetupArchive::start(SetupPayload& p, bool zlib_blocks) {
  payload = &p;
  blocks = SetupCursor(p.archive, p.archive_length);
  queue.clear();
  zlib = zlib_blocks;
  taken = 0;
}

// One block {stored size; checksum; bytes} into the queue, decoded.
int SetupArchive::read_block() {
  uint32_t size_word = 0;
  // With fewer than four bytes left the size stays 0, so a request past the last block ends in the
  // size error, as does a size with its top bit set.
  if (blocks.left() >= 4) blocks.read_u32(size_word);
  int32_t stored = static_cast<int32_t>(size_word);
  if (stored < 1) return SETUP_ERROR_BLOCK_SIZE_ZERO;
  // The checksum word and the bytes must both lie in the archive.
  if (int64_t{stored} > blocks.left() - 4) return SETUP_ERROR_BLOCK_TOO_LARGE;
  uint32_t checksum = 0;
  blocks.read_u32(checksum);
  const uint8_t* bytes = blocks.read_bytes(stored);
  // The checksum covers the bytes as stored, so it is tested before deciphering.
  if (hash_bytes(bytes, stored) != checksum) return SETUP_ERROR_BLOCK_CHECKSUM;
  String block;
  block.assign(reinterpret_cast<const char*>(bytes), stored);
  if (payload->header.flags & SETUP_HEADER_ENCIPHERED) {
    // The cipher starts afresh for each block, so none depends on the one before.
    payload->cipher.reset_iv();
    String plain;
    if (!payload->cipher.decrypt_string(block, plain)) plain.clear();
    block.take(plain);
  }
  if (zlib && (block.length <= 0 || !inflate_string(block))) return SETUP_ERROR_BLOCK_INFLATE;
  queue.append(block);
  return 0;
}

// Fields 1 to 13 of one record.
int SetupArchive::parse_entry(const String& record, SetupFileEntry& e) {
  SetupCursor c(reinterpret_cast<const uint8_t*>(record.data), record.length);
  const char* name = c.read_cstring();
  if (name == nullptr) return SETUP_ERROR_READ_OUTSIDE;
  if (*name == 0) return SETUP_ERROR_ENTRY_NAME;
  // Clears what an earlier entry left, since icon and ui_level are not read for every record.
  e = SetupFileEntry{};
  e.name.assign(name);
  if (!c.read_u32(e.type) || !c.read_u32(e.flags) || !c.read_u32(e.attributes) ||
      !c.read_file_time(e.time))
    return SETUP_ERROR_READ_OUTSIDE;
  String* texts_before[] = {&e.label};
  for (String* t : texts_before) {
    const char* text = c.read_cstring();
    if (text == nullptr) return SETUP_ERROR_READ_OUTSIDE;
    t->assign(text);
  }
  if (e.flags & (SETUP_ENTRY_ICON_A | SETUP_ENTRY_ICON_B)) {
    const char* icon = c.read_cstring();
    if (icon == nullptr) return SETUP_ERROR_READ_OUTSIDE;
    e.icon.assign(icon);
  }
  for (String* t : {&e.arguments, &e.target, &e.aux}) {
    const char* text = c.read_cstring();
    if (text == nullptr) return SETUP_ERROR_READ_OUTSIDE;
    t->assign(text);
  }
  if (e.type == SETUP_ENTRY_TYPE_WITH_UI_LEVEL && !c.read_u32(e.ui_level)) return SETUP_ERROR_READ_OUTSIDE;
  // The record does not hold its data's length; it comes from the header's table, so the third
  // entry uses index 2.
  const int32_t* size = payload->packed_sizes.get(taken);
  if (size == nullptr) return SETUP_ERROR_READ_OUTSIDE;
  if (*size < 0) return SETUP_ERROR_ENTRY_SIZE_NEGATIVE;
  if (*size > SETUP_PACKED_SIZE_MAX) return SETUP_ERROR_ENTRY_SIZE_LARGE;
  const uint8_t* data = c.read_bytes(*size);
  if (data == nullptr || !c.read_u32(e.data_checksum)) return SETUP_ERROR_READ_OUTSIDE;
  if (hash_bytes(data, *size) != e.data_checksum) return SETUP_ERROR_ENTRY_CHECKSUM;
  e.data.assign(reinterpret_cast<const char*>(data), *size);
  return 0;
}

int SetupArchive::take_next(SetupFileEntry& entry) {
  String record;
  while (!queue.take_record(record)) {
    if (before_block) before_block();
    if (int error = read_block()) return error;
  }
  int error = parse_entry(record, entry);
  // Counted only on success, which keeps the index in step with the entries delivered.
  if (error == 0) taken++;
  return error;
}
