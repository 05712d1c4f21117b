// Path transformations: absolute paths, canonical, long and short forms,
// the file system's spelling, unique numbered names and shortening for
// display.
#pragma once

#include "qx/core/string.h"

// Makes a relative path absolute against a base folder, in place; true when
// the path was changed. PATH_RELATIVE_BASE_OK: the base need not be absolute. An empty
// path, an empty base, a network path and an absolute path fail unchanged.
// "..\" at the front climbs the base; "\name" takes the base's drive; "X:name"
// takes the base's folder on drive X.
enum : int { PATH_RELATIVE_BASE_OK = 0x1 };
bool path_make_absolute(String& path, const String& base, int flags = 0);
bool path_make_absolute_w(String& path, const String& base, int flags = 0);
bool path_make_absolute_in_program_folder(String& path);
bool path_make_absolute_in_program_folder_w(String& path);
bool path_make_absolute_in_current_folder(String& path);
bool path_make_absolute_in_current_folder_w(String& path);

// Removes "." and ".." components; true when the path changed.
bool path_canonicalize(String& path);
bool path_canonicalize_w(String& path);

// The long (short 8.3) form; the input itself when the system cannot give
// one; empty for an empty path.
String long_path_name_w(const String& path);
String short_path_name_w(const String& path);

// Rewrites a path in the spelling that the file system uses for each
// component; PATH_LOWER_WHEN_UNKNOWN lower-cases it when that cannot be
// found. True when the path changed.
enum : int { PATH_LOWER_WHEN_UNKNOWN = 0x1 };
bool path_disk_case_w(String& path, int flags = 0);

// One step towards a unique name: increments the number at the end of the
// name's stem keeping its width ("report09" -> "report10"), else appends
// `number`; with PATH_NUMBER_IN_PARENTHESES the number is in parentheses
// ("report(2)"). Returns the number used.
enum : int { PATH_NUMBER_IN_PARENTHESES = 0x1 };
int path_unique_step(String& path, int number, int flags = 0);
int path_unique_step_w(String& path, int number, int flags = 0);
// While a file or folder of that name exists, takes the next step (start
// number 2); true when the name changed.
bool path_make_unique_w(String& path, int flags = 0);

// Fits a path into `maximum` characters for display: drive root, "...",
// then as many trailing components as fit (the last one cut from the left
// when even it does not fit). False (out = path) when it fits already.
bool path_shorten_w(const String& path, String& out, int maximum);
