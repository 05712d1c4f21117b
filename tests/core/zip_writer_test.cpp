// ZipWriter and file_crc32: archives written, then read back entry by entry
// through minizip's reader (names, flags, version, time, attributes, bytes,
// passwords).
#include "qx/core/zip_writer.h"

#include <gtest/gtest.h>
#include <minizip/unzip.h>
// After unzip.h: it needs zlib's declarations.
#include <minizip/iowin32.h>
#include <windows.h>

#include <string>
#include <vector>

#include "qx/core/crc32.h"
#include "qx/system/path_text.h"
#include "tests/support/scratch_folder.h"

namespace {

// Checks archives by a round trip: a test puts files or buffers into a ZipWriter, closes it, and
// compares what read_archive finds with what went in. The writer's calls run in a fixed order of
// create, add and close, and one writer can go through that cycle again for a further archive.
// Results are looked at after close, because until then the entries lie in a temporary file and
// the final name is untouched. The small helpers turn text between std::wstring and String and do
// plain file access, so that the expected bytes do not come from the code under test.
String W(const std::wstring& text) {
  String s;
  s.assign_w(text.c_str(), (int)text.size());
  return s;
}

// The reverse of W. The length comes from the string itself, so the copy does not depend on a
// terminator.
std::wstring ws(const String& s) { return std::wstring(s.c_str_w(), s.length_w()); }

bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// CREATE_ALWAYS empties a file that is already there. Empty bytes skip WriteFile and count as
// success, which is how a test gets a file of length zero.
bool write_file(const std::wstring& path, const std::string& bytes) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  BOOL ok = bytes.empty() || WriteFile(h, bytes.data(), (DWORD)bytes.size(), &written, nullptr);
  CloseHandle(h);
  return ok;
}

// A file that cannot be opened gives the same empty string as an empty file, so the tests compare
// the result with known content that is not empty.
std::string read_file(const std::wstring& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::string();
  std::string out;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) out.append(buffer, got);
  CloseHandle(h);
  return out;
}

// What the reader saw of one entry. crc_ok needs three things: the entry opened, no read failed,
// and closing it reported no checksum error.
struct EntryRead {
  std::string name;
  unz_file_info64 info;
  std::string bytes;
  bool crc_ok;
};

// Every entry of an archive, read with the password (or none); false when
// the archive cannot be opened.
bool read_archive(const std::wstring& path, std::vector<EntryRead>& out, const char* password = nullptr) {
  zlib_filefunc64_def functions;
  // Fills in minizip's file functions for UTF-16 paths, so the path below can be handed over as
  // wide text and may hold characters outside the ANSI code page.
  fill_win32_filefunc64W(&functions);
  unzFile zip = unzOpen2_64(path.c_str(), &functions);
  if (!zip) return false;
  // The loop stops at the end of the list and on an error alike, so true does not mean that all
  // entries were seen. Callers therefore check the number of entries as well.
  for (int r = unzGoToFirstFile(zip); r == UNZ_OK; r = unzGoToNextFile(zip)) {
    EntryRead e;
    char name[512];
    unzGetCurrentFileInfo64(zip, &e.info, name, sizeof name, nullptr, 0, nullptr, 0);
    e.name = name;
    // Stays false when the entry cannot be opened. The entry is still added to the list with its
    // name and header fields, so the count remains right.
    e.crc_ok = false;
    if (unzOpenCurrentFilePassword(zip, password) == UNZ_OK) {
      char buffer[4096];
      int got;
      bool read_ok = true;
      while ((got = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) e.bytes.append(buffer, got);
      if (got < 0) read_ok = false;
      // The close stands on the left so that it runs even after a failed read. minizip compares
      // the checksum at this point, once the whole entry has been read.
      e.crc_ok = unzCloseCurrentFile(zip) == UNZ_OK && read_ok;
    }
    out.push_back(e);
  }
  unzClose(zip);
  return true;
}

}  // namespace

