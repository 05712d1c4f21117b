// The product's entry in the system's list of installed programs.
#include "installer/uninstall_entry.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "installer/installer_failures.h"
#include "installer/installer_variables.h"
#include "installer/utility_services.h"
#include "qx/core/codepage.h"
#include "qx/core/date.h"
#include "qx/system/drive_space.h"
#include "qx/system/registry_paths.h"
#include "qx/system/system_errors.h"

namespace {

// Writes the registry key by which Windows lists the product as installed, and judges success by
// reading one value back. A run creates the key, then writes the uninstall command, the listed
// values with the background's look, the script's custom values, and last the install folder and
// date. The writers share one open key through a small wrapper that turns empty or zero values
// into deletions where asked. Results of the listed values are not checked, while a failed custom
// value is reported and a command that does not read back makes the entry count as unsaved.
constexpr char DATE_PATTERN[] = "yymmdd";
constexpr int64_t KILOBYTE = 1024;

// The open entry key and its writers; each returns the system's result.
class EntryKey {
 public:
  // The key is borrowed: whoever opened it closes it.
  explicit EntryKey(HKEY key) : key(key) {}

  LSTATUS text_w(const wchar_t* name, const String& text, bool drop_when_empty = false, DWORD type = REG_SZ) {
    if (drop_when_empty && text.length_w() == 0) return remove(name);
    // The terminator is part of the stored size, so an empty text still writes one zero character,
    // 2 bytes, and abc writes 8.
    const wchar_t* p = text.length_w() > 0 ? text.c_str_w() : L"";
    return RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(p),
                          static_cast<DWORD>((text.length_w() + 1) * sizeof(wchar_t)));
  }
  // Goes through the ANSI registry function, so the system converts the 8-bit text to UTF-16
  // itself. The name must be converted too, because that function takes both as 8-bit text.
  LSTATUS text_8(const wchar_t* name, const String& text, bool drop_when_empty = false) {
    if (drop_when_empty && text.is_empty()) return remove(name);
    String name_8;
    name_8.assign_w(name);
    String narrow;
    wide_to_multibyte_str(name_8, narrow, CP_ACP, "?");
    return RegSetValueExA(key, narrow.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.length + 1));
  }
  LSTATUS dword(const wchar_t* name, uint32_t value, bool drop_when_zero = false) {
    if (drop_when_zero && value == 0) return remove(name);
    DWORD v = value;
    return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
  }
  LSTATUS remove(const wchar_t* name) { return RegDeleteValueW(key, name); }

  HKEY key;
};

String decimal_text(const char* format, ...) {
  char buffer[64];
  va_list arguments;
  va_start(arguments, format);
  vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  return String(buffer);
}

// The code goes in through the thread's last error, because last_error_text_w takes no argument.
String system_text(DWORD error) {
  SetLastError(error);
  String text_w = last_error_text_w();
  String text;
  wide_to_multibyte_str(text_w, text, CP_ACP, "?");
  return text;
}

String uninstall_command(const UninstallEntryValues& v, bool quiet) {
  String s;
  s.concat_set_w(L"\"", v.uninstaller_path_w.c_str_w(), quiet ? L"\" /a /u:\"" : L"\" /u:\"", v.entry_name_w.c_str_w(),
                 L"\"", nullptr);
  return s;
}

void write_version_numbers(EntryKey& k, const String& version) {
  // Without a point neither number is written. For 10.25.3 strtoul stops at the next point, giving
  // major 10 and minor 25.
  const char* dot = version.is_empty() ? nullptr : strchr(version.c_str(), '.');
  if (dot == nullptr) return;
  k.dword(L"VersionMajor", static_cast<uint32_t>(strtoul(version.c_str(), nullptr, 10)));
  k.dword(L"VersionMinor", static_cast<uint32_t>(strtoul(dot + 1, nullptr, 10)));
}

void write_estimated_size(EntryKey& k, int64_t bytes) {
  // Whole kilobytes, rounded down: 5,000,000 bytes give 4882. Less than 1024 bytes, or more
  // kilobytes than a DWORD can hold, removes the value.
  int64_t kilobytes = bytes / KILOBYTE;
  if (kilobytes < 0 || kilobytes > static_cast<int64_t>(UINT32_MAX) || static_cast<uint32_t>(kilobytes) == 0) {
    k.remove(L"EstimatedSize");
    return;
  }
  k.dword(L"EstimatedSize", static_cast<uint32_t>(kilobytes));
}

