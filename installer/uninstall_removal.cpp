// The uninstaller's pass over the uninstall list.
#include "installer/uninstall_removal.h"

#include <windows.h>

#include "installer/conditional_delete.h"
#include "installer/installer_globals.h"
#include "installer/installer_texts.h"
#include "installer/pending_renames.h"
#include "installer/special_folders.h"
#include "qx/system/environment.h"
#include "qx/system/file_ops.h"
#include "qx/system/folders.h"
#include "qx/system/path_text.h"
#include "qx/system/registry_key.h"
#include "qx/system/shell_folders.h"

// Walks the recorded uninstall list in order, deleting files and registry entries at once and
// holding folders back until files and conditional deletions are done. The global uninstall list
// is cleared at the start and refilled with the files that could not be deleted, so afterwards it
// describes what is left. Folders are then removed only when empty, climbing to their parents, and
// those containing the install folder are put aside in a shared batch list. Status and progress go
// out through the hooks here, which may be unset.
UninstallRemovalHooks uninstall_removal_hooks;

namespace {

// The file pass runs from 11 over a span of 81 and so ends at 92; change these together or the bar
// jumps.
constexpr int PROGRESS_FILES_START = 11;
constexpr int PROGRESS_FILES_SPAN = 81;
constexpr int PROGRESS_FILES_DONE = 92;
constexpr int PROGRESS_CONDITIONAL_DONE = 93;

uint64_t product_flags() { return setup_script.built() ? setup_script->product_flags : 0; }

// The quiet flag silences only the status text; progress is still sent.
void show_status(const String& text_w) {
  if ((product_flags() & PRODUCT_QUIET_REMOVAL) == 0 && uninstall_removal_hooks.status)
    uninstall_removal_hooks.status(text_w);
}
void show_progress(int percent) {
  if (uninstall_removal_hooks.progress) uninstall_removal_hooks.progress(percent);
}

String without_backslash(String path_w) {
  // Paths of up to three characters are left alone, because "C:\" without its backslash would no
  // longer mean the drive's root.
  if (path_w.length_w() > 3) path_w.drop_suffix_char_w(L'\\');
  return path_w;
}

bool same_path(const String& a_w, const String& b_w) {
  String a = without_backslash(a_w), b = without_backslash(b_w);
  // Empty paths never match, so a folder that came back empty is not taken for a match. Case is
  // ignored without regard to locale.
  return a.length_w() > 0 && a.length_w() == b.length_w() &&
         CompareStringOrdinal(a.c_str_w(), a.length_w(), b.c_str_w(), b.length_w(), TRUE) == CSTR_EQUAL;
}

// The path lies below the folder.
bool holds_path(const String& folder_w, const String& path_w) {
  String f = without_backslash(folder_w), p = without_backslash(path_w);
  int n = f.length_w();
  // The backslash must stand right after the folder's name: "C:\App" holds "C:\App\Bin" but not
  // "C:\Apple", nor itself.
  return n > 0 && p.length_w() > n + 1 && p.wchar_at(n) == L'\\' &&
         CompareStringOrdinal(p.c_str_w(), n, f.c_str_w(), n, TRUE) == CSTR_EQUAL;
}

String parent_of(const String& path_w) {
  String p = without_backslash(path_w);
  for (int i = p.length_w() - 1; i > 0; i--) {
    if (p.wchar_at(i) == L'\\') {
      // The backslash after a drive letter is kept: "C:\App" gives "C:\", while "C:\App\Bin" gives
      // "C:\App". The parent of "C:\" is "C:\" again, so climbing loops need the protected-folder
      // check to stop.
      p.truncate_w(i == 2 && p.wchar_at(1) == L':' ? 3 : i);
      return p;
    }
  }
  return String();
}

String lower(const String& path_w) {
  String r = path_w;
  // The text is changed in place in the copy, for its exact length.
  if (r.length_w() > 0) CharLowerBuffW(reinterpret_cast<wchar_t*>(r.data), r.length_w());
  return r;
}

void report_file_kept(const String& path_w) {
  if (!failure_summary.built()) return;
  String m = installer_text_ansi(TEXT_FILE_NOT_REMOVED);
  String p = path_w;
  // The summary is 8-bit text in the system's ANSI code page, so the UTF-16 path is converted
  // before it is appended.
  p.to_multibyte(CP_ACP);
  m.append(" ");
  m.append(p);
  m.append("\r\n");
  failure_summary->append(m);
}

// One file of the list; true when it is gone.
bool remove_file(const String& path_text, Array<String>& deleted_lower_w) {
  String path_w = path_to_wide(path_text);
  show_status(path_w);
  // A file already missing counts as gone, but is not added to the deleted names since nothing was
  // deleted here.
  if (!path_exists_w(path_w)) return true;
  // DeleteFileW fails on read-only files, so the attributes are reset first.
  SetFileAttributesW(path_w.c_str_w(), FILE_ATTRIBUTE_NORMAL);
  if (DeleteFileW(path_w.c_str_w())) {
    deleted_lower_w.add(lower(path_w));
    return true;
  }
  report_file_kept(path_w);
  // The original list text is put back rather than the converted path, so the entry keeps the form
  // it was read in.
  uninstall_list_add(path_text, UNINSTALL_FILE);
  return false;
}

// One line of the list; folders are collected.
void remove_item(const String& item, Array<String>& folders_w, Array<String>& deleted_lower_w) {
  String name = item;
  // Drops the leading mark: "~C:\App" becomes "C:\App". Files carry no mark, which is why the
  // default case uses the whole item.
  name.keep_range(1, name.length - 1);
  switch (item.c_str()[0]) {
    case '~': folders_w.add(path_to_wide(name)); break;
    case '!': RegistryKey::delete_value_path(name.c_str()); break;
    case '^': RegistryKey::delete_key_path(name.c_str(), 0, 0); break;
    // Same as the '^' case, but in the 64-bit registry view.
    case '*': RegistryKey::delete_key_path(name.c_str(), 0, KEY_WOW64_64KEY); break;
    default: remove_file(item, deleted_lower_w); break;
  }
}

}  // namespace

