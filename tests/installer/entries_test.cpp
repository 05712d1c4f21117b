// Taking file entries from the archive: blocks, records and their checks.
#include <gtest/gtest.h>

#include <functional>

#include "qx/containers/hash_key.h"
#include "tests/installer/read_back.h"

namespace {

// Builds archives by hand or through the package writer, reads them back and checks the entries or
// the error number that ends the taking. Hand-made archives are layered: record_of puts a length
// word before an entry's bytes, plain_block wraps decoded bytes with their size and hash, and
// read_with_archive puts the result into an installer as it stands. Records and blocks are cut
// independently, so a record may run over several blocks. The later tests step through
// SetupArchive themselves: start once, then take_next for each entry.
String record_of(const String& body) {
  String r;
  r.append_int32_bytes(static_cast<uint32_t>(body.length));
  r.append(body);
  return r;
}

// The layout is a 4-byte decoded size, a 4-byte hash and then the bytes uncompressed. Byte 4 is
// therefore the first byte of the hash, which the checksum case below flips.
String plain_block(const String& decoded) {
  String b;
  b.append_int32_bytes(static_cast<uint32_t>(decoded.length));
  b.append_int32_bytes(hash_bytes(decoded.data, decoded.length));
  b.append(decoded);
  return b;
}

// An installer whose archive is given raw; the header's packed sizes are
// those of `files`.
ReadBack read_with_archive(const String& archive, Deque<SetupFileEntry>& files, uint64_t flags = 0) {
  SetupScript s = new_setup_script(L"Entries");
  s.product_flags = flags;
  PayloadWriteOptions o;
  o.stored_archive = archive;
  String installer, error;
  EXPECT_TRUE(package_installer(fake_program(), s, files, o, installer, error));
  return read_back(installer);
}

TEST(ArchiveEntries, BlockAndRecordChecksEndWithTheirNumbers) {
  Deque<SetupFileEntry> one;
  one.add(file_entry("a.txt", "hello"));
  String good_record = record_of(write_file_entry(*one.get(0)));
  String wrong_data = write_file_entry(*one.get(0));
  // The entry is damaged before it is wrapped, so the block's hash is taken over the damaged bytes
  // and fits. Only the entry's own checksum can notice, with 100 instead of 62.
  wrong_data.data[wrong_data.length - 1] ^= 1;
  SetupFileEntry unnamed = file_entry("", "hello");
  String cut = write_file_entry(*one.get(0));
  // record_of will write 10 as the length, so the record counts as complete while its fields run
  // past its end.
  cut.length_set(10);
  struct Case {
    const char* name;
    std::function<String()> archive;
    uint64_t flags;
    int error;
  } cases[] = {
      {"sound", [&] { return plain_block(good_record); }, 0, 0},
      {"block size 0", [&] { return bytes_of(std::string(8, '\0')) ; }, 0, 61},
      {"empty archive", [&] { return String(); }, 0, 61},
      {"block larger than the rest",
       [&] {
         // The size word still gives the full length, but one byte of the block is lacking.
         String b = plain_block(good_record);
         b.length_set(b.length - 1);
         return b;
       },
       0, 63},
      {"block checksum",
       [&] {
         String b = plain_block(good_record);
         b.data[4] ^= 1;
         return b;
       },
       0, 62},
      {"block does not inflate", [&] { return plain_block(good_record); }, PRODUCT_ARCHIVE_ZLIB, 60},
      {"empty name", [&] { return plain_block(record_of(write_file_entry(unnamed))); }, 0, 70},
      {"data checksum", [&] { return plain_block(record_of(wrong_data)); }, 0, 100},
      {"record cut inside its fields", [&] { return plain_block(record_of(cut)); }, 0, 49},
      {"record without a NUL in its name", [&] { return plain_block(record_of(bytes_of("abc"))); }, 0, 49},
      {"record never complete", [&] { return plain_block(good_record.substr(0, 20)); }, 0, 61},
  };
  // Each archive is built only when its row runs. A record of which just 20 bytes exist gives 61,
  // the same number as an empty archive: the block itself is sound, but no further one follows to
  // complete the record.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReadBack r = read_with_archive(c.archive(), one, c.flags);
    EXPECT_EQ(r.error, c.error);
  }
}

