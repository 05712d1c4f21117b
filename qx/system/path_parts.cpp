// Taking paths apart and building them; one template serves path text and
// UTF-16 text.
#include "qx/system/path_parts.h"

#include <windows.h>

#include <utility>

#include "qx/system/path_text.h"
#include "qx/system/path_units.h"

namespace {

// Finds the folder, name, extension and root of a path by index, then cuts or joins text at those
// indexes. The templates are instantiated for char (path text, perhaps with a leading '|' marker)
// and wchar_t, and reach a String only through U<C>. Offsets count from the start of the text,
// marker included, so code that cuts must keep the marker with a part or drop it when nothing else
// remains. Folder prefixes and common folders are compared in UTF-16, and path text is converted
// there and back for it. Pointers taken from a String are used only until that String is changed.
template <typename C>
using U = PathUnits<C>;

// The quote state decides which ';' ends the path: in "C:\a;D:\b" the scan stops at index 4 and
// the result is 2, the backslash of the first path. A ';' between quotes is passed over, and a
// quote left open hides each later ';'. The colon is a fallback for texts like "C:a".
template <typename C>
int last_separator(const C* p, int n) {
  int end = n;
  bool quoted = false;
  for (int i = 0; i < n; i++) {
    if (p[i] == '"') {
      quoted = !quoted;
    } else if (p[i] == ';' && !quoted) {
      end = i;
      break;
    }
  }
  for (int i = end - 1; i >= 0; i--)
    if (p[i] == '\\') return i;
  for (int i = 0; i < end; i++)
    if (p[i] == ':') return i;
  return -1;
}

// Does not stop at ';', so on a list of patterns it can differ from last_separator.
template <typename C>
int last_backslash(const C* p, int n) {
  for (int i = n - 1; i >= 0; i--)
    if (p[i] == '\\') return i;
  return -1;
}

// Gives 4 for "|C:\a.txt", 2 for "C:a.txt" and 0 for "a.txt". For "|a.txt" it is also 0, so the
// marker lies inside the name range; cut counts on this.
template <typename C>
int name_offset(const C* p, int n) {
  int i = last_backslash(p, n);
  if (i >= 0) return i + 1;
  for (int k = 0; k < n; k++)
    if (p[k] == ':') return k + 1;
  return 0;
}

// Stopping at the last backslash keeps a dot in a folder name from being taken: "C:\a.b\c" gives
// -1. A leading dot counts, so ".profile" gives 0.
template <typename C>
int extension_offset(const C* p, int n) {
  int lb = last_backslash(p, n);
  for (int i = n - 1; i > lb; i--)
    if (p[i] == '.') return i;
  return -1;
}

// `m` is the marker length, so the letter is looked for behind a leading '|'.
template <typename C>
bool has_drive_prefix(const C* p, int n, int m) {
  return n - m >= 2 && is_alpha_ascii(p[m]) && p[m + 1] == ':';
}

// A String of units [pos, pos + len) of p; with the marker of path text when
// the part does not start at the beginning.
template <typename C>
String cut(const C* p, int n, int pos, int len) {
  int m = U<C>::marker_len(p, n);
  if (len <= 0) return String();
  // At position 0 the range already holds the marker. Further in it must be put back: "|C:\a.txt"
  // cut at 4 for 5 units gives "|a.txt". Without it the bytes would be read in another encoding.
  if (m && pos > 0) {
    String r = U<C>::make(p, 1);
    U<C>::append(r, p + pos, len);
    return r;
  }
  return U<C>::make(p + pos, len);
}

// Returns how many units belong to the folder. The separator is normally left out, so "C:\a\b"
// gives 4, but it stays where removing it would change the meaning: "C:\a" gives 3, "C:a" gives 2
// and "\a" gives 1.
template <typename C>
int folder_end(const C* p, int n) {
  int i = last_separator(p, n);
  if (i < 0) return 0;
  int m = U<C>::marker_len(p, n);
  bool keep = p[i] == ':' || (i > 0 && p[i - 1] == ':') || i == m;
  return keep ? i + 1 : i;
}

template <typename C>
String folder_part(const String& s) {
  const C* p = U<C>::ptr(s);
  int n = U<C>::len(s);
  int end = folder_end(p, n);
  // A folder that would consist of the marker alone is reported as empty.
  if (end <= U<C>::marker_len(p, n)) return String();
  return U<C>::make(p, end);
}

template <typename C>
String name_part(const String& s) {
  const C* p = U<C>::ptr(s);
  int n = U<C>::len(s);
  int off = name_offset(p, n);
  return cut(p, n, off, n - off);
}

template <typename C>
String name_without_extension(const String& s) {
  const C* p = U<C>::ptr(s);
  int n = U<C>::len(s);
  int off = name_offset(p, n);
  int e = extension_offset(p, n);
  // Without a backslash the dot may lie before the colon, as in "a.b:c", where the name starts at
  // 4 and the dot is at 1. Such a dot does not end the name, and neither does the -1 for no dot.
  int end = e >= off ? e : n;
  return cut(p, n, off, end - off);
}

// Length of the part that parent must not cut, marker included: 9 for "\\server\share", 3 for
// "C:\a", 2 for "C:a" and 1 for "\a". A network path with no backslash after the server is all
// root.
template <typename C>
int root_length(const C* p, int n) {
  int m = U<C>::marker_len(p, n);
  if (n - m >= 2 && p[m] == '\\' && p[m + 1] == '\\') {
    for (int i = m + 2; i < n; i++)
      if (p[i] == '\\') return i + 1;
    return n;
  }
  if (has_drive_prefix(p, n, m)) return n - m >= 3 && p[m + 2] == '\\' ? m + 3 : m + 2;
  if (n - m >= 1 && p[m] == '\\') return m + 1;
  return m;
}

// Trailing backslashes are passed over first, so "C:\a\b\" loses "b" and becomes "C:\a". With no
// further backslash behind the root the root itself remains: "C:\a" becomes "C:\", and the next
// call returns false. A plain name becomes empty and still returns true.
template <typename C>
bool parent(String& s) {
  const C* p = U<C>::ptr(s);
  int n = U<C>::len(s);
  int r = root_length(p, n);
  int k = n;
  while (k > r && p[k - 1] == '\\') k--;
  if (k <= r) return false;
  int i = -1;
  for (int j = k - 1; j >= r; j--) {
    if (p[j] == '\\') {
      i = j;
      break;
    }
  }
  int keep = i >= r ? i : r;
  // Only the marker would be left, so the text is emptied instead.
  if (keep <= U<C>::marker_len(p, n)) keep = 0;
  path_keep_units<C>(s, 0, keep);
  return true;
}

// `q` must not point into `path`, whose buffer may change before q is read; the public functions
// copy a name that is the path itself.
template <typename C>
void append_units(String& path, const C* q, int qn) {
  if (qn <= 0) return;
  const C* p = U<C>::ptr(path);
  int n = U<C>::len(path);
  if (n == 0) {
    path = U<C>::make(q, qn);
    return;
  }
  // Read now, because p may no longer be valid once the path is edited.
  C last = p[n - 1];
  if (q[0] == '\\') {
    // The path gives up its backslash and the name keeps its own, so "C:\" and "\a" join as
    // "C:\a".
    if (last == '\\') path_keep_units<C>(path, 0, n - 1);
  } else if (last != '\\' && last != ':') {
    C sep = '\\';
    U<C>::append(path, &sep, 1);
  }
  U<C>::append(path, q, qn);
}

// Adds the dot only when it is absent, so "txt" and ".txt" have the same effect.
template <typename C>
void append_extension_units(String& path, const C* e, int en) {
  if (en <= 0) return;
  if (e[0] != '.') {
    C dot = '.';
    U<C>::append(path, &dot, 1);
  }
  U<C>::append(path, e, en);
}

template <typename C>
bool text_blank(const C* p, int n) {
  for (int i = 0; i < n; i++)
    if (!is_whitespace(p[i])) return false;
  return true;
}

// Only the last extension goes, together with its dot: "a.tar.gz" becomes "a.tar".
template <typename C>
bool remove_extension(String& s) {
  int e = extension_offset(U<C>::ptr(s), U<C>::len(s));
  if (e < 0) return false;
  path_keep_units<C>(s, 0, e);
  return true;
}

// The folder keeps its trailing backslash. A path that already ends in one has no name, so nothing
// is changed and the result is false.
template <typename C>
bool remove_name(String& s) {
  const C* p = U<C>::ptr(s);
  int n = U<C>::len(s);
  int off = name_offset(p, n);
  if (off >= n) return false;
  if (off <= U<C>::marker_len(p, n)) off = 0;
  path_keep_units<C>(s, 0, off);
  return true;
}

// The name is built as a separate String before it replaces the text it was read from.
template <typename C>
void remove_folder(String& s) {
  String r = name_part<C>(s);
  s = std::move(r);
}

// Cuts behind the last backslash, so the folder keeps it: "C:\a\b" gives "C:\a\" and "b". Without
// a backslash only a letter and colon count as a folder; "ab:c" is all name here, although
// name_offset would cut it at the colon.
template <typename C>
bool split(const String& s, String& folder, String& name) {
  const C* p = U<C>::ptr(s);
  int n = U<C>::len(s);
  int m = U<C>::marker_len(p, n);
  int lb = last_backslash(p, n);
  int end = -1;
  if (lb >= 0) end = lb + 1;
  else if (has_drive_prefix(p, n, m)) end = m + 2;
  if (end < 0) {
    folder.clear();
    name = U<C>::make(p, n);
    return n - m > 0;
  }
  String f = U<C>::make(p, end);
  String nm = cut(p, n, end, n - end);
  folder = std::move(f);
  name = std::move(nm);
  return true;
}

// Like split, but the separator is dropped where that is harmless. When there is no folder, the
// result is empty and `s` stays as it was.
template <typename C>
String cut_folder(String& s) {
  const C* p = U<C>::ptr(s);
  int n = U<C>::len(s);
  int m = U<C>::marker_len(p, n);
  int off = name_offset(p, n);
  if (off <= m) return String();
  int fend = off;
  // "C:\a\b" yields "C:\a", while "C:\" keeps its backslash because of the colon and "\" keeps it
  // as the first unit.
  if (p[fend - 1] == '\\' && !(fend >= 2 && p[fend - 2] == ':') && fend - 1 > m) fend--;
  String folder = U<C>::make(p, fend);
  String name = cut(p, n, off, n - off);
  s = std::move(name);
  return folder;
}

// The name is copied out before the path is shortened. For "|a" the whole text is the name and the
// path ends up empty, with no stray marker.
template <typename C>
String cut_name(String& s) {
  const C* p = U<C>::ptr(s);
  int n = U<C>::len(s);
  int off = name_offset(p, n);
  String name = cut(p, n, off, n - off);
  if (off <= U<C>::marker_len(p, n)) off = 0;
  path_keep_units<C>(s, 0, off);
  return name;
}

bool equal_nocase_w(const wchar_t* a, const wchar_t* b, int n) {
  return n <= 0 || path_compare_nocase_w(a, n, b, n) == 0;
}

// Number of units of `folder` (plus its separator) that begin `path`; 0 when
// the folder is not a prefix of the path.
int folder_prefix_length_w(const wchar_t* p, int n, const wchar_t* f, int fn) {
  // One trailing backslash is dropped so that "C:\a" and "C:\a\" behave alike.
  if (fn > 0 && f[fn - 1] == '\\') fn--;
  // The unit behind the prefix must be a backslash, otherwise "C:\a" would match "C:\ab". The
  // length test comes first so that p[fn] exists; it also means a path equal to the folder is not
  // a match.
  if (fn <= 0 || n <= fn || p[fn] != '\\') return 0;
  if (!equal_nocase_w(p, f, fn)) return 0;
  return fn + 1;
}

bool drop_prefix_w(String& path, const String& folder) {
  int k = folder_prefix_length_w(path.c_str_w(), path.length_w(), folder.c_str_w(), folder.length_w());
  if (k == 0) return false;
  path_keep_units<wchar_t>(path, k, path.length_w() - k);
  return true;
}

// Converts the result of a UTF-16 operation back to the form of the path
// text it came from.
String back_to_path_text(const String& w, bool marked) {
  // A path that had the marker gets it back if the conversion returns text without one. Empty text
  // stays empty.
  if (!marked) return path_from_wide(w, 0);
  String t = path_from_wide(w, -1);
  if (t.length > 0 && t.c_str()[0] != '|') return path_text_to_marked(t);
  return t;
}

// Copies the text line by line into `out`, handing each line to `drop` without its line break. The
// source is left alone until the end because p points into it, and it is replaced only if at least
// one line changed.
template <typename C>
int drop_prefix_lines(String& text, const String& folder, bool (*drop)(String&, const String&)) {
  const C* p = U<C>::ptr(text);
  int n = U<C>::len(text);
  String out;
  int changed = 0;
  int i = 0;
  while (i < n) {
    int start = i;
    while (i < n && p[i] != '\r' && p[i] != '\n') i++;
    String line = U<C>::make(p + start, i - start);
    if (drop(line, folder)) changed++;
    out.append(line);
    int brk = i;
    if (i < n) {
      i++;
      // Two different break characters in a row are one break, so "\r\n" is taken whole, while
      // "\n\n" is two breaks with an empty line between. The break is copied unchanged below.
      if (i < n && (p[i] == '\r' || p[i] == '\n') && p[i] != p[i - 1]) i++;
    }
    U<C>::append(out, p + brk, i - brk);
  }
  if (changed) text = std::move(out);
  return changed;
}

bool marked(const String& s) { return s.length > 0 && s.c_str()[0] == '|'; }

// The bytes of `name` ready to be appended to `path` (path text): when one
// of the two carries the UTF-8 marker and the other does not, both become
// marked UTF-8 first. Returns the bytes to append, without a marker.
String harmonize(String& path, const String& name) {
  if (name.length <= 0) return String();
  bool pm = marked(path), nm = marked(name);
  // With an empty path the name becomes the whole text, so it is returned complete, with its
  // marker if it has one.
  if (path.length <= 0) return name;
  if (nm && !pm) {
    path = path_text_to_marked(path);
  } else if (pm && !nm && name.has_high_bytes()) {
    String t = path_text_to_marked(name);
    return U<char>::make(t.c_str() + 1, t.length - 1);
  }
  // The path carries the marker by now, so the name's own is cut off to keep a '|' from landing in
  // the middle of the text.
  if (nm) return U<char>::make(name.c_str() + 1, name.length - 1);
  return name;
}

}  // namespace

