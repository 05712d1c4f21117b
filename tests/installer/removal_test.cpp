// Conditional deletion and the pending-rename list: the conditions as a
// table, passes over a scratch folder with the restart registration stood
// in for, and the list below a scratch machine root.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer/conditional_delete.h"
#include "installer/install_log.h"
#include "installer/installer_globals.h"
#include "installer/pending_renames.h"
#include "installer/system_shutdown.h"
#include "installer/utility_services.h"
#include "qx/system/environment.h"
#include "qx/system/file_ops.h"
#include "qx/system/file_transfer.h"
#include "qx/system/folders.h"
#include "tests/installer/installer_test_support.h"
#include "tests/installer/registry_scratch.h"

namespace {

// Checks which files the installer's conditional deletion removes, how the pending-rename list is
// cleaned after deletions, and which flags a shutdown request carries. Calls with lasting effects
// go to recording functions: a setter installs each one and returns the one before, which has to
// be put back. The deletion tests need the installer's global objects constructed first and work
// in a folder below the temp folder. The rename tests move the machine root to a scratch key, so
// the real list is not touched.
std::vector<std::wstring> registered_for_restart;
// Answering true tells the pass that the registration worked, though nothing reaches the system's
// own list.
bool record_restart_delete(const String& path_w) {
  registered_for_restart.push_back(wstd_of(path_w));
  return true;
}

// The value is the rule's text, while size and version describe the file that is held against it.
struct ConditionCase {
  int32_t condition;
  const char* value;
  int64_t size;
  const char* version;
  bool met;
};

TEST(ConditionalDelete, ConditionsDecide) {
  // A size is read from the start of the text, so "100 bytes" equals 100, and 5000000000 needs
  // more than 32 bits. Versions compare part by part as numbers: 1.9 is lower than 1.10, because 9
  // is less than 10. Condition 0 and the unknown 9 are met whatever the file is.
  const ConditionCase cases[] = {
      {CONDITION_SIZE_AT_LEAST, "100", 100, "", true},
      {CONDITION_SIZE_AT_LEAST, "100", 99, "", false},
      {CONDITION_SIZE_EQUAL, "100 bytes", 100, "", true},
      {CONDITION_SIZE_AT_MOST, "100", 101, "", false},
      {CONDITION_SIZE_AT_MOST, "x", 0, "", true},
      {CONDITION_SIZE_EQUAL, "5000000000", 5000000000ll, "", true},
      {CONDITION_VERSION_EQUAL, "1.2", 0, "1.2", true},
      {CONDITION_VERSION_EQUAL, "1.2", 0, "1.2.1", false},
      {CONDITION_VERSION_NOT_LOWER, "1.10", 0, "1.9", false},
      {CONDITION_VERSION_NOT_LOWER, "1.10", 0, "1.10", true},
      {CONDITION_VERSION_NOT_HIGHER, "2.0", 0, "1.99", true},
      {CONDITION_VERSION_NOT_HIGHER, "2.0", 0, "2.0.1", false},
      {CONDITION_VERSION_EQUAL, "1.0", 0, "", false},  // no version: kept
      {0, "anything", 7, "", true},
      {9, "", 7, "", true},
  };
  for (const ConditionCase& c : cases) {
    EXPECT_EQ(conditional_delete_condition_met(c.condition, String(c.value), c.size, String(c.version)), c.met)
        << c.condition << " " << c.value << " " << c.size << " " << c.version;
  }
  // A version here is made of digits and dots; one letter, or an empty text, makes it invalid.
  EXPECT_TRUE(conditional_delete_version_valid(String("1.2.3")));
  EXPECT_FALSE(conditional_delete_version_valid(String("1.2b")));
  EXPECT_FALSE(conditional_delete_version_valid(String("")));
}

class ConditionalDeleteRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pass works with these global objects, so they are constructed before anything is set in
    // them and destroyed in TearDown.
    installer_settings.construct();
    setup_script.construct();
    failure_summary.construct();
    folder = temp_folder_w();
    // A backslash at the end of the temp path would be doubled by the one appended next.
    folder.drop_suffix_char_w(L'\\');
    folder.append_w(L"\\cond_delete_test");
    create_folder_w(folder);
    // Patterns without a folder, such as "*.dat", are looked for in the install folder.
    installer_settings->install_folder_w = folder;
    registered_for_restart.clear();
    previous = restart_delete_function_set(record_restart_delete);
  }
  void TearDown() override {
    restart_delete_function_set(previous);
    delete_folder_tree_w(folder);
    installer_settings.destroy();
    setup_script.destroy();
    failure_summary.destroy();
  }
  // Writes a file of exactly this many bytes into the test folder, for rules that compare sizes,
  // and returns its full path.
  String file(const wchar_t* name, int size) {
    String path = folder;
    path.append_wchar(L'\\');
    path.append_w(name);
    std::string data(static_cast<size_t>(size), 'x');
    file_save_bytes_w(path, data.data(), size);
    return path;
  }
  // The flags choose the pass a rule belongs to, and can put the deletion off until the restart.
  void rule(const char* pattern, int32_t condition, const char* value, int32_t flags) {
    ConditionalDeleteRecord& r = *rules.add_new();
    r.pattern = String(pattern);
    r.condition = condition;
    r.value = String(value);
    r.flags = flags;
  }
  String folder;
  Deque<ConditionalDeleteRecord> rules;
  RestartDeleteFunction previous = nullptr;
};