TEST(ArchiveEntries, ABodySpanningBlocksIsFoundAndALengthWordSpanningThemIsNot) {
  Deque<SetupFileEntry> files;
  files.add(file_entry("first", std::string(10, 'x')));
  files.add(file_entry("second", std::string(10, 'y')));
  String r1 = record_of(write_file_entry(*files.get(0)));
  String r2 = record_of(write_file_entry(*files.get(1)));
  // Body of the first record split over three blocks.
  String spanning = plain_block(r1.substr(0, 30));
  // The cuts at 30 and 50 fall inside the first record, and the third block holds its rest
  // together with the whole second record.
  spanning.append(plain_block(r1.substr(30, 20)));
  spanning.append(plain_block(r1.substr(50, r1.length - 50) + r2));
  ReadBack ok = read_with_archive(spanning, files);
  ASSERT_EQ(ok.error, 0);
  ASSERT_EQ(ok.entries.size(), 2u);
  EXPECT_EQ(std_of(ok.entries[1].data), std::string(10, 'y'));
  // The second record's length word split across two blocks.
  String split = plain_block(r1 + r2.substr(0, 2));
  // The first block ends with two of the four length bytes, and this one begins with the other
  // two.
  split.append(plain_block(r2.substr(2, r2.length - 2)));
  ReadBack bad = read_with_archive(split, files);
  // The first record lies whole in the first block and is still taken; the error comes only at the
  // second.
  EXPECT_EQ(bad.entries.size(), 1u);
  EXPECT_TRUE(bad.error == 61 || bad.error == 63) << bad.error;
}

TEST(ArchiveEntries, TheWriterSplittingLengthWordsIsCaught) {
  Deque<SetupFileEntry> files;
  // The data sizes are 0, 3, 6, 9, 12 and 15 bytes, so an entry without data is among them.
  for (int i = 0; i < 6; i++) files.add(file_entry("f", std::string(i * 3, 'q')));
  for (bool split : {false, true}) {
    SCOPED_TRACE(split);
    PayloadWriteOptions o;
    // Blocks of 13 bytes are small enough that records have to span them. That must be harmless as
    // long as the writer keeps the length words whole.
    o.block_size = 13;
    o.split_length_words = split;
    String installer, error;
    ASSERT_TRUE(package_installer(fake_program(), new_setup_script(L"S"), files, o, installer, error));
    ReadBack r = read_back(installer);
    if (split) {
      EXPECT_TRUE(r.error == 61 || r.error == 63) << r.error;
    } else {
      EXPECT_EQ(r.error, 0);
    }
  }
}

TEST(ArchiveEntries, PackedSizesOutsideTheirRangeAtTakingTime) {
  Deque<SetupFileEntry> files;
  files.add(file_entry("a", "abc"));
  String installer, error;
  ASSERT_TRUE(package_installer(fake_program(), new_setup_script(L"S"), files, PayloadWriteOptions{}, installer,
                                error));
  for (int32_t size : {-1, 0x40000001}) {
    ReadBack r = read_back(installer, false);
    ASSERT_EQ(r.error, 0);
    *r.payload->packed_sizes.get(0) = size;
    SetupArchive archive;
    archive.start(*r.payload, false);
    SetupFileEntry e;
    EXPECT_EQ(archive.take_next(e), size < 0 ? 71 : 72);
  }
}

TEST(ArchiveEntries, IconOnlyWithItsFlagsAndUiLevelOnlyForType11) {
  Deque<SetupFileEntry> files;
  files.add(file_entry("plain", "1", 0, 0));
  files.add(file_entry("icon a", "2", 0, SETUP_ENTRY_ICON_A));
  files.add(file_entry("level", "3", 11, 0));
  String r0 = write_file_entry(*files.get(0));
  String r1 = write_file_entry(*files.get(1));
  String r2 = write_file_entry(*files.get(2));
  // The icon name takes 9 bytes with its NUL, and the entry name "icon a" is one letter longer
  // than "plain": 10 bytes in all.
  EXPECT_EQ(r1.length - r0.length, static_cast<int>(sizeof "icon.ico") + 1);
  // "level" and "plain" are equally long, so the 4 bytes are the level field alone.
  EXPECT_EQ(r2.length - r0.length, 4);
  String installer, error;
  ASSERT_TRUE(package_installer(fake_program(), new_setup_script(L"S"), files, PayloadWriteOptions{}, installer,
                                error));
  ReadBack r = read_back(installer);
  ASSERT_EQ(r.error, 0);
  EXPECT_EQ(std_of(r.entries[0].icon), "");
  EXPECT_EQ(std_of(r.entries[1].icon), "icon.ico");
  EXPECT_EQ(r.entries[2].ui_level, 3u);
}

TEST(ArchiveEntries, AtMostOneDecodedBlockWaitsBeyondTheEntry) {
  Deque<SetupFileEntry> files;
  for (int i = 0; i < 50; i++) files.add(file_entry("f", std::string(100, static_cast<char>('a' + i % 20))));
  PayloadWriteOptions o;
  o.block_size = 1000;
  String installer, error;
  ASSERT_TRUE(package_installer(fake_program(), new_setup_script(L"S"), files, o, installer, error));
  ReadBack r = read_back(installer, false);
  ASSERT_EQ(r.error, 0);
  SetupArchive archive;
  archive.start(*r.payload, false);
  for (int i = 0; i < 50; i++) {
    SetupFileEntry e;
    ASSERT_EQ(archive.take_next(e), 0);
    // A block of 1000 bytes holds several records of a little over 100 bytes, so entries do wait
    // here. Measured after every take, the waiting bytes must stay below one block, which shows
    // that blocks are decoded as needed and not all at once.
    EXPECT_LT(archive.queued_bytes(), o.block_size);
  }
}

}  // namespace