int path_last_separator(const String& path) { return last_separator(path.c_str(), U<char>::len(path)); }
int path_last_separator_w(const String& path) { return last_separator(path.c_str_w(), U<wchar_t>::len(path)); }
int path_name_offset(const String& path) { return name_offset(path.c_str(), U<char>::len(path)); }
int path_name_offset_w(const String& path) { return name_offset(path.c_str_w(), U<wchar_t>::len(path)); }
int path_extension_offset(const String& path) { return extension_offset(path.c_str(), U<char>::len(path)); }
int path_extension_offset_w(const String& path) {
  return extension_offset(path.c_str_w(), U<wchar_t>::len(path));
}

String path_folder_part(const String& path) { return folder_part<char>(path); }
String path_folder_part_w(const String& path) { return folder_part<wchar_t>(path); }
String path_name_part(const String& path) { return name_part<char>(path); }
String path_name_part_w(const String& path) { return name_part<wchar_t>(path); }
String path_name_without_extension(const String& path) { return name_without_extension<char>(path); }
String path_name_without_extension_w(const String& path) { return name_without_extension<wchar_t>(path); }

String path_extension(const String& path) {
  int e = path_extension_offset(path);
  if (e < 0) return String();
  String ext = U<char>::make(path.c_str() + e, path.length - e);
  // The marker is needed only for high bytes, so "|C:\a.txt" gives plain ".txt".
  if (marked(path) && ext.has_high_bytes()) {
    String r("|");
    r.append(ext);
    return r;
  }
  return ext;
}

