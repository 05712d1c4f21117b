// The install run's step order, its folders and its file loop.
#include "installer/install_run.h"

#include <windows.h>

#include "installer/associations.h"
#include "installer/component_register.h"
#include "installer/firewall_extras.h"
#include "installer/install_log.h"
#include "installer/install_parents.h"
#include "installer/install_run_end.h"
#include "installer/install_run_late_steps.h"
#include "installer/installer_main.h"
#include "installer/installer_switches.h"
#include "installer/installer_failures.h"
#include "installer/installer_globals.h"
#include "installer/installer_services.h"
#include "installer/install_prelude.h"
#include "installer/notify_request.h"
#include "installer/registry_lines.h"
#include "installer/restore_point.h"
#include "installer/setup_format.h"
#include "installer/shared_counts.h"
#include "installer/shortcuts.h"
#include "installer/special_folders.h"
#include "installer/uninstall_entry.h"
#include "installer/uninstall_entry_fill.h"
#include "installer/uninstall_record.h"
#include "installer/uninstaller_copy.h"
#include "installer/utility_services.h"
#include "qx/system/file_ops.h"
#include "qx/system/file_transfer.h"
#include "qx/system/folders.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_transform.h"
#include "qx/system/process.h"
#include "qx/core/codepage.h"
#include "qx/system/system_errors.h"

// Carries out an installation from the restore point to the program's exit, in one fixed order.
// run_install builds a RunState and hands it, with the shared failure summary, through
// install_files, after_files, record_installation and finish. The folders chosen first feed the
// file loop, the loop fills the lists the later passes read, and the flags in RunState decide
// whether uninstall data is written. Work of other modules is called through install_run_passes.
// Steps that are given the failure summary add to it and so affect the exit code, while an archive
// error goes to report_corrupt_installer.
InstallRunHooks install_run_hooks;

// Filled by position, so the entries must follow the field order of InstallRunPasses. Several
// fields share a signature, such as the batch steps, and swapping two of those would still
// compile. This is not the running order: conditional_deletion stands last here but runs right
// after pending_renames_forget.
InstallRunPasses install_run_passes = {
    restore_point_begin,    // restore_point_begin
    install_batch_pre,      // batch_pre_install
    install_batch_upgrade,  // batch_upgrade
    install_batch_reinstall,  // batch_reinstall
    install_pending_renames_forget,  // pending_renames_forget
    shared_file_counts_pass,  // shared_file_counts
    component_registration_pass,  // component_registration
    shortcuts_pass,         // shortcuts
    registry_entries_pass,  // registry_entries
    associations_pass,      // associations
    firewall_pass,          // firewall
    extra_files_pass,       // extra_files
    install_batch_post,     // batch_post_install
    restore_point_end,      // restore_point_end
    install_reboot_chosen,  // reboot_chosen
    install_batch_exit,     // batch_exit
    install_restart,        // restart
    install_end_programs,   // end_programs
    install_conditional_deletion,  // conditional_deletion
};

namespace {

void progress(int percent) {
  if (install_run_hooks.progress) install_run_hooks.progress(percent);
}

void status(int text, int percent) {
  set_status_text(text);
  progress(percent);
}

// The script's shortest time a status text stays, counted from the last
// change.
void wait_minimum_status_time() {
  // Messages are dispatched during the wait so that the progress window keeps painting and
  // answering. The loop ends at once when the text has already stood long enough.
  DWORD minimum = setup_script->minimum_status_ms;
  while (GetTickCount() - activity_tick < minimum) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    Sleep(10);
  }
}

String wide(const wchar_t* text) { return String::from_concat_w(text, nullptr); }

