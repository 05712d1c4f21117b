// The payload reader's steps.
#include "installer/payload_reader.h"

#include <cstring>

#include "installer/setup_cursor.h"
#include "qx/containers/hash_key.h"
#include "qx/core/inflate.h"

namespace {

// Reads the installer's own file in three public steps that share one SetupPayload. payload_open
// must come first: it finds the section, then runs a single cursor through header and script, and
// the place where the cursor stops becomes the archive's offset. payload_check_and_cut and
// payload_place_archive build on the section, header and offset it stored, and take settings as
// arguments. Every step returns at its first failure, which can leave the payload partly filled.
PayloadOutcome fail(int error) {
  PayloadOutcome o;
  o.error = error;
  return o;
}

PayloadOutcome fail_text(const String& text) {
  PayloadOutcome o;
  o.message = text;
  return o;
}

// Widens the value to 32 bits so that callers can add offsets to it; out keeps its old value when
// the read fails.
bool read_u16_at(SetupSource& source, int64_t pos, uint32_t& out) {
  uint8_t b[2];
  if (!source.read_at(pos, b, 2)) return false;
  out = load_u16_le(b);
  return true;
}

// Step 2 and 3: the PE header's fields and the walk over the section table.
PayloadOutcome find_section(SetupSource& source, SetupSection& s) {
  if (!read_u16_at(source, PE_LFANEW_OFFSET, s.lfanew)) return fail(SETUP_ERROR_READ_OUTSIDE);
  if (s.lfanew < PE_LFANEW_MIN || s.lfanew > PE_LFANEW_MAX) return fail(SETUP_ERROR_LFANEW);
  uint32_t optional_size = 0;
  if (!read_u16_at(source, s.lfanew + PE_SECTION_COUNT_OFFSET, s.section_count) ||
      !read_u16_at(source, s.lfanew + PE_OPTIONAL_SIZE_OFFSET, optional_size))
    return fail(SETUP_ERROR_READ_OUTSIDE);
  if (s.section_count < PE_SECTION_COUNT_MIN || s.section_count > PE_SECTION_COUNT_MAX)
    return fail(SETUP_ERROR_SECTION_COUNT);
  // The optional header varies in size, so the table is found through the stored size. All
  // variable parts come from 16-bit reads, which keeps the sum well within 32 bits.
  s.table_offset = s.lfanew + PE_OPTIONAL_HEADER_OFFSET + optional_size;
  for (uint32_t i = 0; i < s.section_count; i++) {
    uint8_t entry[PE_SECTION_ENTRY_BYTES];
    if (!source.read_at(s.table_offset + int64_t{PE_SECTION_ENTRY_BYTES} * i, entry, sizeof entry))
      return fail(SETUP_ERROR_READ_OUTSIDE);
    // A section name of eight characters has no terminator in the file; the ninth byte supplies
    // one for strcmp.
    char name[9] = {};
    std::memcpy(name, entry, 8);
    // The whole name must match, and the first section that matches is taken.
    if (std::strcmp(name, SETUP_SECTION_NAME) != 0) continue;
    s.index = i;
    s.virtual_size = load_u32_le(entry + PE_SECTION_VIRTUAL_SIZE);
    s.virtual_address = load_u32_le(entry + PE_SECTION_VIRTUAL_ADDRESS);
    s.raw_size = load_u32_le(entry + PE_SECTION_RAW_SIZE);
    s.raw_offset = load_u32_le(entry + PE_SECTION_RAW_OFFSET);
    return PayloadOutcome{};
  }
  // A missing section gets a message instead of an error number, since it means a program without
  // installation data.
  return fail_text(String(SETUP_NO_DATA_TEXT));
}

// Step 5: header fields 1 to 12.
PayloadOutcome read_header(SetupCursor& c, SetupPayload& p) {
  SetupHeader& h = p.header;
  if (!c.read_u32(h.magic)) return fail(SETUP_ERROR_READ_OUTSIDE);
  if (h.magic != SETUP_MAGIC) return fail(SETUP_ERROR_MAGIC);
  const char* version = c.read_cstring();
  if (version == nullptr) return fail(SETUP_ERROR_READ_OUTSIDE);
  h.version.assign(version);
  // Compared before the remaining fields are read, so a different version gets the mismatch
  // message and not a range error from a later field.
  if (!h.version.equals(SETUP_VERSION_TEXT)) {
    String text;
    text.format_set(SETUP_VERSION_MISMATCH_FORMAT, SETUP_PRODUCT_NAME, version, SETUP_PRODUCT_NAME);
    return fail_text(text);
  }
  if (!c.read_u32(h.flags) || !c.read_u32(h.script_size)) return fail(SETUP_ERROR_READ_OUTSIDE);
  // The upper limit also matters later, when decode_script converts the size to int for its copy.
  if (h.script_size < 1 || h.script_size > SETUP_SCRIPT_SIZE_MAX) return fail(SETUP_ERROR_SCRIPT_SIZE);
  if (!c.read_u32(h.script_checksum) || !c.read_u32(h.stub_checksum) || !c.read_i32(h.payload_length))
    return fail(SETUP_ERROR_READ_OUTSIDE);
  if (h.payload_length < 0) return fail(SETUP_ERROR_PAYLOAD_LENGTH);
  if (!c.read_i32(h.file_count)) return fail(SETUP_ERROR_READ_OUTSIDE);
  if (h.file_count < 0) return fail(SETUP_ERROR_FILE_COUNT);
  if (!c.read_i32(h.archive_size)) return fail(SETUP_ERROR_READ_OUTSIDE);
  if (h.archive_size < 0) return fail(SETUP_ERROR_ARCHIVE_SIZE);
  if (!c.read_u32(h.archive_checksum)) return fail(SETUP_ERROR_READ_OUTSIDE);
  // The whole table must lie in the section before it is stored.
  const uint8_t* sizes = c.read_bytes(int64_t{4} * h.file_count);
  // The byte count was worked out in 64 bits: a file count of 0x40000000 asks for 4294967296
  // bytes, where 32 bits would have wrapped to 0.
  if (sizes == nullptr) return fail(SETUP_ERROR_READ_OUTSIDE);
  // Emptied first so that opening again with the same payload does not append to the old sizes.
  p.packed_sizes.clear();
  for (int i = 0; i < h.file_count; i++) {
    // Read as signed, so stored values from 0x80000000 up turn negative and are refused.
    int32_t n = static_cast<int32_t>(load_u32_le(sizes + 4 * i));
    if (n < 0 || n > SETUP_PACKED_SIZE_MAX) return fail(SETUP_ERROR_PACKED_SIZE);
    p.packed_sizes.add(n);
  }
  // The key bytes are present only with this flag; without it the script follows the size table
  // directly.
  if (h.flags & SETUP_HEADER_ENCIPHERED) {
    const uint8_t* key = c.read_bytes(SETUP_KEY_BYTES);
    if (key == nullptr) return fail(SETUP_ERROR_READ_OUTSIDE);
    std::memcpy(h.key, key, SETUP_KEY_BYTES);
    uint32_t words[2];
    setup_key_words(h.key, words);
    // The key is 64 bits, given as two words. This has to happen before decode_script uses the
    // cipher.
    p.cipher.key_set(words, 64);
  }
  return PayloadOutcome{};
}

// Step 6 without a key: whole words XORed with the checksum, then the 1 to 3
// tail bytes with its low, second and third byte.
void unmask_script(String& bytes, uint32_t checksum) {
  auto* p = reinterpret_cast<uint8_t*>(bytes.data);
  // With 10 bytes and checksum 0x11223344, two words are XORed whole, then byte 8 with 0x44 and
  // byte 9 with 0x33.
  int words = bytes.length / 4;
  for (int i = 0; i < words; i++) store_u32_le(p + 4 * i, load_u32_le(p + 4 * i) ^ checksum);
  for (int k = 0; k < bytes.length % 4; k++) p[4 * words + k] ^= static_cast<uint8_t>(checksum >> (8 * k));
}

// Steps 6 and 7: the script's bytes deciphered or unmasked, then inflated.
PayloadOutcome decode_script(SetupCursor& c, SetupPayload& p) {
  // The cursor stands just past the header, so this call must follow read_header directly.
  const uint8_t* stored = c.read_bytes(p.header.script_size);
  if (stored == nullptr) return fail(SETUP_ERROR_READ_OUTSIDE);
  String bytes;
  // Works on a copy, because the mapped section is read-only here and unmasking changes bytes in
  // place.
  bytes.assign(reinterpret_cast<const char*>(stored), static_cast<int>(p.header.script_size));
  if (p.header.flags & SETUP_HEADER_ENCIPHERED) {
    p.cipher.reset_iv();
    String plain;
    // A failed decryption leaves the text empty, so it is reported below with the same error as a
    // script that does not inflate.
    if (!p.cipher.decrypt_string(bytes, plain)) plain.clear();
    bytes.take(plain);
  } else {
    unmask_script(bytes, p.header.script_checksum);
  }
  if (bytes.length <= 0 || !inflate_string(bytes)) return fail(SETUP_ERROR_SCRIPT_INFLATE);
  p.script.take_text(bytes);
  return PayloadOutcome{};
}

// Step 9 with the cut: the copy's header loses the section.
PayloadOutcome cut_section(SetupPayload& p) {
  const SetupSection& s = p.section;
  String& image = p.uninstaller;
  int64_t table_end = s.table_offset + int64_t{PE_SECTION_ENTRY_BYTES} * s.section_count;
  // One entry more than the table must fit, because the last move below reads the slot after the
  // table.
  if (table_end + PE_SECTION_ENTRY_BYTES > image.length ||
      int64_t{s.lfanew} + PE_SIZE_OF_IMAGE_OFFSET + 4 > image.length)
    return fail(SETUP_ERROR_READ_OUTSIDE);
  auto* b = reinterpret_cast<uint8_t*>(image.data);
  store_u16_le(b + s.lfanew + PE_SECTION_COUNT_OFFSET, static_cast<uint16_t>(s.section_count - 1));
  for (int offset : {PE_INITIALISED_DATA_OFFSET, PE_SIZE_OF_IMAGE_OFFSET}) {
    uint8_t* field = b + s.lfanew + offset;
    store_u32_le(field, load_u32_le(field) - s.raw_size);
  }
  // Entries behind the cut one move down a slot, lowest first so that none is overwritten before
  // it is copied. Their data moves forward in the file, so each raw offset drops by the cut size.
  // With 5 sections and index 3, entry 4 lands in slot 3.
  for (uint32_t i = s.index + 1; i < s.section_count; i++) {
    uint8_t* from = b + s.table_offset + PE_SECTION_ENTRY_BYTES * i;
    uint8_t* to = from - PE_SECTION_ENTRY_BYTES;
    std::memmove(to, from, PE_SECTION_ENTRY_BYTES);
    store_u32_le(to + PE_SECTION_RAW_OFFSET, load_u32_le(to + PE_SECTION_RAW_OFFSET) - s.raw_size);
  }
  // The table's last slot is now surplus and takes the bytes that followed the table.
  std::memmove(b + table_end - PE_SECTION_ENTRY_BYTES, b + table_end, PE_SECTION_ENTRY_BYTES);
  return PayloadOutcome{};
}

}  // namespace

