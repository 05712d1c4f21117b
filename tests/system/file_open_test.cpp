/*
 * Opens real files through File::open and its variants and checks the returned error code, the
 * Windows last error, the resulting names and the access flags. Most tests work in a ScratchFolder
 * and build their flags from one creation mode plus options for name form, sharing and retries.
 * Holder occupies a file so that sharing violations can be provoked, and missing_drive_letter
 * finds a root that does not exist. A File is often reused for several opens, so its fields
 * describe the latest one and must be read before the next.
 */
#include <gtest/gtest.h>

#include "qx/system/file.h"
#include "qx/system/file_errors.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "system_test_support.h"

namespace {

// A handle on a file held without any sharing, as another program would.
class Holder {
 public:
  // Share mode 0 makes every other open for reading or writing fail while the object lives.
  // OPEN_ALWAYS creates the file if it is missing, so the caller need not write it first.
  explicit Holder(const std::wstring& name)
      : h_(CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr)) {}
  ~Holder() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  bool ok() const { return h_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE h_;
};

// Returns the first letter from Q to Y whose root does not exist, or 0 when all nine are in use;
// callers must handle 0.
char missing_drive_letter() {
  for (char c = 'Q'; c <= 'Y'; c++) {
    char root[4] = {c, ':', '\\', 0};
    if (GetDriveTypeA(root) == DRIVE_NO_ROOT_DIR) return c;
  }
  return 0;
}

TEST(FileErrors, Texts) {
  EXPECT_STREQ(file_error_text(0), "Success.");
  EXPECT_STREQ(file_error_text(2), "The filename is invalid.");
  EXPECT_STREQ(file_error_text(5), "The file is locked by another application.");
  EXPECT_STREQ(file_error_text(13), "The file's Read-Only attribute is set.");
  EXPECT_STREQ(file_error_text(20), "The device is not ready (usually because no disk is inserted).");
  EXPECT_STREQ(file_error_text(21), "The drive does not exist.");
  EXPECT_STREQ(file_error_text(22), "Erasure verification failed.");
  // Codes without a text of their own, whether negative, in a gap such as 1 or past the last known
  // code 22, share one general text.
  for (int code : {1, -1, 23, 1000}) EXPECT_STREQ(file_error_text(code), "An unknown error occurred.");
  EXPECT_STREQ(file_error_text_w(16), L"The file is too large to load into memory.");
}

TEST(FileOpen, EmptyNameIsInvalidUnlessTheKindMakesTheName) {
  File f;
  EXPECT_EQ(f.open(String(), FOPEN_EXISTING), FILE_ERROR_INVALID_NAME);
  // The Windows last error is set along with the returned code, although no file was touched.
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_NAME);
  EXPECT_EQ(f.open_w(L"", FOPEN_ALWAYS), FILE_ERROR_INVALID_NAME);
  EXPECT_FALSE(f.is_open());

  // A new temporary file: the name argument is ignored, `name` tells it.
  EXPECT_EQ(f.open(String(), FOPEN_TEMP), FILE_OK);
  EXPECT_TRUE(f.is_open());
  String temp_name = path_name_part_w(f.name_w);
  EXPECT_EQ(ws(temp_name).substr(0, 3), L"QXT");
  // The narrow name is the path text of the wide one, so both fields name the same file.
  EXPECT_EQ(ns(f.name), ns(path_from_wide(f.name_w, 0)));
  std::wstring made = ws(f.name_w);
  f.close();
  // Closing does not delete a temporary file; whoever asked for it has to remove it, as the next
  // line does.
  EXPECT_NE(GetFileAttributesW(made.c_str()), INVALID_FILE_ATTRIBUTES);
  DeleteFileW(made.c_str());
}

