// The background window's look from the setup script, and its picture from
// the bytes of a bitmap file.
#pragma once

#include "installer/setup_script.h"
#include "qx/core/string.h"

// Right after the script's sixth field: the window with the taskbar text.
void background_create_from_script(const SetupScript& script);
// Once the script is read: title, copyright, colours and picture, then a
// repaint. The title is the product name when the script gives none.
void background_look_from_script(const SetupScript& script, const String& product_name_w);
// ProductFlags bit: the uninstaller shows "Installer Background.bmp" of its
// folder.
inline constexpr uint64_t PRODUCT_UNINSTALLER_PICTURE = 1ull << 15;
// The uninstaller's look before the uninstall entry's values: the defaults,
// and the picture of the uninstall folder when the flag asks for it.
void background_look_for_uninstaller(const String& uninstall_folder_w, uint64_t product_flags);

// A bitmap file's bytes ("BM" header) as the picture; false when they are
// not one.
bool background_picture_from_bytes(const String& bytes);
