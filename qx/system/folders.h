// Folders and drives: creating folder chains, existence and emptiness,
// removing a folder, deleting a whole tree, the nearest existing folder,
// the current folder and drive-letter queries.
//
// Safety: delete_folder_tree_w never deletes a drive root (paths of 3
// characters or fewer), the Windows, system or profiles folder, or either
// form of the Program Files and Common Files folders; it never descends
// into a junction or symbolic link (the link itself is removed, not what it
// points to). folder_exists_w never changes the current folder.
//
// Failures leave the reason in the last Win32 error: ERROR_DIRECTORY for a
// blank path to create, ERROR_BAD_PATHNAME for a root to remove,
// ERROR_PATH_NOT_FOUND for a missing folder.
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/core/string.h"

bool create_folder_w(const String& path);
bool create_folder(const String& path);
bool create_folder_for_file_w(const String& file_path);
bool create_folder_for_file(const String& file_path);
// The folder exists (also when it cannot be entered).
bool folder_exists_w(const String& path);
bool folder_exists(const String& path);
// No entry but "." and ".."; an empty path counts as empty.
bool folder_is_empty_w(const String& path);

// remove_folder_w flag: keep "thumbs.db" and "desktop.ini" (else deleted
// first).
inline constexpr uint32_t REMOVE_FOLDER_KEEP_SHELL_FILES = 0x1;
bool remove_folder_w(const String& path, uint32_t flags = 0);
// delete_folder_tree_w flag: keep the interface painting while deleting.
inline constexpr uint32_t TREE_DELETE_PUMP = 0x400;
// Other flags go to file_delete_w for each file.
bool delete_folder_tree_w(const String& path, uint32_t flags = 0);
// The scanned entry is one the tree deletion descends into (a folder that
// is no junction or symbolic link).
bool tree_delete_descends_into(uint32_t attributes);

// Walks an absolute path up to its nearest existing folder; empties it
// when none. True when the path changed.
bool nearest_existing_folder_w(String& path);
bool same_folder_w(const String& a, const String& b);

String current_directory_w();
String current_directory();
bool current_directory_w_set(const String& path);
bool set_current_directory(const String& path);

// Drives.
inline constexpr int DRIVE_KIND_PRESENT = 0x1;
inline constexpr int DRIVE_KIND_FIXED = 0x2;
inline constexpr int DRIVE_KIND_REMOVABLE = 0x4;
inline constexpr int DRIVE_KIND_CDROM = 0x8;
inline constexpr int DRIVE_KIND_RAMDISK = 0x10;
inline constexpr int DRIVE_KIND_REMOTE = 0x20;
bool drive_exists(const String& path);
bool drive_letter_exists_w(wchar_t letter);
int drive_kind(const String& path);
// Calls visit(letter, user) for each drive whose kind holds every bit of
// the mask.
void enumerate_drives(void (*visit)(char letter, void* user), void* user, int mask);