PayloadOutcome payload_open(SetupSource& source, SetupPayload& p) {
  p.file_size = source.size();
  PayloadOutcome o = find_section(source, p.section);
  if (!o.ok()) return o;
  const SetupSection& s = p.section;
  if (s.raw_offset == 0) return fail(SETUP_ERROR_RAW_OFFSET_ZERO);
  if (!source.seek(s.raw_offset)) return fail(SETUP_ERROR_SEEK);
  int64_t mapped = 0;
  p.section_data = source.section_memory(s.virtual_address, s.raw_offset, s.raw_size, mapped);
  // Without a mapping the cursor gets length 0.
  p.section_length = p.section_data ? mapped : 0;
  SetupCursor cursor(p.section_data, p.section_length);
  o = read_header(cursor, p);
  if (!o.ok()) return o;
  o = decode_script(cursor, p);
  if (!o.ok()) return o;
  // Counted from the section's start, not the file's: a cursor that stops 5200 bytes in gives
  // 5200.
  p.archive_offset = cursor.here() - p.section_data;
  return PayloadOutcome{};
}

PayloadOutcome payload_check_and_cut(SetupSource& source, SetupPayload& p, uint64_t product_flags,
                                     bool archive_in_file) {
  const SetupSection& s = p.section;
  // Just the bytes before the section, which is what the stub checksum covers.
  if (!source.read_string_at(0, s.raw_offset, p.uninstaller)) return fail(SETUP_ERROR_STUB_READ);
  if (product_flags & PRODUCT_SELF_CHECK) {
    int64_t start = int64_t{s.lfanew} + PE_SELF_CHECK_START;
    int64_t n = p.uninstaller.length - start;
    // A stub that ends before the start point is hashed as empty input, so a negative length is
    // never passed on.
    uint32_t sum = n > 0 ? hash_bytes(p.uninstaller.data + start, static_cast<int>(n)) : hash_bytes(nullptr, 0);
    if (sum != p.header.stub_checksum) return fail(SETUP_ERROR_SELF_CHECK);
  }
  // Without the flag nothing is cut: the uninstaller becomes the whole file, replacing the stub
  // read above.
  if (!(p.header.flags & SETUP_HEADER_UNINSTALLER_CUT)) {
    if (!source.read_string_at(0, p.file_size, p.uninstaller)) return fail(SETUP_ERROR_STUB_READ);
    return PayloadOutcome{};
  }
  int64_t tail_start = int64_t{s.raw_offset} + s.raw_size;
  // With the section at 1000, 500 bytes long, in a file of 1800, the tail is 300 bytes and the
  // joined image 1300.
  int64_t tail = p.file_size - tail_start;
  if (tail > 0 && !archive_in_file) {
    String after;
    if (!source.read_string_at(tail_start, tail, after)) return fail(SETUP_ERROR_TAIL_READ);
    p.uninstaller.append(after);
  }
  // Runs last, since it lowers the raw offsets to match an image already joined without the
  // section.
  return cut_section(p);
}

