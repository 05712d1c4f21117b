// The install run's shortcut list.
#include "installer/shortcuts.h"

#include <windows.h>

#include "installer/install_file_decision.h"
#include "installer/install_log.h"
#include "installer/installer_globals.h"
#include "installer/installer_services.h"
#include "installer/installer_texts.h"
#include "installer/installer_variables.h"
#include "installer/shortcut_files.h"
#include "installer/shortcut_pin.h"
#include "installer/special_folders.h"
#include "installer/utility_services.h"
#include "qx/core/codepage.h"
#include "qx/system/file_ops.h"
#include "qx/system/folders.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_transform.h"
#include "qx/system/system_errors.h"

namespace {

// Turns the script's shortcuts, those of the install run and the installer's own into link files,
// and records the ones not marked permanent for the uninstaller. shortcuts_pass gathers the three
// sources into one list, in that order, and shortcuts_make walks it with a single ShortcutPass.
// For each entry shortcut_make resolves the texts once, then calls one function per place asked
// for, so an entry can give several links. Those functions end in link_made or link_failed. The
// root link or the taskbar pin follows the list, depending on whether the drive is removable.
String wide(const String& text, int code_page = CP_ACP) {
  String out;
  multibyte_to_wide_str(text, out, code_page);
  return out;
}

String narrow(const String& text_w, int code_page = CP_ACP) {
  String out;
  wide_to_multibyte_str(text_w, out, code_page, "?");
  return out;
}

// Before the script is built this gives 0, so callers see every option as off.
uint64_t product_flags() { return setup_script.built() ? setup_script->product_flags : 0; }

// The extension is added here, not left to shortcut_save, so that the paths shown, logged and
// recorded are those of the real files.
String link_name(const String& name_w) { return String::from_concat_w(name_w.c_str_w(), L".lnk", nullptr); }

// The state of one pass: the desktop folder is made at its first shortcut.
struct ShortcutPass {
  // Both references are borrowed: the folders and the failure text must outlive the pass.
  const ShortcutFolders& folders;
  String& failures;
  bool desktop_folder_tried = false;
};

void show_link(const String& path_w) {
  if (product_flags() & PRODUCT_HIDE_FILE_NAMES) return;
  activity_tick = GetTickCount();
  if (installer_page_hooks.show_status) installer_page_hooks.show_status(path_w);
}

// Step 11 for one link made: the status line, the verbose line and the
// records (the link, and its folder when `folder_too`).
void link_made(const ShortcutEntry& e, const wchar_t* what, const String& name_w, const String& path_w,
               bool folder_too) {
  show_link(path_w);
  if (product_flags() & PRODUCT_VERBOSE_LOG)
    log_concat_w(what, L"(", name_w.c_str_w(), L") >>> ", path_w.c_str_w(), L"\r\n", nullptr);
  // A permanent link is still shown and logged; it only gets no uninstall record.
  if (e.permanent) return;
  uninstall_list_add_w(path_w, UNINSTALL_FILE);
  if (folder_too) uninstall_list_add_w(path_folder_part_w(path_w), UNINSTALL_FOLDER);
}

void link_failed(const ShortcutEntry& e, const String& path_w, String& failures) {
  if (!e.quiet) failure_append_write_error(failures, path_w);
}

// A backslash means the name brings its own sub-folder, which then needs a record beside the
// link's.
bool has_backslash(const String& name_w) { return name_w.contains_char_w(L'\\'); }

// The desktop folder's icon bytes into the uninstall data folder, and the
// folder pointed at them.
void desktop_folder_icon(ShortcutPass& pass) {
  const String& bytes = setup_script->desktop_folder_icon;
  if (bytes.length == 0) return;
  String icon_w = path_join_w(pass.folders.uninstall_data_w, String::from_concat_w(DESKTOP_FOLDER_ICON_NAME, nullptr));
  // file_save_w returns 0 on success. After a failure the folder is left without an icon, not
  // pointed at a file that was not written.
  if (file_save_w(icon_w, bytes) != 0) {
    pass.failures.append_many("Failed to create Desktop shortcut folder icon \"", narrow(icon_w).c_str(), "\"\r\n",
                              nullptr);
    return;
  }
  folder_icon_set(pass.folders.desktop_folder_w, icon_w);
}

// Step 7's folder, at the first desktop shortcut of the run.
void desktop_folder_make(ShortcutPass& pass) {
  if (pass.desktop_folder_tried) return;
  // Set before the attempt, so a failure is reported once and the records below are not added
  // again for each later shortcut.
  pass.desktop_folder_tried = true;
  const String& folder_w = pass.folders.desktop_folder_w;
  // A failure does not stop the run: shortcut_save creates the link's folder itself, and a link
  // that still cannot be saved is reported on its own.
  if (!create_folder_w(folder_w)) {
    pass.failures.append_many("Failed to create directory ", narrow(folder_w).c_str(), ": ",
                              last_error_text().c_str(), "\r\n\r\n", nullptr);
  }
  // Windows keeps a folder's icon setting in Desktop.ini, and the folder cannot be removed while
  // that file is in it, so both are recorded.
  uninstall_list_add_w(path_join_w(folder_w, String::from_concat_w(L"Desktop.ini", nullptr)), UNINSTALL_FILE);
  uninstall_list_add_w(folder_w, UNINSTALL_FOLDER);
  desktop_folder_icon(pass);
}

void desktop_link(const ShortcutEntry& e, const ShortcutResolved& r, const ShortcutValues& v, ShortcutPass& pass) {
  if (pass.folders.desktop_folder_w.is_empty()) {
    ShortcutValues plain = v;
    // A link placed directly on the desktop loses the minimised and maximised flags; one in the
    // desktop folder keeps them.
    plain.flags &= ~(SHORTCUT_MINIMIZED | SHORTCUT_MAXIMIZED);
    String path_w = desktop_shortcut_save(link_name(r.name_w), plain, v.flags & SHORTCUT_ALL_USERS);
    if (path_w.is_empty()) {
      // The save returned an empty path, so the intended one is put together again for the
      // message.
      String folder_w = installer_folder_w(pass.folders.all_users ? InstallerFolder::common_desktop
                                                                   : InstallerFolder::desktop);
      link_failed(e, path_join_w(folder_w, link_name(r.name_w)), pass.failures);
      return;
    }
    link_made(e, L"Desktop Shortcut", r.name_w, path_w, has_backslash(r.name_w));
    return;
  }
  desktop_folder_make(pass);
  String path_w = path_join_w(pass.folders.desktop_folder_w, link_name(r.name_w));
  if (!shortcut_save(path_w, v)) {
    link_failed(e, path_w, pass.failures);
    return;
  }
  link_made(e, L"Desktop Folder Shortcut", r.name_w, path_w, has_backslash(r.name_w));
}

void start_menu_link(const ShortcutEntry& e, const ShortcutResolved& r, const ShortcutValues& v, ShortcutPass& pass) {
  // With the start menu folder "Tools" and the name "Viewer" this is "Tools\Viewer.lnk", still
  // relative to the programs folder.
  String relative_w = path_join_w(installer_settings->start_menu_folder_w, link_name(r.name_w));
  String second_w;
  String first_w = start_menu_shortcut_save(relative_w, v, v.flags, second_w);
  if (first_w.is_empty()) {
    String programs_w = installer_folder_w(pass.folders.all_users ? InstallerFolder::common_programs
                                                                   : InstallerFolder::programs);
    link_failed(e, path_join_w(programs_w, relative_w), pass.failures);
    return;
  }
  // The test is on the entry's own name, not on relative_w, which can hold a backslash from the
  // start menu folder alone.
  bool folders_too = has_backslash(r.name_w);
  link_made(e, L"Start Menu Shortcut", r.name_w, first_w, folders_too);
  // The second link is a separate file and needs its own record.
  if (!second_w.is_empty()) link_made(e, L"Start Menu Shortcut", r.name_w, second_w, folders_too);
}

void startup_link(const ShortcutEntry& e, const ShortcutResolved& r, const ShortcutValues& v, ShortcutPass& pass) {
  String folder_w =
      installer_folder_w(pass.folders.all_users ? InstallerFolder::common_startup : InstallerFolder::startup);
  String path_w = path_join_w(folder_w, link_name(r.name_w));
  if (!shortcut_save(path_w, v)) {
    link_failed(e, path_w, pass.failures);
    return;
  }
  // No folder is recorded, because the startup folder belongs to the system.
  link_made(e, L"Startup Shortcut", r.name_w, path_w, false);
}

void folder_link(const ShortcutEntry& e, const ShortcutResolved& r, const ShortcutValues& v, ShortcutPass& pass) {
  String folder_w = wide(e.folder);
  expand_installer_variables(folder_w);
  String path_w = path_join_w(folder_w, link_name(r.name_w));
  if (!shortcut_save(path_w, v)) {
    link_failed(e, path_w, pass.failures);
    return;
  }
  // Here the folder is recorded even when the name has no backslash, since the entry itself chose
  // it.
  link_made(e, L"Shortcut", r.name_w, path_w, true);
}

void refuse_name(const String& name_w, String& failures) {
  failures.append_many("The shortcut name \"", narrow(name_w).c_str(),
                       "\" leads outside the folder it is made in.\r\nNot created.\r\n\r\n", nullptr);
}

void shortcut_make(const ShortcutEntry& e, ShortcutPass& pass) {
  ShortcutResolved r = shortcut_resolve(e, pass.folders);
  // The resolved name is tested, so a default name made from the target passes through the same
  // check as a given one.
  if (r.name_w.is_empty() || entry_name_is_unsafe(r.name_w)) {
    refuse_name(r.name_w, pass.failures);
    return;
  }
  ShortcutValues v;
  v.target_w = r.target_w;
  v.arguments_w = r.arguments_w;
  v.icon_w = r.icon_w;
  v.working_folder_w = r.working_folder_w;
  v.flags = r.flags;
  // The places do not exclude each other, and a failure in one does not keep the others from being
  // tried.
  if (e.desktop) desktop_link(e, r, v, pass);
  if (e.start_menu) start_menu_link(e, r, v, pass);
  if (e.startup) startup_link(e, r, v, pass);
  if (e.folder.length > 0) folder_link(e, r, v, pass);
}

ShortcutEntry own_entry(const String& target_w, const String& name_w) {
  ShortcutEntry e;
  e.target_w = target_w;
  // The name must be UTF-8 because shortcut_resolve reads it back as such; arguments and icon are
  // read in the ANSI code page.
  e.name = narrow(name_w, CP_UTF8);
  e.quiet = true;
  return e;
}

// The uninstaller's icon written into the uninstall data folder; its path,
// empty when none was written.
String uninstaller_icon_write(const ShortcutFolders& folders) {
  const String& bytes = setup_script->uninstaller_icon;
  if (bytes.length == 0) return String();
  String icon_w = path_join_w(folders.uninstall_data_w, String::from_concat_w(UNINSTALLER_ICON_NAME, nullptr));
  if (file_save_w(icon_w, bytes) != 0) {
    String error_w = last_error_text_w();
    // This failure goes to the log only. The empty path returned leaves the entry without an icon,
    // and the link then falls back to its target's icon.
    log_concat_w(L"Failed to install uninstaller icon to ", icon_w.c_str_w(), L"\r\n", error_w.c_str_w(), L"\r\n",
                 nullptr);
    return String();
  }
  uninstall_list_add_w(icon_w, UNINSTALL_FILE);
  return icon_w;
}

ShortcutFolders run_folders() {
  const InstallerSettings& s = *installer_settings;
  const SetupScript& script = *setup_script;
  ShortcutFolders f;
  f.install_w = s.install_folder_w;
  // Without a separate uninstall data folder, the install folder serves for both.
  f.uninstall_data_w = s.uninstall_data_folder_w.is_empty() ? s.install_folder_w : s.uninstall_data_folder_w;
  f.all_users = script.shortcut_mode == 1;
  if (script.desktop_folder_w.length_w() > 0) {
    String desktop_w = installer_folder_w(f.all_users ? InstallerFolder::common_desktop : InstallerFolder::desktop);
    f.desktop_folder_w = path_join_w(desktop_w, script.desktop_folder_w);
    // The path is also stored in the settings, so calling this changes shared state besides
    // returning the folders.
    installer_settings->desktop_shortcuts_folder_w = f.desktop_folder_w;
  }
  return f;
}

}  // namespace

