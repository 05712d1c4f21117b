// The uninstaller's whole run: packaged copies of installer_probe.exe
// install a product with /a, and the installed uninstaller, started with
// /U and the product's name, removes it again.
#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "installer/install_run.h"
#include "installer/installer_failures.h"
#include "installer/installer_services.h"
#include "installer/run_uninstall.h"
#include "installer/conditional_delete.h"
#include "installer/install_log.h"
#include "installer/install_prelude.h"
#include "installer/install_run_late_steps.h"
#include "installer/setup_format.h"
#include "qx/core/codepage.h"
#include "tests/installer/close_target.h"
#include "tests/installer/probe_runs.h"
#include "tests/support/child_process.h"
#include "tests/support/loopback_peer.h"

namespace {

// The closing backslash lets a product's key name be appended directly.
constexpr wchar_t ENTRIES[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";


// Any failure to open the key counts as absent, not only a missing key.
bool key_exists(HKEY root, const std::wstring& path) {
  HKEY k = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  RegCloseKey(k);
  return true;
}

// The results are ignored on purpose: the cleanup also runs for keys which the uninstaller has
// already removed.
void delete_key(HKEY root, const std::wstring& path) {
  RegDeleteTreeW(root, path.c_str());
  RegDeleteKeyW(root, path.c_str());
}

// The process ID keeps test processes that run side by side apart; in process 1234 "gone" becomes
// "gone1234". Within one process the same stem gives the same name again, so each test needs a
// stem of its own.
std::wstring unique(const wchar_t* stem) { return stem + std::to_wstring(GetCurrentProcessId()); }

// An installed product: its folder, its entry's name and the uninstaller.
struct Installed {
  std::wstring folder;
  // Serves both as the name of the registry key below ENTRIES and as the product name passed with
  // /U.
  std::wstring key;
  // Must agree with the subfolder "uninst" and the file name "uninstall.exe" that product_script
  // sets.
  std::wstring uninstaller() const { return folder + L"\\uninst\\uninstall.exe"; }
  std::wstring entry() const { return ENTRIES + key; }
  // Cleans up however far the test came, also when an ASSERT left it early. A product that was
  // already removed does no harm here.
  ~Installed() {
    ScratchFolder::remove_tree(folder);
    delete_key(HKEY_LOCAL_MACHINE, entry());
  }
};

// The product used by these tests. The caller's flags are joined with uninstall support and with
// errors shown in automatic mode, and the key and folder come from the Installed object, so its
// destructor finds what the installation made.
SetupScript product_script(const Installed& p, uint64_t flags) {
  SetupScript s = new_setup_script(L"Probe Removal", 120);
  s.product_flags = flags | PRODUCT_UNINSTALL_SUPPORT | PRODUCT_ERRORS_IN_AUTOMATIC_MODE;
  s.version.assign("3.1");
  s.uninstall_key_w = wide_of(p.key.c_str());
  s.default_install_folder_w = wide_of(p.folder.c_str());
  s.uninstall_subdir_w = wide_of(L"uninst");
  s.uninstaller_file_name.assign("uninstall.exe");
  // Each text becomes "U" and its number, so that a reported box or status tells which text was
  // used: "U55|U53" is a box with text 55 as its caption and text 53 as its body. A text the
  // uninstaller newly shows has to be added to this list.
  for (int t : std::initializer_list<int>{TEXT_UNINSTALL_FAILURES, TEXT_UNINSTALL_QUESTION, TEXT_UNINSTALL_CAPTION, TEXT_UNINSTALL_STATUS_FONTS,
                TEXT_UNINSTALL_STATUS_FILES, TEXT_UNINSTALL_STATUS_REGISTRY, TEXT_UNINSTALL_STATUS_ASSOCIATIONS,
                TEXT_UNINSTALL_STATUS_PACKAGES, TEXT_UNINSTALL_QUESTION_CAPTION, TEXT_UNINSTALL_DONE,
                TEXT_UNINSTALL_DONE_CAPTION, TEXT_UNINSTALL_RESTART, 58})
    s.texts_w.get(t)->assign_w(wide_of((L"U" + std::to_wstring(t)).c_str()).c_str_w());
  return s;
}

// The target is left empty and the name alone places the file: "data\table.csv" ends up in the
// folder "data" below the install folder.
SetupFileEntry plain_entry(const char* name, const std::string& data) {
  SetupFileEntry e = file_entry(name, data);
  e.target = String();
  return e;
}

// For tests that fill in the script themselves. It returns the run for the caller to judge, and
// since gtest's ASSERT macros need a function returning void, a packaging failure is reported with
// EXPECT and the run is still tried.
ProbeRun install_script(SetupScript& s, uint32_t header_flags = 0) {
  Deque<SetupFileEntry> files;
  files.add(plain_entry("readme.txt", "read me"));
  files.add(plain_entry("data\\table.csv", "a,b\r\n"));
  String installer, error;
  PayloadWriteOptions o;
  o.header_flags = header_flags;
  EXPECT_TRUE(package_installer(probe_program(), s, files, o, installer, error)) << std_of(error);
  // Has to be set before the program starts, since it tells the probe which part to play;
  // uninstall() sets the same variable to "uninstall".
  ProbeVariable action("INSTALLER_PROBE_ACTION", "install");
  return run_installer(installer, L"/a");
}

// Installs the product and checks that the uninstaller and the entry exist. The first batch runs
// before the removal and the second after it. An ASSERT that fails here returns only from this
// function, so the calling test goes on.
void install(const Installed& p, uint64_t flags, const char* batch1 = nullptr, const char* batch2 = nullptr) {
  SetupScript s = product_script(p, flags);
  if (batch1) s.later_batches[0].assign(batch1);
  if (batch2) s.later_batches[1].assign(batch2);
  Deque<SetupFileEntry> files;
  files.add(plain_entry("readme.txt", "read me"));
  files.add(plain_entry("data\\table.csv", "a,b\r\n"));
  String installer, error;
  ASSERT_TRUE(package_installer(probe_program(), s, files, PayloadWriteOptions{}, installer, error)) << std_of(error);
  ProbeVariable action("INSTALLER_PROBE_ACTION", "install");
  ProbeRun r = run_installer(installer, L"/a");
  // A successful installation ends with 1 here, while a finished uninstallation ends with 0.
  ASSERT_EQ(r.exit_code, 1u);
  ASSERT_TRUE(ScratchFolder::exists(p.uninstaller()));
  ASSERT_TRUE(key_exists(HKEY_LOCAL_MACHINE, p.entry()));
}

// A clean uninstall ends with "delunins.bat" in the temporary folder,
// which deletes itself last; the next run waits for it.
void wait_for_self_delete_batch() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::wstring batch = std::wstring(temp) + L"delunins.bat";
  // Looks every 50 ms for at most 20 seconds, then returns without reporting anything if the batch
  // is still there.
  for (int waited = 0; ScratchFolder::exists(batch) && waited < 20000; waited += 50) Sleep(50);
}

// The installed uninstaller, run as a copy beside the test's other programs.
ProbeRun uninstall(const std::wstring& uninstaller, const std::wstring& name, const char* answers = nullptr,
                   const std::wstring& more = L"") {
  ProbeVariable action("INSTALLER_PROBE_ACTION", "uninstall");
  // Each copy has a name of its own: the self-deleting batch of an earlier
  // run may still be busy with its own.
  static int runs = 0;
  std::wstring copy = L"uninstall" + std::to_wstring(++runs) + L".exe";
  // For the key QxHeld1234 the command line is /U:"QxHeld1234" followed by `more`, which therefore
  // has to begin with a blank. The answers are button codes separated by commas, used in the order
  // of the questions: 6 is Yes and 7 is No in Windows.
  ProbeRun r = run_installer(read_whole_file(uninstaller), L"/U:\"" + name + L"\"" + more, copy, answers);
  wait_for_self_delete_batch();
  return r;
}

// Collects the numbers of the "progress <number>" lines in their order. It is meant for runs
// without a progress window: lines such as "progress window 2" share the prefix, and std::stoi
// throws on a text that does not begin with a number.
std::vector<int> progress_of(const ProbeRun& r) {
  std::vector<int> v;
  for (const std::string& l : r.lines)
    if (l.compare(0, 9, "progress ") == 0) v.push_back(std::stoi(l.substr(9)));
  return v;
}

// Takes only statuses that show one of the script's "U" texts. The prefix compared has 8
// characters but only 7 are cut, so the "U" stays: "status U70" gives "U70".
std::vector<std::string> statuses_of(const ProbeRun& r) {
  std::vector<std::string> v;
  for (const std::string& l : r.lines)
    if (l.compare(0, 8, "status U") == 0) v.push_back(l.substr(7));
  return v;
}

// A 16 x 16 icon of two colours, as an ".ico" file holds it.
std::string small_icon_file() {
  std::string f;
  // Icon files are little-endian, so the low byte goes first: 0x1234 is written as 34 12.
  auto u16 = [&](unsigned v) { f += char(v & 0xFF), f += char(v >> 8); };
  auto u32 = [&](unsigned v) { u16(v & 0xFFFF), u16(v >> 16); };
  // The bitmap header takes 40 bytes, the two palette colours 8, and the colour rows and the mask
  // 64 each, 176 in all. The offset of 22 written below is the 6 bytes of the file header and the
  // 16 of the single directory entry.
  const unsigned image = 40 + 8 + 16 * 4 + 16 * 4;
  u16(0), u16(1), u16(1);                                       // header: an icon, one image
  f += char(16), f += char(16), f += char(2), f += char(0);     // 16 x 16, two colours
  u16(1), u16(1), u32(image), u32(22);                          // planes, bits, size, offset
  u32(40), u32(16), u32(32), u16(1), u16(1), u32(0), u32(128);  // the bitmap's header (height doubled)
  u32(0), u32(0), u32(2), u32(0);
  u32(0x000000), u32(0xFFFFFF);                                 // black and white
  // A row of 16 pixels at one bit each needs 2 bytes but is padded to 4, hence one 32-bit value
  // for each row. The alternating patterns make a checkerboard.
  for (int row = 0; row < 16; row++) u32(row % 2 ? 0x0000AAAA : 0x00005555);  // colour rows
  for (int row = 0; row < 16; row++) u32(0);                    // mask: all shown
  return f;
}

// The plain case: an automatic uninstallation asks nothing, takes away the recorded files, the
// record, the log and the entry, and leaves a file that the installation never recorded.
TEST(UninstallRun, RemovesWhatTheInstallationRecorded) {
  Installed p{probe_folder() + L"\\" + unique(L"gone"), unique(L"QxRemoval")};
  install(p, PRODUCT_UNINSTALL_AUTOMATIC | PRODUCT_KEEP_LOG);
  ASSERT_TRUE(ScratchFolder::exists(p.folder + L"\\uninst\\Install.log"));
  ScratchFolder::write(p.folder + L"\\mine.txt", "the user's own");
  std::string icon = small_icon_file();
  // Written with an explicit length because the icon is full of zero bytes, at which a C string
  // would end.
  HANDLE h = CreateFileW((p.folder + L"\\uninst\\uninstall.ico").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                         nullptr);
  DWORD written = 0;
  WriteFile(h, icon.data(), static_cast<DWORD>(icon.size()), &written, nullptr);
  CloseHandle(h);
  ProbeRun r = uninstall(p.uninstaller(), p.key);
  EXPECT_EQ(r.exit_code, 0u);
  EXPECT_TRUE(r.has_line("installer exit"));
  // The streamed part is evaluated only when the check fails, and then there is at least one box
  // for front() to return.
  EXPECT_TRUE(r.boxes().empty()) << r.boxes().front();
  std::vector<int> progress = progress_of(r);
  const std::vector<int> expected = {1, 3, 5, 10, 92, 93, 95, 96, 97, 98, 100};
  // Only the fixed steps at both ends are compared. Values from 11 to 91 are left out, so 10 and
  // 92 are kept while a 45 in between would be dropped.
  std::vector<int> fixed;
  for (int v : progress)
    if (v <= 10 || v >= 92) fixed.push_back(v);
  EXPECT_EQ(fixed, expected);
  // The order counts as well as the set. The package status, U108 in the package test, is absent
  // because no package is recorded.
  EXPECT_EQ(statuses_of(r), (std::vector<std::string>{"U70", "U67", "U68", "U69"}));
  // The uninstall folder's icon is the windows' icon.
  EXPECT_TRUE(r.has_line("background window with icon"));
  EXPECT_FALSE(r.has_line("progress window 2"));
  EXPECT_FALSE(ScratchFolder::exists(p.folder + L"\\readme.txt"));
  EXPECT_FALSE(ScratchFolder::exists(p.folder + L"\\data\\table.csv"));
  EXPECT_FALSE(ScratchFolder::exists(p.folder + L"\\data"));
  EXPECT_FALSE(ScratchFolder::exists(p.folder + L"\\uninst\\Uninstall.DAT"));
  EXPECT_FALSE(ScratchFolder::exists(p.folder + L"\\uninst\\Install.log"));
  EXPECT_FALSE(key_exists(HKEY_LOCAL_MACHINE, p.entry()));
  // The user's file stays, and with it its folder.
  EXPECT_EQ(std_of(read_whole_file(p.folder + L"\\mine.txt")), "the user's own");
}

// The size is in bytes and includes the closing null: "abc" takes (3 + 1) * 2 = 8. Flags go in as
// decimal text, and the tests use this to change an installed product's behaviour between the
// installation and the uninstallation.
void set_entry_text(const Installed& p, const wchar_t* name, const std::wstring& text) {
  RegSetKeyValueW(HKEY_LOCAL_MACHINE, p.entry().c_str(), name, REG_SZ, text.c_str(),
                  static_cast<DWORD>((text.size() + 1) * 2));
}

// What follows the caption of each box.
std::vector<std::string> box_texts(const ProbeRun& r) {
  std::vector<std::string> v;
  // A box is reported as caption|text, so "U55|U53" gives "U53". Without a bar, find returns npos,
  // adding 1 wraps to 0 and the whole line is kept.
  for (const std::string& b : r.boxes()) v.push_back(b.substr(b.find('|') + 1));
  return v;
}

TEST(UninstallRun, RefusalsBeforeAnythingIsTouched) {
  std::wstring corrupt = unique(L"QxCorrupt"), unloaded = unique(L"QxUnloaded");
  std::wstring missing_folder = probe_folder() + L"\\" + unique(L"nothing");
  // Only a display name and no install location, which makes this the corrupt entry. The size 22
  // is the 10 characters of "Shown Name" and the closing null, 2 bytes each.
  RegSetKeyValueW(HKEY_LOCAL_MACHINE, (ENTRIES + corrupt).c_str(), L"DisplayName", REG_SZ, L"Shown Name", 22);
  // This entry names an install location, but the folder does not exist. Reading the record there
  // fails with code 3, the Windows error for a path not found, which the expected box quotes.
  RegSetKeyValueW(HKEY_LOCAL_MACHINE, (ENTRIES + unloaded).c_str(), L"InstallLocation", REG_SZ,
                  missing_folder.c_str(), static_cast<DWORD>((missing_folder.size() + 1) * 2));
  // The nested key has an install location, so a lookup that accepted the backslash would get as
  // far as loading its record and show another message. "No product named" therefore proves that
  // the name itself was refused.
  RegSetKeyValueW(HKEY_LOCAL_MACHINE, (ENTRIES + corrupt + L"\\Nested").c_str(), L"InstallLocation", REG_SZ,
                  missing_folder.c_str(), static_cast<DWORD>((missing_folder.size() + 1) * 2));
  String folder_8;
  wide_to_multibyte_str(wide_of(missing_folder.c_str()), folder_8, CP_UTF8);
  // A product that is not installed: nothing was removed, and the exit
  // code says so.
  const struct {
    std::wstring name;
    std::string box_start;
    DWORD exit_code;
  } cases[] = {
      {unique(L"QxNeverInstalled"), "No product named 'QxNeverInstalled", EXIT_NOTHING_INSTALLED},
      // A name that would reach below an entry is no product's name.
      {corrupt + L"\\Nested", "No product named '" + std::string(corrupt.begin(), corrupt.end()) + "\\Nested' is installed.",
       EXIT_NOTHING_INSTALLED},
      {corrupt, "The uninstall information for Shown Name is corrupt.\\r\\n\\r\\nThe uninstallation cannot be performed.",
       EXIT_UNINSTALL_ENDED},
      {unloaded, "The uninstall information for " + std::string(unloaded.begin(), unloaded.end()) +
                     " could not be loaded.\\r\\n\\r\\nFilepath: " + std_of(folder_8) + "\\Uninstall.DAT\\r\\nCode 3: ",
       EXIT_UNINSTALL_ENDED},
  };
  // These runs use the bare probe program, not an installed uninstaller, since each of them has to
  // end before any product is touched.
  for (const auto& c : cases) {
    ProbeVariable action("INSTALLER_PROBE_ACTION", "uninstall");
    ProbeRun r = run_installer(probe_program(), L"/U:\"" + c.name + L"\"", L"refused.exe");
    EXPECT_EQ(r.exit_code, static_cast<DWORD>(c.exit_code));
    std::string all;
    for (const std::string& l : r.lines) all += l + "\n";
    // Stops the test if there is no box, as the next line takes the first one. The lines of the
    // run are printed to show what happened instead.
    ASSERT_EQ(r.boxes().size(), 1u) << all;
    // Only the beginning is compared, because what follows differs from run to run or from system
    // to system: the process ID in the first name, or what comes after the code 3.
    EXPECT_EQ(box_texts(r)[0].compare(0, c.box_start.size(), c.box_start), 0) << box_texts(r)[0];
    EXPECT_TRUE(r.has_line("installer exit"));
  }
  // Silently (/A): the same refusal shows no box.
  {
    ProbeVariable action("INSTALLER_PROBE_ACTION", "uninstall");
    ProbeRun r = run_installer(probe_program(), L"/A /U:\"" + cases[0].name + L"\"", L"refused.exe");
    EXPECT_EQ(r.exit_code, static_cast<DWORD>(EXIT_NOTHING_INSTALLED));
    EXPECT_TRUE(r.boxes().empty());
  }
  // An empty name ends with the usage text.
  ProbeVariable action("INSTALLER_PROBE_ACTION", "uninstall");
  ProbeRun r = run_installer(probe_program(), L"/U", L"refused.exe");
  EXPECT_EQ(r.exit_code, 1u);
  ASSERT_EQ(r.boxes().size(), 1u);
  EXPECT_EQ(box_texts(r)[0].compare(0, 21, "Product name required"), 0) << box_texts(r)[0];
  // The nested entry lies below this key and goes with it.
  delete_key(HKEY_LOCAL_MACHINE, ENTRIES + corrupt);
  delete_key(HKEY_LOCAL_MACHINE, ENTRIES + unloaded);
}

TEST(UninstallRun, NoToTheQuestionEndsWithCodeOne) {
  Installed p{probe_folder() + L"\\" + unique(L"asked"), unique(L"QxAsked")};
  // Without the automatic flag the uninstaller asks first, so the runs below need answers.
  install(p, 0);
  // 7 is No: the run ends with 1, and the files and the entry stay as they were.
  ProbeRun r = uninstall(p.uninstaller(), p.key, "7");
  EXPECT_EQ(r.exit_code, 1u);
  EXPECT_EQ(r.boxes(), (std::vector<std::string>{"U55|U53"}));
  EXPECT_TRUE(ScratchFolder::exists(p.folder + L"\\readme.txt"));
  EXPECT_TRUE(key_exists(HKEY_LOCAL_MACHINE, p.entry()));
  // The support offer taken: the link opens, nothing is removed.
  set_entry_text(p, L"SupportOffer", L"  http://127.0.0.1/help  ");
  // Yes to the question, then 1001 to take the offer. The exit code is 0 although nothing is
  // removed, so only the files can show that the product is still there. The blanks around the
  // planted link must be gone from the reported one.
  r = uninstall(p.uninstaller(), p.key, "6,1001");
  EXPECT_EQ(r.exit_code, 0u);
  EXPECT_TRUE(r.has_line("support offer http://127.0.0.1/help"));
  EXPECT_TRUE(r.has_line("shell open http://127.0.0.1/help"));
  EXPECT_TRUE(ScratchFolder::exists(p.folder + L"\\readme.txt"));
  EXPECT_TRUE(ScratchFolder::exists(p.folder + L"\\uninst\\Uninstall.DAT"));
  // Declined: the removal goes on, and ends with the completion message and
  // the question before the restart it needs (answered Yes).
  set_entry_text(p, L"ProductFlags2", std::to_wstring(PRODUCT2_COMPLETION_MESSAGE));
  set_entry_text(p, L"ProductFlags", std::to_wstring(PRODUCT_UNINSTALL_SUPPORT | PRODUCT_UNINSTALL_RESTART_PENDING));
  // Four answers for three boxes: Yes to the question, 2 to decline the offer, OK to the
  // completion message and Yes to the restart. The offer is reported by a line of its own, not as
  // a box.
  r = uninstall(p.uninstaller(), p.key, "6,2,1,6");
  EXPECT_EQ(r.exit_code, 0u);
  EXPECT_EQ(r.boxes(), (std::vector<std::string>{"U55|U53", "U15|U34", "U20|U74"}));
  bool restarted = false;
  for (const std::string& l : r.lines)
    if (l.compare(0, 9, "shutdown ") == 0) restarted = true;
  EXPECT_TRUE(restarted);
  EXPECT_FALSE(r.has_line("shell open http://127.0.0.1/help"));
  EXPECT_FALSE(ScratchFolder::exists(p.folder + L"\\readme.txt"));
  EXPECT_FALSE(key_exists(HKEY_LOCAL_MACHINE, p.entry()));
}

TEST(UninstallRun, FileHeldOpenStaysRecordedWithTheEntry) {
  Installed p{probe_folder() + L"\\" + unique(L"held"), unique(L"QxHeld")};
  install(p, 0, "rem before", "rem after");
  // The handle shares reading but not deletion, so Windows refuses to delete the file until it is
  // closed. It has to stay open for the whole first run.
  HANDLE held = CreateFileW((p.folder + L"\\readme.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ProbeRun r = uninstall(p.uninstaller(), p.key, "6");
  CloseHandle(held);
  // A file left behind does not change the exit code; the warning, the record and the entry carry
  // that news.
  EXPECT_EQ(r.exit_code, 0u);
  EXPECT_FALSE(ScratchFolder::exists(p.folder + L"\\data\\table.csv"));
  EXPECT_TRUE(ScratchFolder::exists(p.folder + L"\\readme.txt"));
  // The record has been rewritten to hold just what is left, so that a later run can try again:
  // the held readme.txt is in it, the deleted table.csv is not.
  std::string record = std_of(read_whole_file(p.folder + L"\\uninst\\Uninstall.DAT"));
  EXPECT_NE(record.find("readme.txt\r\n"), std::string::npos) << record;
  EXPECT_EQ(record.find("table.csv"), std::string::npos) << record;
  EXPECT_TRUE(key_exists(HKEY_LOCAL_MACHINE, p.entry()));
  // The first batch ran and went; the second waits for a clean run.
  EXPECT_NE(RegGetValueW(HKEY_LOCAL_MACHINE, p.entry().c_str(), L"UninstallBatch1", RRF_RT_ANY, nullptr, nullptr,
                         nullptr),
            ERROR_SUCCESS);
  // A null buffer asks only whether the value exists.
  EXPECT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, p.entry().c_str(), L"UninstallBatch2", RRF_RT_ANY, nullptr, nullptr,
                         nullptr),
            ERROR_SUCCESS);
  // The warning: text 10 and the failure summary (text 58 and the path).
  ASSERT_EQ(r.boxes().size(), 2u);
  String path_8;
  wide_to_multibyte_str(wide_of((p.folder + L"\\readme.txt").c_str()), path_8, CP_UTF8);
  // The summary follows text 10 directly, which gives "U10U58" and then the path. The run reports
  // a line break as the four characters \r\n, hence the doubled backslashes.
  EXPECT_EQ(r.boxes()[1], "U20|U10U58 " + std_of(path_8) + "\\r\\n");
  // A second run, quiet as the entry's quiet command makes it, finds the
  // file free and ends the product without a question.
  r = uninstall(p.uninstaller(), p.key, nullptr, L" /a");
  EXPECT_EQ(r.exit_code, 0u);
  EXPECT_TRUE(r.boxes().empty());
  EXPECT_FALSE(ScratchFolder::exists(p.folder + L"\\readme.txt"));
  EXPECT_FALSE(key_exists(HKEY_LOCAL_MACHINE, p.entry()));
}

TEST(UninstallRun, BatchesRunAroundTheRemovalAndARestartIsMadeAtOnce) {
  Installed p{probe_folder() + L"\\" + unique(L"batched"), unique(L"QxBatched")};
  std::wstring before = probe_folder() + L"\\" + unique(L"before") + L".txt";
  std::wstring after = probe_folder() + L"\\" + unique(L"after") + L".txt";
  // Both batches write outside the install folder, so their output survives the removal. There is
  // no blank before the redirection, because echo would print it and the exact comparison below
  // would fail.
  std::string b1 = "echo [%InstallDir%][%ProductName%][%Version%]>\"" + std::string(before.begin(), before.end()) + "\"";
  // The first line writes "still" only if readme.txt is there when the batch runs. The expected
  // output has the folder line alone, which shows that this batch ran after the files had gone.
  std::string b2 = "if exist readme.txt echo still>\"" + std::string(after.begin(), after.end()) + "\"\r\n"
                   "echo [%UninstallDir%]>>\"" + std::string(after.begin(), after.end()) + "\"";
  install(p, PRODUCT_UNINSTALL_AUTOMATIC | PRODUCT_KEEP_LOG, b1.c_str(), b2.c_str());
  // A restart became necessary; no background window, the progress window,
  // the log kept.
  set_entry_text(p, L"ProductFlags",
                 std::to_wstring(PRODUCT_UNINSTALL_AUTOMATIC | PRODUCT_UNINSTALL_SUPPORT | PRODUCT_ERRORS_IN_AUTOMATIC_MODE |
                                 PRODUCT_UNINSTALL_RESTART_PENDING | PRODUCT_NO_BACKGROUND | PRODUCT_PROGRESS_WINDOW |
                                 PRODUCT_UNINSTALL_KEEPS_LOG));
  // A file that holds no icon must not stop the uninstallation.
  ScratchFolder::write(p.folder + L"\\uninst\\uninstall.ico", "not an icon");
  ProbeRun r = uninstall(p.uninstaller(), p.key);
  EXPECT_EQ(r.exit_code, 0u);
  std::string folder(p.folder.begin(), p.folder.end());
  EXPECT_EQ(std_of(read_whole_file(before)), "[" + folder + "][Probe Removal][3.1]\r\n");
  EXPECT_EQ(std_of(read_whole_file(after)), "[" + folder + "\\uninst]\r\n");
  bool restarted = false;
  for (const std::string& l : r.lines)
    if (l.compare(0, 9, "shutdown ") == 0 && l.find("80040002") != std::string::npos) restarted = true;
  EXPECT_TRUE(restarted);
  EXPECT_FALSE(r.has_line("background window"));
  EXPECT_TRUE(r.has_line("progress window 2"));
  EXPECT_TRUE(r.has_line("progress window closed"));
  // The log is kept on request.
  EXPECT_TRUE(ScratchFolder::exists(p.folder + L"\\uninst\\Install.log"));
  EXPECT_TRUE(r.boxes().empty());
  // These files lie beside the install folder, not in it, so the destructor of Installed would
  // leave them.
  DeleteFileW(before.c_str());
  DeleteFileW(after.c_str());
}

void add_deletion(SetupScript& s, const char* pattern, uint8_t condition, const char* value, uint8_t flags) {
  ConditionalDeletion* d = s.deletions.add_new();
  d->pattern.assign(pattern);
  d->condition = condition;
  d->value.assign(value);
  d->flags = flags;
}

TEST(UninstallRun, WholeInstallFolderOnRequest) {
  Installed p{probe_folder() + L"\\" + unique(L"tree"), unique(L"QxTree")};
  install(p, PRODUCT_UNINSTALL_AUTOMATIC);
  // Not recorded, like the user's file in the first test, but here it has to go with the whole
  // tree.
  ScratchFolder::write(p.folder + L"\\mine.txt", "x");
  // The flag is put into the entry after the installation, which shows that the uninstaller goes
  // by the entry's flags. They replace the installed ones, so the automatic flag is repeated to
  // keep the question away.
  set_entry_text(p, L"ProductFlags", std::to_wstring(PRODUCT_UNINSTALL_AUTOMATIC | PRODUCT_UNINSTALL_SUPPORT |
                                                     PRODUCT_DELETE_INSTALL_TREE));
  // The program named by /R: starts at the end.
  std::wstring recorder = probe_folder() + L"\\" + unique(L"recorder") + L".exe";
  ASSERT_TRUE(CopyFileW(test_program_path(L"command_recorder.exe").c_str(), recorder.c_str(), FALSE));
  ProbeRun r = uninstall(p.uninstaller(), p.key, nullptr, L" /r:\"" + recorder + L"\"");
  EXPECT_EQ(r.exit_code, 0u);
  // The started program may still be working when the uninstaller has ended, so the test waits for
  // the file which it writes beside itself, named after it with ".txt" added.
  for (int waited = 0; !ScratchFolder::exists(recorder + L".txt") && waited < 20000; waited += 50) Sleep(50);
  EXPECT_TRUE(ScratchFolder::exists(recorder + L".txt"));
  DeleteFileW((recorder + L".txt").c_str());
  DeleteFileW(recorder.c_str());
  EXPECT_FALSE(ScratchFolder::exists(p.folder));
  EXPECT_FALSE(key_exists(HKEY_LOCAL_MACHINE, p.entry()));
}

// Runs a program where it lies, its output thrown away.
DWORD run_in_place(const std::wstring& program, const std::wstring& arguments) {
  // The handle must be inheritable, and CreateProcessW below must be told to inherit, or the child
  // could not use it as its standard output.
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE nowhere = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = nowhere;
  si.hStdError = nowhere;
  PROCESS_INFORMATION pi = {};
  std::wstring line = L"\"" + program + L"\" " + arguments;
  // CreateProcessW may write into the command line it is given, so it gets the string's own buffer
  // and not a constant.
  BOOL started = CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
  CloseHandle(nowhere);
  // 99 stands for a program that did not start, and 98 is the code given to one ended after 60
  // seconds. Both differ from the 0 which the caller expects.
  if (!started) return 99;
  if (WaitForSingleObject(pi.hProcess, 60000) == WAIT_TIMEOUT) TerminateProcess(pi.hProcess, 98);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return code;
}

// The installed uninstaller itself: after it ended, its batch deletes it,
// its folder and the install folder left empty.
TEST(UninstallRun, TheUninstallerDeletesItself) {
  Installed p{probe_folder() + L"\\" + unique(L"itself"), unique(L"QxItself")};
  install(p, PRODUCT_UNINSTALL_AUTOMATIC);
  ProbeVariable action("INSTALLER_PROBE_ACTION", "uninstall");
  // Started where it was installed, unlike in uninstall(), which runs a copy. Only this way can
  // the test see the installed file itself disappear.
  EXPECT_EQ(run_in_place(p.uninstaller(), L"/U:\"" + p.key + L"\""), 0u);
  // Windows does not delete the file of a running program, so the folder goes only after the
  // uninstaller has ended, and the test has to wait for it.
  for (int waited = 0; ScratchFolder::exists(p.folder) && waited < 20000; waited += 50) Sleep(50);
  wait_for_self_delete_batch();
  EXPECT_FALSE(ScratchFolder::exists(p.uninstaller()));
  EXPECT_FALSE(ScratchFolder::exists(p.folder + L"\\uninst"));
  EXPECT_FALSE(ScratchFolder::exists(p.folder));
  EXPECT_FALSE(key_exists(HKEY_LOCAL_MACHINE, p.entry()));
}

// Adds sections to a record that an installation has already written. FILE_APPEND_DATA writes at
// the end, and OPEN_EXISTING fails when there is no file, so no record is made up by accident.
void append_to_file(const std::wstring& path, const std::string& text) {
  HANDLE h = CreateFileW(path.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  DWORD written = 0;
  WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(h);
}

// A null name sets the key's default value. RegSetKeyValueW creates the key if it is missing, so
// the tests can plant whole paths in one call.
void set_text(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& text) {
  RegSetKeyValueW(root, key.c_str(), name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * 2));
}

// Returns "(none)" for any failure, also for a text of more than 510 characters, which does not
// fit the buffer. This lets the tests compare a missing value like any other text.
std::wstring text_of(HKEY root, const std::wstring& key, const wchar_t* name) {
  wchar_t buffer[512] = {};
  DWORD size = sizeof buffer - 2;
  if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS) return L"(none)";
  return buffer;
}

