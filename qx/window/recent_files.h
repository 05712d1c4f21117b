// The recent-files list of a window, its menu entries and its settings
// form, and the feedback mail link.
//
// The list (WindowBase::recent_files) holds paths, most recent first, at
// most recent_files_max of them, without two that differ only in ASCII
// letter case. Menus show the first nine as "&1  path" ... "&9  path" with
// the commands 11023 to 11031; the settings keep the list as the counted
// list "FileHistory". Main thread only.
#pragma once

#include "qx/core/string.h"

class Menu;
class WindowBase;

constexpr int recent_files_max = 30;
constexpr int recent_files_menu_max = 9;
constexpr int recent_file_command_first = 11023;
constexpr int recent_file_command_last = 11031;
// Menu option flags of a recent-file entry (besides the UTF-16 text flag).
constexpr uint32_t recent_file_option_flags = 0x210;
// Paths longer than this are shown as "..." and their last 57 characters.
constexpr int recent_file_display_max = 60;
constexpr const char* recent_files_key = "FileHistory";

// recent_file_add flags.
constexpr int recent_add_quiet = 0x1;   // other instances are not told
constexpr int recent_add_append = 0x2;  // a new path goes to the end

// Removes the entries 11023-11031, then adds a separator and the first nine
// entries (nothing when the list is empty, which sets the window's
// no-recent-files state bit).
void recent_files_menu_add(WindowBase* window, Menu* menu);

// What tells other instances that a window's options changed (the standard
// window commands install theirs); null restores none.
using OptionsChangedFunction = void (*)(WindowBase& window);
OptionsChangedFunction options_changed_function_set(OptionsChangedFunction function);

// "mailto:" + address + "?subject=" + the URL-encoded "Feedback - " +
// version line.
String feedback_link_make(const char* address);
