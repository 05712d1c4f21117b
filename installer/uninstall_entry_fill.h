// What the uninstall entry takes from the script and the install drive
// besides the run's own folders and lists: the background window's look,
// the space the installation takes, the product icon written beside the
// uninstaller, the texts the uninstaller reads back; and the registry value
// the script names to record the install folder in.
#pragma once

#include <cstdint>

#include "installer/setup_script.h"
#include "installer/uninstall_entry.h"
#include "qx/core/string.h"

// ProductFlags bit: the background bitmap is installed and kept.
inline constexpr uint64_t PRODUCT_BACKGROUND_BITMAP = 1ull << 15;

inline constexpr wchar_t PRODUCT_ICON_NAME[] = L"product.ico";

// The background values as the script sets them (8-bit texts that are
// kept as UTF-16 are converted from code page 1252).
UninstallEntryBackground uninstall_entry_background(const SetupScript& script, bool mono_color);

// The script's icon bytes written as PRODUCT_ICON_NAME into the folder and
// recorded for removal; the written path, or empty when the script carries
// no icon or the file could not be written.
String product_icon_write(const SetupScript& script, const String& folder_w);

// The installation's size on the drive of the folder: the archive's file
// sizes rounded up to the drive's clusters, the uninstaller and the
// script's extra space.
int64_t install_required_bytes(const String& install_folder_w);

// The entry's values that come from the script alone: the background, the
// icon, the uninstaller's texts and the required size.
void uninstall_entry_script_values(UninstallEntryValues& values, const SetupScript& script, bool mono_color,
                                   const String& uninstall_data_folder_w, const String& install_folder_w);

// Writes the folder as UTF-16 text into the value the path names (a root,
// the key path and the value name after the last backslash; the key is
// created). False for a path without a root or when the write fails.
bool install_path_value_write(const String& value_path, const String& folder_w);