TEST_F(ConditionalDeleteRun, SizeAtLeastDeletesOnlyTheBigFileOfItsPass) {
  // Both .dat files match the pattern, and 100 against 99 bytes shows that the limit itself counts
  // as met. The third file matches a rule without a condition, which belongs to the install pass,
  // so it stays.
  String big = file(L"big.dat", 100);
  String small = file(L"small.dat", 99);
  String other = file(L"other.txt", 500);
  rule("*.dat", CONDITION_SIZE_AT_LEAST, "100", CONDITIONAL_DELETE_AT_UNINSTALL);
  rule("other.txt", 0, "", CONDITIONAL_DELETE_AT_INSTALL);  // not this pass
  // The pass returns whether a restart is needed, not whether it deleted something; here big.dat
  // goes and the result is false.
  EXPECT_FALSE(conditional_delete_pass(rules, ConditionalDeletePass::uninstall));
  EXPECT_FALSE(path_exists_w(big));
  EXPECT_TRUE(path_exists_w(small));
  EXPECT_TRUE(path_exists_w(other));
  EXPECT_TRUE(registered_for_restart.empty());
}

TEST_F(ConditionalDeleteRun, RestartOnlyRegistersWithoutDeletingAndAsksForARestart) {
  String f = file(L"locked.dll", 10);
  SetFileAttributesW(f.c_str_w(), FILE_ATTRIBUTE_READONLY);
  rule("locked.dll", 0, "", CONDITIONAL_DELETE_AT_RESTART_ONLY | CONDITIONAL_DELETE_AT_UNINSTALL);
  EXPECT_TRUE(conditional_delete_pass(rules, ConditionalDeletePass::uninstall));
  EXPECT_TRUE(path_exists_w(f));
  ASSERT_EQ(registered_for_restart.size(), 1u);
  EXPECT_EQ(registered_for_restart[0], wstd_of(f));
  // The uninstall pass marks its own restart flag and leaves the general one alone.
  EXPECT_NE(setup_script->product_flags & PRODUCT_UNINSTALL_RESTART_PENDING, 0u);
  EXPECT_EQ(setup_script->product_flags & PRODUCT_RESTART_PENDING, 0u);
  // The read-only mark is cleared although the file stays for now.
  EXPECT_EQ(GetFileAttributesW(f.c_str_w()) & FILE_ATTRIBUTE_READONLY, 0u);
}

TEST_F(ConditionalDeleteRun, InstallPassLogsItsDeletions) {
  // The log body has to be open before the pass, and is discarded only after its text has been
  // loaded.
  ASSERT_TRUE(log_body_open());
  String f = file(L"old.tmp", 3);
  // %InstallDir% stands for the install folder set in SetUp, so the pattern reaches old.tmp there.
  rule("%InstallDir%\\*.tmp", 0, "", CONDITIONAL_DELETE_AT_INSTALL);
  EXPECT_FALSE(conditional_delete_pass(rules, ConditionalDeletePass::install));
  EXPECT_FALSE(path_exists_w(f));
  String body;
  file_load_w(log_body_path(), body);
  log_body_discard();
  String f8 = folder;
  // The log body is UTF-8, so the folder path is converted to code page 65001 before the
  // comparison.
  f8.to_multibyte(65001);
  std::string expected = "Deleted file: " + std_of(f8) + "\\old.tmp\r\n\r\n";
  EXPECT_NE(std_of(body).find(expected), std::string::npos) << std_of(body);
}

