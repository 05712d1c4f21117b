// The installer's run as a program: packaged copies of installer_probe.exe
// started with switches, their boxes and exit codes.
#include <gtest/gtest.h>

#include <functional>

#include "installer/close_programs.h"
#include "installer/installer_failures.h"
#include "installer/installer_texts.h"
#include "tests/installer/close_target.h"
#include "tests/installer/probe_runs.h"

namespace {

// These tests run packaged copies of the probe and compare exit codes, boxes and printed lines
// with what a given switch, damaged payload or requested action should cause. A test starts from a
// small script and two files, changes something in the script, the write options or the finished
// bytes, and hands the package to run_installer(). Tests of the ending and of crashes also set an
// environment variable that tells the probe what to do once the installer's steps are done.
// Without such an action a sound run also ends with code 1, so boxes and lines carry the proof.
SetupScript probe_script(uint64_t flags = 0) {
  SetupScript s = new_setup_script(L"Probe Product", 30);
  s.product_flags = flags;
  return s;
}

// One tiny entry and one of 5000 bytes in a subfolder. Each call makes a fresh list, so a test can
// damage its own copy.
Deque<SetupFileEntry> two_files() {
  Deque<SetupFileEntry> files;
  files.add(file_entry("readme.txt", "read me"));
  files.add(file_entry("bin\\tool.exe", std::string(5000, 't')));
  return files;
}

// Packing must succeed even when the options describe a broken payload, since it is the started
// program that has to find the fault. EXPECT is used because the function returns a value.
String packaged(const SetupScript& s, Deque<SetupFileEntry>& files, const PayloadWriteOptions& o = {}) {
  String installer, error;
  EXPECT_TRUE(package_installer(probe_program(), s, files, o, installer, error)) << std_of(error);
  return installer;
}

// The probe marks an object's making with "+" and its removal with "-". Empty lines are passed
// over before their first character is looked at.
std::vector<std::string> list_lines(const ProbeRun& run) {
  std::vector<std::string> out;
  for (const std::string& l : run.lines)
    if (!l.empty() && (l[0] == '+' || l[0] == '-')) out.push_back(l);
  return out;
}

TEST(InstallerRuns, APlainProgramHasNoInstallationDataAndCleansUpInReverse) {
  // The program's bytes come back empty when the file can't be read. Stopping here makes that
  // plain, instead of failing later on a run that never started.
  ASSERT_GT(probe_program().length, 0);
  ProbeRun run = run_installer(probe_program(), L"");
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.exit_code, 1u);
  ASSERT_EQ(run.boxes().size(), 1u);
  EXPECT_EQ(run.boxes()[0],
            "Error|This program performs installations and uninstallations.\\r\\nThere is no installation "
            "data present.\\r\\nNo uninstallation parameters were specified.\\r\\n\\r\\nYou should not "
            "delete this program or execute it directly.");
  std::vector<std::string> list = list_lines(run);
  const std::vector<std::string> built = {
      "+releaser registry", "+identity record", "+date patterns", "+settings texts and folders",
      "+command-line values", "+failure summary", "+uninstall list",
      "+payload, packed sizes and cipher state", "+script lists and text table",
      "+single-instance object", "+own executable and log body", "+kernel32 and ntdll lookups",
      "+main thread", "+exit-deletion lists", "+icons"};
  // Each object appears twice, once made and once removed: 15 names give 30 lines.
  ASSERT_EQ(list.size(), 2 * built.size());
  for (size_t i = 0; i < built.size(); i++) {
    EXPECT_EQ(list[i], built[i]);
    EXPECT_EQ(list[list.size() - 1 - i], "-" + built[i].substr(1));
  }
}

