// Registry path texts: a full key path names its root by the long or the
// short name ("\HKLM\Software\X", "hkey_local_machine\Software\X"), then the
// key below it; a value path adds a backslash and the value name.
//
// Every helper comes in an 8-bit form and a UTF-16 twin (suffix _w) that
// work alike. A root name is matched without regard to letter case and only
// when a backslash or the end follows it ("HKLMX" names no root).
#pragma once

#include <windows.h>

#include "qx/core/string.h"

// Finds the root at the start of the path and removes it with the backslash
// after it; returns its handle. A leading backslash of the path is ignored;
// when no root matches the path is left as it was and the result is null.
HKEY registry_root_split(String& path);
HKEY registry_root_split_w(String& path_w);

// Cuts the last component (after the last backslash) off the path and
// returns it; the path keeps the rest without the backslash. A path without
// a backslash is all last component and is left empty.
String registry_path_split_last(String& path);
String registry_path_split_last_w(String& path_w);

// The two texts joined by exactly one backslash; an empty text gives the
// other unchanged.
String registry_path_join(const String& first, const String& second);
String registry_path_join_w(const String& first, const String& second);

// The root, the parent key path and the last component of a full path; null
// (parent and last emptied) when the path has no root.
HKEY registry_path_split_root_and_last(const String& path, String& parent, String& last);
HKEY registry_path_split_root_and_last_w(const String& path_w, String& parent_w, String& last_w);
