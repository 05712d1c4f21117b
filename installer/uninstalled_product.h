// What the uninstaller reads of the product's uninstall entry: every value
// the install run left there, each with its default when it is missing or
// cannot be read.
#pragma once

#include <windows.h>

#include <cstdint>

#include "installer/uninstall_entry.h"
#include "qx/core/string.h"

// The entry's values. Texts marked _w are UTF-16, the others 8-bit.
struct UninstalledProduct {
  String display_name_w;
  String install_folder_w;
  uint64_t product_flags = 0;
  uint32_t product_flags2 = 0;
  uint32_t bitness = 0;
  UninstallEntryBackground background;
  String version;
  String uninstall_subdir_w;
  String add_to_path_subfolder_w;
  String fonts;
  uint32_t shortcut_mode = 0;
  String notify_url;
  String desktop_folder_w;
  String support_offer;
  String shared_folder_w;
  String start_menu_folder_w;
  String uninstall_batches[2];
  String shared_files;
  String product_registry_w;

  // The install folder joined with the uninstall subfolder.
  String uninstall_folder_w() const;
};

// Reads DisplayName and InstallLocation (the refusal of an empty install
// folder comes between them and the rest).
void uninstalled_product_read_names(HKEY entry, UninstalledProduct& out);
// Reads every other value, in the entry's order.
void uninstalled_product_read_rest(HKEY entry, UninstalledProduct& out);

// A DWORD value, or the default.
uint32_t entry_dword(HKEY entry, const wchar_t* name, uint32_t default_value);
// A text value (UTF-16), or empty.
String entry_text_w(HKEY entry, const wchar_t* name);
// A text value in the 8-bit interface (code page of the system), or empty.
String entry_text_8(HKEY entry, const wchar_t* name);
