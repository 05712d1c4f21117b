// A scratch registry key of an installer test: a fresh key below
// HKCU\Software, removed with everything below it when the object ends, and
// small helpers that create and look at keys directly through the system.
#pragma once

#include <windows.h>

#include <string>

class RegistryScratch {
 public:
  RegistryScratch() {
    static int serial = 0;
    path_ = L"Software\\TabrellexTest\\r" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++serial);
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    make(L"");
  }
  ~RegistryScratch() {
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\TabrellexTest");  // only when no other test holds one
  }
  RegistryScratch(const RegistryScratch&) = delete;
  RegistryScratch& operator=(const RegistryScratch&) = delete;

  // The key path below HKCU of a key below the scratch key ("" the key itself).
  std::wstring sub(const std::wstring& below) const { return below.empty() ? path_ : path_ + L"\\" + below; }
  // The full path with the root's short name.
  std::wstring full(const std::wstring& below) const { return L"\\HKCU\\" + sub(below); }
  std::string full_ansi(const std::wstring& below) const {
    std::wstring w = full(below);
    return std::string(w.begin(), w.end());
  }

  bool make(const std::wstring& below) const {
    HKEY k = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, sub(below).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr))
      return false;
    RegCloseKey(k);
    return true;
  }
  bool exists(const std::wstring& below) const {
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, sub(below).c_str(), 0, KEY_READ, &k)) return false;
    RegCloseKey(k);
    return true;
  }
  bool set_text(const std::wstring& below, const wchar_t* name, const std::wstring& text) const {
    return RegSetKeyValueW(HKEY_CURRENT_USER, sub(below).c_str(), name, REG_SZ, text.c_str(),
                           static_cast<DWORD>((text.size() + 1) * 2)) == ERROR_SUCCESS;
  }
  // The value as UTF-16 text and its type; false when absent.
  bool get(const std::wstring& below, const wchar_t* name, std::wstring* text = nullptr, DWORD* type = nullptr) const {
    wchar_t buffer[2048] = {};
    DWORD size = sizeof buffer - 2, kind = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, sub(below).c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &kind, buffer, &size))
      return false;
    if (text) *text = buffer;
    if (type) *type = kind;
    return true;
  }

 private:
  std::wstring path_;
};