// The pending-rename list below a scratch machine root.
class PendingRenames : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch.make(PENDING_RENAMES_KEY);
    // The root handle is the scratch key itself, so PENDING_RENAMES_KEY lies at the same relative
    // path below it as below the real machine root.
    RegOpenKeyExW(HKEY_CURRENT_USER, scratch.sub(L"").c_str(), 0, KEY_ALL_ACCESS, &root);
    previous = installer_machine_root_set(root);
  }
  void TearDown() override {
    installer_machine_root_set(previous);
    RegCloseKey(root);
  }
  // Each string gets its own null and the list one more. Empty strings inside are real entries
  // here, so the byte size, and not the first double null, marks the end.
  void set_list(const std::vector<std::wstring>& list) {
    std::wstring data;
    for (const std::wstring& s : list) data += s + L'\0';
    data += L'\0';
    RegSetKeyValueW(HKEY_CURRENT_USER, scratch.sub(PENDING_RENAMES_KEY).c_str(), PENDING_RENAMES_VALUE, REG_MULTI_SZ,
                    data.data(), static_cast<DWORD>(data.size() * 2));
  }
  std::vector<std::wstring> list() {
    wchar_t buffer[4096] = {};
    DWORD size = sizeof buffer - 4;
    std::vector<std::wstring> r;
    if (RegGetValueW(HKEY_CURRENT_USER, scratch.sub(PENDING_RENAMES_KEY).c_str(), PENDING_RENAMES_VALUE,
                     RRF_RT_REG_MULTI_SZ, nullptr, buffer, &size))
      return r;
    // The text is taken by the size read, because a search for a double null would stop at the
    // first empty entry.
    std::wstring all(buffer, size / 2);
    std::wstring entry;
    for (wchar_t c : all) {
      if (c == 0) {
        r.push_back(entry);
        entry.clear();
      } else {
        entry += c;
      }
    }
    // For {"a", ""} the data is a and three nulls, which split into "a", "" and "". The last comes
    // from the list's own end, so one is dropped and the two entries remain.
    if (!r.empty() && r.back().empty()) r.pop_back();  // the list's own end
    return r;
  }
  RegistryScratch scratch;
  HKEY root = nullptr;
  HKEY previous = nullptr;
};

TEST_F(PendingRenames, DeletedFilesLeaveTheList) {
  String waiting = temp_folder_w();
  waiting.drop_suffix_char_w(L'\\');
  waiting.append_w(L"\\pending_source.tmp");
  file_save_bytes_w(waiting, "x", 1);
  std::wstring waiting_s = wstd_of(waiting);
  // Entries go in pairs of source and target. An empty target means deletion at the restart, and a
  // leading "!" lets the move replace an existing file.
  set_list({L"\\??\\" + waiting_s, L"!\\??\\C:\\App\\X.dll",  // a move onto a deleted file
            L"\\??\\C:\\app\\gone.txt", L"",                   // a deletion of a deleted file
            L"", L"",                                          // an empty deletion
            L"\\??\\C:\\other\\y", L"",                        // kept
            L"\\??\\C:\\keep.tmp", L"!\\??\\C:\\keep.dll",     // kept
            L"\\??\\C:\\odd"});                                // the odd one
  Array<String> deleted;
  // These names are in lower case while the list has "C:\\App\\X.dll", so a match depends on
  // folding the case.
  deleted.add(wide_of(L"c:\\app\\x.dll"));
  deleted.add(wide_of(L"c:\\app\\gone.txt"));
  EXPECT_TRUE(pending_renames_forget(deleted, true));
  // Of eleven entries two whole pairs remain: the pairs that touch deleted files, the empty pair
  // and the single odd entry are gone.
  std::vector<std::wstring> expected = {L"\\??\\C:\\other\\y", L"", L"\\??\\C:\\keep.tmp", L"!\\??\\C:\\keep.dll"};
  EXPECT_EQ(list(), expected);
  // The source of the dropped move is deleted too, since no restart would now pick it up.
  EXPECT_FALSE(path_exists_w(waiting));
}

TEST_F(PendingRenames, AnUntouchedListIsNotWritten) {
  std::vector<std::wstring> before = {L"\\??\\C:\\other\\y", L"", L"\\??\\C:\\odd"};
  set_list(before);
  Array<String> deleted;
  deleted.add(wide_of(L"c:\\app\\x.dll"));
  // The odd last entry alone is no reason to write: with no match the result is false and the list
  // keeps it, whereas a rewrite drops it.
  EXPECT_FALSE(pending_renames_forget(deleted, true));
  EXPECT_EQ(list(), before);
}

