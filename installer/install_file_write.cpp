// The install run's file writer.
#include "installer/install_file_write.h"

#include <cstring>

#include "installer/installer_failures.h"
#include "installer/installer_globals.h"
#include "installer/installer_texts.h"
#include "qx/core/codepage.h"
#include "qx/system/file_ops.h"
#include "qx/system/file_transfer.h"
#include "qx/system/folders.h"
#include "qx/system/system_errors.h"

namespace {

// Puts one block of memory on disk as a file, and falls back to a replacement at the next restart
// when the target cannot be written. install_file_write runs up to three attempts, each creating
// the file, writing it in pieces and, if the product flags ask, comparing it with the source. A
// written file then gets its time and attributes. Otherwise the failure text is built from the
// last system error, so that error is saved before any call that could change it. The product
// flags are shared with the rest of the run: they steer the attempts and receive the restart mark.
constexpr DWORD WRITE_PIECE = 1u << 20;

bool reboot_replace_system(const String& temporary_w, const String& target_w) {
  return MoveFileExW(temporary_w.c_str_w(), target_w.c_str_w(),
                     MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING) != 0;
}

RebootReplaceFunction reboot_replace = reboot_replace_system;

// Gives a reference, because register_replacement sets a bit through it. Before the script is
// built the reference goes to a local zero word, so reads find no options and a bit set there
// never reaches the script.
uint64_t& product_flags() {
  static uint64_t none = 0;
  return setup_script.built() ? setup_script->product_flags : none;
}

String wide(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}

// last_error_text_w reads the thread's last error, so a code saved earlier has to be put back
// first.
String error_text_w(DWORD error) {
  SetLastError(error);
  return last_error_text_w();
}

// The folder part of a path (up to its last backslash), empty when none.
String folder_of(const String& path_w) {
  int n = path_w.length_w();
  while (n > 0 && path_w.wchar_at(n - 1) != L'\\' && path_w.wchar_at(n - 1) != L'/') n--;
  // For "C:\app\a.txt" the scan stops at n = 7, just past the last backslash, and the result is
  // "C:\app". A path with no separator, or with its only one in front, gives an empty text.
  return n > 1 ? path_w.substr_w(0, n - 1) : String();
}

// Caps each write at WRITE_PIECE, which also keeps the 64-bit size within a DWORD: 2.5 MiB goes
// out as 1, 1 and 0.5 MiB. A short write counts as a failure; a size of 0 writes nothing and
// succeeds.
bool write_all(HANDLE h, const void* data, int64_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    DWORD piece = size > WRITE_PIECE ? WRITE_PIECE : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(h, p, piece, &written, nullptr) || written != piece) return false;
    p += piece;
    size -= piece;
  }
  return true;
}

// Reads the file back and compares it with the data.
bool same_content(HANDLE h, const void* data, int64_t size) {
  LARGE_INTEGER zero = {};
  LARGE_INTEGER length = {};
  // Comparing the lengths first catches extra bytes at the end, which the loop below would not
  // see.
  if (!GetFileSizeEx(h, &length) || length.QuadPart != size) return false;
  // Writing left the file pointer at the end, so reading has to start over from the beginning.
  if (!SetFilePointerEx(h, zero, nullptr, FILE_BEGIN)) return false;
  const char* p = static_cast<const char*>(data);
  String buffer;
  char* b = buffer.length_set(static_cast<int>(WRITE_PIECE));
  while (size > 0) {
    DWORD piece = size > WRITE_PIECE ? WRITE_PIECE : static_cast<DWORD>(size);
    DWORD read = 0;
    if (!ReadFile(h, b, piece, &read, nullptr) || read != piece || memcmp(b, p, piece) != 0) return false;
    p += piece;
    size -= piece;
  }
  return true;
}

bool set_times(HANDLE h, const FileTimestamp* time) {
  if (time == nullptr) return true;
  FILETIME local;
  FILETIME utc;
  // SetFileTime takes UTC while the request holds local time. The one value becomes the creation,
  // access and write time.
  if (!time->to_file_time(local) || !file_time_local_to_utc(local, utc)) return false;
  return SetFileTime(h, &utc, &utc, &utc) != 0;
}

