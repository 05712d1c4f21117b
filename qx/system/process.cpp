/*
 * Starts and ends programs, finds their paths and talks to devices through the Windows API.
 * run_process wraps run_process_unguarded so that an exception inside it becomes a result value;
 * the inner function turns flags into start-up data, picks the start folder, creates the process
 * and optionally waits. Two kernel32 functions are looked up at run time through kernel32_entry.
 * The state shared between calls is the sleep function pointer, which sleep_ms calls and
 * sleep_function_set swaps.
 */
#include "qx/system/process.h"

#include <cwchar>
#include <vector>

#include "qx/core/string.h"
#include "qx/system/message_pump.h"
#include "qx/system/message_seam.h"
#include "qx/system/path_text.h"
#include "qx/system/system_errors.h"

namespace {

constexpr DWORD module_name_limit = 1024;
// Longest time in milliseconds that window messages stay unhandled during a pumping wait; the end
// of the process cuts a slice short.
constexpr DWORD wait_slice_ms = 75;

bool is_blank_text(const wchar_t* p) {
  if (!p) return true;
  for (; *p; ++p)
    if (*p != L' ' && *p != L'\t' && *p != L'\r' && *p != L'\n') return false;
  return true;
}

// The folder of the program the command line names (a leading quote
// removed), when that folder exists; empty otherwise.
String program_folder_of(const wchar_t* command_line) {
  const wchar_t* p = command_line;
  while (*p == L' ' || *p == L'\t') ++p;
  bool quoted = *p == L'"';
  if (quoted) ++p;
  // An unquoted program name ends at the first blank, a quoted one at the closing quote or the end
  // of the line. For "C:\Tools\run.exe" -x the last slash is the one before run.exe, so the folder
  // is C:\Tools. A bare run.exe has no slash and gives an empty result.
  const wchar_t* end = p;
  while (*end && (quoted ? *end != L'"' : (*end != L' ' && *end != L'\t'))) ++end;
  const wchar_t* slash = nullptr;
  for (const wchar_t* q = p; q < end; ++q)
    if (*q == L'\\' || *q == L'/') slash = q;
  String folder;
  if (!slash) return folder;
  folder.assign_w(p, static_cast<int>(slash - p));
  DWORD attributes = GetFileAttributesW(folder.c_str_w());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
    folder.clear();
  return folder;
}

uint32_t run_process_unguarded(const wchar_t* command_line, unsigned flags,
                               const wchar_t* folder, DWORD* process_id) {
  // Cleared before any check, so the caller reads 0 whenever no process was started.
  if (process_id) *process_id = 0;
  if (is_blank_text(command_line)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return RUN_NOT_STARTED;
  }
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  if (flags & RUN_MAXIMIZED) {
    si.wShowWindow = SW_SHOWMAXIMIZED;
  } else if (flags & RUN_MINIMIZED) {
    si.wShowWindow = SW_MINIMIZE;
  } else if (flags & RUN_HIDDEN) {
    si.wShowWindow = SW_HIDE;
  }
  // Windows ignores wShowWindow without this flag. When several show flags are passed, maximized
  // wins over minimized and minimized over hidden.
  if (flags & (RUN_MAXIMIZED | RUN_MINIMIZED | RUN_HIDDEN)) si.dwFlags = STARTF_USESHOWWINDOW;
  DWORD creation = NORMAL_PRIORITY_CLASS;
  if (flags & RUN_NEW_CONSOLE) creation |= CREATE_NEW_CONSOLE;
  if (flags & RUN_HIGH_PRIORITY) {
    creation |= HIGH_PRIORITY_CLASS;
  } else if (flags & RUN_IDLE_PRIORITY) {
    creation |= IDLE_PRIORITY_CLASS;
  }
  String start_folder;
  // A null folder and a blank one differ: only null lets RUN_IN_PROGRAM_FOLDER choose the
  // program's folder. A blank folder leaves start_folder empty, and the new process then starts in
  // the caller's current directory.
  if (folder && !is_blank_text(folder)) {
    start_folder.assign_w(folder);
  } else if (!folder && (flags & RUN_IN_PROGRAM_FOLDER)) {
    start_folder = program_folder_of(command_line);
  }
  // CreateProcessW may write into its command line, so it gets a private copy. The + 1 takes the
  // terminating NUL along: a.exe becomes 6 units.
  std::vector<wchar_t> line(command_line, command_line + wcslen(command_line) + 1);
  PROCESS_INFORMATION pi = {};
  SetLastError(0);
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr,
                      (flags & RUN_INHERIT_HANDLES) != 0, creation, nullptr,
                      start_folder.is_empty() ? nullptr : start_folder.c_str_w(), &si, &pi)) {
    // Taken at once, because building the text and showing the box can change the last error; it
    // is put back after the box.
    DWORD error = GetLastError();
    if (flags & RUN_REPORT_FAILURE) {
      String text;
      text.assign_w(L"Unable to create process:\r\n");
      text.append_w(command_line);
      text.append_w(L"\r\n\r\n");
      text.append(system_error_text_w(error));
      system_message_box(text.c_str_w(), L"Error", MB_OK | MB_ICONERROR);
      SetLastError(error);
    }
    return RUN_NOT_STARTED;
  }
  if (process_id) *process_id = pi.dwProcessId;
  uint32_t result = RUN_STARTED;
  if (flags & RUN_WAIT) {
    // The pumping wait keeps the caller's windows alive by handling messages after each slice that
    // times out. The plain wait blocks the thread until the process ends.
    if (flags & RUN_PUMP_WHILE_WAITING) {
      while (WaitForSingleObject(pi.hProcess, wait_slice_ms) == WAIT_TIMEOUT) pump_messages();
    } else {
      WaitForSingleObject(pi.hProcess, INFINITE);
    }
    DWORD code = 0;
    // The exit code can be asked for only while the process handle is open, so this comes before
    // the handles are closed.
    result = GetExitCodeProcess(pi.hProcess, &code) ? code : RUN_STARTED;
  }
  // Closing both handles gives up the caller's references; a process that was not waited for keeps
  // running.
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return result;
}