// "Failed to create <what> folder "<folder>": <error>" in the log.
void log_folder_failure(const wchar_t* what, const String& folder_w) {
  // The error text is fetched before anything else, because a later system call could replace the
  // thread's last error. For the same reason callers come here straight after the failed
  // create_folder_w.
  String error_w = last_error_text_w();
  log_concat_w(L"Failed to create ", what, L" folder \"", folder_w.c_str_w(), L"\": ", error_w.c_str_w(),
               L"\r\n", nullptr);
}

bool is_shell_file(const wchar_t* name) {
  return lstrcmpiW(name, L"thumbs.db") == 0 || lstrcmpiW(name, L"desktop.ini") == 0;
}

// ---- steps 1 and 23: the restore point ----
uint32_t& run_flags2() { return setup_payload->header.flags; }

// A failed begin does not stop the installation and is not added to the failure summary. It clears
// the restore point bit, which makes commit_restore_point return early, and the cleared bit is
// also what write_uninstall_support later copies into the uninstall entry.
void begin_restore_point() {
  if ((run_flags2() & PRODUCT2_RESTORE_POINT) == 0) return;
  const InstallerSettings& s = *installer_settings;
  set_status_text(TEXT_RUN_RESTORE_POINT);
  log_write_cstring("Creating restore point...");
  String description_w = s.product_name_w;
  // With a version the description becomes the name, a blank and the version, for example "Name
  // 2.1"; without one it is the name alone, with no trailing blank.
  if (s.version.length > 0) {
    String version_w;
    multibyte_to_wide_str(s.version, version_w, CP_ACP);
    description_w.append_w(L" ");
    description_w.append(version_w);
  }
  String message_w;
  if (install_run_passes.restore_point_begin(description_w, message_w)) {
    log_write_cstring("OK\r\n");
    return;
  }
  log_write_cstring("FAILED\r\n");
  log_write_string_w(message_w);
  log_write_cstring("\r\n\r\n");
  // Never committed.
  run_flags2() &= ~PRODUCT2_RESTORE_POINT;
}

void commit_restore_point() {
  if ((run_flags2() & PRODUCT2_RESTORE_POINT) == 0) return;
  if (!install_run_passes.restore_point_end()) log_write_cstring("Failed to commit restore point.\r\n");
}

// ---- steps 3 to 5: the folders ----
struct RunState {
  // Working copy of the script's product flags. prepare_folders may clear
  // PRODUCT_UNINSTALL_SUPPORT in it, so steps that depend on uninstall support must test this copy
  // and not setup_script->product_flags.
  uint64_t flags = 0;
  bool removable = false;
  bool shared_on_removable = false;
  InstallTargetFolders folders;
  // Filled by the file loop and read by the passes after it, so it is empty until
  // install_archive_entries has run.
  InstallRunLists lists;
  // The SUMMARY_* bits answered by install_log_complete, kept for end_programs.
  int summary_options = 0;
};

void make_uninstall_data_folder(RunState& run) {
  InstallerSettings& s = *installer_settings;
  String folder_w = s.install_folder_w;
  // Without a subfolder name the uninstall data goes into the install folder itself, and nothing
  // is created here.
  if (s.uninstall_subdir_w.length_w() > 0) folder_w = path_join_w(s.install_folder_w, s.uninstall_subdir_w);
  s.uninstall_data_folder_w = folder_w;
  run.folders.uninstall_data_w = folder_w;
  if (s.uninstall_subdir_w.length_w() > 0 && !create_folder_w(folder_w))
    log_folder_failure(L"uninstall data", folder_w);
  if (run.flags & PRODUCT_GRANT_FOLDER_RIGHTS) grant_folder_rights_logged(s.install_folder_w);
}

