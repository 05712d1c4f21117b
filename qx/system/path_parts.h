// Taking paths apart and building them.
//
// The backslash is the only folder separator; a letter and a colon make a
// drive part; two backslashes at the start begin a network path. Plain names
// take path text (see path_text.h): they skip a leading '|' when they look at
// characters and give a name cut out of a '|' path the marker too; the _w
// twins take UTF-16 text and count in UTF-16 units. Null or empty inputs
// give empty results, false or -1; nothing here fails otherwise.
#pragma once

#include "qx/core/string.h"

// Index of the last backslash before the first ';' outside double quotes
// (a path followed by more patterns), else of the first colon before it;
// -1 when there is neither.
int path_last_separator(const String& path);
int path_last_separator_w(const String& path);
// Where the file-name part starts: after the last backslash, else after the
// first colon, else 0.
int path_name_offset(const String& path);
int path_name_offset_w(const String& path);
// The '.' of the extension: the last '.' after the last backslash; -1.
int path_extension_offset(const String& path);
int path_extension_offset_w(const String& path);

// The text before the last separator; a drive root keeps its backslash and a
// drive letter with colon stays whole; empty without a separator.
String path_folder_part(const String& path);
String path_folder_part_w(const String& path);
String path_name_part(const String& path);
String path_name_part_w(const String& path);
String path_name_without_extension(const String& path);
String path_name_without_extension_w(const String& path);
// The extension with its '.' (path text: marked only when not ASCII).
String path_extension(const String& path);
String path_extension_w(const String& path);
String path_extension_no_dot(const String& path);
String path_extension_no_dot_w(const String& path);
// Upper-case drive letter when a letter and a colon begin the path.
char path_drive_letter(const String& path, char default_letter = 0);

// Folder (up to and including the last backslash, or the drive letter and
// colon) and name; true when the path has a backslash or a drive prefix,
// else whether it is non-empty (then all of it is the name).
bool path_split(const String& path, String& folder, String& name);
bool path_split_w(const String& path, String& folder, String& name);
// Removes and returns the folder part (no trailing backslash unless it
// follows a colon); the name stays in `path`.
String path_cut_folder(String& path);
String path_cut_folder_w(String& path);
// Removes and returns the file-name part; the folder stays with its
// trailing backslash.
String path_cut_name(String& path);
String path_cut_name_w(String& path);
void path_keep_name_w(String& path);
// Removes the last component, keeping the root ("\", "\\server\" or "X:\");
// false when already at the root.
bool path_parent(String& path);
bool path_parent_w(String& path);
// The longest folder shared by every path (UTF-16), compared ignoring case;
// empty when they share none.
String common_folder_w(const String* paths, int count);

// Appends a name with exactly one backslash between (none after a colon or
// an existing backslash); a name that starts with a backslash replaces the
// path's trailing backslash.
void path_append(String& path, const String& name);
void path_append(String& path, const char* name);
void path_append_w(String& path, const String& name);
void path_append_w(String& path, const wchar_t* name);
String path_join(const String& folder, const String& name);
String path_join_w(const String& folder, const String& name);
String path_join3(const String& folder, const String& a, const String& b);
String path_join3_w(const String& folder, const String& a, const String& b);
// Appends an extension, adding a '.' unless it starts with one.
void path_append_extension(String& path, const char* extension);
void path_append_extension_w(String& path, const wchar_t* extension);
// Replaces any extension; false (nothing done) for a blank path or an
// empty extension.
bool path_set_extension(String& path, const char* extension);
bool path_set_extension_w(String& path, const wchar_t* extension);
// Appends the extension only when the path has none (never to a blank path
// or one ending in ":\"); true when appended.
bool path_add_default_extension(String& path, const char* extension);
bool path_add_default_extension_w(String& path, const wchar_t* extension);
// Replaces the name up to its extension; false when there is no name part.
bool path_replace_name_stem_w(String& path, const wchar_t* stem);
void path_set_name_w(String& path, const wchar_t* name);
void path_remove_folder(String& path);
void path_remove_folder_w(String& path);
bool path_remove_extension(String& path);
bool path_remove_extension_w(String& path);
// Cuts the path after its last separator; false when there is no name.
bool path_remove_name(String& path);
bool path_remove_name_w(String& path);
// Removes a folder (with or without its trailing backslash, ignoring case)
// from the front of the path; true when removed.
bool path_drop_folder_prefix(String& path, const String& folder);
bool path_drop_folder_prefix_w(String& path, const String& folder);
// The same for every line of a text; the number of lines changed.
int path_drop_folder_prefix_lines(String& text, const String& folder);
int path_drop_folder_prefix_lines_w(String& text, const String& folder);
