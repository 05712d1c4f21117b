// Texts of the framework's file error codes.
#include "qx/system/file_errors.h"

#include <windows.h>

namespace {

// Maps Win32 errors to the framework's codes and the codes to fixed texts. The texts are listed
// once and expanded into a narrow and a wide table, so both have the same entries in the same
// order. A code is used directly as the index, which ties the order of this list to the FileError
// values: entry 3 is "The file was not found." and FILE_ERROR_NOT_FOUND is 3. A new text therefore
// goes in at the position of its code.
#define QX_FILE_ERROR_TEXTS(X)                                                  \
  X("Success.")                                                                 \
  X("An unknown error occurred.")                                               \
  X("The filename is invalid.")                                                 \
  X("The file was not found.")                                                  \
  X("The directory does not exist.")                                            \
  X("The file is locked by another application.")                               \
  X("Failed to read the file into memory.")                                     \
  X("Failed to write data to the file.")                                        \
  X("Too many files are already open.")                                         \
  X("An invalid parameter was used.")                                           \
  X("The file already exists.")                                                 \
  X("Too many indexed files exist.")                                            \
  X("Access denied.")                                                           \
  X("The file's Read-Only attribute is set.")                                   \
  X("The file's contents are corrupted.")                                       \
  X("Deletion failed.")                                                         \
  X("The file is too large to load into memory.")                               \
  X("Aborted by the user.")                                                     \
  X("Failed to create the directory.")                                          \
  X("The network path is not valid.")                                           \
  X("The device is not ready (usually because no disk is inserted).")           \
  X("The drive does not exist.")                                                \
  X("Erasure verification failed.")

#define QX_NARROW(text) text,
// A narrow literal placed next to an empty wide one joins it as a wide literal, so the list itself
// needs no L prefixes.
#define QX_WIDE(text) L"" text,
const char* const kTexts[] = {QX_FILE_ERROR_TEXTS(QX_NARROW)};
const wchar_t* const kTextsW[] = {QX_FILE_ERROR_TEXTS(QX_WIDE)};
#undef QX_NARROW
#undef QX_WIDE

// Counted from the narrow table but valid for both, as they expand the same list: 23 entries,
// codes 0 to 22.
const int kCount = (int)(sizeof kTexts / sizeof kTexts[0]);

}  // namespace

// Codes such as -1 or 23 fall back to entry 1 instead of indexing outside the table. The result
// points to static text, which the caller must not free.
const char* file_error_text(int code) {
  if (code < 0 || code >= kCount || code == 1) return kTexts[1];
  return kTexts[code];
}

const wchar_t* file_error_text_w(int code) {
  if (code < 0 || code >= kCount || code == 1) return kTextsW[1];
  return kTextsW[code];
}

// Call it only after a failure: an error value of 0 is not listed and would come back as
// FILE_ERROR_UNKNOWN, not FILE_OK.
int file_error_from_win32(unsigned long error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND: return FILE_ERROR_NOT_FOUND;
    case ERROR_PATH_NOT_FOUND: return FILE_ERROR_NO_FOLDER;
    case ERROR_INVALID_DRIVE: return FILE_ERROR_NO_DRIVE;
    case ERROR_TOO_MANY_OPEN_FILES: return FILE_ERROR_TOO_MANY_OPEN;
    case ERROR_ACCESS_DENIED: return FILE_ERROR_ACCESS_DENIED;
    case ERROR_NOT_READY: return FILE_ERROR_NOT_READY;
    case ERROR_SHARING_VIOLATION: return FILE_ERROR_LOCKED;
    // Six network errors share one code, so the caller cannot tell a missing server from a refused
    // or dropped connection.
    case ERROR_REM_NOT_LIST:
    case ERROR_BAD_NETPATH:
    case ERROR_NETNAME_DELETED:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_BAD_NET_NAME:
    case ERROR_NO_NET_OR_BAD_PATH: return FILE_ERROR_NETWORK_PATH;
    case ERROR_FILE_EXISTS: return FILE_ERROR_EXISTS;
    case ERROR_INVALID_PARAMETER: return FILE_ERROR_INVALID_PARAMETER;
    case ERROR_INVALID_NAME: return FILE_ERROR_INVALID_NAME;
    default: return FILE_ERROR_UNKNOWN;
  }
}
