// The installer's system folders and their chains of sources.
#include "installer/special_folders.h"

#include <shlobj.h>

#include "qx/core/text_search.h"
#include "qx/system/environment.h"
#include "qx/system/os_version.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/system/shell_folders.h"
#include "qx/system/shell_wrappers.h"

namespace {

using F = InstallerFolder;

// What a row falls back to when its sources give nothing.
enum class Fallback { folder, windows_sub, text, sub_of_folder, common_files };

// One row of the search shell_row_folder runs. The fields stand in the order in which they are
// tried: csidl, then shell_value, then startup_levels, and fallback when all of those came back
// empty.
struct FolderRow {
  F folder;
  int csidl;                    // 0: none
  const wchar_t* shell_value;   // "Shell Folders" value; null: none
  bool machine;                 // the value under HKLM
  int startup_levels;           // else "Common Startup" this many levels up; 0: not
  Fallback fallback;
  // Read only for Fallback::folder and Fallback::sub_of_folder. The other rows repeat their own
  // folder here as a filler that nothing evaluates.
  F other;                      // fallback folder / folder below
  const wchar_t* name;          // folder name or fixed text
};

// Fallbacks can run through several rows. With every source empty, common_startup asks startup,
// startup asks programs, programs asks start_menu, and the result is Start Menu\Programs\StartUp
// below the Windows folder. A row that points to another folder must lead to one that ends without
// a further row, since a loop here would recurse without end.
const FolderRow folder_rows[] = {
    {F::common_app_data, 35, L"Common AppData", true, 0, Fallback::common_files, F::common_app_data, nullptr},
    {F::app_data, 26, L"AppData", false, 0, Fallback::common_files, F::app_data, nullptr},
    {F::common_desktop, 25, L"Common Desktop", true, 0, Fallback::folder, F::desktop, nullptr},
    {F::desktop, 16, L"Desktop", false, 0, Fallback::windows_sub, F::desktop, L"Desktop"},
    {F::common_documents, 46, L"Common Documents", true, 0, Fallback::folder, F::documents, nullptr},
    {F::documents, 5, L"Personal", false, 0, Fallback::text, F::documents, L"c:\\My Documents"},
    {F::common_favorites, 31, L"Common Favorites", true, 0, Fallback::folder, F::favorites, nullptr},
    {F::favorites, 6, L"Favorites", false, 0, Fallback::windows_sub, F::favorites, L"Favorites"},
    {F::fonts, 20, L"Fonts", false, 0, Fallback::windows_sub, F::fonts, L"Fonts"},
    {F::common_start_menu, 22, L"Common Start Menu", true, 2, Fallback::folder, F::start_menu, nullptr},
    {F::common_programs, 23, L"Common Programs", true, 1, Fallback::folder, F::programs, nullptr},
    {F::programs, 2, L"Programs", false, 0, Fallback::sub_of_folder, F::start_menu, L"Programs"},
    {F::start_menu, 11, L"Start Menu", false, 0, Fallback::windows_sub, F::start_menu, L"Start Menu"},
    {F::common_startup, 24, L"Common Startup", true, 0, Fallback::folder, F::startup, nullptr},
    {F::startup, 7, L"Startup", false, 0, Fallback::sub_of_folder, F::programs, L"StartUp"},
};

const GUID known_program_files_x86 = {0x7C5A40EF, 0xA0FB, 0x4BFC, {0x87, 0x4A, 0xC0, 0xF2, 0xE0, 0xB9, 0xFA, 0x8E}};
const GUID known_program_files_x64 = {0x6D809377, 0x6AF0, 0x444B, {0x89, 0x57, 0xA3, 0x77, 0x3F, 0x02, 0x20, 0x0E}};
const GUID known_program_files = {0x905E63B6, 0xC1BF, 0x494E, {0xB2, 0x9C, 0x65, 0xB7, 0x32, 0xD3, 0xD2, 0x1A}};
const GUID known_common_files_x86 = {0xDE974D24, 0xD9C6, 0x4D3E, {0xBF, 0x91, 0xF4, 0x45, 0x51, 0x20, 0xB9, 0x17}};
const GUID known_common_files_x64 = {0x6365D5A7, 0x0F0D, 0x45E5, {0x87, 0xF6, 0x0D, 0xA5, 0x6B, 0x6A, 0x4F, 0x7D}};
const GUID known_common_files = {0xF7F1ED05, 0x9F6D, 0x47A2, {0xAA, 0xAE, 0x29, 0xD3, 0x17, 0xC6, 0xF0, 0x66}};

// The sources of one Program Files or Common Files kind.
struct KindSources {
  // Zero leaves this source out, as in the 64-bit rows, and the search begins with the known
  // folder.
  int csidl;
  const GUID* known;
  const wchar_t* environment;
  // Set only in the rows for the system's own folder. The 32-bit and 64-bit rows name an
  // environment variable instead.
  const wchar_t* current_version;
};

const KindSources program_files_kinds[] = {
    {42, &known_program_files_x86, L"ProgramFiles(x86)", nullptr},
    {0, &known_program_files_x64, L"ProgramW6432", nullptr},
    {38, &known_program_files, nullptr, L"ProgramFilesDir"},
};
const KindSources common_files_kinds[] = {
    {44, &known_common_files_x86, L"CommonProgramFiles(x86)", nullptr},
    {0, &known_common_files_x64, L"CommonProgramW6432", nullptr},
    {43, &known_common_files, nullptr, L"CommonFilesDir"},
};
// Indexes into both tables above, so their rows must keep this order. These are not the
// INSTALLER_FOLDER_ numbers: kind_folder translates them, for example kinds 2 and 4 both to row 1.
enum { KIND_32BIT_ROW, KIND_64BIT_ROW, KIND_OWN_ROW };

String wide(const wchar_t* text) {
  String s;
  if (text) s.assign_w(text);
  return s;
}

// A null name or an absent hook gives an empty text, which callers take as "go on to the next
// source".
String environment_text(const wchar_t* name) {
  const ShellFolderSource& s = shell_folder_source();
  String r;
  if (name && s.environment_text) s.environment_text(name, r);
  return r;
}

String registry_text(HKEY root, const wchar_t* key, const wchar_t* value) {
  const ShellFolderSource& s = shell_folder_source();
  String r;
  // Cleared on failure, so that text a failing hook left behind cannot count as a found path.
  if (!s.registry_text || !s.registry_text(root, key, value, r)) r.clear();
  return r;
}

void drop_trailing_backslash(String& path_w) {
  // A drive root keeps its backslash because "C:" alone means the current folder of that drive. So
  // "C:\" stays whole, while "D:\Web\" with 7 characters is cut to the 6 of "D:\Web".
  int n = path_w.length_w();
  if (n > 0 && path_w.c_str_w()[n - 1] == L'\\' && !(n == 3 && path_w.c_str_w()[1] == L':'))
    path_w.keep_range_w(0, n - 1);
}

// Works on its own copy of the path. A step that cannot go up gives an empty text rather than a
// half-shortened path, and the caller can then turn to its next source.
String parent_w(String path_w, int levels) {
  for (int i = 0; i < levels && !path_w.is_empty(); ++i) {
    if (!path_w.c_str_w()[0] || !path_parent_w(path_w)) return String();
  }
  drop_trailing_backslash(path_w);
  return path_w;
}

String without_x86(String folder_w) {
  // The 6 is the length of the searched text with its leading blank. "C:\Program Files
  // (x86)\Common Files" becomes "C:\Program Files\Common Files"; a path without the mark comes
  // back unchanged.
  int at = folder_w.find_w(L" (x86)");
  if (at >= 0) folder_w.replace_w(at, 6, L"", 0);
  return folder_w;
}

bool windows_is_64bit() {
  const ShellFolderSource& s = shell_folder_source();
  // Without the hook the system counts as 32-bit, which sends every kind to the system's own
  // folder.
  return s.windows_is_64bit && s.windows_is_64bit();
}

String shell_row_folder(const FolderRow& row) {
  String r = special_folder_path_w(row.csidl);
  if (r.is_empty()) r = shell_folder_from_registry(row.shell_value, row.machine);
  // The Startup folder lies below Programs, which lies below the Start menu. From
  // "C:\Menu\Programs\Startup" one level up gives "C:\Menu\Programs" for common_programs, and two
  // give "C:\Menu" for common_start_menu.
  if (r.is_empty() && row.startup_levels)
    r = parent_w(shell_folder_from_registry(L"Common Startup", true), row.startup_levels);
  if (!r.is_empty()) return r;
  // The folder cases go back through installer_folder_w, so the other folder runs through its own
  // sources before its fallback is used.
  switch (row.fallback) {
    case Fallback::folder: return installer_folder_w(row.other);
    case Fallback::windows_sub: return path_join_w(windows_folder_w(), wide(row.name));
    case Fallback::text: return wide(row.name);
    case Fallback::sub_of_folder: return path_join_w(installer_folder_w(row.other), wide(row.name));
    case Fallback::common_files: return installer_common_files_w(INSTALLER_FOLDER_OWN);
  }
  return r;
}

String system_path_folder() {
  wchar_t buffer[MAX_PATH + 1];
  UINT n = GetSystemDirectoryW(buffer, MAX_PATH);
  String r;
  // On success n is the length without the terminator; for a buffer that is too small it is the
  // size needed. A value above MAX_PATH therefore means that the buffer holds no path.
  if (n > 0 && n <= MAX_PATH) r.assign_w(buffer, static_cast<int>(n));
  if (r.is_empty()) r = path_join_w(windows_folder_w(), wide(os_is_nt() ? L"System32" : L"System"));
  return r;
}

String driver_inf_folder() {
  String r = windows_current_version_value(L"DevicePath");
  // DevicePath can list several folders. The list is cut before the variable is replaced: with
  // Windows in C:\Windows, "%SystemRoot%\inf;D:\Drivers" becomes "%SystemRoot%\inf" and then
  // "C:\Windows\inf".
  int semicolon = r.find_w(L";");
  if (semicolon >= 0) r.keep_range_w(0, semicolon);
  int at = r.find_w(L"%SystemRoot%", 0, FIND_NOCASE);
  // The 12 is the length of "%SystemRoot%" with both percent signs. Only this variable is replaced
  // here, in any letter case.
  if (at >= 0) r.replace_w(at, 12, windows_folder_w());
  drop_trailing_backslash(r);
  if (r.is_empty()) r = path_join_w(windows_folder_w(), wide(L"INF"));
  return r;
}

String web_root_folder() {
  String r = registry_text(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\INetStp", L"PathWWWRoot");
  if (!r.is_empty()) expand_environment_strings_w(r);
  drop_trailing_backslash(r);
  if (r.is_empty()) r = wide(L"c:\\Inetpub\\wwwroot");
  return r;
}

String user_profile_folder() {
  String r = special_folder_path_w(CSIDL_PROFILE);
  // Builds Profiles\<user name> below the Windows folder. The profiles folder is derived from this
  // result by going one level up, so it follows the same choice.
  if (r.is_empty()) r = path_join_w(path_join_w(windows_folder_w(), wide(L"Profiles")), user_name_w());
  return r;
}

// Program Files or Common Files of one kind from its table.
String kind_folder(const KindSources* rows, int kind, String (*own_fallback)()) {
  // The own row stands unless Windows is 64-bit and the kind is 1, 2 or 4, so an unknown kind is
  // served as well.
  int row = KIND_OWN_ROW;
  if (windows_is_64bit()) {
    if (kind == INSTALLER_FOLDER_32BIT) row = KIND_32BIT_ROW;
    if (kind == INSTALLER_FOLDER_64BIT || kind == INSTALLER_FOLDER_64BIT_TOO) row = KIND_64BIT_ROW;
  }
  const KindSources& s = rows[row];
  String r;
  if (s.csidl) r = special_folder_path_w(s.csidl);
  if (r.is_empty()) r = known_folder_path(*s.known);
  if (r.is_empty()) r = environment_text(s.environment);
  if (r.is_empty() && s.current_version) r = windows_current_version_value(s.current_version);
  if (!r.is_empty()) return r;
  // The 64-bit folder is derived from the 32-bit one by taking out its " (x86)". The inner call
  // uses the 32-bit kind, which cannot reach this line again, so the recursion is one level deep.
  if (row == KIND_64BIT_ROW) return without_x86(kind_folder(rows, INSTALLER_FOLDER_32BIT, own_fallback));
  // The 32-bit row names no fixed fall-back: the system's own folder serves.
  return own_fallback();
}

String program_files_last() {
  // Already asked for the own row, but not for the 32-bit row, whose current_version is null. For
  // that row this is the first look at the value.
  String r = windows_current_version_value(L"ProgramFilesDir");
  if (r.is_empty()) r = wide(L"c:\\Program Files");
  return r;
}

String common_files_last() {
  String r = windows_current_version_value(L"CommonFilesDir");
  // Builds on the Program Files search, which ends in a fixed path. Going the other way, from
  // Program Files to Common Files, would make the two call each other.
  if (r.is_empty()) r = path_join_w(installer_program_files_w(INSTALLER_FOLDER_OWN), wide(L"Common Files"));
  return r;
}

}  // namespace

String installer_program_files_w(int kind) { return kind_folder(program_files_kinds, kind, program_files_last); }

String installer_common_files_w(int kind) { return kind_folder(common_files_kinds, kind, common_files_last); }

String installer_folder_w(InstallerFolder folder) {
  // The table is searched first; the switch below serves the folders that have no row. A new
  // InstallerFolder value needs one or the other, or it gives an empty text.
  for (const FolderRow& row : folder_rows)
    if (row.folder == folder) return shell_row_folder(row);
  switch (folder) {
    case F::system_x86: {
      String r = special_folder_path_w(CSIDL_SYSTEMX86);
      return r.is_empty() ? system_path_folder() : r;
    }
    case F::system: return system_path_folder();
    case F::driver_inf: return driver_inf_folder();
    case F::media: {
      String r = windows_current_version_value(L"MediaPath");
      return r.is_empty() ? path_join_w(windows_folder_w(), wide(L"Media")) : r;
    }
    case F::web_root: return web_root_folder();
    // Taken from the web root, so the fixed "c:\Inetpub\wwwroot" leads to "c:\Inetpub".
    case F::inetpub: return parent_w(web_root_folder(), 1);
    case F::user_profile: return user_profile_folder();
    case F::profiles: return parent_w(user_profile_folder(), 1);
    default: return String();
  }
}

String installer_folder(InstallerFolder folder) { return path_from_wide(installer_folder_w(folder), 0); }

const wchar_t* fonts_key_name() {
  return os_is_nt() ? L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts"
                    : L"Software\\Microsoft\\Windows\\CurrentVersion\\Fonts";
}

const wchar_t* shared_dlls_key_name() { return L"Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs"; }

const wchar_t* uninstall_key_name() { return L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"; }

bool desktop_changed_notify(bool all_users) {
  String path_w = installer_folder_w(all_users ? F::common_desktop : F::desktop);
  if (path_w.is_empty()) return false;
  String path = path_w;
  // SHCNF_PATHA makes the shell read the path as 8-bit ANSI text, so the UTF-16 path has to be
  // converted first.
  path.to_multibyte(CP_ACP);
  return shell_change_notify(SHCNE_UPDATEDIR, SHCNF_PATHA, path.c_str(), nullptr);
}
