// Special folders with their fall-backs.
#include "qx/system/shell_folders.h"

#include <shlobj.h>

#include "qx/core/dynamic_library.h"

#include "qx/system/environment.h"
#include "qx/system/file_transfer.h"
#include "qx/system/folders.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/system/registry_key.h"
#include "qx/system/shell_wrappers.h"
#include "qx/system/system_detail.h"
#include "qx/system/vendor_info.h"

#include <string>

namespace {

// Finds Windows special folders by asking several sources in turn and keeping the first non-empty
// answer. An empty String from a low-level lookup means no answer and moves the chain on, from the
// shell to the registry or environment and at last to a fixed or derived path. Most questions pass
// through the ShellFolderSource in force, while GetSystemDirectoryW and SHChangeNotify are reached
// directly. The wide functions do the searching, and the path-text forms convert their results.
// The native Program Files and Common Files lookups fall back on their own 32-bit forms.
const GUID kProgramFilesX64 = {0x6D809377, 0x6AF0, 0x444B, {0x89, 0x57, 0xA3, 0x77, 0x3F, 0x02, 0x20, 0x0E}};
const GUID kProgramFiles = {0x905E63B6, 0xC1BF, 0x494E, {0xB2, 0x9C, 0x65, 0xB7, 0x32, 0xD3, 0xD2, 0x1A}};
const GUID kProgramFilesX86 = {0x7C5A40EF, 0xA0FB, 0x4BFC, {0x87, 0x4A, 0xC0, 0xF2, 0xE0, 0xB9, 0xFA, 0x8E}};
const GUID kCommonFilesX64 = {0x6365D5A7, 0x0F0D, 0x45E5, {0x87, 0xF6, 0x0D, 0xA5, 0x6B, 0x6A, 0x4F, 0x7D}};
const GUID kCommonFiles = {0xF7F1ED05, 0x9F6D, 0x47A2, {0xAA, 0xAE, 0x29, 0xD3, 0x17, 0xC6, 0xF0, 0x66}};
const GUID kCommonFilesX86 = {0xDE974D24, 0xD9C6, 0x4D3E, {0xBF, 0x91, 0xF4, 0x45, 0x51, 0x20, 0xB9, 0x17}};

#ifdef _WIN64
// A 64-bit program names the 32-bit folders by their own identifiers.
const int kCsidlProgramFilesX86 = CSIDL_PROGRAM_FILESX86;             // 42
const int kCsidlCommonFilesX86 = CSIDL_PROGRAM_FILES_COMMONX86;       // 44
const GUID& kKnownProgramFilesX86 = kProgramFilesX86;
const GUID& kKnownCommonFilesX86 = kCommonFilesX86;
// The 64-bit registry view keeps the 32-bit folder under a value name of its own, so the name has
// to differ between the two builds.
const wchar_t* const kProgramFilesValue = L"ProgramFilesDir (x86)";
const wchar_t* const kCommonFilesValue = L"CommonFilesDir (x86)";
const wchar_t* const kProgramFilesLast = L"c:\\Program Files (x86)";
#else
// In a 32-bit program the plain identifiers already lead to the 32-bit folders, even on 64-bit
// Windows, so both builds can share the lookup code below.
const int kCsidlProgramFilesX86 = CSIDL_PROGRAM_FILES;                // 38
const int kCsidlCommonFilesX86 = CSIDL_PROGRAM_FILES_COMMON;          // 43
const GUID& kKnownProgramFilesX86 = kProgramFiles;
const GUID& kKnownCommonFilesX86 = kCommonFiles;
const wchar_t* const kProgramFilesValue = L"ProgramFilesDir";
const wchar_t* const kCommonFilesValue = L"CommonFilesDir";
const wchar_t* const kProgramFilesLast = L"c:\\Program Files";
#endif

// A text value through the framework's registry key, opened for reading
// only (nothing is created).
bool system_registry_text(HKEY root, const wchar_t* key, const wchar_t* value, String& out) {
  RegistryKey rk;
  if (!rk.open_w(root, key, RK_OPEN_ONLY, RK_ACCESS_READ)) return false;
  // Read into a local first, so that out keeps its old content when the open or the read fails.
  String text;
  if (!rk.read_string_w(value, text, 0)) return false;
  out.take(text);
  return true;
}

// A 32-bit build asks whether it runs under WOW64, which exists only on 64-bit Windows. A failed
// call counts as 32-bit.
bool system_is_64bit() {
#ifdef _WIN64
  return true;
#else
  BOOL wow = FALSE;
  return IsWow64Process(GetCurrentProcess(), &wow) && wow;
#endif
}

// Looks the shell functions up at run time. A missing library or export leaves the pointer null,
// and the lookups then treat that source as having no answer.
ShellFolderSource make_system_source() {
  ShellFolderSource s;
  HMODULE shell32 = load_library("shell32.dll", LOAD_FROM_SYSTEM);
  if (shell32) {
    s.special_folder_path = reinterpret_cast<decltype(s.special_folder_path)>(
        reinterpret_cast<void*>(GetProcAddress(shell32, "SHGetSpecialFolderPathW")));
    s.known_folder_path = reinterpret_cast<decltype(s.known_folder_path)>(
        reinterpret_cast<void*>(GetProcAddress(shell32, "SHGetKnownFolderPath")));
  }
  s.registry_text = system_registry_text;
  s.environment_text = environment_variable_w_get;
  s.windows_is_64bit = system_is_64bit;
  return s;
}

// Null means the system's source. The pointer is kept as given, so a replacement must stay alive
// until another one is set.
const ShellFolderSource* current = nullptr;

String shared, user_settings;

// Removes one trailing backslash: "C:\Data\" becomes "C:\Data". A drive root such as "C:\" (length
// 3, colon at index 1) stays whole, because "C:" alone means the current directory of that drive.
void drop_trailing_backslash(String& path) {
  int n = path.length_w();
  if (n > 0 && path.c_str_w()[n - 1] == L'\\' && !(n == 3 && path.c_str_w()[1] == L':')) path.keep_range_w(0, n - 1);
}

// Cuts the first " (x86)", six characters, wherever it stands: "c:\Program Files (x86)\Common
// Files" becomes "c:\Program Files\Common Files". Text without it comes back unchanged.
String without_x86(const String& folder) {
  String r = folder;
  int at = r.find_w(L" (x86)");
  if (at >= 0) r.replace_w(at, 6, L"", 0);
  return r;
}

}  // namespace