TEST(FileOpen, WhichNameKindsTakeAnEmptyName) {
  struct Case {
    uint32_t kind;
    bool empty_name_ok;
  } cases[] = {
      {FOPEN_KIND_NAME, false},           {FOPEN_TEMP, true},
      {FOPEN_TEMP_IN_FOLDER, false},      {FOPEN_IN_TEMP_FOLDER, true},
      {FOPEN_TEMP_BESIDE, false},         {FOPEN_TEMP_WITH_EXTENSION, true},
      {FOPEN_KIND_UNUSED_C, false},       {FOPEN_KIND_UNUSED_E, true},
  };
  for (const Case& c : cases) {
    // The extra mode, sharing and name bits must not disturb the kind that fopen_kind extracts.
    uint32_t flags = c.kind | FOPEN_EXISTING | FOPEN_SHARE_READ | FOPEN_WIDE_NAME;
    EXPECT_EQ(fopen_kind(flags), c.kind);
    EXPECT_EQ(fopen_kind_allows_empty_name(flags), c.empty_name_ok) << std::hex << c.kind;
    // Only the kinds that refuse an empty name are opened, so this loop leaves no temporary files
    // behind.
    if (!c.empty_name_ok) {
      File f;
      EXPECT_EQ(f.open(String(), flags), FILE_ERROR_INVALID_NAME) << std::hex << c.kind;
    }
  }
}

TEST(FileOpen, MissingFileFolderAndDrive) {
  ScratchFolder folder;
  File f;
  EXPECT_EQ(f.open(folder.file_w(L"none.csv"), FOPEN_EXISTING | FOPEN_WIDE_NAME), FILE_ERROR_NOT_FOUND);
  // A missing folder on the way gets its own code, distinct from a missing file in an existing
  // folder.
  EXPECT_EQ(f.open(folder.file_w(L"no\\none.csv"), FOPEN_EXISTING | FOPEN_WIDE_NAME), FILE_ERROR_NO_FOLDER);
  char drive = missing_drive_letter();
  // Skips only the drive checks; the file and folder checks above have already run.
  if (drive == 0) GTEST_SKIP() << "every drive letter from Q to Y exists";
  std::string on_missing_drive = std::string(1, drive) + ":\\data\\x.csv";
  EXPECT_EQ(f.open(on_missing_drive.c_str(), FOPEN_EXISTING), FILE_ERROR_NO_DRIVE);
  // Permission to create the file does not help when the drive itself is absent.
  EXPECT_EQ(f.open(on_missing_drive.c_str(), FOPEN_ALWAYS), FILE_ERROR_NO_DRIVE);
}

TEST(FileOpen, ExistsAndCreateNew) {
  ScratchFolder folder;
  File f;
  String name = folder.file_w(L"a.csv");
  EXPECT_EQ(f.open(name, FOPEN_CREATE_NEW | FOPEN_WIDE_NAME), FILE_OK);
  f.close();
  // The file exists since the first open, so the same call now fails. The access flags must read
  // false afterwards and not keep the values of the earlier success.
  EXPECT_EQ(f.open(name, FOPEN_CREATE_NEW | FOPEN_WIDE_NAME), FILE_ERROR_EXISTS);
  EXPECT_FALSE(f.can_read);
  EXPECT_FALSE(f.can_write);
}

TEST(FileOpen, SharingViolationRetriesForAboutHalfASecond) {
  ScratchFolder folder;
  Holder holder(folder.file(L"held.csv"));
  ASSERT_TRUE(holder.ok());
  String name = folder.file_w(L"held.csv");
  File f;

  DWORD start = GetTickCount();
  EXPECT_EQ(f.open(name, FOPEN_EXISTING | FOPEN_READ_ONLY | FOPEN_SHARE_READ | FOPEN_WIDE_NAME), FILE_ERROR_LOCKED);
  // Unsigned subtraction stays right even if the tick counter wraps between the two readings.
  DWORD took = GetTickCount() - start;
  // Six attempts have five gaps between them, so the 400 ms lower bound below means an average
  // wait of at least 80 ms. The upper bound is wide to allow for slow machines.
  EXPECT_EQ(file_open_attempts_last(), 6);
  EXPECT_GE(took, 400u);
  EXPECT_LT(took, 10000u);
  // The waiting and repeated attempts must not overwrite the error that the caller wants to
  // inspect.
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);

  EXPECT_EQ(f.open(name, FOPEN_EXISTING | FOPEN_NO_SHARING_RETRY | FOPEN_WIDE_NAME), FILE_ERROR_LOCKED);
  EXPECT_EQ(file_open_attempts_last(), 1);

  // On a sharing violation this flag shortens the series to four attempts instead of six.
  EXPECT_EQ(f.open(name, FOPEN_EXISTING | FOPEN_RETRY_ONCE | FOPEN_WIDE_NAME), FILE_ERROR_LOCKED);
  EXPECT_EQ(file_open_attempts_last(), 4);

  // Any other failure is tried once more with 0x40 only.
  EXPECT_EQ(f.open(folder.file_w(L"none"), FOPEN_EXISTING | FOPEN_RETRY_ONCE | FOPEN_WIDE_NAME),
            FILE_ERROR_NOT_FOUND);
  EXPECT_EQ(file_open_attempts_last(), 2);
  EXPECT_EQ(f.open(folder.file_w(L"none"), FOPEN_EXISTING | FOPEN_WIDE_NAME), FILE_ERROR_NOT_FOUND);
  // Without the flag an error other than a sharing violation is final at the first attempt.
  EXPECT_EQ(file_open_attempts_last(), 1);
}

