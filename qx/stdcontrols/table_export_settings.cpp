// The last export paths of tables (table_export_settings.h).
#include "qx/stdcontrols/table_export_settings.h"

#include "qx/system/ini_settings_store.h"

namespace {

const char* table_export_path_key(bool html) { return html ? "ExportHTMLFP" : "ExportFP"; }

}  // namespace

String table_export_path_get(bool html) {
  INI_SettingsStore store;
  String path;
  // The writing flag sets the direction of exchange_string: here it fills path, in
  // table_export_path_set it stores the text.
  store.writing = false;
  if (!store.set_path("Table") || !store.exchange_string(table_export_path_key(html), path)) path.clear();
  return path;
}

void table_export_path_set(bool html, const String& path) {
  INI_SettingsStore store;
  // A copy is needed because exchange_string works in both directions and so takes a string it may
  // change.
  String text = path;
  store.writing = true;
  if (store.set_path("Table")) store.exchange_string(table_export_path_key(html), text);
}
