// The payload writer and the installer packager.
#include "installer/pack/payload_writer.h"

#include <zlib.h>

#include <cstring>

#include "installer/pack/pe_writer.h"
#include "installer/pack/script_writer.h"
#include "installer/payload_reader.h"
#include "installer/setup_cursor.h"
#include "qx/containers/hash_key.h"
#include "qx/core/blowfish.h"

namespace {

// Builds an installer by packing file entries into checksummed blocks, storing the script, putting
// a header before both and adding the result to a program as a section. Block lengths and
// checksums describe the stored bytes, so compressing, enciphering and hashing must stay in that
// order. Two header fields are written as zero and filled later: the payload length once the image
// is complete, and the stub checksum once the image has its place in the program. Values set in
// the options replace computed ones, even where the two then disagree.
void u32(String& out, uint32_t v) { out.append_int32_bytes(v); }

void text8(String& out, const String& t) {
  if (t.length > 0) out.append(t.data, t.length);
  // Appends the closing zero byte that marks the end of the text; an empty text is this byte
  // alone.
  out.append("", 1);
}

String deflate_bytes(const String& in) {
  uLongf bound = compressBound(static_cast<uLong>(in.length));
  String out;
  // Reserves zlib's worst-case size; compress2 then sets bound to the size really used, and the
  // second length_set cuts the text to it.
  char* p = out.length_set(static_cast<int>(bound));
  compress2(reinterpret_cast<Bytef*>(p), &bound, reinterpret_cast<const Bytef*>(in.data ? in.data : ""),
            static_cast<uLong>(in.length), Z_BEST_COMPRESSION);
  out.length_set(static_cast<int>(bound));
  return out;
}

void keyed_cipher(const PayloadWriteOptions& o, Blowfish& cipher) {
  uint32_t words[2];
  setup_key_words(o.key, words);
  cipher.key_set(words, 64);
}

String encipher(const PayloadWriteOptions& o, String plain) {
  Blowfish cipher;
  keyed_cipher(o, cipher);
  // A new cipher with its starting state reset is used for each call, so a block does not depend
  // on the ones before it.
  cipher.reset_iv();
  String out;
  cipher.encrypt_string(plain, out);
  return out;
}

void append_block(String& archive, const String& decoded, const PayloadWriteOptions& o) {
  archive.append(encode_block(decoded, o));
}

// The stored script: compressed, then masked with its checksum or enciphered.
String store_script(const String& script_bytes, uint32_t checksum, const PayloadWriteOptions& o) {
  String stored = deflate_bytes(script_bytes);
  // An enciphered script returns here and is not masked as well.
  if (o.header_flags & SETUP_HEADER_ENCIPHERED) return encipher(o, stored);
  auto* p = reinterpret_cast<uint8_t*>(stored.data);
  int words = stored.length / 4;
  for (int i = 0; i < words; i++) store_u32_le(p + 4 * i, load_u32_le(p + 4 * i) ^ checksum);
  // Masks the last 0 to 3 bytes with the checksum's low bytes. With checksum 0x11223344 and 6
  // bytes, the first four are masked as one word, then bytes 4 and 5 with 0x44 and 0x33. Applying
  // the same mask again restores the bytes.
  for (int k = 0; k < stored.length % 4; k++) p[4 * words + k] ^= static_cast<uint8_t>(checksum >> (8 * k));
  return stored;
}

}  // namespace

String encode_block(const String& decoded, const PayloadWriteOptions& o) {
  String stored = o.zlib_blocks ? deflate_bytes(decoded) : decoded;
  if (o.header_flags & SETUP_HEADER_ENCIPHERED) stored = encipher(o, stored);
  String block;
  // Length and hash are taken after compression and enciphering, so a block can be checked before
  // it is decoded.
  u32(block, static_cast<uint32_t>(stored.length));
  u32(block, hash_bytes(stored.data, stored.length));
  block.append(stored);
  return block;
}

