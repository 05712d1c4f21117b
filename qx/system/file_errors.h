// The framework's file error codes and their fixed English texts.
//
// File::open and the whole-file operations return one of these codes; the
// caller shows the text. Any code outside 0 and 2..22 reads as "unknown".
#pragma once

#include <cwchar>

enum FileError : int {
  FILE_OK = 0,
  FILE_ERROR_UNKNOWN = 1,
  FILE_ERROR_INVALID_NAME = 2,
  FILE_ERROR_NOT_FOUND = 3,
  FILE_ERROR_NO_FOLDER = 4,
  FILE_ERROR_LOCKED = 5,
  FILE_ERROR_READ = 6,
  FILE_ERROR_WRITE = 7,
  FILE_ERROR_TOO_MANY_OPEN = 8,
  FILE_ERROR_INVALID_PARAMETER = 9,
  FILE_ERROR_EXISTS = 10,
  FILE_ERROR_TOO_MANY_INDEXED = 11,
  FILE_ERROR_ACCESS_DENIED = 12,
  FILE_ERROR_READ_ONLY = 13,
  FILE_ERROR_CORRUPTED = 14,
  FILE_ERROR_DELETE = 15,
  FILE_ERROR_TOO_LARGE = 16,
  FILE_ERROR_ABORTED = 17,
  FILE_ERROR_CREATE_FOLDER = 18,
  FILE_ERROR_NETWORK_PATH = 19,
  FILE_ERROR_NOT_READY = 20,
  FILE_ERROR_NO_DRIVE = 21,
  FILE_ERROR_ERASE_VERIFY = 22,
};

const char* file_error_text(int code);
const wchar_t* file_error_text_w(int code);

// The framework code for a Win32 error of CreateFileW (without the checks
// that need the file name: path-not-found and access-denied map to 4 and 12
// here; File::open refines them).
int file_error_from_win32(unsigned long error);