TEST(FileCrc32, Values) {
  ScratchFolder f;
  // 77 is a marker: the empty file must overwrite it with 0, and the missing file further down
  // must leave it alone.
  uint32_t crc = 77;
  ASSERT_TRUE(write_file(f.file(L"empty"), ""));
  EXPECT_TRUE(file_crc32(f.file(L"empty").c_str(), &crc));
  EXPECT_EQ(crc, 0u);
  ASSERT_TRUE(write_file(f.file(L"digits"), "123456789"));
  EXPECT_TRUE(file_crc32(f.file(L"digits").c_str(), &crc));
  EXPECT_EQ(crc, 0xCBF43926u);
  // Larger than one block: the same as the CRC of the bytes in one piece.
  std::string big(100000, '\0');
  // The i / 300 term keeps the pattern from repeating every 256 bytes: byte 0 is 0, but byte 512
  // is 3584 + 1, which ends in 1. A block skipped or read twice would thus change the checksum.
  for (size_t i = 0; i < big.size(); ++i) big[i] = (char)(i * 7 + i / 300);
  ASSERT_TRUE(write_file(f.file(L"big"), big));
  EXPECT_TRUE(file_crc32(f.file(L"big").c_str(), &crc));
  EXPECT_EQ(crc, buffer_crc32(big.data(), (int)big.size()));
  crc = 77;
  EXPECT_FALSE(file_crc32(f.file(L"missing").c_str(), &crc));
  EXPECT_EQ(crc, 77u);
}

TEST(ZipWriter, EntryNames) {
  ScratchFolder f;
  CreateDirectoryW(f.file(L"data").c_str(), nullptr);
  std::wstring file = f.file(L"data\\a.txt");
  ASSERT_TRUE(write_file(file, "alpha"));
  // The name expected for a file outside the base: the colon goes and the drive letter gets a
  // prefix, so C:\\t\\data\\a.txt becomes "drive C\\t\\data\\a.txt".
  std::wstring drive_form = L"drive " + file.substr(0, 1) + file.substr(2);
  // Narrows one UTF-16 unit to one byte, which equals UTF-8 as long as the scratch path is ASCII.
  std::string drive_utf8(drive_form.begin(), drive_form.end());
  // The same file under different bases: its own folder with and without a closing backslash, a
  // folder further up, and an unrelated one. The last two cases drop the path by flag and put a
  // folder in front.
  const struct {
    std::wstring base;
    int flags;
    const char* folder;
    std::string entry;
  } cases[] = {
      {f.file(L"data"), 0, "", "a.txt"},
      {f.file(L"data") + L"\\", 0, "", "a.txt"},
      {f.path(), 0, "", "data\\a.txt"},
      {L"D:\\other", 0, "", drive_utf8},
      {L"D:\\other", ZIP_ADD_NAME_ONLY, "", "a.txt"},
      {f.file(L"data"), 0, "docs", "docs\\a.txt"},
  };
  for (const auto& c : cases) {
    ZipWriter zip;
    String base = path_from_wide(W(c.base));
    ASSERT_TRUE(zip.create(path_from_wide(W(f.file(L"names.zip"))), base.c_str()));
    EXPECT_TRUE(zip.add_file(path_from_wide(W(file)), c.flags, String(c.folder)));
    EXPECT_EQ(zip.entries, 1);
    // Counts the bytes before compression: "alpha" has 5.
    EXPECT_EQ(zip.bytes, 5);
    EXPECT_TRUE(zip.close());
    std::vector<EntryRead> read;
    ASSERT_TRUE(read_archive(f.file(L"names.zip"), read));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].name, c.entry);
    EXPECT_EQ(read[0].bytes, "alpha");
    EXPECT_TRUE(read[0].crc_ok);
  }
}

