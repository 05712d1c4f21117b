// Special folders of the shell with their fall-backs: application data,
// documents, Program Files and Common Files (native and 32-bit forms), the
// system folders, the user profiles; the framework's shared and per-user
// settings folders; change notifications to the shell.
//
// Folder kinds: FOLDER_KIND_NATIVE (2) the 64-bit folder, FOLDER_KIND_X86
// (3) the folder of 32-bit programs. On 64-bit Windows kind 4 becomes 2 and
// kind 1 becomes 3; on 32-bit Windows every kind becomes 3. The two kinds
// stay distinct in a 64-bit build too (the 32-bit folder is asked for by
// its own identifiers there).
//
// Every question to the system goes through a ShellFolderSource, which a
// test replaces to make sources fail.
#pragma once

#include <windows.h>

#include "qx/core/string.h"

inline constexpr int FOLDER_KIND_NATIVE = 2;
inline constexpr int FOLDER_KIND_X86 = 3;

struct ShellFolderSource {
  // SHGetSpecialFolderPathW; null when the system lacks it.
  BOOL(WINAPI* special_folder_path)(HWND, LPWSTR, int, BOOL) = nullptr;
  // SHGetKnownFolderPath; null when the system lacks it.
  HRESULT(WINAPI* known_folder_path)(const GUID&, DWORD, HANDLE, PWSTR*) = nullptr;
  // A string value of a registry key (root, key, value); false when none.
  bool (*registry_text)(HKEY root, const wchar_t* key, const wchar_t* value, String& out) = nullptr;
  // An environment variable; false when it is not set.
  bool (*environment_text)(const wchar_t* name, String& out) = nullptr;
  // Whether the system is 64-bit Windows.
  bool (*windows_is_64bit)() = nullptr;
};

const ShellFolderSource& shell_folder_source_system();
const ShellFolderSource& shell_folder_source();
const ShellFolderSource* shell_folder_source_set(const ShellFolderSource* source);

String special_folder_path_w(int csidl);
String known_folder_path(const GUID& id);
// A value under HKCU (HKLM with machine) "...\Explorer\Shell Folders\"; a
// trailing backslash removed unless a drive root.
String shell_folder_from_registry(const wchar_t* value_name, bool machine);
String windows_current_version_value(const wchar_t* value_name);

int folder_kind_normalize(int kind);
String app_data_folder_w();
// The application-data folder joined with the maker's folder name
// (vendor_info.maker_name_w), and below it the product's catalogue number;
// each created (with its parents) when missing.
String product_app_data_folder_w();
String product_data_subfolder_w();
String common_app_data_folder_w();
String documents_folder_w();
String program_files_folder_w(int kind);
String common_files_folder_w(int kind);
String system_folder_w();
String system_folder();
String native_system_folder_w();
String native_system_folder();
String profiles_folder_w();
// Path-text forms.
String app_data_folder();
String product_app_data_folder();
String product_data_subfolder();
String documents_folder();
String program_files_folder(int kind);

// The framework's two folder settings (path text; empty until set).
String shared_folder();
String shared_folder_w();
void set_shared_folder(const String& path);
String user_settings_folder();
void set_user_settings_folder(const String& path);

bool shell_change_notify(LONG event, UINT flags, const void* item1, const void* item2);
bool notify_associations_changed();
