// The install run's file writer.
//
// Every file the installer puts down goes through install_file_write: it
// tries three times (creating a missing folder, and clearing read-only,
// hidden and system when the product asks, after the first failure), can
// verify what it wrote, and sets the file's time and attributes. A file it
// cannot write (in use, say) is written beside it under a temporary name
// and registered to replace it at the next restart, when the caller or the
// product allows that. Failures are appended to the caller's failure text;
// nothing here shows a message.
#pragma once

#include <windows.h>

#include <cstdint>

#include "installer/install_log.h"
#include "qx/core/string.h"
#include "qx/system/file_timestamp.h"

// ProductFlags bits the writer reads (it sets PRODUCT_RESTART_PENDING).
inline constexpr uint64_t PRODUCT_REPLACE_IN_USE_FILES = 1ull << 11;
inline constexpr uint64_t PRODUCT_VERIFY_WRITTEN_FILES = 1ull << 18;
inline constexpr uint64_t PRODUCT_CLEAR_BLOCKING_ATTRIBUTES = 1ull << 19;

// The attributes the writer may give a file: read-only, hidden, system,
// archive, temporary and offline.
inline constexpr uint32_t INSTALL_FILE_ATTRIBUTE_MASK = 0x1127;
// No attributes to apply.
inline constexpr int64_t INSTALL_FILE_NO_ATTRIBUTES = -1;

inline constexpr int INSTALL_FILE_ATTEMPTS = 3;
inline constexpr DWORD INSTALL_FILE_RETRY_MS = 50;
// Corrupt-installer number of a negative size.
inline constexpr int INSTALL_FILE_ERROR_SIZE = 5;

// Registers `temporary_w` to replace `target_w` at the next restart (the
// system's delayed move unless a test replaces it); false with the last
// error set.
using RebootReplaceFunction = bool (*)(const String& temporary_w, const String& target_w);
RebootReplaceFunction reboot_replace_function_set(RebootReplaceFunction function);
// Registers through the function in place.
bool reboot_replace_register(const String& temporary_w, const String& target_w);

struct InstallFileRequest {
  String path_w;
  const void* data = nullptr;
  int64_t size = 0;
  const FileTimestamp* time = nullptr;  // local time; null: left as written
  int64_t attributes = INSTALL_FILE_NO_ATTRIBUTES;
  bool replace_allowed = false;
};

// Writes the file; true when written. False with the failure appended to
// `failures` (8-bit); `registered` is then true when a replacement at the
// next restart was registered instead (ProductFlags bit 14 set, the
// message logged too). A negative size ends the run as a corrupt installer.
bool install_file_write(const InstallFileRequest& request, String& failures, bool& registered);