String write_file_entry(const SetupFileEntry& e) {
  String r;
  text8(r, e.name);
  u32(r, e.type);
  u32(r, e.flags);
  u32(r, e.attributes);
  for (int v : {e.time.year, e.time.month, e.time.day, e.time.hour, e.time.minute, e.time.second})
    u32(r, static_cast<uint32_t>(v));
  text8(r, e.label);
  // The icon is present only under these flags. They are written earlier in the record, so a
  // reader can know whether to expect it.
  if (e.flags & (SETUP_ENTRY_ICON_A | SETUP_ENTRY_ICON_B)) text8(r, e.icon);
  text8(r, e.arguments);
  text8(r, e.target);
  text8(r, e.aux);
  if (e.type == SETUP_ENTRY_TYPE_WITH_UI_LEVEL) u32(r, e.ui_level);
  // No length is written before the data; write_payload lists it in the header's size table, in
  // the same order as the entries.
  if (e.data.length > 0) r.append(e.data);
  u32(r, hash_bytes(e.data.data, e.data.length));
  return r;
}

String write_archive(Deque<SetupFileEntry>& files, const PayloadWriteOptions& o) {
  String archive;
  String block;
  // A block holds at least 4 bytes, since a smaller one could never take a whole length word.
  int size = o.block_size > 4 ? o.block_size : 4;
  auto flush = [&] {
    // An empty block is not written, so flushing twice in a row does no harm.
    if (block.length > 0) append_block(archive, block, o);
    block.clear();
  };
  for (SetupFileEntry& e : files) {
    String record = write_file_entry(e);
    String whole;
    // Counts the record alone, without these 4 bytes.
    u32(whole, static_cast<uint32_t>(record.length));
    whole.append(record);
    // The length word stays inside one block.
    if (!o.split_length_words && size - block.length < 4) flush();
    int at = 0;
    while (at < whole.length) {
      // At least 1 byte is free here, because a full block is flushed at once. With size 10, 6
      // bytes waiting and 12 to add, 4 fill the first block and 8 start the next.
      int n = size - block.length;
      if (n > whole.length - at) n = whole.length - at;
      block.append(whole.data + at, n);
      at += n;
      if (block.length >= size) flush();
    }
  }
  // Writes the last, partly filled block.
  flush();
  return archive;
}

PayloadImage write_payload(const String& script_bytes, Deque<SetupFileEntry>& files,
                           const PayloadWriteOptions& o, int archive_padding) {
  // Taken over the script before compression; the same value goes into the header and masks the
  // stored script.
  uint32_t checksum = o.script_checksum.value_or(hash_bytes(script_bytes.data, script_bytes.length));
  String stored_script = o.stored_script ? *o.stored_script : store_script(script_bytes, checksum, o);
  String archive = o.stored_archive ? *o.stored_archive : write_archive(files, o);
  // Padding is added before the archive's size and checksum are computed, so both cover it.
  if (archive_padding > 0) std::memset(archive.append_space(archive_padding), 0, archive_padding);
  PayloadImage image;
  String& d = image.data;
  u32(d, o.magic.value_or(SETUP_MAGIC));
  text8(d, o.version ? *o.version : String(SETUP_VERSION_TEXT));
  u32(d, o.header_flags);
  u32(d, o.script_size.value_or(static_cast<uint32_t>(stored_script.length)));
  u32(d, checksum);
  // Remembers where the zero below stands; package_installer_raw overwrites it after placing the
  // section.
  image.stub_offset = d.length;
  u32(d, 0);
  int payload_length_at = d.length;
  u32(d, 0);
  Deque<int32_t> sizes;
  if (o.packed_sizes) {
    sizes = *o.packed_sizes;
  } else {
    // Counts the data alone, not the record around it.
    for (SetupFileEntry& e : files) sizes.add(e.data.length);
  }
  u32(d, static_cast<uint32_t>(o.file_count.value_or(sizes.count)));
  u32(d, static_cast<uint32_t>(o.archive_size.value_or(archive.length)));
  u32(d, o.archive_checksum.value_or(hash_bytes(archive.data, archive.length)));
  for (int32_t& n : sizes) u32(d, static_cast<uint32_t>(n));
  if (o.header_flags & SETUP_HEADER_ENCIPHERED) d.append(reinterpret_cast<const char*>(o.key), SETUP_KEY_BYTES);
  d.append(stored_script);
  image.archive_offset = d.length;
  d.append(archive);
  // The address is worked out from the offset now, because the buffer may have moved while it
  // grew. The length runs from the first header byte to the archive's end.
  store_u32_le(reinterpret_cast<uint8_t*>(d.data + payload_length_at),
               static_cast<uint32_t>(o.payload_length.value_or(d.length)));
  return image;
}

