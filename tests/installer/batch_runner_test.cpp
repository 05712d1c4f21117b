// The batch runner: its PAUSE filter, code-page line, variable lines and a
// real run through the command interpreter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer/batch_runner.h"
#include "installer/install_log.h"
#include "installer/installer_globals.h"
#include "installer/installer_variables.h"
#include "qx/system/environment.h"
#include "qx/system/file_ops.h"
#include "qx/system/file_transfer.h"
#include "qx/system/folders.h"
#include "qx/system/message_seam.h"
#include "qx/system/os_version.h"
#include "tests/installer/installer_test_support.h"

namespace {

// Checks how the installer's commands become a batch file and what happens when it runs. The
// fixture sets up the global settings, the installer's own path and a message hook, which the code
// under test reads, and puts them back afterwards. The first tests take the text steps one by one,
// then batch_file_text is checked with the steps joined, and the last tests start the real command
// interpreter and look at the files and the log it leaves.
int boxes_shown = 0;
// Answers OK at once, so an unexpected message box raises the count and does not stop the run
// waiting for a click.
int count_box(const wchar_t*, const wchar_t*, unsigned) {
  boxes_shown++;
  return IDOK;
}

class BatchRunner : public ::testing::Test {
 protected:
  void SetUp() override {
    // The globals are built by hand here, before the first value is stored in them, and destroyed
    // in TearDown.
    installer_settings.construct();
    setup_script.construct();
    InstallerSettings& s = *installer_settings;
    s.install_folder_w = wide_of(L"E:\\Apps\\Tabby");
    s.product_name_w = wide_of(L"Tabby");
    s.version_w = wide_of(L"5.0");
    s.old_version_w = wide_of(L"4.12.1");
    previous_path = installer_variables_own_path_set(L"D:\\setups\\tabby-setup.exe");
    previous_hook = system_message_hook_set(count_box);
    boxes_shown = 0;
  }
  void TearDown() override {
    system_message_hook_set(previous_hook);
    installer_variables_own_path_set(previous_path);
    // The seam is a member of the fixture, so the pointer to it must be withdrawn before the
    // fixture goes away.
    os_version_seam_set(nullptr);
    installer_settings.destroy();
    setup_script.destroy();
  }
  static std::vector<std::wstring> lines_of(const String& text_w) {
    std::vector<std::wstring> lines;
    std::wstring all = wstd_of(text_w), line;
    for (size_t i = 0; i < all.size(); i++) {
      // Only CR LF ends a line. A lone CR or LF stays in the text, where it makes a comparison
      // fail and so does not go unnoticed.
      if (all[i] == L'\r' && i + 1 < all.size() && all[i + 1] == L'\n') {
        lines.push_back(line);
        line.clear();
        i++;
      } else {
        line += all[i];
      }
    }
    // Text after the last CR LF counts as a line, but a closing CR LF does not add an empty one.
    if (!line.empty()) lines.push_back(line);
    return lines;
  }
  void pretend_windows(DWORD major, DWORD minor) {
    // Starts from a fresh seam, so a second call in the same test keeps nothing from the first.
    seam = OS_VersionSeam();
    seam.version.dwOSVersionInfoSize = sizeof(seam.version);
    seam.version.dwPlatformId = VER_PLATFORM_WIN32_NT;
    seam.version.dwMajorVersion = major;
    seam.version.dwMinorVersion = minor;
    os_version_seam_set(&seam);
  }
  const wchar_t* previous_path = nullptr;
  SystemMessageHook previous_hook = nullptr;
  OS_VersionSeam seam;
};

struct PauseCase {
  const wchar_t* text;
  const wchar_t* expected;
};

// A line goes only if it is the bare word in any case, with blanks around it or a single "@"
// before it. "pause now", "@@pause" and "PAUSED" therefore stay, and so does the word inside an
// echo.
TEST_F(BatchRunner, PauseLinesGoOthersStay) {
  const PauseCase cases[] = {
      {L"@pause\r\necho a\r\n", L"echo a\r\n"},
      {L" PAUSE \r\necho a", L"echo a"},
      {L"\tPause\nnext\n", L"next\n"},
      {L"pause now\r\n", L"pause now\r\n"},
      {L"@@pause\r\n", L"@@pause\r\n"},
      {L"echo pause\r\npause", L"echo pause\r\n"},
      {L"PAUSED\r\n", L"PAUSED\r\n"},
      {L"", L""},
  };
  for (const PauseCase& c : cases) {
    EXPECT_EQ(wstd_of(batch_remove_pause_lines(wide_of(c.text))), c.expected) << c.text;
  }
}

TEST_F(BatchRunner, CodePageLineFollowsTheText) {
  pretend_windows(6, 1);
  // Plain ASCII needs no more than code page 1252, even where UTF-8 could be used.
  EXPECT_EQ(std_of(batch_add_code_page_line(wide_of(L"echo a\r\n"))), "@chcp 1252 >nul\r\necho a\r\n");
  // The second character does not exist in code page 1252, so the whole text changes to UTF-8 and
  // the chcp line changes with it.
  EXPECT_EQ(std_of(batch_add_code_page_line(wide_of(L"echo \u00e9\u4e2d\r\n"))),
            "@chcp 65001 >nul\r\necho \xc3\xa9\xe4\xb8\xad\r\n");
  pretend_windows(6, 0);
  // Version 6.0 keeps code page 1252 for the same text: the first character becomes the byte E9
  // and the second is lost as "?".
  EXPECT_EQ(std_of(batch_add_code_page_line(wide_of(L"echo \u00e9\u4e2d\r\n"))), "@chcp 1252 >nul\r\necho \xe9?\r\n");
}

TEST_F(BatchRunner, VariableLinesInOrderAndQuoted) {
  std::vector<std::wstring> lines = lines_of(batch_variable_lines());
  // One echo line and 42 variables; the fixed positions below depend on this order.
  ASSERT_EQ(lines.size(), 43u);
  EXPECT_EQ(lines[0], L"@echo off");
  EXPECT_EQ(lines[1], L"SET \"InstallDir=E:\\Apps\\Tabby\"");
  EXPECT_EQ(lines[2], L"SET \"InstallDrive=E:\"");
  EXPECT_EQ(lines[9], L"SET \"InstallerDrive=D:\"");
  EXPECT_EQ(lines[8], L"SET \"InstallerFilename=tabby-setup.exe\"");
  EXPECT_EQ(lines[39], L"SET \"Version=5.0\"");
  EXPECT_EQ(lines[40], L"SET \"OldVersion=4.12.1\"");
  EXPECT_EQ(lines[41], L"SET \"OldVersionMajor=4\"");
  EXPECT_EQ(lines[42], L"SET \"OldVersionMinor=12\"");

  installer_settings->old_version_w = String();
  installer_settings->install_folder_w = wide_of(L"E:\\a&b|c<d>e^f 100%");
  lines = lines_of(batch_variable_lines());
  // Inside the quotes & | < > and ^ stand for themselves and stay as they are. A percent sign
  // would still start a variable there, so it is doubled.
  EXPECT_EQ(lines[1], L"SET \"InstallDir=E:\\a&b|c<d>e^f 100%%\"");
  EXPECT_EQ(lines[41], L"SET \"OldVersionMajor=\"");
  installer_settings->product_name_w = wide_of(L"Tabby\r\ndel *.*");
  lines = lines_of(batch_variable_lines());
  ASSERT_EQ(lines.size(), 43u);
  // CR and LF each become a space. Left in, they would end the SET line and the rest of the name
  // would run as a command of its own.
  EXPECT_EQ(lines[21], L"SET \"ProductName=Tabby  del *.*\"");
  EXPECT_EQ(lines[42], L"SET \"OldVersionMinor=\"");
}

TEST_F(BatchRunner, FileTextHasCodePageHeaderAndCrLfEnds) {
  pretend_windows(6, 1);
  // The input ends one line with LF alone, one with CR alone and the last with nothing; all come
  // out with CR LF.
  std::string text = std_of(batch_file_text(bytes_of("echo one\n@PAUSE\recho two"), true));
  // Searching backwards from position 0 can match only at the start of the text.
  EXPECT_EQ(text.rfind("@chcp 1252 >nul\r\n@echo off\r\nSET \"InstallDir=", 0), 0u) << text;
  size_t commands = text.find("SET \"OldVersionMinor=12\"\r\n");
  ASSERT_NE(commands, std::string::npos);
  // 26 is the length of the line just found, its CR LF included, so the comparison begins at the
  // first command.
  EXPECT_EQ(text.substr(commands + 26), "echo one\r\necho two\r\n");
  // With false as the second argument the PAUSE line is kept.
  text = std_of(batch_file_text(bytes_of("@PAUSE\r\n"), false));
  EXPECT_NE(text.find("\r\n@PAUSE\r\n"), std::string::npos);
}

TEST_F(BatchRunner, EmptyCommandsAreDone) {
  EXPECT_TRUE(run_batch(BatchRequest()));
  EXPECT_EQ(boxes_shown, 0);
}

TEST_F(BatchRunner, InterpreterIsFound) {
  String path = command_interpreter_path();
  EXPECT_TRUE(path_exists_w(path)) << std_of(path);
}

// The batch sees the folder's name exactly, "&" and "%" included, runs in
// the install folder and leaves no file behind.
TEST_F(BatchRunner, RunsInTheInstallFolderWithExactValues) {
  String folder = temp_folder_w();
  // Without its closing backslash the folder can be joined with names that begin with one.
  folder.drop_suffix_char_w(L'\\');
  folder.append_w(L"\\batch run & 100%");
  create_folder_w(folder);
  installer_settings->install_folder_w = folder;
  BatchRequest r;
  // SET with the start of a name lists every variable that begins so, which is how one command
  // prints both version parts. The relative file name lands in the folder the batch runs in.
  r.commands = bytes_of("set InstallDir> values.txt\r\nset OldVersionM>> values.txt\r\n@pause\r\n");
  r.hidden = true;
  ASSERT_TRUE(run_batch(r));
  String values;
  String values_path = folder;
  values_path.append_w(L"\\values.txt");
  ASSERT_EQ(file_load_w(values_path, values), 0);
  std::string got = std_of(values);
  EXPECT_NE(got.find("InstallDir="), std::string::npos);
  // The doubled percent sign must come back as a single one once the interpreter has read the
  // line.
  EXPECT_NE(got.find("\\batch run & 100%\r\n"), std::string::npos) << got;
  EXPECT_NE(got.find("OldVersionMajor=4\r\nOldVersionMinor=12\r\n"), std::string::npos) << got;
  String batch_path = folder;
  batch_path.append_w(L"\\SETUPBAT.BAT");
  EXPECT_FALSE(path_exists_w(batch_path));
  file_delete_w(values_path, 0);
  remove_folder_w(folder);
  EXPECT_EQ(boxes_shown, 0);
}

// With a title the run is logged and what the batch prints is captured
// into the log; a missing install folder runs it in the temporary folder.
TEST_F(BatchRunner, TitledRunCapturesItsOutput) {
  installer_settings->install_folder_w = wide_of(L"C:\\no such folder\\tabby");
  // The log body has to be open before the run for the output to have somewhere to go.
  ASSERT_TRUE(log_body_open());
  BatchRequest r;
  r.commands = bytes_of("echo hello from the batch\r\n");
  r.title_w = wide_of(L"Post-Installation Batch");
  r.hidden = true;
  EXPECT_TRUE(run_batch(r));
  String body;
  // Loaded before log_body_discard(), while the body can still be read.
  file_load_w(log_body_path(), body);
  log_body_discard();
  std::string log = std_of(body);
  EXPECT_NE(log.find("\r\nRunning Post-Installation Batch...\r\nhello from the batch\r\n\r\n"), std::string::npos)
      << log;
  String temp = temp_folder_w();
  temp.drop_suffix_char_w(L'\\');
  // Copied before temp itself is extended with the name of the batch file.
  String capture = temp;
  capture.append_w(L"\\sv_batch.log");
  temp.append_w(L"\\SETUPBAT.BAT");
  EXPECT_FALSE(path_exists_w(capture));
  EXPECT_FALSE(path_exists_w(temp));
}

}  // namespace
