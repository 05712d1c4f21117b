// Packages and control-panel applets of the file loop.
#include "installer/package_applet.h"

#include "installer/component_services.h"
#include "installer/crash_guard.h"
#include "installer/install_entry.h"
#include "installer/install_entry_steps.h"
#include "installer/install_file_decision.h"
#include "installer/install_log.h"
#include "installer/installer_failures.h"
#include "installer/installer_services.h"
#include "installer/installer_texts.h"
#include "installer/uninstall_record.h"
#include "installer/utility_services.h"
#include "qx/core/codepage.h"
#include "qx/system/path_parts.h"
#include "qx/system/registry_key.h"
#include "qx/system/system_errors.h"

namespace {

// Handles one entry at a time: it either runs a Windows Installer package or writes an applet's
// registry keys, showing the item in the status line first and logging the outcome afterwards.
// package_install makes its call under a crash guard and also adds a failure to the caller's
// summary. applet_register gets its two keys from created_key, which puts each on the uninstall
// list, and fills them through set_default; its failures go to the log and the return value only.
void show_item(const String& what_w) {
  String text_w = installer_text(TEXT_REGISTERING_ITEM);
  text_w.replace_all_w(L"<file>", what_w.c_str_w(), 0);
  activity_tick = GetTickCount();
  if (installer_page_hooks.show_status) installer_page_hooks.show_status(text_w);
}

bool set_default(HKEY key, const wchar_t* subkey, const String& text_w) {
  // An empty text is written as a lone terminator. The size counts bytes with the terminator
  // included, so "abc" takes (3 + 1) * 2 = 8.
  const wchar_t* p = text_w.length_w() > 0 ? text_w.c_str_w() : L"";
  return RegSetKeyValueW(key, subkey, nullptr, REG_SZ, p, static_cast<DWORD>((text_w.length_w() + 1) * 2)) ==
         ERROR_SUCCESS;
}

// Creates root\path in the 64-bit view and records it; null on failure
// (the system's error left as the last error).
HKEY created_key(const String& path_w) {
  HKEY key = nullptr;
  LSTATUS r = RegCreateKeyExW(installer_machine_root(), path_w.c_str_w(), 0, nullptr, 0,
                              RK_ACCESS_WRITE | KEY_WOW64_64KEY, nullptr, &key, nullptr);
  // Registry calls return their error instead of setting the last error, which is where the
  // failure text is taken from.
  SetLastError(r);
  if (r != ERROR_SUCCESS) return nullptr;
  // Recorded before any value is written, so a key that ends up only partly filled is on the
  // uninstall list too.
  uninstall_list_add_w(String::from_concat_w(L"\\HKLM\\", path_w.c_str_w(), nullptr), UNINSTALL_REG_KEY_64);
  return key;
}

}  // namespace

UINT package_install(const SetupFileEntry& e, const String& path_w, String& failures) {
  show_item(path_w);
  String line_w = String::from_concat_w(L"Installing MSI package \"", path_w.c_str_w(), L"\"...", nullptr);
  // A crash inside the guarded call skips the assignment, so this value stays and the failure
  // branch below handles it.
  UINT result = PACKAGE_CRASHED;
  // This property keeps the package from restarting the machine in the middle of the file loop.
  String properties_w = String::from_concat_w(L"REBOOT=R", nullptr);
  HWND window = message_owner();
  crash_guarded([&] { result = msi_call(path_w, properties_w, static_cast<int>(e.ui_level), window); });
  if (result == 0) {
    line_w.append_w(L"OK\r\n");
    // Only a package that installed is put down for removal, and only if its entry asks for it.
    if (e.flags & ENTRY_REMOVE_PACKAGE) package_removal_add(uninstall_record_sections().msi_text, path_w, e.ui_level);
  } else {
    String message_w = system_error_text_w(result);
    // Printed as a signed number, so PACKAGE_CRASHED shows up as -2147418113.
    line_w.append_format_w(L"FAILED code %d: ", static_cast<int>(result));
    line_w.append_many_w(message_w.c_str_w(), L"\r\n", nullptr);
    String line;
    // The summary holds 8-bit text, so the line is converted for it, while the log gets the wide
    // line.
    wide_to_multibyte_str(line_w, line, CP_ACP, "?");
    failures.append(line);
  }
  log_write_string_w(line_w);
  return result;
}

bool applet_register(const SetupFileEntry& e, const String& path_w) {
  String name_w;
  multibyte_to_wide_str(e.label, name_w, CP_UTF8);
  // Without a label, the file's own name serves as the display name.
  if (name_w.is_empty()) name_w = path_name_part_w(path_w);
  if (name_w.is_empty()) report_corrupt_installer(APPLET_ERROR_NO_NAME);
  show_item(String::from_concat_w(L"Control Panel extension \"", name_w.c_str_w(), L"\"", nullptr));
  log_concat_w(L"Registering control panel applet \"", name_w.c_str_w(), L"\"...", nullptr);
  String id_w;
  multibyte_to_wide_str(e.aux, id_w, CP_ACP);
  if (id_w.is_empty()) report_corrupt_installer(APPLET_ERROR_NO_CLASS);
  // These three results decide success; the icon's result is not among them.
  bool class_made = false, command_made = false, namespace_made = false;
  if (HKEY key = created_key(String::from_concat_w(APPLET_CLASS_KEY, id_w.c_str_w(), nullptr))) {
    class_made = set_default(key, nullptr, name_w);
    set_default(key, L"DefaultIcon", path_w);
    command_made = set_default(key, L"Shell\\Open\\Command", path_w);
    RegCloseKey(key);
  }
  // Tried even when the class key failed, so one run can leave either key behind without the
  // other.
  if (HKEY key = created_key(String::from_concat_w(APPLET_NAMESPACE_KEY, id_w.c_str_w(), nullptr))) {
    namespace_made = set_default(key, nullptr, name_w);
    RegCloseKey(key);
  }
  bool ok = class_made && command_made && namespace_made;
  if (ok) {
    log_write_cstring("OK\r\n");
  } else {
    String message_w = last_error_text_w();
    log_concat_w(L"FAILED!\r\n", message_w.c_str_w(), L"\r\n\r\n", nullptr);
  }
  return ok;
}