using GetProcessTimesFn = BOOL(WINAPI*)(HANDLE, LPFILETIME, LPFILETIME, LPFILETIME, LPFILETIME);
using DeviceIoControlFn = BOOL(WINAPI*)(HANDLE, DWORD, LPVOID, DWORD, LPVOID, DWORD, LPDWORD,
                                        LPOVERLAPPED);

template <class Fn>
Fn kernel32_entry(const char* name) {
  // The static is set on the first call for a given Fn, and later calls return it without looking
  // at name. Each function therefore needs a pointer type of its own. A failed lookup is kept as
  // null too.
  static Fn fn = reinterpret_cast<Fn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), name)));
  return fn;
}

DateTime datetime_from_filetime(const FILETIME& ft) {
  // The result is in UTC with whole seconds, as no local time conversion is made and the
  // milliseconds are dropped. A time that Windows can't convert gives a default DateTime.
  SYSTEMTIME st;
  if (!FileTimeToSystemTime(&ft, &st)) return DateTime();
  return DateTime(Date(st.wYear, st.wMonth, st.wDay), TimeOfDay(st.wHour, st.wMinute, st.wSecond));
}

int64_t filetime_ms(const FILETIME& ft) {
  // A FILETIME counts units of 100 ns, so 10000 of them make a millisecond: 25000000 units become
  // 2500 ms. The high half is widened before the shift, as shifting a 32-bit value by 32 is
  // undefined.
  return static_cast<int64_t>((static_cast<uint64_t>(ft.dwHighDateTime) << 32) |
                              ft.dwLowDateTime) / 10000;
}

}  // namespace

bool module_file_name_w(HMODULE module, String& out) {
  wchar_t buffer[module_name_limit + 1];
  DWORD n = GetModuleFileNameW(module, buffer, module_name_limit);
  // GetModuleFileNameW returns the buffer size when it has to cut the path, so 1024 means a cut
  // path and 1023 is the longest length accepted.
  if (n == 0 || n >= module_name_limit) {
    out.clear();
    return false;
  }
  out.assign_w(buffer, static_cast<int>(n));
  return true;
}

bool program_path_w(String& out) { return module_file_name_w(nullptr, out); }

bool program_path(String& out) {
  String wide;
  bool ok = program_path_w(wide);
  out = path_from_wide(wide);
  return ok;
}