TEST(PendingRenamePathKey, MarksGoAndCaseFolds) {
  EXPECT_EQ(wstd_of(pending_rename_path_key(wide_of(L"!\\??\\C:\\App\\X.DLL"))), L"c:\\app\\x.dll");
  EXPECT_EQ(wstd_of(pending_rename_path_key(wide_of(L""))), L"");
}

}  // namespace

// Shutdown and restart through stand-ins (never the real request).
namespace {

UINT exit_flags_asked = 0;
DWORD exit_reason_asked = 0;
// Returning TRUE makes the request look granted, while the session goes on.
BOOL WINAPI record_exit(UINT flags, DWORD reason) {
  exit_flags_asked = flags;
  exit_reason_asked = reason;
  return TRUE;
}
BOOLEAN suspend_args[3];
BOOLEAN WINAPI record_suspend(BOOLEAN hibernate, BOOLEAN force, BOOLEAN no_wake) {
  suspend_args[0] = hibernate;
  suspend_args[1] = force;
  suspend_args[2] = no_wake;
  return TRUE;
}

struct ShutdownCase {
  int kind;
  unsigned options;
  UINT flags;
};

TEST(SystemShutdown, KindsAndOptionsMakeTheExitFlags) {
  SystemShutdownFunctions stand_in;
  stand_in.exit_windows = record_exit;
  stand_in.set_suspend_state = record_suspend;
  // The setter gets the address of a local object, so the functions before it have to be back
  // before the test returns.
  const SystemShutdownFunctions* previous = system_shutdown_functions_set(&stand_in);
  // Without the force option the flags carry EWX_FORCEIFHUNG; with it EWX_FORCE takes that place
  // and is not added to it.
  const ShutdownCase cases[] = {
      {SHUTDOWN_KIND_SHUTDOWN, 0, EWX_SHUTDOWN | EWX_FORCEIFHUNG},
      {SHUTDOWN_KIND_POWER_OFF, SHUTDOWN_OPTION_FORCE, EWX_POWEROFF | EWX_FORCE},
      {SHUTDOWN_KIND_RESTART, 0, EWX_REBOOT | EWX_FORCEIFHUNG},
      {SHUTDOWN_KIND_LOG_OFF, SHUTDOWN_OPTION_FORCE, EWX_LOGOFF | EWX_FORCE},
  };
  for (const ShutdownCase& c : cases) {
    // Cleared for each case, so that flags left by the one before cannot pass for a new call.
    exit_flags_asked = 0;
    EXPECT_TRUE(system_shutdown(c.kind, c.options, SHUTDOWN_REASON_INSTALLATION));
    EXPECT_EQ(exit_flags_asked, c.flags) << c.kind;
    EXPECT_EQ(exit_reason_asked, 0x80040002u);
  }
  // Only the flags are worked out here and no request is made. The reboot bit alone is tested, so
  // other bits may accompany it.
  EXPECT_NE(system_shutdown_exit_flags(SHUTDOWN_KIND_RESTART_APPS, 0) & EWX_REBOOT, 0u);
  EXPECT_TRUE(system_shutdown(SHUTDOWN_KIND_HIBERNATE, SHUTDOWN_OPTION_FORCE | SHUTDOWN_OPTION_NO_WAKE_EVENTS, 0));
  EXPECT_EQ(suspend_args[0], TRUE);
  EXPECT_EQ(suspend_args[1], TRUE);
  EXPECT_EQ(suspend_args[2], TRUE);
  EXPECT_TRUE(system_shutdown(SHUTDOWN_KIND_SUSPEND, 0, 0));
  // Both fields were TRUE after the hibernate call, so FALSE shows that suspending made a call of
  // its own.
  EXPECT_EQ(suspend_args[0], FALSE);
  EXPECT_EQ(suspend_args[1], FALSE);

  // The installed object is changed in place, with no second call of the setter. A system without
  // the suspend function then has to give a failure with its own error code.
  stand_in.set_suspend_state = nullptr;
  EXPECT_FALSE(system_shutdown(SHUTDOWN_KIND_SUSPEND, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED));
  system_shutdown_functions_set(previous);
}

}  // namespace
