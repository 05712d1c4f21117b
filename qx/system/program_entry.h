// The program entry's steps and the orderly exit.
//
// The program's WinMain hands its arguments and the product's start-up
// (`app_main`) to `program_entry_run`, which:
//   1. stores GetTickCount as the start tick;
//   2. stores the show mode;
//   3. calls app_main with the 8-bit command line; its result is the exit code;
//   4-5. stops the sound worker when it was started and pumps messages until
//        it has ended;
//   6-8. the balloon-help timer, the balloon-help window and a popup menu
//        still open (hooks of the higher layers);
//   9. deletes the files registered for deletion at exit;
//   10. shuts the window system down (hook);
//   11. removes the crash handler (hook);
//   12. clears the program-running flag (app_is_running becomes false);
//   13. returns the exit code.
// A hook that no layer registered is skipped. Nothing is started after exit.
// There is no exception handling around the steps.
//
// Exit deletions: two lists (8-bit path text and UTF-16 paths) of files that
// must not outlive the run. A null or empty path adds nothing; any other is
// appended as passed, duplicates included. Step 9 deletes the 8-bit list
// first, then the UTF-16 list, each in insertion order, results ignored,
// and leaves both empty. A file that cannot be deleted now (in use) is
// deleted at the next restart.
#pragma once

#include <windows.h>

#include <cstdint>

class String;

using AppMain = int (*)(const char* command_line);

int program_entry_run(AppMain app_main, HINSTANCE instance, const char* command_line,
                      int show_command);

uint32_t start_tick_get();
int start_show_command_get();

// The exit steps that layers above this one provide.
enum ExitHook {
  EXIT_HOOK_BALLOON_TIMER_STOP,   // step 6
  EXIT_HOOK_BALLOON_HIDE,         // step 7
  EXIT_HOOK_POPUP_MENU_CLOSE,     // step 8 (closes an open popup menu, if any)
  EXIT_HOOK_WINDOW_SYSTEM_SHUTDOWN,  // step 10
  EXIT_HOOK_CRASH_HANDLER_REMOVE,    // step 11
  EXIT_HOOK_COUNT
};
using ExitHookFunction = void (*)();
// Registers (null removes) the function of one exit step; returns the
// previous one.
ExitHookFunction exit_hook_set(ExitHook step, ExitHookFunction function);

void exit_delete_register(const char* path);
void exit_delete_register(const String& path);
void exit_delete_register_w(const wchar_t* path);
void exit_delete_register_w(const String& path);
void exit_delete_all();
// Paths waiting in each list.
int exit_delete_count();
int exit_delete_count_w();
// The deletion step 9 calls for each path (8-bit path text, or UTF-16 when
// wide); by default the file is deleted. Tests observe the order through it.
// Null restores the default; returns the previous one.
using ExitDeleteFunction = void (*)(const String& path, bool wide);
ExitDeleteFunction exit_delete_function_set(ExitDeleteFunction function);
// Clean-up of the two lists at the end of the process (the files themselves
// are deleted by the entry, not here).
void exit_delete_lists_free();
