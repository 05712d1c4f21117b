// Folders and drives.
#include "qx/system/folders.h"

#include "qx/system/file_transfer.h"
#include "qx/system/folder_scan.h"
#include "qx/system/message_pump.h"
#include "qx/system/path_checks.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/system/path_transform.h"
#include "qx/system/shell_folders.h"
#include "qx/system/system_detail.h"

namespace {

// Creates, tests, compares and removes folders, and asks Windows about drives. The path-text forms
// mostly convert and forward to the UTF-16 ones. Creating a folder recurses upwards until a parent
// exists and then creates on the way back; deleting a tree recurses downwards and removes each
// folder after its contents. The deletion reads the last Win32 error after a failed removal to
// choose between finishing, waiting and giving up, so no other call may come between the two.
String without_trailing_backslash(const String& path) {
  String r = path;
  int n = r.length_w();
  if (n > 0 && r.c_str_w()[n - 1] == L'\\') r.keep_range_w(0, n - 1);
  return r;
}

// Accepts "C:" and "C:\" but not "C", "C:/" or "C:\a". p[2] is read only when there are three
// characters.
bool is_drive_spec(const String& path) {
  int n = path.length_w();
  const wchar_t* p = path.c_str_w();
  if (n < 2 || n > 3) return false;
  if (!((p[0] >= L'A' && p[0] <= L'Z') || (p[0] >= L'a' && p[0] <= L'z')) || p[1] != L':') return false;
  return n == 2 || p[2] == L'\\';
}

// The folders a tree deletion must never touch.
bool is_protected_folder(const String& path) {
  String protected_folders[] = {
      windows_folder_w(),          system_folder_w(),          native_system_folder_w(),
      program_files_folder_w(3),   program_files_folder_w(2),  common_files_folder_w(3),
      common_files_folder_w(2),    profiles_folder_w(),
  };
  for (const String& folder : protected_folders) {
    if (!folder.is_empty() && same_folder_w(path, folder)) return true;
  }
  return false;
}

}  // namespace

bool create_folder_w(const String& path) {
  if (text_is_blank_w(path)) {
    SetLastError(ERROR_DIRECTORY);
    return false;
  }
  if (folder_exists_w(path)) return true;
  String folder = path_folder_part_w(path);
  // A path that is its own folder part has no parent to create, which ends the recursion.
  if (folder.equals_w(path)) return true;
  // Three characters or fewer is a root such as "C:\", which cannot be created. For "C:\a\b" with
  // neither folder there, `a` is made first.
  if (folder.length_w() > 3 && !folder_exists_w(folder) && !create_folder_w(folder)) return false;
  CreateDirectoryW(path.c_str_w(), nullptr);
  // Saved because folder_exists_w can overwrite it. Existence decides the result, so a folder that
  // someone else created in the meantime also counts as success.
  DWORD error = GetLastError();
  bool exists = folder_exists_w(path);
  SetLastError(error);
  return exists;
}

bool create_folder(const String& path) { return create_folder_w(path_to_wide(path)); }
bool create_folder_for_file_w(const String& file_path) { return create_folder_w(path_folder_part_w(file_path)); }
bool create_folder_for_file(const String& file_path) { return create_folder_for_file_w(path_to_wide(file_path)); }

bool folder_exists_w(const String& path) {
  if (text_is_blank_w(path)) return false;
  DWORD attributes = GetFileAttributesW(path.c_str_w());
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  // There are no attributes to test here: a denied path is taken as an existing folder, while
  // other errors mean it is missing.
  return GetLastError() == ERROR_ACCESS_DENIED;
}

bool folder_exists(const String& path) { return folder_exists_w(path_to_wide(path)); }

