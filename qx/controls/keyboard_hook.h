// The keyboard hook of form windows: the procedure that the window system's
// WH_KEYBOARD hook calls (keyboard_hook_procedure_set). It swallows
// Windows+Down and turns it into the main window's minimise command, or its
// unmaximise command when the window is maximised or docked (at most once
// per keyboard_hook_repeat_ms; the commands are the window layer's
// command_minimize and command_unmaximize), and routes F1 to F12
// and Delete past native child windows to the outermost framework window as
// the registered messages "Quillox KeyDown" / "Quillox KeyUp" when the focus
// control asks for them. Every other event goes on to the next hook.
// Main thread only.
#pragma once

#include <windows.h>

#include <cstdint>

// The least time between two commands posted for Windows+Down.
constexpr uint32_t keyboard_hook_repeat_ms = 250;

LRESULT form_keyboard_hook(int code, WPARAM virtual_key, LPARAM key_data);

// Installs form_keyboard_hook as the window system's hook procedure.
void form_keyboard_hook_install();
// Forgets when the last Windows+Down command was posted (tests).
void form_keyboard_hook_reset();