// Settles the shared folder and stores it both in the settings, for the uninstall entry, and in
// run.folders, for the file loop. A folder that can't be created is only logged, and the run goes
// on.
void make_shared_folder(RunState& run) {
  InstallerSettings& s = *installer_settings;
  const SetupScript& script = *setup_script;
  SharedFolderChoice c;
  c.mode = script.shared_folder_base;
  c.subfolder_w = s.shared_folder_name_w;
  c.removable_subfolder_w = script.removable_shared_subfolder_w;
  c.install_folder_w = s.install_folder_w;
  c.removable = run.removable;
  c.view_64 = script.bitness == 1;
  String folder_w = shared_folder_choose(c, &run.shared_on_removable);
  s.shared_folder_w = folder_w;
  run.folders.shared_w = folder_w;
  run.folders.shared_ignores_target = run.shared_on_removable;
  if (!create_folder_w(folder_w)) log_folder_failure(L"shared", folder_w);
  if (run.flags & PRODUCT_SHARED_FOLDER_RIGHTS) grant_folder_rights_logged(folder_w);
}

// Must finish before the first archive entry is installed, since the file loop takes its target
// folders from run.folders. install_parents_note comes before the uninstall data folder is made
// and install_parents_record after it, when uninstall_data_folder_w is already set.
void prepare_folders(RunState& run) {
  const InstallerSettings& s = *installer_settings;
  run.removable = drive_is_removable_media(s.install_folder_w);
  run.folders.install_w = s.install_folder_w;
  run.folders.fonts_w = installer_folder_w(InstallerFolder::fonts);
  run.folders.system_w = installer_folder_w(InstallerFolder::system);
  install_folder_made_keep();
  install_parents_note(s.install_folder_w);
  make_uninstall_data_folder(run);
  install_parents_record();
  if (installed_copy().present()) install_previous_folders_record(uninstall_dat_path());
  if (run.flags & PRODUCT_UNINSTALL_SUPPORT) make_shared_folder(run);
  // Cleared only after make_shared_folder has run, so a removable target still gets its shared
  // folder. From here on the shared-file counts, the uninstaller with its entry, and the uninstall
  // data file are skipped.
  if ((run.flags & PRODUCT_NO_UNINSTALL_ON_REMOVABLE) && run.removable) run.flags &= ~PRODUCT_UNINSTALL_SUPPORT;
}

// ---- step 6 ----
void run_batches_before(const RunState&) {
  const InstalledCopy& copy = installed_copy();
  install_run_passes.batch_pre_install();
  if (copy.present()) {
    // Both steps are called for a found copy and each decides for itself whether to run. An
    // upgrade can therefore run the upgrade batch and then the reinstall batch too.
    install_run_passes.batch_upgrade();
    install_run_passes.batch_reinstall();
  }
}

// ---- step 16 ----
void write_uninstall_support(RunState& run, String& failures) {
  const InstallerSettings& s = *installer_settings;
  const SetupScript& script = *setup_script;
  String file_w;
  multibyte_to_wide_str(script.uninstaller_file_name, file_w, CP_ACP);
  String target_w = path_join_w(s.uninstall_data_folder_w, file_w);
  UninstallerSource source;
  // The header bit decides whether the uninstaller is taken from this program's own image. The
  // image, time and icon are passed as pointers into the payload and script, which must stay alive
  // during the call.
  source.from_image = (setup_payload->header.flags & SETUP_HEADER_UNINSTALLER_CUT) != 0;
  program_path_w(source.own_path_w);
  source.image = &setup_payload->uninstaller;
  source.time = &script.uninstaller_time;
  source.icon_data = &script.uninstaller_icon;
  install_uninstaller(target_w, source, failures);
  UninstallEntryValues v;
  v.entry_name_w = script.uninstall_key_w;
  v.uninstaller_path_w = target_w;
  v.product_name_w = s.product_name_w;
  v.installer_path_w = source.own_path_w;
  v.publisher_w = script.publisher_w;
  v.bitness = script.bitness;
  v.version = s.version;
  v.no_downgrade_below = script.no_downgrade_below;
  v.product_registry_w = script.product_registry_w;
  v.start_menu_folder_w = s.start_menu_folder_w;
  v.shared_folder_w = s.shared_folder_w;
  v.fonts = run.lists.fonts;
  v.shared_files = shared_files_counted();
  // The run's flags are used, not the script's, so the entry reflects what prepare_folders
  // changed.
  v.product_flags = run.flags;
  v.product_flags2 = setup_payload->header.flags;
  v.uninstall_batches[0] = script.later_batches[0];
  v.uninstall_batches[1] = script.later_batches[1];
  v.uninstall_subdir_w = s.uninstall_subdir_w;
  v.shortcut_mode = script.shortcut_mode;
  v.desktop_folder_w = script.desktop_folder_w;
  v.custom_values = &script.custom_values;
  v.install_folder_w = s.install_folder_w;
  // Needs the entry's own values filled in above and must come before write_uninstall_entry, or
  // the script's values would miss the written entry.
  uninstall_entry_script_values(v, script, s.mono_color, s.uninstall_data_folder_w, s.install_folder_w);
  write_uninstall_entry(v, failures);
  if (script.install_path_value.length > 0) install_path_value_write(script.install_path_value, s.install_folder_w);
}