bool package_installer_raw(const String& program, const String& script_bytes, bool archive_in_file,
                           Deque<SetupFileEntry>& files, const PayloadWriteOptions& o,
                           String& installer, String& error) {
  PayloadImage image = write_payload(script_bytes, files, o);
  installer = program;
  PE_AppendResult placed;
  // The archive runs to the end of the file. The section holds the header
  // and the script, up to the next whole unit of the file alignment; the
  // rest of the archive follows it as the file's tail. Nothing is padded
  // after the archive (the installer takes every archive byte as data),
  // and a file cut short in its archive still loads and is told damaged.
  uint32_t unit = pe_file_alignment(program);
  // Rounds up to a whole unit: with the archive at 1300 and a unit of 512, the section part is
  // 1536 and takes in the first 236 archive bytes. A unit of 0 avoids the division and leads to
  // the other branch.
  uint32_t section_part = unit ? (static_cast<uint32_t>(image.archive_offset) + unit - 1) / unit * unit : 0;
  // The image must reach that rounded end, or there would not be enough bytes to fill the section
  // part.
  if (archive_in_file && unit && section_part <= static_cast<uint32_t>(image.data.length)) {
    placed = pe_append_section_with_tail(installer, SETUP_SECTION_NAME, image.data, section_part);
  } else {
    if (archive_in_file) {
      // Header, script and archive end in one unit: padded inside the
      // archive's own bytes so that the section needs none after it.
      uint32_t alignment = pe_section_alignment(program);
      // For an alignment of 4096 and 5000 bytes, 904 lie over, so 3192 are added to reach 8192.
      // The outer remainder turns an exact fit into 0 instead of a whole extra unit.
      int padding = alignment ? static_cast<int>((alignment - image.data.length % alignment) % alignment) : 0;
      // The payload is written anew rather than extended, because its lengths and archive checksum
      // change with the padding.
      if (padding > 0) image = write_payload(script_bytes, files, o, padding);
    }
    placed = pe_append_section(installer, SETUP_SECTION_NAME, image.data, !archive_in_file);
  }
  if (!placed.ok) {
    error = placed.error;
    return false;
  }
  // The stub checksum, last: over the bytes after the PE checksum up to the
  // section's data.
  int start = static_cast<int>(placed.lfanew) + PE_SELF_CHECK_START;
  // The hashed range ends before the section's data, where the checksum field lies, so storing the
  // result does not change what was hashed. Changing program bytes in this range afterwards would
  // make it stale.
  uint32_t stub = hash_bytes(installer.data + start, static_cast<int>(placed.raw_offset) - start);
  store_u32_le(reinterpret_cast<uint8_t*>(installer.data + placed.raw_offset + image.stub_offset), stub);
  return true;
}

bool package_installer(const String& program, const SetupScript& script, Deque<SetupFileEntry>& files,
                       const PayloadWriteOptions& o, String& installer, String& error) {
  return package_installer_raw(program, write_setup_script(script), script.archive_in_file != 0, files, o,
                               installer, error);
}
