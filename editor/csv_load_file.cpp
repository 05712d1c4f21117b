// Reading a CSV file whole (see csv_load_file.h).
#include "editor/csv_load_file.h"

#include <windows.h>

#include "qx/system/file_errors.h"
#include "qx/system/system_errors.h"

namespace {

// Brings a file into memory in two steps that share one CSV_FileImage: the open fills its handle
// and lock_failed, then the read fills its text. The first failing code ends up in out.error, and
// csv_file_read decides whether the handle stays open. That code can then be turned into a message
// by csv_load_failure_text_w.
constexpr uint32_t kLockedOpen = FOPEN_EXISTING | FOPEN_NO_SHARING_RETRY;
constexpr uint32_t kSharedOpen = FOPEN_EXISTING | FOPEN_READ_ONLY | FOPEN_SHARE_READ;

// Step one: the open, with the read-only fallback of a locked file.
int csv_file_open(const String& path, bool lock_file, CSV_FileImage& out) {
  if (!lock_file) return out.file.open(path, kSharedOpen);
  int code = out.file.open(path, kLockedOpen);
  if (code != FILE_ERROR_LOCKED) return code;
  code = out.file.open(path, kSharedOpen);
  if (code == FILE_OK) out.lock_failed = true;
  return code;
}

// Step two: every byte into out.text.
int csv_file_bytes(CSV_FileImage& out) {
  int64_t size = out.file.size();
  if (size < 0) return FILE_ERROR_READ;
  // Must precede the casts to int: 4294967297 bytes would become 1.
  if (size > csv_load_size_max) return csv_load_out_of_memory;
  String bytes;
  char* p = bytes.try_set_length_exact(static_cast<int>(size));
  // For an empty file a null pointer is no failure.
  if (!p && size > 0) return csv_load_out_of_memory;
  if (size > 0 && !(out.file.seek(0) && out.file.read_raw(p, static_cast<int>(size)))) return FILE_ERROR_READ;
  out.text = std::move(bytes);
  return FILE_OK;
}

}  // namespace

bool csv_file_read(const String& path, bool lock_file, CSV_FileImage& out) {
  out.lock_failed = false;
  out.error = csv_file_open(path, lock_file, out);
  if (out.error == FILE_OK) out.error = csv_file_bytes(out);
  // The read-only fallback handle also stays open, as lock_file is still true.
  if (out.error != FILE_OK || !lock_file) out.file.close();
  if (out.error != FILE_OK) {
    out.text.reset();
    // The fallback may have set it before the read failed.
    out.lock_failed = false;
    return false;
  }
  return true;
}

String csv_load_failure_text_w(int error) {
  String text;
  text.assign_w(L"Failed to load the CSV file.\r\n\r\n");
  if (error == csv_load_out_of_memory) {
    String reason = system_error_text_w(ERROR_NOT_ENOUGH_MEMORY);
    text.append_w(reason.c_str_w(), reason.length_w());
  } else {
    text.append_w(file_error_text_w(error));
  }
  return text;
}
