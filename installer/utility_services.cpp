// The installer's small system services.
#include "installer/utility_services.h"

#include "installer/install_log_writer.h"
#include "installer/installer_globals.h"
#include "installer/installer_texts.h"
#include "qx/core/dynamic_library.h"
#include "qx/core/text_search.h"
#include "qx/system/folders.h"
#include "qx/system/path_checks.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/system/registry_key.h"

namespace {

// Provides separate Windows helpers that share little beyond replaceable state: the machine root,
// the disk functions and the removable-media test each sit behind a pointer whose setter returns
// the old one for restoring. The PATH edit reads the value, changes the text in memory and writes
// it back only when it changed. Disk and process functions are looked up at run time and then kept
// for later calls.
HKEY machine_root = nullptr;

// ---- PATH edit ----

bool ends_with_nocase_w(const String& text_w, const wchar_t* tail, int m) {
  int n = text_w.length_w();
  // An empty tail never matches; otherwise an empty folder would count as present at the end of
  // every PATH.
  return m > 0 && n >= m && _wcsnicmp(text_w.c_str_w() + n - m, tail, static_cast<size_t>(m)) == 0;
}

bool ends_with_nocase_w(const String& text_w, const String& tail_w) {
  return ends_with_nocase_w(text_w, tail_w.c_str_w(), tail_w.length_w());
}

String path_folder_resolve(const String& folder_w) {
  const String& install = installer_settings->install_folder_w;
  if (folder_w.is_empty()) return install;
  if (path_is_absolute_w(folder_w)) return folder_w;
  return path_join_w(install, folder_w);
}

// Adds the folder at the end of the PATH value; false when it is there.
bool path_value_add(String& value_w, const String& folder_w) {
  String entry = folder_w;
  entry.append_w(L";");
  // The search with the semicolon finds an entry that another one follows; the last entry may have
  // no semicolon, so the end of the value is compared separately.
  if (value_w.find_w(entry.c_str_w(), 0, FIND_NOCASE) >= 0 || ends_with_nocase_w(value_w, folder_w)) return false;
  // "C:\Win" and "C:\Win;" both become "C:\Win;C:\App" when "C:\App" is added.
  if (!ends_with_nocase_w(value_w, L";", 1)) value_w.append_w(L";");
  value_w.append(folder_w);
  return true;
}

// Removes the folder from the PATH value; false when it is not there.
bool path_value_remove(String& value_w, const String& folder_w) {
  if (ends_with_nocase_w(value_w, folder_w)) {
    int keep = value_w.length_w() - folder_w.length_w();
    // The separator before the last entry goes with it. Removing "C:\App" from "C:\Win;C:\App"
    // gives keep = 13 - 6 = 7, and the semicolon at index 6 lowers it to 6, leaving "C:\Win".
    if (keep > 0 && value_w.c_str_w()[keep - 1] == L';') --keep;
    value_w.keep_range_w(0, keep);
    return true;
  }
  String entry = folder_w;
  entry.append_w(L";");
  // An earlier entry is removed together with the semicolon after it, so its neighbours stay
  // separated by one. A call removes a single occurrence.
  int at = value_w.find_w(entry.c_str_w(), 0, FIND_NOCASE);
  if (at < 0) return false;
  value_w.replace_w(at, entry.length_w(), L"", 0);
  return true;
}

// ---- disk space ----

const DiskSpaceFunctions* replaced_disk_functions = nullptr;

// The replacement is looked at on every call, while the system's functions are looked up once and
// kept.
const DiskSpaceFunctions& disk_functions() {
  if (replaced_disk_functions) return *replaced_disk_functions;
  static const DiskSpaceFunctions system = [] {
    DiskSpaceFunctions f;
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    // This pointer stays null when the export is absent, and disk_free_space then takes the
    // cluster-based function.
    f.free_space_ex = reinterpret_cast<decltype(f.free_space_ex)>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "GetDiskFreeSpaceExA")));
    f.free_space = GetDiskFreeSpaceA;
    return f;
  }();
  return system;
}

