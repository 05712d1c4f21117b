// FolderScanner and FileInfo.
#include "qx/system/folder_scan.h"

#include <cwchar>

#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"

namespace {

// Walks the entries a pattern matches through one Win32 find handle and hands each out as a
// record. find_first_w opens the search and find_next_w steps it; both pass the raw entry to
// offer, which drops unusable names, asks the callback and moves on until an entry is accepted.
// The path-text methods run the UTF-16 ones and convert the name afterwards. False means no
// further entry, a failed start or an abort, and `aborted` tells the last apart.
void fill(const WIN32_FIND_DATAW& data, FileInfoW& record, bool utc) {
  record.attributes = data.dwFileAttributes;
  // The cast comes before the shift because shifting a 32-bit value by 32 is undefined. High 1 and
  // low 0 give 4294967296 bytes.
  record.size = ((uint64_t)data.nFileSizeHigh << 32) | data.nFileSizeLow;
  record.name.assign_w(data.cFileName);
  record.short_name.assign_w(data.cAlternateFileName);
  if (utc) {
    record.accessed = file_time_to_timestamp(data.ftLastAccessTime);
    record.modified = file_time_to_timestamp(data.ftLastWriteTime);
    record.created = file_time_to_timestamp(data.ftCreationTime);
  } else {
    record.accessed = file_time_to_local_timestamp(data.ftLastAccessTime);
    record.modified = file_time_to_local_timestamp(data.ftLastWriteTime);
    record.created = file_time_to_local_timestamp(data.ftCreationTime);
  }
}

// The base-class assignment copies each field, then only `name` is replaced; short_name stays
// UTF-16.
void to_path_text(const FileInfoW& from, FileInfo& to, UINT code_page) {
  static_cast<FileInfo&>(to) = static_cast<const FileInfo&>(from);
  to.name = path_from_wide(from.name, (int)code_page);
}

}  // namespace

bool scan_name_is_offered_w(const wchar_t* name) {
  if (!name || !name[0]) return false;
  if (std::wcscmp(name, L".") == 0 || std::wcscmp(name, L"..") == 0) return false;
  return std::wcspbrk(name, L"/\"<>|*?;") == nullptr;
}

// A null handle means no search is open, so closing twice does nothing.
void FolderScanner::close() {
  if (find) FindClose(find);
  find = nullptr;
}

// Judges the entry already in `data` before fetching another. `record` is filled before the
// callback answers, so after a false result it can hold a refused entry.
bool FolderScanner::offer(WIN32_FIND_DATAW& data, FileInfoW& record) {
  for (;;) {
    if (scan_name_is_offered_w(data.cFileName)) {
      fill(data, record, utc_times);
      int answer = SCAN_ACCEPT;
      if (callback) {
        FileInfo text;
        to_path_text(record, text, code_page);
        answer = callback(&text, folder, user_data);
      } else if (callback_w) {
        answer = callback_w(&record, folder_w, user_data);
      }
      // An answer other than accept or abort counts as a skip.
      if (answer == SCAN_ACCEPT) return true;
      if (answer == SCAN_ABORT) {
        aborted = true;
        close();
        SetLastError(ERROR_REQUEST_ABORTED);
        return false;
      }
    }
    if (!FindNextFileW(find, &data)) {
      close();
      return false;
    }
  }
}

bool FolderScanner::find_first_w(const String& pattern_w, FileInfoW& record) {
  close();
  aborted = false;
  try {
    String pattern = pattern_w;
    // FindFirstFileW fails on a path that ends in a backslash.
    if (pattern.length_w() > 0 && pattern.c_str_w()[pattern.length_w() - 1] == L'\\')
      pattern.keep_range_w(0, pattern.length_w() - 1);
    folder_w = path_folder_part_w(pattern);
    folder = path_from_wide(folder_w, (int)code_page);
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(pattern.c_str_w(), &data);
    // Failure is INVALID_HANDLE_VALUE, not null; stored in `find`, it would look like an open
    // search to close().
    if (h == INVALID_HANDLE_VALUE) return false;
    find = h;
    return offer(data, record);
  } catch (...) {
    find = nullptr;
    return false;
  }
}

bool FolderScanner::find_next_w(FileInfoW& record) {
  if (aborted) {
    SetLastError(ERROR_REQUEST_ABORTED);
    return false;
  }
  if (!find) return false;
  WIN32_FIND_DATAW data;
  if (!FindNextFileW(find, &data)) {
    close();
    return false;
  }
  return offer(data, record);
}

// Works on a local record, so the caller's stays untouched when nothing is found.
bool FolderScanner::find_first(const String& pattern, FileInfo& record) {
  FileInfoW wide;
  if (!find_first_w(path_to_wide(pattern), wide)) return false;
  to_path_text(wide, record, code_page);
  return true;
}

bool FolderScanner::find_next(FileInfo& record) {
  FileInfoW wide;
  if (!find_next_w(wide)) return false;
  to_path_text(wide, record, code_page);
  return true;
}

// Closes the search at once, so a find_next after this returns false.
String FolderScanner::first_name_w(const String& pattern_w) {
  FileInfoW record;
  if (!find_first_w(pattern_w, record)) return String();
  close();
  return record.name;
}

bool FileInfo::query(const String& path, bool utc) {
  FolderScanner scanner;
  scanner.utc_times = utc;
  return scanner.find_first(path, *this);
}

bool FileInfoW::query_w(const String& path_w, bool utc) {
  FolderScanner scanner;
  scanner.utc_times = utc;
  return scanner.find_first_w(path_w, *this);
}
