// Numbered backups of CSV files about to be overwritten by a save.
//
// Backups live in one folder (document_backups_folder_w: the user's
// application-data folder, "Document Backups", "CSV"). A file's backups
// are named after its whole path: the path text with ASCII letters
// lower-cased, written as upper-case hexadecimal digits, two per byte
// ("C:\a.csv" gives "633A5C612E637376"). The newest backup is that name +
// ".bk0"; older generations are ".bk1" (newer) to ".bk20" (oldest), kept by
// the framework's backup rotation. A name of 256 digits or more (a path of
// more than 127 bytes) cannot be backed up.
//
// Nothing here shows a message; failures leave the reason in the last Win32
// error. Main thread only.
#pragma once

#include "qx/core/string.h"

// Older generations kept behind ".bk0".
constexpr int csv_backup_levels = 20;
// The longest base name, exclusive.
constexpr int csv_backup_name_limit = 256;

// The backups folder (UTF-16), not created here.
String document_backups_folder_w();

// The base name of a UTF-16 path (replacing name_out); false when it would
// be csv_backup_name_limit digits or longer (name_out is then empty).
bool backup_name_for_path(const String& path_w, String& name_out);
// A base name back into the UTF-16 path it was made from, in place; false
// (name unchanged) when it is not an even run of hexadecimal digits.
bool backup_name_to_path(String& name);

// Makes the newest backup of a file in the folder (both UTF-16): nothing
// when ".bk0" already holds the same bytes; otherwise the old ".bk0" is
// rotated in as generation 1 and the file copied to ".bk0". The folder is
// created (full access for the current user) when missing. False for a
// missing file, a path too long to name (last error ERROR_BAD_PATHNAME) or
// a failed copy.
bool backup_file_w(const String& path_w, const String& folder_w);
// The same for path-text names.
bool backup_before_save(const String& path, const String& folder);
