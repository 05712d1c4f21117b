// The system services the framework's popup windows (message boxes, text
// windows, balloon help) and the form window's command guard call, behind
// one table that tests replace: reading a text aloud, opening a document
// with its program, deleting a file at the next restart, keeping the system
// awake and asking for the active window. Ticks, the cursor and sounds have
// seams of their own (window_tick_count, input_cursor_pos and the sound
// recorder).
// Main thread only.
#pragma once

#include <windows.h>

#include <cstdint>

class String;

struct PopupServices {
  bool (*speak)(const wchar_t* text) = nullptr;        // speak_text_w
  bool (*shell_open)(const String& path_w) = nullptr;  // shell_open_document_w
  // file_delete with DELETE_AT_RESTART; false when it could not be scheduled.
  bool (*restart_delete)(const String& path_w) = nullptr;
  uint32_t (*keep_awake)(int kind) = nullptr;  // keep_system_awake
  HWND (*active_window)() = nullptr;           // GetActiveWindow
};

// Installs the table (null entries, or null, restore the system's calls);
// returns the one installed before.
PopupServices popup_services_set(const PopupServices* services);
// The installed table; every entry is callable.
const PopupServices& popup_services();
