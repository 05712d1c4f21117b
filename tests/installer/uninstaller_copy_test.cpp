// The uninstaller copied or written into the uninstall data folder.
#include "installer/uninstaller_copy.h"

#include <gtest/gtest.h>

#include <string>

#include "installer/install_file_write.h"
#include "installer/installer_globals.h"
#include "qx/system/file_ops.h"
#include "tests/installer/installer_test_support.h"
#include "tests/support/child_process.h"

namespace {

// Runs install_uninstaller against a target in a temporary folder named after the process id, with
// the step that registers a replacement at restart swapped for a recorder. The recorder keeps the
// temporary's path in a global and answers with registration_works, so a test sets that flag
// before the call and looks at the recorded path after it. The tests cover a plain copy of the
// source file, a target held open by another handle, and an image written from memory with a given
// time.
std::wstring registered_temporary;
bool registration_works = true;

// The last error is set just before the refusal, so a caller that asks for the code finds
// ERROR_ACCESS_DENIED and not a leftover.
bool record(const String& temporary_w, const String& target_w) {
  registered_temporary = wstd_of(temporary_w);
  if (!registration_works) SetLastError(ERROR_ACCESS_DENIED);
  return registration_works;
}

class UninstallerCopy : public ::testing::Test {
 protected:
  std::wstring base;
  std::wstring target;
  String own = wide_of(test_program_path(L"version_probe.dll").c_str());
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    base = std::wstring(temp) + L"uninstaller_copy_" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(base.c_str(), nullptr);
    target = base + L"\\uninstall.exe";
    installer_settings.construct();
    setup_script.construct();
    previous = reboot_replace_function_set(record);
    registered_temporary.clear();
    registration_works = true;
  }
  void TearDown() override {
    reboot_replace_function_set(previous);
    // RemoveDirectoryW only removes an empty folder, so the target and a temporary still on record
    // have to go first.
    DeleteFileW(target.c_str());
    if (!registered_temporary.empty()) DeleteFileW(registered_temporary.c_str());
    RemoveDirectoryW(base.c_str());
    setup_script.destroy();
    installer_settings.destroy();
  }
  std::string bytes(const String& path_w) const {
    String b;
    file_load_w(path_w, b);
    return std_of(b);
  }
  RebootReplaceFunction previous = nullptr;
};

TEST_F(UninstallerCopy, RunningInstallerIsCopied) {
  UninstallerSource source;
  source.own_path_w = own;
  String failures;
  ASSERT_TRUE(install_uninstaller(wide_of(target.c_str()), source, failures));
  EXPECT_TRUE(failures.is_empty());
  EXPECT_EQ(bytes(wide_of(target.c_str())), bytes(own));
}

TEST_F(UninstallerCopy, CopyInUseIsReplacedAtRestart) {
  for (bool works : {true, false}) {
    SCOPED_TRACE(works);
    file_save_w(wide_of(target.c_str()), bytes_of("old"));
    // Share mode 0 makes every other open of the target fail while this handle lives, which forces
    // the replacement path. It is closed before the next round, whose file_save_w writes the same
    // file again.
    HANDLE held = CreateFileW(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    registration_works = works;
    registered_temporary.clear();
    setup_script->product_flags = 0;
    UninstallerSource source;
    source.own_path_w = own;
    String failures;
    // False in both rounds, because the target still holds the old bytes. Only the restart flag
    // and the failure text tell a successful registration from a refused one.
    EXPECT_FALSE(install_uninstaller(wide_of(target.c_str()), source, failures));
    CloseHandle(held);
    ASSERT_FALSE(registered_temporary.empty());
    // rfind from position 0 can match only at the start, so 0 means the temporary lies below the
    // target's own folder.
    EXPECT_EQ(registered_temporary.rfind(base + L"\\", 0), 0u);
    EXPECT_EQ((setup_script->product_flags & PRODUCT_RESTART_PENDING) != 0, works);
    if (works) {
      EXPECT_TRUE(failures.is_empty()) << std_of(failures);
      EXPECT_EQ(bytes(wide_of(registered_temporary.c_str())), bytes(own));
      DeleteFileW(registered_temporary.c_str());
    } else {
      std::string f = std_of(failures);
      EXPECT_EQ(f.rfind("Failed to register '" + std::string(target.begin(), target.end()) +
                            "' for replacement with temporary file '",
                        0),
                0u)
          << f;
      // After a refused registration nothing would ever pick the temporary up, so it must already
      // be deleted.
      EXPECT_EQ(GetFileAttributesW(registered_temporary.c_str()), INVALID_FILE_ATTRIBUTES);
    }
    registered_temporary.clear();
  }
}

TEST_F(UninstallerCopy, ImageIsWrittenWithTimeAndPlainAttributes) {
  String image = bytes_of("MZ image without payload");
  FileTimestamp time;
  time.year = 2024;
  time.month = 2;
  // A leap day just before midnight shows a slip in the date conversion, and the even second
  // survives file systems that store times in steps of two seconds.
  time.day = 29;
  time.hour = 23;
  time.minute = 59;
  time.second = 58;
  file_save_w(wide_of(target.c_str()), bytes_of("old"));
  SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_HIDDEN);
  UninstallerSource source;
  source.from_image = true;
  source.image = &image;
  source.time = &time;
  String failures;
  ASSERT_TRUE(install_uninstaller(wide_of(target.c_str()), source, failures)) << std_of(failures);
  EXPECT_EQ(bytes(wide_of(target.c_str())), "MZ image without payload");
  EXPECT_EQ(GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  FileTimestamp back;
  ASSERT_TRUE(file_times_w(wide_of(target.c_str()), back, false));
  EXPECT_EQ(std_of(back.to_text()), "2024/02/29 23:59:58");
}

}  // namespace
