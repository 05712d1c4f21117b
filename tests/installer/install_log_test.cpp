// The install log: its writers, its blocks and the end step.
#include "installer/install_log.h"

#include <gtest/gtest.h>

#include <string>

#include "installer/install_log_writer.h"
#include "installer/installer_globals.h"
#include "installer/installer_services.h"
#include "installer/installer_texts.h"
#include "qx/system/file_ops.h"
#include "qx/system/message_seam.h"
#include "qx/system/shell_verbs.h"
#include "tests/installer/installer_test_support.h"

namespace {

// Gathers one "title|text" line for each message box shown, so a test can check which boxes came
// up and in what order.
std::wstring boxes;

// Stands in for the system's message box. It answers IDNO, so a question about viewing the log is
// declined and the test goes on without anyone at the screen.
int record_box(const wchar_t* text, const wchar_t* title, unsigned style) {
  boxes += std::wstring(title) + L"|" + text + L"\n";
  return IDNO;
}

// The code under test works on global objects, so each test builds them anew in SetUp and destroys
// them in TearDown. The folder's name holds the process id, which keeps two test processes running
// at once out of each other's log.
class InstallLog : public ::testing::Test {
 protected:
  std::wstring base;
  void SetUp() override {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    base = std::wstring(folder) + L"install_log_test_" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(base.c_str(), nullptr);
    // The three globals must be constructed before the assignments below reach into them; TearDown
    // destroys them in the reverse order.
    installer_settings.construct();
    setup_script.construct();
    installer_files.construct();
    installer_settings->install_folder_w = wide_of(base.c_str());
    installer_settings->product_name_w = wide_of(L"Tabby");
    installer_settings->version_w = wide_of(L"2.1");
    setup_script->language_names_w.add_new()->assign_w(L"English");
    // This call comes before the direct writes to slots 31 to 43, which dereference what texts_w
    // holds there.
    installer_text_slot(50);
    *setup_script->texts_w[31] = wide_of(L"Failed to write");
    *setup_script->texts_w[40] = wide_of(L"View %s?");
    *setup_script->texts_w[41] = wide_of(L"Problems");
    *setup_script->texts_w[42] = wide_of(L"<product> is installed.");
    *setup_script->texts_w[43] = wide_of(L"Installation complete");
    boxes.clear();
    // The hook found here is kept, so TearDown can put it back whatever hook a test installs in
    // between.
    previous_hook = system_message_hook_set(record_box);
  }
  void TearDown() override {
    system_message_hook_set(previous_hook);
    log_body_discard();
    // RemoveDirectoryW removes only an empty folder, so the log has to go first. A test that wrote
    // no log just makes this call fail, which is ignored.
    DeleteFileW(log_path().c_str());
    RemoveDirectoryW(base.c_str());
    installer_files.destroy();
    setup_script.destroy();
    installer_settings.destroy();
  }
  std::wstring log_path() const { return base + L"\\Install.log"; }
  // Gives the file's bytes as they are, because the tests check the byte-order mark and the UTF-8
  // sequences themselves.
  std::string log_bytes() const {
    String bytes;
    file_load_w(wide_of(log_path().c_str()), bytes);
    return std_of(bytes);
  }
  SystemMessageHook previous_hook = nullptr;
};

// The same writes are made twice: the first body is discarded to show that its file goes away, the
// second is appended to a log and read back. Narrow text is taken as western code page text, so
// \xe9 becomes \xc3\xa9 and \x80 becomes the euro sign \xe2\x82\xac.
TEST_F(InstallLog, WritersConvertToUtf8) {
  ASSERT_TRUE(log_body_open());
  // Taken while the body is open, so that the check after the discard has a path to try.
  String body_path = log_body_path();
  log_write_string(bytes_of("caf\xe9 "));
  log_printf("%d-%s ", 7, "x\x80");
  log_printf_w(L"%d-%ls ", 8, L"\x20ac");
  // The closing nullptr adds nothing to the text, and no separator is put between the parts: "a"
  // and "b\xe9" come out as "ab\xc3\xa9".
  log_concat("a", "b\xe9", nullptr);
  log_concat_w(L" c", L"\x00e9 ", nullptr);
  log_write_cstring("\xfc");
  log_write_raw(bytes_of("\xc3\xa9"));
  log_write_string_w(wide_of(L"\x4e2d"));
  log_write_cstring_w(L"!");
  install_log_append_w(L" hook");
  log_body_discard();  // closes the body first; read it back through a copy
  String bytes;
  // file_load_w gives zero for success, so a nonzero result is wanted here.
  EXPECT_NE(file_load_w(body_path, bytes), 0) << "the body is deleted";

  ASSERT_TRUE(log_body_open());
  log_write_string(bytes_of("caf\xe9 "));
  log_printf("%d-%s ", 7, "x\x80");
  log_printf_w(L"%d-%ls ", 8, L"\x20ac");
  log_concat("a", "b\xe9", nullptr);
  log_concat_w(L" c", L"\x00e9 ", nullptr);
  log_write_cstring("\xfc");
  // These two bytes are UTF-8 already and must arrive unchanged; converting them like the other
  // narrow text would encode them twice.
  log_write_raw(bytes_of("\xc3\xa9"));
  log_write_string_w(wide_of(L"\x4e2d"));
  log_write_cstring_w(L"!");
  install_log_append_w(L" hook");
  ASSERT_TRUE(install_log_append_block(wide_of(log_path().c_str()), String(), false));
  std::string log = log_bytes();
  // The blank line at the start ends the header. The body has no line break of its own at the end,
  // so the single \r\n after "hook" is the one put before the closing text.
  EXPECT_NE(log.find("\r\n\r\ncaf\xc3\xa9 7-x\xe2\x82\xac 8-\xe2\x82\xac ab\xc3\xa9 c\xc3\xa9 "
                     "\xc3\xbc\xc3\xa9\xe4\xb8\xad! hook\r\n"
                     "Installation complete\r\n"),
            std::string::npos)
      << log;
}

// Writes two blocks into one log. The first creates the file with its byte-order mark; the second
// must leave those bytes untouched and add a separator and its own header.
TEST_F(InstallLog, BlocksHeaderAndSeparator) {
  ASSERT_TRUE(log_body_open());
  log_write_string(bytes_of("first run\r\n"));
  ASSERT_TRUE(install_log_append_block(wide_of(log_path().c_str()), String(), false));
  std::string first = log_bytes();
  // Searching backwards from position 0 can match only at the start, so this is a "starts with"
  // check; the same form is used throughout these tests.
  ASSERT_EQ(first.rfind("\xEF\xBB\xBFInstallation log for: Tabby\r\nInstall date: ", 0), 0u) << first;
  EXPECT_EQ(first.find("Install type: "), std::string::npos);
  EXPECT_NE(first.find("Installer version: 35.0\r\nProduct version: 2.1\r\nOperating system: "), std::string::npos);
  EXPECT_EQ(first.find("Overwriting version"), std::string::npos);
  EXPECT_NE(first.find("\r\n\r\nfirst run\r\n\r\nInstallation complete\r\n"), std::string::npos);

  // The second block gets uninstall support, an old version, a failure text and true as its last
  // argument. Together they bring in the install type, the overwritten version and the failure
  // summary.
  setup_script->product_flags |= PRODUCT_UNINSTALL_SUPPORT;
  installer_settings->old_version_w = wide_of(L"2.0");
  String failures = bytes_of("Could not copy a\r\n");
  ASSERT_TRUE(install_log_append_block(wide_of(log_path().c_str()), failures, true));
  std::string both = log_bytes();
  ASSERT_EQ(both.rfind(first, 0), 0u);
  // Cutting off the first block leaves just the added bytes, so a second byte-order mark in the
  // middle of the file would be noticed.
  std::string second = both.substr(first.size());
  EXPECT_EQ(
      second.rfind("\r\n\r\n**********************************************\r\nInstallation log for: Tabby\r\n", 0), 0u)
      << second;
  EXPECT_EQ(second.find("\xEF\xBB\xBF"), std::string::npos);
  EXPECT_NE(second.find("Install type: Reinstall\r\n"), std::string::npos);
  EXPECT_NE(second.find("Overwriting version: 2.0\r\n"), std::string::npos);
  EXPECT_NE(second.find("*** FAILURE SUMMARY ***\r\nCould not copy a\r\n"), std::string::npos);
}

// A log without a byte-order mark is read as western text and rewritten as UTF-8 before the new
// block is added: the single byte \xe9 becomes \xc3\xa9, and the mark goes in front.
TEST_F(InstallLog, OldWesternLogIsConvertedFirst) {
  file_save_w(wide_of(log_path().c_str()), bytes_of("old caf\xe9\r\n"));
  ASSERT_TRUE(install_log_append_block(wide_of(log_path().c_str()), String(), false));
  std::string log = log_bytes();
  EXPECT_EQ(log.rfind("\xEF\xBB\xBFold caf\xc3\xa9\r\n\r\n\r\n*****", 0), 0u) << log;
}

struct EndCase {
  const char* name;
  uint64_t flags;
  bool automatic;
  const char* failures;
  bool log_written;
  // The expected start of the recorded boxes; an empty text means that no box may appear.
  // "Problems|View " stops where the text put in for %s begins.
  const wchar_t* boxes;
};

// The log is written when the script asks to keep it or when there are failures. Failures also
// replace the closing message with the question about viewing the log, and automatic mode shows
// neither.
TEST_F(InstallLog, EndStep) {
  const EndCase cases[] = {
      {"no log, no failures", 0, false, "", false, L"Installation complete|Tabby is installed.\n"},
      {"no log, automatic", 0, true, "", false, L""},
      {"log kept", PRODUCT_KEEP_LOG, false, "", true, L"Installation complete|Tabby is installed.\n"},
      {"no closing message", PRODUCT_KEEP_LOG | PRODUCT_NO_CLOSING_MESSAGE, false, "", true, L""},
      {"failures", 0, false, "x failed\r\n", true, L"Problems|View "},
      {"failures, automatic", 0, true, "x failed\r\n", true, L""},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one log path, so a log left by the row before would spoil a row that expects
    // none.
    DeleteFileW(log_path().c_str());
    boxes.clear();
    setup_script->product_flags = c.flags;
    installer_settings->automatic = c.automatic;
    ASSERT_TRUE(log_body_open());
    String body = log_body_path();
    install_log_complete(bytes_of(c.failures), false, true);
    EXPECT_EQ(GetFileAttributesW(log_path().c_str()) != INVALID_FILE_ATTRIBUTES, c.log_written);
    // The temporary body goes away in each row, whether or not its text was kept in a log.
    EXPECT_EQ(GetFileAttributesW(body.c_str_w()), INVALID_FILE_ATTRIBUTES) << "body deleted";
    EXPECT_EQ(boxes.rfind(c.boxes, 0), 0u) << std::string(boxes.begin(), boxes.end());
    // An empty prefix matches any text, so the check above proves nothing for these rows and
    // emptiness is tested on its own.
    if (*c.boxes == 0) {
      EXPECT_TRUE(boxes.empty());
    }
  }
}

int views = 0;
void count_view() { views++; }
int answer_yes(const wchar_t*, const wchar_t*, unsigned) { return IDYES; }

// With the answer Yes, the view hook runs once after a finished run with failures. The same
// failures with false as the last argument lead to no question, so the hook stays uncalled.
TEST_F(InstallLog, AnsweringYesOpensTheLog) {
  system_message_hook_set(answer_yes);
  install_log_hooks.view_log = count_view;
  views = 0;
  ASSERT_TRUE(log_body_open());
  install_log_complete(bytes_of("x failed\r\n"), false, true);
  EXPECT_EQ(views, 1);
  views = 0;
  ASSERT_TRUE(log_body_open());
  install_log_complete(bytes_of("x failed\r\n"), false, false);
  EXPECT_EQ(views, 0) << "an unfinished run asks nothing";
  // The hooks are a global that TearDown does not reset, so the test clears its own entry.
  install_log_hooks.view_log = nullptr;
}

constexpr INT_PTR SHELL_NO_ASSOCIATION = 31;  // what the shell answers for a file type it cannot open
HINSTANCE WINAPI refused_open(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT) {
  return reinterpret_cast<HINSTANCE>(SHELL_NO_ASSOCIATION);
}
// ShellExecuteW reports success by a value above 32, so 42 counts as opened and 31 as refused.
HINSTANCE WINAPI granted_open(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT) {
  return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
}
std::wstring notepad_command;
// Keeps the command and reports success without starting anything; an empty notepad_command
// therefore means that the fallback was not used.
bool record_notepad(const String& command_w) {
  notepad_command = wstd_of(command_w);
  return true;
}

// The log opens with the shell's default action; where the shell refuses,
// in Notepad.
TEST_F(InstallLog, ViewingFallsBackToNotepad) {
  install_log_hooks.start_notepad = record_notepad;
  for (bool refused : {false, true}) {
    notepad_command.clear();
    ShellExecuteWFunction previous = shell_execute_w_function_set(refused ? refused_open : granted_open);
    view_install_log();
    shell_execute_w_function_set(previous);
    EXPECT_EQ(notepad_command, refused ? L"notepad.exe \"" + wstd_of(install_log_path()) + L"\"" : L"");
  }
  install_log_hooks.start_notepad = nullptr;
}

TEST_F(InstallLog, WriteErrorJoinsTextPathAndSystemText) {
  String failures = bytes_of("before\r\n");
  // The system text comes from the thread's last error, so the error is set just before the call
  // that reads it.
  SetLastError(ERROR_ACCESS_DENIED);
  failure_append_write_error(failures, wide_of(L"C:\\x\\a.txt"));
  std::string f = std_of(failures);
  EXPECT_EQ(f.rfind("before\r\nFailed to write C:\\x\\a.txt\r\n", 0), 0u) << f;
  EXPECT_EQ(f.substr(f.size() - 4), "\r\n\r\n");
  // The compared text has the same line breaks but no system text. A greater length shows that a
  // message is there without tying the test to the language of Windows.
  EXPECT_GT(f.size(), std::string("before\r\nFailed to write C:\\x\\a.txt\r\n\r\n\r\n").size());
}

}  // namespace
