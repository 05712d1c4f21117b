// The help tests' application data: the help viewer keeps a settings file
// per document in the user's application data. For these tests that folder
// is a scratch folder of the test program, emptied before every test, so
// that no test reads what another (or an earlier run) left there.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <string>

#include "qx/system/folders.h"
#include "qx/system/shell_folders.h"

namespace {

std::wstring& isolated_app_data() {
  static std::wstring path;
  return path;
}

BOOL WINAPI isolated_special_folder(HWND owner, LPWSTR out, int csidl, BOOL create) {
  if (csidl == CSIDL_APPDATA) {
    lstrcpynW(out, isolated_app_data().c_str(), MAX_PATH);
    return TRUE;
  }
  return shell_folder_source_system().special_folder_path(owner, out, csidl, create);
}

String isolated_folder_w() {
  String s;
  s.assign_w(isolated_app_data().c_str());
  return s;
}

class AppDataIsolation : public ::testing::EmptyTestEventListener {
 public:
  void OnTestProgramStart(const ::testing::UnitTest&) override {
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, temp);
    isolated_app_data() = std::wstring(temp) + L"qx-help-app-data-" + std::to_wstring(GetCurrentProcessId());
    source_ = shell_folder_source_system();
    source_.special_folder_path = isolated_special_folder;
  }
  void OnTestStart(const ::testing::TestInfo&) override {
    delete_folder_tree_w(isolated_folder_w());
    CreateDirectoryW(isolated_app_data().c_str(), nullptr);
    shell_folder_source_set(&source_);
  }
  void OnTestEnd(const ::testing::TestInfo&) override { shell_folder_source_set(nullptr); }
  void OnTestProgramEnd(const ::testing::UnitTest&) override { delete_folder_tree_w(isolated_folder_w()); }

 private:
  ShellFolderSource source_;
};

const bool isolation_appended = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new AppDataIsolation);
  return true;
}();

}  // namespace