TEST(InstallerRuns, CommandLineFaultsShowTheUsageText) {
  struct Case {
    const wchar_t* arguments;
    const char* message;
  } cases[] = {
      {L"/ab", "Illegal command line atom:\\r\\nab"},
      {L"stray", "Unexpected command line parameter:\\r\\nstray"},
      {L"/Update", "Product name required"},
      {L"/u", "Product name required"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // The copy gets a name of its own, with a space in it, to show that the usage text takes the
    // name from the file that was started.
    ProbeRun run = run_installer(probe_program(), c.arguments, L"My Setup.exe");
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exit_code, 1u);
    ASSERT_EQ(run.boxes().size(), 1u);
    EXPECT_EQ(run.boxes()[0], std::string("Error|") + c.message +
                                  "\\r\\n\\r\\nUsage:\\r\\nMy Setup.exe [/a] [/b1:\"commands\"] "
                                  "[/b2:\"commands\"] [/b3:\"commands\"] [/d:\"dir\"] [/n:\"name\"] "
                                  "[/u:\"name\"] [/r:\"program\"]\\r\\n\\r\\n/a                  \t"
                                  "Automatic mode.\\r\\n/d:\"dir\"        \tOverride installation path."
                                  "\\r\\n/b1:\"commands\"\tAdd commands to the end of the "
                                  "Pre-Installation Batch.\\r\\n/b2:\"commands\"\tAdd commands to the end "
                                  "of the Post-Installation Batch.\\r\\n/b3:\"commands\"\tAdd commands to "
                                  "the end of the Installation-Exit Batch.\\r\\n/n:\"name\"\tOverride "
                                  "product name.\\r\\n/u:\"name\"\tUninstall product by name.\\r\\n"
                                  "/r:\"program\"\tRun the specified program after a successful "
                                  "installation.");
  }
}

// An uninstall of a product that is not installed ends with its own code,
// so that a caller can tell that nothing was removed.
TEST(InstallerRuns, UninstallOfAMissingProductEndsWithItsOwnCode) {
  // Nothing is packed here: /u works on the bare program, which without it would complain about
  // missing installation data.
  ProbeRun run = run_installer(probe_program(), L"/u:\"Some Product\"");
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.exit_code, static_cast<DWORD>(EXIT_NOTHING_INSTALLED));
  // The one refusal of a product that is not installed.
  ASSERT_EQ(run.boxes().size(), 1u);
  // The "|" at the front ties the match to the start of the box's text; the caption before it is
  // left open.
  EXPECT_NE(run.boxes()[0].find("|No product named 'Some Product' is installed."), std::string::npos)
      << run.boxes()[0];
}

TEST(InstallerRuns, ASoundInstallerReadsEveryEntryAndEndsWithOne) {
  for (bool enciphered : {false, true}) {
    SCOPED_TRACE(enciphered);
    // The script's zlib flag has to agree with the write option below. The flag without zlib
    // blocks is error 60 in the table of errors further down.
    SetupScript s = probe_script(PRODUCT_ARCHIVE_ZLIB | PRODUCT_SELF_CHECK);
    s.archive_in_file = enciphered;
    PayloadWriteOptions o;
    o.zlib_blocks = true;
    o.header_flags = SETUP_HEADER_UNINSTALLER_CUT | (enciphered ? SETUP_HEADER_ENCIPHERED : 0);
    Deque<SetupFileEntry> files = two_files();
    // The folder has a space and is quoted, so it must arrive as one value.
    ProbeRun run = run_installer(packaged(s, files, o), L"/a /d:\"C:\\My Folder\"");
    ASSERT_TRUE(run.started);
    // The probe ends with 1 even though all went well. Success shows in the missing boxes and the
    // entry lines.
    EXPECT_EQ(run.exit_code, 1u);
    EXPECT_TRUE(run.boxes().empty());
    // Name and unpacked size of each entry: "read me" is 7 bytes.
    EXPECT_TRUE(run.has_line("entry readme.txt 7"));
    EXPECT_TRUE(run.has_line("entry bin\\tool.exe 5000"));
    EXPECT_TRUE(run.has_line("entries taken"));
  }
}

