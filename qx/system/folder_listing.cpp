// Folder listings and sorting by time.
#include "qx/system/folder_listing.h"

#include <algorithm>
#include <vector>

#include "qx/system/file_ops.h"
#include "qx/system/folders.h"
#include "qx/system/message_pump.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/system/path_transform.h"
#include "qx/system/system_detail.h"

namespace {

// Lists the entries a pattern matches and sorts names or records by time or name. The name
// listings go through list_names, which has list_worker gather records with full paths, then
// copies the names out, sorts and shortens them; the record listing calls list_worker directly.
// list_worker calls itself for subfolders and appends to the same array, so the size total and the
// abort result -2 travel back up through each level. The sorts arrange a list of indexes first and
// move the items once at the end.
bool ends_with_recurse_suffix(const String& pattern_w) {
  int n = pattern_w.length_w();
  if (n < 3) return false;
  const wchar_t* p = pattern_w.c_str_w() + n - 3;
  return p[0] == L' ' && p[1] == L'/' && (p[2] == L's' || p[2] == L'S');
}

bool is_shell_file(const String& name_w) {
  return name_w.equals_w_nocase(L"thumbs.db") || name_w.equals_w_nocase(L"desktop.ini");
}

// The "folder\" form of LIST_FOLDER_ITSELF: the folder's own record.
void add_folder_itself(const String& folder, Array<FileInfoW>& records, uint32_t flags) {
  if (!folder_exists_w(folder)) return;
  FileInfoW* record = records.add_new();
  *record = FileInfoW();
  record->query_w(folder, !(flags & LIST_LOCAL_TIMES));  // a drive's root has no entry of its own
  // Set by hand because query_w can fail and leave the record at its defaults; is_folder() must
  // hold all the same.
  record->attributes |= FILE_ATTRIBUTE_DIRECTORY;
  record->size = 0;
  record->name = folder;
  if (flags & LIST_NAMES_ONLY) path_keep_name_w(record->name);
}

struct Filter {
  FolderScanCallback callback;
  FolderScanCallbackW callback_w;
  void* user_data;
};

// The listing worker: appends the kept entries of the pattern (and of the
// subfolders with LIST_RECURSE) to `records`; the total size, or -2.
int64_t list_worker(const String& pattern_in, Array<FileInfoW>& records, uint32_t flags, const Filter& filter) {
  if (!(flags & LIST_NO_PUMP)) pump_messages_no_input();
  // The recursive calls pass LIST_APPEND, so they cannot clear what the levels above have
  // gathered.
  if (!(flags & LIST_APPEND)) records.clear();
  String pattern = pattern_in;
  if (ends_with_recurse_suffix(pattern)) {
    // "C:\a\*.txt /s" has 13 characters; the first 10 stay, and the suffix lives on as a flag for
    // the levels below.
    pattern.keep_range_w(0, pattern.length_w() - 3);
    flags |= LIST_RECURSE;
  }
  bool names_folder = pattern.length_w() > 0 && pattern.c_str_w()[pattern.length_w() - 1] == L'\\';
  if (names_folder) pattern.keep_range_w(0, pattern.length_w() - 1);
  path_canonicalize_w(pattern);
  if (names_folder && (flags & LIST_FOLDER_ITSELF)) {
    add_folder_itself(pattern, records, flags);
    return 0;
  }
  String folder = path_folder_part_w(pattern);
  String name_part = path_name_part_w(pattern);

  FolderScanner scanner;
  scanner.utc_times = !(flags & LIST_LOCAL_TIMES);
  scanner.callback = filter.callback;
  scanner.callback_w = filter.callback_w;
  scanner.user_data = filter.user_data;
  int64_t total = 0;
  // The scanner writes straight into the array's last slot. That slot is a spare until its entry
  // is kept, so both ways out of the loop remove it; after a refused entry the next find fills it
  // again.
  FileInfoW* record = records.add_new();
  *record = FileInfoW();
  for (bool found = scanner.find_first_w(pattern, *record); ; found = scanner.find_next_w(*record)) {
    // Tested before `found`, which is false here too: the other way round, an abort would pass for
    // the normal end of the scan. Entries already kept stay in `records`.
    if (scanner.aborted) {
      records.remove_at(records.count - 1);
      SetLastError(ERROR_REQUEST_ABORTED);
      return -2;
    }
    if (!found) break;
    if (!(flags & LIST_NO_PUMP)) pump_messages_no_input();
    bool keep;
    // The filter has already been asked about the entry, even if it is dropped here. Dropping a
    // folder does not keep the recursion below from entering it.
    if (record->is_folder())
      keep = (flags & (LIST_FOLDERS_TOO | LIST_FOLDERS_ONLY)) != 0;
    else
      keep = !(flags & LIST_FOLDERS_ONLY) && !((flags & LIST_SKIP_SHELL_FILES) && is_shell_file(record->name));
    if (!keep) continue;
    if (!(flags & LIST_NAMES_ONLY)) record->name = path_join_w(folder, record->name);
    total += (int64_t)record->size;
    record = records.add_new();
    *record = FileInfoW();
  }
  records.remove_at(records.count - 1);

  // A second scan is needed because a pattern such as *.txt would miss the subfolders. It has no
  // callback, so the filter cannot keep a folder from being entered.
  if (flags & LIST_RECURSE) {
    FolderScanner folders;
    folders.utc_times = scanner.utc_times;
    FileInfoW sub;
    String all = path_join_w(folder, wide_text(L"*.*"));
    for (bool found = folders.find_first_w(all, sub); found; found = folders.find_next_w(sub)) {
      if (!sub.is_folder()) continue;
      // "C:\a\*.txt" with subfolder `b` becomes "C:\a\b\*.txt". The scanner holds back "." and
      // "..", which would make this recurse without end.
      String below = path_join_w(path_join_w(folder, sub.name), name_part);
      int64_t part = list_worker(below, records, flags | LIST_APPEND, filter);
      if (part == -2) return -2;
      total += part;
    }
  }
  return total;
}

void reduce_names(Vector<String>& out, int first, uint32_t flags, bool wide) {
  for (int i = first; i < out.count; i++) {
    String& name = *out.at(i);
    if (wide) {
      if (flags & LIST_NAMES_ONLY) path_keep_name_w(name);
      if (flags & LIST_NO_EXTENSION) path_remove_extension_w(name);
    } else {
      if (flags & LIST_NAMES_ONLY) path_remove_folder(name);
      if (flags & LIST_NO_EXTENSION) path_remove_extension(name);
    }
  }
}

int64_t list_names(const String& pattern_w, Vector<String>& out, uint32_t flags, const Filter& filter, bool wide) {
  Array<FileInfoW> records;
  // Names stay full paths until sorted: a time sort looks the files up.
  int64_t total = list_worker(pattern_w, records, (flags & ~(LIST_NAMES_ONLY | LIST_APPEND)), filter);
  // Returns before `out` is cleared, so an aborted listing keeps the caller's old names.
  if (total == -2) return -2;
  if (!(flags & LIST_APPEND)) out.clear();
  int first = out.count;
  for (int i = 0; i < records.count; i++) {
    String name = records.at(i)->name;
    if (!wide) name = path_from_wide(name, 0);
    out.add(name);
  }
  // The sort kind is a two-bit field: with both bits set, 0xC0, it equals neither constant and
  // nothing is sorted.
  if ((flags & LIST_SORT_MASK) == LIST_SORT_BY_TIME) {
    bool switched = (flags & LIST_ORDER_SWITCH) != 0;
    if (wide)
      sort_names_by_time_w(out, !switched);
    else
      sort_names_by_time(out, switched);
  }
  reduce_names(out, first, flags, wide);
  // Runs after the shortening so that bare names are compared: C:\a\z.txt and C:\b\c.txt come out
  // as c.txt, z.txt.
  if ((flags & LIST_SORT_MASK) == LIST_SORT_BY_NAME) sort_names(out, (flags & LIST_ORDER_SWITCH) != 0, wide);
  return total;
}

int compare_nocase_then_exact(const String& a, const String& b, bool wide) {
  int c = wide ? a.compare_w_nocase(b) : a.compare_nocase(b);
  if (c != 0) return c;
  return wide ? a.compare_w_exact(b) : a.compare(b);
}

// order[i] is the old index of the item that belongs at i: {2, 0, 1} turns x, y, z into z, x, y.
// Writing in place without the copy would overwrite items still to be read.
template <class T>
void reorder(Vector<T>& items, const std::vector<int>& order) {
  std::vector<T> copy;
  copy.reserve(order.size());
  for (int i : order) copy.push_back(*items.at(i));
  for (size_t i = 0; i < copy.size(); i++) *items.at((int)i) = copy[i];
}

// The indexes in `order` point into `stamps`, which stays put. Equal stamps compare as false in
// both directions, so such items keep their incoming order either way.
void sort_stamps(std::vector<int>& order, const std::vector<FileTimestamp>& stamps, bool oldest_first) {
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    int c = FileTimestamp::compare(stamps[a], stamps[b]);
    return oldest_first ? c < 0 : c > 0;
  });
}

}  // namespace

