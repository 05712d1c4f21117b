// The shared-files list.
#include "installer/shared_files.h"

namespace {

// Drops the mark from the end of the path when it is there.
bool strip_mark(String& path, char mark) {
  if (path.length == 0 || path.c_str()[path.length - 1] != mark) return false;
  path.keep_range(0, path.length - 1);
  return true;
}

}  // namespace

void shared_files_parse(const String& text, Array<SharedFileEntry>& out) {
  const char* p = text.c_str();
  int n = text.length;
  int i = 0;
  // A missing closing quote makes the entry run to the end of the text.
  while (i < n && p[i] == '"') {
    i++;
    String path;
    while (i < n) {
      if (p[i] == '"') {
        // Two quotes in a row are one quote of the path; a single one closes the entry.
        if (i + 1 < n && p[i + 1] == '"') {
          path.append("\"", 1);
          i += 2;
          continue;
        }
        i++;
        break;
      }
      path.append(p + i, 1);
      i++;
    }
    if (i < n && p[i] == ';') i++;
    SharedFileEntry e;
    // Each mark is tried once, so the order matters: a path ending in the type library mark, a
    // space and "^" sets all three flags.
    e.com_server = strip_mark(path, SHARED_FILE_MARK_COM_SERVER);
    e.permanent = strip_mark(path, SHARED_FILE_MARK_PERMANENT);
    e.type_library = strip_mark(path, SHARED_FILE_MARK_TYPE_LIBRARY);
    e.path = path;
    out.add(e);
  }
}