// Read access is needed for same_content, which reads through the same handle. Share mode 0 keeps
// others from opening the file while it is being written, and CREATE_ALWAYS empties a file already
// there.
HANDLE create_file(const String& path_w) {
  return CreateFileW(path_w.c_str_w(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

enum AttemptResult { ATTEMPT_WRITTEN, ATTEMPT_NOT_WRITTEN, ATTEMPT_DIFFERENT };

// One attempt: the file created and written (and verified when asked); the
// handle stays open on success.
AttemptResult attempt(const InstallFileRequest& r, HANDLE& h) {
  h = create_file(r.path_w);
  if (h == INVALID_HANDLE_VALUE) return ATTEMPT_NOT_WRITTEN;
  if (!write_all(h, r.data, r.size)) {
    // CloseHandle may change the last error, which install_file_write reads after this returns.
    DWORD error = GetLastError();
    CloseHandle(h);
    h = INVALID_HANDLE_VALUE;
    SetLastError(error);
    return ATTEMPT_NOT_WRITTEN;
  }
  if ((product_flags() & PRODUCT_VERIFY_WRITTEN_FILES) && !same_content(h, r.data, r.size)) {
    DWORD error = GetLastError();
    CloseHandle(h);
    h = INVALID_HANDLE_VALUE;
    SetLastError(error);
    return ATTEMPT_DIFFERENT;
  }
  return ATTEMPT_WRITTEN;
}

// After a first failure: the missing folder made, blocking attributes
// cleared when the product asks.
void prepare_retry(const String& path_w) {
  String folder = folder_of(path_w);
  if (!folder.is_empty() && !folder_exists_w(folder)) create_folder_w(folder);
  // CREATE_ALWAYS is denied on an existing file that is read-only, hidden or system, so without
  // this the later attempts would fail in the same way.
  if (product_flags() & PRODUCT_CLEAR_BLOCKING_ATTRIBUTES)
    file_attribute_bits_w_set(path_w, 0, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
}

void append_8(String& failures, const String& text_w) {
  String text;
  wide_to_multibyte_str(text_w, text, CP_ACP, "?");
  failures.append(text);
}

// Applies only to paths with a drive letter; a share path gives false. GetDriveTypeW needs the
// root with its backslash, such as "D:\".
bool drive_missing(const String& path_w, wchar_t& letter) {
  if (path_w.length_w() < 2 || path_w.wchar_at(1) != L':') return false;
  letter = path_w.wchar_at(0);
  wchar_t root[] = {letter, L':', L'\\', 0};
  return GetDriveTypeW(root) == DRIVE_NO_ROOT_DIR;
}

// Writes the data to a temporary file beside the target and registers it
// to replace the target at the next restart; adds the outcome to `message`.
// The temporary file is deleted whenever the registration fails.
bool register_replacement(const InstallFileRequest& r, String& message) {
  // The temporary file goes into the target's own folder and so stays on its volume; a delayed
  // move cannot cross volumes.
  String temporary = temp_file_name_w(folder_of(r.path_w), String(), TEMP_NAME_NO_FALLBACK);
  if (temporary.is_empty()) {
    String error = last_error_text_w();
    message.append_many_w(L"Failed to register '", r.path_w.c_str_w(),
                          L"' for replacement because no temporary file could be created.\r\n", error.c_str_w(),
                          L"\r\n\r\n", nullptr);
    return false;
  }
  HANDLE h = create_file(temporary);
  bool ok = h != INVALID_HANDLE_VALUE && write_all(h, r.data, r.size) && set_times(h, r.time);
  // Saved before CloseHandle can change it. The handle is closed before registering, and a failed
  // registration replaces this code with its own.
  DWORD error = GetLastError();
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  if (ok) {
    ok = reboot_replace(temporary, r.path_w);
    error = GetLastError();
  }
  if (!ok) {
    message.append_many_w(L"Failed to register '", r.path_w.c_str_w(), L"' for replacement with temporary file '",
                          temporary.c_str_w(), L"'\r\n", error_text_w(error).c_str_w(), L"\r\n\r\n", nullptr);
    DeleteFileW(temporary.c_str_w());
    return false;
  }
  // The end step in install_log.cpp reads this bit and then shows the plain closing message
  // instead of the summary page.
  product_flags() |= PRODUCT_RESTART_PENDING;
  message.append_many_w(L"\"", r.path_w.c_str_w(),
                        L"\" was successfully registered for replacement.\r\nTemporary file is \"", temporary.c_str_w(),
                        L"\"\r\nReboot will be required.\r\n\r\n", nullptr);
  return true;
}

// The third failure: the message, perhaps a registered replacement.
bool report_not_written(const InstallFileRequest& r, DWORD error, String& failures, bool& registered) {
  String message = wide(L"\r\n");
  message.append_many_w(installer_text(TEXT_WRITE_FAILED).c_str_w(), L" ", r.path_w.c_str_w(), L"\r\n", nullptr);
  wchar_t letter = 0;
  if (drive_missing(r.path_w, letter)) {
    wchar_t line[64];
    swprintf(line, 64, L"Drive %c: is not present.\r\n", letter);
    message.append_w(line);
  } else {
    String system_text = error_text_w(error);
    if (!system_text.is_empty()) message.append_many_w(system_text.c_str_w(), L"\r\n\r\n", nullptr);
    // Either the request or the product may allow a replacement. A name the system rejects as
    // invalid is left out, since a restart would not make it valid.
    bool allowed = r.replace_allowed || (product_flags() & PRODUCT_REPLACE_IN_USE_FILES);
    if (allowed && error != ERROR_INVALID_NAME && register_replacement(r, message)) {
      // A registered replacement goes to the log and not to `failures`, so it does not by itself
      // make the run end with a failure summary.
      log_write_string_w(message);
      registered = true;
      return false;
    }
  }
  append_8(failures, message);
  return false;
}

}  // namespace

RebootReplaceFunction reboot_replace_function_set(RebootReplaceFunction function) {
  RebootReplaceFunction previous = reboot_replace;
  reboot_replace = function ? function : reboot_replace_system;
  return previous;
}

bool reboot_replace_register(const String& temporary_w, const String& target_w) {
  return reboot_replace(temporary_w, target_w);
}

bool install_file_write(const InstallFileRequest& r, String& failures, bool& registered) {
  registered = false;
  if (r.size < 0) report_corrupt_installer(INSTALL_FILE_ERROR_SIZE);
  HANDLE h = INVALID_HANDLE_VALUE;
  AttemptResult result = ATTEMPT_NOT_WRITTEN;
  DWORD error = 0;
  for (int i = 0; i < INSTALL_FILE_ATTEMPTS; i++) {
    // Waits only between attempts, so a file that stays blocked costs two pauses of 50 ms, giving
    // a short lock time to clear.
    if (i > 0) Sleep(INSTALL_FILE_RETRY_MS);
    result = attempt(r, h);
    if (result == ATTEMPT_WRITTEN) break;
    // Read before prepare_retry, whose folder and attribute calls may overwrite it. After the loop
    // it holds the error of the last attempt.
    error = GetLastError();
    if (i == 0 && result == ATTEMPT_NOT_WRITTEN) prepare_retry(r.path_w);
  }
  // A file that was written but reads back differently is reported as a failure without trying a
  // replacement at restart.
  if (result == ATTEMPT_DIFFERENT) {
    String message = installer_text(TEXT_WRITE_FAILED);
    message.append_many_w(L" ", r.path_w.c_str_w(), L"\r\n", error_text_w(error).c_str_w(), L"\r\n\r\n", nullptr);
    append_8(failures, message);
    return false;
  }
  if (result != ATTEMPT_WRITTEN) return report_not_written(r, error, failures, registered);
  // The time is set through the handle still open from the attempt, after the last write, which
  // would otherwise update it. The attributes follow by path once the file is closed.
  set_times(h, r.time);
  CloseHandle(h);
  if (r.attributes != INSTALL_FILE_NO_ATTRIBUTES)
    file_attribute_bits_w_set(r.path_w, static_cast<uint32_t>(r.attributes), INSTALL_FILE_ATTRIBUTE_MASK);
  return true;
}
