// Small services of the installer: editing the system PATH, giving a folder
// its own icon, INI writes, free disk space and drive kinds, the record of
// a registry value being copied, and the process-module functions.
//
// Machine-wide keys (the PATH, the fonts, the uninstall list) are opened
// below installer_machine_root(), HKEY_LOCAL_MACHINE unless a test points
// it at a key of its own.
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/core/string.h"
#include "qx/core/var.h"

HKEY installer_machine_root();
// Returns the previous root; null restores HKEY_LOCAL_MACHINE.
HKEY installer_machine_root_set(HKEY root);

// The key of the system environment, below the machine root.
inline constexpr const wchar_t* SYSTEM_ENVIRONMENT_KEY =
    L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";

// Adds the folder to the system PATH or removes it (UTF-16; empty: the
// install folder; relative: below the install folder). A folder to add that
// does not exist is logged and left out. Returns a message text, always
// empty (failures leave the PATH as it was).
String add_folder_to_path(bool add, const String& folder_w);

// The folder's "Desktop.ini" names the icon file (index 0); the icon file
// goes on the uninstall list; the folder becomes a system folder and
// "Desktop.ini" a hidden system file. False when the INI could not be written.
bool folder_icon_set(const String& folder_w, const String& icon_file_w);

// WritePrivateProfileStringW with 8-bit texts of the system code page and
// the file in framework path text; a null value deletes the key, an empty
// file name writes to "WIN.INI".
bool ini_write_w(const char* section, const char* key, const char* value, const String& file);

// The free bytes (and with `total` the size) of the drive named by the
// path's first letter; all ones when the path has no drive letter or the
// drive cannot be read.
inline constexpr uint64_t DISK_SPACE_UNKNOWN = ~0ull;
uint64_t disk_free_space(const String& path, uint64_t* total = nullptr);

// The system's disk-space functions, replaceable by a test.
struct DiskSpaceFunctions {
  BOOL(WINAPI* free_space_ex)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER) = nullptr;
  BOOL(WINAPI* free_space)(LPCSTR, LPDWORD, LPDWORD, LPDWORD, LPDWORD) = nullptr;
};
const DiskSpaceFunctions* disk_space_functions_set(const DiskSpaceFunctions* functions);

// Drive kinds are drive_kind's bits (qx/system/folders.h): removable 5,
// fixed 3, network 33, CD-ROM 13, RAM disk 17, else 0.
bool drive_is_network(const String& path);
bool drive_is_removable_media(const String& path);
// Replaces the removable-media answer (null: the drive's kind); returns
// the previous one. For the tests, which have no removable drive.
using RemovableMediaTest = bool (*)(const String& path);
RemovableMediaTest removable_media_test_set(RemovableMediaTest test);
// The drive letter and a colon when the path begins with a letter, else empty.
String drive_text(const String& path);

// One registry value while keys are copied: its name and its value.
struct RegistryValueRecord {
  String name;
  Var value;
  void reset();
};

// The process-module functions, bound once: GetModuleFileNameExW from
// "psapi.dll" and NtQueryInformationProcess from "ntdll.dll"; the libraries
// are freed when the object ends.
class ProcessModuleNames {
 public:
  using ModuleFileNameEx = DWORD(WINAPI*)(HANDLE, HMODULE, LPWSTR, DWORD);
  using QueryInformationProcess = LONG(WINAPI*)(HANDLE, int, PVOID, ULONG, PULONG);
  ModuleFileNameEx module_file_name_ex = nullptr;
  QueryInformationProcess query_information_process = nullptr;

  ProcessModuleNames() = default;
  ProcessModuleNames(const ProcessModuleNames&) = delete;
  ProcessModuleNames& operator=(const ProcessModuleNames&) = delete;
  ~ProcessModuleNames() { release(); }
  // Binds what is not bound yet; true when both functions are there.
  bool bind();
  void release();

 private:
  HMODULE psapi = nullptr;
  HMODULE ntdll = nullptr;
};
// The process's one object, bound on first use and released at exit.
ProcessModuleNames& process_module_names();