String path_extension_w(const String& path) {
  int e = path_extension_offset_w(path);
  if (e < 0) return String();
  return U<wchar_t>::make(path.c_str_w() + e, path.length_w() - e);
}

String path_extension_no_dot(const String& path) {
  String ext = path_extension(path);
  if (ext.length <= 0) return ext;
  // The dot sits behind the marker when there is one, so the marker is copied first and the text
  // resumes at m + 1.
  int m = marked(ext) ? 1 : 0;
  String r = U<char>::make(ext.c_str(), m);
  r.append(ext.c_str() + m + 1, ext.length - m - 1);
  return r;
}

// A path ending in a dot gives empty text, the same as a path without an extension.
String path_extension_no_dot_w(const String& path) {
  int e = path_extension_offset_w(path);
  if (e < 0) return String();
  return U<wchar_t>::make(path.c_str_w() + e + 1, path.length_w() - e - 1);
}

char path_drive_letter(const String& path, char default_letter) {
  const char* p = path.c_str();
  int n = U<char>::len(path);
  int m = U<char>::marker_len(p, n);
  if (!has_drive_prefix(p, n, m)) return default_letter;
  char c = p[m];
  // Only ASCII letters are raised, independent of locale. The default letter above is returned as
  // it was passed.
  return c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c;
}

