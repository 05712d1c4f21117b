/*
 * Wraps Windows calls for environment text, system folders, sleep prevention, WOW64 redirection
 * and shutdown state. The text functions let the system fill a local buffer, check the returned
 * count and only then copy into a String. The 8-bit and UTF-16 forms work alike but convert
 * nothing between them.
 */
#include "qx/system/environment.h"

#include <windows.h>

#include <vector>

#include "qx/core/string.h"
#include "qx/system/system_lookups.h"

namespace {

constexpr DWORD expand_buffer_units = 32000;

void ensure_backslash_w(String& folder) {
  int n = folder.length_w();
  if (n == 0 || folder.wchar_at(n - 1) != L'\\') folder.append_wchar(L'\\');
}

}  // namespace

bool expand_environment_strings(String& text) {
  std::vector<char> buffer(expand_buffer_units);
  DWORD n = ExpandEnvironmentStringsA(text.c_str(), buffer.data(), expand_buffer_units - 1);
  if (n == 0) return false;
  // The call was offered one unit less than the buffer holds, so this last unit is free for a
  // terminator and assign cannot run past the end.
  buffer[expand_buffer_units - 1] = 0;
  text.assign(buffer.data());
  return true;
}

bool expand_environment_strings_w(String& text) {
  std::vector<wchar_t> buffer(expand_buffer_units);
  DWORD n = ExpandEnvironmentStringsW(text.c_str_w(), buffer.data(), expand_buffer_units - 1);
  if (n == 0) return false;
  buffer[expand_buffer_units - 1] = 0;
  text.assign_w(buffer.data());
  return true;
}

bool environment_variable_w_get(const wchar_t* name, String& out) {
  out.clear();
  DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  // This size counts the terminator, while the second call's count does not: "abc" gives 4, then
  // 3. A variable set to empty text gives 1, then 0, and so returns false like a missing one.
  if (size == 0 || size > 65536) return false;
  std::vector<wchar_t> buffer(size);
  DWORD n = GetEnvironmentVariableW(name, buffer.data(), size);
  // A count of size or more means the value grew between the two calls and did not fit.
  if (n == 0 || n >= size) return false;
  out.assign_w(buffer.data(), static_cast<int>(n));
  return true;
}

String windows_folder() {
  char buffer[MAX_PATH + 1] = {};
  UINT n = GetWindowsDirectoryA(buffer, MAX_PATH);
  // A count of MAX_PATH or more is the space needed, not a length written, so it yields an empty
  // folder as failure does.
  return String(n && n < MAX_PATH ? buffer : "");
}

String windows_folder_w() {
  wchar_t buffer[MAX_PATH + 1] = {};
  UINT n = GetWindowsDirectoryW(buffer, MAX_PATH);
  String out;
  if (n && n < MAX_PATH) out.assign_w(buffer, static_cast<int>(n));
  return out;
}

String temp_folder() {
  char buffer[MAX_PATH + 1] = {};
  DWORD n = GetTempPathA(MAX_PATH, buffer);
  String out(n && n < MAX_PATH ? buffer : "c:\\temp");
  if (out.is_empty() || out.c_str()[out.length - 1] != '\\') out.append("\\");
  return out;
}

String temp_folder_w() {
  wchar_t buffer[MAX_PATH + 1] = {};
  DWORD n = GetTempPathW(MAX_PATH, buffer);
  String out;
  out.assign_w(n && n < MAX_PATH ? buffer : L"c:\\temp");
  ensure_backslash_w(out);
  return out;
}

uint32_t keep_system_awake(int kind) {
  auto set_state = system_lookups.set_thread_execution_state;
  if (!set_state) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return 0;
  }
  // ES_CONTINUOUS keeps the request in force until this thread's next such call. Sent alone, for
  // any other kind, it clears the earlier request.
  EXECUTION_STATE state = ES_CONTINUOUS;
  if (kind == KEEP_SYSTEM_AWAKE) state |= ES_SYSTEM_REQUIRED;
  if (kind == KEEP_DISPLAY_AWAKE) state |= ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED;
  return set_state(state);
}

bool disable_fs_redirection(void** old_value) {
  using Fn = BOOL(WINAPI*)(PVOID*);
  // Looked up at run time, so a system without the function gives false instead of failing to load
  // the program. Redirection is switched per thread: pass the value stored here to
  // revert_fs_redirection on the same thread.
  auto fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "Wow64DisableWow64FsRedirection")));
  return fn && fn(old_value);
}

bool revert_fs_redirection(void* old_value) {
  using Fn = BOOL(WINAPI*)(PVOID);
  auto fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "Wow64RevertWow64FsRedirection")));
  return fn && fn(old_value);
}

bool system_shutting_down() { return GetSystemMetrics(SM_SHUTTINGDOWN) != 0; }
