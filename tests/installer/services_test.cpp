// Error boxes, the cancel question, the status line, the uninstall paths,
// the date test and the blank tests.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <string>
#include <vector>

#include "installer/installer_globals.h"
#include "installer/installer_services.h"
#include "installer/installer_texts.h"
#include "qx/system/file_ops.h"
#include "qx/system/message_seam.h"
#include "qx/system/shell_dialogs.h"
#include "tests/installer/installer_test_support.h"
#include "tests/support/child_process.h"

namespace {

// Tests the installer's service functions by replacing the user interface with recorders. The
// message hook stores each box and answers with a preset button, the page hook stores the status
// line, and the folder-browser runner is swapped for functions that return a fixed choice. The
// fixture builds the global settings, switches and script before each of its tests and tears them
// down after it, so a test only sets the fields it needs, calls the service and reads the
// recorders. The hidden-command test works without the fixture, on real files and processes.
struct Box {
  std::wstring text;
  std::wstring caption;
  unsigned style;
};
std::vector<Box> boxes;
// Returned for every recorded box. SetUp puts it back to IDOK, so a test that needs another button
// sets it before its call.
int box_answer = IDOK;

// Takes the place of the real message box, so no test waits for a click. The texts are copied into
// the Box, which lets them be checked after the caller's strings are gone.
int record_box(const wchar_t* text, const wchar_t* caption, unsigned style) {
  boxes.push_back({text, caption, style});
  return box_answer;
}

std::wstring shown_status;
void record_status(const String& text_w) { shown_status = wstd_of(text_w); }

class InstallerServices : public ::testing::Test {
 protected:
  void SetUp() override {
    boxes.clear();
    box_answer = IDOK;
    // The hook is shared by the whole process; the former one is kept so that TearDown can put it
    // back.
    previous = system_message_hook_set(record_box);
    installer_settings.construct();
    installer_switches.construct();
    setup_script.construct();
    *setup_script = new_setup_script(L"Tabby", 120);
    installer_settings->texts_read = true;
    installer_settings->language = 0;
    installer_settings->product_name_w = wide_of(L"Tabby");
  }
  void TearDown() override {
    system_message_hook_set(previous);
    installer_settings.destroy();
    installer_switches.destroy();
    setup_script.destroy();
    // StatusTextRecordsTheTick installs record_status here; without the reset later tests would
    // keep calling it.
    installer_page_hooks = InstallerPageHooks{};
  }
  void set_text(int t, const wchar_t* text) { setup_script->texts_w.get(t)->assign_w(text); }
  SystemMessageHook previous = nullptr;
};

// One row of the error-box table: the inputs, whether a box is expected, and its caption. Rows
// with no box hold a null caption, which is never read because the loop moves on first.
struct ErrorBoxCase {
  const char* name;
  bool automatic;
  bool flag35;
  const wchar_t* caption21;
  const wchar_t* text;
  bool shown;
  const wchar_t* caption;
};

TEST_F(InstallerServices, ErrorBoxes) {
  const ErrorBoxCase cases[] = {
      {"plain", false, false, L"Oops", L"Broken", true, L"Oops"},
      {"no caption text", false, false, L"", L"Broken", true, L"Error"},
      {"empty text", false, false, L"Oops", L"", false, nullptr},
      {"automatic", true, false, L"Oops", L"Broken", false, nullptr},
      {"automatic with bit 35", true, true, L"Oops", L"Broken", true, L"Oops"},
  };
  for (const ErrorBoxCase& c : cases) {
    // Emptied for each row, so the size below counts this row's boxes only.
    boxes.clear();
    installer_settings->automatic = c.automatic;
    setup_script->product_flags = c.flag35 ? PRODUCT_ERRORS_IN_AUTOMATIC_MODE : 0;
    set_text(TEXT_ERROR_CAPTION, c.caption21);
    installer_error_box(wide_of(c.text));
    // ASSERT rather than EXPECT: the lines below index boxes[0], which must not happen on an empty
    // list.
    ASSERT_EQ(boxes.size(), c.shown ? 1u : 0u) << c.name;
    if (!c.shown) continue;
    EXPECT_EQ(boxes[0].text, c.text) << c.name;
    EXPECT_EQ(boxes[0].caption, c.caption) << c.name;
    // The style packs several choices into one number, so the icon bits are masked out before they
    // are compared.
    EXPECT_EQ(boxes[0].style & MB_ICONMASK, static_cast<unsigned>(MB_ICONSTOP)) << c.name;
    EXPECT_NE(boxes[0].style & MB_SETFOREGROUND, 0u) << c.name;
  }
}

TEST_F(InstallerServices, EightBitAndFormattedBoxes) {
  installer_error_box_8("caf\xe9");
  FormatArgument arguments[] = {FormatArgument::of(L"D")};
  // One argument is passed: %s takes "D", while %n is no placeholder here and stays in the text as
  // it is.
  installer_error_boxf(wide_of(L"Drive %s %n missing"), arguments, 1);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, L"caf\x00e9");
  EXPECT_EQ(boxes[1].text, L"Drive D %n missing");
}

