// Message boxes of the system layer, through a seam.
//
// The registry layer and the settings start-up tell the user of a failure in
// a message box. A box blocks for ever where no user answers (unattended
// runs, tests), so every such box goes through system_message_box, which
// calls MessageBoxW unless a hook is installed. The hook receives the text,
// the title and the MB_* style and returns what MessageBoxW would.
#pragma once

using SystemMessageHook = int (*)(const wchar_t* text, const wchar_t* title, unsigned style);

// Installs a hook (null restores MessageBoxW); returns the previous one.
SystemMessageHook system_message_hook_set(SystemMessageHook hook);
// No owner window; the answer of the box or of the hook.
int system_message_box(const wchar_t* text, const wchar_t* title, unsigned style);

// The system's text for an error code (FormatMessageW, from the system's
// table), line breaks at the end removed; empty when the system has none.
// Result: UTF-16 text.
class String;
String system_error_message_w(unsigned long code);
