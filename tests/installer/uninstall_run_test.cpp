// The uninstaller's whole run: packaged copies of installer_probe.exe
// install a product with /a, and the installed uninstaller, started with
// /U and the product's name, removes it again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer/install_run.h"
#include "installer/installer_services.h"
#include "installer/run_uninstall.h"
#include "installer/setup_format.h"
#include "tests/installer/probe_runs.h"

namespace {

constexpr wchar_t ENTRIES[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

struct ProbeVariable {
  const char* name;
  ProbeVariable(const char* n, const char* value) : name(n) { SetEnvironmentVariableA(name, value); }
  ~ProbeVariable() { SetEnvironmentVariableA(name, nullptr); }
};

void write_file(const std::wstring& path, const char* text = "x") {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(h, text, static_cast<DWORD>(strlen(text)), &written, nullptr);
  CloseHandle(h);
}

bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void remove_tree(const std::wstring& folder) {
  WIN32_FIND_DATAW d;
  HANDLE f = FindFirstFileW((folder + L"\\*").c_str(), &d);
  if (f != INVALID_HANDLE_VALUE) {
    do {
      std::wstring n = d.cFileName;
      if (n == L"." || n == L"..") continue;
      std::wstring p = folder + L"\\" + n;
      SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        remove_tree(p);
      else
        DeleteFileW(p.c_str());
    } while (FindNextFileW(f, &d));
    FindClose(f);
  }
  RemoveDirectoryW(folder.c_str());
}

bool key_exists(HKEY root, const std::wstring& path) {
  HKEY k = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  RegCloseKey(k);
  return true;
}

void delete_key(HKEY root, const std::wstring& path) {
  RegDeleteTreeW(root, path.c_str());
  RegDeleteKeyW(root, path.c_str());
}

std::wstring unique(const wchar_t* stem) { return stem + std::to_wstring(GetCurrentProcessId()); }

// An installed product: its folder, its entry's name and the uninstaller.
struct Installed {
  std::wstring folder;
  std::wstring key;
  std::wstring uninstaller() const { return folder + L"\\uninst\\uninstall.exe"; }
  std::wstring entry() const { return ENTRIES + key; }
  ~Installed() {
    remove_tree(folder);
    delete_key(HKEY_LOCAL_MACHINE, entry());
  }
};

SetupScript product_script(const Installed& p, uint64_t flags) {
  SetupScript s = new_setup_script(L"Probe Removal", 120);
  s.product_flags = flags | PRODUCT_UNINSTALL_SUPPORT | PRODUCT_ERRORS_IN_AUTOMATIC_MODE;
  s.version.assign("3.1");
  s.uninstall_key_w = wide_of(p.key.c_str());
  s.default_install_folder_w = wide_of(p.folder.c_str());
  s.uninstall_subdir_w = wide_of(L"uninst");
  s.uninstaller_file_name.assign("uninstall.exe");
  for (int t : std::initializer_list<int>{TEXT_UNINSTALL_FAILURES, TEXT_UNINSTALL_QUESTION, TEXT_UNINSTALL_CAPTION, TEXT_UNINSTALL_STATUS_FONTS,
                TEXT_UNINSTALL_STATUS_FILES, TEXT_UNINSTALL_STATUS_REGISTRY, TEXT_UNINSTALL_STATUS_ASSOCIATIONS,
                TEXT_UNINSTALL_STATUS_PACKAGES, TEXT_UNINSTALL_QUESTION_CAPTION, 58})
    s.texts_w.get(t)->assign_w(wide_of((L"U" + std::to_wstring(t)).c_str()).c_str_w());
  return s;
}

SetupFileEntry plain_entry(const char* name, const std::string& data) {
  SetupFileEntry e = file_entry(name, data);
  e.target = String();
  return e;
}

void install(const Installed& p, uint64_t flags) {
  SetupScript s = product_script(p, flags);
  Deque<SetupFileEntry> files;
  files.add(plain_entry("readme.txt", "read me"));
  files.add(plain_entry("data\\table.csv", "a,b\r\n"));
  String installer, error;
  ASSERT_TRUE(package_installer(probe_program(), s, files, PayloadWriteOptions{}, installer, error)) << std_of(error);
  ProbeVariable action("INSTALLER_PROBE_ACTION", "install");
  ProbeRun r = run_installer(installer, L"/a");
  ASSERT_EQ(r.exit_code, 0u);
  ASSERT_TRUE(exists(p.uninstaller()));
  ASSERT_TRUE(key_exists(HKEY_LOCAL_MACHINE, p.entry()));
}

// The installed uninstaller, run as a copy beside the test's other programs.
ProbeRun uninstall(const std::wstring& uninstaller, const std::wstring& name, const char* answers = nullptr) {
  ProbeVariable action("INSTALLER_PROBE_ACTION", "uninstall");
  return run_installer(read_whole_file(uninstaller), L"/U:\"" + name + L"\"", L"uninstall.exe", answers);
}

std::vector<int> progress_of(const ProbeRun& r) {
  std::vector<int> v;
  for (const std::string& l : r.lines)
    if (l.compare(0, 9, "progress ") == 0) v.push_back(std::stoi(l.substr(9)));
  return v;
}

std::vector<std::string> statuses_of(const ProbeRun& r) {
  std::vector<std::string> v;
  for (const std::string& l : r.lines)
    if (l.compare(0, 8, "status U") == 0) v.push_back(l.substr(7));
  return v;
}

TEST(UninstallRun, RemovesWhatTheInstallationRecorded) {
  Installed p{probe_folder() + L"\\" + unique(L"gone"), unique(L"QxRemoval")};
  install(p, PRODUCT_UNINSTALL_AUTOMATIC);
  write_file(p.folder + L"\\mine.txt", "the user's own");
  ProbeRun r = uninstall(p.uninstaller(), p.key);
  EXPECT_EQ(r.exit_code, 0u);
  EXPECT_TRUE(r.has_line("installer exit"));
  EXPECT_TRUE(r.boxes().empty()) << r.boxes().front();
  std::vector<int> progress = progress_of(r);
  const std::vector<int> expected = {1, 3, 5, 10, 92, 93, 95, 96, 97, 98, 100};
  std::vector<int> fixed;
  for (int v : progress)
    if (v <= 10 || v >= 92) fixed.push_back(v);
  EXPECT_EQ(fixed, expected);
  EXPECT_EQ(statuses_of(r), (std::vector<std::string>{"U70", "U67", "U68", "U69"}));
  EXPECT_FALSE(exists(p.folder + L"\\readme.txt"));
  EXPECT_FALSE(exists(p.folder + L"\\data\\table.csv"));
  EXPECT_FALSE(exists(p.folder + L"\\data"));
  EXPECT_FALSE(exists(p.folder + L"\\uninst\\Uninstall.DAT"));
  EXPECT_FALSE(exists(p.folder + L"\\uninst\\Install.log"));
  EXPECT_FALSE(key_exists(HKEY_LOCAL_MACHINE, p.entry()));
  // The user's file stays, and with it its folder.
  EXPECT_EQ(std_of(read_whole_file(p.folder + L"\\mine.txt")), "the user's own");
}

}  // namespace
