// The folders above the install folder that an installation makes.
//
// Installing into "Maker\Product" below a folder that has no "Maker" yet
// makes "Maker" too. The installer notes the missing parents before the
// install folder is made and records them for removal like every folder it
// makes; the uninstaller hands them to its closing batch, which removes
// them after the install folder, and only when they are empty
// (uninstall_removal.h).
#pragma once

#include "qx/containers/array.h"
#include "qx/core/string.h"

// Parents noted at most.
inline constexpr int INSTALL_PARENT_LEVELS = 20;

// Notes the parents of the folder that do not exist, deepest first, when
// the folder itself does not exist yet; otherwise what was noted stays.
void install_parents_note(const String& install_folder_w);
// The noted parents.
Array<String>& install_parents_noted();
// Records them for removal (folder items of the uninstall list).
void install_parents_record();
// Forgets them (a new run in the same process).
void install_parents_forget();
