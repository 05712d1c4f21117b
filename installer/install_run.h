// The install run: everything after the pages are answered, in a fixed
// order. Each step shows its progress value and status text; the steps of
// other modules (restore point, batches, pending renames, conditional
// deletions, shared-file counts, registrations, shortcuts, registry,
// associations, firewall, extra files, reboot question, restart, the
// programs started at the end) are reached through install_run_passes, a
// table a test may change. Failures are logged and collected in the failure
// summary; only a corrupt archive stops the run. The run ends the program
// with exit code 1, as every installing run does.
#pragma once

#include <cstdint>

#include "installer/install_entry.h"
#include "installer/setup_archive.h"
#include "qx/core/string.h"

// ProductFlags bits of the run.
inline constexpr uint64_t PRODUCT_SHARED_FOLDER_RIGHTS = 1ull << 62;
inline constexpr uint64_t PRODUCT_REBOOT_MARKER = 1ull << 53;
inline constexpr uint64_t PRODUCT_NO_UNINSTALL_ON_REMOVABLE = 1ull << 56;
// ProductFlags2 bit: a System Restore point around the installation.
inline constexpr uint32_t PRODUCT2_RESTORE_POINT = 1u << 1;

// Status texts of the run, in the order they appear.
enum InstallRunText {
  TEXT_RUN_RESTORE_POINT = 97,
  TEXT_RUN_PREPARING = 113,
  TEXT_RUN_READING_ARCHIVE = 8,
  TEXT_RUN_CHECKING = 62,
  TEXT_RUN_INSTALLING = 54,
  TEXT_RUN_NEXT_BLOCK = 29,
  TEXT_RUN_REGISTERING = 26,
  TEXT_RUN_SHORTCUTS = 78,
  TEXT_RUN_SETTINGS = 32,
  TEXT_RUN_FINISHING = 36,
};

// Corrupt-installer numbers of the archive's end.
inline constexpr int RUN_ERROR_ARCHIVE_LEFT = 80;
inline constexpr int RUN_ERROR_QUEUE_LEFT = 83;

inline constexpr wchar_t REBOOT_MARKER_NAME[] = L"reboot.dat";

// Shared-folder modes of the script.
inline constexpr uint8_t SHARED_BASE_COMMON_APP_DATA = 1;
inline constexpr uint8_t SHARED_BASE_COMMON_FILES_32 = 2;
inline constexpr uint8_t SHARED_BASE_COMMON_FILES_64 = 3;

// What the progress page is told (null: nothing). A plug point the installer program fills it at start-up (wizard_pages_install, in its WinMain).
struct InstallRunHooks {
  void (*progress)(int percent) = nullptr;
  // The progress page closes (after the last status).
  void (*progress_close)() = nullptr;
};
extern InstallRunHooks install_run_hooks;

// The steps of other modules.
struct InstallRunPasses {
  // The restore point's begin (true when begun; else the reason in
  // `message_w`) and its commit (true on success).
  bool (*restore_point_begin)(const String& description_w, String& message_w);
  void (*batch_pre_install)();
  void (*batch_upgrade)();
  void (*batch_reinstall)();
  void (*pending_renames_forget)(const InstallRunLists& lists);
  void (*shared_file_counts)(const InstallRunLists& lists);
  void (*component_registration)(const InstallRunLists& lists, String& failures);
  void (*shortcuts)(const InstallRunLists& lists, String& failures);
  void (*registry_entries)(String& failures);
  void (*associations)(String& failures);
  void (*firewall)(String& failures);
  void (*extra_files)(String& failures);
  void (*batch_post_install)();
  bool (*restore_point_end)();
  bool (*reboot_chosen)();
  void (*batch_exit)();
  void (*restart)();
  // `options`: the summary page's SUMMARY_* bits.
  void (*end_programs)(int options, const String& failures);
  void (*conditional_deletion)();
};
extern InstallRunPasses install_run_passes;

// The shared folder's choice: on a removable target with a removable
// subfolder, the install folder plus that subfolder; else the subfolder
// made absolute against the base the mode names.
struct SharedFolderChoice {
  uint8_t mode = 0;
  String subfolder_w;
  String removable_subfolder_w;
  String install_folder_w;
  bool removable = false;
  bool view_64 = false;  // the script asks for the 64-bit registry view
};
String shared_folder_choose(const SharedFolderChoice& choice, bool* on_removable = nullptr);

// The closing notification's address: the script's upgrade address when
// upgrading, else the downgrade address when downgrading, else the
// reinstall address when a copy was found, else the new-install address;
// "%version%" becomes the version. `install_type_text` is install_type's
// answer.
String closing_notify_address(const String* notify, int install_type_text, bool copy_found,
                              const String& version);

// Removes a folder that is empty or holds nothing but "thumbs.db" and
// "desktop.ini"; true when it was removed.
bool remove_folder_if_empty(const String& folder_w);

// After the last entry: RUN_ERROR_ARCHIVE_LEFT while archive bytes were
// never taken, RUN_ERROR_QUEUE_LEFT while decoded bytes wait, else 0.
int archive_leftover_error(const SetupArchive& archive);

// The file loop: each of `count` entries taken from the archive and
// installed. 0, or the corrupt-installer number that ends the run.
int install_archive_entries(SetupArchive& archive, int count, const InstallTargetFolders& folders,
                            InstallRunLists& lists, String& failures);

// The run after the pages; ends the program.
[[noreturn]] void run_install();
