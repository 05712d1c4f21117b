// The system's list of file moves pending until the next restart, read and
// written by the tests themselves (not through the installer's code): pairs
// of source and target, a deletion's target empty.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

inline constexpr wchar_t kSessionManagerKey[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
inline constexpr wchar_t kPendingRenamesValue[] = L"PendingFileRenameOperations";

// The list's entries in order; empty when the value is missing.
inline std::vector<std::wstring> pending_renames_read() {
  std::vector<std::wstring> list;
  DWORD size = 0;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kSessionManagerKey, kPendingRenamesValue, RRF_RT_REG_MULTI_SZ, nullptr,
                   nullptr, &size))
    return list;
  std::wstring buffer(size / 2 + 2, L'\0');
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kSessionManagerKey, kPendingRenamesValue, RRF_RT_REG_MULTI_SZ, nullptr,
                   &buffer[0], &size))
    return list;
  // Entries may be empty (a deletion's target): walk by units, not up to
  // the first empty entry. The list's closing terminator makes one empty
  // entry past the last pair, dropped; an empty target before it stays.
  size_t start = 0;
  for (size_t i = 0; i < size / 2; i++) {
    if (buffer[i] != L'\0') continue;
    list.push_back(buffer.substr(start, i - start));
    start = i + 1;
  }
  if (list.size() % 2) list.pop_back();
  return list;
}

// Writes LIST as the whole pending list (an empty one removes the value);
// whether the key could be opened for writing.
inline bool pending_renames_write(const std::vector<std::wstring>& list) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManagerKey, 0, KEY_SET_VALUE, &key)) return false;
  if (list.empty()) {
    RegDeleteValueW(key, kPendingRenamesValue);
  } else {
    std::wstring data;
    for (const std::wstring& s : list) data += s + L'\0';
    data += L'\0';
    RegSetValueExW(key, kPendingRenamesValue, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(data.data()),
                   static_cast<DWORD>(data.size() * sizeof(wchar_t)));
  }
  RegCloseKey(key);
  return true;
}

// Whether the list's entry TEXT (a path, perhaps with the "\??\" prefix)
// ends with END, letters compared without case.
inline bool pending_entry_ends_with(const std::wstring& text, const std::wstring& end) {
  return text.size() >= end.size() && _wcsicmp(text.c_str() + text.size() - end.size(), end.c_str()) == 0;
}
