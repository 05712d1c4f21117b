// Fatal errors and invariant reports.
//
// The framework does not try to survive a broken invariant: every failed
// internal check ends here. The message is shown once through the installed
// fatal callback (a topmost message box by default) and the process ends with
// exit code 1 through exit(), so atexit functions and global destructors run.
// A fatal error raised while another is being reported shows nothing more.
#pragma once

#include <cwchar>

using FatalCallback = int (*)(const char* text);
using FatalCallbackW = int (*)(const wchar_t* text);

// "Internal Fatal Error\r\nModule: <module>\r\nLine: <line>".
[[noreturn]] void internal_fatal_error(const char* module, int line);
// printf-style; the text is cut to 4095 characters (UTF-16 units).
[[noreturn]] void fatal_error(const char* format, ...);
[[noreturn]] void fatal_error_w(const wchar_t* format, ...);
[[noreturn]] void fatal_exit(const char* text);
[[noreturn]] void fatal_exit_w(const wchar_t* text);

// Install a callback (null removes it); each returns what it was given.
FatalCallback fatal_callback_set(FatalCallback callback);
FatalCallbackW set_fatal_callback_w(FatalCallbackW callback);

// The callbacks installed now (null when none).
FatalCallback fatal_callback_get();
FatalCallbackW fatal_callback_get_w();

bool fatal_error_in_progress();
bool app_is_running();
void app_is_running_set(bool running);

// The callbacks installed at start-up: MessageBoxA / MessageBoxW, topmost,
// task-modal, with the error icon.
int fatal_message_box(const char* text);
int fatal_message_box_w(const wchar_t* text);
// The 8-bit box's caption: "FATAL ERROR - " and the product name of the
// vendor record (the UTF-16 box says "FATAL ERROR" alone).
constexpr int fatal_caption_size = 512;
void fatal_caption_text(char (&caption)[fatal_caption_size]);
