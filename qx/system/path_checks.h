// Tests and comparisons of paths and file names.
//
// Character sets are picked by the low two bits of a flags word: 0 no
// wildcards allowed, 1 '*' allowed, 2 '?' allowed, 3 both allowed.
#pragma once

#include "qx/core/string.h"

enum : int {
  PATH_WILDCARDS_MASK = 0x3,  // the wildcard set:
  PATH_NO_WILDCARDS = 0x0,
  PATH_STAR_ALLOWED = 0x1,
  PATH_QUESTION_MARK_ALLOWED = 0x2,
  PATH_BOTH_WILDCARDS_ALLOWED = 0x3,
  PATH_TRIM_BLANKS = 0x4,             // trim blanks first (else an outer blank is invalid)
  PATH_MUST_BE_ABSOLUTE = 0x20,
  PATH_TRAILING_BACKSLASH_OK = 0x80,
};

// Characters that may not occur in a file name / in a path.
const char* file_name_invalid_chars(int flags);
const char* path_invalid_chars(int flags);

// After leading blanks (and a '|'), the path begins with two backslashes or
// with a letter, a colon and a backslash.
bool path_is_absolute(const String& path);
bool path_is_absolute_w(const String& path);
bool path_starts_with_drive_root_w(const String& path);

// Flags: the wildcard set, PATH_TRIM_BLANKS, PATH_MUST_BE_ABSOLUTE and
// PATH_TRAILING_BACKSLASH_OK.
bool path_is_valid_w(const String& path, int flags);
bool path_is_valid_folder_w(const String& path, int flags = 0);
// False for an empty name, a name that begins or ends with whitespace
// (unless PATH_TRIM_BLANKS) and a name with a character of the file-name set.
bool file_name_is_valid_w(const String& name, int flags);
// A name part without dots: not blank, none of "\/"<>|*?:;.".
bool name_part_is_valid(const String& name);
bool name_part_is_valid_w(const String& name);

// The extension equals the given one (with or without its '.'), ignoring
// case.
bool path_has_extension(const String& path, const char* extension);
bool path_has_extension_w(const String& path, const wchar_t* extension);
bool extension_equals(const char* a, const char* b);
// A null-terminated list of extensions.
bool extension_is_any_of(const char* extension, ...);

// Equal ignoring case after removing trailing backslashes.
bool same_path_w(const String& a, const String& b);
// Three-way UTF-16 comparison ignoring case (path text converted first).
int compare_paths(const String& a, const String& b);
int compare_paths_w(const String& a, const String& b);
// Equal ignoring case (invariant locale); two empty names are equal.
bool path_equals(const String& a, const String& b);
bool path_equals_w(const String& a, const String& b);
// Null-terminated lists of C strings (path text / UTF-16).
bool path_equals_any(const String& name, const char* first, ...);
bool path_equals_any_w(const String& name, const wchar_t* first, ...);

// Empty or only space, CR, LF and tab.
bool text_is_blank(const String& text);
bool text_is_blank_w(const String& text);
