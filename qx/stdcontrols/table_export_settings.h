// The last export paths of tables: section "Table" of the global settings
// file, key "ExportFP" (CSV export and import) and "ExportHTMLFP" (HTML
// export), read and written through an INI_SettingsStore (path text in the
// ANSI code page).
#pragma once

#include "qx/core/string.h"

// Empty when none was stored.
String table_export_path_get(bool html);
void table_export_path_set(bool html, const String& path);
