// The scratch folder of a test: a fresh folder under the temporary folder,
// deleted with everything in it when the object ends (a static one at the
// normal end of the test program). Small file helpers beside it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "qx/core/string.h"

class ScratchFolder {
 public:
  ScratchFolder() {
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH, temp);
    static int serial = 0;
    for (;;) {
      path_ = std::wstring(temp) + L"qxtest" + std::to_wstring(GetCurrentProcessId()) + L"_" +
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
  // The same as the framework's UTF-16 text.
  String file_w(const std::wstring& name) const {
    String s;
    s.assign_w(file(name).c_str());
    return s;
  }
  // The same in the ANSI code page, for the tests of ANSI functions.
  std::string file_ansi(const std::string& name) const {
    int n = WideCharToMultiByte(CP_ACP, 0, path_.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string folder(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) WideCharToMultiByte(CP_ACP, 0, path_.c_str(), -1, &folder[0], n, nullptr, nullptr);
    return folder + "\\" + name;
  }
  // The names of the folder's entries (not "." and "..").
  std::vector<std::wstring> names() const {
    std::vector<std::wstring> out;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((path_ + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return out;
    do {
      std::wstring n = data.cFileName;
      if (n != L"." && n != L"..") out.push_back(n);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return out;
  }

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

  // Whether a file or folder of that name exists.
  static bool exists(const std::wstring& name) { return GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES; }

  // Deletes a folder with everything in it, read-only entries included.
  static void remove_tree(const std::wstring& folder) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        std::wstring n = data.cFileName;
        if (n == L"." || n == L"..") continue;
        std::wstring full = folder + L"\\" + n;
        SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
          remove_tree(full);
        else
          DeleteFileW(full.c_str());
      } while (FindNextFileW(find, &data));
      FindClose(find);
    }
    SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryW(folder.c_str());
  }

 private:
  std::wstring path_;
};
