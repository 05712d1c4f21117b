// Environment strings, the Windows and temporary folders, and system
// switches (keep awake, WOW64 file-system redirection, shutdown state).
#pragma once

#include <cstdint>

class String;

bool expand_environment_strings(String& text);    // 8-bit, ANSI code page
bool expand_environment_strings_w(String& text);  // UTF-16
bool environment_variable_w_get(const wchar_t* name, String& out);

String windows_folder();
String windows_folder_w();
// The temporary folder, always ending with a backslash ("c:\temp\" when the
// system gives none).
String temp_folder();
String temp_folder_w();

// Kinds of keep_system_awake.
constexpr int KEEP_SYSTEM_AWAKE = 1;
constexpr int KEEP_DISPLAY_AWAKE = 2;
// Any other kind returns to normal. Returns the previous state (0 with last
// error 120 when the system lacks the function).
uint32_t keep_system_awake(int kind);
bool disable_fs_redirection(void** old_value);
bool revert_fs_redirection(void* old_value);
bool system_shutting_down();
