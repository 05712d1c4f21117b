// What the install run does with one archive entry.
#include "installer/install_file_decision.h"

#include <windows.h>

#include <cstdarg>

#include "installer/installer_variables.h"
#include "installer/version_resources.h"
#include "qx/core/codepage.h"
#include "qx/core/version.h"
#include "qx/system/file_ops.h"
#include "qx/system/path_text.h"
#include "qx/system/path_transform.h"

namespace {

// Decides where an entry's file goes and whether it is written. The caller first gets a path from
// install_target_resolve, reads what is already there with existing_file_read, and passes both to
// install_file_decide. That applies the entry's overwrite mode first and the type's version or
// date rule second, so a mode that refuses ends the matter. This table drives all of it and is
// indexed by the entry type, so the rows must stay in type order. No state is kept between calls.
constexpr InstallFileTypeRule TYPE_RULES[FILE_TYPE_COUNT] = {
    {FOLDER_INSTALL, true, VERSION_RULE_NONE, true, false},              // 0
    {FOLDER_SHARED, false, VERSION_RULE_DATE, false, true},              // 1
    {FOLDER_NONE, false, VERSION_RULE_NONE, false, false},               // 2
    {FOLDER_NONE, false, VERSION_RULE_NONE, false, false},               // 3
    {FOLDER_FONTS, false, VERSION_RULE_DATE, false, false},              // 4
    {FOLDER_INSTALL, true, VERSION_RULE_NONE, true, false},              // 5
    {FOLDER_SYSTEM, false, VERSION_RULE_VERSION_AND_DATE, false, true},  // 6
    {FOLDER_SYSTEM, false, VERSION_RULE_VERSION_AND_DATE, false, true},  // 7
    {FOLDER_SYSTEM, false, VERSION_RULE_VERSION_AND_DATE, false, true},  // 8
    {FOLDER_INSTALL, true, VERSION_RULE_VERSION_AND_DATE, true, false},  // 9
    {FOLDER_INSTALL, true, VERSION_RULE_NONE, true, false},              // 10
    {FOLDER_INSTALL, true, VERSION_RULE_NONE, true, false},              // 11
    {FOLDER_INSTALL, true, VERSION_RULE_NONE, true, false},              // 12
};

constexpr char MARK_PLAIN = ' ';
constexpr char MARK_COM_SERVER = '^';
// The cast is needed because 0xA9 does not fit a signed char.
constexpr char MARK_TYPE_LIBRARY = static_cast<char>(0xA9);

bool ends_with_backslash(const String& text_w) {
  int n = text_w.length_w();
  return n > 0 && text_w.wchar_at(n - 1) == L'\\';
}

// The part after the last backslash or slash.
String file_name_part(const String& name_w) {
  int n = name_w.length_w();
  int start = n;
  while (start > 0 && name_w.wchar_at(start - 1) != L'\\' && name_w.wchar_at(start - 1) != L'/') start--;
  return name_w.substr_w(start, n - start);
}

// A name that is absolute, names a drive or a share, or whose ".."
// components climb above its base folder.
bool name_is_unsafe(const String& name_w) {
  int n = name_w.length_w();
  if (n == 0) return false;
  wchar_t first = name_w.wchar_at(0);
  if (first == L'\\' || first == L'/') return true;
  // A colon anywhere is refused, not just after a drive letter, so "a.txt:b" fails as well.
  for (int i = 0; i < n; i++)
    if (name_w.wchar_at(i) == L':') return true;
  // Counts how deep the name stands below its base. "a\..\b" goes 1, 0, 1 and passes; "a\..\..\b"
  // goes 1, 0, -1 and is refused. Empty parts and "." leave the depth unchanged.
  int depth = 0;
  int start = 0;
  // Runs one step past the end so that the last part, which has no separator after it, is examined
  // too.
  for (int i = 0; i <= n; i++) {
    if (i < n && name_w.wchar_at(i) != L'\\' && name_w.wchar_at(i) != L'/') continue;
    String part = name_w.substr_w(start, i - start);
    if (part.equals_w(L"..")) {
      // Refuses at the first step below the base: "..\a" would end at depth 0 but has already left
      // the folder.
      if (--depth < 0) return true;
    } else if (part.length_w() > 0 && !part.equals_w(L".")) {
      depth++;
    }
    start = i + 1;
  }
  return false;
}

// An empty folder gives the bare name, with no leading backslash that would turn it into a rooted
// path.
String join(const String& folder_w, const String& name_w) {
  String path = folder_w;
  if (path.length_w() > 0 && !ends_with_backslash(path)) path.append_wchar(L'\\');
  path.append(name_w);
  return path;
}

String full_path(const String& path_w) {
  wchar_t buffer[32768];
  DWORD n = GetFullPathNameW(path_w.c_str_w(), 32768, buffer, nullptr);
  // Zero is a failure, and a result of the buffer's size or more means the path did not fit; both
  // keep the path as given.
  if (n == 0 || n >= 32768) return path_w;
  String out;
  out.assign_w(buffer, static_cast<int>(n));
  return out;
}

// FOLDER_NONE would fall to the install folder here, but install_target_resolve answers
// TARGET_NO_TARGET_TEXT before asking.
const String& default_folder(DefaultFolder folder, const InstallTargetFolders& f) {
  switch (folder) {
    case FOLDER_SHARED: return f.shared_w;
    case FOLDER_FONTS: return f.fonts_w;
    case FOLDER_SYSTEM: return f.system_w;
    default: return f.install_w;
  }
}

// The target text expanded and made absolute against the type's base.
String target_text_path(String target_w, uint32_t type, const String& name_w, const InstallTargetFolders& f) {
  // Expansion comes first because a variable's value may supply the root, or end in a backslash
  // that doubles the one after it.
  expand_installer_variables(target_w);
  int n = target_w.length_w();
  // Drops one of two closing backslashes: "C:\App\\" becomes "C:\App\".
  if (n >= 2 && target_w.wchar_at(n - 1) == L'\\' && target_w.wchar_at(n - 2) == L'\\') target_w.keep_range_w(0, n - 1);
  path_make_absolute_w(target_w, type == FILE_TYPE_SHARED ? f.shared_w : f.install_w);
  // A closing backslash marks the text as a folder, and only the last part of the name is added:
  // "C:\App\" with "sub\a.dll" gives "C:\App\a.dll". Without it the text is the whole file path.
  if (ends_with_backslash(target_w)) target_w.append(file_name_part(name_w));
  return target_w;
}

String timestamp_text_w(const FileTimestamp& t) {
  String text = t.to_text();
  String text_w;
  multibyte_to_wide_str(text, text_w, CP_ACP);
  return text_w;
}

String version_w(const String& version, int code_page) {
  String w;
  multibyte_to_wide_str(version, w, code_page);
  return w;
}

// Replaces any earlier log text with the path and the pieces after it. The pieces must be wide
// character pointers, not String objects, and the list must end with nullptr or the loop runs on
// past the arguments.
void set_log(InstallFileDecision& d, const String& path_w, const wchar_t* first, ...) {
  d.log_w = path_w;
  va_list rest;
  va_start(rest, first);
  for (const wchar_t* p = first; p != nullptr; p = va_arg(rest, const wchar_t*)) d.log_w.append_w(p);
  va_end(rest);
}

bool blank(const String& text) {
  for (int i = 0; i < text.length; i++) {
    char c = text.data[i];
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return true;
}

// Types 1 and 4: only the date decides.
void decide_by_date(const SetupFileEntry& e, const String& path_w, const ExistingFile& x, InstallFileDecision& d) {
  // With no file there, the write already set by install_file_decide stands and nothing is logged.
  if (!x.exists) return;
  bool entry_timed = e.time.has_date() && e.time.has_time();
  // A missing date or time in the entry, or an unreadable time on disk, counts as older, so the
  // file is replaced. Equal stamps compare as 0 and keep the existing file.
  bool older = !entry_timed || !x.time_read || FileTimestamp::compare(x.time, e.time) < 0;
  if (!older) {
    d.write = false;
    set_log(d, path_w, L" is up to date.\r\n", nullptr);
    return;
  }
  set_log(d, path_w, L" is out of date and will be replaced.\r\n", nullptr);
}

// Types 6 to 9: the version, then the date.
void decide_by_version(const SetupFileEntry& e, const String& path_w, const ExistingFile& x, InstallFileDecision& d) {
  if (!x.exists) return;
  // Only FILE_TYPE_VERSIONED records its removal here; the other types under this rule are tracked
  // through the shared-file list.
  bool keeps_record = e.type == FILE_TYPE_VERSIONED && (e.flags & ENTRY_PERMANENT) == 0;
  String reason;
  // Versions count only when both sides have one; otherwise the date decides alone.
  if (!blank(e.label) && !blank(x.version)) {
    String entry_v = version_w(e.label, CP_UTF8);
    String found_v = version_w(x.version, CP_ACP);
    // An equal version also keeps the existing file, and returns before the dates are looked at,
    // so a newer date cannot override it.
    if (compare_versions(e.label.c_str(), x.version.c_str()) <= 0) {
      d.write = false;
      d.record_removal = keeps_record;
      set_log(d, path_w, L" was not installed because its version (", entry_v.c_str_w(), L") is not newer than ",
              found_v.c_str_w(), L"\r\n", nullptr);
      return;
    }
    reason.concat_set_w(L"its version (", entry_v.c_str_w(), L") is newer than ", found_v.c_str_w(), nullptr);
  }
  // A newer version is not enough when the existing time was read: the entry's date must be newer
  // too. Version 2.0 over 1.0 with equal dates is not written.
  if (x.time_read) {
    String entry_t = timestamp_text_w(e.time);
    String found_t = timestamp_text_w(x.time);
    if (FileTimestamp::compare(e.time, x.time) <= 0) {
      d.write = false;
      d.record_removal = keeps_record;
      set_log(d, path_w, L" was not installed because its date (", entry_t.c_str_w(), L") is not newer than ",
              found_t.c_str_w(), L".\r\n", nullptr);
      return;
    }
    if (reason.length_w() > 0) reason.append_w(L" and ");
    reason.append_many_w(L"its date (", entry_t.c_str_w(), L") is newer than ", found_t.c_str_w(), nullptr);
  }
  // The reason is empty only when the versions could not be compared and the existing time was not
  // read; the file is then replaced.
  if (reason.length_w() > 0)
    set_log(d, path_w, L" needs replacement because ", reason.c_str_w(), L"\r\n", nullptr);
  else
    set_log(d, path_w, L" is out of date and will be replaced.\r\n", nullptr);
}

// The overwrite modes that end the entry; true when it goes on.
bool overwrite_allows(const SetupFileEntry& e, const String& path_w, const ExistingFile& x, InstallFileDecision& d,
                      bool removal_kind) {
  bool may_record = removal_kind && (e.flags & ENTRY_PERMANENT) == 0;
  switch (overwrite_mode_of(e.flags)) {
    // Skipping leaves no log line and no removal record, unlike the other refusals.
    case OVERWRITE_SKIP: return false;
    case OVERWRITE_IF_PRESENT:
      if (x.exists) return true;
      set_log(d, path_w, L" was not installed because it does not already exist.\r\n", nullptr);
      return false;
    case OVERWRITE_IF_ABSENT:
      if (!x.exists) return true;
      d.record_removal = may_record;
      set_log(d, path_w, L" was not installed because it already exists.\r\n", nullptr);
      return false;
    case OVERWRITE_IF_NOT_NEWER:
      // Refuses only when both stamps are complete and the existing one is later. Equal stamps, or
      // any missing part, let the entry go on to its type's rule.
      if (!x.exists || !x.time_read || !x.time.has_date() || !x.time.has_time() || !e.time.has_date() ||
          !e.time.has_time() || FileTimestamp::compare(x.time, e.time) <= 0)
        return true;
      d.record_removal = may_record;
      set_log(d, path_w, L" was not installed because the existing file is newer.\r\n", nullptr);
      return false;
    case OVERWRITE_NORMAL: return true;
  }
  return true;
}

}  // namespace

OverwriteMode overwrite_mode_of(uint32_t entry_flags) {
  // The masked bits form one number, not separate flags: 0x0C is its own mode, not 0x04 and 0x08
  // together.
  switch (entry_flags & ENTRY_OVERWRITE_MASK) {
    case 0x04:
    case 0x14: return OVERWRITE_SKIP;
    case 0x08: return OVERWRITE_IF_PRESENT;
    case 0x0C: return OVERWRITE_IF_ABSENT;
    case 0x10: return OVERWRITE_IF_NOT_NEWER;
    default: return OVERWRITE_NORMAL;
  }
}

// Gives null for a type beyond the table, which callers must test for or have ruled out.
const InstallFileTypeRule* install_file_type_rule(uint32_t type) {
  return type < FILE_TYPE_COUNT ? &TYPE_RULES[type] : nullptr;
}

InstallTargetResult install_target_resolve(const SetupFileEntry& entry, const InstallTargetFolders& folders,
                                           InstallTarget& out) {
  const InstallFileTypeRule* rule = install_file_type_rule(entry.type);
  if (rule == nullptr) return TARGET_BAD_TYPE;
  out = InstallTarget();
  out.name = entry.name;
  String target = entry.target;
  // A target text without a backslash is a new file name, not a folder: "a.txt" with target
  // "b.txt" goes to the default folder as "b.txt".
  if (!target.is_empty() && target.find_char('\\') < 0) {
    out.name = target;
    target.clear();
  }
  // Comes after the renaming step, so a new name is kept even when the shared folder setting
  // discards the target's path.
  if (entry.type == FILE_TYPE_SHARED && folders.shared_ignores_target) target.clear();
  String name_w = path_to_wide(out.name);
  // Checked after renaming, so a name taken from the target text is tested too: a target of ".."
  // is refused here.
  if (name_is_unsafe(name_w)) return TARGET_UNSAFE_NAME;
  String path_w;
  // The uninstall folder applies only without a target path, and takes precedence over the type's
  // own folder, so types with FOLDER_NONE can use it.
  if (target.is_empty() && (entry.flags & ENTRY_INTO_UNINSTALL_FOLDER)) {
    path_w = join(folders.uninstall_data_w, name_w);
  } else if (target.is_empty()) {
    if (rule->folder == FOLDER_NONE) return TARGET_NO_TARGET_TEXT;
    path_w = join(default_folder(rule->folder, folders), name_w);
    out.creates_folders = rule->creates_folders;
  } else {
    path_w = target_text_path(path_to_wide(target), entry.type, name_w, folders);
    // An explicit target may name a folder that does not exist yet, so it is created even for
    // types whose rule does not create folders.
    out.creates_folders = true;
  }
  out.path_w = full_path(path_w);
  return TARGET_OK;
}

char shared_file_mark(uint32_t type, bool permanent) {
  // Permanence is tested before the type, so a permanent COM server gets the plain mark. Zero at
  // the end means no mark is appended to the path.
  if (type == FILE_TYPE_SYSTEM_SHARED || permanent) return MARK_PLAIN;
  if (type == FILE_TYPE_COM_SERVER) return MARK_COM_SERVER;
  if (type == FILE_TYPE_TYPE_LIBRARY) return MARK_TYPE_LIBRARY;
  return 0;
}

ExistingFile existing_file_read(const String& path_w, bool with_version) {
  ExistingFile x;
  DWORD attributes = GetFileAttributesW(path_w.c_str_w());
  // A folder of that name does not count as an existing file.
  x.exists = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  if (!x.exists) return x;
  x.time_read = file_times_w(path_w, x.time, false);
  if (with_version) x.version = file_version_text(path_w, false);
  return x;
}

InstallFileDecision install_file_decide(const SetupFileEntry& entry, const String& path_w,
                                        const ExistingFile& existing) {
  InstallFileDecision d;
  const InstallFileTypeRule* rule = install_file_type_rule(entry.type);
  if (rule == nullptr) return d;
  if (!overwrite_allows(entry, path_w, existing, d, rule->removal_kind)) return d;
  // Set before the rules run; they only ever turn it back to false. A return above this line
  // leaves the decision's initial value.
  d.write = true;
  if (rule->version_rule == VERSION_RULE_NONE) return d;
  d.existed = existing.exists;
  if (rule->version_rule == VERSION_RULE_DATE)
    decide_by_date(entry, path_w, existing, d);
  else
    decide_by_version(entry, path_w, existing, d);
  return d;
}

// Offers the test that install_target_resolve applies to callers outside this namespace.
bool entry_name_is_unsafe(const String& name_w) { return name_is_unsafe(name_w); }
