// One archive entry installed: its target decided, the overwrite mode and
// the version rule applied, its folder made, the file written, and what it
// adds to the run's lists recorded. Failures go to the failure summary and
// the run goes on; nothing is rolled back.
#pragma once

#include <cstdint>

#include "installer/install_file_decision.h"
#include "installer/setup_archive.h"
#include "installer/shortcut_entry.h"
#include "qx/containers/deque.h"
#include "qx/containers/hashtable.h"
#include "qx/core/string.h"

// ProductFlags bits of the entry step.
inline constexpr uint64_t PRODUCT_VERBOSE_LOG = 1ull << 20;
inline constexpr uint64_t PRODUCT_HIDE_FILE_NAMES = 1ull << 49;
// The name whose status line is hidden like with PRODUCT_HIDE_FILE_NAMES.
inline constexpr char HIDDEN_ENTRY_NAME[] = "b/0@+";
inline constexpr int TEXT_INSTALLING_HIDDEN = 54;
// The status text shown while a font or another item is registered
// ("<file>" replaced).
inline constexpr int TEXT_REGISTERING_ITEM = 77;

// What the entries add for later passes of the run.
struct InstallRunLists {
  Deque<String> shared_files;  // path and mark (8-bit)
  Deque<String> com_servers;   // UTF-16 paths
  Deque<String> type_libraries;
  Deque<String> driver_packages;
  String fonts;                            // ProductFonts
  HashTable<int, String> installed_paths;  // lower-case UTF-16 paths written in place
  bool fonts_changed = false;
  Deque<ShortcutEntry> shortcuts;  // of the file entries, in archive order
};

enum InstallEntryOutcome {
  ENTRY_WRITTEN,
  ENTRY_REGISTERED,   // replacement at restart registered instead
  ENTRY_NOT_WRITTEN,  // decided against, or skipped
  ENTRY_FAILED,       // folder or file failure, in the failure summary
  ENTRY_REFUSED,      // a name that would leave its folder
};

// Installs one entry; a type 2 or 3 entry without a target text ends the
// run as a corrupt installer.
InstallEntryOutcome install_archive_entry(const SetupFileEntry& entry, const InstallTargetFolders& folders,
                                          InstallRunLists& lists, String& failures);