void write_background(EntryKey& k, const UninstallEntryBackground& b) {
  k.text_w(L"DisplayTitle", b.display_title_w);
  k.dword(L"TitleColor", b.title_color);
  k.dword(L"TopColor", b.top_color);
  if (b.mono_color)
    k.remove(L"BottomColor");
  else
    k.dword(L"BottomColor", b.bottom_color);
  k.dword(L"MonoColor", b.mono_color ? 1 : 0);
  k.text_8(L"TitleSize", size_setting_text(b.title_size));
  k.text_8(L"CopyrightSize", size_setting_text(b.copyright_size));
  k.dword(L"TitleShadow", b.title_shadow);
  k.dword(L"TitlePosition", b.title_position);
  k.dword(L"CopyrightPos", b.copyright_pos);
  k.text_8(L"TitleFont", b.title_font);
  k.text_8(L"TaskbarText", b.taskbar_text);
  k.text_8(L"CopyrightFont", b.copyright_font);
  k.text_w(L"CopyrightText", b.copyright_text_w);
  // A COLORREF holds red in its lowest byte, so the channels are taken out one by one: 0x00FF8040
  // becomes 4080FF. The title, top and bottom colours are stored as plain numbers instead.
  k.text_8(L"CopyrightColor", decimal_text("%02X%02X%02X", GetRValue(b.copyright_color), GetGValue(b.copyright_color),
                                           GetBValue(b.copyright_color)));
  // Without a bitmap the three bitmap values are deleted, so that none from an earlier
  // installation remains.
  if (!b.has_bitmap) {
    k.remove(L"BitmapSize");
    k.remove(L"BitmapTPI");
    k.remove(L"StretchMode");
    return;
  }
  k.dword(L"BitmapSize", b.bitmap_size);
  if (b.bitmap_tpi == BITMAP_TPI_NONE)
    k.remove(L"BitmapTPI");
  else
    k.dword(L"BitmapTPI", static_cast<uint32_t>(b.bitmap_tpi));
  k.dword(L"StretchMode", b.stretch_mode);
}

// One custom value: in the entry key, or (a name with backslashes) in the
// key the name's left part gives with its root.
void write_custom_value(EntryKey& entry, const CustomValue& c, String& failures) {
  if (c.kind != CUSTOM_VALUE_TEXT && c.kind != CUSTOM_VALUE_EXPAND_TEXT && c.kind != CUSTOM_VALUE_NUMBER)
    report_corrupt_installer(CUSTOM_VALUE_ERROR_TYPE);
  String name_w;
  multibyte_to_wide_str(c.name, name_w, CP_ACP);
  String text_w;
  multibyte_to_wide_str(c.value, text_w, CP_ACP);
  // Expanded before the kind decides how the text is stored, so a number may come from a variable
  // too.
  expand_installer_variables(text_w);

  HKEY other = nullptr;
  String value_name_w = name_w;
  LSTATUS status = ERROR_SUCCESS;
  if (name_w.find_char_w(L'\\') >= 0) {
    String parent_w;
    // The part after the last backslash is the value name, so below a root Software\App\Path means
    // the value Path in the key Software\App. A path without a root fails as ERROR_BAD_PATHNAME.
    HKEY root = registry_path_split_root_and_last_w(name_w, parent_w, value_name_w);
    status = root == nullptr ? ERROR_BAD_PATHNAME
                             : RegCreateKeyExW(root, parent_w.c_str_w(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                                               &other, nullptr);
  }
  if (status == ERROR_SUCCESS) {
    EntryKey k(other ? other : entry.key);
    // An empty name, as after a trailing backslash, means the key's default value.
    const wchar_t* value_name = value_name_w.length_w() > 0 ? value_name_w.c_str_w() : L"";
    if (c.kind == CUSTOM_VALUE_NUMBER) {
      String text;
      wide_to_multibyte_str(text_w, text, CP_ACP, "?");
      // Text that does not start with a number reads as 0, and 0 deletes the value.
      status = k.dword(value_name, static_cast<uint32_t>(strtoul(text.c_str(), nullptr, 10)), true);
    } else {
      status = k.text_w(value_name, text_w, true, c.kind == CUSTOM_VALUE_EXPAND_TEXT ? REG_EXPAND_SZ : REG_SZ);
    }
    // A value to drop that was not there is no failure.
    if (status == ERROR_FILE_NOT_FOUND) status = ERROR_SUCCESS;
  }
  if (other) RegCloseKey(other);
  if (status != ERROR_SUCCESS) {
    String name;
    wide_to_multibyte_str(name_w, name, CP_ACP, "?");
    failures.append_many("Failed to save data in registry key \"", name.c_str(), "\": ", system_text(status).c_str(),
                         "\r\n", nullptr);
  }
}

void write_listed_values(EntryKey& k, const UninstallEntryValues& v) {
  k.text_w(L"QuietUninstallString", uninstall_command(v, true));
  k.text_w(L"DisplayName", v.product_name_w);
  k.text_w(L"InstallSource", v.installer_path_w);
  k.text_w(L"Publisher", v.publisher_w, true);
  k.dword(L"Bitness", v.bitness);
  k.text_8(L"DisplayVersion", v.version, true);
  k.text_8(L"NoDowngradeBelow", v.no_downgrade_below, true);
  if (v.display_icon_w.length_w() > 0) k.text_w(L"DisplayIcon", v.display_icon_w);
  write_version_numbers(k, v.version);
  k.text_w(L"ProductRegistry", v.product_registry_w, true);
  k.text_w(L"ProductStartMenu", v.start_menu_folder_w, true);
  k.text_w(L"SharedPath", v.shared_folder_w, true);
  k.text_8(L"ProductFonts", v.fonts, true);
  // Kept as decimal text, since the 64 flag bits do not fit a DWORD; bit 15 alone gives 32768.
  k.text_8(L"ProductFlags", decimal_text("%lld", static_cast<long long>(v.product_flags)));
  k.text_8(L"ProductFlags2", decimal_text("%lu", static_cast<unsigned long>(v.product_flags2)));
  k.text_8(L"UninstallBatch1", v.uninstall_batches[0], true);
  k.text_8(L"UninstallBatch2", v.uninstall_batches[1], true);
  k.text_8(L"SharedFiles", v.shared_files, true);
  k.text_w(L"UninstallSubdir", v.uninstall_subdir_w, true);
  k.text_w(L"AddToPathSubfolder", v.add_to_path_subfolder_w, true);
  k.dword(L"ShortcutMode", v.shortcut_mode, true);
  k.text_8(L"NotifyURL", v.notify_url, true);
  k.text_8(L"SupportOffer", v.support_offer, true);
  k.text_w(L"DesktopFolder", v.desktop_folder_w, true);
  write_estimated_size(k, v.required_bytes);
  write_background(k, v.background);
}

}  // namespace

