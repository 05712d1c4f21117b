// Message boxes of the system layer, through one seam.
//
// The registry layer, the process runner, the shell verbs and the settings
// start-up tell the user of a failure in a message box. A box blocks for
// ever where no user answers (unattended runs, tests), so every such box
// goes through system_message_box, which calls the system's message box
// unless a hook is installed. The hook receives the text and the title as
// UTF-16 and the MB_* style, and returns what the system's box would. (The
// fatal-error report keeps its own callbacks, see fatal.h.)
#pragma once

#include <windows.h>

using SystemMessageHook = int (*)(const wchar_t* text, const wchar_t* title, unsigned style);

// Installs a hook (null restores the system's box); returns the previous one.
SystemMessageHook system_message_hook_set(SystemMessageHook hook);
// No owner window; the answer of the box or of the hook.
int system_message_box(const wchar_t* text, const wchar_t* title, unsigned style);
// UTF-16 texts with an owner: MessageBoxW, or the hook.
int system_message_box_owned(HWND owner, const wchar_t* text, const wchar_t* title, unsigned style);
// 8-bit texts (ANSI code page) with an owner: MessageBoxA, or the hook with
// the texts converted to UTF-16.
int system_message_box(HWND owner, const char* text, const char* caption, UINT type);