bool path_split(const String& path, String& folder, String& name) { return split<char>(path, folder, name); }
bool path_split_w(const String& path, String& folder, String& name) { return split<wchar_t>(path, folder, name); }
String path_cut_folder(String& path) { return cut_folder<char>(path); }
String path_cut_folder_w(String& path) { return cut_folder<wchar_t>(path); }
String path_cut_name(String& path) { return cut_name<char>(path); }
String path_cut_name_w(String& path) { return cut_name<wchar_t>(path); }
void path_keep_name_w(String& path) { remove_folder<wchar_t>(path); }
bool path_parent(String& path) { return parent<char>(path); }
bool path_parent_w(String& path) { return parent<wchar_t>(path); }

// Takes the folder of the first path and narrows it against each further one. The last component
// of a path is treated as a name, so a folder passed without a trailing backslash contributes only
// its parent.
String common_folder_w(const String* paths, int count) {
  if (!paths || count <= 0) return String();
  String common = path_folder_part_w(paths[0]);
  for (int i = 1; i < count && common.length > 0; i++) {
    String other = path_folder_part_w(paths[i]);
    for (;;) {
      int a = common.length_w(), b = other.length_w();
      if (a == b && equal_nocase_w(common.c_str_w(), other.c_str_w(), a)) break;
      // The longer side loses a component until both match. "C:\a\b" and "C:\a\c" have equal
      // length, so the first becomes "C:\a", then the second does, and they agree.
      bool cut = a >= b ? path_parent_w(common) : path_parent_w(other);
      // When the longer side is already a root, the other one is shortened. If neither can be, as
      // with "C:\" and "D:\", no folder is shared and the result is empty. Each round shortens one
      // side or ends, so the loop finishes.
      if (!cut) cut = a >= b ? path_parent_w(other) : path_parent_w(common);
      if (!cut || common.length <= 0 || other.length <= 0) {
        common.clear();
        break;
      }
    }
  }
  return common;
}

