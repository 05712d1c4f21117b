// The uninstall entry's list of shared files ("SharedFiles"): quoted paths
// separated by ";", a doubled quote inside standing for one, each path
// ending in marks that say how the file is to be treated when its share
// count reaches zero.
#pragma once

#include "qx/containers/array.h"
#include "qx/core/string.h"

// The marks, stripped from the end of an entry in this order.
inline constexpr char SHARED_FILE_MARK_COM_SERVER = '^';
inline constexpr char SHARED_FILE_MARK_PERMANENT = ' ';
inline constexpr char SHARED_FILE_MARK_TYPE_LIBRARY = '\xA9';

struct SharedFileEntry {
  String path;  // framework path text ("|" + UTF-16 for a wide path)
  bool com_server = false;
  bool permanent = false;
  bool type_library = false;
};

// The entries in order; an entry that does not begin with a double quote
// ends the list.
void shared_files_parse(const String& text, Array<SharedFileEntry>& out);