// Splits after the first word or the first quoted part. The program comes out without its quotes,
// and the arguments without blanks at either end. The work is done on a copy, so an output may be
// the same string as command_w.
void command_line_split_w(const String& command_w, String& program_w, String& arguments_w) {
  String text_w = command_w;
  text_w.trim_left_w(L" \t");
  int n = text_w.length_w();
  int end = 0;
  if (n > 0 && text_w.wchar_at(0) == L'"') {
    int close = text_w.find_char_w(L'"', 1);
    // For "C:\My App\a.exe" /s, with the quotes in the text, `end` lands just past the closing
    // quote, leaving /s as the arguments. Without a closing quote the rest is all program and
    // there are no arguments.
    end = close < 0 ? n : close + 1;
    program_w = text_w.substr_w(1, (close < 0 ? n : close) - 1);
  } else {
    while (end < n && text_w.wchar_at(end) != L' ' && text_w.wchar_at(end) != L'\t') end++;
    program_w = text_w.substr_w(0, end);
  }
  arguments_w = text_w.substr_w(end, n - end);
  arguments_w.trim_left_w(L" \t");
  arguments_w.trim_right_w(L" \t");
}

ShortcutResolved shortcut_resolve(const ShortcutEntry& e, const ShortcutFolders& folders) {
  ShortcutResolved r;
  String target_w = e.target_w;
  String arguments_w = wide(e.arguments);
  expand_installer_variables(arguments_w);
  // Arguments beginning with ~ and a quote replace the entry's target: ~"C:\App\a.exe" /x gives
  // the target C:\App\a.exe and the arguments /x.
  if (arguments_w.starts_with_w(L"~\"")) {
    arguments_w.drop_left_w(1);
    command_line_split_w(arguments_w, target_w, r.arguments_w);
  } else {
    r.arguments_w = arguments_w;
  }
  if (e.icon.length > 0) {
    r.icon_w = wide(e.icon);
    // A relative icon path counts from the uninstall data folder, whereas a relative target below
    // counts from the install folder.
    path_make_absolute_w(r.icon_w, folders.uninstall_data_w);
  }
  r.working_folder_w = wide(e.working_folder);
  expand_installer_variables(r.working_folder_w);
  r.working_folder_w.trim_left_w(L" \t");
  r.working_folder_w.trim_right_w(L" \t");
  // A working folder that does not exist at this moment is replaced by the install folder, just as
  // an empty one is.
  if (r.working_folder_w.is_empty() || !folder_exists_w(r.working_folder_w)) r.working_folder_w = folders.install_w;
  // This must come before the colon test, because a variable can expand to a full path.
  if (e.expand_target) expand_installer_variables(target_w);
  // Text with a colon, such as a drive path or a URL, is kept; "bin\a.exe" is placed under the
  // install folder.
  if (!target_w.contains_char_w(L':')) path_make_absolute_w(target_w, folders.install_w);
  r.target_w = target_w;
  r.name_w = wide(e.name, CP_UTF8);
  if (r.name_w.is_empty()) {
    String file_w = path_name_part_w(target_w);
    FormatArgument argument = FormatArgument::of(file_w);
    r.name_w = installer_text_format(TEXT_SHORTCUT_NAME, &argument, 1);
  }
  if (folders.all_users) r.flags |= SHORTCUT_ALL_USERS;
  if (e.show_mode == 1) r.flags |= SHORTCUT_MINIMIZED;
  if (e.show_mode == 2) r.flags |= SHORTCUT_MAXIMIZED;
  return r;
}