void path_append(String& path, const String& name) {
  // Appending a path to itself would read from the text being edited, so it works on a copy.
  if (&path == &name) {
    String copy = name;
    path_append(path, copy);
    return;
  }
  if (path.length <= 0) {
    if (name.length > 0) path = name;
    return;
  }
  // This may convert `path` to marked text, so it has to run before the path's units are read for
  // joining.
  String bytes = harmonize(path, name);
  append_units<char>(path, bytes.c_str(), bytes.length);
}

void path_append(String& path, const char* name) {
  String n;
  if (name && *name) n.assign(name);
  path_append(path, n);
}

void path_append_w(String& path, const String& name) {
  if (&path == &name) {
    String copy = name;
    append_units<wchar_t>(path, copy.c_str_w(), copy.length_w());
    return;
  }
  append_units<wchar_t>(path, name.c_str_w(), U<wchar_t>::len(name));
}

void path_append_w(String& path, const wchar_t* name) {
  int n = 0;
  while (name && name[n]) n++;
  // A null name counts as zero units and leaves the path unchanged.
  append_units<wchar_t>(path, name, n);
}

// An empty side gives back the other one as it is, so no separator is added.
String path_join(const String& folder, const String& name) {
  if (name.length <= 0) return folder;
  if (folder.length <= 0) return name;
  String r = folder;
  path_append(r, name);
  return r;
}

String path_join_w(const String& folder, const String& name) {
  if (name.length <= 0) return folder;
  if (folder.length <= 0) return name;
  String r = folder;
  path_append_w(r, name);
  return r;
}

// Joining the last two first lets an empty middle part vanish: "C:\x", "" and "b" give "C:\x\b".
String path_join3(const String& folder, const String& a, const String& b) {
  return path_join(folder, path_join(a, b));
}

String path_join3_w(const String& folder, const String& a, const String& b) {
  return path_join_w(folder, path_join_w(a, b));
}

void path_append_extension(String& path, const char* extension) {
  String e;
  if (extension && *extension) e.assign(extension);
  if (e.length <= 0) return;
  // The extension may hold high bytes while the path does not, or the reverse, so both are brought
  // to one encoding before joining.
  String bytes = harmonize(path, e);
  append_extension_units<char>(path, bytes.c_str(), bytes.length);
}