TEST(FileOpen, ShareBitsLetAnotherOpenIn) {
  ScratchFolder folder;
  String name = folder.file_w(L"s.csv");
  File writer, reader;
  // The writer keeps write access but shares reading only. A later open must therefore ask for no
  // writing, and must itself share writing to tolerate this handle.
  ASSERT_EQ(writer.open(name, FOPEN_ALWAYS | FOPEN_SHARE_READ | FOPEN_WIDE_NAME), FILE_OK);
  // Read-only with shared reading also shares writing, so it can join.
  EXPECT_EQ(reader.open(name, FOPEN_EXISTING | FOPEN_READ_ONLY | FOPEN_SHARE_READ | FOPEN_NO_SHARING_RETRY |
                                  FOPEN_WIDE_NAME),
            FILE_OK);
  EXPECT_TRUE(reader.can_read);
  EXPECT_FALSE(reader.can_write);
  EXPECT_TRUE(reader.can_read2);
  EXPECT_FALSE(reader.can_write2);
  File other;
  // Without the read-only flag this open asks for write access, which the writer does not share,
  // so it is refused at once.
  EXPECT_EQ(other.open(name, FOPEN_EXISTING | FOPEN_NO_SHARING_RETRY | FOPEN_WIDE_NAME), FILE_ERROR_LOCKED);
}

TEST(FileOpen, ReadOnlyAttributeGivesCode13ForWriting) {
  ScratchFolder folder;
  std::wstring path = folder.file(L"ro.csv");
  ASSERT_TRUE(ScratchFolder::write(path, "x"));
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
  // Probes with the plain system call whether the attribute blocks writing at all; where it does
  // not, the expected error cannot occur.
  HANDLE probe = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    CloseHandle(probe);
    GTEST_SKIP() << "read-only attributes are not enforced here (Wine running as root)";
  }
  File f;
  EXPECT_EQ(f.open(W(path.c_str()), FOPEN_EXISTING | FOPEN_WIDE_NAME), FILE_ERROR_READ_ONLY);
  // Windows reports only a denied access. The more precise code 13 is returned, while the system's
  // own error stays readable.
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  EXPECT_EQ(f.open(W(path.c_str()), FOPEN_EXISTING | FOPEN_READ_ONLY | FOPEN_WIDE_NAME), FILE_OK);
}

