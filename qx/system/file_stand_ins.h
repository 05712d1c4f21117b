// Internal to the file-list expansion: the listing, sorting and folder test
// it was written against, until it reads the folder listing's own
// (folder_listing.h, folders.h). Nothing else should use them.
#pragma once

#include <cstdint>

#include "qx/core/string.h"

template <class T>
class Collection;

namespace file_stand_in {

bool folder_exists_w(const String& path);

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
