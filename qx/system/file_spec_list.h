// File specification lists: a small text naming a set of files, one
// specification per line (a path with wildcards, several patterns after one
// folder separated by ';', " /s" for subfolders, %NAME% environment
// variables), expanded into a collection of paths with one readable message
// per line or pattern that names nothing; and copying the files such a list
// names into a folder.
//
// Every line and pattern is tried; each problem adds one message (plain text
// ending in CR LF). The caller decides from the messages and the result
// whether the list was usable. Nothing here shows a message.
#pragma once

#include <cstdint>

#include "qx/core/string.h"

template <class T>
class Collection;

enum : int {
  FILESPEC_FOLDERS = 0x1,           // list folders too; a line ending in '\' names that folder
  FILESPEC_SUBFOLDERS = 0x2,        // descend into subfolders for every line
  FILESPEC_NAMES_ONLY = 0x4,        // file-name parts only in the result
  FILESPEC_NO_EXTENSION = 0x8,      // names without their extension in the result
  FILESPEC_KEEP_OUTPUT = 0x10,      // keep what the output already holds
  FILESPEC_SORT_REVERSE = 0x20,     // order switch of the sort
  FILESPEC_SORT_MASK = 0xC0,
  FILESPEC_SORT_BY_TIME = 0x40,
  FILESPEC_SORT_BY_NAME = 0x80,
  FILESPEC_NO_LINE_NUMBERS = 0x100, // never mention line numbers
  FILESPEC_ALLOW_DUPLICATES = 0x200,
  FILESPEC_REPORT_EMPTY = 0x400,    // a blank text gives "No files were specified."
  FILESPEC_CLEAR_ERRORS = 0x800,
  FILESPEC_CLEAR_LINE_NUMBERS = 0x2000,
  FILESPEC_NO_MESSAGE_PUMP = 0x4000,
  FILESPEC_QUIET_NO_MATCH = 0x8000, // no message for patterns that match nothing
  FILESPEC_COMMENTS = 0x40000,      // lines beginning with ';' are comments
  FILESPEC_SKIP_SHELL_FILES = 0x80000,  // skip "thumbs.db" and "desktop.ini"
};

// Flags of copy_files_to_folder (the others go to the file copy).
enum : int {
  FILESPEC_COPY_CREATE_FOLDER = 0x2,
  FILESPEC_COPY_NONE_ON_MESSAGES = 0x8,  // copy_files_by_specification: nothing when any message
  FILESPEC_COPY_STOP_AT_FAILURE = 0x10,
};

// Called with the resolved folder of the line for every file added.
class FileSpecVisitor {
 public:
  virtual void file_added(const String& folder) = 0;
  virtual ~FileSpecVisitor() = default;
};

// UTF-16 text, names and messages. line_numbers receives the 0-based line
// of each path added; total_size (set to 0 first) the sum of the sizes.
void expand_file_specification_list_w(const String& text, Collection<String>& out, const String& default_path,
                                      String* errors, Collection<int32_t>* line_numbers, int64_t* total_size,
                                      int flags, FileSpecVisitor* visitor = nullptr);
// The same for path text (see path_text.h): text, names and messages.
void expand_file_specification_list(const String& text, Collection<String>& out, const String& default_path,
                                    String* errors, Collection<int32_t>* line_numbers, int64_t* total_size,
                                    int flags, FileSpecVisitor* visitor = nullptr);

// Copies each path into the folder under its own name (UTF-16); true when
// every copy succeeded.
bool copy_files_to_folder_w(Collection<String>& paths, const String& folder, int flags, String* errors);
// Expands the text (messages to errors) and copies the files; with
// FILESPEC_COPY_NONE_ON_MESSAGES nothing is copied, and the result is false,
// when there was any message.
bool copy_files_by_specification_w(const String& text, const String& folder, int copy_flags,
                                   const String& default_path, String* errors, int expand_flags);