TEST_F(InstallerServices, CancelQuestionAnsweredNo) {
  set_text(TEXT_CONFIRM_CANCEL, L"Really cancel?");
  set_text(TEXT_QUESTION_CAPTION, L"Question");
  box_answer = IDNO;
  confirm_cancel();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"Really cancel?");
  EXPECT_EQ(boxes[0].caption, L"Question");
  // Only the button bits are compared; icon and other style bits may change without failing this
  // test.
  EXPECT_EQ(boxes[0].style & MB_TYPEMASK, static_cast<unsigned>(MB_YESNO));
}

TEST_F(InstallerServices, StatusTextRecordsTheTick) {
  set_text(29, L"Reading <product>");
  installer_page_hooks.show_status = record_status;
  // Zeroed first, so any other value afterwards shows that set_status_text wrote the tick.
  activity_tick = 0;
  set_status_text(29);
  EXPECT_EQ(shown_status, L"Reading Tabby");
  EXPECT_NE(activity_tick, 0u);
}

TEST_F(InstallerServices, UninstallPaths) {
  installer_settings->install_folder_w = wide_of(L"C:\\Apps\\Tabby");
  installer_settings->uninstall_subdir_w = wide_of(L"Uninst");
  EXPECT_EQ(wstd_of(install_log_path()), L"C:\\Apps\\Tabby\\Uninst\\Install.log");
  EXPECT_EQ(wstd_of(uninstall_dat_path()), L"C:\\Apps\\Tabby\\Uninst\\Uninstall.DAT");
  // With no subfolder the log lies directly in the install folder, without a doubled backslash.
  installer_settings->uninstall_subdir_w.clear();
  installer_settings->install_folder_w = wide_of(L"C:\\Apps\\T\x00e9");
  // The 8-bit path is UTF-8 behind a leading bar: U+00E9 comes out as the two bytes C3 A9.
  EXPECT_EQ(std_of(install_log_path_8()), "|C:\\Apps\\T\xc3\xa9\\Install.log");
}

