// The root-of-drive shortcut and the taskbar pin.
#include "installer/shortcut_pin.h"

#include <windows.h>

#include "installer/crash_guard.h"
#include "installer/install_entry.h"
#include "installer/install_file_decision.h"
#include "installer/install_log.h"
#include "installer/installer_globals.h"
#include "installer/installer_services.h"
#include "installer/installer_texts.h"
#include "installer/installer_variables.h"
#include "installer/shortcut_files.h"
#include "installer/special_folders.h"
#include "qx/core/codepage.h"
#include "qx/system/environment.h"
#include "qx/system/os_version.h"
#include "qx/system/path_parts.h"
#include "qx/system/shell_verbs.h"
#include "qx/system/system_errors.h"

namespace {

// Carries out two optional steps taken from the script: a link in the root of the install folder's
// drive, and a temporary link that the shell is asked to pin to the taskbar. root_shortcut_make
// and taskbar_pin first test whether there is work, then run their steps under crash_guarded and
// add a line to `failures` when it returns false. Both steps vet the name through script_name,
// expand and split the command, save through shortcut_save and record a file for the uninstaller.
String narrow(const String& text_w) {
  String out;
  wide_to_multibyte_str(text_w, out, CP_ACP, "?");
  return out;
}

bool verbose() { return (setup_script->product_flags & PRODUCT_VERBOSE_LOG) != 0; }

// A name from the script: placeholders and variables replaced; false (and
// the refusal in the failure summary) for a name that leaves its folder.
bool script_name(String& name_w, String& failures) {
  replace_text_placeholders(name_w);
  expand_installer_variables(name_w);
  // The test follows the replacements because a variable's value can change where the name leads.
  // An empty name is refused with the same message.
  if (!name_w.is_empty() && !entry_name_is_unsafe(name_w)) return true;
  failures.append_many("The shortcut name \"", narrow(name_w).c_str(),
                       "\" leads outside the folder it is made in.\r\nNot created.\r\n\r\n", nullptr);
  return false;
}

void root_shortcut_steps(const ShortcutFolders& folders, String& failures) {
  const SetupScript& script = *setup_script;
  String name_w;
  multibyte_to_wide_str(script.root_shortcut_name, name_w, CP_ACP);
  if (!script_name(name_w, failures)) return;
  // The drive letter is the first character of the install folder, or C when that is empty:
  // "E:\App" with the name "Start" gives "E:\Start.lnk".
  wchar_t drive[2] = {folders.install_w.length_w() > 0 ? folders.install_w.wchar_at(0) : L'C', 0};
  String link_w = String::from_concat_w(drive, L":\\", name_w.c_str_w(), L".lnk", nullptr);
  String command_w = script.root_shortcut_command_w;
  expand_installer_variables(command_w);
  ShortcutValues v;
  // Expansion came first, so a variable's value containing spaces is split as well unless the
  // command puts quotes around it.
  command_line_split_w(command_w, v.target_w, v.arguments_w);
  v.working_folder_w = folders.install_w;
  if (!shortcut_save(link_w, v)) {
    failure_append_write_error(failures, link_w);
    return;
  }
  if (verbose()) log_concat_w(L"Root Shortcut(", name_w.c_str_w(), L") >>> ", link_w.c_str_w(), L"\r\n", nullptr);
  uninstall_list_add_w(link_w, UNINSTALL_FILE);
}

void pin_steps(String& failures) {
  const SetupScript& script = *setup_script;
  String command_w = script.pin_program_w;
  expand_installer_variables(command_w);
  ShortcutValues v;
  command_line_split_w(command_w, v.target_w, v.arguments_w);
  // A command that yields no program, such as one beginning with an empty pair of quotes, is used
  // whole as the target.
  if (v.target_w.is_empty()) v.target_w = command_w;
  String name_w = script.pin_name_w.length_w() > 0 ? script.pin_name_w : installer_settings->product_name_w;
  if (!script_name(name_w, failures)) return;
  activity_tick = GetTickCount();
  if (installer_page_hooks.show_status)
    installer_page_hooks.show_status(String::from_concat_w(L"Pin to taskbar", nullptr));
  String temp_w = temp_folder_w();
  if (temp_w.is_empty()) temp_w.assign_w(L"c:\\temp");
  // The shell verb works on a file, so the link has to exist on disk before it can be pinned.
  String link_w = path_join_w(temp_w, String::from_concat_w(name_w.c_str_w(), L".lnk", nullptr));
  if (!shortcut_save(link_w, v)) {
    failure_append_write_error(failures, link_w);
    return;
  }
  bool pinned = shell_execute_w(link_w.c_str_w(), nullptr, nullptr, TASKBAR_PIN_VERB, SW_SHOWNORMAL);
  if (pinned) {
    log_concat_w(L"Pin to taskbar(", v.target_w.c_str_w(), L"): OK\r\n", nullptr);
  } else {
    // The error text is fetched before anything else, because the logging and the delete below can
    // change the thread's last error.
    String error_w = last_error_text_w();
    log_concat_w(L"Pin to taskbar(", v.target_w.c_str_w(), L"): FAIL\r\n", error_w.c_str_w(), L"\r\n", nullptr);
  }
  DeleteFileW(link_w.c_str_w());
  // This path is worked out from the name, not asked of the shell, so it must use the same name_w
  // as the temporary link.
  String pinned_w = path_join_w(installer_folder_w(InstallerFolder::app_data),
                                String::from_concat_w(PINNED_FOLDER, L"\\", name_w.c_str_w(), L".lnk", nullptr));
  uninstall_list_add_w(pinned_w, UNINSTALL_FILE);
}

}  // namespace

void root_shortcut_make(const ShortcutFolders& folders, String& failures) {
  if (setup_script->root_shortcut_command_w.is_empty()) return;
  if (!crash_guarded([&] { root_shortcut_steps(folders, failures); }))
    failures.append("Crash while installing root shortcut.\r\n");
}

bool taskbar_pin_supported() {
  const OSVERSIONINFOEXA& v = os_version_info().version;
  // 6.0 gives false, 6.1 and 6.3 give true, and 10.0 fails the upper limit below.
  if (v.dwMajorVersion == 6) return v.dwMinorVersion >= 1;
  return v.dwMajorVersion > 6 && v.dwMajorVersion <= 9;
}

void taskbar_pin(String& failures) {
  if (setup_script->pin_program_w.is_empty() || !taskbar_pin_supported()) return;
  if (!crash_guarded([&] { pin_steps(failures); })) failures.append("Crash while pinning to taskbar.\r\n");
}
