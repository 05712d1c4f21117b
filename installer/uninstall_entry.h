// The product's entry in the system's list of installed programs.
//
// The entry is a key below UNINSTALL_ENTRIES_KEY of installer_machine_root()
// (utility_services.h), named by the uninstall entry name. Besides what the
// system shows, it keeps what the uninstaller and a later installation read
// back: the flag words, shared files, fonts, folders, uninstall batches and
// the background's look. The
// values are written in one fixed order; "drop when empty" values are
// deleted instead of written empty, so a reinstall clears what an earlier
// one left. The entry counts as saved when UninstallString reads back as
// written; otherwise the failure summary says uninstall will not work.
#pragma once

#include <cstdint>

#include "installer/setup_script.h"
#include "qx/containers/deque.h"
#include "qx/core/string.h"

inline constexpr wchar_t UNINSTALL_ENTRIES_KEY[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// Custom value types and the corrupt-installer number of any other.
inline constexpr uint8_t CUSTOM_VALUE_TEXT = 1;
inline constexpr uint8_t CUSTOM_VALUE_EXPAND_TEXT = 2;
inline constexpr uint8_t CUSTOM_VALUE_NUMBER = 4;
inline constexpr int CUSTOM_VALUE_ERROR_TYPE = 200;

// A bitmap's TPI setting that is not stored.
inline constexpr int32_t BITMAP_TPI_NONE = -1;

// The background window's look as the entry keeps it.
struct UninstallEntryBackground {
  String display_title_w;
  uint32_t title_color = 0;
  uint32_t top_color = 0;
  uint32_t bottom_color = 0;
  bool mono_color = false;
  double title_size = 0;
  double copyright_size = 0;
  uint8_t title_shadow = 0;
  uint8_t title_position = 0;
  uint8_t copyright_pos = 0;
  String title_font;
  String taskbar_text;
  String copyright_font;
  String copyright_text_w;
  uint32_t copyright_color = 0;  // COLORREF
  bool has_bitmap = false;       // ProductFlags bit 15 and bitmap data
  uint32_t bitmap_size = 0;
  int32_t bitmap_tpi = BITMAP_TPI_NONE;
  uint32_t stretch_mode = 0;
};

// Everything the entry holds. Texts marked _w are UTF-16, the others 8-bit
// in the installer's code page.
struct UninstallEntryValues {
  String entry_name_w;
  String uninstaller_path_w;
  String product_name_w;
  String installer_path_w;
  String publisher_w;
  uint8_t bitness = 0;
  String version;
  String no_downgrade_below;
  String display_icon_w;  // the written "product.ico", empty when none
  String product_registry_w;
  String start_menu_folder_w;
  String shared_folder_w;
  String fonts;
  uint64_t product_flags = 0;
  uint32_t product_flags2 = 0;
  String uninstall_batches[2];
  String shared_files;
  String uninstall_subdir_w;
  String add_to_path_subfolder_w;
  uint32_t shortcut_mode = 0;
  String notify_url;
  String support_offer;
  String desktop_folder_w;
  int64_t required_bytes = 0;  // cluster-rounded sizes plus the extra space
  UninstallEntryBackground background;
  const Deque<CustomValue>* custom_values = nullptr;
  String install_folder_w;
  String install_date;  // empty: today, as "yymmdd" formats it
};

// A file size rounded up to whole clusters (0 stays 0).
int64_t cluster_rounded_size(int64_t size, uint32_t cluster);

// "%.6f" with trailing zeros and a trailing point removed.
String size_setting_text(double value);

// Writes the entry; failures go to the failure summary (8-bit). True when
// UninstallString read back as written. A custom value of an unknown type
// ends the run as a corrupt installer.
bool write_uninstall_entry(const UninstallEntryValues& values, String& failures);