TEST_F(InstallerServices, FileIsOlder) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  String path = wide_of((std::wstring(temp) + L"tabby_older_test.txt").c_str());
  HANDLE h = CreateFileW(path.c_str_w(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  FileTimestamp now;
  // The file's own time becomes the reference, and the dates a year either side are derived from
  // it, so the test needs no waiting. An equal time counts as not older.
  ASSERT_TRUE(file_times_w(path, now, false));
  FileTimestamp later = now;
  later.year += 1;
  FileTimestamp earlier = now;
  earlier.year -= 1;
  FileTimestamp no_time = later;
  no_time.hour = -1;
  EXPECT_TRUE(file_is_older(path, later));
  EXPECT_FALSE(file_is_older(path, earlier));
  EXPECT_FALSE(file_is_older(path, now));
  // A default timestamp gives true, and so does one whose hour is -1.
  EXPECT_TRUE(file_is_older(path, FileTimestamp{}));
  EXPECT_TRUE(file_is_older(path, no_time));
  // A file that does not exist counts as older, even against a date in the past.
  EXPECT_TRUE(file_is_older(wide_of(L"C:\\no\\such\\file.txt"), earlier));
  DeleteFileW(path.c_str_w());
}

std::wstring browse_title;
UINT browse_flags = 0;
// Takes the place of the folder dialog: it keeps the title and flags the service prepared and
// returns a fixed folder as the user's choice.
bool choose_folder(BROWSEINFOW* info, String& chosen) {
  browse_title = info->lpszTitle;
  browse_flags = info->ulFlags;
  chosen.assign_w(L"C:\\Chosen");
  return true;
}

TEST_F(InstallerServices, InstallFolderBrowser) {
  set_text(TEXT_BROWSE_INSTALL_FOLDER, L"Pick a folder for <product>");
  BrowseFolderRunner previous_runner = browse_folder_runner_set(choose_folder);
  // Browsing for drives only has to drop BIF_SHAREABLE, while BIF_RETURNONLYFSDIRS is expected in
  // both rows.
  const struct {
    uint64_t flags;
    bool shareable;
  } cases[] = {{0, true}, {PRODUCT_BROWSE_DRIVES_ONLY, false}};
  for (const auto& c : cases) {
    setup_script->product_flags = c.flags;
    String folder = wide_of(L"C:\\Start");
    EXPECT_TRUE(browse_install_folder(nullptr, folder));
    EXPECT_EQ(wstd_of(folder), L"C:\\Chosen");
    EXPECT_EQ(browse_title, L"Pick a folder for Tabby");
    EXPECT_EQ((browse_flags & BIF_SHAREABLE) != 0, c.shareable);
    EXPECT_NE(browse_flags & BIF_RETURNONLYFSDIRS, 0u);
  }
  // TearDown does not restore the runner, so the test has to do it itself.
  browse_folder_runner_set(previous_runner);
}

std::wstring browse_root;
// Answers with a folder two levels below the root the dialog was given. The buffer starts zeroed,
// so a missing root gives an empty browse_root and the comparison in the test fails.
bool choose_below_root(BROWSEINFOW* info, String& chosen) {
  browse_title = info->lpszTitle;
  wchar_t root[MAX_PATH] = {};
  if (info->pidlRoot) SHGetPathFromIDListW(info->pidlRoot, root);
  browse_root = root;
  chosen.assign_w((browse_root + L"\\Tabby\\Tools").c_str());
  return true;
}

TEST_F(InstallerServices, StartMenuBrowserIsRootedAtTheProgramsFolder) {
  set_text(TEXT_BROWSE_START_MENU, L"Start menu folder for <product>");
  BrowseFolderRunner previous_runner = browse_folder_runner_set(choose_below_root);
  // Mode 1 is rooted at the Programs folder of all users; modes 0 and 2 use that of the current
  // user.
  const struct {
    uint8_t shortcut_mode;
    int folder;
  } cases[] = {{0, CSIDL_PROGRAMS}, {1, CSIDL_COMMON_PROGRAMS}, {2, CSIDL_PROGRAMS}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shortcut_mode);
    setup_script->shortcut_mode = c.shortcut_mode;
    wchar_t expected_root[MAX_PATH] = {};
    ASSERT_EQ(SHGetFolderPathW(nullptr, c.folder, nullptr, SHGFP_TYPE_CURRENT, expected_root), S_OK);
    String folder = wide_of(L"Tabby");
    EXPECT_TRUE(browse_start_menu_folder(nullptr, folder));
    EXPECT_EQ(browse_root, expected_root);
    EXPECT_EQ(browse_title, L"Start menu folder for Tabby");
    // The root is cut off the chosen path: "<Programs>\Tabby\Tools" comes back as "Tabby\Tools".
    EXPECT_EQ(wstd_of(folder), L"Tabby\\Tools");
  }
  browse_folder_runner_set(previous_runner);
}

