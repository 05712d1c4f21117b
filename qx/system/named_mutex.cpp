#include "qx/system/named_mutex.h"

bool Mutex::create(const wchar_t* name) {
  close();
  handle = CreateMutexW(nullptr, FALSE, name);
  DWORD error = GetLastError();
  if (!handle) {
    // Made by another user with less access for us: it exists all the same.
    found_existing = error == ERROR_ACCESS_DENIED;
    return false;
  }
  found_existing = error == ERROR_ALREADY_EXISTS;
  return true;
}

void Mutex::close() {
  if (handle) CloseHandle(handle);
  handle = nullptr;
  found_existing = false;
}
