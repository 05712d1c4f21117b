// The installing run before the install, as a program: packaged copies of
// installer_probe.exe refusing a wrong system, a missing master product, a
// second installer and a newer installed copy; the installed copy's folder,
// must-uninstall and questions; the pages in their order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "installer/install_folder_check.h"
#include "installer/install_prelude.h"
#include "installer/installer_services.h"
#include "installer/installer_texts.h"
#include "qx/core/codepage.h"
#include "qx/system/os_version.h"
#include "tests/installer/probe_runs.h"

namespace {

// Each test builds a setup script, packs it with the probe program and a one-file payload, runs
// the result as a child process and judges it by the lines it printed, its boxes and its exit
// code. Test and child share state through the registry, folders and environment variables, so the
// objects that set these up must outlive the run and take them away afterwards. Registry names end
// in this process's id: calls within one test program agree on a name, while two test programs
// running at once don't meet. A refused run stops before the probe prints its "entries taken"
// line.
std::wstring unique(const wchar_t* base) { return base + std::to_wstring(GetCurrentProcessId()); }

// A key of the test prefix's registry, removed with its values afterwards.
struct TestKey {
  HKEY root;
  std::wstring path;
  // The key is created and its handle closed at once, since set() and the destructor address it by
  // root and path. An existing key of that name is opened, not emptied.
  TestKey(HKEY r, const std::wstring& p) : root(r), path(p) {
    HKEY k = nullptr;
    RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
    if (k) RegCloseKey(k);
  }
  // The tree call clears values and subkeys, which a plain key deletion would stumble over. Both
  // results are ignored, so a key that is already gone does no harm.
  ~TestKey() { RegDeleteTreeW(root, path.c_str()), RegDeleteKeyW(root, path.c_str()); }
  // Setting a name again replaces its value, which lets a test change one value between two runs.
  void set(const wchar_t* name, const std::wstring& value) const {
    // The size is in bytes and counts the terminator: "1.5" is 3 characters, so 4 units and 8
    // bytes.
    RegSetKeyValueW(root, path.c_str(), name, REG_SZ, value.c_str(),
                    static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  }
};

// The path is relative to a root key. With unique(L"QxProbeProduct") as the name it is the key
// that prelude_script() gives its product, so a TestKey there plays an installed copy.
std::wstring uninstall_path(const std::wstring& name) {
  return L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + name;
}

// A folder of the test's temporary folder, removed afterwards when empty.
struct TestFolder {
  std::wstring path;
  // With make false the folder is merely named: the test gets a path under the temporary folder
  // that does not exist yet, to hand to the installer.
  explicit TestFolder(const wchar_t* name, bool make = true) : path(probe_folder() + L"\\" + name) {
    if (make) CreateDirectoryW(path.c_str(), nullptr);
  }
  // RemoveDirectoryW refuses a folder with something in it, so leftover files are never deleted
  // along with it.
  ~TestFolder() { RemoveDirectoryW(path.c_str()); }
  bool exists() const { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
};

// The probe's lines are compared as bytes, so wide paths have to be turned into UTF-8 before they
// go into an expected line.
std::string utf8(const std::wstring& text) {
  String wide = wide_of(text.c_str());
  String out;
  wide_to_multibyte_str(wide, out, CP_UTF8);
  return std_of(out);
}

// The script shared by these tests: each text gets its own short wording, so a box's content tells
// which check put it up. Tests add flags and fields to the returned copy.
SetupScript prelude_script(uint64_t flags = 0) {
  SetupScript s = new_setup_script(L"Probe Product", 120);
  // Most tests here run with /a and still expect refusal boxes, so this flag goes into every
  // script, whatever flags the caller asks for.
  s.product_flags = flags | PRODUCT_ERRORS_IN_AUTOMATIC_MODE;
  // The version being installed. Tests that plant an installed copy at 1.5 therefore see an
  // upgrade.
  s.version.assign("2.0");
  s.uninstall_key_w = wide_of(unique(L"QxProbeProduct").c_str());
  struct {
    int text;
    const wchar_t* value;
  } texts[] = {
      {0, L"Probe title"},
      {TEXT_GREETING, L"Welcome to <product>"},
      {TEXT_INSTALL_QUESTION_CAPTION, L"Install"},
      {TEXT_INSTALL_PLAIN, L"Plain"},
      {TEXT_INSTALL_SAME, L"Same"},
      {TEXT_INSTALL_UPGRADE, L"Upgrade"},
      {TEXT_INSTALL_DOWNGRADE, L"Downgrade"},
      {TEXT_INSTALL_QUESTION_END, L"Go on?"},
      {TEXT_NO_UNINSTALL_COMMAND, L"No uninstaller"},
      {TEXT_MASTER_MISSING, L"Install %s first"},
      {TEXT_QUESTION_CAPTION, L"Question"},
      {TEXT_ERROR_CAPTION, L"Error"},
      {TEXT_EXCLUDED_SYSTEM, L"Not on %s"},
      {TEXT_INSTALLING_CAPTION, L"Setup"},
      {TEXT_UPGRADE_QUESTION, L"Upgrade now?"},
      {TEXT_WRONG_BITNESS, L"Needs %d-bit Windows"},
      {TEXT_ALREADY_RUNNING, L"Already running"},
      {TEXT_CANCELLED_INSTALL, L"Cancelled"},
      {TEXT_CANCELLED_CAPTION, L"Stopped"},
      {TEXT_NO_DOWNGRADE, L"Not below %s"},
      {TEXT_MASTER_TOO_OLD, L"Need %s of %s"},
  };
  // The text number is an index into the script's text table, so the table made above must already
  // hold an element for each number listed.
  for (const auto& t : texts) s.texts_w.get(t.text)->assign_w(t.value);
  return s;
}

// Packs the script with one small file and runs it. `answers` are for message boxes and `pages`
// for the installer's pages; null leaves the matching variable unset.
ProbeRun run(const SetupScript& s, const std::wstring& arguments, const char* answers = nullptr,
             const char* pages = nullptr) {
  Deque<SetupFileEntry> files;
  files.add(file_entry("readme.txt", "read me"));
  String installer, error;
  // EXPECT rather than ASSERT, because an ASSERT needs a function returning void. The packing
  // error is added to the test's message.
  EXPECT_TRUE(package_installer(probe_program(), s, files, PayloadWriteOptions{}, installer, error)) << std_of(error);
  // The child copies the environment when it starts, so this must be set before run_installer().
  // It is cleared after the result has been built, so the next run starts without page answers.
  ProbeVariable page_answers("INSTALLER_PROBE_PAGES", pages);
  return run_installer(installer, arguments, L"setup.exe", answers);
}

// The exit code can't tell acceptance from refusal, because the probe also ends with 1 after a
// sound run. This line is what separates the two.
bool reached_install(const ProbeRun& r) { return r.has_line("entries taken"); }

// Order and repeats are kept, so a page shown twice counts twice. A line shorter than START
// compares as different, so it needs no length check.
std::vector<std::string> lines_with(const ProbeRun& r, const std::string& start) {
  std::vector<std::string> out;
  for (const std::string& l : r.lines)
    if (l.compare(0, start.size(), start) == 0) out.push_back(l);
  return out;
}

// A refusal is exit code 1, no sign of the install and exactly one box, written as "caption|text".
// Comparing the whole list also catches a second, unexpected box.
void expect_refusal(const ProbeRun& r, const std::string& box) {
  EXPECT_EQ(r.exit_code, 1u);
  EXPECT_FALSE(reached_install(r));
  EXPECT_EQ(r.boxes(), std::vector<std::string>{box});
}

// Bitness 1 asks for 64-bit Windows, 2 for 32-bit and 0 for neither. The text's %d shows the
// needed width, not the found one: 1 on "32" gives "Needs 64-bit Windows".
TEST(InstallerPrelude, BitnessRefusals) {
  const struct {
    uint8_t bitness;
    const char* system;
    const char* box;  // null: accepted
  } cases[] = {
      {1, "32", "Error|Needs 64-bit Windows"}, {2, "64", "Error|Needs 32-bit Windows"},
      {1, "64", nullptr}, {2, "32", nullptr}, {0, "32", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.bitness) + " on " + c.system);
    SetupScript s = prelude_script();
    s.bitness = c.bitness;
    // The probe takes the system's width from this variable, so both refusals can be tested on one
    // machine. It lives for one pass of the loop.
    ProbeVariable system("INSTALLER_PROBE_SYSTEM", c.system);
    ProbeRun r = run(s, L"/a");
    if (c.box) {
      expect_refusal(r, c.box);
    } else {
      EXPECT_TRUE(reached_install(r));
      EXPECT_TRUE(r.boxes().empty());
    }
  }
}

TEST(InstallerPrelude, ExcludedSystemVersion) {
  SetupScript s = prelude_script();
  // First the running system's bit alone is excluded, then all the others. The second run must be
  // accepted, which shows that exclusions of other systems don't count.
  s.excluded_versions = static_cast<uint32_t>(os_version_bit());
  String name;
  // The name comes from the system the test runs on, so the expected box fits whichever Windows
  // that is.
  os_name_text(name, 0);
  expect_refusal(run(s, L"/a"), "Error|Not on " + std_of(name));
  s.excluded_versions = ~static_cast<uint32_t>(os_version_bit());
  EXPECT_TRUE(reached_install(run(s, L"/a")));
}

// Versions are compared part by part as numbers: 1.2 is older than 1.10, although it sorts after
// it as text. An equal version passes, and a product without a version counts as older than the
// minimum.
TEST(InstallerPrelude, MasterProduct) {
  std::wstring master = unique(L"QxProbeMaster");
  TestFolder master_folder(L"master home");
  const struct {
    const char* name;
    bool key;
    const wchar_t* version;
    const wchar_t* location;
    const wchar_t* minimum;
    bool master_folder;
    const char* box;  // null: accepted
  } cases[] = {
      {"missing", false, L"", L"", L"", false, "Error|Install Master Tabby first"},
      {"present", true, L"1.0", L"", L"", false, nullptr},
      {"older than the minimum", true, L"1.2", L"", L"1.10", false, "Error|Need 1.10 of Master Tabby"},
      {"at the minimum", true, L"1.10", L"", L"1.10", false, nullptr},
      {"no version is older", true, L"", L"", L"1.0", false, "Error|Need 1.0 of Master Tabby"},
      {"<master> without a location", true, L"1.0", L"", L"", true, "Error|Install Master Tabby first"},
      {"<master> with a location", true, L"1.0", master_folder.path.c_str(), L"", true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The key is made for the rows that need one and goes away at the end of each pass, also
    // through `continue`, so no row sees the master product of the row before.
    std::unique_ptr<TestKey> key;
    if (c.key) {
      key.reset(new TestKey(HKEY_LOCAL_MACHINE, uninstall_path(master)));
      // An empty column leaves the value unwritten instead of writing an empty one, so these rows
      // test a missing value.
      if (*c.version) key->set(L"DisplayVersion", c.version);
      if (*c.location) key->set(L"InstallLocation", c.location);
    }
    SetupScript s = prelude_script(PRODUCT_MASTER_REQUIRED);
    s.master_key_w = wide_of(master.c_str());
    s.master_display_name_w = wide_of(L"Master Tabby");
    s.master_minimum_version_w = wide_of(c.minimum);
    // "<master>" stands for the master product's recorded location. With no location there is no
    // folder to install to, and the refusal is the same as for a missing product.
    if (c.master_folder) s.default_install_folder_w = wide_of(L"<master>");
    ProbeRun r = run(s, L"/a");
    if (c.box) {
      expect_refusal(r, c.box);
      continue;
    }
    EXPECT_TRUE(reached_install(r));
    // Acceptance alone would not show that "<master>" was replaced, so the resulting folder is
    // compared too.
    if (c.master_folder) {
      EXPECT_TRUE(r.has_line("install folder " + utf8(master_folder.path)));
    }
  }
}

TEST(InstallerPrelude, SingleInstance) {
  SetupScript s = prelude_script(PRODUCT_SINGLE_INSTANCE);
  // The test plays the other installer by holding the named mutex. It is created without being
  // owned, so its existence is enough for the refusal.
  HANDLE other = CreateMutexW(nullptr, FALSE, SINGLE_INSTANCE_NAME);
  ASSERT_NE(other, nullptr);
  expect_refusal(run(s, L"/a"), "Error|Already running");
  // A named mutex vanishes with its last handle, so it has to be closed before the run that should
  // be accepted.
  CloseHandle(other);
  EXPECT_TRUE(reached_install(run(s, L"/a")));
  // Without the flag another installer does not matter.
  other = CreateMutexW(nullptr, FALSE, SINGLE_INSTANCE_NAME);
  EXPECT_TRUE(reached_install(run(prelude_script(), L"/a")));
  CloseHandle(other);
}

// The folder and start menu recorded for an installed copy win over /d and over the script's own
// menu name, as long as the recorded folder exists.
TEST(InstallerPrelude, InstalledCopyFolderWinsOverTheCommandLine) {
  TestFolder installed(L"installed copy");
  TestFolder given(L"given folder", false);
  TestKey key(HKEY_LOCAL_MACHINE, uninstall_path(unique(L"QxProbeProduct")));
  key.set(L"InstallLocation", installed.path);
  key.set(L"DisplayVersion", L"1.5");
  key.set(L"ProductStartMenu", L"Old Menu");
  SetupScript s = prelude_script(PRODUCT_UNINSTALL_SUPPORT);
  s.start_menu_folder_w = wide_of(L"<product> Menu");
  ProbeRun r = run(s, L"/a /d:\"" + given.path + L"\"");
  EXPECT_TRUE(reached_install(r));
  EXPECT_TRUE(r.has_line("install folder " + utf8(installed.path)));
  EXPECT_TRUE(r.has_line("start menu Old Menu"));
  // A deleted folder counts as no installed copy.
  key.set(L"InstallLocation", installed.path + L"\\gone");
  // With the recorded folder missing, "Old Menu" is ignored as well although its value is still
  // there: the menu comes from the script, "<product> Menu" becoming "Probe Product Menu".
  r = run(s, L"/a /d:\"" + given.path + L"\"");
  EXPECT_TRUE(r.has_line("install folder " + utf8(given.path)));
  EXPECT_TRUE(r.has_line("start menu Probe Product Menu"));
}

TEST(InstallerPrelude, NoDowngradeBelowAndTheQuestions) {
  TestFolder installed(L"installed copy");
  TestKey key(HKEY_LOCAL_MACHINE, uninstall_path(unique(L"QxProbeProduct")));
  key.set(L"InstallLocation", installed.path);
  key.set(L"DisplayVersion", L"1.5");
  key.set(L"NoDowngradeBelow", L"3.0");
  SetupScript s = prelude_script(PRODUCT_UNINSTALL_SUPPORT | PRODUCT_COMPARE_VERSIONS);
  // Version 2.0 is being installed and the installed copy forbids anything below 3.0. Below, the
  // limit becomes 2.0, and an equal version is allowed.
  expect_refusal(run(s, L"/a"), "Error|Not below 3.0");
  key.set(L"NoDowngradeBelow", L"2.0");
  // Outside automatic mode the install question: No cancels.
  std::string question = "Install|Upgrade\\r\\n" + utf8(installed.path) + "\\r\\n\\r\\nGo on?";
  // The answers are message box button numbers: 7 is No, 6 is Yes and 2 is Cancel. Installed 1.5
  // against 2.0 picks the "Upgrade" wording.
  ProbeRun r = run(s, L"", "7");
  EXPECT_EQ(r.exit_code, 1u);
  EXPECT_FALSE(reached_install(r));
  EXPECT_EQ(r.boxes(), (std::vector<std::string>{question, "Stopped|Cancelled"}));
  r = run(s, L"", "6");
  EXPECT_TRUE(reached_install(r));
  // The upgrade question: Cancel ends without the cancellation message.
  s.product_flags |= PRODUCT_UPGRADE_QUESTION | PRODUCT_NO_INSTALL_QUESTION;
  r = run(s, L"", "2");
  EXPECT_FALSE(reached_install(r));
  EXPECT_EQ(r.boxes(), std::vector<std::string>{"Question|Upgrade now?"});
  // The question is for installed versions below this one. 1.5 is not below 1.5, so no box comes
  // up, and the answer 2, which would have cancelled, goes unused.
  s.upgrade_question_below.assign("1.5");
  r = run(s, L"", "2");
  EXPECT_TRUE(reached_install(r));
  EXPECT_TRUE(r.boxes().empty());
}

TEST(InstallerPrelude, MustUninstallStartsTheUninstallerWithThisCommandLine) {
  TestFolder installed(L"installed copy");
  std::wstring recorder = test_program_path(L"command_recorder.exe");
  std::wstring record = recorder + L".txt";
  // A record left by an earlier run would satisfy the wait further down before this run's
  // uninstaller had written anything.
  DeleteFileW(record.c_str());
  TestKey key(HKEY_LOCAL_MACHINE, uninstall_path(unique(L"QxProbeProduct")));
  key.set(L"InstallLocation", installed.path);
  key.set(L"DisplayVersion", L"1.5");
  SetupScript s = prelude_script(PRODUCT_UNINSTALL_SUPPORT | PRODUCT_MUST_UNINSTALL);
  s.must_uninstall_version.assign("1.0");
  // Installed 1.5 is not below 1.0: no must-uninstall.
  EXPECT_TRUE(reached_install(run(s, L"/a")));
  // With no version limit, the installed copy has to be uninstalled first whatever its version.
  // There is no uninstall command yet, so the next run is refused with a box.
  s.must_uninstall_version.clear();
  ProbeRun r = run(s, L"/a");
  expect_refusal(r, "Error|No uninstaller");
  key.set(L"UninstallString", L"\"" + recorder + L"\" /u:\"Probe\"");
  r = run(s, L"/a /d:\"C:\\x\"");
  EXPECT_EQ(r.exit_code, 1u);
  EXPECT_FALSE(reached_install(r));
  EXPECT_TRUE(r.has_line("page must-uninstall"));
  std::string recorded;
  // The installer ends without waiting for the uninstaller, so the record is polled, up to 300
  // times 100 ms. A file that can't be opened yet reads as empty and is tried again.
  for (int i = 0; i < 300 && recorded.empty(); i++) {
    recorded = std_of(read_whole_file(record));
    if (recorded.empty()) Sleep(100);
  }
  std::string setup = utf8(probe_folder() + L"\\setup.exe");
  // The uninstaller is told through /r how to start this setup again. That value is itself in
  // quotes, so the quotes inside it become backquotes: /d:"C:\x" is passed as /d:`C:\x`.
  EXPECT_EQ(recorded, "\"" + utf8(recorder) + "\" /u:\"Probe\" /r:\"`" + setup + "` /a /d:`C:\\x`\"");
  DeleteFileW(record.c_str());
  // Refused on the page: nothing is started.
  r = run(s, L"/a", nullptr, "2");
  EXPECT_EQ(r.exit_code, 1u);
  EXPECT_TRUE(r.has_line("page must-uninstall"));
  // Proving that nothing was started needs some time in which a wrongly started recorder could
  // have written its file.
  Sleep(500);
  EXPECT_EQ(GetFileAttributesW(record.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(InstallerPrelude, InstallFolderFromARegistryValue) {
  TestFolder target(L"from registry");
  std::wstring key_path = L"Software\\" + unique(L"QxProbeFolder");
  TestKey key(HKEY_CURRENT_USER, key_path);
  // The last part of the text is the value's name, and what stands before it is the key.
  std::wstring named = L"HKCU\\" + key_path + L"\\Path";
  SetupScript s = prelude_script();
  s.default_install_folder_w = wide_of(named.c_str());
  // The key exists but has no "Path" value yet, which gives the first of two messages. A value
  // naming a folder that isn't there gives the second.
  expect_refusal(run(s, L"/a"), "Error|Failed to obtain installation path from \"" + utf8(named) + "\"");
  key.set(L"Path", target.path + L"\\missing");
  expect_refusal(run(s, L"/a"), "Error|Installation path \"" + utf8(target.path) + "\\missing\" obtained from \"" +
                                    utf8(named) + "\" does not exist.");
  key.set(L"Path", target.path);
  ProbeRun r = run(s, L"/a");
  EXPECT_TRUE(r.has_line("install folder " + utf8(target.path)));
}

TEST(InstallerPrelude, PagesInTheirOrder) {
  SetupScript s = prelude_script(PRODUCT_CHOOSE_FOLDER_PAGE | PRODUCT_START_MENU_PAGE);
  // Set before the texts are doubled below, so both languages have it.
  s.texts_w.get(TEXT_LICENCE_LEAD)->assign_w(L"Lead");
  // A second language with the same texts.
  Deque<String> both;
  for (int t = 0; t < s.text_count; t++) {
    // The table is laid out by text, not by language: text 0 in both languages, then text 1 in
    // both, and so on. Each text is therefore added twice in a row.
    both.add(*s.texts_w.get(t));
    both.add(*s.texts_w.get(t));
  }
  s.texts_w = both;
  s.language_names_w.add(wide_of(L"Second"));
  // The first licence is empty, and the run is still expected to show two licence pages.
  s.licences.add(String());
  s.licences.add(wide_of(L"licence"));
  s.readmes.add(wide_of(L"readme"));
  s.start_menu_folder_w = wide_of(L"<product>");
  TestFolder chosen(L"chosen folder", false);
  ProbeRun r = run(s, L"/d:\"" + chosen.path + L"\"");
  EXPECT_TRUE(reached_install(r));
  // The folder page made the folder; the probe's run ends before it
  // installs anything, so it is gone again.
  EXPECT_FALSE(chosen.exists());
  const std::vector<std::string> expected = {
      "page language", "page greeting Setup|Welcome to Probe Product", "page licence", "page licence",
      "page readme", "page folder " + utf8(chosen.path), "page start-menu Probe Product"};
  EXPECT_EQ(lines_with(r, "page "), expected);
  EXPECT_TRUE(r.has_line("background Probe title"));
  // Automatic mode shows none; a cancelled language page ends quietly.
  EXPECT_TRUE(lines_with(run(s, L"/a"), "page ").empty());
  // Page answers are used up one per page. "2" cancels the first one, the language page, and no
  // cancellation box follows.
  r = run(s, L"", nullptr, "2");
  EXPECT_EQ(lines_with(r, "page "), std::vector<std::string>{"page language"});
  EXPECT_TRUE(r.boxes().empty());
  EXPECT_EQ(r.exit_code, 1u);
  // A cancelled licence page cancels the installation.
  r = run(s, L"", nullptr, "1,1,1,2");
  EXPECT_EQ(r.boxes(), std::vector<std::string>{"Stopped|Cancelled"});
  EXPECT_FALSE(reached_install(r));
}

TEST(InstallerPrelude, ARefusedFolderShowsThePageAgain) {
  SetupScript s = prelude_script(PRODUCT_CHOOSE_FOLDER_PAGE);
  s.texts_w.get(TEXT_FOLDER_INVALID)->assign_w(L"Bad folder:");
  // "Apps" is not a full path. The answers accept the greeting, then the folder, which brings the
  // error box, and then cancel the folder page when it returns.
  ProbeRun r = run(s, L"/d:\"Apps\"", nullptr, "1,1,2");
  EXPECT_EQ(lines_with(r, "page "),
            (std::vector<std::string>{"page greeting Setup|Welcome to Probe Product", "page folder Apps",
                                      "page folder Apps"}));
  EXPECT_EQ(r.boxes(), (std::vector<std::string>{"Error|Bad folder:\\r\\n\\r\\nApps", "Stopped|Cancelled"}));
  EXPECT_FALSE(reached_install(r));
}

TEST(InstallerPrelude, AutomaticModeGreetsOnlyWhenAskedTo) {
  SetupScript s = prelude_script(PRODUCT_ALWAYS_GREET);
  EXPECT_EQ(lines_with(run(s, L"/a"), "page "),
            std::vector<std::string>{"page greeting Setup|Welcome to Probe Product"});
  // The opposite case: without /a the greeting would normally show, and this flag suppresses it.
  s.product_flags |= PRODUCT_NO_GREETING;
  s.product_flags &= ~PRODUCT_ALWAYS_GREET;
  EXPECT_TRUE(lines_with(run(s, L""), "page ").empty());
}

TEST(InstallerPrelude, TheInstallPathValueGoesToTheUninstallList) {
  TestFolder installed(L"installed copy");
  TestKey key(HKEY_LOCAL_MACHINE, uninstall_path(unique(L"QxProbeProduct")));
  key.set(L"InstallLocation", installed.path);
  SetupScript s = prelude_script(PRODUCT_UNINSTALL_SUPPORT);
  s.install_path_value.assign("HKCU\\Software\\Tabby\\Path");
  Deque<SetupFileEntry> files;
  files.add(file_entry("readme.txt", "read me"));
  // The payload's header flag decides whether the value's name enters the uninstall list, marked
  // with "!" and ended by a line break. Without it the list stays empty, so the expected line ends
  // in a space.
  for (bool recorded : {false, true}) {
    PayloadWriteOptions o;
    o.header_flags = recorded ? SETUP_HEADER_RECORD_INSTALL_PATH_VALUE : 0;
    String installer, error;
    ASSERT_TRUE(package_installer(probe_program(), s, files, o, installer, error));
    ProbeRun r = run_installer(installer, L"/a");
    EXPECT_TRUE(r.has_line(recorded ? "uninstall list !HKCU\\Software\\Tabby\\Path\\r\\n" : "uninstall list "));
  }
}

TEST(InstallerPrelude, OnlyUninstallRecordsOfTheCloseListStay) {
  SetupScript s = prelude_script();
  // The masks are all the combinations of two bits. Each bit is set in two of them, so a count of
  // 2 means that one bit decides; keeping entries with either bit would give 3.
  for (uint8_t mask : {1, 2, 3, 0}) {
    AutoCloseEntry* e = s.close_list.add_new();
    e->window_class.assign("QxNoSuchWindowClass");
    e->pass_mask = mask;
  }
  EXPECT_TRUE(run(s, L"/a").has_line("close records 2"));
}

}  // namespace
