// Shortcut files: a shell link made from a target, its arguments, working
// folder and icon, saved as a ".LNK" file, on the desktop or in the Start
// menu's programs folder. Nothing here shows a window; every operation
// reports by its result.
#pragma once

#include <windows.h>
#include <shobjidl.h>

#include "qx/core/string.h"

// Shortcut flags.
inline constexpr int SHORTCUT_MINIMIZED = 0x2;  // shown minimised, not activated
inline constexpr int SHORTCUT_MAXIMIZED = 0x4;
// Flag of the desktop and Start-menu saves: the all users' folder.
inline constexpr int SHORTCUT_ALL_USERS = 0x1;

// What a shortcut points at (UTF-16 texts; empty ones are not set).
struct ShortcutValues {
  String target_w;
  String arguments_w;
  String working_folder_w;
  String icon_w;  // empty: the target's own icon
  int flags = 0;
};

// A new shell link holding the values (the caller releases it); E_INVALIDARG
// for an empty target, else the failing system result.
HRESULT shortcut_create(const ShortcutValues& values, IShellLinkW** out);

// Saves the link as path_w (".LNK" appended unless the name ends so in any
// letter case), creating its folder; true when saved.
bool shortcut_save(const String& path_w, const ShortcutValues& values);

// Saves as `name_w` below the all users' desktop (SHORTCUT_ALL_USERS) or
// the user's; the full path of the file, empty when not saved.
String desktop_shortcut_save(const String& name_w, const ShortcutValues& values, int flags);

// Saves as the relative name below the all users' programs folder
// (SHORTCUT_ALL_USERS) or the user's; on Windows 95 and 98 with
// SHORTCUT_ALL_USERS also below the user's programs folder when that path
// differs (second_w, else empty). The first path, empty when not saved.
String start_menu_shortcut_save(const String& relative_w, const ShortcutValues& values, int flags,
                                String& second_w);