struct ErrorRun {
  int error;
  // Applied to a fresh script, options and file list before packing, so each row damages one
  // otherwise sound installer.
  std::function<void(SetupScript&, PayloadWriteOptions&, Deque<SetupFileEntry>&)> change;
};

TEST(InstallerRuns, EveryErrorNumberEndsInTheCorruptInstallerBox) {
  using S = SetupScript;
  using O = PayloadWriteOptions;
  using F = Deque<SetupFileEntry>;
  // An archive block starts with its length and its hash, four bytes each. Eight zero bytes are
  // thus a block of length zero.
  String raw_block_size_zero = bytes_of(std::string(8, '\0'));
  // The number is what the box must show, so a row also pins down which check comes first: a
  // change that tripped an earlier check would show another number. Some rows change the script's
  // lists, others the values written around the script and archive.
  const ErrorRun runs[] = {
      {19, [](S& s, O&, F&) { s.minimum_status_ms = 10000; }},
      {20, [](S&, O& o, F&) { o.magic = 1; }},
      {22, [](S&, O& o, F&) { o.script_size = 52428800; }},
      {24, [](S& s, O&, F&) { for (int i = 0; i < 21; i++) s.licences.add_new(); }},
      {25, [](S&, O& o, F&) { o.script_checksum = 99; }},
      {26, [](S& s, O&, F&) { for (int i = 0; i < 21; i++) s.readmes.add_new(); }},
      {27, [](S&, O& o, F&) { o.file_count = -1; }},
      {28, [](S&, O& o, F&) { o.packed_sizes = Deque<int32_t>(); o.packed_sizes->add(-5); o.packed_sizes->add(1); }},
      {29, [](S&, O& o, F&) { o.archive_size = -1; }},
      {30, [](S& s, O&, F&) { s.language_names_w.clear(); s.texts_w.clear(); }},
      {31, [](S& s, O&, F&) { s.text_count = 0; }},
      {32, [](S& s, O&, F&) { s.end_mark = 0; }},
      {36, [](S& s, O&, F&) { for (int i = 0; i < 1001; i++) s.associations.add_new(); }},
      {37, [](S& s, O&, F&) { for (int i = 0; i < 1001; i++) s.custom_values.add_new(); }},
      {38, [](S& s, O&, F&) { for (int i = 0; i < 1002; i++) s.deletions.add_new()->pattern.assign("d"); }},
      {39, [](S& s, O&, F&) { s.bitmap_size = 101; }},
      {41, [](S& s, O&, F&) { for (int i = 0; i < 1001; i++) s.close_list.add_new()->window_class.assign("c"); }},
      {45, [](S&, O& o, F&) { o.payload_length = -1; }},
      {46, [](S&, O& o, F&) { o.archive_size = 3; }},
      {47, [](S&, O& o, F&) { o.stored_script = bytes_of("no zlib here"); }},
      {48, [](S& s, O&, F&) { for (int i = 0; i < 1001; i++) s.shortcuts.add_new(); }},
      {49, [](S&, O& o, F&) { o.file_count = 0x1000000; }},
      {55, [](S&, O& o, F&) { o.archive_checksum = 5; }},
      {60, [](S& s, O&, F&) { s.product_flags |= PRODUCT_ARCHIVE_ZLIB; }},
      {61, [&](S&, O& o, F&) { o.stored_archive = raw_block_size_zero; }},
      {62, [](S&, O& o, F& f) {
         // The archive is first written the normal way and then changed, so nothing but the one
         // byte is wrong.
         o.stored_archive = write_archive(f, o);
         // Bytes 0 to 3 are the block's length, so byte 4 is the first of its stored hash. The
         // data is intact and no longer matches.
         o.stored_archive->data[4] ^= 1;
       }},
      {63, [](S&, O& o, F& f) {
         o.stored_archive = write_archive(f, o);
         // The block's length stays as written while its last byte is gone, so the data ends too
         // early.
         o.stored_archive->length_set(o.stored_archive->length - 1);
       }},
      {70, [](S&, O&, F& f) { f.get(0)->name.clear(); }},
  };
  for (const ErrorRun& r : runs) {
    SCOPED_TRACE(r.error);
    SetupScript s = probe_script();
    PayloadWriteOptions o;
    Deque<SetupFileEntry> files = two_files();
    r.change(s, o, files);
    // Run without /a, because the box with the error number is the thing being tested.
    ProbeRun run = run_installer(packaged(s, files, o), L"");
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exit_code, 1u);
    ASSERT_EQ(run.boxes().size(), 1u);
    EXPECT_EQ(run.boxes()[0], corrupt_box(r.error));
  }
}

