// Installer variables.
#include "installer/installer_variables.h"

#include <windows.h>
#include <shlobj.h>

#include <cwchar>

#include "installer/installer_globals.h"
#include "qx/core/text_search.h"
#include "qx/system/environment.h"
#include "qx/system/process.h"
#include "qx/system/shell_folders.h"

namespace {

// Turns "%Name%" variables in a text into their values by walking one table of names and value
// functions, then lets the system expand what is left. A folder function asks the shell first,
// then the registry, and falls back to a built path or to another folder function, so a missing
// folder still gives a usable text. Several value functions read the installer settings without a
// check, so both lookup entries test that the settings are built before they touch the table. The
// path override is the one piece of state kept between calls.
constexpr int EXPANSION_BUFFER_UNITS = 32000;

// Holds the caller's pointer, not a copy, so the text behind it must stay alive until another path
// or null is set.
const wchar_t* own_path_choice = nullptr;

String wide(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}

String joined(String folder_w, const wchar_t* name) {
  // An empty folder gets a backslash too, while "C:\" does not get a second one.
  if (folder_w.length_w() == 0 || folder_w.wchar_at(folder_w.length_w() - 1) != L'\\')
    folder_w.append_wchar(L'\\');
  folder_w.append_w(name);
  return folder_w;
}

// Cuts at the last backslash and drops it: "C:\Temp\a" becomes "C:\Temp", and "C:\a" becomes "C:".
// A text without a backslash gives an empty result, which lets the callers' fallbacks take over.
String parent_of(String path_w) {
  for (int i = path_w.length_w() - 1; i >= 0; i--) {
    if (path_w.wchar_at(i) == L'\\') {
      path_w.truncate_w(i);
      return path_w;
    }
  }
  return String();
}

// The shell's folder for a CSIDL, else its "Shell Folders" value.
String shell_folder(int csidl, const wchar_t* value, bool machine) {
  String r = special_folder_path_w(csidl);
  // The registry is asked when the shell gives nothing; if both come back empty, the caller has to
  // supply the fallback.
  if (r.length == 0) r = shell_folder_from_registry(value, machine);
  return r;
}

// Both arguments are evaluated before the call, so the fallback's lookups run even when the first
// text is found. The chain from user_startup through user_programs to user_start_menu therefore
// runs in full, and a fallback must never lead back to its caller.
String or_else(String first, const String& second) { return first.length > 0 ? first : second; }

String user_desktop() {
  return or_else(shell_folder(CSIDL_DESKTOPDIRECTORY, L"Desktop", false), joined(windows_folder_w(), L"Desktop"));
}
String user_documents() { return or_else(shell_folder(CSIDL_PERSONAL, L"Personal", false), wide(L"c:\\My Documents")); }
String user_favorites() {
  return or_else(shell_folder(CSIDL_FAVORITES, L"Favorites", false), joined(windows_folder_w(), L"Favorites"));
}
String user_start_menu() {
  return or_else(shell_folder(CSIDL_STARTMENU, L"Start Menu", false), joined(windows_folder_w(), L"Start Menu"));
}
String user_programs() { return or_else(shell_folder(CSIDL_PROGRAMS, L"Programs", false), joined(user_start_menu(), L"Programs")); }
String user_startup() { return or_else(shell_folder(CSIDL_STARTUP, L"Startup", false), joined(user_programs(), L"StartUp")); }
String all_startup() { return or_else(shell_folder(CSIDL_COMMON_STARTUP, L"Common Startup", true), user_startup()); }
String all_programs() {
  String r = shell_folder(CSIDL_COMMON_PROGRAMS, L"Common Programs", true);
  // The common Startup folder lies inside Programs, so its parent stands in:
  // "C:\X\Programs\Startup" gives "C:\X\Programs".
  if (r.length == 0) r = parent_of(shell_folder_from_registry(L"Common Startup", true));
  return or_else(r, user_programs());
}
String all_start_menu() {
  String r = shell_folder(CSIDL_COMMON_STARTMENU, L"Common Start Menu", true);
  // Startup lies two levels below the Start Menu, hence two cuts: "C:\X\Start
  // Menu\Programs\Startup" gives "C:\X\Start Menu".
  if (r.length == 0) r = parent_of(parent_of(shell_folder_from_registry(L"Common Startup", true)));
  return or_else(r, user_start_menu());
}
String app_data(int csidl, const wchar_t* value, bool machine) {
  return or_else(shell_folder(csidl, value, machine), common_files_folder_w(0));
}
String device_folder() {
  String r = windows_current_version_value(L"DevicePath");
  // The value can list several folders separated by semicolons; the first is kept, so "A;B"
  // becomes "A".
  for (int i = 0; i < r.length_w(); i++) {
    if (r.wchar_at(i) == L';') {
      r.truncate_w(i);
      break;
    }
  }
  // Puts the Windows folder in place of the variable here, so the result is a plain path even when
  // it is fetched through installer_variable_value, which does no environment expansion.
  r.replace_all_w(L"%SystemRoot%", windows_folder_w().c_str_w(), FIND_NOCASE);
  return or_else(r, joined(windows_folder_w(), L"INF"));
}
String inetpub_folder() {
  String root;
  const ShellFolderSource& s = shell_folder_source();
  // The registry reader is a replaceable function that may be null; root then stays empty and the
  // default below applies.
  if (s.registry_text) s.registry_text(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\INetStp", L"PathWWWRoot", root);
  if (root.length > 0) expand_environment_strings_w(root);
  if (root.length == 0) root = wide(L"c:\\Inetpub\\wwwroot");
  // The value names the web root, one level below the folder wanted: "c:\Inetpub\wwwroot" gives
  // "c:\Inetpub".
  return parent_of(root);
}
String temp_without_backslash() {
  String t = temp_folder_w();
  if (t.length == 0) t = wide(L"c:\\temp");
  // Scripts write their own separator after the variable, so "%Temp%\a" would otherwise hold two
  // backslashes.
  t.drop_suffix_char_w(L'\\');
  return t;
}
String own_path() {
  if (own_path_choice) return wide(own_path_choice);
  String path;
  program_path_w(path);
  return path;
}
String product_bitness_kind(String (*folder)(int)) {
  // A script that is not built counts as not native, so the x86 folder is taken.
  bool native = setup_script.built() && setup_script->bitness == 1;
  return folder(native ? FOLDER_KIND_NATIVE : FOLDER_KIND_X86);
}

// The installed version's part before the first "." (part 0) or between the
// first and second (part 1).
String version_part(const String& version_w, int part) {
  int start = 0;
  int n = version_w.length_w();
  // Steps over one "." for each part to skip. For "12.3.4", part 0 spans 0 to 2 and gives "12";
  // part 1 starts at 3, ends at 4 and gives "3". "12" has no part 1 and gives an empty text.
  for (int p = 0; p < part; p++) {
    while (start < n && version_w.wchar_at(start) != L'.') start++;
    if (start >= n) return String();
    start++;
  }
  int end = start;
  while (end < n && version_w.wchar_at(end) != L'.') end++;
  String r;
  r.assign_w(version_w.c_str_w() + start, end - start);
  return r;
}

// Every variable's name, whether it is compared exactly, and its value.
struct Variable {
  const wchar_t* name;
  bool exact;
  // A plain function pointer, so the table's lambdas may capture nothing; the value is worked out
  // when the variable is used, not when the table is built.
  String (*value)();
};

// The settings must be built before this is called, because the pointer is followed unchecked.
const InstallerSettings& settings() { return *installer_settings; }

String install_drive() {
  const String& f = settings().install_folder_w;
  // Keeps the colon: "D:\App" gives "D:". A share such as "\\server\x" has no drive and gives an
  // empty text.
  if (f.length_w() >= 2 && f.wchar_at(1) == L':') {
    String r;
    r.assign_w(f.c_str_w(), 2);
    return r;
  }
  return String();
}
String installer_drive() {
  String p = own_path();
  if (p.length_w() >= 2 && p.wchar_at(1) == L':') {
    String r;
    // Takes the letter alone, "D" for "D:\setup.exe", without the colon that install_drive keeps.
    r.assign_w(p.c_str_w(), 1);
    return r;
  }
  return String();
}
String installer_file_name() {
  String p = own_path();
  for (int i = p.length_w() - 1; i >= 0; i--)
    if (p.wchar_at(i) == L'\\' || p.wchar_at(i) == L'/') return wide(p.c_str_w() + i + 1);
  return p;
}
String start_menu_chosen() {
  bool all = setup_script.built() && setup_script->shortcut_mode == 1;
  // An empty chosen folder leaves the programs folder with a backslash at its end.
  return joined(all ? all_programs() : user_programs(), settings().start_menu_folder_w.c_str_w());
}
String boot_drive() {
  String r;
  r.append_wchar(boot_drive_letter());
  r.append_wchar(L':');
  return r;
}

// Order matters when a value holds another variable: an install folder containing "%ProductName%"
// is resolved because that row comes later, but a product name containing "%InstallDir%" is not.
// The closing percent sign is part of the name, so "%ProgramsDir%" cannot match inside
// "%ProgramsDir32%".
const Variable VARIABLES[] = {
    {L"%AppDataAllDir%", false, [] { return app_data(CSIDL_COMMON_APPDATA, L"Common AppData", true); }},
    {L"%AppDataDir%", false, [] { return app_data(CSIDL_APPDATA, L"AppData", false); }},
    {L"%Bits%", false, [] {
       const ShellFolderSource& s = shell_folder_source();
       return wide(s.windows_is_64bit && s.windows_is_64bit() ? L"64" : L"32");
     }},
    {L"%BootDrive%", false, boot_drive},
    {L"%CommonDir%", false, [] { return product_bitness_kind(common_files_folder_w); }},
    {L"%CommonDir32%", false, [] { return common_files_folder_w(FOLDER_KIND_X86); }},
    {L"%CommonDir64%", false, [] { return common_files_folder_w(FOLDER_KIND_NATIVE); }},
    {L"%DesktopAllDir%", false, [] { return or_else(shell_folder(CSIDL_COMMON_DESKTOPDIRECTORY, L"Common Desktop", true), user_desktop()); }},
    {L"%DesktopDir%", false, user_desktop},
    {L"%DesktopShortcuts%", false, [] { return settings().desktop_shortcuts_folder_w; }},
    {L"%DeviceDir%", false, device_folder},
    {L"%DocumentAllDir%", false, [] { return or_else(shell_folder(CSIDL_COMMON_DOCUMENTS, L"Common Documents", true), user_documents()); }},
    {L"%DocumentDir%", false, user_documents},
    {L"%FavoritesAllDir%", false, [] { return or_else(shell_folder(CSIDL_COMMON_FAVORITES, L"Common Favorites", true), user_favorites()); }},
    {L"%FavoritesDir%", false, user_favorites},
    {L"%FontDir%", false, [] { return or_else(shell_folder(CSIDL_FONTS, L"Fonts", false), joined(windows_folder_w(), L"Fonts")); }},
    {L"%Inetpub%", false, inetpub_folder},
    {L"%InstallDir%", false, [] { return settings().install_folder_w; }},
    {L"%InstallDrive%", false, install_drive},
    {L"%InstallerDir%", false, [] { return parent_of(own_path()); }},
    {L"%InstallerDrive%", false, installer_drive},
    {L"%InstallerFilename%", false, installer_file_name},
    {L"%InstallerFilepath%", false, own_path},
    {L"%MediaDir%", false, [] { return or_else(windows_current_version_value(L"MediaPath"), joined(windows_folder_w(), L"Media")); }},
    {L"%OldVersion%", false, [] { return settings().old_version_w; }},
    {L"%OldVersionMajor%", true, [] { return version_part(settings().old_version_w, 0); }},
    {L"%OldVersionMinor%", true, [] { return version_part(settings().old_version_w, 1); }},
    {L"%ProductName%", false, [] { return settings().product_name_w; }},
    {L"%ProgramsDir%", false, [] { return product_bitness_kind(program_files_folder_w); }},
    {L"%ProgramsDir32%", false, [] { return program_files_folder_w(FOLDER_KIND_X86); }},
    {L"%ProgramsDir64%", false, [] { return program_files_folder_w(FOLDER_KIND_NATIVE); }},
    {L"%SharedDir%", false, [] { return settings().shared_folder_w; }},
    {L"%SMProgramsAllDir%", false, all_programs},
    {L"%SMProgramsDir%", false, user_programs},
    {L"%StartMenuAllDir%", false, all_start_menu},
    {L"%StartMenuChosen%", false, start_menu_chosen},
    {L"%StartMenuDir%", false, user_start_menu},
    {L"%StartupAllDir%", false, all_startup},
    {L"%StartupDir%", false, user_startup},
    {L"%SystemDir%", false, system_folder_w},
    {L"%Temp%", false, temp_without_backslash},
    {L"%UninstallDir%", false, [] { return settings().uninstall_data_folder_w; }},
    {L"%Version%", false, [] { return settings().version_w; }},
    {L"%WinDir%", false, windows_folder_w},
};

// The system's expansion into a buffer of 32,000 units; the text is kept
// when it fails or the result does not fit.
void expand_environment(String& text_w) {
  if (text_w.length_w() == 0) return;
  wchar_t* buffer = new wchar_t[EXPANSION_BUFFER_UNITS];
  DWORD n = ExpandEnvironmentStringsW(text_w.c_str_w(), buffer, EXPANSION_BUFFER_UNITS);
  // The system's count includes the closing null, so "ab" returns 3 and 2 units are copied. A
  // count above the buffer size is the size needed, not the size written.
  if (n > 0 && n <= static_cast<DWORD>(EXPANSION_BUFFER_UNITS)) text_w.assign_w(buffer, static_cast<int>(n) - 1);
  delete[] buffer;
}

}  // namespace

wchar_t boot_drive_letter() {
  String dir;
  const ShellFolderSource& s = shell_folder_source();
  if (s.registry_text &&
      s.registry_text(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Setup", L"BootDir", dir) &&
      dir.length_w() >= 2 && dir.wchar_at(1) == L':') {
    wchar_t c = dir.wchar_at(0);
    // Lower case is raised before the range test, so the result is a capital letter on both paths.
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    if (c >= L'A' && c <= L'Z') return c;
  }
  return L'C';
}

const wchar_t* installer_variables_own_path_set(const wchar_t* path_w) {
  // Handing the returned pointer back to this function restores the earlier setting.
  const wchar_t* old = own_path_choice;
  own_path_choice = path_w;
  return old;
}

// Unlike expand_installer_variables, this lets an exception from a value function through to the
// caller.
String installer_variable_value(const wchar_t* name_w) {
  if (!installer_settings.built()) return String();
  String name;
  name.assign_w(name_w);
  for (const Variable& v : VARIABLES) {
    // A match at position 0 together with equal length makes the search a whole-name comparison,
    // so "%Version%x" is not taken for "%Version%".
    if (name.find_w(v.name, 0, v.exact ? 0 : FIND_NOCASE) == 0 && name.length_w() == static_cast<int>(wcslen(v.name)))
      return v.value();
  }
  return String();
}

String& expand_installer_variables(String& text_w) {
  // Without settings the text is returned untouched, environment variables included.
  if (!installer_settings.built()) return text_w;
  try {
    for (const Variable& v : VARIABLES) {
      int flags = v.exact ? 0 : FIND_NOCASE;
      // Folders are looked up anew, but only for a name the text holds.
      if (text_w.find_w(v.name, 0, flags) < 0) continue;
      String value = v.value();
      text_w.replace_all_w(v.name, value.c_str_w(), flags);
    }
  } catch (...) {
    // Replacements made before the failure stay in the text, and the environment expansion is
    // skipped.
    return text_w;
  }
  // Runs after the table, so the installer's "%Temp%" wins over the environment variable of that
  // name, and environment variables inside inserted values are expanded as well.
  expand_environment(text_w);
  return text_w;
}
