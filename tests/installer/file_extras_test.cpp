// The File additions: copying a range, the line-end check in its three
// forms, and the pending start text written at close.
#include <gtest/gtest.h>

#include <string>

#include "qx/system/file.h"
#include "tests/installer/installer_test_support.h"
#include "tests/support/scratch_folder.h"

namespace {

// Writes a small file, runs one of the File additions on it and compares the bytes that are on
// disk afterwards. Reading back goes through plain Win32 calls, so File is not judged by its own
// reading. The File under test must be closed first: the open here does not share write access and
// fails while a writer holds the file, and a failed open gives an empty string.
std::string read_file(const std::wstring& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  std::string out;
  if (h == INVALID_HANDLE_VALUE) return out;
  char buffer[65536];
  DWORD n = 0;
  while (ReadFile(h, buffer, sizeof buffer, &n, nullptr) && n > 0) out.append(buffer, n);
  CloseHandle(h);
  return out;
}

class FileExtras : public ::testing::Test {
 protected:
  int open(File& f, const wchar_t* name, uint32_t flags = FOPEN_ALWAYS) {
    return f.open(folder.file_w(name), flags | FOPEN_WIDE_NAME);
  }
  ScratchFolder folder;
};

TEST_F(FileExtras, AppendRangeInPiecesAndTheRest) {
  std::string body;
  for (int i = 0; i < 10000; ++i) body += static_cast<char>('a' + i % 26);
  ASSERT_TRUE(ScratchFolder::write(folder.file(L"body"), body));
  File source, target;
  ASSERT_EQ(open(source, L"body", FOPEN_EXISTING), 0);
  ASSERT_EQ(open(target, L"log", FOPEN_CREATE_ALWAYS), 0);
  ASSERT_TRUE(target.write("head:", 5));
  // Start and length: 9000 bytes from offset 100. Without a length, as in the next call, the copy
  // runs to the source's end, here the last 10 of 10000 bytes.
  EXPECT_TRUE(target.append_range(source, 100, 9000));
  EXPECT_TRUE(target.append_range(source, 9990));
  target.close();
  EXPECT_EQ(read_file(folder.file(L"log")), "head:" + body.substr(100, 9000) + body.substr(9990));
  EXPECT_FALSE(target.append_range(source, 0, 10));  // closed target
  File empty;
  EXPECT_FALSE(empty.append_range(source, 0, 10));
}

TEST_F(FileExtras, LineEndEnsuredInThreeForms) {
  struct {
    const char* name;
    std::string before;
    int form;  // 0 8-bit, 1 UTF-16, 2 UTF-16 by its last unit
    std::string after;
  } cases[] = {
      {"8-bit empty", "", 0, ""},
      {"8-bit open line", "abc", 0, "abc\r\n"},
      {"8-bit ended", "abc\n", 0, "abc\n"},
      {"UTF-16 empty", "", 1, ""},
      {"UTF-16 only a byte-order mark", std::string("\xFF\xFE", 2), 1, std::string("\xFF\xFE", 2)},
      {"UTF-16 open line", std::string("\xFF\xFE" "a\0", 4), 1, std::string("\xFF\xFE" "a\0\r\0\n\0", 8)},
      {"UTF-16 ended", std::string("a\0\n\0", 4), 1, std::string("a\0\n\0", 4)},
      {"UTF-16 unit check, a byte-order mark", std::string("\xFF\xFE", 2), 2,
       std::string("\xFF\xFE\r\0\n\0", 6)},
      {"UTF-16 unit check, U+010A is no line end", std::string("\x0A\x01", 2), 2,
       std::string("\x0A\x01\r\0\n\0", 6)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ScratchFolder::write(folder.file(L"t"), c.before));
    File f;
    ASSERT_EQ(open(f, L"t", FOPEN_EXISTING), 0);
    // Forms 1 and 2 differ on a file that holds only a byte-order mark: the first treats it as
    // empty and adds nothing, the second sees a last unit that is no line feed and adds a line
    // end. The bytes 0A 01 show that the whole unit is compared, not its low byte.
    bool ok = c.form == 0 ? f.line_end_ensure() : c.form == 1 ? f.line_end_ensure_w() : f.line_end_ensure_w16();
    EXPECT_TRUE(ok);
    f.close();
    EXPECT_EQ(read_file(folder.file(L"t")), c.after);
  }
}

TEST_F(FileExtras, PendingStartTextOnlyWithBothFlags) {
  for (uint8_t flags : {uint8_t{0}, FILE_START_TEXT_PENDING, FILE_START_TEXT_ARMED,
                        static_cast<uint8_t>(FILE_START_TEXT_PENDING | FILE_START_TEXT_ARMED)}) {
    SCOPED_TRACE(flags);
    File f;
    ASSERT_EQ(open(f, L"s", FOPEN_CREATE_ALWAYS), 0);
    ASSERT_TRUE(f.write("..........body", 14));
    // The pieces are joined in order and overwrite the start instead of pushing the body back: the
    // 6 bytes of "HEADER" replace 6 of the 10 dots and leave 4. A writer has to reserve the room
    // beforehand.
    f.start_text.add(String("HEAD"));
    f.start_text.add(String("ER"));
    f.start_text_flags = flags;
    f.close();
    bool both = flags == (FILE_START_TEXT_PENDING | FILE_START_TEXT_ARMED);
    EXPECT_EQ(read_file(folder.file(L"s")), both ? "HEADER....body" : "..........body");
    // Writing the text uses it up and clears the flags; with one flag or none, close leaves both
    // as they were.
    EXPECT_EQ(f.start_text.count, both ? 0 : 2);
    EXPECT_EQ(f.start_text_flags, both ? 0 : flags);
  }
}

}  // namespace
