// Shell and desktop wrappers: tray icons, the folder-browse dialog's
// callback, the font-family filter, the message box, minimising all
// windows through the shell, the user's name and session.
//
// Blocking system dialogs (the message box, through the system layer's one
// message-box seam) and the shell's automation object go through
// replaceable functions so that unattended runs can
// answer them; null restores the system's own.
#pragma once

#include <windows.h>
#include <shellapi.h>
#include <shldisp.h>

#include <cstdint>

#include "qx/containers/collection.h"
#include "qx/core/string.h"
#include "qx/system/message_seam.h"

// ---- tray icons ----
bool tray_icon_delete(HWND window, UINT id);
bool tray_icon_set_icon(HWND window, UINT id, HICON icon);
// The system call behind both (Shell_NotifyIconA); returns the previous.
using TrayNotify = BOOL(WINAPI*)(DWORD, PNOTIFYICONDATAA);
TrayNotify tray_notify_set(TrayNotify notify);

// ---- folder-browse callback ----
// BrowseRequest::flags bit: the texts are UTF-16.
inline constexpr uint32_t BROWSE_REQUEST_WIDE = 0x100000;
inline constexpr int BROWSE_TITLE_ITEM_DEFAULT = 14146;

// What the folder-browse dialog's callback needs: the folder to select, the
// dialog title and the code page its 8-bit texts are in (0 none).
struct BrowseRequest {
  String selection;  // UTF-16 with BROWSE_REQUEST_WIDE, else 8-bit
  uint32_t flags = 0;
  String title;
  UINT code_page = 0;
};

// The BFFCALLBACK: on BFFM_INITIALIZED removes the context-help button and
// selects the request's folder (again after 400 ms on Windows 7). `data`
// is a BrowseRequest*.
int CALLBACK browse_folder_callback(HWND dialog, UINT message, LPARAM param, LPARAM data);
// The wait before the second selection is sleep_ms (process.h), whose
// seam tests replace.

// ---- font families ----
inline constexpr uint32_t FONT_FILTER_TRUETYPE = 0x1;
inline constexpr uint32_t FONT_FILTER_RASTER = 0x2;
inline constexpr uint32_t FONT_FILTER_DEVICE = 0x4;
inline constexpr uint32_t FONT_FILTER_FIXED = 0x8;
inline constexpr uint32_t FONT_FILTER_VARIABLE = 0x10;

struct FontFamilyFilter {
  Collection<String>* names = nullptr;
  uint32_t flags = 0;
};

// The FONTENUMPROCA of a font enumeration; `data` is a FontFamilyFilter*.
int CALLBACK font_family_filter(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD type, LPARAM data);

// ---- message box ----
// system_message_box (owner, text, caption, type) and its one seam live in
// message_seam.h.

// ---- desktop ----
// IShellDispatch::MinimizeAll (true) or UndoMinimizeALL (false).
bool minimize_all_windows(bool minimize);
// Makes the shell's automation object (tests install a fake); returns the
// previous factory.
using ShellDispatchFactory = IShellDispatch* (*)();
ShellDispatchFactory shell_dispatch_factory_set(ShellDispatchFactory factory);

String user_name_w();
// ProcessIdToSessionId (0 = this process); 0 when the system lacks it.
DWORD process_session_id(DWORD process_id);
