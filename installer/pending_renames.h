// The system's list of moves and deletions waiting for the next restart
// ("PendingFileRenameOperations"): pending_renames_forget takes files the
// uninstaller deleted off that list, so that the restart neither puts a
// waiting replacement back in place nor tries to delete them again.
#pragma once

#include "qx/containers/array.h"
#include "qx/core/string.h"

// The key and value of the list (below the machine root, utility_services.h).
inline constexpr const wchar_t* PENDING_RENAMES_KEY = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
inline constexpr const wchar_t* PENDING_RENAMES_VALUE = L"PendingFileRenameOperations";

// The compared form of a path of the list: leading "\", "?" and "!"
// dropped, lower case.
String pending_rename_path_key(const String& path_w);

// Removes the pending moves whose target, and the pending deletions whose
// source, is one of `deleted_w` (lower-case UTF-16 paths) or empty; a
// removed move's waiting source file is deleted. The list is written back
// only when it changed; an odd list loses its last entry then. Outside
// uninstall mode what is removed is logged. True when the list changed.
bool pending_renames_forget(const Array<String>& deleted_w, bool uninstall_mode);
