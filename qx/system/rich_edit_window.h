// The system's rich-edit child window ("RichEdit20W" of riched20.dll) as
// the rich-edit control drives it: loading the library from the system
// folder, creating the window, its settings (URL detection, link events,
// text limit), streaming RTF text in, reading a range of its text and
// opening a clicked link through the shell.
//
// Every function taking a window does nothing (false, an empty result) for
// a null window.
#pragma once

#include <windows.h>
#include <richedit.h>

#include <cstdint>

#include "qx/core/geometry.h"
#include "qx/core/string.h"

// Flags of rich_edit_window_create.
constexpr uint32_t rich_edit_editable = 0x1;
constexpr uint32_t rich_edit_hidden = 0x2;

// The window's styles: child, visible, border, vertical scroll bar, tab
// stop, multi-line (0x50A10004); read-only unless editable; ES_RIGHT (0x2)
// while not hidden.
constexpr uint32_t rich_edit_base_style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE;

// Loads riched20.dll from the system folder (kept loaded); false when it
// cannot be loaded.
bool rich_edit_library_load();
// The new window over rect (inclusive) in parent, or null.
HWND rich_edit_window_create(HWND parent, const Rect& rect, uint32_t flags);
void rich_edit_text_limit_set(HWND window, int limit);
void rich_edit_link_events_enable(HWND window);
void rich_edit_url_detect_set(HWND window, bool on);
// The left and right text margins (pixels): EM_SETMARGINS, and where the
// window leaves its formatting rectangle unchanged by it (Wine's rich edit)
// the rectangle is inset from the client area by hand. Called again after
// each move, since a rectangle set by hand does not follow the window.
void rich_edit_margins_set(HWND window, int left, int right);
// Streams 8-bit RTF text in; false when the stream cannot be made or the
// window reports an error.
bool rich_edit_rtf_load(HWND window, const String& text);
bool rich_edit_stream_in(HWND window, IStream* stream);
// The UTF-16 text of [first, last); empty for last <= first.
String rich_edit_text_range_get(HWND window, int first, int last);
// On EN_LINK carrying a released left button: opens the link's text with
// the shell's "open" verb when the link check lets it through. True when
// it was opened.
bool rich_edit_link_open(HWND window, const NMHDR* notification);

// Whether a link's text (UTF-16) may go to the shell. The default lets
// through web and mail addresses only (http, https, ftp, mailto, and
// "www." names), never files or programs; a higher layer may install its
// own check. Returns the check before; null restores the default.
using RichEditLinkCheck = bool (*)(const wchar_t* link);
RichEditLinkCheck rich_edit_link_check_set(RichEditLinkCheck check);
bool rich_edit_link_is_web_address(const wchar_t* link);

// Releases the COM interface held in holder (exceptions swallowed) and
// nulls the holder.
void com_release(IUnknown** holder);
