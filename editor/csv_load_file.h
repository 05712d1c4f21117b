// Reading a CSV file whole before it is parsed: the file opened with or
// without the lock the LockFile setting asks for, its bytes in memory, and
// the text of a failure.
//
// With the lock the file is opened for reading and writing without sharing
// and stays open (the document keeps it); when another program holds it,
// it is opened again read-only, sharing reads, and lock_failed is set.
// Without the lock it is opened read-only, sharing reads, and closed as soon
// as it is read. A file larger than a String can hold, or than memory
// allows, fails with csv_load_out_of_memory instead of a file error.
#pragma once

#include "qx/core/string.h"
#include "qx/system/file.h"
#include "qx/system/file_errors.h"

// The error of a file too large to read into memory (not a file error code).
constexpr int csv_load_out_of_memory = -1;
// The largest file read whole: the String's own limit less room for its
// terminator.
constexpr int64_t csv_load_size_max = 0x7FFFFFFF - 16;

struct CSV_FileImage {
  String text;               // the file's bytes
  File file;                 // open only when kept for the lock
  bool lock_failed = false;  // locked by another program: read-only
  int error = FILE_OK;       // a file error code or csv_load_out_of_memory
};

// Opens and reads `path` (path text); false with out.error on failure, the
// file then closed.
bool csv_file_read(const String& path, bool lock_file, CSV_FileImage& out);

// "Failed to load the CSV file." with two line breaks and the reason (UTF-16).
String csv_load_failure_text_w(int error);
