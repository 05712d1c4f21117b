// Stand-in file and folder operations (see file_stand_ins.h).
#include "qx/system/file_stand_ins.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "qx/containers/collection.h"
#include "qx/system/path_parts.h"

namespace file_stand_in {

// Finds the files a wildcard pattern names and can put the result in order of write time.
// list_files_w splits the pattern into folder and mask, tests the folder and passes both to
// list_in, which calls itself for subfolders. Paths are appended to the caller's collection and
// sizes added to the caller's total; neither is reset here, so several patterns can share one
// result. The sort is a separate step that reads the times from disk again by name.
bool folder_exists_w(const String& path) {
  DWORD a = GetFileAttributesW(path.c_str_w());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

namespace {

bool is_shell_file(const wchar_t* name) {
  return lstrcmpiW(name, L"thumbs.db") == 0 || lstrcmpiW(name, L"desktop.ini") == 0;
}

int list_in(const String& folder, const String& mask, int flags, Collection<String>& out, int64_t* total) {
  String pattern = path_join_w(folder, mask);
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(pattern.c_str_w(), &data);
  int added = 0;
  if (find == INVALID_HANDLE_VALUE) {
    DWORD e = GetLastError();
    // A folder in which nothing matches is an empty listing, not a failure, so the scan of its
    // subfolders below still takes place.
    if (e != ERROR_FILE_NOT_FOUND && e != ERROR_NO_MORE_FILES) return -1;
  } else {
    do {
      const wchar_t* n = data.cFileName;
      if (!wcscmp(n, L".") || !wcscmp(n, L"..")) continue;
      bool folder_entry = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      if (folder_entry && !(flags & LIST_FOLDERS)) continue;
      if ((flags & LIST_SKIP_SHELL_FILES) && is_shell_file(n)) continue;
      String name;
      name.assign_w(n);
      out.add(path_join_w(folder, name));
      ++added;
      // The size comes in two 32-bit halves: high 1 and low 5 give 4294967296 + 5 = 4294967301
      // bytes.
      if (total && !folder_entry) *total += ((int64_t)data.nFileSizeHigh << 32) | data.nFileSizeLow;
    } while (FindNextFileW(find, &data));
    FindClose(find);
  }
  if (flags & LIST_SUBFOLDERS) {
    // Subfolders need their own scan with "*", since a mask such as "*.txt" would hide a subfolder
    // named "docs".
    String all = path_join_w(folder, String::from_format_w(L"*"));
    find = FindFirstFileW(all.c_str_w(), &data);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        if (!wcscmp(data.cFileName, L".") || !wcscmp(data.cFileName, L"..")) continue;
        String name;
        name.assign_w(data.cFileName);
        int n = list_in(path_join_w(folder, name), mask, flags, out, total);
        // A subfolder that cannot be read gives -1, which is left out of the count and does not
        // end the listing.
        if (n > 0) added += n;
      } while (FindNextFileW(find, &data));
      FindClose(find);
    }
  }
  return added;
}

}  // namespace

int list_files_w(const String& pattern, int flags, Collection<String>& out, int64_t* total) {
  String folder = path_folder_part_w(pattern);
  String mask = path_name_part_w(pattern);
  if (mask.is_empty()) {
    // "folder\": the folder itself.
    String trimmed = pattern;
    trimmed.drop_suffix_char_w(L'\\');
    if (!folder_exists_w(trimmed)) return -1;
    out.add(trimmed);
    return 1;
  }
  if (!folder.is_empty() && !folder_exists_w(folder)) return -1;
  return list_in(folder, mask, flags, out, total);
}

void sort_names_by_time_w(Collection<String>& names, bool descending) {
  struct Item {
    ULONGLONG time;
    String name;
  };
  std::vector<Item> items;
  CollectionPosition position;
  for (String* p = names.iterate_first(&position); p; p = names.iterate_next(&position)) {
    const String& name = *p;
    WIN32_FILE_ATTRIBUTE_DATA data;
    // A file whose attributes cannot be read keeps time 0 and so sorts as the oldest.
    ULONGLONG t = 0;
    if (GetFileAttributesExW(name.c_str_w(), GetFileExInfoStandard, &data))
      t = ((ULONGLONG)data.ftLastWriteTime.dwHighDateTime << 32) | data.ftLastWriteTime.dwLowDateTime;
    items.push_back({t, name});
  }
  // The stable sort keeps files with equal times in their earlier order.
  std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
    if (a.time != b.time) return descending ? a.time > b.time : a.time < b.time;
    return false;
  });
  names.clear();
  for (auto& item : items) names.add(item.name);
}

}  // namespace file_stand_in
