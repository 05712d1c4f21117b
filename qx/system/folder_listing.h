// Folder listings: the files (and folders) matching a pattern, as records
// or names, recursively with a " /s" suffix, filtered, sorted by time or by
// name, reduced to bare names; and sorting names or records by their
// modification time.
//
// Results: the total size of the listed entries, 0 when nothing matched,
// -2 when a filter callback aborted (last error ERROR_REQUEST_ABORTED), -1
// from list_folder_files for an empty folder name. Nothing here shows a
// message. Unless LIST_NO_PUMP, input-free window messages are processed
// once per entry so that the interface keeps painting.
#pragma once

#include <cstdint>

#include "qx/containers/array.h"
#include "qx/core/string.h"
#include "qx/system/folder_scan.h"

inline constexpr uint32_t LIST_FOLDERS_TOO = 0x1;
inline constexpr uint32_t LIST_RECURSE = 0x2;
inline constexpr uint32_t LIST_NAMES_ONLY = 0x4;
inline constexpr uint32_t LIST_NO_EXTENSION = 0x8;
inline constexpr uint32_t LIST_APPEND = 0x10;
inline constexpr uint32_t LIST_ORDER_SWITCH = 0x20;
inline constexpr uint32_t LIST_SORT_MASK = 0xC0;
inline constexpr uint32_t LIST_SORT_BY_TIME = 0x40;
inline constexpr uint32_t LIST_SORT_BY_NAME = 0x80;
inline constexpr uint32_t LIST_NO_PUMP = 0x4000;
inline constexpr uint32_t LIST_FOLDERS_ONLY = 0x10000;
inline constexpr uint32_t LIST_LOCAL_TIMES = 0x20000;
inline constexpr uint32_t LIST_SKIP_SHELL_FILES = 0x80000;  // thumbs.db, desktop.ini
// A pattern ending in '\' names that folder: the folder alone when it
// exists (also without LIST_FOLDERS_TOO, never recursing, no size, not
// offered to the filter), else nothing.
inline constexpr uint32_t LIST_FOLDER_ITSELF = 0x100000;

// Path-text names (and callback records in path text).
int64_t list_files(const String& pattern, Vector<String>& out, uint32_t flags, FolderScanCallback callback = nullptr,
                   void* user_data = nullptr);
// UTF-16 names.
int64_t list_files_w(const String& pattern_w, Vector<String>& out, uint32_t flags,
                     FolderScanCallbackW callback = nullptr, void* user_data = nullptr);
// The records themselves (names as LIST_NAMES_ONLY says).
int64_t list_files_into_vector_w(const String& pattern_w, Array<FileInfoW>& out, uint32_t flags,
                                 FolderScanCallbackW callback = nullptr, void* user_data = nullptr);
int64_t list_folder_files(const String& folder, Vector<String>& out, uint32_t flags,
                          FolderScanCallback callback = nullptr, void* user_data = nullptr);
int64_t list_folder_files_w(const String& folder_w, Vector<String>& out, uint32_t flags,
                            FolderScanCallbackW callback = nullptr, void* user_data = nullptr);
// Replaces every entry that is an existing folder by the files it holds
// (appended at the end); other entries stay. UTF-16 paths.
void expand_folders_in_list_w(Vector<String>& list, uint32_t flags);
void expand_folders_in_list(Vector<String>& list, uint32_t flags);  // path text

// Sorting by modification time: oldest first when the flag is set, else
// newest first. Names are looked up on disk (UTC stamps).
void sort_records_by_time(Vector<FileInfoW>& records, bool oldest_first);
void sort_names_by_time(Vector<String>& names, bool oldest_first);
void sort_names_by_time_w(Vector<String>& names, bool oldest_first);
// Ignoring case first, then exactly; descending with the flag.
void sort_names(Vector<String>& names, bool descending, bool wide);
