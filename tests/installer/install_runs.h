// Whole install runs of the registration passes: a packaged probe run with
// /a in a folder of its own, the shell's folders pointed at temporary
// folders, and what the run left read back (Install.log, Uninstall.DAT,
// shell links).
#pragma once

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <string>

#include "installer/install_log.h"
#include "installer/install_run.h"
#include "installer/installer_services.h"
#include "tests/installer/probe_runs.h"

// One run's folders: the install folder and the shell's stand-ins, named
// after the test and the process; removed at the end with the run's
// uninstall key.
struct RunFolders {
  std::wstring install;
  std::wstring shell;
  std::wstring key_name;
  explicit RunFolders(const wchar_t* stem) {
    std::wstring id = stem + std::to_wstring(GetCurrentProcessId());
    install = probe_folder() + L"\\" + id;
    shell = probe_folder() + L"\\" + id + L"_shell";
    key_name = L"QxReg" + id;
    ScratchFolder::remove_tree(install);
    ScratchFolder::remove_tree(shell);
    CreateDirectoryW(shell.c_str(), nullptr);
    // Windows always has the reference counts' key; a new Wine prefix has
    // it only once something made it.
    HKEY k = nullptr;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs", 0, nullptr, 0,
                    KEY_READ, nullptr, &k, nullptr);
    if (k) RegCloseKey(k);
  }
  ~RunFolders() {
    ScratchFolder::remove_tree(install);
    ScratchFolder::remove_tree(shell);
    std::wstring key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + key_name;
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, key.c_str());
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, key.c_str());
  }
  // The shell folder of a CSIDL number as the probe makes it.
  std::wstring csidl(int number) const { return shell + L"\\f" + std::to_wstring(number); }
  std::wstring uninstall_data() const { return install + L"\\uninst"; }
  std::string log() const { return std_of(read_whole_file(uninstall_data() + L"\\Install.log")); }
  std::string record() const { return std_of(read_whole_file(uninstall_data() + L"\\Uninstall.DAT")); }
};

// A script installing into the run's folder with uninstall support, a log,
// and texts 1 to 120 as "T<n>".
inline SetupScript registration_script(const RunFolders& f, uint64_t flags = 0) {
  SetupScript s = new_setup_script(L"Probe Product", 120);
  s.product_flags = flags | PRODUCT_ERRORS_IN_AUTOMATIC_MODE | PRODUCT_UNINSTALL_SUPPORT | PRODUCT_KEEP_LOG;
  s.version.assign("2.0");
  s.uninstall_key_w = wide_of(f.key_name.c_str());
  s.default_install_folder_w = wide_of(f.install.c_str());
  s.uninstall_subdir_w = wide_of(L"uninst");
  s.uninstaller_file_name.assign("uninstall.exe");
  for (int t = 1; t < 120; t++) s.texts_w.get(t)->assign_w(wide_of((L"T" + std::to_wstring(t)).c_str()).c_str_w());
  return s;
}

// Packages the probe with the script and entries and runs it with /a.
inline ProbeRun registration_run(const RunFolders& f, const SetupScript& s, Deque<SetupFileEntry>& files,
                                 uint32_t header_flags = 0) {
  String installer, error;
  PayloadWriteOptions o;
  o.header_flags = header_flags;
  EXPECT_TRUE(package_installer(probe_program(), s, files, o, installer, error)) << std_of(error);
  ProbeVariable action("INSTALLER_PROBE_ACTION", "install");
  std::string shell(f.shell.begin(), f.shell.end());
  ProbeVariable folders("INSTALLER_PROBE_FOLDERS", shell.c_str());
  return run_installer(installer, L"/a");
}

// A file entry installed under its own name.
inline SetupFileEntry run_entry(const char* name, const std::string& data, uint32_t type = 0, uint32_t flags = 0) {
  SetupFileEntry e = file_entry(name, data, type, flags);
  e.target = String();
  return e;
}

// A shell link read back.
struct LinkRead {
  bool loaded = false;
  std::wstring target, arguments, working_folder, icon;
  int icon_index = -1;
  int show = 0;
};

inline LinkRead link_read(const std::wstring& path) {
  LinkRead r;
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link))))
    return r;
  IPersistFile* file = nullptr;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    r.loaded = SUCCEEDED(file->Load(path.c_str(), STGM_READ));
    file->Release();
  }
  if (r.loaded) {
    wchar_t buffer[MAX_PATH] = {};
    link->GetPath(buffer, MAX_PATH, nullptr, SLGP_RAWPATH);
    r.target = buffer;
    buffer[0] = 0;
    link->GetArguments(buffer, MAX_PATH);
    r.arguments = buffer;
    buffer[0] = 0;
    link->GetWorkingDirectory(buffer, MAX_PATH);
    r.working_folder = buffer;
    buffer[0] = 0;
    link->GetIconLocation(buffer, MAX_PATH, &r.icon_index);
    r.icon = buffer;
  }
  link->Release();
  // The show command as the file holds it (offset 60 of the link header):
  // Wine's link object does not give back the one it loaded.
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  DWORD show = 0, n = 0;
  if (h != INVALID_HANDLE_VALUE) {
    SetFilePointer(h, 60, nullptr, FILE_BEGIN);
    if (ReadFile(h, &show, 4, &n, nullptr) && n == 4) r.show = static_cast<int>(show);
    CloseHandle(h);
  }
  return r;
}

inline bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