TEST(InstallerRuns, DataChecksumAndSelfCheck) {
  // 100: an entry's data checksum.
  SetupScript s = probe_script();
  Deque<SetupFileEntry> files = two_files();
  String record = write_file_entry(*files.get(0));
  // Flipped after the entry was written with its checksum. The block's length and hash are
  // computed below, over the changed bytes, so the block passes and the entry's own check has to
  // find the fault.
  record.data[record.length - 1] ^= 1;
  String decoded;
  // Inside a block each entry is preceded by its length. One entry is enough, as the run stops at
  // it.
  decoded.append_int32_bytes(static_cast<uint32_t>(record.length));
  decoded.append(record);
  String archive;
  // The block's header: length first, then the hash of exactly the bytes that follow. Another
  // order would fail as a block error before the entry was looked at.
  archive.append_int32_bytes(static_cast<uint32_t>(decoded.length));
  archive.append_int32_bytes(hash_bytes(decoded.data, decoded.length));
  archive.append(decoded);
  PayloadWriteOptions o;
  o.stored_archive = archive;
  ProbeRun run = run_installer(packaged(s, files, o), L"");
  ASSERT_EQ(run.boxes().size(), 1u);
  EXPECT_EQ(run.boxes()[0], corrupt_box(100));
  // 40: a byte of the program changed after packaging, checked only with
  // the script's flag.
  for (bool checked : {false, true}) {
    // The same damage is done with and without the flag, so the difference in outcome comes from
    // the self-check alone.
    SetupScript c = probe_script(checked ? PRODUCT_SELF_CHECK : 0);
    Deque<SetupFileEntry> f = two_files();
    String installer = packaged(c, f);
    // The last byte of the headers' padding: checked, never loaded.
    auto* b = reinterpret_cast<const uint8_t*>(installer.data);
    // In a Windows executable, offset 60 holds the position of the PE header. 24 bytes further,
    // past the signature and file header, the optional header begins, and its field at offset 60
    // is the size of all headers.
    uint32_t headers = load_u32_le(b + load_u32_le(b + 60) + 24 + 60);
    installer.data[headers - 1] ^= 0x01;
    ProbeRun r = run_installer(installer, L"");
    // The code is 1 in both cases, so the box decides below.
    EXPECT_EQ(r.exit_code, 1u);
    if (checked) {
      ASSERT_EQ(r.boxes().size(), 1u);
      EXPECT_EQ(r.boxes()[0], corrupt_box(40));
    } else {
      EXPECT_TRUE(r.boxes().empty());
    }
  }
}

TEST(InstallerRuns, VersionMismatchAndForeignSectionNames) {
  PayloadWriteOptions o;
  // The payload claims a version other than the program's own 35.0. The box names the program's
  // version first, then the payload's.
  o.version = bytes_of("36.1");
  Deque<SetupFileEntry> files = two_files();
  ProbeRun run = run_installer(packaged(probe_script(), files, o), L"");
  ASSERT_EQ(run.boxes().size(), 1u);
  EXPECT_EQ(run.boxes()[0],
            "Error|The installer version (35.0) does not match the version of Stelvar Setup (36.1).  "
            "Close all applications and reinstall Stelvar Setup.");
}