ShortcutEntry shortcut_from_script(const ScriptShortcut& s) {
  ShortcutEntry e;
  e.desktop = s.desktop != 0;
  e.start_menu = s.start_menu != 0;
  e.startup = s.startup != 0;
  e.permanent = s.permanent != 0;
  e.expand_target = true;
  // `ninth` carries the show mode, where 1 is minimised and 2 maximised; `eighth` below carries
  // the further folder.
  e.show_mode = s.ninth;
  e.target_w = wide(s.target);
  e.name = s.name;
  e.icon = s.icon;
  e.arguments = s.arguments;
  e.working_folder = s.working_folder;
  e.folder = s.eighth;
  return e;
}

void own_shortcuts_add(Deque<ShortcutEntry>& list, const ShortcutFolders& folders, const String& uninstaller_w) {
  uint64_t flags = product_flags();
  if (flags & PRODUCT_UNINSTALL_SUPPORT) {
    // Written once and shared by the copies of the entry made below.
    String icon_w = uninstaller_icon_write(folders);
    ShortcutEntry e = own_entry(uninstaller_w, installer_text(TEXT_UNINSTALL_SHORTCUT));
    // The quotes keep a key name with spaces together as one argument.
    e.arguments = narrow(String::from_concat_w(L"/u:\"", setup_script->uninstall_key_w.c_str_w(), L"\"", nullptr));
    e.icon = narrow(icon_w);
    // `e` itself names no place. Each option adds a copy with exactly one place set, so up to
    // three separate links result.
    if (flags & PRODUCT_UNINSTALLER_IN_START_MENU) {
      ShortcutEntry* m = list.add_new();
      *m = e;
      m->start_menu = true;
    }
    if (flags & PRODUCT_UNINSTALLER_ON_DESKTOP) {
      ShortcutEntry* d = list.add_new();
      *d = e;
      d->desktop = true;
    }
    if (flags & PRODUCT_UNINSTALLER_IN_ITS_FOLDER) {
      ShortcutEntry* f = list.add_new();
      *f = e;
      // A non-empty folder is what makes shortcut_make call folder_link.
      f->folder = narrow(folders.uninstall_data_w);
    }
  }
  if (flags & PRODUCT_LOG_IN_START_MENU) {
    ShortcutEntry* log = list.add_new();
    *log = own_entry(install_log_path(), installer_text(TEXT_LOG_SHORTCUT));
    log->start_menu = true;
  }
}