const ShellFolderSource& shell_folder_source_system() {
  static const ShellFolderSource source = make_system_source();
  return source;
}

const ShellFolderSource& shell_folder_source() { return current ? *current : shell_folder_source_system(); }

// Returns the earlier pointer so that a caller can put it back. That may be null, which again
// selects the system's source when passed in.
const ShellFolderSource* shell_folder_source_set(const ShellFolderSource* source) {
  const ShellFolderSource* previous = current;
  current = source;
  return previous;
}

// The final FALSE asks the shell not to create the folder. A missing function or a failed call
// gives an empty String.
String special_folder_path_w(int csidl) {
  const ShellFolderSource& s = shell_folder_source();
  String r;
  wchar_t buffer[MAX_PATH + 1] = {};
  if (s.special_folder_path && s.special_folder_path(nullptr, buffer, csidl, FALSE)) r.assign_w(buffer);
  return r;
}

String known_folder_path(const GUID& id) {
  const ShellFolderSource& s = shell_folder_source();
  String r;
  PWSTR path = nullptr;
  if (s.known_folder_path && SUCCEEDED(s.known_folder_path(id, 0, nullptr, &path)) && path) r.assign_w(path);
  // The shell allocates this text and the caller must free it. The free stands outside the success
  // test so that a path handed back with a failure is released too, and it comes after assign_w
  // has read the text.
  if (path) CoTaskMemFree(path);
  return r;
}

