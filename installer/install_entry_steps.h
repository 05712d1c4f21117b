// Steps of one archive entry's installation that touch the run's records:
// the target's folder (made and recorded, or the entry refused into the
// failure summary), and the texts an entry adds to the shared-file list,
// the font list and the package removal list.
#pragma once

#include <cstdint>

#include "qx/containers/deque.h"
#include "qx/core/string.h"

inline constexpr char FOLDER_IS_A_FILE_TEXT[] = "Cannot create directory because there is a file with the same name.";

// Makes the target's parent folder with its missing parents, unless it is
// the install folder (compared in full, without regard to case). A made or
// present folder is put on the uninstall list when `record`. False when it
// cannot be made: "%s %s\r\n%s\r\n\r\nNot installed: %s\r\n\r\n" (text 25,
// the folder, the reason, the target) is added to the failure summary.
bool install_entry_folder_create(const String& target_w, const String& install_folder_w, bool record, String& failures);

// The shared-file list's entry of a path: the path (8-bit framework path
// text) and the mark byte when there is one.
void shared_file_list_add(Deque<String>& list, const String& path_w, char mark);
// The font list's item: quote, face, quote, space, quote, file name, quote,
// space.
void font_list_add(String& fonts, const String& face_utf8, const String& name);
// The package removal list's line: quote, path, quote, comma, the level,
// CR LF.
void package_removal_add(String& list, const String& path_w, uint32_t ui_level);