// What an installation of the fuller kind leaves, planted: an association
// that had an earlier value, a shared file at its last count, a font, a
// start-menu folder, the product key and the recorded registry lines.
TEST(UninstallRun, PlantedItemsOfAFullerInstallation) {
  Installed p{probe_folder() + L"\\" + unique(L"planted"), unique(L"QxPlanted")};
  install(p, PRODUCT_UNINSTALL_AUTOMATIC);
  std::wstring ext = L".qxrt" + std::to_wstring(GetCurrentProcessId()), program = L"QxRt.Doc" + ext;
  set_text(HKEY_CLASSES_ROOT, ext, nullptr, program);
  // The name of this value is the product's name and " Backup". The uninstaller must put
  // "Earlier.Doc" back as the default value and then drop the backup.
  set_text(HKEY_CLASSES_ROOT, ext, L"Probe Removal Backup", L"Earlier.Doc");
  set_text(HKEY_CLASSES_ROOT, program + L"\\shell\\open\\command", nullptr, L"probe.exe \"%1\"");
  append_to_file(p.folder + L"\\uninst\\Uninstall.DAT", "\r\n\r\n[Associations]\r\n" +
                                                          std::string(ext.begin(), ext.end()) + "~!~" +
                                                          std::string(program.begin(), program.end()) + "~!~open~!~\r\n");
  std::wstring shared = p.folder + L"\\shared.dll";
  ScratchFolder::write(shared, "x");
  const std::wstring counts = L"Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
  // With a count of 1 this product is the last user of the file, so taking its share away leaves
  // none, and both the file and its count must go.
  DWORD one = 1;
  RegSetKeyValueW(HKEY_LOCAL_MACHINE, counts.c_str(), shared.c_str(), REG_DWORD, &one, sizeof one);
  set_entry_text(p, L"SharedFiles", L"\"" + shared + L"\";");
  wchar_t windows[MAX_PATH];
  GetWindowsDirectoryW(windows, MAX_PATH);
  std::wstring font_file = L"qxrt" + std::to_wstring(GetCurrentProcessId()) + L".ttf";
  std::wstring font_path = std::wstring(windows) + L"\\Fonts\\" + font_file;
  ScratchFolder::write(font_path, "x");
  const std::wstring fonts = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
  set_text(HKEY_LOCAL_MACHINE, fonts, L"Qx Round Trip (TrueType)", font_file);
  set_entry_text(p, L"ProductFonts", L"\"Qx Round Trip (TrueType)\" \"" + font_file + L"\"");

  // The start-menu folder, the product key in the machine and the user's
  // hive, and the recorded registry lines (one below every user's hive).
  std::wstring vendor = L"QxRtVendor" + std::to_wstring(GetCurrentProcessId());
  wchar_t programs[MAX_PATH];
  ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_PROGRAMS, nullptr, 0, programs), S_OK);
  std::wstring menu = std::wstring(programs) + L"\\" + vendor;
  CreateDirectoryW(menu.c_str(), nullptr);
  CreateDirectoryW((menu + L"\\Probe").c_str(), nullptr);
  set_entry_text(p, L"ProductStartMenu", vendor + L"\\Probe");
  // In the machine hive the vendor key holds nothing but the product, so it must go too once that
  // is empty. In the user's hive it also holds "Lines", so there only the product key is checked.
  set_text(HKEY_LOCAL_MACHINE, L"Software\\" + vendor + L"\\Product\\Settings", L"v", L"1");
  set_text(HKEY_CURRENT_USER, L"Software\\" + vendor + L"\\Product", L"v", L"1");
  set_text(HKEY_CURRENT_USER, L"Software\\" + vendor + L"\\Lines\\Empty", L"v", L"1");
  set_text(HKEY_CURRENT_USER, L"Software\\" + vendor + L"\\Lines\\Values", L"gone", L"1");
  set_entry_text(p, L"ProductRegistry", vendor + L"\\Product");
  std::string vendor_8(vendor.begin(), vendor.end());
  // The line that names only a key removes the key "Empty". The other line names the value "gone"
  // as well, and for it the test checks only that this value has disappeared.
  append_to_file(p.folder + L"\\uninst\\Uninstall.DAT",
                 "\r\n\r\n[Registry2]\r\n\\HKAU\\Software\\" + vendor_8 + "\\Lines\\Empty\r\n\\HKCU\\Software\\" +
                     vendor_8 + "\\Lines\\Values,gone,1,x,2\r\n");

  ProbeRun r = uninstall(p.uninstaller(), p.key);
  EXPECT_EQ(r.exit_code, 0u);
  EXPECT_TRUE(r.boxes().empty());
  EXPECT_FALSE(ScratchFolder::exists(menu));
  EXPECT_FALSE(key_exists(HKEY_LOCAL_MACHINE, L"Software\\" + vendor));
  EXPECT_FALSE(key_exists(HKEY_CURRENT_USER, L"Software\\" + vendor + L"\\Product"));
  EXPECT_FALSE(key_exists(HKEY_CURRENT_USER, L"Software\\" + vendor + L"\\Lines\\Empty"));
  EXPECT_EQ(text_of(HKEY_CURRENT_USER, L"Software\\" + vendor + L"\\Lines\\Values", L"gone"), L"(none)");
  delete_key(HKEY_CURRENT_USER, L"Software\\" + vendor);
  // These two calls matter only if the uninstallation left the folders behind; otherwise they fail
  // without effect. The calls at the end of the test do the same for the other planted items.
  RemoveDirectoryW((menu + L"\\Probe").c_str());
  RemoveDirectoryW(menu.c_str());
  EXPECT_EQ(text_of(HKEY_CLASSES_ROOT, ext, nullptr), L"Earlier.Doc");
  EXPECT_EQ(text_of(HKEY_CLASSES_ROOT, ext, L"Probe Removal Backup"), L"(none)");
  EXPECT_FALSE(key_exists(HKEY_CLASSES_ROOT, program));
  EXPECT_FALSE(ScratchFolder::exists(shared));
  // Its count went with it.
  DWORD count = 7, size = sizeof count;
  // The value must be missing altogether; a count of 0 left behind would fail this check.
  EXPECT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, counts.c_str(), shared.c_str(), RRF_RT_REG_DWORD, nullptr, &count, &size),
            ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(ScratchFolder::exists(font_path));
  EXPECT_EQ(text_of(HKEY_LOCAL_MACHINE, fonts, L"Qx Round Trip (TrueType)"), L"(none)");
  EXPECT_FALSE(key_exists(HKEY_LOCAL_MACHINE, p.entry()));
  delete_key(HKEY_CLASSES_ROOT, ext);
  RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, counts.c_str(), shared.c_str());
  DeleteFileW(font_path.c_str());
}

