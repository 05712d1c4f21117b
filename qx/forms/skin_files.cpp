// Skin files of the shared folder: their paths, versions and names, and the
// skin bookkeeping of globals.ini.
#include <windows.h>

#include "qx/forms/qx_config.h"
#include "qx/forms/skins.h"
#include "qx/system/ini_profile.h"
#include "qx/system/os_version.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/system/path_transform.h"

namespace {

// Maps skin names to files in the shared folder and keeps the record of which skin, at which
// version, was applied last. A name becomes a path through skin_file_path; once the file has
// loaded, select_skin stores its name and version in globals.ini, and a later comparison of that
// version with the file's tells whether the skin must be applied again.
constexpr const char* builtin_default_skin_name = "Zurareverov.skin";
const char* program_default_skin_name = nullptr;
// Owns the characters that program_default_skin_name points to, so it must live as long as that
// pointer is in use.
String program_default_skin_name_text;

constexpr const char* bookkeeping_section = "ConfigEditor";

}  // namespace

void list_skin_files(void (*visit)(const String& name, void* user), void* user) {
  String pattern = path_to_wide(path_join(shared_folder(), String("*.skin")));
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(pattern.c_str_w(), &data);
  // A missing folder and a folder without skins both end here, with no visit made.
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    String name_w;
    name_w.assign_w(data.cFileName);
    String name = path_from_wide(path_name_without_extension_w(name_w), 0);
    visit(name, user);
  } while (FindNextFileW(find, &data));
  FindClose(find);
}

String skin_file_path(const char* name) {
  String path(name ? name : "");
  path.trim_left_whitespace();
  path.trim_right_whitespace();
  // Stops before the extension is added, so a blank name stays empty and switch_to_skin can refuse
  // it.
  if (path.is_empty()) return path;
  path_add_default_extension(path, "skin");
  path_make_absolute(path, shared_folder());
  return path;
}

int skin_file_version(const String& path) {
  // Flushed first so that the version read is the one now in the file, not a cached one.
  ini_flush_cache(path_to_wide(path));
  return ini_read_int("Meta", "Version", 0, path);
}

void set_skin_file_version(const String& path, int version) { ini_write_int("Meta", "Version", version, path); }

void bump_skin_file_version(const String& path) {
  int version = skin_file_version(path);
  // A file without a version reads as 0 and stays unversioned; 3 becomes 4.
  if (version > 0) set_skin_file_version(path, version + 1);
}

String skin_name() {
  String name;
  globals_ini_read_string(bookkeeping_section, "SkinName", name);
  return name;
}

String skin_name_w() {
  String name_w;
  globals_ini_read_path_w(bookkeeping_section, "SkinName", name_w);
  return name_w;
}

void skin_name_set(const char* name) { globals_ini_write_string(bookkeeping_section, "SkinName", name); }

int skin_version() { return globals_ini_read_int(bookkeeping_section, "SkinVersion", 0); }

void skin_version_set(int version) { globals_ini_write_int(bookkeeping_section, "SkinVersion", version); }

const char* default_skin_name() {
  return program_default_skin_name ? program_default_skin_name : builtin_default_skin_name;
}

void default_skin_name_set(const char* name) {
  if (!name) {
    program_default_skin_name = nullptr;
    return;
  }
  // The name is copied, so the caller may free its own; a pointer obtained earlier from
  // default_skin_name may no longer be valid afterwards.
  program_default_skin_name_text.assign(name);
  program_default_skin_name = program_default_skin_name_text.c_str();
}

const char* familiar_skin_name() {
  // Newest first, because a later system also passes the test for XP.
  if (os_is_vista_or_later()) return "Air.skin";
  if (os_is_xp_or_later()) return "Experience.skin";
  return "Old School.skin";
}

void select_skin(const String& path) {
  // The extension stays in the stored name, as in "Air.skin"; select_next_skin strips it before
  // comparing.
  skin_name_set(path_name_part(path).c_str());
  skin_version_set(skin_file_version(path));
}
