// One archive entry installed.
#include "installer/install_entry.h"

#include <windows.h>

#include "installer/component_services.h"
#include "installer/install_entry_steps.h"
#include "installer/install_file_write.h"
#include "installer/install_log.h"
#include "installer/installer_failures.h"
#include "installer/installer_globals.h"
#include "installer/installer_services.h"
#include "installer/installer_texts.h"
#include "installer/package_applet.h"
#include "qx/core/codepage.h"
#include "qx/system/path_text.h"

namespace {

// Takes one archive entry from its resolved target to a written file. install_archive_entry
// settles the target path, the overwrite and version decision and the folder, then write_entry
// hands the bytes to install_file_write and runs the follow-up its type needs. Both add to the
// InstallRunLists passed in, which later passes read. Shared files, fonts and shortcuts are listed
// before the write, so these records stand even when the write then fails.
constexpr uint32_t ENTRY_NO_ATTRIBUTES = 0xFFFFFFFFu;
constexpr int INSTALLED_PATH_BUCKETS = 1024;

// Reads as no flags set while the setup script has not been built.
uint64_t product_flags() { return setup_script.built() ? setup_script->product_flags : 0; }

// Walks back from the end to the nearest separator of either kind: "a\b.ttf" gives "b.ttf", a name
// without a separator comes back whole, and one ending in a separator gives an empty string.
String file_name_part_w(const String& name) {
  String name_w = path_to_wide(name);
  int n = name_w.length_w();
  int start = n;
  while (start > 0 && name_w.wchar_at(start - 1) != L'\\' && name_w.wchar_at(start - 1) != L'/') start--;
  return name_w.substr_w(start, n - start);
}

// Tests the resolved name, which install_target_resolve may have taken from the target text
// instead of the entry's own name. A hidden entry returns before the hook, so its path is not
// shown.
void show_target(const InstallTarget& target) {
  if ((product_flags() & PRODUCT_HIDE_FILE_NAMES) || target.name.equals(HIDDEN_ENTRY_NAME)) {
    set_status_text(TEXT_INSTALLING_HIDDEN);
    return;
  }
  activity_tick = GetTickCount();
  if (installer_page_hooks.show_status) installer_page_hooks.show_status(target.path_w);
}

void refuse_name(const SetupFileEntry& entry, String& failures) {
  failures.append_many("The file name \"", entry.name.c_str(),
                       "\" leads outside the folder it is installed to.\r\nNot installed: ", entry.name.c_str(),
                       "\r\n\r\n", nullptr);
}

// Step 5: shared files are counted before any decision.
void add_to_shared_lists(const SetupFileEntry& e, const String& path_w, InstallRunLists& lists) {
  // The rule is used without a null test. Types beyond the table come back from
  // install_target_resolve as TARGET_BAD_TYPE and go to report_corrupt_installer, which must end
  // the run before this point.
  const InstallFileTypeRule* rule = install_file_type_rule(e.type);
  if (!rule->shared_list) return;
  shared_file_list_add(lists.shared_files, path_w, shared_file_mark(e.type, (e.flags & ENTRY_PERMANENT) != 0));
  // Independent of the mark: a permanent COM server is marked as plain but is still listed here.
  if (e.type == FILE_TYPE_COM_SERVER) lists.com_servers.add(path_w);
  if (e.type == FILE_TYPE_TYPE_LIBRARY) lists.type_libraries.add(path_w);
}

// Step 8: the entry's shortcut (type 5, or type 0 with a shortcut flag).
void add_shortcut(const SetupFileEntry& e, const String& path_w, InstallRunLists& lists) {
  bool flagged = (e.flags & (ENTRY_DESKTOP_SHORTCUT | ENTRY_START_MENU_SHORTCUT)) != 0;
  // A startup entry passes with no shortcut flag at all; it then has startup set and desktop and
  // start_menu false.
  if (e.type != FILE_TYPE_STARTUP && !(e.type == FILE_TYPE_PLAIN && flagged)) return;
  ShortcutEntry* s = lists.shortcuts.add_new();
  s->desktop = (e.flags & ENTRY_DESKTOP_SHORTCUT) != 0;
  s->start_menu = (e.flags & ENTRY_START_MENU_SHORTCUT) != 0;
  s->startup = e.type == FILE_TYPE_STARTUP;
  s->permanent = (e.flags & ENTRY_PERMANENT) != 0;
  s->target_w = path_w;
  // The label's meaning depends on the type: the shortcut's name here, the face name in
  // register_font, the version text in decide_by_version.
  s->name = e.label;
  s->icon = e.icon;
  s->arguments = e.arguments;
  s->working_folder = e.aux;
}

// Runs only after the file is written in place. The font is registered under its bare file name,
// not its full path.
void register_font(const SetupFileEntry& e, const InstallTarget& target, InstallRunLists& lists) {
  String name_w = file_name_part_w(target.name);
  String status_w = installer_text(TEXT_REGISTERING_ITEM);
  status_w.replace_all_w(L"<file>", name_w.c_str_w(), 0);
  activity_tick = GetTickCount();
  if (installer_page_hooks.show_status) installer_page_hooks.show_status(status_w);
  String face_w;
  multibyte_to_wide_str(e.label, face_w, CP_UTF8);
  font_register(face_w, name_w);
  font_resource_add(name_w);
  lists.fonts_changed = true;
}

// Lower case makes paths that differ only in case share one key. If set refuses, the table is
// cleared with the bucket count and the set repeated once.
void installed_path_add(InstallRunLists& lists, const String& path_w) {
  String lower = path_w;
  lower.to_lower_w();
  if (!lists.installed_paths.set(lower, 1)) {
    lists.installed_paths.clear(INSTALLED_PATH_BUCKETS);
    lists.installed_paths.set(lower, 1);
  }
}

// Steps 11 to 13: the file written and what follows.
InstallEntryOutcome write_entry(const SetupFileEntry& e, const InstallTarget& target, bool existed,
                                InstallRunLists& lists, String& failures) {
  InstallFileRequest request;
  request.path_w = target.path_w;
  // The request borrows the entry's bytes and time stamp, so the entry must stay alive and
  // unchanged until install_file_write returns.
  request.data = e.data.data;
  request.size = e.data.length;
  request.time = &e.time;
  request.attributes = e.attributes == ENTRY_NO_ATTRIBUTES ? INSTALL_FILE_NO_ATTRIBUTES : e.attributes;
  request.replace_allowed = existed;
  bool registered = false;
  if (!install_file_write(request, failures, registered)) {
    // False with registered set means the replacement waits for a restart. Font, package and
    // applet steps and the installed path are skipped then, as the new file is not in place yet.
    return registered ? ENTRY_REGISTERED : ENTRY_FAILED;
  }
  if (product_flags() & PRODUCT_VERBOSE_LOG) {
    String line = file_name_part_w(target.name);
    line.append_many_w(L" >>> ", target.path_w.c_str_w(), L"\r\n", nullptr);
    log_write_string_w(line);
  }
  if (e.type == FILE_TYPE_FONT) register_font(e, target, lists);
  if (e.type == FILE_TYPE_DRIVER_PACKAGE) lists.driver_packages.add(target.path_w);
  if (e.type == FILE_TYPE_PACKAGE) package_install(e, target.path_w, failures);
  if (e.type == FILE_TYPE_APPLET) applet_register(e, target.path_w);
  installed_path_add(lists, target.path_w);
  return ENTRY_WRITTEN;
}

}  // namespace

