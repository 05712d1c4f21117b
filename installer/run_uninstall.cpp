// The uninstaller's run, step by step.
#include "installer/run_uninstall.h"

#include <windows.h>

#include "installer/batch_runner.h"
#include "installer/close_programs.h"
#include "installer/conditional_delete.h"
#include "installer/installer_failures.h"
#include "installer/installer_globals.h"
#include "installer/install_prelude.h"
#include "installer/installer_services.h"
#include "installer/installer_texts.h"
#include "installer/setup_format.h"
#include "installer/special_folders.h"
#include "installer/system_shutdown.h"
#include "installer/uninstall_entry.h"
#include "installer/uninstall_record.h"
#include "installer/uninstall_registry_steps.h"
#include "installer/uninstall_removal.h"
#include "installer/uninstall_associations.h"
#include "installer/uninstall_steps.h"
#include "installer/uninstalled_product.h"
#include "installer/uninstaller_ui.h"
#include "installer/utility_services.h"
#include "qx/core/codepage.h"
#include "qx/system/environment.h"
#include "qx/system/file_ops.h"
#include "qx/system/folders.h"
#include "qx/system/message_seam.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/system/process.h"
#include "qx/system/registry_key.h"
#include "qx/system/shell_verbs.h"
#include "qx/system/system_errors.h"

namespace {

// Removes an installed product, guided by its uninstall entry in the registry and its record file.
// The entry is read first and copied into the installer's globals, then the record is loaded and
// the user is asked; up to that point a refusal leaves the product in place. Removal then goes
// from associations and fonts through the file list to registry lines and folders, with failures
// gathered as text in failure_summary. Only an empty summary lets the entry and the record go, so
// a run with failures can be repeated. An UninstallRun carries the open key, product data and
// record through all steps.
String notify_url;
// The last run found no uninstall entry of the product.
bool product_missing = false;

String wide(const wchar_t* text) { return String::from_concat_w(text, nullptr); }

// Owns the entry's registry handle. Copying is forbidden because two copies would close the same
// handle; the destructor closes it on the early returns, and close_entry sets it to null so that
// closing twice does nothing.
struct UninstallRun {
  String name_w;
  String entry_path_w;
  HKEY entry = nullptr;
  UninstalledProduct product;
  UninstallRecordContents record;
  REGSAM view = 0;
  // The state needed to switch file system redirection back on. It is valid only while
  // `redirected` is true.
  void* redirection = nullptr;
  bool redirected = false;

