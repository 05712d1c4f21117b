// The installing run before the install.
#include "installer/install_prelude.h"

#include <windows.h>

#include <cstring>

#include "installer/checked_format.h"
#include "installer/close_programs.h"
#include "installer/install_folder_check.h"
#include "installer/installer_failures.h"
#include "installer/installer_boxes.h"
#include "installer/installer_globals.h"
#include "installer/installer_services.h"
#include "installer/installer_texts.h"
#include "installer/installer_variables.h"
#include "installer/notify_request.h"
#include "installer/wizard_hooks.h"
#include "qx/core/codepage.h"
#include "qx/core/version.h"
#include "qx/system/drive_space.h"
#include "qx/system/fatal.h"
#include "qx/system/file_ops.h"
#include "qx/system/folders.h"
#include "qx/system/message_pump.h"
#include "qx/system/os_version.h"
#include "qx/system/path_text.h"
#include "qx/system/process.h"

// Takes an installing run from its start to the point where the install itself can begin: it turns
// away unsuitable systems, shows the opening pages, closes running programs and settles the
// install folder, its drive and the start menu folder. Results travel through the shared settings
// and the details of the installed copy, which later steps read, so the order of the steps
// matters. A step that cannot go on ends the run instead of reporting an error to its caller.
// Pages are hooks that may be null, and a missing one is mostly passed over as if the user had
// agreed.
InstallerWizardHooks installer_wizard_hooks;

