// The install run's file writer: retries, times, attributes and the
// replacement registered for a file in use.
#include "installer/install_file_write.h"
#include "qx/core/codepage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer/install_log.h"
#include "installer/installer_globals.h"
#include "installer/installer_texts.h"
#include "qx/system/file_ops.h"
#include "tests/installer/installer_test_support.h"
#include "tests/installer/pending_renames_list.h"

namespace {

// The arguments of the latest fake registration. An empty temporary name means that no
// registration was tried, and several tests depend on that, so it has to be cleared before the
// call under test.
std::wstring registered_temporary;
std::wstring registered_target;
bool registration_result = true;

bool record_registration(const String& temporary_w, const String& target_w) {
  registered_temporary = wstd_of(temporary_w);
  registered_target = wstd_of(target_w);
  if (!registration_result) SetLastError(ERROR_ACCESS_DENIED);
  return registration_result;
}

// The load's result is not looked at, so an empty answer does not prove that the file exists.
std::string file_bytes(const std::wstring& path) {
  String bytes;
  file_load_w(wide_of(path.c_str()), bytes);
  return std_of(bytes);
}

class InstallFileWrite : public ::testing::Test {
 protected:
  std::wstring base;
  void SetUp() override {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    base = std::wstring(folder) + L"install_file_write_" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(base.c_str(), nullptr);
    installer_settings.construct();
    setup_script.construct();
    setup_script->language_names_w.add_new()->assign_w(L"English");
    installer_text_slot(40);
    *setup_script->texts_w[TEXT_WRITE_FAILED] = wide_of(L"Could not write");
    // The hook is global to the process. The function found here is put back in TearDown, so that
    // later tests do not run against this recorder.
    previous = reboot_replace_function_set(record_registration);
    registered_temporary.clear();
    registered_target.clear();
    registration_result = true;
  }
  void TearDown() override {
    reboot_replace_function_set(previous);
    // The list does not say which entries are files and which are folders, so each one gets both
    // calls and the wrong one simply fails. Read-only files refuse deletion, hence the attributes
    // are reset first.
    for (const std::wstring& p : created) {
      SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(p.c_str());
      RemoveDirectoryW(p.c_str());
    }
    RemoveDirectoryW(base.c_str());
    setup_script.destroy();
    installer_settings.destroy();
  }
  // Makes a name and notes it for cleanup, but creates nothing. New names go to the front: after
  // sub and then sub\b.txt the list starts with the file, so the folder is empty by the time it is
  // removed.
  std::wstring path(const wchar_t* name) {
    std::wstring p = base + L"\\" + name;
    created.insert(created.begin(), p);
    return p;
  }
  // The request points into the fixture's content, so it is valid until the next call of this
  // method. The size comes from the string, not from a terminator, so zero bytes inside the data
  // count.
  InstallFileRequest request(const std::wstring& p, const std::string& data) {
    content = data;
    InstallFileRequest r;
    r.path_w = wide_of(p.c_str());
    r.data = content.data();
    r.size = static_cast<int64_t>(content.size());
    return r;
  }
  std::vector<std::wstring> created;
  std::string content;
  RebootReplaceFunction previous = nullptr;
};

TEST_F(InstallFileWrite, WritesDataTimeAndMaskedAttributes) {
  setup_script->product_flags |= PRODUCT_VERIFY_WRITTEN_FILES;
  std::wstring p = path(L"a.txt");
  FileTimestamp stamp;
  stamp.year = 2021;
  stamp.month = 3;
  stamp.day = 4;
  stamp.hour = 5;
  stamp.minute = 6;
  stamp.second = 8;
  // The explicit length 11 keeps the zero byte and the text after it; without it the string would
  // end after hello.
  InstallFileRequest r = request(p, std::string("hello\0world", 11));
  r.time = &stamp;
  // The directory bit has no place on a file; the check at the end expects it to be dropped and
  // the other two kept.
  r.attributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY;
  String failures;
  bool registered = true;
  ASSERT_TRUE(install_file_write(r, failures, registered));
  EXPECT_FALSE(registered);
  EXPECT_TRUE(failures.is_empty());
  EXPECT_EQ(file_bytes(p), std::string("hello\0world", 11));
  FileTimestamp back;
  ASSERT_TRUE(file_times_w(wide_of(p.c_str()), back, false));
  EXPECT_EQ(std_of(back.to_text()), "2021/03/04 05:06:08");
  // Wine reports every regular file as archived.
  EXPECT_EQ(GetFileAttributesW(p.c_str()) & ~FILE_ATTRIBUTE_ARCHIVE,
            static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
}

TEST_F(InstallFileWrite, EmptyFileAndMissingFolder) {
  // The folder is named for cleanup but not created, so the write can succeed only if the writer
  // makes it.
  path(L"sub");
  std::wstring p = path(L"sub\\b.txt");
  String failures;
  bool registered = false;
  ASSERT_TRUE(install_file_write(request(p, ""), failures, registered));
  // A missing file gives INVALID_FILE_ATTRIBUTES, which has every bit set, so this check also
  // fails when no file was written.
  EXPECT_EQ(GetFileAttributesW(p.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_EQ(file_bytes(p), "");
}

TEST_F(InstallFileWrite, ThirdFailureIsReportedAndClearingFlagClearsAttributes) {
  // Wine does not refuse to replace read-only or hidden files for root, so
  // the file is held open to make every attempt fail.
  std::wstring p = path(L"held.txt");
  for (bool clearing : {false, true}) {
    SCOPED_TRACE(clearing);
    // The first pass leaves the file hidden and system, which can block overwriting it, so the
    // second pass starts from plain attributes.
    SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_NORMAL);
    file_save_w(wide_of(p.c_str()), bytes_of("old"));
    SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    HANDLE held = CreateFileW(p.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    setup_script->product_flags = clearing ? PRODUCT_CLEAR_BLOCKING_ATTRIBUTES : 0;
    // Earlier text has to survive: the writer appends its report to it.
    String failures = bytes_of("before\r\n");
    bool registered = true;
    EXPECT_FALSE(install_file_write(request(p, "new"), failures, registered));
    CloseHandle(held);
    EXPECT_FALSE(registered);
    std::string f = std_of(failures);
    std::string head = "before\r\n\r\nCould not write " + std::string(p.begin(), p.end()) + "\r\n";
    EXPECT_EQ(f.rfind(head, 0), 0u) << f;
    // More than four characters beyond the head means that some detail stands between the file
    // name and the closing blank line.
    ASSERT_GT(f.size(), head.size() + 4);
    EXPECT_EQ(f.substr(f.size() - 4), "\r\n\r\n");
    EXPECT_EQ(file_bytes(p), "old");
    DWORD blocking = GetFileAttributesW(p.c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    EXPECT_EQ(blocking, clearing ? 0u : static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  }
}

struct InUseCase {
  const char* name;
  bool caller_allows;
  uint64_t flags;
  bool registration_works;
  bool registered;
};

TEST_F(InstallFileWrite, FileInUse) {
  const InUseCase cases[] = {
      {"not allowed", false, 0, true, false},
      {"caller allows", true, 0, true, true},
      {"product allows", false, PRODUCT_REPLACE_IN_USE_FILES, true, true},
      {"registration fails", true, 0, false, false},
  };
  std::wstring p = path(L"held.dll");
  for (const InUseCase& c : cases) {
    SCOPED_TRACE(c.name);
    file_save_w(wide_of(p.c_str()), bytes_of("old"));
    HANDLE held = CreateFileW(p.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // A plain assignment also drops a PRODUCT_RESTART_PENDING left by the previous case.
    setup_script->product_flags = c.flags;
    registration_result = c.registration_works;
    registered_temporary.clear();
    InstallFileRequest r = request(p, "replacement");
    r.replace_allowed = c.caller_allows;
    String failures;
    bool registered = false;
    // The result is false even when the replacement is registered, since the file itself still has
    // its old bytes; the registered flag tells the two outcomes apart.
    EXPECT_FALSE(install_file_write(r, failures, registered));
    CloseHandle(held);
    EXPECT_EQ(registered, c.registered);
    EXPECT_EQ((setup_script->product_flags & PRODUCT_RESTART_PENDING) != 0, c.registered);
    EXPECT_EQ(file_bytes(p), "old");
    std::string f = std_of(failures);
    if (c.registered) {
      EXPECT_TRUE(failures.is_empty()) << f;
      EXPECT_EQ(registered_target, p);
      EXPECT_EQ(registered_temporary.rfind(base + L"\\", 0), 0u);
      EXPECT_EQ(file_bytes(registered_temporary), "replacement");
      // The temporary file is not in the cleanup list, and a leftover would keep the base folder
      // from being removed.
      DeleteFileW(registered_temporary.c_str());
    } else {
      EXPECT_FALSE(failures.is_empty());
      // A recorded name means that registration was tried and refused; no name means that
      // replacement was not allowed and registration never tried.
      if (!registered_temporary.empty()) {
        EXPECT_NE(f.find("Failed to register '"), std::string::npos) << f;
        EXPECT_EQ(GetFileAttributesW(registered_temporary.c_str()), INVALID_FILE_ATTRIBUTES)
            << "the temporary file is deleted";
      } else {
        EXPECT_EQ(f.find("register"), std::string::npos) << f;
      }
    }
  }
}

// A name the system refuses is never registered for replacement, even
// where replacement is allowed.
TEST_F(InstallFileWrite, InvalidNameIsNotRegisteredForReplacement) {
  std::wstring p = base + L"\\bad<name>.dll";
  setup_script->product_flags = PRODUCT_REPLACE_IN_USE_FILES;
  InstallFileRequest r = request(p, "data");
  r.replace_allowed = true;
  String failures;
  bool registered = false;
  EXPECT_FALSE(install_file_write(r, failures, registered));
  EXPECT_FALSE(registered);
  EXPECT_TRUE(registered_temporary.empty());
  EXPECT_EQ(setup_script->product_flags & PRODUCT_RESTART_PENDING, 0u);
  std::string f = std_of(failures);
  EXPECT_EQ(f.rfind("\r\nCould not write " + std_of([&] {
                      String n;
                      wide_to_multibyte_str(wide_of(p.c_str()), n, CP_ACP, "?");
                      return n;
                    }()) + "\r\n", 0), 0u) << f;
  EXPECT_EQ(f.find("register"), std::string::npos) << f;
}

TEST_F(InstallFileWrite, MissingDriveIsNamed) {
  wchar_t letter = 0;
  // Goes down from Q to D and stops at the first letter without a drive. With all fourteen taken
  // the test cannot run and the assertion fails.
  for (wchar_t l = L'Q'; l >= L'D' && letter == 0; l--) {
    wchar_t root[] = {l, L':', L'\\', 0};
    if (GetDriveTypeW(root) == DRIVE_NO_ROOT_DIR) letter = l;
  }
  ASSERT_NE(letter, 0);
  std::wstring p = std::wstring(1, letter) + L":\\x\\y.txt";
  String failures;
  bool registered = false;
  InstallFileRequest r = request(p, "data");
  r.replace_allowed = true;
  EXPECT_FALSE(install_file_write(r, failures, registered));
  EXPECT_FALSE(registered);
  std::string expected = "\r\nCould not write " + std::string(1, static_cast<char>(letter)) + ":\\x\\y.txt\r\nDrive " +
                         std::string(1, static_cast<char>(letter)) + ": is not present.\r\n";
  EXPECT_EQ(std_of(failures), expected);
  EXPECT_TRUE(registered_temporary.empty());
}

}  // namespace

namespace {

// The system's own delayed move: the pair lands in the pending list (and is
// taken out again).
TEST_F(InstallFileWrite, FileInUseIsRegisteredWithTheSystem) {
  reboot_replace_function_set(nullptr);
  std::wstring p = path(L"system_held.dll");
  file_save_w(wide_of(p.c_str()), bytes_of("old"));
  HANDLE held = CreateFileW(p.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  InstallFileRequest r = request(p, "new bytes");
  r.replace_allowed = true;
  String failures;
  bool registered = false;
  EXPECT_FALSE(install_file_write(r, failures, registered));
  CloseHandle(held);
  ASSERT_TRUE(registered) << std_of(failures);
  std::vector<std::wstring> list = pending_renames_read();
  size_t found = list.size();
  // Entries come in pairs, temporary name and then target. The last match wins, and a found equal
  // to the list's size means that there was none.
  for (size_t i = 0; i + 1 < list.size(); i += 2)
    if (pending_entry_ends_with(list[i + 1], p)) found = i;
  ASSERT_LT(found, list.size());
  std::wstring temporary = list[found];
  size_t drive = temporary.find(L":\\");
  ASSERT_NE(drive, std::wstring::npos);
  temporary = temporary.substr(drive - 1);
  EXPECT_EQ(temporary.rfind(base + L"\\", 0), 0u);
  EXPECT_EQ(file_bytes(temporary), "new bytes");
  // Both halves of the pair go and the other entries are written back, or the next restart would
  // carry out the test's move.
  list.erase(list.begin() + found, list.begin() + found + 2);
  EXPECT_TRUE(pending_renames_write(list));
  DeleteFileW(temporary.c_str());
}

}  // namespace