// Step 17: the empty hidden marker file.
void write_reboot_marker() {
  String path_w = path_join_w(installer_settings->install_folder_w, wide(REBOOT_MARKER_NAME));
  // CREATE_ALWAYS empties a marker left by an earlier run. Windows refuses that on a hidden file
  // unless the hidden attribute is asked for here as well.
  HANDLE h = CreateFileW(path_w.c_str_w(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_HIDDEN,
                         nullptr);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  // Works by path, so it is tried even when the file could not be opened. Neither outcome is
  // reported.
  SetFileAttributesW(path_w.c_str_w(), FILE_ATTRIBUTE_HIDDEN);
}

// Step 28.
void remove_empty_folders(const RunState& run) {
  const InstallerSettings& s = *installer_settings;
  if (run.folders.shared_w.length_w() > 0) remove_folder_if_empty(run.folders.shared_w);
  if (s.uninstall_data_folder_w.length_w() > 0) remove_folder_if_empty(s.uninstall_data_folder_w);
  remove_folder_if_empty(s.install_folder_w);
}

// Steps 2 to 8.
void install_files(RunState& run, String& failures) {
  status(TEXT_RUN_PREPARING, 1);
  prepare_folders(run);
  run_batches_before(run);
  status(TEXT_RUN_READING_ARCHIVE, 2);
  wait_minimum_status_time();
  status(TEXT_RUN_CHECKING, 21);
  status(TEXT_RUN_INSTALLING, 26);
  progress(27);
  SetupArchive archive;
  // Called by the archive before a block, so the status text changes while entries are being
  // decoded.
  archive.before_block = [] { set_status_text(TEXT_RUN_NEXT_BLOCK); };
  archive.start(*setup_payload, (setup_script->product_flags & PRODUCT_ARCHIVE_ZLIB) != 0);
  int error = install_archive_entries(archive, setup_payload->header.file_count, run.folders, run.lists, failures);
  if (error) report_corrupt_installer(error);
}

// Steps 9 to 15.
void after_files(RunState& run, String& failures) {
  progress(91);
  set_status_text(TEXT_RUN_INSTALLING);
  // Tells running programs that the font list changed. The one-second limit and SMTO_ABORTIFHUNG
  // keep a window that doesn't answer from holding up the installation for long.
  if (run.lists.fonts_changed) SendMessageTimeoutW(HWND_BROADCAST, WM_FONTCHANGE, 0, 0, SMTO_ABORTIFHUNG, 1000, nullptr);
  // Needs the paths the file loop has just installed, so it can't move ahead of install_files.
  install_run_passes.pending_renames_forget(run.lists);
  install_run_passes.conditional_deletion();
  progress(92);
  if (run.flags & PRODUCT_UNINSTALL_SUPPORT) install_run_passes.shared_file_counts(run.lists);
  progress(93);
  install_run_passes.component_registration(run.lists, failures);
  wait_minimum_status_time();
  status(TEXT_RUN_REGISTERING, 95);
  install_run_passes.shortcuts(run.lists, failures);
  status(TEXT_RUN_SHORTCUTS, 97);
  install_run_passes.registry_entries(failures);
  install_run_passes.associations(failures);
  install_run_passes.firewall(failures);
  wait_minimum_status_time();
  status(TEXT_RUN_SETTINGS, 98);
  install_run_passes.extra_files(failures);
  progress(99);
}

// Step 24.
void close_progress_page() {
  wait_minimum_status_time();
  if (install_run_hooks.progress_close) install_run_hooks.progress_close();
  if (!installer_switches.built()) return;
  const String& program_w = installer_switches->run_at_end_w;
  if (program_w.length_w() > 0) log_concat_w(L"Launch on exit: ", program_w.c_str_w(), L"\r\n", nullptr);
}

// Steps 16 to 24.
void record_installation(RunState& run, String& failures) {
  if (run.flags & PRODUCT_UNINSTALL_SUPPORT) write_uninstall_support(run, failures);
  if (run.flags & PRODUCT_REBOOT_MARKER) write_reboot_marker();
  wait_minimum_status_time();
  status(TEXT_RUN_FINISHING, 100);
  // Comes after the file, registry and shortcut passes and after the conditional deletions, whose
  // uninstall rules are put into the uninstall record during after_files.
  if (run.flags & PRODUCT_UNINSTALL_SUPPORT) write_uninstall_dat_or_report(failures);
  install_run_passes.batch_post_install();
  const InstalledCopy& copy = installed_copy();
  String address = closing_notify_address(installer_settings->notify_addresses, install_type(copy), copy.present(),
                                          installer_settings->version);
  // An empty address means the script wants no notification for this kind of install.
  if (address.length > 0) notify_url_request(address);
  desktop_changed_notify(setup_script->shortcut_mode == 1);
  // Committed after the post-installation batch, which the restore point therefore still covers;
  // the exit batch runs outside it.
  commit_restore_point();
  close_progress_page();
}

// Steps 25 to 30.
[[noreturn]] void finish(RunState& run, String& failures) {
  // Completes the log with the failures gathered so far, so later launch failures have to be
  // appended after its end.
  run.summary_options = install_log_complete(failures, installed_copy().present(), true);
  // The answer is taken now but acted on last, so that the exit batch and the folder clean-up
  // finish before a restart begins.
  bool reboot = install_run_passes.reboot_chosen();
  install_run_passes.batch_exit();
  remove_empty_folders(run);
  installer_redirection_restore();
  if (reboot) {
    install_run_passes.restart();
  } else {
    // start_named_program passes no folder of its own, so the current directory is set first. On a
    // restart no end program is started.
    SetCurrentDirectoryW(installer_settings->install_folder_w.c_str_w());
    install_run_passes.end_programs(run.summary_options, failures);
  }
  installer_exit(failures.is_empty() ? EXIT_INSTALL_ENDED : EXIT_INSTALL_FAILURES);
}

}  // namespace

