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

// The install folder that the choose-folder page made, with the parents it
// noted: a run that ends before it installs anything (a later page
// cancelled) removes them again, each only when it is empty. The install
// run takes them over (install_folder_made_keep) and records them.
void install_folder_made(const String& install_folder_w);
void install_folder_made_keep();
// Removes what was made and not kept; nothing once kept.
void install_folder_made_undo();

// A reinstall: the folders the record of the installation before it lists
// (the parents that installation made among them) are recorded again, so
// that the new record lists every folder the installations made.
void install_previous_folders_record(const String& record_path_w);
