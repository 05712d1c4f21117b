// Shared-file reference counts: each shared file the installation wrote (or
// found up to date) raises its count in the system's SharedDLLs key by one,
// once per product. The product's list of files already counted
// ("SharedFiles", quoted entries with their marks, separated by ";") starts
// from the installed copy's list and is saved again with the uninstall
// entry, so that a reinstall leaves every count as it was.
#pragma once

#include <windows.h>

#include <cstdint>

#include "installer/install_entry.h"
#include "qx/containers/deque.h"
#include "qx/core/string.h"

// The count that is never raised further: raising it would wrap to 0 and
// the uninstaller would take a file others use.
inline constexpr DWORD SHARED_COUNT_MAX = 0xFFFFFFFFu;

// The product's list of counted shared files (8-bit), first filled from the
// installed copy.
String& shared_files_counted();

// Counts the entries (path and mark) below an open SharedDLLs key; the
// entries counted are appended to `counted`.
void shared_file_counts_apply(HKEY shared_dlls, const Deque<String>& entries, String& counted);

// The install run's step below the machine root: without shared files it
// does nothing (a missing key is then no failure); with some, the key is
// opened or made, and one that cannot be goes to the failure summary.
void shared_file_counts_pass(const InstallRunLists& lists);