String shell_folder_from_registry(const wchar_t* value_name, bool machine) {
  const ShellFolderSource& s = shell_folder_source();
  String r;
  // Failure returns a new empty String instead of r, so nothing a source may have left in r can
  // pass for an answer.
  if (!s.registry_text ||
      !s.registry_text(machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER,
                       L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders\\", value_name, r))
    return String();
  drop_trailing_backslash(r);
  return r;
}

String windows_current_version_value(const wchar_t* value_name) {
  const ShellFolderSource& s = shell_folder_source();
  String r;
  if (!s.registry_text ||
      !s.registry_text(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion", value_name, r))
    return String();
  drop_trailing_backslash(r);
  return r;
}

// A source without windows_is_64bit counts as 32-bit Windows. On 64-bit Windows, kinds outside the
// known ones also end as the 32-bit folder, so 0 or 7 gives 3.
int folder_kind_normalize(int kind) {
  const ShellFolderSource& s = shell_folder_source();
  bool is64 = s.windows_is_64bit && s.windows_is_64bit();
  if (!is64) return FOLDER_KIND_X86;
  if (kind == 4) return FOLDER_KIND_NATIVE;
  if (kind == 1) return FOLDER_KIND_X86;
  return kind == FOLDER_KIND_NATIVE ? FOLDER_KIND_NATIVE : FOLDER_KIND_X86;
}

String app_data_folder_w() {
  String r = special_folder_path_w(CSIDL_APPDATA);
  if (r.is_empty()) r = shell_folder_from_registry(L"AppData", false);
  // The last resort can answer without the shell or the registry, since its own chain ends in a
  // fixed path.
  if (r.is_empty()) r = common_files_folder_w(FOLDER_KIND_X86);
  return r;
}

String product_app_data_folder_w() {
  String maker;
  if (vendor_info.maker_name_w) maker.assign_w(vendor_info.maker_name_w);
  String r = path_join_w(app_data_folder_w(), maker);
  // Asking for this folder also changes the disk. The result of the creation is not passed on, so
  // a returned path does not prove that the folder exists.
  create_folder_w(r);
  return r;
}

String product_data_subfolder_w() {
  String number;
  // The catalogue number becomes a decimal folder name, so 120 gives "120" below the maker's
  // folder.
  number.assign_w(std::to_wstring(vendor_info.catalogue_number).c_str());
  String r = path_join_w(product_app_data_folder_w(), number);
  create_folder_w(r);
  return r;
}

String common_app_data_folder_w() {
  String r = special_folder_path_w(CSIDL_COMMON_APPDATA);
  if (r.is_empty()) r = shell_folder_from_registry(L"Common AppData", true);
  if (r.is_empty()) r = common_files_folder_w(FOLDER_KIND_X86);
  return r;
}

String documents_folder_w() {
  String r = special_folder_path_w(CSIDL_PERSONAL);
  if (r.is_empty()) r = shell_folder_from_registry(L"Personal", false);
  if (r.is_empty()) r = wide_text(L"c:\\My Documents");
  return r;
}

// The native branch is entered only on 64-bit Windows. Its fall-back calls this function again
// with FOLDER_KIND_X86, which normalizes to itself, so the recursion goes one level deep.
String program_files_folder_w(int kind) {
  const ShellFolderSource& s = shell_folder_source();
  String r;
  if (folder_kind_normalize(kind) == FOLDER_KIND_NATIVE) {
    r = known_folder_path(kProgramFilesX64);
    // On 64-bit Windows this variable holds the 64-bit folder in 32-bit processes too, where the
    // known-folder identifier is not supported.
    if (r.is_empty() && s.environment_text) s.environment_text(L"ProgramW6432", r);
    if (r.is_empty()) r = without_x86(program_files_folder_w(FOLDER_KIND_X86));
    return r;
  }
  r = special_folder_path_w(kCsidlProgramFilesX86);
  if (r.is_empty()) r = known_folder_path(kKnownProgramFilesX86);
  if (r.is_empty()) r = windows_current_version_value(kProgramFilesValue);
  if (r.is_empty()) r = wide_text(kProgramFilesLast);
  return r;
}

String common_files_folder_w(int kind) {
  const ShellFolderSource& s = shell_folder_source();
  String r;
  if (folder_kind_normalize(kind) == FOLDER_KIND_NATIVE) {
    r = known_folder_path(kCommonFilesX64);
    if (r.is_empty() && s.environment_text) s.environment_text(L"CommonProgramW6432", r);
    if (r.is_empty()) r = without_x86(common_files_folder_w(FOLDER_KIND_X86));
    return r;
  }
  r = special_folder_path_w(kCsidlCommonFilesX86);
  if (r.is_empty()) r = known_folder_path(kKnownCommonFilesX86);
  if (r.is_empty()) r = windows_current_version_value(kCommonFilesValue);
  // With every source failing in a 64-bit build this gives "c:\Program Files (x86)\Common Files",
  // from which the native branch derives "c:\Program Files\Common Files".
  if (r.is_empty()) r = path_join_w(program_files_folder_w(FOLDER_KIND_X86), wide_text(L"Common Files"));
  return r;
}

String system_folder_w() {
  // On 64-bit Windows this identifier names the system folder of 32-bit programs, SysWOW64.
  String r = special_folder_path_w(CSIDL_SYSTEMX86);
  if (r.is_empty()) r = native_system_folder_w();
  return r;
}

String system_folder() { return path_from_wide(system_folder_w(), 0); }

String native_system_folder_w() {
  wchar_t buffer[MAX_PATH + 1];
  UINT n = GetSystemDirectoryW(buffer, MAX_PATH);
  String r;
  // On success n is the length without the terminator. When the buffer is too small, n is the size
  // needed, which exceeds MAX_PATH, and the buffer must not be used.
  if (n > 0 && n <= MAX_PATH) r.assign_w(buffer, (int)n);
  if (r.is_empty()) r = path_join_w(windows_folder_w(), wide_text(L"System32"));
  return r;
}

String native_system_folder() { return path_from_wide(native_system_folder_w(), 0); }

String profiles_folder_w() {
  String profile = special_folder_path_w(CSIDL_PROFILE);
  if (profile.is_empty()) {
    // The user name is added so that the parent step below has a last part to remove, leaving the
    // Profiles folder itself.
    profile = path_join_w(path_join_w(windows_folder_w(), wide_text(L"Profiles")), user_name_w());
  }
  // The profiles folder is the parent of the current user's profile: "C:\Users\name" leads to
  // "C:\Users".
  path_parent_w(profile);
  drop_trailing_backslash(profile);
  return profile;
}

String app_data_folder() { return path_from_wide(app_data_folder_w(), 0); }
String product_app_data_folder() { return path_from_wide(product_app_data_folder_w(), 0); }
String product_data_subfolder() { return path_from_wide(product_data_subfolder_w(), 0); }
String documents_folder() { return path_from_wide(documents_folder_w(), 0); }
String program_files_folder(int kind) { return path_from_wide(program_files_folder_w(kind), 0); }

String shared_folder() { return shared; }
String shared_folder_w() { return path_to_wide(shared); }
// The text is stored as given; the folder is neither checked nor created here.
void set_shared_folder(const String& path) { shared = path; }
String user_settings_folder() { return user_settings; }
void set_user_settings_folder(const String& path) { user_settings = path; }

bool shell_change_notify(LONG event, UINT flags, const void* item1, const void* item2) {
  using NotifyFn = void(WINAPI*)(LONG, UINT, LPCVOID, LPCVOID);
  // Looked up once, at the first call, and kept for later ones.
  static NotifyFn notify = reinterpret_cast<NotifyFn>(
      reinterpret_cast<void*>(GetProcAddress(load_library("shell32.dll", LOAD_FROM_SYSTEM), "SHChangeNotify")));
  if (!notify) return false;
  try {
    notify(event, flags, item1, item2);
    // SHChangeNotify returns nothing, so true says that the call was made, not that the shell
    // acted on it.
    return true;
  } catch (...) {
    return false;
  }
}

// This event carries no items, hence the two nulls.
bool notify_associations_changed() { return shell_change_notify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr); }