// A package that cannot be removed stays in the rewritten record, and the
// entry stays with it.
TEST(UninstallRun, APackageThatStaysKeepsTheRecordAndTheEntry) {
  Installed p{probe_folder() + L"\\" + unique(L"package"), unique(L"QxPackage")};
  install(p, 0);
  // This file is never created, so the removal of the package is bound to fail.
  std::wstring package = p.folder + L"\\missing.msi";
  std::string line = "\"" + std::string(package.begin(), package.end()) + "\",2";
  append_to_file(p.folder + L"\\uninst\\Uninstall.DAT", "\r\n\r\n[MSI]\r\n" + line + "\r\n");
  ProbeRun r = uninstall(p.uninstaller(), p.key, "6,1");
  EXPECT_EQ(r.exit_code, 0u);
  EXPECT_NE(std::find(r.lines.begin(), r.lines.end(), "status U108"), r.lines.end());
  ASSERT_EQ(r.boxes().size(), 2u);
  // The code at the end of the message is left out of the comparison, so the test does not depend
  // on which error the system gives.
  const std::string failed = "U20|U10Failed to uninstall missing.msi, code ";
  EXPECT_EQ(r.boxes()[1].compare(0, failed.size(), failed), 0) << r.boxes()[1];
  EXPECT_FALSE(ScratchFolder::exists(p.folder + L"\\readme.txt"));
  std::string record = std_of(read_whole_file(p.folder + L"\\uninst\\Uninstall.DAT"));
  // The failed package's line must be in the record exactly as it was, so that a later run can try
  // it again.
  EXPECT_NE(record.find("[MSI]\r\n" + line + "\r\n"), std::string::npos) << record;
  EXPECT_TRUE(key_exists(HKEY_LOCAL_MACHINE, p.entry()));
}

