// ZipWriter: builds a ZIP archive from files and from bytes in memory,
// through minizip.
//
// Entries are deflated at level 9 with UTF-8 names (general-purpose flag
// 0x800, version made by 36), the file's time and attributes. With a
// password every entry uses the traditional ZIP encryption (what standard
// archive tools open; it does not keep a determined reader out).
//
// create_w writes into a temporary file beside the final name; the archive
// appears under its final name only when close() succeeds, and a failed
// close leaves neither the temporary file nor a new final file. Nothing here
// shows a message: every operation reports by its bool result.
#pragma once

#include <cstdint>

#include "qx/core/string.h"

enum : int {
  ZIP_CREATE_APPEND = 0x2,     // create: write the archive after an existing file's bytes
  ZIP_ADD_NAME_ONLY = 0x1,     // add_file: the entry is the file's name alone
  ZIP_ADD_WIDE_PATHS = 0x8,    // add_file: path and entry folder are UTF-16
};

class ZipWriter {
 public:
  void* archive = nullptr;  // minizip's handle; null when none is open
  String base;              // base folder (path text) entry names are relative to
  String base_w;            // the same in UTF-16
  int32_t entries = 0;
  int32_t bytes = 0;        // sum of the uncompressed sizes
  int32_t level = 9;
  String temp_path;         // path text of the file being written (create_w)
  String final_path;        // UTF-16 path it replaces on close; empty: in place
  String password;          // none when empty

  ZipWriter() = default;
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;
  ~ZipWriter() { close(); }

  // Writes the archive at `path` (path text) in place. Base: the folder
  // entry names are made relative to (empty: the archive's folder).
  bool create(const String& path, const char* base_folder, int flags = 0);
  // Writes through a temporary file that replaces `path_w` on close.
  bool create_w(const String& path_w, const wchar_t* base_folder_w, int flags = 0);
  // Adds a file (path text, or UTF-16 with ZIP_ADD_WIDE_PATHS); entry_folder
  // non-empty puts the entry below that folder.
  bool add_file(const String& path, int flags, const String& entry_folder);
  // Adds bytes under a name (dated now, attributes 0).
  bool add_buffer(const void* data, int length, const wchar_t* name);
  bool add_buffer(const void* data, int length, const char* name_ansi);
  bool add_buffer(const String& data, const wchar_t* name);
  // Finishes the archive; true also when none was open.
  bool close();

 private:
  bool open_at(const String& path_w, const String& base_folder_w, int flags);
  bool add_entry(const String& name_w, const void* info, const void* data, int length, const String* file_w,
                 uint32_t crc);
};
