// Entries of a folder scan handed to the registered callback.
#include "installer/scan_dispatch.h"

#include <cwchar>

// Counts the entry, then hands the callback a copy, its path cut to the part below base_w when it
// lies there.
int ScanDispatcher::dispatch(const FileInfoW& record, const String& path_w) {
  if (record.is_folder())
    ++folders;
  else
    ++files;
  if (!callback) return SCAN_ACCEPT;
  ScanEntry entry;
  entry.record = record;
  entry.path_w = path_w;
  int base = base_w.length_w();
  while (base > 0 && base_w.c_str_w()[base - 1] == L'\\') --base;
  // Testing for the backslash keeps C:\app from matching C:\apple\x, while C:\app\x becomes x.
  if (base > 0 && path_w.length_w() > base && path_w.c_str_w()[base] == L'\\' &&
      _wcsnicmp(path_w.c_str_w(), base_w.c_str_w(), static_cast<size_t>(base)) == 0)
    entry.path_w.assign_w(path_w.c_str_w() + base + 1);
  int answer = callback(entry, user_data);
  if (answer == SCAN_ABORT) stop = true;
  return answer;
}