  UninstallRun() = default;
  UninstallRun(const UninstallRun&) = delete;
  UninstallRun& operator=(const UninstallRun&) = delete;
  ~UninstallRun() { close_entry(); }
  void close_entry() {
    if (entry) RegCloseKey(entry);
    entry = nullptr;
  }
  uint64_t flags() const { return product.product_flags; }
};

// A refusal: the program's caption, the error icon.
// A refusal before anything is removed; a silent run (/A) shows none.
void refuse(const String& text_w) {
  // Refusals in open_entry see only the silent setting the run began with. By the time read_record
  // can refuse, apply_to_globals has added the product's own automatic flag.
  if (installer_settings.built() && installer_settings->automatic) return;
  const wchar_t* caption = installer_settings.built() ? installer_settings->caption_w.c_str_w() : L"";
  system_message_box(text_w.c_str_w(), caption, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

String formatted(const wchar_t* format, const FormatArgument* arguments, int count) {
  return format_checked_w(wide(format), arguments, count);
}

// ---- steps 1 to 5 ----
bool open_entry(UninstallRun& run) {
  run.entry_path_w.concat_set_w(UNINSTALL_ENTRIES_KEY, L"\\", run.name_w.c_str_w(), nullptr);
  HKEY probe = nullptr;
  // A key name holds no backslash: such a name would reach a key below
  // another product's entry.
  LSTATUS s = run.name_w.find_char_w(L'\\') >= 0
                  ? ERROR_FILE_NOT_FOUND
                  : RegOpenKeyExW(installer_machine_root(), run.entry_path_w.c_str_w(), 0, KEY_READ, &probe);
  FormatArgument name = FormatArgument::of(run.name_w);
  // Only a missing key counts as a missing product. Denied access or another error leaves this
  // false, although the other errors show the same "not installed" text.
  product_missing = s == ERROR_FILE_NOT_FOUND;
  if (s != ERROR_SUCCESS) {
    refuse(s == ERROR_ACCESS_DENIED ? wide(UNINSTALL_PERMISSION_DENIED) : formatted(UNINSTALL_NOT_INSTALLED, &name, 1));
    return false;
  }
  // The probe was opened for reading only, to tell a missing entry from one that may not be read.
  // The handle the run keeps is opened next with write access, because later steps delete values
  // through it.
  RegCloseKey(probe);
  if (RegOpenKeyExW(installer_machine_root(), run.entry_path_w.c_str_w(), 0, RK_ACCESS_WRITE, &run.entry) !=
      ERROR_SUCCESS) {
    run.entry = nullptr;
    refuse(formatted(UNINSTALL_NO_ACCESS, &name, 1));
    return false;
  }
  UninstalledProduct& p = run.product;
  // The names come first, so that the refusal below can show the display name; the key's own name
  // stands in when there is none.
  uninstalled_product_read_names(run.entry, p);
  if (p.display_name_w.length_w() == 0) p.display_name_w = run.name_w;
  // Without an install folder the later steps would have no base to work from, so the entry counts
  // as corrupt and the rest of it is not read.
  if (p.install_folder_w.length_w() == 0) {
    FormatArgument display = FormatArgument::of(p.display_name_w);
    refuse(formatted(UNINSTALL_CORRUPT, &display, 1));
    return false;
  }
  uninstalled_product_read_rest(run.entry, p);
  return true;
}

// The globals the shared services read (texts, folders, flags, batches).
void apply_to_globals(UninstallRun& run) {
  const UninstalledProduct& p = run.product;
  InstallerSettings& s = *installer_settings;
  // Only ever switches silence on. A run already started silently stays silent when the product
  // lacks the flag.
  if (p.product_flags & PRODUCT_UNINSTALL_AUTOMATIC) s.automatic = true;
  s.product_name_w = p.display_name_w;
  s.version = p.version;
  multibyte_to_wide_str(p.version, s.version_w, CP_ACP);
  s.install_folder_w = p.install_folder_w;
  s.install_folder_path = path_from_wide(p.install_folder_w);
  s.uninstall_subdir_w = p.uninstall_subdir_w;
  s.uninstall_data_folder_w = p.uninstall_folder_w();
  s.uninstall_data_folder_path = path_from_wide(s.uninstall_data_folder_w);
  s.shared_folder_w = p.shared_folder_w;
  s.shared_folder_path = path_from_wide(p.shared_folder_w);
  s.start_menu_folder_w = p.start_menu_folder_w;
  SetupScript& script = *setup_script;
  script.product_flags = p.product_flags;
  script.shortcut_mode = static_cast<uint8_t>(p.shortcut_mode);
  script.bitness = static_cast<uint8_t>(p.bitness);
  notify_url = p.notify_url;
  // Derived from the product's bitness and used later for the product key and the registry lines,
  // so that both are removed from one view.
  run.view = uninstall_registry_view(p.bitness);
}

void redirection_off(UninstallRun& run) {
  // Only a 64-bit product handled by a 32-bit build needs this: Windows would otherwise send its
  // System32 paths to SysWOW64. If switching off fails, the run goes on and `redirected` stays
  // false.
  if (run.product.bitness != 1) return;
#ifndef _WIN64
  run.redirected = disable_fs_redirection(&run.redirection);
  if (!run.redirected) OutputDebugStringA("Wow64DisableWow64FsRedirection() failed");
#endif
}

void redirection_back(UninstallRun& run) {
  // Does nothing unless redirection was switched off, so it can be called on every way out. The
  // flag is cleared so that the saved state is used once.
  if (run.redirected) revert_fs_redirection(run.redirection);
  run.redirected = false;
}

void show_background(const UninstallRun& run) {
  String icon_w = path_join_w(run.product.uninstall_folder_w(), wide(L"uninstall.ico"));
  InstallerIcons& icons = *installer_icons;
  // Without the icon file, the icons already in the globals stay in use.
  if (path_exists_w(icon_w)) {
    icons.large = static_cast<HICON>(LoadImageW(nullptr, icon_w.c_str_w(), IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                                GetSystemMetrics(SM_CYICON), LR_LOADFROMFILE));
    icons.small = static_cast<HICON>(LoadImageW(nullptr, icon_w.c_str_w(), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                GetSystemMetrics(SM_CYSMICON), LR_LOADFROMFILE));
  }
  if ((run.flags() & PRODUCT_NO_BACKGROUND) == 0 && uninstaller_window_hooks.background_show)
    uninstaller_window_hooks.background_show(run.product.background, icons.large, icons.small);
}

bool read_record(UninstallRun& run) {
  String path_w = uninstall_dat_path();
  DWORD error = 0;
  // The record must load before anything is removed, since it holds the list of what to remove.
  // The message names the product, the file, the code and the code's text.
  if (!read_uninstall_dat(path_w, run.record, &error)) {
    String error_w = system_error_text_w(error);
    FormatArgument a[] = {FormatArgument::of(run.product.display_name_w), FormatArgument::of(path_w),
                          FormatArgument::of(static_cast<int>(error)), FormatArgument::of(error_w)};
    refuse(formatted(UNINSTALL_NOT_LOADED, a, 4));
    return false;
  }
  // Applied before confirm runs, so that its question can use the product's texts. The close list
  // must likewise be in the script before close_programs is called.
  uninstall_record_texts_apply(run.record);
  setup_script->close_list = run.record.close_list;
  return true;
}

// ---- steps 6 to 10 ----
// False when the user took the support offer.
bool confirm(UninstallRun& run) {
  // One pass comes before the question and the asking pass only after consent, so a user who
  // declines is not asked about running programs as well.
  close_programs(AUTO_CLOSE_PASS_SILENT);
  if (!uninstaller_automatic()) {
    // Declining hands exit code 1 to installer_exit instead of returning false; false is left for
    // the support offer.
    if (!uninstall_ask(TEXT_UNINSTALL_QUESTION, TEXT_UNINSTALL_CAPTION, nullptr, 0)) installer_exit(1);
    // A trimmed copy, so blanks around the address neither spoil the link test nor reach the
    // shell.
    String offer = run.product.support_offer;
    offer.trim_left_whitespace();
    offer.trim_right_whitespace();
    if (support_offer_is_link(offer) && uninstaller_window_hooks.support_offer) {
      String offer_w = path_to_wide(offer, CP_ACP);
      // Taking the offer opens the link and ends the uninstall with nothing on the product's lists
      // removed.
      if (uninstaller_window_hooks.support_offer(offer_w) == SUPPORT_OFFER_TAKEN) {
        shell_execute_w(offer_w.c_str_w(), nullptr, nullptr, L"open", SW_SHOWNORMAL);
        return false;
      }
    }
  }
  close_programs(AUTO_CLOSE_PASS_ASK);
  return true;
}

void run_uninstall_batch(UninstallRun& run, int which, uint64_t hidden_flag) {
  const String& commands = run.product.uninstall_batches[which];
  if (commands.length <= 0) return;
  BatchRequest r;
  r.commands = commands;
  r.hidden = (run.flags() & hidden_flag) != 0;
  run_batch(r);
  // Removed once the batch has run: if failures keep the entry, a repeated uninstall does not run
  // the same commands again. This needs run.entry still open.
  RegDeleteValueW(run.entry, which == 0 ? L"UninstallBatch1" : L"UninstallBatch2");
}

// ---- steps 11 to 16 ----
void remove_before_list(UninstallRun& run, String& failures) {
  const UninstalledProduct& p = run.product;
  uninstall_status(TEXT_UNINSTALL_STATUS_ASSOCIATIONS);
  uninstall_progress(1);
  uninstall_associations(run.record.associations, p.display_name_w);
  uninstall_status(TEXT_UNINSTALL_STATUS_FONTS);
  uninstall_progress(3);
  if (p.fonts.length > 0) {
    // The per-font question needs both the product's flag and a run that is not silent. Shared
    // files below follow the same rule.
    bool ask = !uninstaller_automatic() && (p.product_flags & PRODUCT_ASK_EACH_FONT);
    bool removed = uninstall_fonts(p.fonts, ask);
    RegDeleteValueW(run.entry, L"ProductFonts");
    // Tells running programs that the set of fonts changed. The timeout of 1000 ms per window and
    // SMTO_ABORTIFHUNG keep a hung program from blocking the uninstall.
    if (removed) SendMessageTimeoutW(HWND_BROADCAST, WM_FONTCHANGE, 0, 0, SMTO_ABORTIFHUNG, 1000, nullptr);
    uninstall_wait();
  }
  uninstall_status(TEXT_UNINSTALL_STATUS_FILES);
  uninstall_progress(5);
  if ((p.product_flags & PRODUCT_UNINSTALL_KEEPS_LOG) == 0) {
    String log_w = install_log_path();
    // DeleteFileW refuses a read-only file, so the attributes are reset first. A log that is
    // missing or in use is not counted as a failure.
    SetFileAttributesW(log_w.c_str_w(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(log_w.c_str_w());
  }
  if (p.shared_files.length > 0) {
    bool ask = !uninstaller_automatic() && (p.product_flags & PRODUCT_ASK_SHARED_FILE);
    // The value goes only when the step reports success; otherwise it stays in the entry for
    // another run.
    if (uninstall_shared_files(p.shared_files, ask, failures)) RegDeleteValueW(run.entry, L"SharedFiles");
  }
  // Done while the listed items still exist, before remove_list takes them away.
  uninstall_unpin(run.record.items);
  String kept_packages;
  if (run.record.msi.count > 0) {
    uninstall_status(TEXT_UNINSTALL_STATUS_PACKAGES);
    uninstall_packages(run.record.msi, failures, kept_packages);
  }
  // Handed over before remove_list writes the record again, so that packages which stayed are in
  // it. Without packages the text is empty and clears the section.
  uninstall_record_sections().msi_text = kept_packages;
}

// ---- steps 17 to 21 ----
void remove_list(UninstallRun& run) {
  uninstall_progress(10);
  String list;
  // Joins the items into one text with a line break after each: "a" and "b" become "a\r\nb\r\n".
  for (const String& item : run.record.items) {
    list.append(item);
    list.append("\r\n");
  }
  uninstall_list_remove(list, run.record.deletions);
  // The record is written again with what stayed.
  UninstallRecordSections& sections = uninstall_record_sections();
  // The registry text is carried over although its lines are removed only later. If the run ends
  // with failures, the rewritten record still has them for the next attempt.
  multibyte_to_wide_str(run.record.registry_text, sections.registry_text_w, CP_UTF8);
  sections.deletions = run.record.deletions;
  write_uninstall_dat();
  uninstall_list_clear();
  const UninstalledProduct& p = run.product;
  // An empty name would leave the Programs folder itself as the folder to remove, so both parts of
  // the path are checked. Shortcut mode 1 means the folder shared by all users.
  if (p.start_menu_folder_w.length_w() > 0) {
    String programs_w =
        installer_folder_w(p.shortcut_mode == 1 ? InstallerFolder::common_programs : InstallerFolder::programs);
    if (programs_w.length_w() > 0)
      uninstall_remove_start_menu_folder(path_join_w(programs_w, p.start_menu_folder_w));
  }
  uninstall_wait();
}

// ---- steps 22 to 26 ----
void remove_after_list(UninstallRun& run, String& failures) {
  const UninstalledProduct& p = run.product;
  uninstall_status(TEXT_UNINSTALL_STATUS_REGISTRY);
  uninstall_progress(95);
  // The second condition does the removal, so the entry's value is deleted only when the key was
  // really dealt with. Otherwise the name stays for a repeated run.
  if (p.product_registry_w.length_w() > 0 && uninstall_product_key(p.product_registry_w, run.view, failures))
    RegDeleteValueW(run.entry, L"ProductRegistry");
  uninstall_registry_lines(run.record.registry_text, run.view);
  uninstall_progress(96);
  uninstall_firewall(run.record.firewall, p.install_folder_w);
  uninstall_progress(97);
  uninstall_inf_files(run.record.inf);
  // Only with the product's flag, and after the listed files are gone: this step takes the install
  // folder itself, not the list's items.
  if (p.product_flags & PRODUCT_DELETE_INSTALL_TREE) uninstall_delete_install_tree(p.install_folder_w);
  uninstall_progress(98);
  // Other products may use the shared folder, so it is removed only when empty, which is why this
  // waits until the file steps are done.
  if (p.shared_folder_w.length_w() > 0 && folder_is_empty_w(p.shared_folder_w)) remove_folder_w(p.shared_folder_w);
}

// ---- steps 27 to 30 ----
void remove_entry(UninstallRun& run) {
  const UninstalledProduct& p = run.product;
  String dat_w = uninstall_dat_path();
  SetFileAttributesW(dat_w.c_str_w(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(dat_w.c_str_w());
  if (p.product_flags & PRODUCT_ADD_TO_PATH) {
    // A problem with the path variable is only shown. It is not added to the failures, since the
    // run already counts as clean here.
    String message_w = add_folder_to_path(false, p.add_to_path_subfolder_w);
    if (message_w.length_w() > 0 && !uninstaller_automatic())
      uninstall_message(message_w, TEXT_UNINSTALL_QUESTION_CAPTION, MB_OK | MB_ICONWARNING);
  }
  // The second batch must run before the entry is closed, because run_uninstall_batch deletes its
  // value through that handle.
  run_uninstall_batch(run, 1, PRODUCT_UNINSTALL_BATCH2_HIDDEN);
  run.close_entry();
  // RegDeleteKeyW cannot remove a key that has subkeys, so the tree below the entry goes first.
  RegDeleteTreeW(installer_machine_root(), run.entry_path_w.c_str_w());
  RegDeleteKeyW(installer_machine_root(), run.entry_path_w.c_str_w());
}

void finish_windows(UninstallRun& run) {
  desktop_changed_notify(run.product.shortcut_mode == 1);
  uninstall_progress(100);
  // Restored before end_without_failures starts a program, so that the program's path is looked up
  // with the normal redirection.
  redirection_back(run);
  if (run.flags() & PRODUCT_PROGRESS_WINDOW) {
    uninstall_wait();
    if (uninstaller_window_hooks.progress_close) uninstaller_window_hooks.progress_close();
  }
}

void start_program_at_end() {
  const String& program_w = installer_switches->run_at_end_w;
  if (program_w.length_w() == 0) return;
  String folder_w = program_w;
  // Leaves the program's folder as its working folder. The whole switch is then quoted as one
  // path, so blanks in it are allowed but arguments are not.
  path_remove_name_w(folder_w);
  String command_w;
  command_w.concat_set_w(L"\"", program_w.c_str_w(), L"\"", nullptr);
  run_process(command_w.c_str_w(), 0, folder_w.length_w() > 0 ? folder_w.c_str_w() : nullptr, nullptr);
}

bool end_without_failures(UninstallRun& run) {
  bool automatic = uninstaller_automatic();
  if (!automatic && (run.product.product_flags2 & PRODUCT2_COMPLETION_MESSAGE))
    uninstall_message(installer_text(TEXT_UNINSTALL_DONE), TEXT_UNINSTALL_DONE_CAPTION, MB_OK | MB_ICONINFORMATION);
  // Read from the script's flags, not from run.product, which keeps the flags as they were read
  // from the entry. A silent run restarts without asking.
  if (setup_script->product_flags & PRODUCT_UNINSTALL_RESTART_PENDING) {
    if (automatic || uninstall_ask(TEXT_UNINSTALL_RESTART, TEXT_UNINSTALL_QUESTION_CAPTION, nullptr, 0))
      system_shutdown(SHUTDOWN_KIND_RESTART, 0, SHUTDOWN_REASON_INSTALLATION);
  }
  start_program_at_end();
  return true;
}

bool end_with_failures(const String& failures) {
  // A silent run reports failures only through the false result; their text stays in
  // failure_summary.
  if (uninstaller_automatic()) return false;
  String text_w = installer_text(TEXT_UNINSTALL_FAILURES);
  String failures_w;
  // The summary is 8-bit text in the system code page, so it is widened before it joins the UTF-16
  // message.
  multibyte_to_wide_str(failures, failures_w, CP_ACP);
  text_w.append_w(failures_w.c_str_w(), failures_w.length_w());
  uninstall_message(text_w, TEXT_UNINSTALL_QUESTION_CAPTION, MB_OK | MB_ICONWARNING);
  return false;
}

}  // namespace

// Refers to module state: the text is empty until a run has opened the product's entry, and the
// next run replaces it.
const String& uninstall_notify_url() { return notify_url; }

bool uninstall_product_missing() { return product_missing; }

bool run_uninstall(const String& product_name_w) {
  UninstallRun run;
  run.name_w = product_name_w;
  notify_url = String();
  product_missing = false;
  // An existing summary is kept, not emptied, so text already in it also makes this run count as
  // failed.
  if (!failure_summary.built()) failure_summary.construct();
  String& failures = *failure_summary;
  // Steps 1 to 5: refusals before anything is touched.
  if (!open_entry(run)) return false;
  apply_to_globals(run);
  redirection_off(run);
  show_background(run);
  if (!read_record(run)) {
    // Redirection is already off for a 64-bit product, so each return from here on must switch it
    // back first.
    redirection_back(run);
    return false;
  }
  // Steps 6 to 10.
  if (!confirm(run)) {
    redirection_back(run);
    return false;
  }
  if ((run.flags() & PRODUCT_PROGRESS_WINDOW) && uninstaller_window_hooks.progress_show)
    uninstaller_window_hooks.progress_show(PROGRESS_LOOK_BANNER);
  run_uninstall_batch(run, 0, PRODUCT_UNINSTALL_BATCH1_HIDDEN);
  // Steps 11 to 26.
  remove_before_list(run, failures);
  remove_list(run);
  remove_after_list(run, failures);
  // Steps 27 to 30.
  bool clean = failures.length <= 0;
  if (clean) remove_entry(run);
  finish_windows(run);
  return clean ? end_without_failures(run) : end_with_failures(failures);
}