void shortcuts_make(const Deque<ShortcutEntry>& list, const ShortcutFolders& folders, String& failures) {
  // The pass is new for each call, so the desktop folder is tried at most once per list.
  ShortcutPass pass{folders, failures};
  if (product_flags() & PRODUCT_VERBOSE_LOG) log_write_cstring("\r\n");
  for (const ShortcutEntry& e : list) shortcut_make(e, pass);
}

void shortcuts_pass(const InstallRunLists& lists, String& failures) {
  const SetupScript& script = *setup_script;
  const InstallerSettings& s = *installer_settings;
  bool removable = drive_is_removable_media(s.install_folder_w);
  ShortcutFolders folders = run_folders();
  Deque<ShortcutEntry> list;
  for (const ScriptShortcut& c : script.shortcuts) *list.add_new() = shortcut_from_script(c);
  for (const ShortcutEntry& e : lists.shortcuts) *list.add_new() = e;
  String uninstaller_w = path_join_w(folders.uninstall_data_w, wide(script.uninstaller_file_name));
  own_shortcuts_add(list, folders, uninstaller_w);
  // The header flag matters only on removable media; elsewhere the list is made whatever the flag
  // says.
  bool forbidden = removable && (setup_payload->header.flags & SETUP_HEADER_NO_SHORTCUTS_ON_REMOVABLE);
  if (list.count > 0 && !forbidden) shortcuts_make(list, folders, failures);
  // The flag that suppresses the list has no effect on the root link, which depends on the drive
  // alone.
  if (removable) root_shortcut_make(folders, failures);
  if (!removable) taskbar_pin(failures);
}
