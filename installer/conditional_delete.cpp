// Conditional deletion.
#include "installer/conditional_delete.h"

#include <windows.h>

#include "installer/install_log.h"
#include "installer/installer_failures.h"
#include "installer/installer_globals.h"
#include "installer/installer_variables.h"
#include "installer/version_resources.h"
#include "qx/containers/array.h"
#include "qx/core/version.h"
#include "qx/system/file_ops.h"
#include "qx/system/folder_listing.h"
#include "qx/system/system_errors.h"

namespace {

// Deletes files that match a rule's pattern and pass its version or size test, at once or at the
// next restart. A pass walks the rules in order, skips those without its mark, turns each pattern
// into a full path, lists the matches and tests each one before deleting it. Restart registrations
// go through a replaceable function pointer, and a successful one sets a product flag chosen by
// the pass. Only the install pass writes to the log and the failure summary.
constexpr DWORD BLOCKING_ATTRIBUTES = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// A null target together with the delay flag makes MoveFileExW delete the file at the next
// restart.
bool delete_at_restart_by_system(const String& path_w) {
  return MoveFileExW(path_w.c_str_w(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != 0;
}
// This pointer is never null, because the setter puts the default back for null;
// restart_delete_register therefore calls it unchecked.
RestartDeleteFunction restart_delete = delete_at_restart_by_system;

bool is_absolute(const String& path_w) {
  // A colon in second place ("C:\x") or two leading backslashes ("\\server\x") count as absolute.
  // A single leading backslash does not, so "\logs" ends up below the install folder.
  if (path_w.length_w() >= 2 && path_w.wchar_at(1) == L':') return true;
  return path_w.length_w() >= 2 && path_w.wchar_at(0) == L'\\' && path_w.wchar_at(1) == L'\\';
}

// The rule's pattern as a UTF-16 path below the install folder.
String rule_pattern_w(const ConditionalDeleteRecord& rule) {
  String pattern_w = rule.pattern;
  pattern_w.to_wide(CP_ACP);
  // Variables are expanded before the absolute test because a variable may itself bring in a full
  // path.
  expand_installer_variables(pattern_w);
  if (is_absolute(pattern_w)) return pattern_w;
  String full = installer_settings->install_folder_w;
  full.drop_suffix_char_w(L'\\');
  full.append_wchar(L'\\');
  // The joint gets one backslash: folder "C:\App" with pattern "\logs\*.tmp" gives
  // "C:\App\logs\*.tmp", the same as with "logs\*.tmp".
  if (pattern_w.length_w() > 0 && pattern_w.wchar_at(0) == L'\\')
    full.append_w(pattern_w.c_str_w() + 1);
  else
    full.append_w(pattern_w.c_str_w());
  return full;
}

// The file's version as 8-bit text, empty without one.
String version_of(const String& path_w) {
  String v = file_version_text(path_w, false);
  v.to_multibyte(CP_ACP);
  return v;
}

void set_restart_flag(ConditionalDeletePass pass) {
  // Without a built setup script there is nowhere to keep the flag; the caller still learns of the
  // registration from the pass's result.
  if (!setup_script.built()) return;
  setup_script->product_flags |=
      pass == ConditionalDeletePass::install ? PRODUCT_RESTART_PENDING : PRODUCT_UNINSTALL_RESTART_PENDING;
}

// Deletes one matching file by the rule's flags; true when it was
// registered for deletion at the next restart.
bool delete_match(const String& path_w, int32_t flags, ConditionalDeletePass pass) {
  bool logging = pass == ConditionalDeletePass::install;
  // DeleteFileW refuses a read-only file, so the blocking attributes are cleared first. They are
  // not put back when the deletion fails or waits for a restart.
  DWORD attributes = GetFileAttributesW(path_w.c_str_w());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & BLOCKING_ATTRIBUTES))
    SetFileAttributesW(path_w.c_str_w(), attributes & ~BLOCKING_ATTRIBUTES);
  bool at_restart_only = (flags & CONDITIONAL_DELETE_AT_RESTART_ONLY) != 0;
  DWORD error = 0;
  if (!at_restart_only) {
    if (DeleteFileW(path_w.c_str_w())) {
      if (logging) log_printf_w(L"Deleted file: %ls\r\n", path_w.c_str_w());
      return false;
    }
    // Taken at once, before the logging below can overwrite the thread's last error.
    error = GetLastError();
  }
  // Flags 6 (install, if in use) try DeleteFileW and come here after any failure, whatever the
  // error was; flags 5 (install, restart only) come here without trying.
  if (flags & (CONDITIONAL_DELETE_AT_RESTART_ONLY | CONDITIONAL_DELETE_AT_RESTART_IF_IN_USE)) {
    if (logging) {
      String reason = at_restart_only ? String() : system_error_text_w(error);
      log_printf_w(L"File \"%ls\" will be deleted after rebooting%ls%ls\r\n", path_w.c_str_w(),
                   at_restart_only ? L"" : L": ", at_restart_only ? L"." : reason.c_str_w());
    }
    if (restart_delete_register(path_w)) {
      set_restart_flag(pass);
      return true;
    }
    if (logging && failure_summary.built()) {
      String m;
      // The text uses the last error left by the failed registration, so calls that may change it
      // must not be put in between.
      m.concat_set_w(L"Failed to register \"", path_w.c_str_w(), L"\" for deletion: ", last_error_text_w().c_str_w(),
                     L"\r\n", nullptr);
      m.to_multibyte(CP_ACP);
      failure_summary->append(m);
    }
    return false;
  }
  if (logging) {
    String reason = system_error_text_w(error);
    log_printf_w(L"Failed to delete file \"%ls\": %ls\r\n", path_w.c_str_w(), reason.c_str_w());
  }
  return false;
}

}  // namespace

