// The installer's run: start-up, command line, uninstall mode, payload and
// script; then the run before the install and the install run.
#include "installer/installer_main.h"

#include <windows.h>

#include "installer/installer_crash.h"
#include "installer/install_prelude.h"
#include "installer/install_run.h"
#include "installer/installer_failures.h"
#include "installer/installer_globals.h"
#include "installer/installer_variables.h"
#include "installer/notify_request.h"
#include "installer/run_uninstall.h"
#include "installer/script_reader.h"
#include "installer/self_delete_batch.h"
#include "installer/setup_format.h"
#include "installer/setup_source.h"
#include "installer/wizard_hooks.h"
#include "qx/core/codepage.h"
#include "qx/net/socket.h"
#include "qx/system/com_support.h"
#include "qx/system/command_line.h"
#include "qx/system/environment.h"
#include "qx/system/fatal.h"
#include "qx/system/os_version.h"
#include "qx/system/path_text.h"
#include "qx/system/process.h"
#include "qx/system/security.h"
#include "qx/system/shell_folders.h"
#include "qx/system/system_errors.h"

namespace {

// Carries one run of the installer from process start to exit. installer_main fixes the order:
// start-up, switches, then either uninstall mode, which exits, or the program's own file opened as
// the source of payload and script. Results travel through the shared global objects: the switches
// feed the script reader's context, and keep_script_settings copies the answers into
// installer_settings. Later steps depend on earlier ones, since the banner needs the product name
// and the second payload check needs the script's flags. The variables below hold choices made
// before the run and the state for restoring redirection.
constexpr int ICON_PROGRAM = 1;
CrashHandler crash_handler_choice = installer_crash_filter;
void (*after_payload)() = nullptr;
[[maybe_unused]] void* redirection_old_value = nullptr;
[[maybe_unused]] bool redirection_switched_off = false;

// Step 1.
void start_up(HINSTANCE instance) {
  InstallerSettings& s = *installer_settings;
  s.caption.assign(SETUP_PRODUCT_NAME);
  s.caption_w.assign_w(SETUP_PRODUCT_NAME_W);
  // The choice is read once, here, so installer_crash_handler_set has an effect only when it is
  // called before installer_main.
  crash_handler_set(crash_handler_choice);
  ole_initialize_once();
  // The result is ignored: an account that does not hold this privilege goes on without it.
  enable_privilege("SeTakeOwnershipPrivilege", true, nullptr);
  fatal_callback_set(fatal_error_box);
  set_fatal_callback_w(nullptr);
  InstallerIcons& icons = *installer_icons;
  // Both icons come from the same resource at the system's large and small sizes. Without
  // LR_SHARED the handles belong to the installer, which has to destroy them.
  icons.large = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(ICON_PROGRAM), IMAGE_ICON,
                                              GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
  icons.small = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(ICON_PROGRAM), IMAGE_ICON,
                                              GetSystemMetrics(SM_CXSMICON),
                                              GetSystemMetrics(SM_CYSMICON), 0));
}

// Step 2.
void read_command_line() {
  SwitchParseResult r = parse_installer_switches(command_line_arguments(), *installer_switches);
  if (!r.ok) show_usage(r.message_w);
  InstallerSettings& s = *installer_settings;
  // This is only a first value. It enters the script reader's context, and keep_script_settings
  // later replaces it with the reader's answer.
  s.automatic = installer_switches->automatic;
}

// Step 3: ends with exit code 0 whatever the uninstaller answers, but when
// no product of the name is installed: nothing was removed.
[[noreturn]] void uninstall_mode() {
  const String& name = installer_switches->uninstall_name_w;
  // An empty name means /U came without ":" and a name, which the switch parser accepts; the run
  // ends here with the usage text.
  if (name.length <= 0) show_usage(String::from_concat_w(L"Product name required", nullptr));
  if (run_uninstall(name)) {
    // The notification and the self-deleting batch belong to a successful uninstall only. Both
    // must come before installer_exit, which does not return.
    if (uninstall_notify_url().length > 0) notify_url_request(uninstall_notify_url());
    write_self_delete_batch();
  }
  installer_exit(uninstall_product_missing() ? EXIT_NOTHING_INSTALLED : EXIT_UNINSTALL_ENDED);
}

