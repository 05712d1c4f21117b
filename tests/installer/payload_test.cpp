// The payload: packaged in memory and read back, each check of the reader
// reached through the writer's raw values, and the uninstaller image.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "installer/pack/pe_writer.h"
#include "tests/installer/read_back.h"

namespace {

SetupScript plain_script(uint64_t flags = 0) {
  SetupScript s = new_setup_script(L"Demo Product");
  s.product_flags = flags;
  return s;
}

Deque<SetupFileEntry> three_files() {
  Deque<SetupFileEntry> files;
  files.add(file_entry("bin\\one.exe", std::string(3000, 'a')));
  files.add(file_entry("two.txt", "", 11, SETUP_ENTRY_ICON_B));
  files.add(file_entry("three.dat", std::string(70000, 'c') + "end"));
  return files;
}

String package(const SetupScript& script, Deque<SetupFileEntry>& files, const PayloadWriteOptions& o,
               const String& program = fake_program()) {
  String installer, error;
  EXPECT_TRUE(package_installer(program, script, files, o, installer, error)) << std_of(error);
  return installer;
}

void expect_same_entries(const ReadBack& r, Deque<SetupFileEntry>& files) {
  ASSERT_EQ(r.entries.size(), static_cast<size_t>(files.count));
  for (int i = 0; i < files.count; i++) {
    const SetupFileEntry& a = r.entries[i];
    const SetupFileEntry& b = *files.get(i);
    EXPECT_EQ(std_of(a.name), std_of(b.name));
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.flags, b.flags);
    EXPECT_EQ(a.attributes, b.attributes);
    EXPECT_EQ(a.time.second, b.time.second);
    EXPECT_EQ(std_of(a.label), std_of(b.label));
    bool has_icon = (b.flags & (SETUP_ENTRY_ICON_A | SETUP_ENTRY_ICON_B)) != 0;
    EXPECT_EQ(std_of(a.icon), has_icon ? std_of(b.icon) : "");
    EXPECT_EQ(std_of(a.aux), std_of(b.aux));
    EXPECT_EQ(a.ui_level, b.type == 11 ? b.ui_level : 0u);
    EXPECT_EQ(std_of(a.data), std_of(b.data));
  }
}

struct Variant {
  const char* name;
  uint32_t header_flags;
  bool zlib;
  bool in_file;
  int block_size;
};

TEST(Payload, EntriesComeBackInEveryForm) {
  const Variant variants[] = {
      {"masked, plain blocks, image", 0, false, false, 4096},
      {"masked, zlib, image", 0, true, false, 65536},
      {"enciphered, plain, image", SETUP_HEADER_ENCIPHERED, false, false, 1000},
      {"enciphered, zlib, file", SETUP_HEADER_ENCIPHERED, true, true, 5000},
      {"masked, zlib, file, tiny blocks", 0, true, true, 97},
  };
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.name);
    SetupScript s = plain_script(v.zlib ? PRODUCT_ARCHIVE_ZLIB : 0);
    s.archive_in_file = v.in_file;
    PayloadWriteOptions o;
    o.header_flags = v.header_flags;
    o.zlib_blocks = v.zlib;
    o.block_size = v.block_size;
    Deque<SetupFileEntry> files = three_files();
    ReadBack r = read_back(package(s, files, o));
    ASSERT_EQ(r.error, 0);
    ASSERT_EQ(r.message, "");
    EXPECT_EQ(wstd_of(r.settings.product_name_w), L"Demo Product");
    expect_same_entries(r, files);
  }
}

TEST(Payload, UnmaskedScriptStartsWithItsFirstWordXoredWithTheChecksum) {
  SetupScript s = plain_script();
  Deque<SetupFileEntry> files;
  PayloadWriteOptions o;
  String script = write_setup_script(s);
  PayloadImage image = write_payload(script, files, o);
  ReadBack r = read_back(package(s, files, o));
  ASSERT_EQ(r.error, 0);
  uint32_t checksum = hash_bytes(script.data, script.length);
  EXPECT_EQ(r.payload->header.script_checksum, checksum);
  // zlib streams begin 0x78 0xDA at the best compression.
  auto* stored = reinterpret_cast<const uint8_t*>(image.data.data) + r.payload->archive_offset -
                 r.payload->header.script_size;
  EXPECT_EQ(static_cast<uint8_t>(stored[0] ^ (checksum & 0xFF)), 0x78);
  EXPECT_EQ(static_cast<uint8_t>(stored[1] ^ ((checksum >> 8) & 0xFF)), 0xDA);
}