void path_append_extension_w(String& path, const wchar_t* extension) {
  int n = 0;
  while (extension && extension[n]) n++;
  append_extension_units<wchar_t>(path, extension, n);
}

// The tests come before the removal, so a false result leaves the path untouched. `extension` must
// not point into the path's own text, which is cut before the extension is read.
bool path_set_extension(String& path, const char* extension) {
  if (!extension || !*extension || text_blank(path.c_str(), U<char>::len(path))) return false;
  remove_extension<char>(path);
  path_append_extension(path, extension);
  return true;
}

bool path_set_extension_w(String& path, const wchar_t* extension) {
  if (!extension || !*extension || text_blank(path.c_str_w(), U<wchar_t>::len(path))) return false;
  remove_extension<wchar_t>(path);
  path_append_extension_w(path, extension);
  return true;
}

// A bare drive root has no name to extend. A name ending in a dot, such as "a.", already counts as
// having an extension, so a caller can use that form to prevent the default.
template <typename C>
static bool can_take_default_extension(const String& path, const C* extension) {
  const C* p = U<C>::ptr(path);
  int n = U<C>::len(path);
  if (!extension || !*extension || text_blank(p, n)) return false;
  if (n >= 2 && p[n - 1] == '\\' && p[n - 2] == ':') return false;
  return extension_offset(p, n) < 0;
}

bool path_add_default_extension(String& path, const char* extension) {
  if (!can_take_default_extension<char>(path, extension)) return false;
  path_append_extension(path, extension);
  return true;
}

bool path_add_default_extension_w(String& path, const wchar_t* extension) {
  if (!can_take_default_extension<wchar_t>(path, extension)) return false;
  path_append_extension_w(path, extension);
  return true;
}

// Keeps the folder and the extension and swaps what lies between: "C:\a\b.txt" with "c" gives
// "C:\a\c.txt". A null stem leaves the folder followed by the extension.
bool path_replace_name_stem_w(String& path, const wchar_t* stem) {
  const wchar_t* p = path.c_str_w();
  int n = path.length_w();
  int off = name_offset(p, n);
  if (off >= n) return false;
  int e = extension_offset(p, n);
  int end = e >= off ? e : n;
  String r = U<wchar_t>::make(p, off);
  if (stem) r.append_w(stem);
  U<wchar_t>::append(r, p + end, n - end);
  // Assigned last, because p, and possibly `stem`, point into the old text.
  path = std::move(r);
  return true;
}

// Replaces the extension along with the name. A path ending in a backslash simply gains the name,
// and a null name leaves only the folder.
void path_set_name_w(String& path, const wchar_t* name) {
  int off = name_offset(path.c_str_w(), path.length_w());
  String r = U<wchar_t>::make(path.c_str_w(), off);
  if (name) r.append_w(name);
  path = std::move(r);
}

void path_remove_folder(String& path) { remove_folder<char>(path); }
void path_remove_folder_w(String& path) { remove_folder<wchar_t>(path); }
bool path_remove_extension(String& path) { return remove_extension<char>(path); }
bool path_remove_extension_w(String& path) { return remove_extension<wchar_t>(path); }
bool path_remove_name(String& path) { return remove_name<char>(path); }
bool path_remove_name_w(String& path) { return remove_name<wchar_t>(path); }

bool path_drop_folder_prefix_w(String& path, const String& folder) { return drop_prefix_w(path, folder); }

// The comparison is done on a UTF-16 copy, so a path that does not match keeps its exact bytes.
// The old marker is looked up before the assignment replaces the path.
bool path_drop_folder_prefix(String& path, const String& folder) {
  String w = path_to_wide(path, 0);
  if (!drop_prefix_w(w, path_to_wide(folder, 0))) return false;
  path = back_to_path_text(w, marked(path));
  return true;
}

// Each line is converted on its own, and its own first byte decides whether it is treated as
// marked.
int path_drop_folder_prefix_lines(String& text, const String& folder) {
  return drop_prefix_lines<char>(text, folder, path_drop_folder_prefix);
}

int path_drop_folder_prefix_lines_w(String& text, const String& folder) {
  return drop_prefix_lines<wchar_t>(text, folder, path_drop_folder_prefix_w);
}
