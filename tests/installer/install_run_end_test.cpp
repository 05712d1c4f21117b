// The install run's first and last steps: the restore point around it,
// the summary page's options, the program named by /R:, the reboot
// decision, the programs closed before the files are written, and the
// install-path value read back under every root form.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "installer/close_programs.h"
#include "installer/install_run_end.h"
#include "installer/installer_failures.h"
#include "installer/install_run_late_steps.h"
#include "installer/installed_copy.h"
#include "installer/installer_texts.h"
#include "installer/wizard_pages.h"
#include "tests/installer/close_target.h"
#include "qx/core/codepage.h"
#include "tests/installer/install_runs.h"

namespace {

// Packages the probe with the script and entries and runs it with the
// arguments, the shell's folders pointed at the run's stand-ins.
ProbeRun end_run(const RunFolders& f, const SetupScript& s, Deque<SetupFileEntry>& files,
                 const std::wstring& arguments, uint32_t header_flags = 0, const char* answers = nullptr) {
  String installer, error;
  PayloadWriteOptions o;
  o.header_flags = header_flags;
  EXPECT_TRUE(package_installer(probe_program(), s, files, o, installer, error)) << std_of(error);
  // The variables are named objects, so they live until run_installer has returned.
  ProbeVariable action("INSTALLER_PROBE_ACTION", "install");
  std::string shell(f.shell.begin(), f.shell.end());
  ProbeVariable folders("INSTALLER_PROBE_FOLDERS", shell.c_str());
  return run_installer(installer, arguments, L"setup.exe", answers);
}

// Turns a path into the narrow form used in script texts and in the probe's output lines; a
// character the code page lacks becomes "?".
std::string narrow(const std::wstring& text) {
  String out;
  wide_to_multibyte_str(wide_of(text.c_str()), out, CP_ACP, "?");
  return std_of(out);
}

// A copy of command_recorder.exe in the probe folder; `recorded` waits for
// the command line it writes (empty when it was not started within the
// time).
struct Recorder {
  std::wstring path;
  explicit Recorder(const wchar_t* stem) {
    // The process id in the name keeps parallel test processes apart, and the stem does the same
    // for the recorders of one process.
    path = probe_folder() + L"\\" + stem + std::to_wstring(GetCurrentProcessId()) + L".exe";
    CopyFileW(test_program_path(L"command_recorder.exe").c_str(), path.c_str(), FALSE);
    // A record left by an earlier process with the same id would look like a start of the program,
    // so it is deleted first.
    DeleteFileW((path + L".txt").c_str());
  }
  ~Recorder() {
    // Windows refuses to delete a program that is still running, so the deletion is tried up to 50
    // times, 100 ms apart, for about five seconds. A file that is already gone ends the loop at
    // once.
    for (int i = 0; i < 50 && !DeleteFileW(path.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND; i++) Sleep(100);
    DeleteFileW((path + L".txt").c_str());
  }
  // Looks for the record every 100 ms, first without any wait. A test that expects no start sits
  // through the whole time, which is why such tests pass a shorter wait.
  std::string recorded(int wait_ms = 10000) const {
    for (int waited = 0; waited <= wait_ms; waited += 100) {
      if (ScratchFolder::exists(path + L".txt")) return std_of(read_whole_file(path + L".txt"));
      Sleep(100);
    }
    return std::string();
  }
};

// ---- the restore point ----

TEST(InstallRunRestorePoint, BegunBeforeAndCommittedAfterTheRun) {
  const struct {
    const char* library;  // INSTALLER_PROBE_RESTORE; null: the system's own
    uint32_t header_flags;
    // Null means that neither the log nor the status lines may mention a restore point.
    const char* logged;
    // Tells whether the closing call was made, not whether it worked: the "no-commit" row has true
    // here and a logged failure as well.
    bool committed;
    bool commit_failure_logged;
  } cases[] = {
      {"ok", PRODUCT2_RESTORE_POINT, "Creating restore point...OK\r\n", true, false},
      {"off", PRODUCT2_RESTORE_POINT, "Creating restore point...FAILED\r\nSystem Restore is turned off.\r\n\r\n",
       false, false},
      {"no-commit", PRODUCT2_RESTORE_POINT, "Creating restore point...OK\r\n", true, true},
      {"ok", 0, nullptr, false, false},
      // Wine's own library refuses every point.
      {nullptr, PRODUCT2_RESTORE_POINT, "Creating restore point...FAILED\r\n", false, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(n);
    RunFolders f((L"restore" + std::to_wstring(n++)).c_str());
    SetupScript s = registration_script(f);
    s.texts_w.get(TEXT_RUN_RESTORE_POINT)->assign_w(L"Restore");
    Deque<SetupFileEntry> files;
    files.add(run_entry("readme.txt", "read me"));
    ProbeVariable library("INSTALLER_PROBE_RESTORE", c.library);
    ProbeRun r = end_run(f, s, files, L"/a", c.header_flags);
    // The exit code is 1 in each row: a restore point that is refused or not committed does not
    // make the run fail.
    EXPECT_EQ(r.exit_code, 1u);
    std::string log = f.log();
    // Without the header flag the step is left out entirely, so there is no status or library call
    // to look at further down.
    if (!c.logged) {
      EXPECT_FALSE(has(log, "restore point")) << log;
      EXPECT_FALSE(r.has_line("status Restore"));
      continue;
    }
    EXPECT_TRUE(has(log, c.logged)) << log;
    // The restore point is the run's first status.
    auto first_status = std::find_if(r.lines.begin(), r.lines.end(),
                                     [](const std::string& l) { return l.compare(0, 7, "status ") == 0; });
    ASSERT_NE(first_status, r.lines.end());
    EXPECT_EQ(*first_status, "status Restore");
    if (c.library) {
      EXPECT_TRUE(r.has_line("restore 100 0 Probe Product 2.0"));
    }
    // Rows without a point, or with a refused one, expect no closing call; has_line must then give
    // false.
    EXPECT_EQ(r.has_line("restore 101 7 "), c.committed);
    EXPECT_EQ(has(log, "Failed to commit restore point.\r\n"), c.commit_failure_logged) << log;
  }
}

// ---- the summary page's options ----

TEST(InstallRunSummary, OptionsOfTheBoxesShownAndChecked) {
  // An option counts only when its box is both shown and checked. With the first and third boxes
  // hidden and all four checked, opening the first document and viewing the log remain.
  const struct {
    bool shown[4];
    bool checked[4];
    // The options are bits joined into one number; all four together make 15, the value a test
    // below hands to the probe.
    int options;
  } cases[] = {
      {{true, true, true, true}, {true, false, false, false}, SUMMARY_START_PROGRAM},
      {{true, true, true, true}, {false, true, false, false}, SUMMARY_OPEN_DOCUMENT},
      {{true, true, true, true}, {false, false, true, false}, SUMMARY_OPEN_DOCUMENT_2},
      {{true, true, true, true}, {false, false, false, true}, SUMMARY_VIEW_LOG},
      {{true, true, true, true}, {true, true, true, true}, 15},
      // A box not shown chooses nothing, checked or not.
      {{false, true, false, true}, {true, true, true, true}, SUMMARY_OPEN_DOCUMENT | SUMMARY_VIEW_LOG},
      {{true, true, true, true}, {false, false, false, false}, 0},
  };
  for (const auto& c : cases) {
    SummaryChoices choices;
    for (int i = 0; i < 4; i++) {
      choices.shown[i] = c.shown[i];
      choices.checked[i] = c.checked[i];
    }
    EXPECT_EQ(summary_options_of(choices), c.options);
  }
}

TEST(InstallRunSummary, EndCommandSplitIntoProgramAndArguments) {
  // Leading spaces are skipped. A quoted program ends at its closing quote and loses the quotes;
  // an unquoted one ends at the first space. The rest is passed on as written, so "/x  y" keeps
  // both of its spaces and "a b" keeps its quotes.
  const struct {
    const wchar_t* command;
    const wchar_t* program;
    const wchar_t* arguments;
  } cases[] = {
      {L"tool.exe", L"tool.exe", L""},
      {L"tool.exe /x  y", L"tool.exe", L"/x  y"},
      {L"\"C:\\My Tools\\tool.exe\" \"a b\" c", L"C:\\My Tools\\tool.exe", L"\"a b\" c"},
      {L"  \"C:\\My Tools\\tool.exe\"", L"C:\\My Tools\\tool.exe", L""},
  };
  for (const auto& c : cases) {
    String program, arguments;
    end_command_split(wide_of(c.command), program, arguments);
    EXPECT_EQ(wstd_of(program), c.program) << wstd_of(wide_of(c.command));
    EXPECT_EQ(wstd_of(arguments), c.arguments) << wstd_of(wide_of(c.command));
  }
}

// Outside automatic mode the page's options open the documents (relative
// to the install folder), start the end program and show the log.
TEST(InstallRunSummary, ChosenOptionsActInTheInstallFolder) {
  // The end program is started in two ways, chosen by the header flag, and both must give the same
  // visible result.
  for (bool direct : {true, false}) {
    SCOPED_TRACE(direct);
    RunFolders f(direct ? L"summary_direct" : L"summary_shell");
    Recorder recorder(L"end_program");
    SetupScript s = registration_script(f);
    // The path is quoted because an unquoted program name would end at its first space. The quoted
    // second argument shows whether the arguments reach the program unchanged.
    s.notify[NOTIFY_END_COMMAND].assign(("\"" + narrow(recorder.path) + "\" first \"second part\"").c_str());
    // One document is given as a relative name and the other through %InstallDir%; both must come
    // out as full paths in the install folder.
    s.notify[NOTIFY_END_DOCUMENT].assign("readme.txt");
    s.notify[NOTIFY_END_DOCUMENT_2].assign("%InstallDir%\\docs\\second.txt");
    Deque<SetupFileEntry> files;
    files.add(run_entry("readme.txt", "read me"));
    files.add(run_entry("docs\\second.txt", "more"));
    ProbeVariable summary("INSTALLER_PROBE_SUMMARY", "15");
    // The arguments are empty, without /a, so the run shows the summary page instead of going
    // through in automatic mode.
    ProbeRun r = end_run(f, s, files, L"", direct ? PRODUCT2_END_PROGRAM_DIRECT : 0);
    EXPECT_EQ(r.exit_code, 1u);
    EXPECT_TRUE(r.has_line("page summary"));
    EXPECT_TRUE(r.has_line("shell  " + narrow(f.install) + "\\readme.txt present"))
        << ::testing::PrintToString(r.lines);
    EXPECT_TRUE(r.has_line("shell  " + narrow(f.install) + "\\docs\\second.txt present"));
    EXPECT_TRUE(r.has_line("shell  " + narrow(f.uninstall_data()) + "\\Install.log present"));
    // The end program is a process of its own and may write its record after the installer has
    // ended, so the record is waited for.
    std::string line = recorder.recorded();
    EXPECT_NE(line.find("first \"second part\""), std::string::npos) << line;
  }
}

TEST(InstallRunSummary, NoOptionChosenActsOnNothing) {
  RunFolders f(L"summary_none");
  Recorder recorder(L"end_unchosen");
  SetupScript s = registration_script(f);
  // The program and a document are both set up, so the option value 0 alone is what keeps them
  // from being used.
  s.notify[NOTIFY_END_COMMAND].assign(("\"" + narrow(recorder.path) + "\"").c_str());
  s.notify[NOTIFY_END_DOCUMENT].assign("readme.txt");
  Deque<SetupFileEntry> files;
  files.add(run_entry("readme.txt", "read me"));
  ProbeVariable summary("INSTALLER_PROBE_SUMMARY", "0");
  ProbeRun r = end_run(f, s, files, L"");
  EXPECT_TRUE(r.has_line("page summary"));
  for (const std::string& l : r.lines) EXPECT_NE(l.compare(0, 6, "shell "), 0) << l;
  // One second is waited here, since nothing is expected to appear.
  EXPECT_EQ(recorder.recorded(1000), "");
}

TEST(InstallRunSummary, AnEndProgramThatCannotStartIsNotedInTheLog) {
  RunFolders f(L"summary_missing");
  SetupScript s = registration_script(f);
  s.notify[NOTIFY_END_COMMAND].assign("C:\\qx no such folder\\tool.exe /x");
  Deque<SetupFileEntry> files;
  files.add(run_entry("readme.txt", "read me"));
  // With this value the end program is tried, as the launch message in the log shows.
  ProbeVariable summary("INSTALLER_PROBE_SUMMARY", "2");
  ProbeRun r = end_run(f, s, files, L"", PRODUCT2_END_PROGRAM_DIRECT);
  EXPECT_TRUE(r.has_line("page summary"));
  std::string log = f.log();
  size_t at = log.find("Failed to launch app: C:\\qx no such folder\\tool.exe /x\r\n");
  ASSERT_NE(at, std::string::npos) << log;
  EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
  // The compared length covers the message and one empty line. A longer log means that the
  // system's reason follows the message, whatever its language.
  EXPECT_GT(log.size(), at + std::string("Failed to launch app: C:\\qx no such folder\\tool.exe /x\r\n\r\n").size());
}

// ---- the program named by /R: and the reboot decision ----

TEST(InstallRunEnd, NamedProgramStartsOnlyAfterARunWithoutFailures) {
  // Both runs name the same kind of program, and only the blocked entry differs, so a missing
  // start in the second can be put down to the failure.
  for (bool failing : {false, true}) {
    SCOPED_TRACE(failing);
    RunFolders f(failing ? L"named_failing" : L"named_clean");
    Recorder recorder(L"named");
    SetupScript s = registration_script(f);
    Deque<SetupFileEntry> files;
    files.add(run_entry("readme.txt", "read me"));
    if (failing) {
      // A file where the entry's folder must go: the entry fails.
      CreateDirectoryW(f.install.c_str(), nullptr);
      ScratchFolder::write(f.install + L"\\blocked", "x");
      files.add(run_entry("blocked\\a.txt", "a"));
    }
    // The whole value of /r: stands in double quotes, so the quotes around the program are written
    // as backquotes. The installer turns them back, and the recorder sees "path" one two with real
    // quotes.
    ProbeRun r = end_run(f, s, files, L"/a /r:\"`" + recorder.path + L"` one two\"");
    // A run with failures tells them by its exit code.
    EXPECT_EQ(r.exit_code, static_cast<DWORD>(failing ? EXIT_INSTALL_FAILURES : EXIT_INSTALL_ENDED));
    // The failing run expects no record and waits two seconds; the other may take up to ten.
    std::string line = recorder.recorded(failing ? 2000 : 10000);
    if (failing) {
      EXPECT_EQ(line, "");
      EXPECT_TRUE(has(f.log(), "*** FAILURE SUMMARY ***"));
    } else {
      EXPECT_EQ(line, "\"" + narrow(recorder.path) + "\" one two");
    }
  }
}

TEST(InstallRunEnd, NamedProgramThatCannotStartIsNotedInTheLog) {
  RunFolders f(L"named_missing");
  SetupScript s = registration_script(f);
  Deque<SetupFileEntry> files;
  files.add(run_entry("readme.txt", "read me"));
  // The path has a space but no backquotes, and the log must repeat it exactly as it was given.
  ProbeRun r = end_run(f, s, files, L"/a /r:\"C:\\qx no such\\later.exe\"");
  std::string log = f.log();
  EXPECT_TRUE(has(log, "Failed to launch command: C:\\qx no such\\later.exe\r\n")) << log;
  // Without a start position the search begins at the end, so 0 means that the last mark found is
  // also the one at the start. Text added to the finished log must not bring a mark of its own.
  EXPECT_EQ(log.rfind("\xEF\xBB\xBF"), 0u) << "one byte-order mark, at the start";
}

// A restart is pending: automatic mode without bit 41 restarts without a
// question and starts nothing; with bit 41 it asks, and No lets the named
// program start.
TEST(InstallRunEnd, PendingRestartInAutomaticMode) {
  for (bool ask : {false, true}) {
    SCOPED_TRACE(ask);
    RunFolders f(ask ? L"restart_ask" : L"restart_auto");
    Recorder recorder(L"restart");
    // The flag makes a restart pending from the script alone, so no file has to be in use for the
    // test.
    SetupScript s = registration_script(f, PRODUCT_RESTART_PENDING | (ask ? PRODUCT_ASK_RESTART_ALWAYS : 0));
    s.texts_w.get(TEXT_RESTART_QUESTION)->assign_w(L"Restart now?");
    s.texts_w.get(TEXT_QUESTION_CAPTION)->assign_w(L"Question");
    Deque<SetupFileEntry> files;
    files.add(run_entry("readme.txt", "read me"));
    // The answer 7 is IDNO. The other run gets no answer, because no box is expected there.
    ProbeRun r = end_run(f, s, files, L"/a /r:\"`" + recorder.path + L"`\"", 0, ask ? "7" : nullptr);
    EXPECT_EQ(r.exit_code, 1u);
    bool restarted = false;
    // It is enough that one line starts with "shutdown "; what follows on the line is left open.
    for (const std::string& l : r.lines) restarted = restarted || l.compare(0, 9, "shutdown ") == 0;
    EXPECT_EQ(restarted, !ask);
    EXPECT_EQ(r.boxes(), ask ? std::vector<std::string>{"Question|Restart now?"} : std::vector<std::string>{});
    // A restart and a start of the named program exclude each other: the record is empty exactly
    // in the run that restarts.
    EXPECT_EQ(recorder.recorded(ask ? 10000 : 2000).empty(), !ask);
  }
}

// ---- programs closed before the files are written ----

TEST(InstallRunEnd, ARunningProgramIsClosedBeforeItsFileIsReplaced) {
  RunFolders f(L"closing");
  CreateDirectoryW(f.install.c_str(), nullptr);
  std::wstring held = f.install + L"\\tool.dat";
  // The old content must be there before the target starts, since the target holds this file open.
  ScratchFolder::write(held, "old");
  CloseTarget target(L"ProbeRunCloseTarget", L"Probe tool", held.c_str());
  ASSERT_TRUE(target.ready);
  // The file is held without sharing: nothing can write it now.
  HANDLE h = CreateFileW(held.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  // Shows that the file really is locked before the run. Without this check the test could pass
  // although no program had to be closed.
  EXPECT_EQ(h, INVALID_HANDLE_VALUE);
  // If the open did succeed, this handle would itself keep the installer from writing the file, so
  // it is closed.
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  SetupScript s = registration_script(f);
  AutoCloseEntry* e = s.close_list.add_new();
  // The installer finds the program by its window class, so this must be the class given to the
  // target above.
  e->window_class.assign("ProbeRunCloseTarget");
  e->mode = CLOSE_MODE_POST_CLOSE;
  e->pass_mask = CLOSE_PASS_INSTALL | CLOSE_PASS_UNINSTALL;
  Deque<SetupFileEntry> files;
  files.add(run_entry("tool.dat", "new"));
  ProbeRun r = end_run(f, s, files, L"/a");
  EXPECT_EQ(r.exit_code, 1u);
  EXPECT_EQ(target.finish(), 10u) << target.text;
  // The new content proves the order: the program was closed first, and the file was written after
  // its lock was gone.
  EXPECT_EQ(std_of(read_whole_file(held)), "new");
  std::string log = f.log();
  EXPECT_FALSE(has(log, "FAILURE SUMMARY")) << log;
  // The record for the uninstall keeps the program's entry.
  EXPECT_TRUE(has(f.record(), "[AutoClose]\r\nProbeRunCloseTarget,")) << f.record();
}

// ---- the install-path value ----

TEST(InstalledCopyRead, InstallPathValueUnderEveryRootForm) {
  std::wstring key = L"Software\\QxPathRoots" + std::to_wstring(GetCurrentProcessId());
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::wstring folder(temp);
  // GetTempPathW ends its path with a backslash; it is cut off so that the stored value is a plain
  // folder path.
  folder.pop_back();
  // The size counts bytes and includes the closing null, as a REG_SZ value requires.
  RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"Where", REG_SZ, folder.c_str(),
                  static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
  // The last part of each path is the value's name, the part before it the key. The root may be
  // short or long, in either case, with or without a leading backslash. HKCUX must not pass as
  // HKCU, the HKLM row looks under a root where the key was not made, and the last row names a
  // missing value.
  const struct {
    std::wstring path;
    bool read;
  } cases[] = {
      {L"HKCU\\" + key + L"\\Where", true},
      {L"\\HKCU\\" + key + L"\\Where", true},
      {L"hkey_current_user\\" + key + L"\\Where", true},
      {L"\\HKEY_CURRENT_USER\\" + key + L"\\Where", true},
      {L"HKCUX\\" + key + L"\\Where", false},
      {L"\\HKLM\\" + key + L"\\Where", false},
      {L"HKCU\\" + key + L"\\Nowhere", false},
  };
  for (const auto& c : cases) {
    String value;
    EXPECT_EQ(read_registry_value_path(wide_of(c.path.c_str()), value), c.read) << narrow(c.path);
    if (c.read) {
      EXPECT_EQ(wstd_of(value), folder);
    }
  }
  // An installed copy without InstallLocation finds its folder there.
  std::wstring product = L"QxPathRootsProduct" + std::to_wstring(GetCurrentProcessId());
  std::wstring entry = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + product;
  // Only DisplayVersion is written, so the folder can come from nowhere but the value path passed
  // as the second argument.
  RegSetKeyValueW(HKEY_LOCAL_MACHINE, entry.c_str(), L"DisplayVersion", REG_SZ, L"1.0", sizeof(L"1.0"));
  InstalledCopy copy =
      read_installed_copy(wide_of(product.c_str()), wide_of((L"\\HKCU\\" + key + L"\\Where").c_str()));
  EXPECT_EQ(wstd_of(copy.location_w), folder);
  EXPECT_TRUE(copy.present());
  // Both keys lie in the real registry and outlast the process, so they are removed here.
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, entry.c_str());
  RegDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
}

}  // namespace