struct HeaderCase {
  const char* name;
  std::function<void(PayloadWriteOptions&)> change;
  int error;
};

TEST(Payload, HeaderChecksEndWithTheirNumbers) {
  const HeaderCase cases[] = {
      {"bad magic", [](PayloadWriteOptions& o) { o.magic = 0xA4F23DE4; }, 20},
      {"script size 0", [](PayloadWriteOptions& o) { o.script_size = 0; }, 22},
      {"script size 52,428,800", [](PayloadWriteOptions& o) { o.script_size = 52428800; }, 22},
      // Accepted as a size, then the read leaves the section.
      {"script size 52,428,799", [](PayloadWriteOptions& o) { o.script_size = 52428799; }, 49},
      {"script checksum", [](PayloadWriteOptions& o) { o.script_checksum = 12345; }, 25},
      {"negative payload length", [](PayloadWriteOptions& o) { o.payload_length = -1; }, 45},
      {"negative file count", [](PayloadWriteOptions& o) { o.file_count = -1; }, 27},
      {"file count past the section", [](PayloadWriteOptions& o) { o.file_count = 0x10000000; }, 49},
      {"negative archive size", [](PayloadWriteOptions& o) { o.archive_size = -1; }, 29},
      {"negative packed size",
       [](PayloadWriteOptions& o) {
         o.packed_sizes = Deque<int32_t>();
         for (int n : {3000, -1, 70003}) o.packed_sizes->add(n);
       },
       28},
      {"packed size above 1 GB",
       [](PayloadWriteOptions& o) {
         o.packed_sizes = Deque<int32_t>();
         for (int n : {3000, 0x40000001, 70003}) o.packed_sizes->add(n);
       },
       28},
      {"script does not inflate", [](PayloadWriteOptions& o) { o.stored_script = bytes_of("not zlib at all"); }, 47},
      {"enciphered script of a wrong length",
       [](PayloadWriteOptions& o) {
         o.header_flags = SETUP_HEADER_ENCIPHERED;
         o.stored_script = bytes_of("123456789");
       },
       47},
      {"archive size differs", [](PayloadWriteOptions& o) { o.archive_size = 5; }, 46},
      {"archive checksum", [](PayloadWriteOptions& o) { o.archive_checksum = 7; }, 55},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    PayloadWriteOptions o;
    c.change(o);
    Deque<SetupFileEntry> files = three_files();
    ReadBack r = read_back(package(plain_script(), files, o));
    EXPECT_EQ(r.error, c.error);
  }
}

TEST(Payload, AVersionOtherThan35GivesTheMismatchMessage) {
  PayloadWriteOptions o;
  o.version = bytes_of("34.9");
  Deque<SetupFileEntry> files;
  ReadBack r = read_back(package(plain_script(), files, o));
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(r.message,
            "The installer version (35.0) does not match the version of Stelvar Setup (34.9).  Close "
            "all applications and reinstall Stelvar Setup.");
}

// The file with one change at a byte offset.
String patched(String file, int offset, const std::string& bytes) {
  std::memcpy(file.data + offset, bytes.data(), bytes.size());
  return file;
}

String u32_bytes(uint32_t v) {
  String s;
  s.append_int32_bytes(v);
  return s;
}

TEST(Payload, SectionWalkChecks) {
  Deque<SetupFileEntry> files;
  String good = package(plain_script(), files, PayloadWriteOptions{});
  const int lfanew = 0x80;
  const int setup_entry = lfanew + 24 + 240 + 40 * 4;
  struct Case {
    const char* name;
    int offset;
    std::string bytes;
    int error;
    bool no_data;
  } cases[] = {
      {"e_lfanew 63", 60, std::string("\x3f\x00", 2), 43, false},
      {"e_lfanew 4097", 60, std::string("\x01\x10", 2), 43, false},
      {"3 sections", lfanew + 6, std::string("\x03\x00", 2), 44, false},
      {"100 sections", lfanew + 6, std::string("\x64\x00", 2), 44, false},
      {"name .setupxy", setup_entry, ".setupxy", 0, true},
      {"name .setuq", setup_entry, ".setuq", 0, true},
      {"raw offset 0", setup_entry + 20, std::string(4, '\0'), 9, false},
      {"raw offset past the end", setup_entry + 20, std_of(u32_bytes(0x7FFFFF00)), 10, false},
      {"section cut short", setup_entry + 16, std_of(u32_bytes(40)), 49, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReadBack r = read_back(patched(good, c.offset, c.bytes));
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.message, c.no_data ? std::string(SETUP_NO_DATA_TEXT) : "");
  }
  EXPECT_EQ(read_back(good).error, 0);
}

