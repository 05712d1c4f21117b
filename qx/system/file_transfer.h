// Changing what is on disk: copying (retries, security, times), moving and
// renaming (rules for an existing destination, moves at the next restart),
// replacing a file behind a safety copy, deleting (plain, only-if-empty, to
// the Recycle Bin, at the next restart), temporary names with the "QXT"
// prefix, temporary files with content and the wininit.ini "[rename]"
// section.
//
// UTF-16 forms (_w) do the work; path-text forms convert their names (ANSI
// code page, or UTF-8 after '|'). Every operation answers a boolean and
// leaves the reason in the last Win32 error; file_replace_w also writes
// its message into the caller's String. file_replace_w never leaves the old
// name without content when it can help it: the safety copy is moved back
// after a failed replacement.
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/core/string.h"
#include "qx/system/environment.h"

// file_copy_w flags (the low bits also go to copy_file_raw).
inline constexpr uint32_t COPY_FAIL_IF_EXISTS = 0x1;
inline constexpr uint32_t COPY_CREATE_FOLDER = 0x2;
inline constexpr uint32_t COPY_RETRY = 0x4;  // 10 attempts, 100 ms apart
inline constexpr uint32_t COPY_INTO_FOLDER = 0x20;
inline constexpr uint32_t COPY_UNIQUE_NAME = 0x40;
inline constexpr uint32_t COPY_SECURITY = 0x80;
inline constexpr uint32_t COPY_ONLY_ONTO_EMPTY = 0x100;
inline constexpr uint32_t COPY_CREATION_TIME = 0x200;

// file_move_w flags.
inline constexpr uint32_t MOVE_DESTINATION_MUST_EXIST = 0x1;
inline constexpr uint32_t MOVE_NO_OVERWRITE = 0x2;
inline constexpr uint32_t MOVE_CREATE_FOLDER = 0x4;
inline constexpr uint32_t MOVE_AT_RESTART = 0x8;
inline constexpr uint32_t MOVE_REFUSE_READ_ONLY = 0x40;
inline constexpr uint32_t MOVE_INTO_FOLDER = 0x80;
inline constexpr uint32_t MOVE_RELATIVE_TO_SOURCE = 0x200;

// file_delete_w flags.
inline constexpr uint32_t DELETE_KEEP_READ_ONLY = 0x1;
inline constexpr uint32_t DELETE_AT_RESTART = 0x2;
inline constexpr uint32_t DELETE_NOW_OR_AT_RESTART = 0x10;
inline constexpr uint32_t DELETE_TO_RECYCLE_BIN = 0x80;
inline constexpr uint32_t DELETE_ONLY_EMPTY = 0x100;
inline constexpr uint32_t DELETE_MISSING_IS_SUCCESS = 0x800;

// file_replace_w flags (the others go to the move).
inline constexpr uint32_t REPLACE_KEEP_SECURITY = 0x100;
inline constexpr uint32_t REPLACE_RETRY_SHARING = 0x800;

// temp_file_name_w flag: no fall-back to the temporary folder.
inline constexpr uint32_t TEMP_NAME_NO_FALLBACK = 0x1;

bool copy_file_raw(const String& source, const String& destination, uint32_t flags);
bool file_copy_w(const String& source, const String& destination, uint32_t flags);
bool file_copy(const String& source, const String& destination, uint32_t flags);
// Copies the source into a new temporary file in `folder` (else the
// source's folder, else the temporary folder); folder receives its name.
bool copy_to_temp_file_w(const String& source, String& folder);
bool file_move_w(const String& source, const String& destination, uint32_t flags);
bool file_move(const String& source, const String& destination, uint32_t flags);
bool same_file_w(const String& a, const String& b);
bool file_replace_w(const String& old_name, const String& new_name, String* errors, uint32_t flags);
bool file_replace(const String& old_name, const String& new_name, String* errors, uint32_t flags);
bool file_delete_w(const String& name, uint32_t flags);
bool file_delete(const String& name, uint32_t flags);
// Adds "destination=source" to the "[rename]" section of the Windows
// folder's wininit.ini (8-bit text).
bool wininit_rename_add(const String& destination, const String& source);

String temp_file_name_w(const String& folder, const String& extension, uint32_t flags);
String temp_file_name(const String& folder, const String& extension, uint32_t flags);
String temp_file_name_with_extension_w(const String& extension);
String temp_file_name_with_extension(const String& extension);

// A temporary file with content (a length of 0x7FFFFFFF measures a
// NUL-terminated text); the name as path text / UTF-16.
bool file_write_temp(const void* data, int length, String& name);
bool file_write_temp_w(const void* data, int length, String& name_w);
bool file_write_temp(const String& data, String& name);
String file_write_temp_with_extension(const void* data, int length, const String& extension);
// A String holding the name (path text) of a temporary file: deletes the
// file and empties the String (true also for an empty String).
bool delete_file_in_string(String& holder);
bool temp_file_string_replace(String& holder, const void* data, int length);

// Test seams: the Windows folder that holds wininit.ini (null restores the
// system's `windows_folder_w`); the deletion to the Recycle Bin.
using WindowsFolderSource = String (*)();
WindowsFolderSource windows_folder_source_set(WindowsFolderSource source);
// The waits between retried copies and replacements are sleep_ms
// (process.h), whose seam tests replace.