bool folder_is_empty_w(const String& path) {
  if (path.is_empty()) return true;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(path_join_w(path, wide_text(L"*")).c_str_w(), &data);
  // A folder that is missing or cannot be read also counts as empty.
  if (find == INVALID_HANDLE_VALUE) return true;
  bool empty = true;
  do {
    if (wcscmp(data.cFileName, L".") != 0 && wcscmp(data.cFileName, L"..") != 0) {
      empty = false;
      break;
    }
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return empty;
}

bool remove_folder_w(const String& path, uint32_t flags) {
  // "C:\" has 3 characters; the shortest path that can be removed is one like "C:\a".
  if (path.length_w() < 4) {
    SetLastError(ERROR_BAD_PATHNAME);
    return false;
  }
  if (!(flags & REMOVE_FOLDER_KEEP_SHELL_FILES)) {
    file_delete_w(path_join_w(path, wide_text(L"thumbs.db")), 0);
    file_delete_w(path_join_w(path, wide_text(L"desktop.ini")), 0);
  }
  String folder = without_trailing_backslash(path);
  if (RemoveDirectoryW(folder.c_str_w())) return true;
  // Gives a missing folder one error code, the one delete_folder_tree_w tests for.
  if (GetLastError() == ERROR_FILE_NOT_FOUND) SetLastError(ERROR_PATH_NOT_FOUND);
  return false;
}

// A plain folder, 0x10, gives true; a junction, 0x410, has the reparse bit as well and gives
// false.
bool tree_delete_descends_into(uint32_t attributes) {
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool delete_folder_tree_w(const String& path_in, uint32_t flags) {
  String path = without_trailing_backslash(path_in);
  if (path_in.length_w() <= 3 || path.length_w() <= 2) return false;
  // Repeated at each level of the recursion, so a protected folder is also spared when the
  // deletion started above it.
  if (is_protected_folder(path)) return false;
  DWORD failure = 0;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(path_join_w(path, wide_text(L"*.*")).c_str_w(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      // In a do-while loop `continue` goes to the condition, so FindNextFileW still advances.
      if (wcscmp(data.cFileName, L".") == 0 || wcscmp(data.cFileName, L"..") == 0) continue;
      String entry = path_join_w(path, wide_text(data.cFileName));
      bool ok;
      if (tree_delete_descends_into(data.dwFileAttributes)) {
        ok = delete_folder_tree_w(entry, flags);
      } else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        ok = RemoveDirectoryW(entry.c_str_w());  // a link to a folder: only the link goes
      } else {
        ok = file_delete_w(entry, flags & ~TREE_DELETE_PUMP);
        if (flags & TREE_DELETE_PUMP) pump_messages_no_input();
      }
      // A failed entry does not stop the loop; the latest error is kept for the end. Zero would
      // mean no failure, so it is replaced by ERROR_ACCESS_DENIED.
      if (!ok) failure = GetLastError() ? GetLastError() : ERROR_ACCESS_DENIED;
    } while (FindNextFileW(find, &data));
    // Closed before the removal below, since an open search can keep the folder from going away.
    FindClose(find);
  }
  DWORD start = GetTickCount();
  // A deleted file stays in its folder until its last handle closes, so "not empty" is retried
  // every 100 ms for about two seconds. A folder already gone counts as removed; other errors end
  // the call at once.
  for (;;) {
    if (remove_folder_w(path, flags & REMOVE_FOLDER_KEEP_SHELL_FILES)) break;
    DWORD error = GetLastError();
    if (error == ERROR_PATH_NOT_FOUND) break;
    if (error != ERROR_DIR_NOT_EMPTY) return false;
    // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFF00 to 0x100 gives 0x200,
    // or 512 ms.
    if (GetTickCount() - start >= 2000) {
      failure = error;
      break;
    }
    if (flags & TREE_DELETE_PUMP)
      pump_messages_no_input_for(100);
    else
      Sleep(100);
  }
  if (failure) {
    SetLastError(failure);
    return false;
  }
  return true;
}

// With only "D:\a" present, "D:\a\b" becomes "D:\a" and the result is true. A path that is not
// absolute is left as it is, not emptied.
bool nearest_existing_folder_w(String& path) {
  if (!path_is_absolute_w(path)) return false;
  String walk = path;
  bool found = false;
  for (;;) {
    if (!path_is_valid_folder_w(walk, 0)) break;
    // A root is judged by its drive letter, not by folder_exists_w, so a drive with no disc in it
    // still counts.
    if (walk.length_w() <= 3) {
      found = is_drive_spec(walk) && drive_letter_exists_w(walk.c_str_w()[0]);
      break;
    }
    if (folder_exists_w(walk)) {
      found = true;
      break;
    }
    if (!path_parent_w(walk)) break;
  }
  if (!found) walk.clear();
  bool changed = !walk.equals_w(path);
  path = walk;
  return changed;
}

bool same_folder_w(const String& a, const String& b) {
  String x = a, y = b;
  x.trim_left_w(L" \t\r\n");
  x.trim_right_w(L" \t\r\n");
  y.trim_left_w(L" \t\r\n");
  y.trim_right_w(L" \t\r\n");
  x = without_trailing_backslash(long_path_name_w(x));
  y = without_trailing_backslash(long_path_name_w(y));
  path_canonicalize_w(x);
  path_canonicalize_w(y);
  return x.equals_w_nocase(y);
}

String current_directory_w() {
  wchar_t buffer[100];
  DWORD n = GetCurrentDirectoryW(100, buffer);
  String r;
  if (n == 0) return r;
  // On success the length comes without the terminator; when the buffer is too small, the needed
  // size includes it. A path of 150 characters gives 151 here and 150 from the second call.
  if (n < 100) {
    r.assign_w(buffer, (int)n);
    return r;
  }
  wchar_t* p = r.append_space_w((int)n);
  DWORD got = GetCurrentDirectoryW(n, p);
  // If the current folder changed to a longer one between the calls, the result is empty rather
  // than cut off.
  r.keep_range_w(0, got < n ? (int)got : 0);
  return r;
}

String current_directory() { return path_from_wide(current_directory_w(), 0); }

bool current_directory_w_set(const String& path) {
  if (text_is_blank_w(path)) return false;
  return SetCurrentDirectoryW(path.c_str_w());
}

bool set_current_directory(const String& path) { return current_directory_w_set(path_to_wide(path)); }

bool drive_letter_exists_w(wchar_t letter) {
  if (!((letter >= L'A' && letter <= L'Z') || (letter >= L'a' && letter <= L'z'))) return false;
  char root[4] = {(char)letter, ':', '\\', 0};
  return GetDriveTypeA(root) != DRIVE_NO_ROOT_DIR;
}

bool drive_exists(const String& path) {
  const char* p = path.c_str();
  // A leading '|' is stepped over, so "|C:\x" and "C:\x" both ask about C.
  if (p[0] == '|') p++;
  return drive_letter_exists_w((wchar_t)(unsigned char)p[0]);
}

int drive_kind(const String& path) {
  const char* p = path.c_str();
  if (p[0] == '|') p++;
  char c = p[0];
  if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return 0;
  char root[4] = {c, ':', '\\', 0};
  switch (GetDriveTypeA(root)) {
    case DRIVE_REMOVABLE: return DRIVE_KIND_PRESENT | DRIVE_KIND_REMOVABLE;
    case DRIVE_FIXED: return DRIVE_KIND_PRESENT | DRIVE_KIND_FIXED;
    case DRIVE_REMOTE: return DRIVE_KIND_PRESENT | DRIVE_KIND_REMOTE;
    // A CD drive gives 0x1 | 0x4 | 0x8 = 0xD, so a mask for removable drives finds it too.
    case DRIVE_CDROM: return DRIVE_KIND_PRESENT | DRIVE_KIND_REMOVABLE | DRIVE_KIND_CDROM;
    case DRIVE_RAMDISK: return DRIVE_KIND_PRESENT | DRIVE_KIND_RAMDISK;
    default: return 0;
  }
}

void enumerate_drives(void (*visit)(char letter, void* user), void* user, int mask) {
  for (char letter = 'A'; letter <= 'Z'; letter++) {
    char path[2] = {letter, 0};
    int kind = drive_kind(String(path));
    // `kind` is tested by itself because a mask of 0 would otherwise match missing drives. Mask
    // 0xC accepts kind 0xD but not 0x5.
    if (kind && (kind & mask) == mask) visit(letter, user);
  }
}