namespace {

constexpr int CLOSE_SETTLE_MS = 333;
constexpr uint8_t BITNESS_64 = 1;
constexpr uint8_t BITNESS_32 = 2;
// Filled by read_the_installed_copy and left at its default when the product has no uninstall
// support; the folder, question and start menu steps all decide by it.
InstalledCopy found_copy;

const SetupScript& script() { return *setup_script; }
InstallerSettings& settings() { return *installer_settings; }
bool automatic() { return settings().automatic; }
uint64_t product_flags() { return script().product_flags; }
uint32_t header_flags() { return setup_payload->header.flags; }
int look(int page) { return static_cast<int>(script().page_looks[page]); }
const InstallerWizardHooks& pages() { return installer_wizard_hooks; }

// Does not return, so the checks below can call it and carry on without an else branch.
[[noreturn]] void refuse(const String& text_w) {
  installer_error_box(text_w);
  installer_exit(1);
}

String text_with(int t, const String& value_w) {
  FormatArgument a = FormatArgument::of(value_w);
  return installer_text_format(t, &a, 1);
}

String narrow(const String& text_w) {
  String r;
  wide_to_multibyte_str(text_w, r, CP_ACP);
  return r;
}

String wide_text(const char* text) {
  String r;
  multibyte_to_wide_str(String(text), r, CP_ACP);
  return r;
}

// The folder is held in two forms that must change together: note_install_drive takes the letter
// from one and the drive kind from the other.
void install_folder_set(const String& folder_w) {
  settings().install_folder_w = folder_w;
  settings().install_folder_path = path_from_wide(folder_w);
}

// ---- language, background, refusals ----
void choose_language() {
  if (script().language_names_w.count <= 1 || automatic()) return;
  if (pages().language_page && !pages().language_page(look(LOOK_LANGUAGE))) installer_exit(1);
}

void show_background_title() {
  if (pages().background_text_set) pages().background_text_set(installer_text(TEXT_BACKGROUND_TITLE));
}

void check_bitness() {
  uint8_t bitness = script().bitness;
  bool system_64 = os_is_64bit();
  // Only the two named values restrict the system: a 64-bit product is refused on 32-bit Windows
  // and a 32-bit one on 64-bit Windows. Other values of the field pass on both.
  if ((bitness == BITNESS_64 && !system_64) || (bitness == BITNESS_32 && system_64)) {
    FormatArgument bits = FormatArgument::of(bitness == BITNESS_64 ? 64 : 32);
    refuse(installer_text_format(TEXT_WRONG_BITNESS, &bits, 1));
  }
  // With redirection still on, a 32-bit process that opens System32 is sent to SysWOW64, so files
  // of a 64-bit product would land in the wrong folder.
  if (bitness == BITNESS_64 && settings().redirection_failed)
    fatal_error("%s", "Wow64DisableWow64FsRedirection() failed");
}

void check_system_version() {
  // The script holds a mask of excluded systems, and the running system is refused when its bit is
  // set in it; a mask of 0 excludes none.
  if ((script().excluded_versions & static_cast<uint32_t>(os_version_bit())) == 0) return;
  String name;
  os_name_text(name, 0);
  String name_w;
  multibyte_to_wide_str(name, name_w, CP_ACP);
  refuse(text_with(TEXT_EXCLUDED_SYSTEM, name_w));
}

String or_product_name(const String& text_w) {
  return text_w.length_w() > 0 ? text_w : settings().product_name_w;
}

// Requires another product to be installed first. Its uninstall key and its display name each fall
// back to this product's own name when the script leaves them empty.
void check_master_product() {
  if ((product_flags() & PRODUCT_MASTER_REQUIRED) == 0) return;
  String key = or_product_name(script().master_key_w);
  String display = or_product_name(script().master_display_name_w);
  String version, location;
  bool found = uninstall_key_exists(key);
  read_uninstall_value(key, L"DisplayVersion", version);
  read_uninstall_value(key, L"InstallLocation", location);
  bool master_folder = settings().install_folder_w.equals_w(L"<master>");
  // The recorded location matters only when the install folder is the word "<master>"; otherwise
  // the key alone is enough.
  if (!found || (master_folder && location.length_w() == 0)) refuse(text_with(TEXT_MASTER_MISSING, display));
  const String& minimum = script().master_minimum_version_w;
  if (minimum.length_w() > 0 && compare_versions(narrow(version).c_str(), narrow(minimum).c_str()) < 0) {
    FormatArgument a[] = {FormatArgument::of(minimum), FormatArgument::of(display)};
    refuse(installer_text_format(TEXT_MASTER_TOO_OLD, a, 2));
  }
  // Replaces the "<master>" word by the real path before choose_install_folder takes the setting
  // as its default.
  if (master_folder) install_folder_set(location);
}

void check_single_instance() {
  if ((product_flags() & PRODUCT_SINGLE_INSTANCE) == 0) return;
  // Creating the mutex and then asking whether it was there already leaves no gap in which two
  // installers started together could both pass. The object lives outside this function, so the
  // name stays taken after the return.
  single_instance->mutex.create(SINGLE_INSTANCE_NAME);
  if (single_instance->mutex.existed()) refuse(installer_text(TEXT_ALREADY_RUNNING));
}

void read_the_installed_copy() {
  if ((product_flags() & PRODUCT_UNINSTALL_SUPPORT) == 0) return;
  String path_value = wide_text(script().install_path_value.c_str());
  found_copy = read_installed_copy(script().uninstall_key_w, path_value);
  settings().old_version_w = found_copy.version_w;
  // Lists the registry value for removal by the uninstaller, when the setup header asks for it and
  // the script names a value.
  if ((header_flags() & SETUP_HEADER_RECORD_INSTALL_PATH_VALUE) && script().install_path_value.length > 0)
    uninstall_list_add(script().install_path_value, UNINSTALL_REG_VALUE);
}

// ---- pages before the folder ----
void greet() {
  // The always-greet flag wins over both an automatic run and the no-greeting flag; without it the
  // greeting needs an interactive run and no such flag.
  bool shown = (product_flags() & PRODUCT_ALWAYS_GREET) || (!automatic() && !(product_flags() & PRODUCT_NO_GREETING));
  if (!shown || !pages().greeting_page) return;
  if (!pages().greeting_page(look(LOOK_GREETING), installer_text(TEXT_INSTALLING_CAPTION),
                             installer_text(TEXT_GREETING)))
    installer_exit(1);
}

bool begins_rtf(const String& text) { return text.length >= 5 && memcmp(text.data, "{\\rtf", 5) == 0; }

// A page text: a UTF-16 text (after its byte-order mark, when it has one)
// with its placeholders replaced; rich text as it is.
String page_text(const String& text) {
  if (begins_rtf(text)) return text;
  bool marked = text.length >= 2 && static_cast<uint8_t>(text.data[0]) == 0xFF &&
                static_cast<uint8_t>(text.data[1]) == 0xFE;
  String body;
  body.assign(text.data + (marked ? 2 : 0), text.length - (marked ? 2 : 0));
  // The mark is kept away from the replacement and put back afterwards, so the page gets the text
  // in the form it came in: 10 bytes with a mark are replaced as 8 bytes of body.
  replace_text_placeholders(body);
  if (!marked) return body;
  String r("\xFF\xFE");
  r.append(body);
  return r;
}

void show_text_pages(int lead_text, const Deque<String>& texts, bool (*page)(int, const String&), int page_look) {
  if (automatic()) return;
  Deque<String> all;
  String lead = installer_text(lead_text);
  if (lead.length > 0) {
    // The built-in lead text gets a byte-order mark so that page_text treats it as UTF-16 like a
    // marked script text. It is shown ahead of the script's own texts.
    String marked("\xFF\xFE");
    marked.append(lead);
    all.add(marked);
  }
  for (const String& t : texts) all.add(t);
  for (const String& t : all) {
    // An empty text gets no page, and so cannot stop the run either.
    if (t.length == 0) continue;
    if (page && !page(page_look, page_text(t))) installer_abort();
  }
}

void close_running_programs() {
  if (script().close_list.count == 0) return;
  close_programs(CLOSE_PASS_INSTALL);
  Deque<AutoCloseEntry>& list = setup_script->close_list;
  Deque<AutoCloseEntry> kept;
  // Entries without the uninstall bit are finished with after this pass. Those that have it stay
  // in the script's list for later use; they are gathered in a second list because the first is
  // being walked.
  for (const AutoCloseEntry& e : list)
    if (e.pass_mask & CLOSE_PASS_UNINSTALL) kept.add(e);
  list = kept;
  // Messages are handled during the wait, so the installer's own windows keep responding while the
  // closed programs go away.
  pump_messages_for(CLOSE_SETTLE_MS);
  if (pages().background_to_front) pages().background_to_front();
}

// ---- the install folder ----
// Case a: the folder is a registry value's data.
void folder_from_registry(const String& named_w) {
  String value;
  if (!read_registry_path_value(named_w, value)) {
    String message;
    message.assign_w(L"Failed to obtain installation path from \"");
    message.append(named_w);
    message.append_w(L"\"");
    refuse(message);
  }
  // Variables are expanded before the existence test, since the raw registry data may not be a
  // usable path yet.
  expand_installer_variables(value);
  if (!path_exists_w(value)) {
    String message;
    message.assign_w(L"Installation path \"");
    message.append(value);
    message.append_w(L"\" obtained from \"");
    message.append(named_w);
    message.append_w(L"\" does not exist.");
    refuse(message);
  }
  install_folder_set(value);
}

// Ends the run with exit code 1 whether or not the uninstaller is started. The installer's own
// command line is handed to the uninstall command, which is built by must_uninstall_command.
[[noreturn]] void must_uninstall_first() {
  settings().automatic = false;
  String command;
  // The quiet command is preferred; the ordinary one is read only when the quiet one cannot be.
  if (!read_uninstall_value(script().uninstall_key_w, L"QuietUninstallString", command) &&
      !read_uninstall_value(script().uninstall_key_w, L"UninstallString", command))
    refuse(installer_text(TEXT_NO_UNINSTALL_COMMAND));
  // Without a page nobody can be asked, and the uninstall goes ahead.
  bool uninstall = pages().must_uninstall_page ? pages().must_uninstall_page() : true;
  if (uninstall) {
    String own;
    own.assign_w(GetCommandLineW());
    String line = must_uninstall_command(command, own);
    run_process(line.c_str_w(), 0, nullptr, nullptr);
  }
  installer_exit(1);
}

// True only for a strictly lower installed version: 1.5 is lower than 2.0, while 2.0 itself is
// not.
bool installed_lower_than(const String& version) {
  return compare_versions(narrow(found_copy.version_w).c_str(), version.c_str()) < 0;
}

// Case b: over the installed copy.
void folder_of_installed_copy() {
  const String& must_version = script().must_uninstall_version;
  // An empty version in the script means that the installed copy has to go whatever its version;
  // otherwise only a copy below that version does.
  if ((product_flags() & PRODUCT_MUST_UNINSTALL) && (must_version.length == 0 || installed_lower_than(must_version)))
    must_uninstall_first();
  String no_downgrade;
  read_uninstall_value(script().uninstall_key_w, L"NoDowngradeBelow", no_downgrade);
  // The floor comes from the installed copy's uninstall key and is held against the version being
  // installed: with a floor of 3.0, version 2.9 is refused and 3.0 passes.
  if (no_downgrade.length_w() > 0 && compare_versions(script().version.c_str(), narrow(no_downgrade).c_str()) < 0)
    refuse(text_with(TEXT_NO_DOWNGRADE, no_downgrade));
  if (!automatic() && !(product_flags() & PRODUCT_NO_INSTALL_QUESTION)) {
    String question = installer_text(install_type(found_copy));
    question.append_w(L"\r\n");
    question.append(found_copy.location_w);
    question.append_w(L"\r\n\r\n");
    question.append(installer_text(TEXT_INSTALL_QUESTION_END));
    String caption = installer_text(TEXT_INSTALL_QUESTION_CAPTION);
    if (!ask_yes_no(question, caption))
      installer_abort();
  }
  const String& upgrade_below = script().upgrade_question_below;
  // Asked only when the installed version is known; an empty limit in the script stands for all
  // versions, otherwise the copy must be below the limit.
  if ((product_flags() & PRODUCT_UPGRADE_QUESTION) && found_copy.version_w.length_w() > 0 &&
      (upgrade_below.length == 0 || installed_lower_than(upgrade_below))) {
    String question = installer_text(TEXT_UPGRADE_QUESTION);
    String caption = installer_text(TEXT_QUESTION_CAPTION);
    if (!ask_ok_cancel(question, caption))
      installer_exit(1);
  }
  install_folder_set(found_copy.location_w);
}

// Works on a copy of the folder and shows the page again until the check accepts the choice, so
// the settings do not take on a rejected folder.
void choose_folder_page() {
  String folder = settings().install_folder_w;
  for (;;) {
    if (pages().choose_folder_page && !pages().choose_folder_page(look(LOOK_CHOOSE_FOLDER), folder))
      installer_abort();
    if (install_folder_check(folder, found_copy.present())) break;
    // Without a page nothing could change: the run cannot go on.
    if (!pages().choose_folder_page) installer_abort();
  }
  install_folder_set(folder);
}

// Sources are tried in a fixed order: a registry value named by the default, then the installed
// copy, then the folder given by a switch. If none applies, the default stays as it is.
void choose_install_folder() {
  const String& default_w = settings().install_folder_w;
  bool from_registry = names_registry_value(default_w);
  if (from_registry) {
    // default_w refers to the very setting that folder_from_registry overwrites, so the name is
    // passed as a copy.
    folder_from_registry(String(default_w));
  } else if ((product_flags() & PRODUCT_UNINSTALL_SUPPORT) && found_copy.present()) {
    folder_of_installed_copy();
    // Returning here skips the folder page: an install over an existing copy stays where that copy
    // is.
    return;
  } else if (installer_switches->install_folder_w.length_w() > 0) {
    install_folder_set(installer_switches->install_folder_w);
  }
  if (!automatic() && (product_flags() & PRODUCT_CHOOSE_FOLDER_PAGE)) choose_folder_page();
}

void note_install_drive() {
  const String& folder = settings().install_folder_w;
  // Takes the first character of the path, so "D:\Apps" gives D; an empty folder gives 0.
  settings().install_drive = folder.length_w() > 0 ? folder.wchar_at(0) : 0;
  settings().install_drive_kind = drive_kind(settings().install_folder_path);
}

void choose_start_menu_folder() {
  // Placeholders are filled in before the page can show the name, and only when no installed copy
  // was found.
  if (!found_copy.present()) replace_text_placeholders(settings().start_menu_folder_w);
  bool removable = (settings().install_drive_kind & DRIVE_KIND_REMOVABLE) != 0;
  // The page needs an interactive run and its product flag, and it is left out on a removable
  // drive when the header says so. This relies on note_install_drive having run.
  bool shown = !automatic() && (product_flags() & PRODUCT_START_MENU_PAGE) &&
               !(removable && (header_flags() & SETUP_HEADER_NO_START_MENU_ON_REMOVABLE));
  if (shown && pages().start_menu_page &&
      !pages().start_menu_page(look(LOOK_START_MENU), settings().start_menu_folder_w))
    installer_abort();
  if (found_copy.present() && found_copy.start_menu_w.length_w() > 0)
    settings().start_menu_folder_w = found_copy.start_menu_w;
}

void before_install_run() {
  if ((product_flags() & PRODUCT_PROGRESS_WINDOW) && pages().progress_window_create)
    pages().progress_window_create(look(LOOK_PROGRESS));
  notify_url_request(settings().notify_addresses[NOTIFY_INSTALL_START]);
}

}  // namespace

