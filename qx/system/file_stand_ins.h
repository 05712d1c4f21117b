// Internal to the backup and file-list modules: small file and folder
// operations they need until the framework's own copying, moving, deleting,
// folder and listing services are in the tree. Each does the
// one thing its caller needs with direct system calls; nothing else should
// use them.
#pragma once

#include <cstdint>

#include "qx/core/string.h"

template <class T>
class Collection;

namespace file_stand_in {

bool exists_w(const String& path);
bool folder_exists_w(const String& path);
// Copies with up to 10 attempts 100 ms apart, replacing the target; the
// creation time is copied too.
bool copy_w(const String& from, const String& to);
// Moves, replacing an existing target.
bool move_w(const String& from, const String& to);
bool delete_w(const String& path);
// Creates the folder and any missing parents; true when it exists then.
bool create_folder_w(const String& path);

// Listing flags.
enum : int {
  LIST_FOLDERS = 0x1,       // folders too
  LIST_SUBFOLDERS = 0x2,    // descend into subfolders
  LIST_SKIP_SHELL_FILES = 0x80000,  // no "thumbs.db" / "desktop.ini"
};
// Files (full paths) matching a pattern; the number added, -1 when the
// folder cannot be read. The sizes are added to *total.
int list_files_w(const String& pattern, int flags, Collection<String>& out, int64_t* total);
// Ordered by last-write time (oldest first; descending reverses).
void sort_names_by_time_w(Collection<String>& names, bool descending);

}  // namespace file_stand_in
