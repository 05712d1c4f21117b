// Shell verbs: opening or editing a file or folder through the shell
// (elevating when a default open is refused), exploring a folder, and
// running a command line through the shell.
//
// ShellExecuteW / ShellExecuteA go through replaceable functions (a real
// call can start programs or hand a URL to the desktop's browser); null
// restores the system's. A command line whose program is quoted keeps the
// blanks of its path: it is never split inside the quotes.
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/core/string.h"

using ShellExecuteWFunction = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
using ShellExecuteAFunction = HINSTANCE(WINAPI*)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);
ShellExecuteWFunction shell_execute_w_function_set(ShellExecuteWFunction function);
ShellExecuteAFunction shell_execute_a_function_set(ShellExecuteAFunction function);

// UTF-16 texts; verb null = the default verb. A refused ("access denied")
// default or "open" verb is repeated with "runas".
bool shell_execute_w(const wchar_t* file, const wchar_t* parameters, const wchar_t* folder, const wchar_t* verb,
                     int show);
// 8-bit path texts; '|' texts and "file:///" URLs are handled (see the
// source).
bool shell_execute(const char* file, const char* parameters, const char* folder, const char* verb, int show);
bool shell_open(const char* file, const char* folder, int show);
bool shell_open_w(const wchar_t* file, const wchar_t* folder, int show);
bool shell_edit(const char* file, const char* folder, int show);
bool shell_edit_w(const wchar_t* file, const wchar_t* folder, int show);
// The default-verb open of a document (no arguments, SW_SHOWNORMAL).
bool shell_open_document(const String& path);
bool shell_open_document_w(const String& path_w);

inline constexpr uint32_t EXPLORE_OPEN = 0x10000;  // open instead of "explore"
inline constexpr uint32_t EXPLORE_FILE_FOLDER = 0x800000;  // the path is a file's
bool shell_explore_folder_w(const String& path, uint32_t flags);

inline constexpr uint32_t RUN_ELEVATED = 0x1;
inline constexpr uint32_t RUN_NATIVE = 0x2;  // 64-bit Windows: redirection off
bool shell_run_command(const String& command_line, const String* folder, uint32_t flags);
// The program and parameters of a command line as shell_run_command splits
// them (path text).
void shell_command_split(const String& command_line, String& file, String& parameters);