int64_t cluster_rounded_size(int64_t size, uint32_t cluster) {
  // A cluster size of 0 would divide by zero, so the assumed size is used.
  if (cluster == 0) cluster = static_cast<uint32_t>(drive_cluster_size_assumed);
  if (size <= 0) return 0;
  // Adding cluster - 1 makes the division round up: with clusters of 4096, 5000 bytes give 9095 /
  // 4096 = 2 clusters, 8192 bytes, and 8192 stays 8192.
  return (size + cluster - 1) / cluster * cluster;
}

String size_setting_text(double value) {
  String text = decimal_text("%.6f", value);
  // Zeros are cut only when there is a decimal point, so a text such as 10 would keep its zero.
  // 1.5 goes from 1.500000 to 1.5, and 12 from 12.000000 to 12.
  if (strchr(text.c_str(), '.') != nullptr) {
    text.trim_right_char('0');
    text.trim_right_char('.');
  }
  return text;
}

bool write_uninstall_entry(const UninstallEntryValues& v, String& failures) {
  String subkey_w;
  subkey_w.concat_set_w(UNINSTALL_ENTRIES_KEY, L"\\", v.entry_name_w.c_str_w(), nullptr);
  HKEY key = nullptr;
  LSTATUS status = RegCreateKeyExW(installer_machine_root(), subkey_w.c_str_w(), 0, nullptr, 0, KEY_READ | KEY_WRITE,
                                   nullptr, &key, nullptr);
  String remembered;
  bool saved = false;
  if (status != ERROR_SUCCESS) {
    remembered = system_text(status);
  } else {
    EntryKey k(key);
    String command = uninstall_command(v, false);
    status = k.text_w(L"UninstallString", command);
    if (status != ERROR_SUCCESS) remembered = system_text(status);
    write_listed_values(k, v);
    // Custom values come after the listed ones and can replace them; the install folder and date
    // are written later still.
    if (v.custom_values != nullptr)
      for (const CustomValue& c : *v.custom_values) write_custom_value(k, c, failures);
    k.text_w(L"InstallLocation", v.install_folder_w);
    k.text_8(L"InstallDate", v.install_date.is_empty() ? DateTime::now().format(DATE_PATTERN) : v.install_date);

    wchar_t back[2048] = {};
    // One character is held back so the zeroed buffer stays terminated. A command over 2046
    // characters does not fit with its terminator and counts as not saved.
    DWORD size = sizeof back - sizeof(wchar_t);
    DWORD type = 0;
    if (RegQueryValueExW(key, L"UninstallString", nullptr, &type, reinterpret_cast<BYTE*>(back), &size) ==
            ERROR_SUCCESS &&
        type == REG_SZ)
      saved = command.equals_w(back);
    RegCloseKey(key);
  }
  if (!saved) {
    if (!remembered.is_empty()) failures.append_many("System error: ", remembered.c_str(), "\r\n\r\n", nullptr);
    failures.append(
        "Unable to save the uninstall information to the registry.  Uninstall will not work properly.\r\n\r\n");
  }
  return saved;
}
