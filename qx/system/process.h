// Processes, program paths, devices and small process services.
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/core/date.h"

class String;

// ---- program and module paths ----
bool module_file_name_w(HMODULE module, String& out);  // false: 0 or > 1024 units
bool program_path_w(String& out);
bool program_path(String& out);  // path text
String module_path();
String program_path_string();

// ---- processes ----
// run_process flags.
constexpr unsigned RUN_WAIT = 0x1;
constexpr unsigned RUN_NEW_CONSOLE = 0x2;
constexpr unsigned RUN_IDLE_PRIORITY = 0x4;
constexpr unsigned RUN_HIGH_PRIORITY = 0x8;
constexpr unsigned RUN_HIDDEN = 0x10;
constexpr unsigned RUN_MAXIMIZED = 0x20;
constexpr unsigned RUN_MINIMIZED = 0x40;
constexpr unsigned RUN_REPORT_FAILURE = 0x80;
constexpr unsigned RUN_PUMP_WHILE_WAITING = 0x100;
constexpr unsigned RUN_INHERIT_HANDLES = 0x200;
constexpr unsigned RUN_IN_PROGRAM_FOLDER = 0x800;
// Results besides an exit code.
constexpr uint32_t RUN_STARTED = 0x80000001u;      // not waited for, or no exit code
constexpr uint32_t RUN_NOT_STARTED = 0x80000000u;

// Starts the command line (UTF-16) and, with RUN_WAIT, waits for it.
uint32_t run_process(const wchar_t* command_line, unsigned flags, const wchar_t* folder,
                     DWORD* process_id);
// The box of RUN_REPORT_FAILURE (no owner, error icon) goes through
// system_message_box (message_seam.h), whose hook tests install.

void post_quit_message(int code);
bool terminate_process(HANDLE process, uint32_t code);

struct ProcessTimes {
  DateTime creation;
  DateTime exit;
  int64_t kernel_ms;
  int64_t user_ms;
};
bool process_times(HANDLE process, ProcessTimes& out);

// "Idle", "Lowest", "Low", "Normal", "High", "Highest", "Critical",
// otherwise "Unknown".
const char* thread_priority_name(int index);
int sleep_ms(uint32_t ms);
// The one sleep behind every wait of the system layer (sleep_ms, the timed
// pumps, retried copies and replacements, the folder-browse callback):
// Sleep unless a test installs its own. Null restores Sleep; returns the
// previous one.
using SleepFunction = void (*)(uint32_t milliseconds);
SleepFunction sleep_function_set(SleepFunction sleep);
void close_handle(HANDLE handle);

// ---- devices ----
constexpr unsigned DEVICE_EXCLUSIVE = 0x1;
constexpr unsigned DEVICE_OVERLAPPED = 0x2;
// "\\.\" + name; read access, retried with no access when refused. Null on
// failure (an empty name: last error 87).
HANDLE open_device(const char* name, unsigned flags);
bool device_io_control(HANDLE device, DWORD code, void* in, DWORD in_size, void* out,
                       DWORD out_size, DWORD* returned, OVERLAPPED* overlapped);