TEST(ZipWriter, EntryFieldsAndRelativePaths) {
  ScratchFolder f;
  std::wstring file = f.file(L"b.csv");
  ASSERT_TRUE(write_file(file, std::string(20000, 'x')));
  // An older time, in local time as the entry keeps it.
  SYSTEMTIME when = {2019, 3, 0, 14, 10, 20, 30, 0};
  FILETIME local, utc;
  SystemTimeToFileTime(&when, &local);
  // NTFS keeps UTC, so the local time is converted first. The entry must then show 10:20:30 again,
  // whatever the time zone of the machine.
  LocalFileTimeToFileTime(&local, &utc);
  HANDLE h = CreateFileW(file.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  SetFileTime(h, nullptr, nullptr, &utc);
  CloseHandle(h);
  SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN);

  ZipWriter zip;
  ASSERT_TRUE(zip.create(path_from_wide(W(f.file(L"fields.zip"))), ""));
  EXPECT_EQ(ws(zip.base_w), f.path());
  // A relative path lies below the base (the archive's folder).
  EXPECT_TRUE(zip.add_file(String("b.csv"), 0, String()));
  EXPECT_TRUE(zip.add_buffer("memory bytes", 12, L"mem\u00e9.txt"));
  EXPECT_TRUE(zip.add_buffer("ansi", 4, "ansi.txt"));
  // A file that cannot be found is refused without spoiling the archive: the count stays at 3 and
  // the close still succeeds.
  EXPECT_FALSE(zip.add_file(String("missing.txt"), 0, String()));
  EXPECT_EQ(zip.entries, 3);
  EXPECT_TRUE(zip.close());
  EXPECT_FALSE(zip.add_buffer("x", 1, L"late"));
  SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);

  std::vector<EntryRead> read;
  ASSERT_TRUE(read_archive(f.file(L"fields.zip"), read));
  ASSERT_EQ(read.size(), 3u);
  const EntryRead& e = read[0];
  EXPECT_EQ(e.name, "b.csv");
  EXPECT_EQ(e.info.flag & 0x800, 0x800u);
  EXPECT_EQ(e.info.flag & 1, 0u);
  EXPECT_EQ(e.info.version, 36u);
  EXPECT_EQ(e.info.compression_method, (uLong)Z_DEFLATED);
  EXPECT_EQ(e.info.flag & 6, 2u);  // maximum compression
  EXPECT_LT(e.info.compressed_size, 1000u);
  EXPECT_EQ(e.info.uncompressed_size, 20000u);
  EXPECT_EQ(e.info.external_fa, (uLong)(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(e.info.tmu_date.tm_year, 2019u);
  // tm_mon counts from 0, so March is 2.
  EXPECT_EQ(e.info.tmu_date.tm_mon, 2u);
  EXPECT_EQ(e.info.tmu_date.tm_mday, 14u);
  EXPECT_EQ(e.info.tmu_date.tm_hour, 10u);
  EXPECT_EQ(e.info.tmu_date.tm_min, 20u);
  // The ZIP time field stores seconds in steps of two, hence the tolerance.
  EXPECT_NEAR((int)e.info.tmu_date.tm_sec, 30, 2);
  EXPECT_TRUE(e.crc_ok);

  EXPECT_EQ(read[1].name, "mem\xC3\xA9.txt");
  EXPECT_EQ(read[1].bytes, "memory bytes");
  // A buffer has no file behind it, so there are no attributes to carry over. Its time is that of
  // the writing, checked here by the year.
  EXPECT_EQ(read[1].info.external_fa, 0u);
  SYSTEMTIME now;
  GetLocalTime(&now);
  EXPECT_EQ(read[1].info.tmu_date.tm_year, now.wYear);
  EXPECT_EQ(read[1].info.flag & 0x800, 0x800u);
  EXPECT_EQ(read[2].name, "ansi.txt");
  EXPECT_EQ(read[2].bytes, "ansi");
}

TEST(ZipWriter, PasswordIsNeededToExtract) {
  ScratchFolder f;
  ASSERT_TRUE(write_file(f.file(L"secret.txt"), "the contents of the file"));
  ZipWriter zip;
  zip.password = String("pa55word");
  ASSERT_TRUE(zip.create(path_from_wide(W(f.file(L"locked.zip"))), ""));
  EXPECT_TRUE(zip.add_file(String("secret.txt"), 0, String()));
  EXPECT_TRUE(zip.add_buffer(String("in memory"), L"mem.txt"));
  EXPECT_TRUE(zip.close());

  // minizip's reader cannot decrypt (the host's unzip checks the password
  // side, see zip_host_check.sh): the entries are marked encrypted and their
  // bytes do not read back without the password. (Whether the reader
  // reports a bad checksum is left open: the random encryption header can
  // make the enciphered bytes inflate to a short stream, and the reader
  // checks the checksum only after the whole size was read.)
  std::vector<EntryRead> none;
  ASSERT_TRUE(read_archive(f.file(L"locked.zip"), none));
  ASSERT_EQ(none.size(), 2u);
  // 0x801 joins two flag bits: 0x800 for a UTF-8 name and 1 for an encrypted entry. Both must be
  // set, for the file and for the buffer.
  for (const auto& e : none) EXPECT_EQ(e.info.flag & 0x801, 0x801u) << e.name;
  EXPECT_NE(none[0].bytes, "the contents of the file");
  EXPECT_NE(none[1].bytes, "in memory");
}

// Archives for the host's unzip and zipinfo (zip_host_check.sh), written
// into the folder named by QX_ZIP_HOST_DIR; skipped without it.
TEST(ZipWriterHost, WriteArchives) {
  wchar_t dir[MAX_PATH] = {};
  // The call returns 0 for a variable that is not set, and the test is then skipped before it
  // writes anything.
  if (!GetEnvironmentVariableW(L"QX_ZIP_HOST_DIR", dir, MAX_PATH)) GTEST_SKIP();
  std::wstring folder = dir;
  ASSERT_TRUE(write_file(folder + L"\\plain.txt", "plain text for the archive\r\n"));
  ZipWriter zip;
  ASSERT_TRUE(zip.create_w(W(folder + L"\\plain.zip"), folder.c_str()));
  EXPECT_TRUE(zip.add_file(W(folder + L"\\plain.txt"), ZIP_ADD_WIDE_PATHS, String()));
  // The length counts bytes, not characters: three letters and the two bytes of the accented one
  // make 5.
  EXPECT_TRUE(zip.add_buffer("caf\xC3\xA9", 5, L"docs\\caf\u00e9.txt"));
  EXPECT_TRUE(zip.close());
  zip.password = String("pa55word");
  ASSERT_TRUE(zip.create_w(W(folder + L"\\locked.zip"), folder.c_str()));
  EXPECT_TRUE(zip.add_file(W(folder + L"\\plain.txt"), ZIP_ADD_WIDE_PATHS, String()));
  EXPECT_TRUE(zip.add_buffer(String("in memory"), L"mem.txt"));
  EXPECT_TRUE(zip.close());
}

TEST(ZipWriter, TemporaryFileUntilClose) {
  ScratchFolder f;
  std::wstring final_name = f.file(L"final \u00e9.zip");
  ZipWriter zip;
  ASSERT_TRUE(zip.create_w(W(final_name), nullptr));
  EXPECT_FALSE(exists(final_name));
  EXPECT_EQ(ws(zip.final_path), final_name);
  // temp_path is kept in the path form of the program and has to become UTF-16 before the system
  // is asked about it.
  std::wstring temp = ws(path_to_wide(zip.temp_path));
  EXPECT_TRUE(exists(temp));
  EXPECT_EQ(ws(zip.base_w), f.path());
  EXPECT_TRUE(zip.add_buffer("abc", 3, L"abc.txt"));
  EXPECT_FALSE(exists(final_name));
  EXPECT_TRUE(zip.close());
  EXPECT_TRUE(exists(final_name));
  EXPECT_FALSE(exists(temp));
  EXPECT_EQ(f.names().size(), 1u);
  std::vector<EntryRead> read;
  ASSERT_TRUE(read_archive(final_name, read));
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].bytes, "abc");

  // Written again over the existing archive.
  ASSERT_TRUE(zip.create_w(W(final_name), nullptr));
  EXPECT_TRUE(zip.add_buffer("defg", 4, L"d.txt"));
  EXPECT_TRUE(zip.close());
  // read_archive appends to the list, so the entry of the first archive must go before the second
  // is read.
  read.clear();
  ASSERT_TRUE(read_archive(final_name, read));
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].name, "d.txt");
  EXPECT_EQ(f.names().size(), 1u);
}