int64_t list_files(const String& pattern, Vector<String>& out, uint32_t flags, FolderScanCallback callback,
                   void* user_data) {
  return list_names(path_to_wide(pattern), out, flags, Filter{callback, nullptr, user_data}, false);
}

int64_t list_files_w(const String& pattern_w, Vector<String>& out, uint32_t flags, FolderScanCallbackW callback,
                     void* user_data) {
  return list_names(pattern_w, out, flags, Filter{nullptr, callback, user_data}, true);
}

int64_t list_files_into_vector_w(const String& pattern_w, Array<FileInfoW>& out, uint32_t flags,
                                 FolderScanCallbackW callback, void* user_data) {
  return list_worker(pattern_w, out, flags, Filter{nullptr, callback, user_data});
}

int64_t list_folder_files(const String& folder, Vector<String>& out, uint32_t flags, FolderScanCallback callback,
                          void* user_data) {
  if (folder.is_empty()) return -1;
  String pattern = folder;
  path_append(pattern, "*.*");
  return list_files(pattern, out, flags, callback, user_data);
}

int64_t list_folder_files_w(const String& folder_w, Vector<String>& out, uint32_t flags,
                            FolderScanCallbackW callback, void* user_data) {
  if (folder_w.is_empty()) return -1;
  return list_files_w(path_join_w(folder_w, wide_text(L"*.*")), out, flags, callback, user_data);
}