int install_type(const InstalledCopy& copy) {
  const String& mine = setup_script->version;
  if (!(setup_script->product_flags & PRODUCT_COMPARE_VERSIONS) || is_blank_text(mine) ||
      is_blank_text_w(copy.version_w))
    return TEXT_INSTALL_PLAIN;
  int order = compare_versions(narrow(copy.version_w).c_str(), mine.c_str());
  if (order == 0) return TEXT_INSTALL_SAME;
  return order < 0 ? TEXT_INSTALL_UPGRADE : TEXT_INSTALL_DOWNGRADE;
}

String must_uninstall_command(const String& uninstall_command_w, const String& own_command_line_w) {
  String line = uninstall_command_w;
  line.append_w(L" /r:\"");
  String own = own_command_line_w;
  // The command line is put between double quotes, so quotes inside it would end the argument
  // early. Backquotes take their place: "C:\s.exe" /x becomes /r:"`C:\s.exe` /x".
  own.replace_all_w(L"\"", L"`");
  line.append(own);
  line.append_w(L"\"");
  return line;
}

// The checks that can refuse come before the first text page, so nobody reads a licence for a
// product that cannot be installed. The installed copy must be read before the folder is chosen,
// and the drive noted before the start menu step. Running programs are closed only once the texts
// have been accepted.
void run_before_install() {
  choose_language();
  show_background_title();
  check_bitness();
  check_system_version();
  check_master_product();
  check_single_instance();
  read_the_installed_copy();
  greet();
  show_text_pages(TEXT_LICENCE_LEAD, script().licences, pages().licence_page, look(LOOK_LICENCE));
  show_text_pages(TEXT_README_LEAD, script().readmes, pages().readme_page, look(LOOK_README));
  close_running_programs();
  choose_install_folder();
  note_install_drive();
  choose_start_menu_folder();
  before_install_run();
}

// Hands out a reference to the shared details, which hold nothing useful until run_before_install
// has read them.
const InstalledCopy& installed_copy() { return found_copy; }
