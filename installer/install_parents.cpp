// The missing parents of the install folder.
#include "installer/install_parents.h"

#include <windows.h>

#include "installer/installer_texts.h"
#include "installer/uninstall_record.h"
#include "qx/system/folders.h"

namespace {

// Keeps two pieces of state for the process, the missing parents of the install folder and the
// install folder once it was made, and turns them into uninstall records or into removals. Noting
// goes by what does not exist yet, so it has to happen before the folder is created. Keeping or
// undoing ends the claim on the made folder, so a second undo does nothing.
Array<String>& noted() {
  static Array<String> folders;
  return folders;
}

// The install folder made before the run; empty once kept or undone.
String& made() {
  static String folder_w;
  return folder_w;
}

// The folder above; empty at a drive root or a share's top.
String folder_above(const String& path_w) {
  String p = path_w;
  if (p.length_w() > 3) p.drop_suffix_char_w(L'\\');
  // Stopping above index 2 spares the backslash of a drive root: "C:\Maker\Product" gives
  // "C:\Maker", and "C:\Maker" gives an empty text.
  for (int i = p.length_w() - 1; i > 2; i--) {
    if (p.wchar_at(i) == L'\\') {
      p.truncate_w(i);
      return p;
    }
  }
  return String();
}

}  // namespace

void install_parents_note(const String& install_folder_w) {
  if (install_folder_w.length_w() == 0 || folder_exists_w(install_folder_w)) return;
  noted().clear();
  String folder = folder_above(install_folder_w);
  for (int level = 0; level < INSTALL_PARENT_LEVELS && folder.length_w() > 3 && !folder_exists_w(folder); level++) {
    noted().add(folder);
    folder = folder_above(folder);
  }
}

Array<String>& install_parents_noted() { return noted(); }

void install_parents_record() {
  for (int i = 0; i < noted().count; i++) uninstall_list_add_w(*noted().at(i), UNINSTALL_FOLDER);
}

void install_parents_forget() { noted().clear(); }

void install_folder_made(const String& install_folder_w) { made() = install_folder_w; }

void install_folder_made_keep() { made() = String(); }

void install_folder_made_undo() {
  if (made().length_w() == 0) return;
  // RemoveDirectoryW fails on a folder that still has content, which leaves the user's files
  // alone; the install folder goes first because it would keep its parent from being empty.
  RemoveDirectoryW(made().c_str_w());
  // The noted parents lie deepest first.
  for (int i = 0; i < noted().count; i++) RemoveDirectoryW(noted().at(i)->c_str_w());
  made() = String();
  noted().clear();
}

void install_previous_folders_record(const String& record_path_w) {
  UninstallRecordContents previous;
  DWORD error = 0;
  if (!read_uninstall_dat(record_path_w, previous, &error)) return;
  for (const String& item : previous.items) {
    // A folder item is "~" followed by the path, so a lone "~" names nothing and is passed over.
    if (item.length < 2 || item.data[0] != '~') continue;
    String folder;
    folder.assign(item.data + 1, item.length - 1);
    uninstall_list_add(folder, UNINSTALL_FOLDER);
  }
}
