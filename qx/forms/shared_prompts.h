// The shared prompts: asking whether to abort an operation, and checking,
// or creating, a folder the user named, each with its message box.
// Paths are UTF-16 texts.
// Main thread only.
#pragma once

#include "qx/core/string.h"

class WindowBase;

// The style of the abort question (question icon, wide text).
constexpr uint32_t prompt_abort_style = 0x2200000;

// True means abort: at once while the session ends, else after the user
// chose "Abort" (the prompt, or "Abort the operation?" when empty).
bool confirm_abort(WindowBase* parent, const String& prompt_w);
// False, after its error box, for a blank path or one of illegal syntax.
bool check_folder_spec(WindowBase* parent, const String& path_w);
// check_folder_spec, then creates the folder and its parents; false after
// "Failed to create folder:" and the system's text.
bool create_folder_or_report(WindowBase* parent, const String& path_w);