// Both conditions are needed for the removable choice: with a removable drive but no removable
// subfolder, the mode decides as on a fixed drive. on_removable is written in either case when
// given.
String shared_folder_choose(const SharedFolderChoice& c, bool* on_removable) {
  bool removable = c.removable && c.removable_subfolder_w.length_w() > 0;
  if (on_removable) *on_removable = removable;
  if (removable) return path_join_w(c.install_folder_w, c.removable_subfolder_w);
  String base_w;
  switch (c.mode) {
    case SHARED_BASE_COMMON_APP_DATA:
      base_w = installer_folder_w(InstallerFolder::common_app_data);
      break;
    case SHARED_BASE_COMMON_FILES_32:
      base_w = installer_common_files_w(INSTALLER_FOLDER_32BIT);
      break;
    case SHARED_BASE_COMMON_FILES_64:
      base_w = installer_common_files_w(INSTALLER_FOLDER_64BIT);
      break;
    // Takes mode 0 and values above 3; the registry view the script asks for then picks the common
    // files folder.
    default:
      base_w = installer_common_files_w(c.view_64 ? INSTALLER_FOLDER_64BIT : INSTALLER_FOLDER_OWN);
      break;
  }
  String folder_w = c.subfolder_w;
  path_make_absolute_w(folder_w, base_w);
  return folder_w;
}