// A program of the product is closed by the first closing pass, before the
// question (so also when the answer is No).
TEST(UninstallRun, ProgramsClosedBeforeTheQuestion) {
  Installed p{probe_folder() + L"\\" + unique(L"closing"), unique(L"QxClosing")};
  install(p, 0);
  // Class, title, program and mode, with the title and the program left empty, so only the window
  // class picks the target.
  append_to_file(p.folder + L"\\uninst\\Uninstall.DAT", "\r\n\r\n[AutoClose]\r\nQxUninstallTarget,,,0\r\n");
  CloseTarget target(L"QxUninstallTarget", L"Probe document");
  // The window has to exist before the uninstaller starts, or the closing pass would find nothing
  // to close.
  ASSERT_TRUE(target.ready);
  ProbeRun r = uninstall(p.uninstaller(), p.key, "7");
  EXPECT_EQ(r.exit_code, 1u);
  EXPECT_EQ(target.finish(), 10u);
  // One "close" after "ready": the window was asked to close once, although the answer to the
  // question was No.
  EXPECT_EQ(target.text, "ready\nclose\n");
  EXPECT_TRUE(ScratchFolder::exists(p.folder + L"\\readme.txt"));
}

// The install run's own batches, its deletions and its restart; the
// deletions recorded for the uninstall run there.
TEST(UninstallRun, InstallBatchesDeletionsAndRestartThenTheRecordedDeletions) {
  Installed p{probe_folder() + L"\\" + unique(L"deleting"), unique(L"QxDeleting")};
  std::wstring out = probe_folder() + L"\\" + unique(L"batches") + L".txt";
  std::string out_8(out.begin(), out.end());
  // The folder and the old file must be there before the installation, because the deletion at
  // install time has to find something.
  CreateDirectoryW(p.folder.c_str(), nullptr);
  ScratchFolder::write(p.folder + L"\\old.log", "from an earlier version");
  SetupScript s = product_script(p, PRODUCT_UNINSTALL_AUTOMATIC | PRODUCT_RESTART_PENDING | PRODUCT_KEEP_LOG);
  // The first line writes to the test's file, while the second prints to the batch's own output,
  // which must reach the log because this batch is named.
  s.batches[0].assign(("echo pre [%InstallDir%]>>\"" + out_8 + "\"\r\necho seen in the log").c_str());
  s.batches[1].assign(("echo post>>\"" + out_8 + "\"").c_str());
  s.batches[2].assign(("echo exit>>\"" + out_8 + "\"").c_str());
  // Condition 0 with an empty value deletes without a test. It is done at install time and must
  // not turn up in the record, while the next rule is left alone now and recorded.
  add_deletion(s, "old.log", 0, "", CONDITIONAL_DELETE_AT_INSTALL);
  add_deletion(s, "*.tmp", CONDITION_SIZE_AT_LEAST, "100", CONDITIONAL_DELETE_AT_UNINSTALL);
  // The first batch is named: its run and its output are logged.
  ProbeRun r = install_script(s, PRODUCT2_PRE_BATCH_NAMED);
  EXPECT_EQ(r.exit_code, 1u);
  std::string log = std_of(read_whole_file(p.folder + L"\\uninst\\Install.log"));
  EXPECT_NE(log.find("\r\nRunning Pre-Installation Batch...\r\nseen in the log\r\n"), std::string::npos) << log;
  // The second batch has no name flag, so the log must not mention it, though its output below
  // shows that it ran.
  EXPECT_EQ(log.find("Post-Installation"), std::string::npos) << log;
  std::string folder(p.folder.begin(), p.folder.end());
  // All three batches append to the same file, so its lines also prove their order.
  EXPECT_EQ(std_of(read_whole_file(out)), "pre [" + folder + "]\r\npost\r\nexit\r\n");
  EXPECT_FALSE(ScratchFolder::exists(p.folder + L"\\old.log"));
  bool restarted = false;
  for (const std::string& l : r.lines)
    if (l.compare(0, 9, "shutdown ") == 0 && l.find("80040002") != std::string::npos) restarted = true;
  EXPECT_TRUE(restarted);
  std::string record = std_of(read_whole_file(p.folder + L"\\uninst\\Uninstall.DAT"));
  EXPECT_NE(record.find("[ConditionalDelete]\r\n*.tmp,5,100,8\r\n"), std::string::npos) << record;
  EXPECT_EQ(record.find("old.log"), std::string::npos) << record;
  // A file of 100 bytes meets "at least 100"; one of 99 does not.
  ScratchFolder::write(p.folder + L"\\big.tmp", std::string(100, 'b').c_str());
  ScratchFolder::write(p.folder + L"\\small.tmp", std::string(99, 's').c_str());
  r = uninstall(p.uninstaller(), p.key);
  EXPECT_EQ(r.exit_code, 0u);
  EXPECT_FALSE(ScratchFolder::exists(p.folder + L"\\big.tmp"));
  // A file spared by its condition is no failure: it stays, and the entry is removed all the same.
  EXPECT_TRUE(ScratchFolder::exists(p.folder + L"\\small.tmp"));
  EXPECT_FALSE(key_exists(HKEY_LOCAL_MACHINE, p.entry()));
  DeleteFileW(out.c_str());
}