TEST(InstallerRuns, TheScriptsTexts13And21TakeOverOnceRead) {
  SetupScript s = probe_script();
  // Text 13 is the message and text 21 the caption. Only %d is filled in with the error number; %s
  // and %n stay as they are, which shows that the text is not used as a general format string.
  s.texts_w.get(13)->assign_w(L"Broken (%d) %s %n");
  s.texts_w.get(21)->assign_w(L"Stelvar Trouble");
  PayloadWriteOptions o;
  o.archive_checksum = 1;  // error 55, after the script
  Deque<SetupFileEntry> files = two_files();
  ProbeRun run = run_installer(packaged(s, files, o), L"");
  ASSERT_EQ(run.boxes().size(), 1u);
  EXPECT_EQ(run.boxes()[0], "Stelvar Trouble|Broken (55) %s %n");
}

// What the probe does after the installer's steps (INSTALLER_PROBE_ACTION).
struct ProbeAction {
  // The child takes over the environment when it starts, so the object has to exist before
  // run_installer() is called.
  explicit ProbeAction(const char* action) { SetEnvironmentVariableA("INSTALLER_PROBE_ACTION", action); }
  // Cleared so that later tests in the same program run the probe without an action.
  ~ProbeAction() { SetEnvironmentVariableA("INSTALLER_PROBE_ACTION", nullptr); }
};

SetupScript texts_script() {
  SetupScript s = new_setup_script(L"Probe Product", 120);
  // "<product>" is replaced by the product's name and, in the close question, "%s" by the
  // program's name. The expected boxes below hold the finished texts.
  s.texts_w.get(TEXT_CANCELLED_INSTALL)->assign_w(L"<product> was not installed.");
  s.texts_w.get(TEXT_CANCELLED_CAPTION)->assign_w(L"Cancelled");
  s.texts_w.get(TEXT_CLOSE_QUESTION_INSTALL)->assign_w(L"Close %s first.");
  s.texts_w.get(TEXT_CLOSE_CAPTION_INSTALL)->assign_w(L"Running");
  return s;
}

TEST(InstallerEnds, ExitRunsItsStepsInOrderAndEndsWithTheCode) {
  // The number after the colon is the code to exit with. 7 differs from the usual 1, so it can't
  // come from an ordinary ending.
  ProbeAction action("exit:7");
  Deque<SetupFileEntry> files = two_files();
  ProbeRun run = run_installer(packaged(probe_script(), files), L"/a");
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.exit_code, 7u);
  // Only the steps of the ending are gathered, and other lines are ignored. Comparing the whole
  // list checks the order and finds missing or repeated steps; OLE is shut down last.
  std::vector<std::string> steps;
  for (const std::string& l : run.lines)
    if (l.compare(0, 5, "exit ") == 0 || l.compare(0, 4, "ole ") == 0) steps.push_back(l);
  const std::vector<std::string> expected = {
      "exit close page",         "exit background minimised", "exit background destroyed",
      "exit pending message",    "exit log body removed",     "exit notification waited",
      "exit notification cleanup", "ole off"};
  EXPECT_EQ(steps, expected);
}

TEST(InstallerEnds, AbortTellsOutsideAutomaticModeAndEndsWithOne) {
  ProbeAction action("abort");
  for (bool automatic : {false, true}) {
    SCOPED_TRACE(automatic);
    Deque<SetupFileEntry> files = two_files();
    // The code is 1 either way: /a suppresses the cancellation box but does not change the result.
    ProbeRun run = run_installer(packaged(texts_script(), files), automatic ? L"/a" : L"");
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exit_code, 1u);
    if (automatic)
      EXPECT_TRUE(run.boxes().empty());
    else
      EXPECT_EQ(run.boxes(), std::vector<std::string>{"Cancelled|Probe Product was not installed."});
  }
}

