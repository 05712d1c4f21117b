// The settings start-up: folders and paths (normal or portable mode), the
// access check of globals.ini, the skin module, first-run copies of the
// installed templates and the stepwise upgrade of older settings.
#include <cstdarg>

#include "qx/core/dynamic_library.h"
#include "qx/core/version.h"
#include "qx/forms/forms_hooks.h"
#include "qx/forms/qx_config.h"
#include "qx/forms/qx_config_seams.h"
#include "qx/system/fatal.h"
#include "qx/system/file_errors.h"
#include "qx/system/file_ops.h"
#include "qx/system/file_spec_list.h"
#include "qx/system/folder_listing.h"
#include "qx/system/folders.h"
#include "qx/system/ini_profile.h"
#include "qx/system/message_seam.h"
#include "qx/system/os_version.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/system/sound.h"

namespace {

// Global accelerators: framework key codes, the Ctrl modifier, commands.
constexpr uint32_t KEY_F11 = 0x10000015;
constexpr uint32_t KEY_F12 = 0x10000016;
constexpr int MODIFIER_CTRL = 2;
constexpr int COMMAND_ENLARGE_INTERFACE = 11121;
constexpr int COMMAND_SHRINK_INTERFACE = 11122;
constexpr int COMMAND_NEXT_SKIN = 11098;
constexpr int COMMAND_PREVIOUS_SKIN = 11099;

// Settings touched by the upgrade steps.
constexpr int S_DNS_TIMEOUT = 48;
constexpr int S_USE_OS_DNS = 49;
constexpr int S_DROPDOWN_GLYPH_STATIC = 75;
// The same row that reset_settings_to_defaults sets by its bare number 102.
constexpr int S_ICON_QUALITY = 102;

// Names without the extension, as list_skin_files delivers them. A match here is not enough for
// deletion: delete_if_stock_skin also wants the mark inside the file.
const char* const stock_skin_names[] = {
    "american", "aqua", "aquamarine", "caution", "chiefs", "copper", "earth", "easter", "enhanced default",
    "floored", "grurple", "jets", "nature", "rasta", "reds", "rock", "soothing", "default",
};

// The module "skin.dll" of the shared folder and its three entry points.
DynamicLibrary skin_module;
// Ordinals 1 to 3 are kept at indexes 0 to 2. Either the three are filled or they are null
// together.
void* skin_entries[3];

// Receives its arguments through the ABI; a compiler or calling-convention
// fault that mixes them up ends the program at once.
[[gnu::noinline]] bool arguments_arrive_in_order(int count, ...) {
  // Expects the values 1 to count in order; config_startup passes 5, 1, 2, 3, 4, 5. The loop reads
  // the rest even after a mismatch.
  va_list args;
  va_start(args, count);
  bool in_order = true;
  for (int i = 1; i <= count; ++i)
    if (va_arg(args, int) != i) in_order = false;
  va_end(args);
  return in_order;
}

String join_w(const String& folder_w, const wchar_t* name) {
  String n;
  n.assign_w(name);
  return path_join_w(folder_w, n);
}

// Copies every file of a folder (not subfolders, not the shell's
// desktop.ini and thumbs.db) into another, replacing files of the same name.
void copy_folder_files_w(const String& from_w, const String& to_w) {
  Array<String> files;
  list_folder_files_w(from_w, files, LIST_SKIP_SHELL_FILES | LIST_NO_PUMP);
  copy_files_to_folder_w(files, to_w, 0, nullptr);
}

// Copies a template unless the destination exists and is not empty.
void copy_template(const char* from_name, const char* to_name) {
  String from = path_to_wide(path_join(shared_folder(), String(from_name)));
  String to = path_to_wide(path_join(user_settings_folder(), String(to_name)));
  // Keeps a file that already has content, so the user's settings survive a second run. The copy
  // below may overwrite, because an empty file can still be standing there.
  if (file_size_by_name_w(to) > 0) return;
  CopyFileW(from.c_str_w(), to.c_str_w(), FALSE);
  // Makes later INI reads see the copied file and not a cached state from before it.
  ini_flush_cache(to);
}

// Rewrites the file without its first three bytes, through a temporary file
// in the same folder, so that a failed write never leaves it empty.
void drop_byte_order_mark(const String& path_w) {
  String text;
  if (file_load_w(path_w, text) != 0 || text.length < 3) return;
  // The temporary file lies in the same folder, so the final move stays on one volume and can
  // replace the original by a rename. If the save or the move fails, the temporary file is deleted
  // and the original stays as it was.
  String temp = path_w;
  temp.append_w(L".tmp");
  if (file_save_bytes_w(temp, text.c_str() + 3, text.length - 3) != 0) {
    DeleteFileW(temp.c_str_w());
    return;
  }
  ini_flush_cache(path_w);
  if (!MoveFileExW(temp.c_str_w(), path_w.c_str_w(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    DeleteFileW(temp.c_str_w());
}

// Names the folder when it is the folder that is missing, and the file otherwise, so the user
// learns which of the two to look at.
void report_access_failure(const String& path_w, int error) {
  String folder_w = path_folder_part_w(path_w);
  folder_w.trim_right_wchar(L'\\');
  String text;
  if (folder_exists_w(folder_w))
    text.format_w_set(L"Failed to access file:  %ls", path_w.c_str_w());
  else
    text.format_w_set(L"Failed to access folder:  %ls", folder_w.c_str_w());
  text.append_format_w(
      L"\r\n\r\nTry reinstalling the application.  Make sure your security settings are not preventing access to "
      L"this folder.\r\n\r\nError code %d: %ls",
      error, file_error_text_w(error));
  system_message_box(text.c_str_w(), L"Error", MB_OK | MB_ICONERROR);
}

struct StockSkinVisit {
  // Carries the shared folder through the visitor's untyped user pointer; upgrade_settings keeps
  // it on its stack while the files are listed.
  String shared;
};

// Deletes a skin when two conditions hold: its name is on the stock list, compared without case,
// and its file says StockSkin=1 under Meta. A user's own skin that merely shares a stock name
// lacks the mark and stays.
void delete_if_stock_skin(const String& name, void* user) {
  bool listed = false;
  for (const char* stock : stock_skin_names)
    if (name.equals_nocase(stock)) listed = true;
  if (!listed) return;
  String file = name;
  file.append(".skin");
  String path = path_join(static_cast<StockSkinVisit*>(user)->shared, file);
  if (ini_read_int("Meta", "StockSkin", 0, path) != 1) return;
  String path_w = path_to_wide(path);
  ini_flush_cache(path_w);
  DeleteFileW(path_w.c_str_w());
}

bool version_below(const String& v, const char* than) { return compare_versions(v.c_str(), than) < 0; }

}  // namespace

// Loads all or nothing: a missing ordinal clears the entries already found and frees the module. A
// module loaded earlier is released first, so pointers handed out by skin_module_entry before this
// call must not be used after it.
bool skin_module_load() {
  skin_module.free();
  for (void*& e : skin_entries) e = nullptr;
  String path_w = path_to_wide(path_join(shared_folder(), String("skin.dll")));
  // A full path: never the DLL search order.
  HMODULE module = LoadLibraryExW(path_w.c_str_w(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module) return false;
  skin_module.module = module;
  for (int i = 0; i < 3; ++i) {
    if (!skin_module.get_proc_by_ordinal(static_cast<uintptr_t>(i + 1), &skin_entries[i]) || !skin_entries[i]) {
      for (void*& e : skin_entries) e = nullptr;
      skin_module.free();
      return false;
    }
  }
  return true;
}

// Null means either an ordinal outside 1 to 3 or that the module is not loaded.
void* skin_module_entry(int ordinal) {
  if (ordinal < 1 || ordinal > 3) return nullptr;
  return skin_entries[ordinal - 1];
}

// The order matters: the folders are settled first because the file paths derive from them, and
// the cipher key is in place before the settings table is filled.
void config_startup() {
  if (!arguments_arrive_in_order(5, 1, 2, 3, 4, 5)) internal_fatal_error("qx_config", 242);
  String user_w = join_w(config_app_data_folder_w(), L"Quillox");
  String shared_w = join_w(config_common_files_folder_w(), L"Quillox");
  create_folder_w(shared_w);
  if (config_program_on_removable_drive()) {
    String portable_w = join_w(config_program_folder_w(), L"Quillox");
    // The files are copied when the folder has just been created. A portable folder that already
    // exists keeps its contents, so later starts do not overwrite settings changed there.
    if (!folder_exists_w(portable_w) && CreateDirectoryW(portable_w.c_str_w(), nullptr)) {
      // The user's files come last: a user file replaces a template of the
      // same name.
      copy_folder_files_w(shared_w, portable_w);
      copy_folder_files_w(user_w, portable_w);
    }
    // In portable mode one folder serves both purposes, even if it could not be created just now.
    user_w = portable_w;
    shared_w = portable_w;
  }
  config_folders_set(path_from_wide(user_w, 0), path_from_wide(shared_w, 0));
  register_config_messages();
  settings_cipher_key_set_default();
  sound_enabled_function_set(sound_enabled);
  window_settings_store_fill();
  forms_hooks_install();
}

// Opens the file for reading and writing to prove both rights, creating it if absent. Failure is
// reported to the user but does not stop the start-up; the skin module is loaded in either case.
void check_globals_ini_access() {
  String path_w = path_to_wide(globals_ini_path());
  HANDLE file = CreateFileW(path_w.c_str_w(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  int error = file == INVALID_HANDLE_VALUE ? file_error_from_win32(GetLastError()) : FILE_OK;
  // Only a missing folder is worth a second attempt, made once after creating it. Other errors go
  // straight to the report.
  if (error == FILE_ERROR_NO_FOLDER) {
    String folder_w = path_folder_part_w(path_w);
    folder_w.trim_right_wchar(L'\\');
    create_folder_w(folder_w);
    HANDLE again = CreateFileW(path_w.c_str_w(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // This file has just been created, so the handle is closed at once. The first handle stays
    // invalid, which skips the byte order mark test further down.
    if (again != INVALID_HANDLE_VALUE) {
      CloseHandle(again);
      error = FILE_OK;
    } else {
      error = file_error_from_win32(GetLastError());
    }
  }
  if (error != FILE_OK) {
    report_access_failure(path_w, error);
  } else if (file != INVALID_HANDLE_VALUE) {
    unsigned char head[3] = {};
    DWORD got = 0;
    // EF BB BF is the UTF-8 byte order mark. A file shorter than three bytes cannot match, because
    // the count read is tested as well.
    bool bom = ReadFile(file, head, 3, &got, nullptr) && got == 3 && head[0] == 0xEF && head[1] == 0xBB &&
               head[2] == 0xBF;
    // Must be closed before drop_byte_order_mark: the handle does not share delete access, so the
    // file could not be replaced while it is open.
    CloseHandle(file);
    file = INVALID_HANDLE_VALUE;
    if (bom) drop_byte_order_mark(path_w);
  }
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  skin_module_load();
}

// The accelerators are registered at each call, ahead of the version test. The steps after that
// test run when the stored version is older than SETTINGS_VERSION.
void upgrade_settings() {
  config_register_accelerator(KEY_F11, 0, COMMAND_ENLARGE_INTERFACE);
  config_register_accelerator(KEY_F12, 0, COMMAND_SHRINK_INTERFACE);
  config_register_accelerator(KEY_F11, MODIFIER_CTRL, COMMAND_NEXT_SKIN);
  config_register_accelerator(KEY_F12, MODIFIER_CTRL, COMMAND_PREVIOUS_SKIN);

  String settings_w = path_to_wide(settings_ini_path());
  // A missing or empty settings.ini marks a new user folder. The other templates are copied with
  // it, each still subject to copy_template's own test.
  if (file_size_by_name_w(settings_w) <= 0) {
    create_folder_w(path_to_wide(user_settings_folder()));
    copy_template("quillox.ini", "settings.ini");
    copy_template("globals.ini", "globals.ini");
    copy_template("htmledit.ini", "htmledit.ini");
    copy_template("sqlrw.ini", "sqlrw.ini");
  }
  // Flushed after the copying, so that the version is read from the file as it now stands on disk.
  ini_flush_cache(path_to_wide(globals_ini_path()));
  String version;
  globals_ini_read_string("Quillox", "Version", version);
  if (compare_versions(version.c_str(), SETTINGS_VERSION) >= 0) return;

  // Stock skins are cleared out at an upgrade unless the flag in globals.ini is set.
  if (!at_orvantis_get()) {
    StockSkinVisit visit{shared_folder()};
    list_skin_files(delete_if_stock_skin, &visit);
  }
  if (version_below(version, "2.0")) first_run_set(true);

  bool nt5_or_later = os_version_info().version.dwMajorVersion > 4;
  // An empty version means that no earlier settings are known, so there is nothing to convert.
  // Otherwise the steps run from old to new and add up: a stored 12.5 passes over those up to 12.0
  // and goes through the 13.2 and 15.0 ones.
  if (!version.is_empty()) {
    // Includes version 3.3 itself, unlike the later steps, which stop below the version they name.
    if (compare_versions(version.c_str(), "3.3") <= 0) setting_set_bool(S_USE_OS_DNS, true, 0);
    if (version_below(version, "6.1")) {
      // The full reset has to precede the later steps, since it would overwrite what they store.
      reset_settings_to_defaults(nt5_or_later);
      // The timeout has been held in milliseconds since this version.
      if (setting_int(S_DNS_TIMEOUT) < 1000) setting_set_int(S_DNS_TIMEOUT, 30000, 0);
    }
    if (version_below(version, "7.1") && nt5_or_later) setting_set_int(S_ICON_QUALITY, 2, 0);
    if (version_below(version, "9.1")) setting_set_int(S_DROPDOWN_GLYPH_STATIC, 25, 0);
    if (version_below(version, "12.0")) switch_to_skin(default_skin_name());
    if (version_below(version, "13.2")) apply_default_fonts();
    // Touches the skin name only if it is still the old default; another choice of the user stays.
    if (version_below(version, "15.0") && skin_name().equals_nocase("default.skin"))
      skin_name_set("Dururadaz.adiz");
  }
  // Reached with an empty version too, because the flag was set outside the block above.
  if (first_run_get()) {
    apply_default_skin();
    apply_default_fonts();
  }
  // Written last, so that an upgrade broken off midway runs again at the next start. The steps
  // must therefore stand being repeated.
  globals_ini_write_string("Quillox", "Version", SETTINGS_VERSION);
}