TEST(Payload, ThePlainProgramHasNoInstallationData) {
  ReadBack r = read_back(fake_program());
  EXPECT_EQ(r.message, SETUP_NO_DATA_TEXT);
}

// A source whose reads in a byte range fail.
class FailingSource : public MemorySetupSource {
 public:
  FailingSource(const String& file, int64_t from, int64_t to) : MemorySetupSource(file), from(from), to(to) {}
  bool read_at(int64_t pos, void* dst, int64_t n) override {
    if (pos < to && pos + n > from && n > 64) return false;
    return MemorySetupSource::read_at(pos, dst, n);
  }

 private:
  int64_t from, to;
};

TEST(Payload, SelfCheckAndUninstallerReadFailures) {
  Deque<SetupFileEntry> files;
  PayloadWriteOptions o;
  o.header_flags = SETUP_HEADER_UNINSTALLER_CUT;
  String file = package(plain_script(PRODUCT_SELF_CHECK), files, o, fake_program(4, 100));
  // Bytes after the section belong to the uninstaller too.
  file.append(std::string(100, 'T').c_str(), 100);
  SetupPayload p;
  {
    FailingSource source(file, 0, 0x400);
    ASSERT_TRUE(payload_open(source, p).ok());
    EXPECT_EQ(payload_check_and_cut(source, p, PRODUCT_SELF_CHECK).error, 35);
  }
  {
    FailingSource source(file, file.length - 50, file.length);
    ASSERT_TRUE(payload_open(source, p).ok());
    EXPECT_EQ(payload_check_and_cut(source, p, PRODUCT_SELF_CHECK).error, 42);
  }
  {
    // A changed byte in the stub: only the self check notices.
    String changed = patched(file, 0x300, "\x77");
    MemorySetupSource source(changed);
    ASSERT_TRUE(payload_open(source, p).ok());
    EXPECT_EQ(payload_check_and_cut(source, p, 0).error, 0);
    EXPECT_EQ(payload_check_and_cut(source, p, PRODUCT_SELF_CHECK).error, 40);
    // The PE checksum field lies before the checked range.
    String checksum_changed = patched(file, 0x80 + 88, "\x77");
    MemorySetupSource source2(checksum_changed);
    ASSERT_TRUE(payload_open(source2, p).ok());
    EXPECT_EQ(payload_check_and_cut(source2, p, PRODUCT_SELF_CHECK).error, 0);
  }
}

TEST(Payload, TheCutUninstallerIsTheProgramAgain) {
  for (int trailing : {0, 100}) {
    SCOPED_TRACE(trailing);
    String program = fake_program(4, trailing);
    Deque<SetupFileEntry> files = three_files();
    PayloadWriteOptions o;
    o.header_flags = SETUP_HEADER_UNINSTALLER_CUT;
    ReadBack r = read_back(package(plain_script(), files, o, program));
    ASSERT_EQ(r.error, 0);
    String& image = r.payload->uninstaller;
    // Equal apart from the zero bytes that aligned the section's data.
    ASSERT_GE(image.length, program.length);
    EXPECT_EQ(std_of(image).substr(0, program.length), std_of(program));
    EXPECT_EQ(std_of(image).substr(program.length), std::string(image.length - program.length, '\0'));
  }
}

TEST(Payload, WithoutTheCutTheUninstallerIsTheWholeFile) {
  Deque<SetupFileEntry> files;
  String file = package(plain_script(), files, PayloadWriteOptions{});
  ReadBack r = read_back(file);
  ASSERT_EQ(r.error, 0);
  EXPECT_EQ(std_of(r.payload->uninstaller), std_of(file));
}

