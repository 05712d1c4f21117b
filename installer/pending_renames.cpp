// The pending-rename list.
#include "installer/pending_renames.h"

#include <windows.h>

#include "installer/install_log.h"
#include "installer/utility_services.h"

namespace {

// The multi-string value as texts (an empty text ends the list only at its
// end: a pending deletion is written as its source and an empty text).
bool read_list(HKEY key, Array<String>& out) {
  DWORD type = 0, size = 0;
  // The first query asks only for the size; a missing value means there is no list.
  if (RegQueryValueExW(key, PENDING_RENAMES_VALUE, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
  if (type != REG_MULTI_SZ || size < sizeof(wchar_t)) return false;
  int units = static_cast<int>(size / sizeof(wchar_t));
  // Two spare units leave room for the terminator that may have to be added below.
  wchar_t* p = new wchar_t[units + 2];
  // size still holds the buffer's size, so a value that has grown since the first query fails here
  // and does not overrun it.
  if (RegQueryValueExW(key, PENDING_RENAMES_VALUE, nullptr, &type, reinterpret_cast<BYTE*>(p), &size) != ERROR_SUCCESS) {
    delete[] p;
    return false;
  }
  // Counted again, because the value may have become shorter between the two queries.
  units = static_cast<int>(size / sizeof(wchar_t));
  // Every text ends with a null, the list with one more (an empty text).
  if (units > 0 && p[units - 1] != 0) p[units++] = 0;
  int start = 0;
  for (int i = 0; i < units; i++) {
    if (p[i] == 0) {
      // Every null closes a text, even an empty one. For "a", null, null, null this gives "a", ""
      // and "".
      String s;
      s.assign_w(p + start, i - start);
      out.add(s);
      start = i + 1;
    }
  }
  delete[] p;
  // Drops just the one empty text made by the list's final null. In the example "a" and "" remain,
  // a pending deletion with its empty target intact.
  if (out.count > 0 && out.last()->length == 0) out.remove_last();
  return out.count > 0;
}

bool write_list(HKEY key, Array<String>& list) {
  String data;
  for (int i = 0; i < list.count; i++) {
    data.append_w(list.at(i)->c_str_w(), list.at(i)->length_w());
    data.append_wchar(0);
  }
  // The extra null closes the list, which read_list takes off again.
  data.append_wchar(0);
  return RegSetValueExW(key, PENDING_RENAMES_VALUE, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(data.c_str_w()),
                        static_cast<DWORD>(data.length_w()) * sizeof(wchar_t)) == ERROR_SUCCESS;
}

bool in_set(const Array<String>& set, const String& key) {
  for (int i = 0; i < set.count; i++) {
    const String& s = *const_cast<Array<String>&>(set).at(i);
    // A match at position 0 with equal lengths means the whole text is equal, so "c:\app" does not
    // match "c:\app2".
    if (s.length_w() == key.length_w() && s.find_w(key.c_str_w(), 0, 0) == 0) return true;
  }
  return false;
}

// The path with its leading marks dropped (as the system's own list
// writes it, "\??\C:\..." or "!\??\C:\...").
String without_marks(const String& path_w) {
  int i = 0;
  int n = path_w.length_w();
  while (i < n && (path_w.wchar_at(i) == L'\\' || path_w.wchar_at(i) == L'?' || path_w.wchar_at(i) == L'!')) i++;
  String r;
  r.assign_w(path_w.c_str_w() + i, n - i);
  return r;
}

}  // namespace

// Marks and letter case are removed so that two spellings of a path compare equal; the texts in
// the deleted set need this same form.
String pending_rename_path_key(const String& path_w) {
  String r = without_marks(path_w);
  if (r.length_w() > 0) CharLowerBuffW(reinterpret_cast<wchar_t*>(r.data), r.length_w());
  return r;
}

bool pending_renames_forget(const Array<String>& deleted_w, bool uninstall_mode) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(installer_machine_root(), PENDING_RENAMES_KEY, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key) !=
      ERROR_SUCCESS)
    return false;
  Array<String> list;
  bool changed = false;
  if (read_list(key, list)) {
    if (!uninstall_mode) log_write_cstring_w(L"\r\n");
    // Entries are pairs of source and target, so a source left without its partner is dropped.
    if (list.count % 2 != 0) list.remove_last();
    Array<String> kept;
    for (int i = 0; i + 1 < list.count; i += 2) {
      String source = *list.at(i);
      String target = *list.at(i + 1);
      String source_key = pending_rename_path_key(source);
      String target_key = pending_rename_path_key(target);
      bool drop = false;
      // A target means a pending move, which is matched by where the file would end up; an empty
      // target means a deletion, matched by its source.
      if (target_key.length_w() > 0) {
        if (in_set(deleted_w, target_key)) {
          if (!uninstall_mode)
            log_printf_w(L"File \"%ls\" was removed from the list of pending moves.\r\n", without_marks(target).c_str_w());
          // The source is the copy waiting to be moved. With its entry gone nothing would pick it
          // up, so it is deleted now.
          DeleteFileW(without_marks(source).c_str_w());
          drop = true;
        }
      } else if (source_key.length_w() == 0 || in_set(deleted_w, source_key)) {
        // A pair with both texts empty is dropped as well, but without a log line, as there is no
        // file to name.
        if (!uninstall_mode && source_key.length_w() > 0)
          log_printf_w(L"File \"%ls\" was removed from the list of pending deletions.\r\n", without_marks(source).c_str_w());
        drop = true;
      }
      if (drop) {
        changed = true;
      } else {
        // Kept pairs stay whole and in their old order, which matters because the system works
        // through the list in sequence.
        kept.add(source);
        kept.add(target);
      }
    }
    // The registry value is rewritten only if a pair was dropped.
    if (changed) write_list(key, kept);
  }
  RegCloseKey(key);
  return changed;
}
