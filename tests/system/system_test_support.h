// Helpers shared by the system tests: String <-> std::string / std::wstring
// and a unique scratch folder under the temporary folder, removed at the end.
#pragma once

#include <windows.h>

#include <string>

#include "qx/core/string.h"
#include "qx/system/os_version.h"

inline String W(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}

inline String A(const char* text) {
  String s;
  s.assign(text);
  return s;
}

inline std::wstring ws(const String& s) { return std::wstring(s.c_str_w(), s.length_w()); }
inline std::string ns(const String& s) { return std::string(s.c_str(), s.length > 0 ? s.length : 0); }

// A fresh folder under the temporary folder; deleted with its files.
class ScratchFolder {
 public:
  ScratchFolder() {
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH, temp);
    static int serial = 0;
    for (;;) {
      path_ = std::wstring(temp) + L"qxsys" + std::to_wstring(GetCurrentProcessId()) + L"_" +
              std::to_wstring(GetTickCount()) + L"_" + std::to_wstring(++serial);
      if (CreateDirectoryW(path_.c_str(), nullptr)) break;
    }
  }
  ~ScratchFolder() { remove_tree(path_); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::wstring& path() const { return path_; }
  // The full name of an entry of the folder.
  std::wstring file(const std::wstring& name) const { return path_ + L"\\" + name; }
  String file_w(const std::wstring& name) const { return W(file(name).c_str()); }

  // Writes a file with the given bytes.
  static bool write(const std::wstring& name, const std::string& bytes) {
    HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    BOOL ok = bytes.empty() || WriteFile(h, bytes.data(), (DWORD)bytes.size(), &written, nullptr);
    CloseHandle(h);
    return ok && written == bytes.size();
  }

  // The bytes of a file (empty when it cannot be read), read with full
  // sharing so that it works while the file is open elsewhere.
  static std::string read(const std::wstring& name) {
    HANDLE h = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::string();
    std::string out;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) out.append(buffer, got);
    CloseHandle(h);
    return out;
  }

 private:
  static void remove_tree(const std::wstring& folder) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        std::wstring n = data.cFileName;
        if (n == L"." || n == L"..") continue;
        std::wstring full = folder + L"\\" + n;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          remove_tree(full);
        } else {
          SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
          DeleteFileW(full.c_str());
        }
      } while (FindNextFileW(find, &data));
      FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
  }

  std::wstring path_;
};

// Makes the OS facts answer a Windows workstation of the given version
// (major * 256 + minor: 0x600 Vista, 0x601 Windows 7, 0x602 Windows 8);
// os_version_seam_set(nullptr) restores the system's.
inline void inject_windows_version(uint32_t version) {
  static OS_VersionSeam seam;
  seam = OS_VersionSeam{};
  seam.version.dwPlatformId = VER_PLATFORM_WIN32_NT;
  seam.version.dwMajorVersion = version >> 8;
  seam.version.dwMinorVersion = version & 0xFF;
  seam.version.wProductType = VER_NT_WORKSTATION;
  seam.is_64bit = true;
  os_version_seam_set(&seam);
}