// Matches only the folders themselves, so "C:\Program Files\App" may be removed while "C:\Program
// Files" may not. The climbing loops rely on this as their upper stop.
bool uninstall_folder_protected(const String& folder_w) {
  String f = without_backslash(folder_w);
  if (f.length_w() <= 3) return true;  // a drive root or nothing
  const InstallerFolder shell[] = {
      InstallerFolder::common_desktop, InstallerFolder::desktop,       InstallerFolder::common_start_menu,
      InstallerFolder::start_menu,     InstallerFolder::common_programs, InstallerFolder::programs,
      InstallerFolder::common_startup, InstallerFolder::startup,       InstallerFolder::user_profile,
      InstallerFolder::profiles,       InstallerFolder::system,        InstallerFolder::system_x86,
  };
  for (InstallerFolder s : shell)
    if (same_path(f, installer_folder_w(s))) return true;
  return same_path(f, windows_folder_w()) || same_path(f, program_files_folder_w(FOLDER_KIND_X86)) ||
         same_path(f, program_files_folder_w(FOLDER_KIND_NATIVE));
}

Array<String>& uninstall_batch_folders() {
  static Array<String> folders;
  return folders;
}

// Sorts the caller's array in place. A subfolder's path is longer than its parent's, so longest
// first means children go before the folders that hold them.
void uninstall_remove_folders(Array<String>& folders_w, const String& install_folder_w) {
  // The batch list holds the result of the latest call only.
  uninstall_batch_folders().clear();
  // Longest first (a simple insertion sort: the lists are short).
  for (int i = 1; i < folders_w.count; i++)
    for (int j = i; j > 0 && folders_w.at(j - 1)->length_w() < folders_w.at(j)->length_w(); j--) {
      String t = *folders_w.at(j);
      *folders_w.at(j) = *folders_w.at(j - 1);
      *folders_w.at(j - 1) = t;
    }
  for (int i = 0; i < folders_w.count; i++) {
    String folder = *folders_w.at(i);
    show_status(folder);
    // Such a folder can't be empty while the install folder exists, so it is put aside instead of
    // being tried now.
    if (holds_path(folder, install_folder_w)) {
      if (!uninstall_folder_protected(folder)) uninstall_batch_folders().add(folder);
      continue;
    }
    for (int level = 0; level < UNINSTALL_FOLDER_LEVELS && folder.length_w() > 0; level++) {
      // The install folder itself is left here. With it at "C:\Acme\App", a listed
      // "C:\Acme\App\Bin\x64" loses x64, then Bin if empty, and the climb stops.
      if (same_path(folder, install_folder_w) || uninstall_folder_protected(folder)) break;
      // A folder that no longer exists counts as removed and the climb goes on; one that has
      // content or can't be removed ends it.
      if (folder_exists_w(folder) && !(folder_is_empty_w(folder) && remove_folder_w(folder))) break;
      folder = parent_of(folder);
    }
  }
}