String closing_notify_address(const String* notify, int install_type_text, bool copy_found,
                              const String& version) {
  // The install type is tested before copy_found, because an upgrade or downgrade also has a found
  // copy. A copy of the same version matches neither type and ends as a reinstall.
  int which = NOTIFY_NEW_INSTALL;
  if (install_type_text == TEXT_INSTALL_UPGRADE)
    which = NOTIFY_UPGRADE;
  else if (install_type_text == TEXT_INSTALL_DOWNGRADE)
    which = NOTIFY_DOWNGRADE;
  else if (copy_found)
    which = NOTIFY_REINSTALL;
  // Replacing works on a copy, so the script's address keeps its placeholder. With version 2.1,
  // "v=%version%" becomes "v=2.1".
  String address = notify[which];
  address.replace_all("%version%", version);
  return address;
}

bool remove_folder_if_empty(const String& folder_w) {
  if (folder_w.length_w() == 0) return false;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(path_join_w(folder_w, wide(L"*")).c_str_w(), &data);
  // A missing or unreadable folder counts as not removed.
  if (find == INVALID_HANDLE_VALUE) return false;
  bool only_shell_files = true;
  do {
    const wchar_t* n = data.cFileName;
    // In a do-while loop, continue goes on to the condition, so the search still advances past the
    // dot entries.
    if (lstrcmpW(n, L".") == 0 || lstrcmpW(n, L"..") == 0) continue;
    // A subfolder counts as content even when it is empty or bears one of the shell file names.
    // The first such find ends the loop.
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !is_shell_file(n)) only_shell_files = false;
  } while (only_shell_files && FindNextFileW(find, &data));
  // The search handle must be closed before the removal, since an open one keeps the folder in
  // use.
  FindClose(find);
  if (!only_shell_files) return false;
  return remove_folder_w(folder_w);
}

int install_archive_entries(SetupArchive& archive, int count, const InstallTargetFolders& folders,
                            InstallRunLists& lists, String& failures) {
  for (int i = 0; i < count; i++) {
    // Spreads the loop over 28 up to just below 90, rounding down: four entries show 28, 43, 59
    // and 74. A count of zero never reaches the division.
    progress(28 + 62 * i / count);
    SetupFileEntry entry;
    // Entries come out of the archive in sequence, so an error here ends the loop without the
    // leftover check. Failures while installing an entry go into the summary and the next entry
    // follows.
    if (int error = archive.take_next(entry)) return error;
    install_archive_entry(entry, folders, lists, failures);
  }
  return archive_leftover_error(archive);
}

int archive_leftover_error(const SetupArchive& archive) {
  if (archive.archive_bytes_left() > 0) return RUN_ERROR_ARCHIVE_LEFT;
  if (archive.queued_bytes() > 0) return RUN_ERROR_QUEUE_LEFT;
  return 0;
}

// The log body is opened before the first step that writes to it. A failure summary that already
// exists is kept, so failures noted earlier still count towards the exit code.
void run_install() {
  RunState run;
  run.flags = setup_script->product_flags;
  log_body_open();
  if (!failure_summary.built()) failure_summary.construct();
  String& failures = *failure_summary;
  begin_restore_point();
  install_files(run, failures);
  after_files(run, failures);
  record_installation(run, failures);
  finish(run, failures);
}