String wide(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

HKEY installer_machine_root() { return machine_root ? machine_root : HKEY_LOCAL_MACHINE; }

HKEY installer_machine_root_set(HKEY root) {
  HKEY previous = machine_root;
  machine_root = root;
  return previous;
}

String add_folder_to_path(bool add, const String& folder_w) {
  // Step 1: the PATH value.
  RegistryKey rk;
  if (!rk.open_w(installer_machine_root(), SYSTEM_ENVIRONMENT_KEY, RK_OPEN_ONLY, RK_ACCESS_WRITE)) return String();
  String value_w;
  // A missing or empty value ends the edit, so a PATH is never started from nothing.
  if (!rk.read_string_w(L"Path", value_w, 0) || value_w.is_empty()) return String();
  // Step 2: the folder.
  String folder = path_folder_resolve(folder_w);
  if (folder.is_empty()) return String();
  // Step 3: a folder to add must exist.
  if (add && !folder_exists_w(folder)) {
    String line = wide(L"Couldn't add \"");
    line.append(folder);
    line.append_w(L"\" to the PATH because it does not exist.\r\n");
    install_log_append(line);
    return String();
  }
  // Steps 4 and 5: the edit, written back as REG_EXPAND_SZ.
  bool changed = add ? path_value_add(value_w, folder) : path_value_remove(value_w, folder);
  // The terminating zero is stored with the text, as the system's own
  // readers of the environment expect.
  if (changed) rk.value_set_w(L"Path", REG_EXPAND_SZ, value_w.c_str(), static_cast<DWORD>(value_w.length + 2));
  return String();
}

bool folder_icon_set(const String& folder_w, const String& icon_file_w) {
  String ini = path_join_w(folder_w, wide(L"Desktop.ini"));
  // The index is written only after the file name went in, and either failure makes the result
  // false. The steps below run in both cases.
  bool ok = WritePrivateProfileStringW(L".ShellClassInfo", L"IconFile", icon_file_w.c_str_w(), ini.c_str_w()) &&
            WritePrivateProfileStringW(L".ShellClassInfo", L"IconIndex", L"0", ini.c_str_w());
  uninstall_list_add_w(icon_file_w, UNINSTALL_FILE);
  // The present attributes are read first so that setting the new bit keeps the others. The
  // failure value has all bits set and must not be written back. Explorer reads Desktop.ini only
  // in folders marked system or read-only.
  DWORD folder_attributes = GetFileAttributesW(folder_w.c_str_w());
  if (folder_attributes != INVALID_FILE_ATTRIBUTES)
    SetFileAttributesW(folder_w.c_str_w(), folder_attributes | FILE_ATTRIBUTE_SYSTEM);
  DWORD ini_attributes = GetFileAttributesW(ini.c_str_w());
  if (ini_attributes != INVALID_FILE_ATTRIBUTES)
    SetFileAttributesW(ini.c_str_w(), ini_attributes | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  return ok;
}

bool ini_write_w(const char* section, const char* key, const char* value, const String& file) {
  // A null text becomes an empty one here, so the call below checks the original pointers again to
  // pass null on.
  auto from_ansi = [](const char* text) {
    String w;
    w.assign(text ? text : "");
    w.to_wide(CP_ACP);
    return w;
  };
  String section_w = from_ansi(section), key_w = from_ansi(key), value_w = from_ansi(value);
  String file_w = file.is_empty() ? wide(L"WIN.INI") : path_to_wide(file);
  // A null key makes Windows delete the whole section, and a null value only the key.
  return WritePrivateProfileStringW(section_w.c_str_w(), key ? key_w.c_str_w() : nullptr,
                                    value ? value_w.c_str_w() : nullptr, file_w.c_str_w()) != FALSE;
}

const DiskSpaceFunctions* disk_space_functions_set(const DiskSpaceFunctions* functions) {
  const DiskSpaceFunctions* previous = replaced_disk_functions;
  replaced_disk_functions = functions;
  return previous;
}

uint64_t disk_free_space(const String& path, uint64_t* total) {
  // Set before the first test, so that every failing return leaves the total unknown too.
  if (total) *total = DISK_SPACE_UNKNOWN;
  char letter = path.c_str()[0];
  // A network path such as "\\server\share" starts with a backslash and ends here, as does an
  // empty path.
  if (!is_ascii_letter(letter)) return DISK_SPACE_UNKNOWN;
  const char root[4] = {letter, ':', '\\', 0};
  const DiskSpaceFunctions& f = disk_functions();
  if (f.free_space_ex) {
    ULARGE_INTEGER available, all, all_free;
    if (!f.free_space_ex(root, &available, &all, &all_free)) return DISK_SPACE_UNKNOWN;
    if (total) *total = all.QuadPart;
    // all_free counts the free bytes of the whole volume; available would be limited by the user's
    // disk quota.
    return all_free.QuadPart;
  }
  DWORD sectors = 0, bytes = 0, free_clusters = 0, clusters = 0;
  if (!f.free_space || !f.free_space(root, &sectors, &bytes, &free_clusters, &clusters)) return DISK_SPACE_UNKNOWN;
  // One factor is widened first so that the products are 64-bit: 8 sectors of 512 bytes make 4096,
  // and 2,000,000 such clusters are 8,192,000,000 bytes, more than 32 bits hold.
  uint64_t cluster_bytes = static_cast<uint64_t>(sectors) * bytes;
  if (total) *total = cluster_bytes * clusters;
  return cluster_bytes * free_clusters;
}

bool drive_is_network(const String& path) { return (drive_kind(path) & DRIVE_KIND_REMOTE) != 0; }

namespace {
RemovableMediaTest removable_media_test = nullptr;
}  // namespace

RemovableMediaTest removable_media_test_set(RemovableMediaTest test) {
  RemovableMediaTest previous = removable_media_test;
  removable_media_test = test;
  return previous;
}

bool drive_is_removable_media(const String& path) {
  // A replacement answers alone, without the drive being queried.
  if (removable_media_test) return removable_media_test(path);
  return (drive_kind(path) & (DRIVE_KIND_REMOVABLE | DRIVE_KIND_CDROM | DRIVE_KIND_RAMDISK)) != 0;
}

String drive_text(const String& path) {
  char letter = path.c_str()[0];
  if (!is_ascii_letter(letter)) return String();
  const char text[3] = {letter, ':', 0};
  return String(text);
}

void RegistryValueRecord::reset() {
  name.clear();
  value.clear();
}

bool ProcessModuleNames::bind() {
  // Each function is bound on its own, so a repeated call retries only what is still missing and
  // reuses a library that is already loaded.
  if (!module_file_name_ex) {
    if (!psapi) psapi = load_library("psapi.dll", LOAD_FROM_SYSTEM);
    if (psapi)
      module_file_name_ex =
          reinterpret_cast<ModuleFileNameEx>(reinterpret_cast<void*>(GetProcAddress(psapi, "GetModuleFileNameExW")));
  }
  if (!query_information_process) {
    if (!ntdll) ntdll = load_library("ntdll.dll", LOAD_FROM_SYSTEM);
    if (ntdll)
      query_information_process = reinterpret_cast<QueryInformationProcess>(
          reinterpret_cast<void*>(GetProcAddress(ntdll, "NtQueryInformationProcess")));
  }
  return module_file_name_ex && query_information_process;
}

void ProcessModuleNames::release() {
  // The pointers lead into the libraries, so they are cleared along with them. A later bind can
  // then start over.
  module_file_name_ex = nullptr;
  query_information_process = nullptr;
  if (psapi) free_library(psapi);
  if (ntdll) free_library(ntdll);
  psapi = ntdll = nullptr;
}

ProcessModuleNames& process_module_names() {
  static ProcessModuleNames names;
  // This runs on every call and returns at once when both are bound. Its result is dropped, so
  // callers must check the pointers before using them.
  names.bind();
  return names;
}
