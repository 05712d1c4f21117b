// Shared-file reference counts.
#include "installer/shared_counts.h"

#include "installer/install_log.h"
#include "installer/install_prelude.h"
#include "installer/installer_globals.h"
#include "installer/shared_files.h"
#include "installer/special_folders.h"
#include "installer/utility_services.h"
#include "qx/core/codepage.h"
#include "qx/system/path_text.h"
#include "qx/system/registry_key.h"
#include "qx/system/system_errors.h"

namespace {

// Raises the system's count of each shared file in the run's list that the product has not counted
// before. shared_file_counts_pass opens the key and hands it to shared_file_counts_apply, which
// looks up each quoted entry in the product's list and calls count_one for an absent one. That
// list lives in shared_files_counted for the whole process, so later calls see what earlier ones
// added.
String quoted(const String& entry) {
  String q("\"");
  q.append(entry);
  q.append("\"");
  return q;
}

// The entry without its marks, as the value's name.
String value_name_w(const String& entry) {
  String path = entry;
  // Marks can be stacked, so they are taken off one by one until another character ends the text.
  while (path.length > 0) {
    char last = path.data[path.length - 1];
    if (last != SHARED_FILE_MARK_PERMANENT && last != SHARED_FILE_MARK_COM_SERVER &&
        last != SHARED_FILE_MARK_TYPE_LIBRARY)
      break;
    path.length_set(path.length - 1);
  }
  return path_to_wide(path);
}

DWORD count_of(HKEY key, const String& name_w) {
  DWORD count = 0, size = sizeof count, type = 0;
  // A missing value, or one of another type or size, counts as 0, so count_one then writes 1.
  if (RegQueryValueExW(key, name_w.c_str_w(), nullptr, &type, reinterpret_cast<BYTE*>(&count), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof count)
    return 0;
  return count;
}

void count_one(HKEY key, const String& entry) {
  String name_w = value_name_w(entry);
  DWORD count = count_of(key, name_w);
  if (count == SHARED_COUNT_MAX) return;
  count++;
  LSTATUS r = RegSetValueExW(key, name_w.c_str_w(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count);
  if (r == ERROR_SUCCESS) return;
  String message_w = system_error_text_w(r);
  log_concat_w(L"Failed to increment reference count of shared file \"", name_w.c_str_w(), L"\" : ",
               message_w.c_str_w(), L"\r\n", nullptr);
}

}  // namespace

String& shared_files_counted() {
  static String counted;
  static bool read = false;
  if (!read) {
    // The installed copy is read once only; a second read would overwrite the entries appended
    // since.
    read = true;
    wide_to_multibyte_str(installed_copy().shared_files_w, counted, CP_ACP, "?");
  }
  return counted;
}

void shared_file_counts_apply(HKEY key, const Deque<String>& entries, String& counted) {
  for (const String& entry : entries) {
    String item = quoted(entry);
    // The quotes make whole entries match: without them C:\a.dll would be found inside C:\a.dll^.
    // A duplicate within `entries` is skipped too, since each item is appended as soon as it is
    // counted.
    if (counted.find(item.c_str(), 0, 0, item.length) >= 0) continue;
    count_one(key, entry);
    if (counted.length > 0) counted.append(";");
    counted.append(item);
  }
}

void shared_file_counts_pass(const InstallRunLists& lists) {
  // A system that never counted a shared file may lack the key: with
  // nothing to count that is no failure, and with shared files it is made.
  if (lists.shared_files.count == 0) return;
  HKEY key = nullptr;
  if (RegCreateKeyExW(installer_machine_root(), shared_dlls_key_name(), 0, nullptr, 0, RK_ACCESS_WRITE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    failure_summary->append("Registry error: unable to increment shared file reference counts.\r\n\r\n");
    return;
  }
  shared_file_counts_apply(key, lists.shared_files, shared_files_counted());
  RegCloseKey(key);
}