// A 64-bit installer sees the native file system already: there is nothing
// to switch off (and the system call fails outside a 32-bit process).
bool redirection_off() {
#ifdef _WIN64
  return true;
#else
  // The old value is what the system needs to undo the switch, and the flag records whether there
  // is anything to undo. installer_redirection_restore reads both, so they have to outlive this
  // call.
  redirection_switched_off = disable_fs_redirection(&redirection_old_value);
  return redirection_switched_off;
#endif
}

bool button_images_supported() {
  const OSVERSIONINFOEXA& v = os_version_info().version;
  // Version 10.0 passes here, and 5.1 fails both tests. Version 5.2 is shared by a server and a
  // workstation Windows, so the product type decides: only the server passes.
  if (v.dwMajorVersion >= 6) return true;
  return v.dwMajorVersion == 5 && v.dwMinorVersion == 2 && v.wProductType != VER_NT_WORKSTATION;
}

// The values the run keeps from the script.
void keep_script_settings(const SetupScript& script, const ScriptReadResult& r) {
  InstallerSettings& s = *installer_settings;
  // Values taken from r are the ones the reader settled from script and context together, so they
  // are used instead of the script's own fields where both might exist.
  s.automatic = r.automatic;
  s.product_name_w = r.product_name_w;
  s.description_w = script.description_w;
  s.description_8 = r.description_8;
  s.version = script.version;
  s.version_w = r.version_w;
  s.shared_folder_name_w = script.shared_path_w;
  s.start_menu_folder_w = script.start_menu_folder_w;
  s.uninstall_subdir_w = script.uninstall_subdir_w;
  s.banner_title_w = script.banner_title_w;
  s.registry_lines_w = script.registry_lines_w;
  s.greeting_link = script.greeting_link;
  for (int i = 0; i < SCRIPT_NOTIFY_TEXTS; i++) s.notify_addresses[i] = script.notify[i];
  s.install_folder_w = r.install_folder_w;
  // The folder is kept twice, as UTF-16 and in the framework's path form. Code that changes one
  // must change the other, or file work and display would use different folders.
  s.install_folder_path = path_from_wide(r.install_folder_w);
  s.mono_color = r.mono_color;
  s.language = r.default_language;
  s.redirection_failed = r.redirection_failed;
}

// Step 4.
void read_payload_and_script(SetupSource& source) {
  uninstall_list_clear();
  SetupPayload& payload = *setup_payload;
  PayloadOutcome o = payload_open(source, payload);
  if (!o.ok()) payload_failure(o);
  ScriptReadContext context;
  context.expected_checksum = payload.header.script_checksum;
  const InstallerSwitches& sw = *installer_switches;
  // Null tells the reader that there was no /N: switch, while a given but empty /N: arrives as a
  // pointer to an empty text. The pointer refers to the global switches, which outlive the
  // context.
  context.command_line_name_w = sw.product_name_given ? &sw.product_name_w : nullptr;
  context.automatic = installer_settings->automatic;
  context.windows_folder_w = windows_folder_w();
  context.program_files_32_w = program_files_folder_w(FOLDER_KIND_X86);
  context.program_files_64_w = program_files_folder_w(FOLDER_KIND_NATIVE);
  context.header_flags = payload.header.flags;
  context.button_images_supported = button_images_supported();
  // The reader gets the function itself, not a result, so redirection stays on unless the reader
  // calls it while working through the script.
  context.redirection_off = redirection_off;
  context.expand_variables = expand_installer_variables;
  context.after_field_6 = installer_wizard_hooks.background_create;
  ScriptReadResult r = read_setup_script(payload.script, context, *setup_script);
  payload.header.flags = r.header_flags;
  // The texts are opened for use before the error test below. When the reader fails after its text
  // table, installer_text can still deliver texts in the script's default language.
  if (r.table_read) {
    installer_settings->texts_read = true;
    installer_settings->language = r.default_language;
  }
  if (r.error != 0) report_corrupt_installer(r.error);
  keep_script_settings(*setup_script, r);
  // The hook is optional. It runs after keep_script_settings, so it finds both the script and the
  // settings filled in.
  if (installer_wizard_hooks.background_look_set) installer_wizard_hooks.background_look_set(*setup_script);
}

