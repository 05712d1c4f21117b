// Folder entries: the FileInfo record of one directory entry and the
// FolderScanner that walks a pattern through FindFirstFileW/FindNextFileW
// with an optional filter callback.
//
// The scanner never offers "." or "..", an empty name, or a name holding
// any of / " < > | * ? ; (such names cannot be passed on safely as path
// text or in ';'-separated lists). One search at a time; find_first closes
// an earlier one; the destructor closes the search.
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/core/string.h"
#include "qx/system/file_timestamp.h"

// One directory entry. `name` is path text in FileInfo, UTF-16 in FileInfoW.
struct FileInfo {
  uint32_t attributes = 0;
  uint64_t size = 0;
  String name;
  String short_name;  // UTF-16 as found
  FileTimestamp accessed;
  FileTimestamp modified;
  FileTimestamp created;

  bool is_folder() const { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
  // Fills the record for one path (the first match of a pattern).
  bool query(const String& path, bool utc);
};

struct FileInfoW : FileInfo {
  bool query_w(const String& path_w, bool utc);
};

// Filter answers.
inline constexpr int SCAN_ACCEPT = 0;
inline constexpr int SCAN_SKIP = 1;
inline constexpr int SCAN_ABORT = 2;

using FolderScanCallback = int (*)(const FileInfo* record, const String& folder, void* user_data);
using FolderScanCallbackW = int (*)(const FileInfoW* record, const String& folder_w, void* user_data);

class FolderScanner {
 public:
  HANDLE find = nullptr;
  String folder;    // path text
  String folder_w;  // UTF-16
  bool utc_times = true;
  UINT code_page = 0;
  FolderScanCallback callback = nullptr;
  FolderScanCallbackW callback_w = nullptr;
  void* user_data = nullptr;
  bool aborted = false;

  FolderScanner() = default;
  FolderScanner(const FolderScanner&) = delete;
  FolderScanner& operator=(const FolderScanner&) = delete;
  ~FolderScanner() { close(); }

  bool find_first_w(const String& pattern_w, FileInfoW& record);
  bool find_next_w(FileInfoW& record);
  // Path-text forms: the name is converted with code_page.
  bool find_first(const String& pattern, FileInfo& record);
  bool find_next(FileInfo& record);
  String first_name_w(const String& pattern_w);
  void close();

 private:
  // Offers entries from `data` on until one is accepted.
  bool offer(WIN32_FIND_DATAW& data, FileInfoW& record);
};

// The scanner's rule for names it never offers.
bool scan_name_is_offered_w(const wchar_t* name);
