/*
 * Copies a file into a backup folder before a save overwrites it. The copy is named after the
 * hexadecimal digits of the file's lower-cased path, so equal file names from different folders
 * don't collide and the name can be turned back into a path. backup_before_save converts its path
 * texts to UTF-16 for backup_file_w, which builds the name, makes the folder or compares the
 * newest backup with the file, rotates that backup when it differs, and copies last. Rotation has
 * to come before the copy, because the copy lands on the same ".bk0".
 */
#include "editor/csv_backup.h"

#include <windows.h>

#include "qx/system/file_ops.h"
#include "qx/system/file_transfer.h"
#include "qx/system/folders.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/system/rotate_backups.h"
#include "qx/system/security.h"
#include "qx/system/shell_folders.h"

namespace {

String wide(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}

int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool is_plain_file_w(const String& path_w) {
  uint32_t attributes = file_attributes_w(path_w);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The folder made when missing, with full access for the current user.
void backups_folder_ensure(const String& folder_w) {
  if (folder_exists_w(folder_w)) return;
  create_folder_w(folder_w);
  grant_folder_full_access_w(folder_w.c_str_w(), nullptr);
}

// The old ".bk0" becomes generation 1 through a copy beside it with the
// extension ".tmp" (the rotation names generations without the extension).
// The copy always rotates: it differs from ".bk0"'s successor even when
// both were written within the rotation's two-second time window.
bool newest_backup_rotate(const String& stem_w, const String& newest_w, const String& folder_w) {
  String copy_w = stem_w;
  copy_w.append_w(L".tmp");
  // A failure here makes backup_file_w stop before it touches ".bk0", so the old backup is not
  // overwritten without having been rotated.
  if (!file_copy_w(newest_w, copy_w, 0)) return false;
  String errors;
  rotate_backups_w(copy_w, folder_w, csv_backup_levels, ROTATE_NO_EXTENSION | ROTATE_ALWAYS, &errors);
  file_delete_w(copy_w, 0);
  return true;
}

}  // namespace

String document_backups_folder_w() {
  return path_join3_w(app_data_folder_w(), wide(L"Document Backups"), wide(L"CSV"));
}

bool backup_name_for_path(const String& path_w, String& name_out) {
  name_out.clear();
  String path = path_from_wide(path_w);
  path.to_lower_ascii();
  if (path.length * 2 >= csv_backup_name_limit) return false;
  static const char digits[] = "0123456789ABCDEF";
  char* out = name_out.append_space(path.length * 2);
  for (int i = 0; i < path.length; ++i) {
    // Through unsigned char, a byte above 127 can't become a negative index into digits. The byte
    // 0x5C gives 5 and 12, hence "5C".
    unsigned char byte = static_cast<unsigned char>(path.data[i]);
    out[2 * i] = digits[byte >> 4];
    out[2 * i + 1] = digits[byte & 15];
  }
  return true;
}

bool backup_name_to_path(String& name) {
  if (name.length % 2 != 0) return false;
  // Built apart from name, so a bad digit halfway leaves name as it was. The result has lower-case
  // ASCII letters whatever the original path had.
  String path;
  for (int i = 0; i < name.length; i += 2) {
    int high = hex_digit_value(name.data[i]);
    int low = hex_digit_value(name.data[i + 1]);
    if (high < 0 || low < 0) return false;
    char byte = static_cast<char>(high * 16 + low);
    path.append(&byte, 1);
  }
  name = path_to_wide(path);
  return true;
}

bool backup_file_w(const String& path_w, const String& folder_w) {
  if (!is_plain_file_w(path_w)) return false;
  String base;
  if (!backup_name_for_path(path_w, base)) {
    // The naming step sets no Win32 error of its own, so the reason is set here for the caller.
    SetLastError(ERROR_BAD_PATHNAME);
    return false;
  }
  base.to_wide(0);
  String stem_w = path_join_w(folder_w, base);
  String newest_w = stem_w;
  newest_w.append_w(L".bk0");
  if (!folder_exists_w(folder_w)) {
    backups_folder_ensure(folder_w);
  } else if (is_plain_file_w(newest_w)) {
    // Equal content ends here with success, so repeated saves of an unchanged file don't push
    // older generations out.
    if (files_compare(path_from_wide(newest_w, -1), path_from_wide(path_w, -1))) return true;
    if (!newest_backup_rotate(stem_w, newest_w, folder_w)) return false;
  }
  if (file_copy_w(path_w, newest_w, 0)) return true;
  // A read-only ".bk0" refuses the overwrite with this error; its attribute is cleared and the
  // copy tried once more. Other errors are left as the last error for the caller.
  if (GetLastError() != ERROR_ACCESS_DENIED) return false;
  file_attribute_w_set(newest_w, FILE_ATTRIBUTE_READONLY, false);
  return file_copy_w(path_w, newest_w, 0);
}

bool backup_before_save(const String& path, const String& folder) {
  return backup_file_w(path_to_wide(path), path_to_wide(folder));
}