RestartDeleteFunction restart_delete_function_set(RestartDeleteFunction function) {
  RestartDeleteFunction old = restart_delete;
  restart_delete = function ? function : delete_at_restart_by_system;
  return old;
}

bool restart_delete_register(const String& path_w) { return restart_delete(path_w); }

int64_t conditional_delete_size_value(const String& value) {
  int64_t n = 0;
  for (int i = 0; i < value.length; i++) {
    char c = value.c_str()[i];
    if (c < '0' || c > '9') break;
    // Stops while n * 10 + 9 still fits in 64 bits; a longer number keeps the digits read so far.
    // "12KB" gives 12, and " 12" gives 0.
    if (n > (INT64_MAX - 9) / 10) break;
    n = n * 10 + (c - '0');
  }
  return n;
}

bool conditional_delete_version_valid(const String& value) {
  bool digit = false;
  for (int i = 0; i < value.length; i++) {
    char c = value.c_str()[i];
    if (c >= '0' && c <= '9')
      digit = true;
    else if (c != '.')
      return false;
  }
  // "1.2" passes, while "...", "1.0b" and an empty value do not.
  return digit;
}

bool conditional_delete_condition_met(int32_t condition, const String& value, int64_t size, const String& version) {
  switch (condition) {
    case CONDITION_VERSION_EQUAL:
    case CONDITION_VERSION_NOT_LOWER:
    case CONDITION_VERSION_NOT_HIGHER: {
      // The rule's value is checked before the file's version, so a bad value is reported even
      // when the matching file has no version.
      if (!conditional_delete_version_valid(value)) report_corrupt_installer(CONDITIONAL_DELETE_ERROR_VERSION);
      // A file without a version meets no version condition, not even "not higher".
      if (version.length == 0) return false;
      int c = compare_versions(version.c_str(), value.c_str());
      if (condition == CONDITION_VERSION_EQUAL) return c == 0;
      return condition == CONDITION_VERSION_NOT_LOWER ? c >= 0 : c <= 0;
    }
    case CONDITION_SIZE_EQUAL:
      return size == conditional_delete_size_value(value);
    case CONDITION_SIZE_AT_LEAST:
      return size >= conditional_delete_size_value(value);
    case CONDITION_SIZE_AT_MOST:
      return size <= conditional_delete_size_value(value);
    default:
      return true;
  }
}

bool conditional_delete_pass(Deque<ConditionalDeleteRecord>& rules, ConditionalDeletePass pass) {
  int32_t mark = pass == ConditionalDeletePass::install ? CONDITIONAL_DELETE_AT_INSTALL : CONDITIONAL_DELETE_AT_UNINSTALL;
  bool attempted = false;
  bool registered = false;
  for (int r = 0; r < rules.count; r++) {
    ConditionalDeleteRecord& rule = *rules.at(r);
    if ((rule.flags & mark) == 0) continue;
    Array<String> matches;
    // The matches are collected before the first deletion, so deleting does not disturb the
    // listing.
    list_files_w(rule_pattern_w(rule), matches, LIST_NO_PUMP);
    for (int m = 0; m < matches.count; m++) {
      const String& path_w = *matches.at(m);
      if (!conditional_delete_condition_met(rule.condition, rule.value, file_size_by_name_w(path_w), version_of(path_w)))
        continue;
      // Set even when the deletion then fails; it only decides whether an empty line closes this
      // block of the log.
      attempted = true;
      if (delete_match(path_w, rule.flags, pass)) registered = true;
    }
  }
  if (attempted && pass == ConditionalDeletePass::install) log_write_cstring_w(L"\r\n");
  return registered;
}
