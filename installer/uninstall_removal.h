// The uninstaller's pass over the uninstall list: registry items and files
// are deleted in the list's order (a file that stays is reported and kept
// on the list), the deleted files leave the system's pending-rename list,
// the uninstall's conditional deletions run, and the recorded folders are
// removed when empty, deepest first, climbing towards the install folder
// but never past it nor into the system's own folders.
#pragma once

#include <cstdint>

#include "installer/uninstall_record.h"
#include "qx/containers/array.h"
#include "qx/containers/deque.h"
#include "qx/core/string.h"

// ProductFlags bit: the files and folders are not shown in the status line.
inline constexpr uint64_t PRODUCT_QUIET_REMOVAL = 1ull << 49;
// Text of a file that could not be deleted ("%s %s\r\n" with the path).
inline constexpr int TEXT_FILE_NOT_REMOVED = 58;
// Levels a removed folder's parents are climbed at most.
inline constexpr int UNINSTALL_FOLDER_LEVELS = 50;

// What the pass shows (null: nothing). A plug point the installer program fills it at start-up (uninstaller_windows_install, in its WinMain).
struct UninstallRemovalHooks {
  void (*status)(const String& text_w) = nullptr;
  void (*progress)(int percent) = nullptr;
};
extern UninstallRemovalHooks uninstall_removal_hooks;

// Recorded folders above the install folder (made by the installation
// around it): they cannot go while the install folder stands, so the
// closing batch removes them after it, deepest first, when empty. Filled by
// uninstall_remove_folders.
Array<String>& uninstall_batch_folders();

// A folder the climb must never remove: a drive root, the Windows, system,
// Program Files, profile, desktop, start-menu, programs or startup folder.
bool uninstall_folder_protected(const String& folder_w);

// Removes the empty folders, longest path first, each climbing at most 50
// levels and stopping at the install folder, at a protected folder or at
// a folder that stays; folders above the install folder are left to the
// closing batch (uninstall_batch_folders).
void uninstall_remove_folders(Array<String>& folders_w, const String& install_folder_w);

// Levels the start-menu folder's parents are climbed at most.
inline constexpr int UNINSTALL_START_MENU_LEVELS = 20;
// Removes the product's start-menu folder when empty and its parents while
// the removal succeeds (at most 20 levels, never a protected folder).
void uninstall_remove_start_menu_folder(const String& folder_w);

// Deletes the install folder with everything in it; refused (reported in
// the failure summary, false) when the folder is empty text or a
// protected folder: the value comes from the registry.
bool uninstall_delete_install_tree(const String& install_folder_w);

// The pass over the list text (path-text lines with their marks). The
// uninstall list is emptied first and receives the files that stayed;
// failures go to the failure summary. The conditional deletions are the
// record's.
void uninstall_list_remove(const String& list_text, Deque<ConditionalDeleteRecord>& deletions);