// The script's support offer and uninstall notify address reach the entry;
// a taken offer opens the link and removes nothing, a clean removal
// requests the address (the version put in) before the program ends.
TEST(UninstallRun, SupportOfferAndNotifyAddressFromTheScript) {
  // Reads up to the empty line that ends the request's header, then answers with an empty body and
  // closes, so that the client does not wait for more.
  TcpPeer peer("127.0.0.1", [](PeerConnection& c) {
    c.read_until("\r\n\r\n");
    c.send_bytes("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  });
  // The placeholder %version% must reach the entry unchanged and is replaced only when the address
  // is requested, by the product's version 3.1.
  std::string address = "http://127.0.0.1:" + std::to_string(peer.port()) + "/gone?v=%version%";
  Installed p{probe_folder() + L"\\" + unique(L"offer"), unique(L"QxOffer")};
  SetupScript s = product_script(p, 0);
  s.support_offer.assign("https://127.0.0.1/help");
  s.notify[NOTIFY_UNINSTALL].assign(address.c_str());
  ASSERT_EQ(install_script(s).exit_code, 1u);
  EXPECT_EQ(text_of(HKEY_LOCAL_MACHINE, p.entry(), L"SupportOffer"), L"https://127.0.0.1/help");
  EXPECT_EQ(text_of(HKEY_LOCAL_MACHINE, p.entry(), L"NotifyURL"), std::wstring(address.begin(), address.end()));
  ProbeRun r = uninstall(p.uninstaller(), p.key, "6,1001");
  EXPECT_TRUE(r.has_line("support offer https://127.0.0.1/help"));
  EXPECT_TRUE(r.has_line("shell open https://127.0.0.1/help"));
  EXPECT_TRUE(ScratchFolder::exists(p.folder + L"\\readme.txt"));
  // Taking the offer removes nothing, so the address must not have been requested yet.
  EXPECT_EQ(peer.connections(), 0);
  // An offer that is no link is not made.
  set_entry_text(p, L"SupportOffer", L"www.example.org");
  // One answer is enough this time: the offer is dropped because its text does not begin like a
  // link, and the run goes straight from the question to the removal.
  r = uninstall(p.uninstaller(), p.key, "6");
  EXPECT_EQ(r.exit_code, 0u);
  for (const std::string& l : r.lines) EXPECT_NE(l.compare(0, 14, "support offer "), 0) << l;
  EXPECT_FALSE(ScratchFolder::exists(p.folder + L"\\readme.txt"));
  EXPECT_FALSE(key_exists(HKEY_LOCAL_MACHINE, p.entry()));
  peer.stop();
  // Exactly one request over both runs, so it belongs to the removal.
  ASSERT_EQ(peer.received().size(), 1u);
  EXPECT_EQ(peer.received()[0].rfind("GET /gone?v=3.1 HTTP/1.1\r\n", 0), 0u) << peer.received()[0];
}

// The real program as the uninstaller, with its own background and progress
// windows (automatic: no question is asked), removes the product and ends.
TEST(UninstallRun, TheRealProgramRemovesBehindItsOwnWindows) {
  Installed p{probe_folder() + L"\\" + unique(L"real"), unique(L"QxReal")};
  // The first uninstall batch keeps the progress window up a while.
  install(p, PRODUCT_UNINSTALL_AUTOMATIC | PRODUCT_PROGRESS_WINDOW | PRODUCT_UNINSTALL_BATCH1_HIDDEN, "echo removing");
  // The windows of other processes seen while the uninstaller runs.
  std::atomic<bool> running{true}, background_seen{false}, progress_seen{false};
  // The callback of EnumWindows cannot capture anything, so the two flags reach it as pointers in
  // this struct, passed through the LPARAM.
  struct Seen {
    std::atomic<bool>* background;
    std::atomic<bool>* progress;
  } seen{&background_seen, &progress_seen};
  std::thread watcher([&] {
    while (running) {
      EnumWindows(
          [](HWND w, LPARAM l) -> BOOL {
            DWORD process = 0;
            GetWindowThreadProcessId(w, &process);
            // Windows of the test process itself are skipped, as one of them might match by
            // chance. Returning TRUE goes on to the next window.
            if (process == GetCurrentProcessId()) return TRUE;
            wchar_t name[64] = {}, title[64] = {};
            GetClassNameW(w, name, 64);
            // Reads the title without sending the window a message, so a busy window of another
            // process cannot hold up the watcher.
            InternalGetWindowText(w, title, 64);
            Seen* s = reinterpret_cast<Seen*>(l);
            if (std::wstring(name) == L"VOV Window Class") *s->background = true;
            // #32770 is the class of every standard Windows dialog, so the title is needed too:
            // U55 is the caption text that product_script sets.
            if (std::wstring(name) == L"#32770" && std::wstring(title) == L"U55") *s->progress = true;
            return TRUE;
          },
          reinterpret_cast<LPARAM>(&seen));
      Sleep(1);
    }
  });
  // Runs installer.exe instead of the probe. Its windows are real, so the watcher has to find them
  // from outside; the probe's report lines are no help here.
  ProbeRun r = run_installer(read_whole_file(test_program_path(L"installer.exe")), L"/U:\"" + p.key + L"\"",
                             L"real_uninstall.exe");
  // Must come before the join, since the watcher's loop ends only when this flag is cleared.
  running = false;
  watcher.join();
  wait_for_self_delete_batch();
  EXPECT_TRUE(background_seen);
  EXPECT_TRUE(progress_seen);
  EXPECT_EQ(r.exit_code, 0u);
  EXPECT_FALSE(ScratchFolder::exists(p.folder + L"\\readme.txt"));
  EXPECT_FALSE(key_exists(HKEY_LOCAL_MACHINE, p.entry()));
}

}  // namespace
