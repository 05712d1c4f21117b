// Helpers shared by the system tests: String <-> std::string / std::wstring
// and the scratch folder (tests/support/scratch_folder.h).
#pragma once

#include <windows.h>

#include <string>

#include "qx/core/string.h"
#include "qx/system/os_version.h"
#include "tests/support/scratch_folder.h"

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