TEST(ZipWriter, FailedCloseLeavesNothingBehind) {
  ScratchFolder f;
  // The final name is held open without sharing: the replacement fails.
  std::wstring final_name = f.file(L"held.zip");
  ASSERT_TRUE(write_file(final_name, "old"));
  HANDLE held = CreateFileW(final_name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ZipWriter zip;
  ASSERT_TRUE(zip.create_w(W(final_name), nullptr));
  std::wstring temp = ws(path_to_wide(zip.temp_path));
  EXPECT_TRUE(zip.add_buffer("abc", 3, L"abc.txt"));
  EXPECT_FALSE(zip.close());
  EXPECT_FALSE(exists(temp));
  // Released before the file is read: with share mode 0 a second open fails, and read_file would
  // return an empty string instead of "old".
  CloseHandle(held);
  EXPECT_EQ(read_file(final_name), "old");
  EXPECT_EQ(f.names().size(), 1u);

  // A final name that is a folder: no temporary file, no new file.
  CreateDirectoryW(f.file(L"sub").c_str(), nullptr);
  // Creating succeeds although the name belongs to a folder, since the final name comes into play
  // at the close. The writer is also usable again after its failed close.
  ASSERT_TRUE(zip.create_w(W(f.file(L"sub")), nullptr));
  temp = ws(path_to_wide(zip.temp_path));
  EXPECT_FALSE(zip.close());
  EXPECT_FALSE(exists(temp));
  EXPECT_EQ(f.names().size(), 2u);
}

TEST(ZipWriter, AppendAfterExistingBytes) {
  ScratchFolder f;
  std::wstring path = f.file(L"stub.bin");
  std::string stub = "STUB-PROGRAM-BYTES";
  ASSERT_TRUE(write_file(path, stub));
  ZipWriter zip;
  ASSERT_TRUE(zip.create(path_from_wide(W(path)), "", ZIP_CREATE_APPEND));
  EXPECT_TRUE(zip.add_buffer("payload", 7, L"p.txt"));
  EXPECT_TRUE(zip.close());
  std::string bytes = read_file(path);
  EXPECT_EQ(bytes.substr(0, stub.size()), stub);
  // The stub has 18 bytes, so the signature of the first local header must stand at offset 18,
  // with no gap between the two.
  EXPECT_EQ(bytes.substr(stub.size(), 4), std::string("PK\x03\x04", 4));
  std::vector<EntryRead> read;
  // The reader finds the directory from the end of the file, which is why the bytes in front of
  // the archive do not disturb it.
  ASSERT_TRUE(read_archive(path, read));
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].bytes, "payload");

  // Without the flag the file is replaced by a new archive.
  ASSERT_TRUE(zip.create(path_from_wide(W(path)), ""));
  EXPECT_TRUE(zip.close());
  // An archive without entries consists of its end record alone, so that record's signature is at
  // the very start and the stub is gone.
  EXPECT_EQ(read_file(path).substr(0, 4), std::string("PK\x05\x06", 4));
}

// A blank name is refused like an empty one, and nothing can be added before a successful create.
// Closing a writer that never opened an archive is no error.
TEST(ZipWriter, Refusals) {
  ZipWriter zip;
  EXPECT_FALSE(zip.create(String(""), ""));
  EXPECT_FALSE(zip.create(String("   "), ""));
  EXPECT_FALSE(zip.create_w(String(), nullptr));
  EXPECT_FALSE(zip.add_file(String("x"), 0, String()));
  EXPECT_FALSE(zip.add_buffer("x", 1, L"x"));
  EXPECT_TRUE(zip.close());
  EXPECT_EQ(zip.level, 9);
}