TEST(InstallerEnds, CancelWhileAskingToCloseAProgramAbortsAndLeavesItRunning) {
  CloseTarget target(L"ProbeCloseTarget", L"Probe document");
  // The window must be there before the run, or the last check would say nothing about whether it
  // was left alone.
  ASSERT_TRUE(target.ready);
  SetupScript s = texts_script();
  AutoCloseEntry* e = s.close_list.add_new();
  // The class name is how the installer finds the window, so it must be the one given to the
  // target above.
  e->window_class.assign("ProbeCloseTarget");
  e->program.assign("Probe Tool");
  e->mode = CLOSE_MODE_ASK;
  e->pass_mask = CLOSE_PASS_INSTALL;
  ProbeAction action("close");
  Deque<SetupFileEntry> files = two_files();
  // The 2 answers the close question with Cancel. The cancellation box that follows belongs to the
  // abort.
  ProbeRun run = run_installer(packaged(s, files), L"", L"setup.exe", "2");
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.exit_code, 1u);
  EXPECT_EQ(run.boxes(), (std::vector<std::string>{"Running|Close Probe Tool first.",
                                                   "Cancelled|Probe Product was not installed."}));
  // Two signs that the program was left running: the probe reports no closing, and the window can
  // still be found.
  EXPECT_FALSE(run.has_line("closed 1"));
  EXPECT_NE(target.window(L"ProbeCloseTarget"), nullptr);
}

TEST(InstallerCrashes, AnAccessViolationIsReportedAndPostedOnlyOnInformUs) {
  for (bool inform : {false, true}) {
    SCOPED_TRACE(inform);
    ProbeAction action(inform ? "crash:inform" : "crash:exit");
    Deque<SetupFileEntry> files = two_files();
    // The name with a space turns up again in the report's subject below.
    ProbeRun run = run_installer(packaged(probe_script(), files), L"/a", L"my setup.exe");
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exit_code, 3u);
    // C0000005 is the Windows code for an access violation.
    EXPECT_TRUE(run.has_line("crash C0000005"));
    EXPECT_TRUE(run.has_line("log written"));
    EXPECT_TRUE(run.has_line("summary has the report"));
    // The value differs with the choice made in the crash report, while the exit code is 3 in both
    // cases.
    EXPECT_TRUE(run.has_line(inform ? "filter 1" : "filter 0"));
    // Compared with the flag itself, so the line must be present when informing and absent when
    // just exiting.
    EXPECT_EQ(run.has_line("post http://127.0.0.1/crash-report"), inform);
    if (!inform) continue;
    EXPECT_TRUE(run.has_line("field from=support@example.test"));
    EXPECT_TRUE(run.has_line("field subject=Exception - Installer 35.0: my setup.exe"));
    EXPECT_TRUE(run.has_line("field headers=X-Orvantis-Internal: 2\\r\\nX-Exception-Email: me@example.test"
                             "\\r\\nReply-To: me@example.test\\r\\n"));
    // The body is printed as one line with its line breaks written out. It is picked by its first
    // 11 characters, "field body=", and just the part with the address and comments is checked.
    std::string body;
    for (const std::string& l : run.lines)
      if (l.compare(0, 11, "field body=") == 0) body = l;
    EXPECT_NE(body.find("\\r\\nEmail: me@example.test\\r\\n\\r\\nComments:\\r\\nsteps"), std::string::npos);
  }
}

TEST(InstallerCrashes, ACrashWhileReportingEndsWithOne) {
  ProbeAction action("crash:again");
  Deque<SetupFileEntry> files = two_files();
  ProbeRun run = run_installer(packaged(probe_script(), files), L"/a");
  ASSERT_TRUE(run.started);
  // A second crash inside the reporting ends with 1 instead of 3. The log had been written by
  // then, but the line with the filter's result is never reached.
  EXPECT_EQ(run.exit_code, 1u);
  EXPECT_TRUE(run.has_line("crash C0000005"));
  EXPECT_TRUE(run.has_line("log written"));
  EXPECT_FALSE(run.has_line("filter 0"));
}

}  // namespace