// Gives the UTF-16 path, while program_path_string gives path text. A failed lookup is seen here
// only as an empty string.
String module_path() {
  String out;
  program_path_w(out);
  return out;
}

String program_path_string() {
  String out;
  program_path(out);
  return out;
}

uint32_t run_process(const wchar_t* command_line, unsigned flags, const wchar_t* folder,
                     DWORD* process_id) {
  try {
    return run_process_unguarded(command_line, flags, folder, process_id);
  } catch (...) {
    SetLastError(0x8000FFFF);
    return RUN_NOT_STARTED;
  }
}

void post_quit_message(int code) { PostQuitMessage(code); }

bool terminate_process(HANDLE process, uint32_t code) {
  // A null handle means the calling process, which then ends at once, without the exit steps of
  // program_entry_run.
  return TerminateProcess(process ? process : GetCurrentProcess(), code);
}

bool process_times(HANDLE process, ProcessTimes& out) {
  auto get_times = kernel32_entry<GetProcessTimesFn>("GetProcessTimes");
  if (!get_times) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return false;
  }
  FILETIME creation, exit, kernel, user;
  if (!get_times(process ? process : GetCurrentProcess(), &creation, &exit, &kernel, &user))
    return false;
  out.creation = datetime_from_filetime(creation);
  out.exit = datetime_from_filetime(exit);
  // Kernel and user times are durations rather than dates, so they become milliseconds instead of
  // a DateTime.
  out.kernel_ms = filetime_ms(kernel);
  out.user_ms = filetime_ms(user);
  return true;
}

// The index is a position from 0 to 6, not a Windows thread priority: 0 gives "Idle" here, while
// Windows uses 0 for normal.
const char* thread_priority_name(int index) {
  static const char* const names[] = {"Idle", "Lowest", "Low", "Normal",
                                      "High", "Highest", "Critical"};
  return index >= 0 && index < 7 ? names[index] : "Unknown";
}

namespace {
void system_sleep(uint32_t ms) { Sleep(ms); }
SleepFunction sleep_now = system_sleep;
}  // namespace

int sleep_ms(uint32_t ms) {
  sleep_now(ms);
  return 0;
}

SleepFunction sleep_function_set(SleepFunction sleep) {
  SleepFunction previous = sleep_now;
  // sleep_now is not null at any time, so sleep_ms can call it without a check.
  sleep_now = sleep ? sleep : system_sleep;
  return previous;
}

void close_handle(HANDLE handle) {
  // Null is skipped, so a failed open_device result can be passed on directly.
  if (handle) CloseHandle(handle);
}

HANDLE open_device(const char* name, unsigned flags) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  String path("\\\\.\\");
  path.append(name);
  // The escaped literal above is \\.\, so the name C: opens \\.\C:. A share mode of 0 makes other
  // opens fail while this handle lives.
  DWORD share = (flags & DEVICE_EXCLUSIVE) ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE;
  DWORD attributes = (flags & DEVICE_OVERLAPPED) ? FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED
                                                 : FILE_ATTRIBUTE_NORMAL;
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, attributes,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED)
    h = CreateFileA(path.c_str(), 0, share, nullptr, OPEN_EXISTING, attributes, nullptr);
  // CreateFileA reports failure as INVALID_HANDLE_VALUE, which is not null; it is mapped so that
  // callers test for null only.
  return h == INVALID_HANDLE_VALUE ? nullptr : h;
}

bool device_io_control(HANDLE device, DWORD code, void* in, DWORD in_size, void* out,
                       DWORD out_size, DWORD* returned, OVERLAPPED* overlapped) {
  auto control = kernel32_entry<DeviceIoControlFn>("DeviceIoControl");
  if (!control) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return false;
  }
  if (!device) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  // Cleared so that the catch below can tell whether the call had already set an error; only then
  // is that error kept.
  SetLastError(0);
  DWORD ignored = 0;
  try {
    // DeviceIoControl needs a place for the byte count when there is no OVERLAPPED, so a local one
    // stands in for a null pointer.
    return control(device, code, in, in_size, out, out_size, returned ? returned : &ignored,
                   overlapped);
  } catch (...) {
    if (GetLastError() == 0) SetLastError(ERROR_WRITE_FAULT);
    return false;
  }
}
