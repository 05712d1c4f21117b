// The uninstaller's removal steps before the uninstall list, after the
// associations: the product's fonts, the shared files' counts (a file whose
// count reaches zero is unregistered and deleted, and its count with it),
// the taskbar pins and the Windows Installer packages.
// Failures go to the failure summary; nothing stops the run.
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/containers/deque.h"
#include "qx/core/string.h"

// ProductFlags bits of these steps.
inline constexpr uint64_t PRODUCT_ASK_EACH_FONT = 1ull << 4;
inline constexpr uint64_t PRODUCT_ASK_SHARED_FILE = 1ull << 17;

// Texts of these steps.
enum UninstallStepText {
  TEXT_ASK_FONT = 56,
  TEXT_ASK_FONT_CAPTION = 57,
  TEXT_ASK_SHARED_FILE = 59,
  TEXT_ASK_SHARED_FILE_CAPTION = 35,
};

inline constexpr char SHARED_COUNT_FAILURE[] =
    "REGISTRY ERROR:  Unable to adjust shared file reference counts.\r\n\r\n";

// Removes the fonts of the "ProductFonts" text (asking per font with
// `ask`); true when one was removed.
bool uninstall_fonts(const String& fonts, bool ask);

// Unregisters a COM server: regsvr32 /s /u, then its DllUnregisterServer
// directly when that fails. True when either succeeded.
bool com_server_unregister(const String& path_w);

// Lowers the count of each shared file of the "SharedFiles" text and
// handles the files whose count reaches zero (asking before deleting with
// `ask`); the count value of a file that is then gone is deleted with it.
// False when the counts' key could not be opened (reported).
bool uninstall_shared_files(const String& shared_files, bool ask, String& failures);

// Items of the uninstall list holding "\User Pinned\" are unpinned.
void uninstall_unpin(const Deque<String>& items);

// Removes each package line of the record's "[MSI]" lines; a failure is
// reported and the line kept in `kept` (CR LF after each).
void uninstall_packages(const Deque<String>& lines, String& failures, String& kept);
