// Hands the entries a folder scan finds to a registered callback: each with
// the caller's data, its path made relative to a base when one is set; a
// callback answer of SCAN_ABORT stops the scan. Counts the files and
// folders handed on; the counters can be reset and set.
#pragma once

#include "qx/core/string.h"
#include "qx/system/folder_scan.h"

// One entry as the callback sees it: a copy of the record and its path
// (UTF-16; relative to the base when set).
struct ScanEntry {
  FileInfoW record;
  String path_w;
};
using ScanEntryCallback = int (*)(const ScanEntry& entry, void* user_data);

class ScanDispatcher {
 public:
  ScanEntryCallback callback = nullptr;
  void* user_data = nullptr;
  String base_w;  // empty: paths stay as found
  bool stop = false;
  int files = 0;
  int folders = 0;

  // The callback's answer (SCAN_ACCEPT without a callback); SCAN_ABORT sets
  // stop.
  int dispatch(const FileInfoW& record, const String& path_w);
  void counters_reset() { counters_set(0, 0); }
  void counters_set(int file_count, int folder_count) {
    files = file_count;
    folders = folder_count;
  }
};