void uninstall_list_remove(const String& list_text, Deque<ConditionalDeleteRecord>& deletions) {
  // Must come before the loop, because remove_file adds the files it could not delete to this
  // list.
  uninstall_list_clear();
  Array<String> items;
  list_text.split(items, "\r\n");
  Array<String> folders_w;
  Array<String> deleted_lower_w;
  for (int i = 0; i < items.count; i++) {
    const String& item = *items.at(i);
    if (item.length == 0) continue;
    // Only file lines move the bar, though the position counts all lines: item 50 of 100 gives 11
    // + 40 = 51. The 64-bit product avoids overflow on huge lists, and the result stays below 92.
    if (item.c_str()[0] != '~' && item.c_str()[0] != '!' && item.c_str()[0] != '^' && item.c_str()[0] != '*')
      show_progress(PROGRESS_FILES_START + static_cast<int>(int64_t{PROGRESS_FILES_SPAN} * i / items.count));
    remove_item(item, folders_w, deleted_lower_w);
  }
  show_progress(PROGRESS_FILES_DONE);
  // Runs after the whole file pass, when the names of all deleted files are known.
  pending_renames_forget(deleted_lower_w, true);
  // Comes before the folders, since these deletions may empty folders that could not be removed
  // otherwise.
  conditional_delete_pass(deletions, ConditionalDeletePass::uninstall);
  show_progress(PROGRESS_CONDITIONAL_DONE);
  // Without settings the path is empty, which matches no folder, so no folder is treated as the
  // install folder.
  String install = installer_settings.built() ? installer_settings->install_folder_w : String();
  uninstall_remove_folders(folders_w, install);
}

void uninstall_remove_start_menu_folder(const String& folder_w) {
  String folder = folder_w;
  for (int level = 0; level < UNINSTALL_START_MENU_LEVELS && folder.length_w() > 0; level++) {
    // For Acme\Tools below the Programs folder, Tools goes first, then Acme if that leaves it
    // empty, and the protected Programs folder ends the climb.
    if (uninstall_folder_protected(folder) || !folder_is_empty_w(folder) || !remove_folder_w(folder)) break;
    folder = parent_of(folder);
  }
}

bool uninstall_delete_install_tree(const String& install_folder_w) {
  // Everything in the folder is deleted, listed or not, so a wrong path would cost unrelated
  // files; shared system folders, drive roots and an empty path are refused here.
  if (install_folder_w.length_w() == 0 || uninstall_folder_protected(install_folder_w)) {
    if (failure_summary.built()) {
      String p = install_folder_w;
      p.to_multibyte(CP_ACP);
      failure_summary->append("Refused to delete the folder \"");
      failure_summary->append(p);
      failure_summary->append("\" with everything in it: it is not the product's own folder.\r\n");
    }
    return false;
  }
  return delete_folder_tree_w(install_folder_w);
}
