// Whole-file operations on files named by path: loading and saving whole
// files, existence and writability, attributes, sizes, the three file times
// and content comparison.
//
// Plain names take path text (ANSI code page, or UTF-8 after '|'); the _w
// forms take UTF-16. Results are framework file error codes (file_errors.h),
// booleans, -1 or null values; nothing here shows a message. Time stamps read
// by name are UTC or local time as the caller asks.
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/core/date.h"
#include "qx/core/string.h"
#include "qx/system/file_timestamp.h"

// ---- whole files ----
// Reads the whole file into `out`; FILE_LOAD_WIDE_NAME: the name is UTF-16. 16 for a
// file of 2 GB or more (or no memory), 6 when the read fails, else the
// open's code; `out` is empty on every failure.
enum : int { FILE_LOAD_WIDE_NAME = 0x1 };
int file_load(const String& name, String& out, int flags = 0);
int file_load_w(const String& name_w, String& out, int flags = 0);
// Creates or empties the file and writes the bytes (a length of 0x7FFFFFFF
// measures a NUL-terminated text). 2 for a blank name, 7 when the write
// fails.
int file_save_bytes(const String& name, const void* data, int length);
int file_save(const String& name, const String& data);
int file_save_bytes_w(const String& name_w, const void* data, int length);
int file_save_w(const String& name_w, const String& data);
// The existing file can be opened for reading and writing now.
bool file_can_be_opened_for_writing(const String& name);
// A file or folder of that name exists.
bool path_exists(const String& path);
bool path_exists_w(const String& path);
// Number of lines of the file (UTF-16 after a byte-order mark); -1 when it
// cannot be opened.
int file_line_count(const String& name);

// ---- attributes ----
// GetFileAttributesW; 0xFFFFFFFF for an empty name or a missing file.
uint32_t file_attributes(const String& name);
uint32_t file_attributes_w(const String& name);
bool file_is_read_only_w(const String& name);
// New attributes = (values & mask) | (old & ~mask); the system is called only
// when they differ. False for a missing file or a blank name.
bool file_attribute_bits_w_set(const String& name, uint32_t values, uint32_t mask);
bool set_file_attribute_bits(const String& name, uint32_t values, uint32_t mask);
// Sets (on) or clears the bits of the mask.
bool file_attribute_w_set(const String& name, uint32_t mask, bool on);
bool file_attribute_set(const String& name, uint32_t mask, bool on);
bool set_read_only_w(const String& name, bool on);
bool set_read_only(const String& name, bool on);

// ---- sizes ----
// Size of the first matching entry; -1 when nothing is found.
int64_t file_size_by_name(const String& name);
int64_t file_size_by_name_w(const String& name);
// The size cut to 0x7FFFFFFF; -1 when missing.
int file_size32(const String& name);

// ---- times by name ----
bool file_times_w(const String& name, FileTimestamp& out, bool utc);
bool file_write_timestamp(const String& name, FileTimestamp& out, bool utc);
bool file_access_timestamp_w(const String& name, FileTimestamp& out, bool utc);
bool file_creation_timestamp_w(const String& name, FileTimestamp& out, bool utc);
// The last-write time (out zeroed first; false when there is none).
bool file_write_filetime(const String& name, FILETIME& out, bool utc);
bool file_write_filetime_w(const String& name, FILETIME& out, bool utc);
bool file_write_systemtime(const String& name, SYSTEMTIME& out, bool utc);
bool file_write_systemtime_w(const String& name, SYSTEMTIME& out, bool utc);
// The local time of the last write; a null DateTime when the file is missing.
DateTime file_write_datetime(const String& name);
DateTime file_last_write_datetime_w(const String& name);
// Sets one time of an existing file; form 0 takes the stamp as local time,
// 1 as UTC; other forms do nothing (false).
bool file_access_time_by_name_set(const String& name, const FileTimestamp& stamp, int form);
bool file_creation_time_by_name_set(const String& name, const FileTimestamp& stamp, int form);
bool file_write_time_by_name_set(const String& name, const FileTimestamp& stamp, int form);
// Copies the access, creation and write times (each flag skips one); true
// when every copy done succeeded.
enum : int {
  COPY_SKIP_ACCESS_TIME = 0x1,
  COPY_SKIP_CREATION_TIME = 0x2,
  COPY_SKIP_WRITE_TIME = 0x4,
  COPY_SKIP_ALL_TIMES = COPY_SKIP_ACCESS_TIME | COPY_SKIP_CREATION_TIME | COPY_SKIP_WRITE_TIME,
};
bool copy_file_properties(const String& source, const String& destination, int flags);
// Last-write stamps in UTC compared (equal within 2 seconds); a missing file
// sorts after one that exists.
int file_times_compare_w(const String& a, const String& b);

// ---- comparing contents ----
// Called at most every 200 ms with the bytes compared so far; true stops.
using FilesCompareProgress = bool (*)(int64_t done, int64_t total, int reserved, void* user);
// Both files exist with the same size and the same bytes.
bool files_compare(const String& a, const String& b, FilesCompareProgress progress = nullptr,
                   void* user = nullptr);