InstallEntryOutcome install_archive_entry(const SetupFileEntry& e, const InstallTargetFolders& folders,
                                          InstallRunLists& lists, String& failures) {
  InstallTarget target;
  InstallTargetResult resolved = install_target_resolve(e, folders, target);
  if (resolved == TARGET_NO_TARGET_TEXT || resolved == TARGET_BAD_TYPE)
    report_corrupt_installer(INSTALL_FILE_ERROR_NO_TARGET);
  if (resolved == TARGET_UNSAFE_NAME) {
    refuse_name(e, failures);
    return ENTRY_REFUSED;
  }
  const InstallFileTypeRule* rule = install_file_type_rule(e.type);
  bool permanent = (e.flags & ENTRY_PERMANENT) != 0;
  // A permanent entry is never put on the uninstall list, whatever its type's rule says.
  bool removal = rule->removal_kind && !permanent;
  show_target(target);
  if (e.type == FILE_TYPE_FONT && !permanent)
    font_list_add(lists.fonts, e.label, path_from_wide(file_name_part_w(target.name)));
  add_to_shared_lists(e, target.path_w, lists);

  // Only the version-and-date types need the existing file's version; for the others reading it is
  // skipped.
  bool versioned = rule->version_rule == VERSION_RULE_VERSION_AND_DATE;
  InstallFileDecision d = install_file_decide(e, target.path_w, existing_file_read(target.path_w, versioned));
  if (!d.log_w.is_empty()) log_write_string_w(d.log_w);
  if (!d.write) {
    // A file left as it was can still be recorded for removal, when the decision asks for it.
    if (d.record_removal) uninstall_list_add_w(target.path_w, UNINSTALL_FILE);
    return ENTRY_NOT_WRITTEN;
  }
  add_shortcut(e, target.path_w, lists);
  // Wider than removal: a shared file (type 1) has no removal_kind, so the file is not listed
  // here, yet its folder is.
  bool record_folder = !permanent && (rule->removal_kind || e.type == FILE_TYPE_SHARED);
  if (target.creates_folders && !install_entry_folder_create(target.path_w, folders.install_w, record_folder, failures))
    return ENTRY_FAILED;
  // Comes after the folder step, so a folder failure leaves no file record, but before the write,
  // whose failure does leave one.
  if (removal) uninstall_list_add_w(target.path_w, UNINSTALL_FILE);
  return write_entry(e, target, d.existed, lists, failures);
}