TEST(Payload, CuttingASectionBeforeTheLastMovesTheLaterEntriesUp) {
  Deque<SetupFileEntry> files;
  PayloadWriteOptions o;
  o.header_flags = SETUP_HEADER_UNINSTALLER_CUT;
  String file = package(plain_script(), files, o);
  // Swap the ".setup" entry (last) with the one before it.
  const int table = 0x80 + 24 + 240;
  std::string f = std_of(file);
  std::string last = f.substr(table + 40 * 4, 40), before = f.substr(table + 40 * 3, 40);
  f.replace(table + 40 * 3, 40, last);
  f.replace(table + 40 * 4, 40, before);
  ReadBack r = read_back(bytes_of(f), false);
  ASSERT_EQ(r.error, 0);
  auto* u = reinterpret_cast<const uint8_t*>(r.payload->uninstaller.data);
  uint32_t raw_size = r.payload->section.raw_size;
  EXPECT_EQ(load_u16_le(u + 0x80 + 6), 4);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(u + table + 40 * 3), 3), ".s3");
  EXPECT_EQ(load_u32_le(u + table + 40 * 3 + 20), 0x400u + 0x200 * 3 - raw_size);
  EXPECT_EQ(load_u32_le(u + table + 40 * 3 + 16), 0x200u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(u + table + 40 * 4), 40), std::string(40, '\0'));
  EXPECT_EQ(load_u32_le(u + 0x80 + 80), 0x5000u);
  EXPECT_EQ(load_u32_le(u + 0x80 + 32), 0x800u);
}

TEST(Payload, AnArchiveInTheFileMustRunExactlyToItsEnd) {
  SetupScript s = plain_script();
  s.archive_in_file = 1;
  Deque<SetupFileEntry> files = three_files();
  String file = package(s, files, PayloadWriteOptions{});
  ReadBack sound = read_back(file);
  EXPECT_EQ(sound.error, 0);
  // No padding after the archive: an install run takes every byte of it.
  EXPECT_EQ(sound.archive_left, 0);
  // The section holds header and script up to the next whole unit of the
  // file alignment; the archive's rest follows it.
  uint32_t section_end = sound.payload->section.raw_size;
  EXPECT_GE(section_end, static_cast<uint32_t>(sound.payload->archive_offset));
  EXPECT_LT(section_end, sound.payload->archive_offset + pe_file_alignment(file));
  expect_same_entries(sound, files);
  String longer = file;
  longer.append("x", 1);
  EXPECT_EQ(read_back(longer).error, 46);
  // A download cut short in the archive.
  String cut = file;
  cut.length_set(file.length - 1000);
  EXPECT_EQ(read_back(cut).error, 46);
}

TEST(Payload, AFailedArchiveReadGivesItsMessage) {
  SetupScript s = plain_script();
  s.archive_in_file = 1;
  Deque<SetupFileEntry> files = three_files();
  String file = package(s, files, PayloadWriteOptions{});
  FailingSource source(file, file.length - 100, file.length);
  SetupPayload p;
  ASSERT_TRUE(payload_open(source, p).ok());
  PayloadOutcome o = payload_place_archive(source, p, true);
  std::string expected = "Error code 2: failed to read archive data\r\nsize=" + std::to_string(p.header.archive_size) +
                         " pos=" + std::to_string(p.section.raw_offset + p.archive_offset);
  EXPECT_EQ(std_of(o.message), expected);
}

}  // namespace

namespace {

TEST(PE_Writer, TheSectionGoesAfterTheLastAndNeedsAFreeHeaderSlot) {
  String program = fake_program();
  String file = program;
  PE_AppendResult r = pe_append_section(file, ".setup", bytes_of(std::string(5000, 'p')), true);
  ASSERT_TRUE(r.ok) << std_of(r.error);
  auto* b = reinterpret_cast<const uint8_t*>(file.data);
  EXPECT_EQ(r.raw_offset, 0xC00u);
  EXPECT_EQ(r.raw_size, 0x2000u);  // padded to the section alignment
  EXPECT_EQ(r.virtual_address, 0x5000u);
  EXPECT_EQ(load_u16_le(b + 0x80 + 6), 5);
  EXPECT_EQ(load_u32_le(b + 0x80 + 80), 0x7000u);
  EXPECT_EQ(load_u32_le(b + 0x80 + 32), 0x800u + 0x2000u);
  EXPECT_EQ(file.length, 0xC00 + 0x2000);
  // A header whose slot after the table is taken refuses the section.
  String taken = program;
  taken.data[0x80 + 24 + 240 + 40 * 4 + 3] = 'x';
  PE_AppendResult refused = pe_append_section(taken, ".setup", bytes_of("data"), true);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(std_of(refused.error), "no free 40-byte section header slot after the section table");
  String installer, error;
  Deque<SetupFileEntry> files;
  EXPECT_FALSE(package_installer(taken, new_setup_script(L"P"), files, PayloadWriteOptions{}, installer, error));
  EXPECT_EQ(std_of(error), "no free 40-byte section header slot after the section table");
}

}  // namespace