// `n` counts the original entries left at the front. Removing a folder moves the next entry to
// `i`, so `i` stays; without a sort flag the added names land behind `n` and are not tested again.
// With D holding x and y, {D, f} becomes {f, x, y}.
void expand_folders_in_list_w(Vector<String>& list, uint32_t flags) {
  int n = list.count;
  for (int i = 0; i < n;) {
    // A copy, since the list's own string is removed before the folder is listed.
    String entry = *list.at(i);
    if (folder_exists_w(entry)) {
      list.remove_at(i);
      n--;
      list_folder_files_w(entry, list, flags | LIST_APPEND);
    } else {
      i++;
    }
  }
}

void expand_folders_in_list(Vector<String>& list, uint32_t flags) {
  int n = list.count;
  for (int i = 0; i < n;) {
    String entry = *list.at(i);
    if (folder_exists(entry)) {
      list.remove_at(i);
      n--;
      list_folder_files(entry, list, flags | LIST_APPEND);
    } else {
      i++;
    }
  }
}

// Uses the stamps in the records, UTC or local as they were listed, and does not go to disk.
void sort_records_by_time(Vector<FileInfoW>& records, bool oldest_first) {
  std::vector<int> order(records.count);
  std::vector<FileTimestamp> stamps(records.count);
  for (int i = 0; i < records.count; i++) {
    order[i] = i;
    stamps[i] = records.at(i)->modified;
  }
  sort_stamps(order, stamps, oldest_first);
  reorder(records, order);
}

// Each file's time is read once before sorting, so the comparisons see fixed stamps even if a file
// changes meanwhile.
static void sort_named(Vector<String>& names, bool oldest_first, bool wide) {
  std::vector<int> order(names.count);
  std::vector<FileTimestamp> stamps(names.count);
  for (int i = 0; i < names.count; i++) {
    order[i] = i;
    String name = wide ? *names.at(i) : path_to_wide(*names.at(i));
    file_times_w(name, stamps[i], true);
  }
  sort_stamps(order, stamps, oldest_first);
  reorder(names, order);
}

void sort_names_by_time(Vector<String>& names, bool oldest_first) { sort_named(names, oldest_first, false); }
void sort_names_by_time_w(Vector<String>& names, bool oldest_first) { sort_named(names, oldest_first, true); }

void sort_names(Vector<String>& names, bool descending, bool wide) {
  std::vector<int> order(names.count);
  for (int i = 0; i < names.count; i++) order[i] = i;
  // Equal names must give false, as std::stable_sort requires a strict order. `names` stays
  // unmoved until the indexes are final.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    int c = compare_nocase_then_exact(*names.at(a), *names.at(b), wide);
    return descending ? c > 0 : c < 0;
  });
  reorder(names, order);
}