TEST(FileOpen, PathTextNamesAndTemporaryKinds) {
  ScratchFolder folder;
  File f;
  // A marked UTF-8 name reaches the system as UTF-16.
  String marked = A("|");
  // The path contains a character outside ASCII, so its path text already begins with the mark.
  // Adding 1 skips that mark, as the string being built has one.
  marked.append(path_from_wide(folder.file_w(L"\x4E2D.csv"), -1).c_str() + 1);
  ASSERT_EQ(f.open(marked, FOPEN_CREATE_ALWAYS), FILE_OK);
  EXPECT_EQ(ws(f.name_w), folder.file(L"\x4E2D.csv"));
  EXPECT_EQ(ns(f.name), ns(marked));
  f.close();
  EXPECT_EQ(GetFileAttributesW(folder.file(L"\x4E2D.csv").c_str()) != INVALID_FILE_ATTRIBUTES, true);

  // A UTF-16 name: ASCII stays as it is in `name`, anything else is marked.
  ASSERT_EQ(f.open(folder.file_w(L"\x4E2D.csv"), FOPEN_EXISTING | FOPEN_WIDE_NAME), FILE_OK);
  EXPECT_EQ(ns(f.name).substr(0, 1), "|");

  ASSERT_EQ(f.open(W(folder.path().c_str()), FOPEN_TEMP_IN_FOLDER | FOPEN_WIDE_NAME), FILE_OK);
  EXPECT_EQ(ws(path_folder_part_w(f.name_w)), folder.path());
  // The argument names a file, not a folder, and doc.csv need not exist: only its folder decides
  // where the temporary file goes.
  ASSERT_EQ(f.open(folder.file_w(L"doc.csv"), FOPEN_TEMP_BESIDE | FOPEN_WIDE_NAME), FILE_OK);
  EXPECT_EQ(ws(path_folder_part_w(f.name_w)), folder.path());
  // Copied now because the next open replaces name_w.
  std::wstring beside = ws(f.name_w);
  // Here the name argument is the bare extension, given without a dot.
  ASSERT_EQ(f.open(W(L"csv"), FOPEN_TEMP_WITH_EXTENSION | FOPEN_WIDE_NAME), FILE_OK);
  std::wstring with_extension = ws(f.name_w);
  EXPECT_EQ(with_extension.substr(with_extension.size() - 4), L".csv");
  f.close();
  DeleteFileW(with_extension.c_str());
  DeleteFileW(beside.c_str());
}

TEST(FileOpen, AppendTestOnlyAndMemoryFlags) {
  ScratchFolder folder;
  std::wstring path = folder.file(L"f.txt");
  ASSERT_TRUE(ScratchFolder::write(path, "abc"));
  File f;
  ASSERT_EQ(f.open(W(path.c_str()), FOPEN_EXISTING | FOPEN_APPEND | FOPEN_WIDE_NAME), FILE_OK);
  // Append places the position at the end of the three bytes, so the write below makes "abcd"
  // instead of overwriting the "a".
  EXPECT_EQ(f.tell(), 3);
  EXPECT_TRUE(f.write("d", 1));
  // A test-only open reports whether opening works and leaves the object closed.
  EXPECT_EQ(f.open(W(path.c_str()), FOPEN_EXISTING | FOPEN_TEST_ONLY | FOPEN_WIDE_NAME), FILE_OK);
  EXPECT_FALSE(f.is_open());
  EXPECT_EQ(ScratchFolder::read(path), "abcd");
  ASSERT_EQ(f.open(W(path.c_str()), FOPEN_EXISTING | FOPEN_IN_MEMORY | FOPEN_WIDE_NAME), FILE_OK);
  EXPECT_TRUE(f.in_memory);
  // Loading the content does not count as a change; the size of 4 includes the byte appended
  // earlier.
  EXPECT_FALSE(f.memory_dirty);
  EXPECT_EQ(f.size32(), 4);
}

TEST(FileOpenDeathTest, RequiredFileEndsTheProgram) {
  // The statement ends the process, so the framework runs it in a child and checks exit code 1 and
  // the error output. The \s+ lets the path follow on the same line or a new one.
  EXPECT_EXIT(
      {
        File f;
        f.open_or_fail(A("C:\\no\\such\\folder\\required.ini"), FOPEN_EXISTING | FOPEN_REQUIRED);
      },
      ::testing::ExitedWithCode(1), "Failed to open required file:\\s+C:.*required");
}

TEST(FileOpen, OpenOrFailKeepsTheText) {
  File f;
  // Without the required flag the failure comes back as a code, and the matching text is kept in
  // the object.
  EXPECT_EQ(f.open_or_fail(A("C:\\no\\such\\folder\\x.ini"), FOPEN_EXISTING), FILE_ERROR_NO_FOLDER);
  EXPECT_EQ(ns(f.error_text), "The directory does not exist.");
}

}  // namespace