// A batch file that writes a marker file, in a temporary folder whose name
// holds a blank.
struct HiddenCommandFiles {
  std::wstring folder;
  std::wstring batch;
  std::wstring marker;
  // The process id in the folder name keeps test runs at the same time apart. The marker's path is
  // quoted inside the batch because of the blanks.
  HiddenCommandFiles() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    folder = std::wstring(temp) + L"tabby hidden " + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    batch = folder + L"\\make marker.bat";
    marker = folder + L"\\marker.txt";
    std::string text = "@echo made> \"" + std::string(marker.begin(), marker.end()) + "\"\r\n";
    HANDLE h = CreateFileW(batch.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(h);
  }
  // The files go first, since RemoveDirectoryW takes only an empty folder. Anything else a test
  // puts there it has to delete itself.
  ~HiddenCommandFiles() {
    DeleteFileW(marker.c_str());
    DeleteFileW(batch.c_str());
    RemoveDirectoryW(folder.c_str());
  }
  // The command is not waited for: the marker is looked for until it comes
  // (or half a minute passed).
  bool marker_made() const {
    for (int i = 0; i < 300; i++) {
      if (GetFileAttributesW(marker.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
      Sleep(100);
    }
    return false;
  }
};

TEST(InstallerHiddenCommand, RunsThroughTheInterpreterElseTheShell) {
  HiddenCommandFiles files;
  EXPECT_TRUE(run_hidden_command(wide_of(files.batch.c_str())));
  EXPECT_TRUE(files.marker_made());
  DeleteFileW(files.marker.c_str());
  // Without an interpreter the shell's "open" verb runs it (a program here:
  // Wine's shell runs batch files through the interpreter too).
  std::wstring program = files.folder + L"\\recorder.exe";
  ASSERT_TRUE(CopyFileW(test_program_path(L"command_recorder.exe").c_str(), program.c_str(), FALSE));
  std::wstring record = program + L".txt";
  wchar_t comspec[MAX_PATH] = {};
  GetEnvironmentVariableW(L"COMSPEC", comspec, MAX_PATH);
  // COMSPEC names a file that is not there, which leaves the interpreter out of reach and forces
  // the second way.
  SetEnvironmentVariableW(L"COMSPEC", (files.folder + L"\\no interpreter.exe").c_str());
  bool started = run_hidden_command(wide_of(program.c_str()));
  bool missing_started = run_hidden_command(wide_of((files.folder + L"\\missing.exe").c_str()));
  // The variable belongs to the whole test process, so both results are kept and checked only
  // after it is back. If it was unset before, the null pointer removes it again.
  SetEnvironmentVariableW(L"COMSPEC", comspec[0] ? comspec : nullptr);
  EXPECT_TRUE(started);
  EXPECT_FALSE(missing_started);
  bool recorded = false;
  for (int i = 0; i < 300 && !recorded; i++) {
    recorded = GetFileAttributesW(record.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (!recorded) Sleep(100);
  }
  EXPECT_TRUE(recorded);
  DeleteFileW(record.c_str());
  // Windows does not delete a program that is still running, so this tries for about ten seconds
  // (100 times 100 ms). It has to succeed before the destructor of files removes the folder.
  for (int i = 0; i < 100 && !DeleteFileW(program.c_str()); i++) Sleep(100);
}

TEST(InstallerBlankTexts, OnlyBlanksCrLfAndTabs) {
  const struct {
    const char* text;
    bool blank;
  } cases[] = {{"", true}, {" \r\n\t", true}, {" x ", false}, {"\v", false}, {"\xa0", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(is_blank_text(String(c.text)), c.blank) << c.text;
    String wide;
    // The cast keeps bytes above 0x7F positive: 0xA0 becomes U+00A0, the no-break space, which
    // must not count as blank. A signed char would be widened to 0xFFA0 instead.
    for (const char* p = c.text; *p; p++) wide.append_wchar(static_cast<unsigned char>(*p));
    EXPECT_EQ(is_blank_text_w(wide), c.blank) << c.text;
  }
}

}  // namespace
