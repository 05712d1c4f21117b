// File associations and installed program versions (see file_associations.h).
#include "qx/system/file_associations.h"

#include "qx/containers/hashtable.h"
#include "qx/system/registry_key.h"

namespace {

// Walks from one registry key to the next: an extension names a class, the class names a verb, and
// the verb's command key holds the command line. Paths are built as UTF-16; open_class_key applies
// the order of the two class roots, and class_default_w adds the read of a default value on top of
// it. Descriptions take the same step from extension to class and are then kept in a table shared
// by the whole process.
const wchar_t kUserClasses[] = L"Software\\Classes\\";

// Opens an existing class key (a path below the classes root, UTF-16): the
// user's own classes first, then HKEY_CLASSES_ROOT.
bool open_class_key(RegistryKey& rk, const String& path_w) {
  String user;
  user.concat2_set(kUserClasses, path_w);
  if (rk.open_w(HKEY_CURRENT_USER, user.c_str_w(), RK_OPEN_ONLY, RK_ACCESS_READ)) return true;
  return rk.open_w(HKEY_CLASSES_ROOT, path_w.c_str_w(), RK_OPEN_ONLY, RK_ACCESS_READ) != 0;
}

// The default value of an existing class key as UTF-16 text; false when the
// key does not open.
bool class_default_w(const String& path_w, String& out) {
  out.clear();
  RegistryKey rk;
  // True only says that the key opened, so callers still test the text they get.
  if (!open_class_key(rk, path_w)) return false;
  rk.read_string_w(L"", out, RK_WIDE);
  return true;
}

// An empty string is blank because the loop never runs. NUL counts as blank too, so text made only
// of terminators is treated as no value.
bool is_blank_w(const String& s) {
  for (int i = 0; i < s.length_w(); i++) {
    wchar_t c = s.wchar_at(i);
    if (c != L' ' && c != L'\t' && c != L'\r' && c != L'\n' && c != 0) return false;
  }
  return true;
}

String with_dot_w(const String& extension_w) {
  String key = extension_w;
  if (key.length_w() == 0 || key.wchar_at(0) != L'.') key.insert_w(L'.', 0);
  return key;
}

// Null becomes "", which is how a null verb reaches the default-verb branch.
String widen(const char* text) {
  String s;
  s.assign(text ? text : "");
  s.to_wide(CP_ACP);
  return s;
}

HashTable<String, String>& description_cache() {
  static HashTable<String, String> table;
  // No buckets means the table has not been set up yet.
  if (table.bucket_count() == 0) table.clear(100);
  return table;
}

}  // namespace

void registry_associated_command(String& out, const char* extension, const char* verb, int flags) {
  out.clear();
  String ext = with_dot_w(widen(extension));

  String program;
  String choice;
  choice.concat2_set(L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\", ext);
  choice.append_w(L"\\UserChoice");
  {
    RegistryKey rk;
    if (rk.open_w(HKEY_CURRENT_USER, choice.c_str_w(), RK_OPEN_ONLY, RK_ACCESS_READ))
      rk.read_string_w(L"Progid", program, RK_WIDE);
  }
  // The extension's own class is asked only when the user made no choice. For example, ".txt" may
  // give "txtfile", which leads to "txtfile\shell\open\command".
  if (is_blank_w(program)) class_default_w(ext, program);
  if (is_blank_w(program)) return;

  String shell = program;
  shell.append_w(L"\\shell");
  String verb_w = widen(verb);
  if (is_blank_w(verb_w)) {
    // The shell key's default value names the default verb; verb_w is reused to receive it.
    // Without a shell key the result stays empty.
    if (!class_default_w(shell, verb_w)) return;
    if (is_blank_w(verb_w)) verb_w.assign_w(L"open");
  } else {
    RegistryKey rk;
    if (!open_class_key(rk, shell)) return;
  }
  String command = shell;
  command.append_wchar(L'\\');
  command.append(verb_w);
  command.append_w(L"\\command");
  RegistryKey rk;
  if (!open_class_key(rk, command)) return;
  if (flags & ASSOC_COMMAND_WIDE) {
    rk.read_string_w(L"", out, RK_WIDE);
  } else {
    out = rk.read_string("", "", 0);
  }
}

bool file_type_description_from_registry(const String& extension_w, String& out) {
  out.clear();
  String class_name;
  // First hop from the extension to its class, then from the class to its text. An empty value at
  // either hop counts as failure, which makes the caller build its fallback.
  if (!class_default_w(extension_w, class_name) || class_name.is_empty()) return false;
  return class_default_w(class_name, out) && !out.is_empty();
}

String file_type_description(const String& extension_w) {
  if (is_blank_w(extension_w)) return String();
  String key = with_dot_w(extension_w);
  // Upper case lets "txt" and ".TXT" share one cache entry. Registry key names ignore case, so the
  // same key still serves for the lookup.
  key.to_upper_w();
  HashTable<String, String>& cache = description_cache();
  if (String* known = cache.value_find(key)) return *known;
  String description;
  if (!file_type_description_from_registry(key, description)) {
    // Skips the dot, so ".XYZ" gives "XYZ File". The fallback is cached as well: a type registered
    // later shows up only after the cache is cleared.
    description.assign_w(key.c_str_w() + 1, key.length_w() - 1);
    description.append_w(L" File");
  }
  cache.set(key, description);
  return description;
}

void file_type_description_cache_clear() { description_cache().clear(100); }

String internet_explorer_version() {
  return RegistryKey::read_string_at(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Internet Explorer\\Version", "", 0);
}

void office_version_text(String& out, String* name) {
  out.clear();
  String current;
  String path;
  path.assign_w(L"Word.Application\\CurVer");
  if (!class_default_w(path, current)) return;
  // Stops just after the last dot: in "Word.Application.16" cut ends at 17 of 19 and leaves "16".
  // With no dot it reaches 0 and the whole text is taken.
  int cut = current.length_w();
  while (cut > 0 && current.wchar_at(cut - 1) != L'.') cut--;
  String number;
  number.assign_w(current.c_str_w() + cut, current.length_w() - cut);
  number.to_multibyte(CP_ACP);
  out.take(number);
  if (!name) return;
  static const char* const releases[][2] = {{"7", "97"},   {"8", "98"},   {"9", "2000"}, {"10", "XP"},  {"11", "2003"},
                                            {"12", "2007"}, {"14", "2010"}, {"15", "2013"}, {"16", "2016"}};
  for (const auto& r : releases) {
    if (out.equals(r[0])) {
      name->assign(r[1]);
      break;
    }
  }
}