// "<product>", "<description>" and "<os>" in a text.
void replace_placeholders(String& text_w) {
  const InstallerSettings& s = *installer_settings;
  // The replacements run one after the other. With the description "<product> tools", the text
  // "<description>" becomes "<product> tools" and stays so, because the product pass is already
  // over.
  text_w.replace_all_w(L"<product>", s.product_name_w.c_str_w());
  text_w.replace_all_w(L"<description>", s.description_w.c_str_w());
  String os;
  os_name_text(os, 0);
  String os_w;
  multibyte_to_wide_str(os, os_w, CP_ACP);
  text_w.replace_all_w(L"<os>", os_w.c_str_w());
}

// Step 5.
void after_script(SetupSource& source) {
  // This needs the product name and description that keep_script_settings stored, so it cannot
  // move into the script step before that call.
  replace_placeholders(installer_settings->banner_title_w);
  // Windows sockets must be started before the first request, which follows at once. That request
  // goes out before the payload checks, so a run that fails in them has already announced its
  // start.
  sockets_startup();
  notify_url_request(installer_settings->notify_addresses[NOTIFY_START]);
  SetupPayload& payload = *setup_payload;
  const SetupScript& script = *setup_script;
  // Checking comes before placing, so the archive is not placed until this outcome has been
  // tested. Both calls get the same archive_in_file answer and must agree on it.
  PayloadOutcome o = payload_check_and_cut(source, payload, script.product_flags, script.archive_in_file != 0);
  if (!o.ok()) payload_failure(o);
  o = payload_place_archive(source, payload, script.archive_in_file != 0);
  if (!o.ok()) payload_failure(o);
}

// Step 4's source: the program's own file, opened for reading.
void open_own_file(OwnImageSetupSource& source) {
  String path_w;
  program_path_w(path_w);
  unsigned long error = 0;
  if (source.open(path_w, error)) return;
  String path = path_from_wide(path_w);
  // The message carries the path, the error number and the system's text for that number, all
  // taken from the failed open.
  fatal_error(SETUP_OPEN_FAILED_FORMAT, path.c_str(), static_cast<int>(error),
              system_error_text(error).c_str());
}

}  // namespace

void installer_crash_handler_set(CrashHandler handler) { crash_handler_choice = handler; }

void installer_after_payload_set(void (*step)()) { after_payload = step; }

void installer_main(HINSTANCE instance) {
  start_up(instance);
  read_command_line();
  // Uninstall mode leaves before the program's own file is opened, so it needs neither payload nor
  // script.
  if (installer_switches->uninstall) uninstall_mode();
  OwnImageSetupSource source;
  open_own_file(source);
  read_payload_and_script(source);
  after_script(source);
  run_before_install();
  // The step replaces run_install. If it returns, the run ends with exit code 1; otherwise
  // run_install has to end the process, because this function must not return.
  if (after_payload) {
    after_payload();
    installer_exit(1);
  }
  run_install();
}

void installer_redirection_restore() {
#ifndef _WIN64
  // Only a switch-off that succeeded is reverted, and clearing the flag makes a second call
  // harmless.
  if (redirection_switched_off) revert_fs_redirection(redirection_old_value);
  redirection_switched_off = false;
#endif
}