PayloadOutcome payload_place_archive(SetupSource& source, SetupPayload& p, bool archive_in_file) {
  const SetupHeader& h = p.header;
  int64_t position = 0;
  int64_t available = 0;
  if (!archive_in_file) {
    // A payload length of 9000 with the archive at 5200 leaves 3800 bytes, and the header's
    // archive size must be exactly that.
    available = h.payload_length - p.archive_offset;
  } else {
    position = int64_t{p.section.raw_offset} + p.archive_offset;
    // In the file the archive has to reach to the very end, so extra bytes after it fail the
    // length test.
    available = p.file_size - position;
  }
  if (available != h.archive_size) return fail(SETUP_ERROR_ARCHIVE_LENGTH);
  if (!archive_in_file) {
    // The archive must lie inside the mapped section.
    if (p.archive_offset + h.archive_size > p.section_length) return fail(SETUP_ERROR_READ_OUTSIDE);
    // Points into the mapped section without a copy, so it is good only as long as the mapping is.
    p.archive = p.section_data + p.archive_offset;
  } else {
    if (!source.read_string_at(position, h.archive_size, p.archive_bytes)) {
      String text;
      text.format_set(SETUP_ARCHIVE_READ_FORMAT, h.archive_size, static_cast<int>(position));
      return fail_text(text);
    }
    // Points into archive_bytes, which must stay unchanged while the archive is in use.
    p.archive = reinterpret_cast<const uint8_t*>(p.archive_bytes.data);
  }
  p.archive_length = h.archive_size;
  // The checksum is taken over the archive as stored, before anything is unpacked.
  if (hash_bytes(p.archive, h.archive_size) != h.archive_checksum) return fail(SETUP_ERROR_ARCHIVE_CHECKSUM);
  return PayloadOutcome{};
}
