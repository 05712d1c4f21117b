/*
 * Checks which way a help request goes: to the shell for addresses, to a viewer process for the
 * program's own help files, or to WinHelp for .hlp files. The fixture swaps the process start,
 * WinHelp and both ShellExecute variants for recorders, so no real viewer or browser opens. The
 * recorders write into the global rec, which the tests then inspect. Viewer command lines are
 * compared whole with the text that expected_line builds from the path of the running test
 * program.
 */
#include "qx/window/help_launcher.h"

#include <gtest/gtest.h>

#include "qx/system/path_checks.h"
#include "qx/system/path_text.h"
#include "qx/system/process.h"
#include "qx/system/shell_verbs.h"
#include "qx/system/vendor_info.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/window_base.h"

namespace {

// The recorders are plain functions without a context argument, so they report through this one
// global. Tests that compare counts with 1 inside a loop have to reset it in each round.
struct Recorded {
  int shell = 0;
  String shell_file;
  int starts = 0;
  String command_line;
  String folder;
  int win_helps = 0;
  String help_file;
  UINT help_command = 0;
  String help_key;
} rec;

HINSTANCE WINAPI shell_recorder(HWND, LPCWSTR, LPCWSTR file, LPCWSTR, LPCWSTR, INT) {
  ++rec.shell;
  rec.shell_file.assign_w(file ? file : L"");
  // ShellExecute signals success with a value above 32, so 42 reads as a successful launch.
  return reinterpret_cast<HINSTANCE>(42);
}
HINSTANCE WINAPI shell_recorder_a(HWND, LPCSTR, LPCSTR file, LPCSTR, LPCSTR, INT) {
  ++rec.shell;
  // Converted to wide text, so that shell_file has one form whichever variant was called.
  rec.shell_file.assign_w(path_to_wide(String(file ? file : "")).c_str_w());
  return reinterpret_cast<HINSTANCE>(42);
}
bool start_recorder(const String& line, const String& folder) {
  ++rec.starts;
  rec.command_line = line;
  rec.folder = folder;
  return true;
}
BOOL win_help_recorder(HWND, const char* file, UINT command, ULONG_PTR data) {
  ++rec.win_helps;
  rec.help_file = String(file);
  rec.help_command = command;
  // The data argument is a string pointer for HELP_KEY; for another command it may be a plain
  // number, so it is not read as text then.
  rec.help_key = String(command == HELP_KEY ? reinterpret_cast<const char*>(data) : "");
  return TRUE;
}

class HelpLauncher : public ::testing::Test {
 protected:
  void SetUp() override {
    rec = Recorded{};
    HelpLaunchHooks hooks;
    hooks.process_start = start_recorder;
    hooks.win_help = win_help_recorder;
    help_launch_hooks_set(&hooks);
    old_w = shell_execute_w_function_set(shell_recorder);
    old_a = shell_execute_a_function_set(shell_recorder_a);
    // The whole structure is saved, since tests change help_in_program and the next test must not
    // inherit that.
    saved = vendor_info;
    vendor_info.help_in_program = true;
    vendor_info.product_name = "Tabrellex";
  }
  void TearDown() override {
    help_launch_hooks_set(nullptr);
    shell_execute_w_function_set(old_w);
    shell_execute_a_function_set(old_a);
    vendor_info = saved;
  }
  ShellExecuteWFunction old_w = nullptr;
  ShellExecuteAFunction old_a = nullptr;
  VendorInfo saved{};
};

// Gives "program" /help "folder\file" /c"caption" /k"topic", with the /k part left out when topic
// is null. Nothing is escaped here: callers pass quotes already doubled, as the viewer's command
// line should hold them.
String expected_line(const wchar_t* file_name, const wchar_t* caption, const wchar_t* topic) {
  String program;
  program_path_w(program);
  String folder = program_folder_w();
  String line;
  line.assign_w(L"\"");
  line.append_w(program.c_str_w());
  line.append_w(L"\" /help \"");
  line.append_w(folder.c_str_w());
  // The folder may already end in a backslash, as a drive root does, and a second one would spoil
  // the comparison. The length test keeps the index valid for an empty folder.
  if (folder.length_w() > 0 && folder.wchar_at(folder.length_w() - 1) != L'\\') line.append_w(L"\\");
  line.append_w(file_name);
  line.append_w(L"\" /c\"");
  line.append_w(caption);
  line.append_w(L"\"");
  if (topic) {
    line.append_w(L" /k\"");
    line.append_w(topic);
    line.append_w(L"\"");
  }
  return line;
}

}  // namespace

// The topic's scheme decides, in upper or lower case, even though the file named beside it is one
// that the viewer could open.
TEST_F(HelpLauncher, AddressesGoToTheShellWhateverTheFile) {
  const char* topics[] = {"https://example.invalid/help", "HTTP://x.invalid", "ftp://x.invalid/a",
                          "mailto:someone@example.invalid", "file:///c:/x.htm"};
  for (const char* topic : topics) {
    rec = Recorded{};
    EXPECT_TRUE(help_open(nullptr, String("quillox.nqfc"), String(topic), String())) << topic;
    EXPECT_EQ(rec.shell, 1) << topic;
    EXPECT_EQ(rec.starts, 0) << topic;
    EXPECT_EQ(rec.win_helps, 0) << topic;
  }
}

TEST_F(HelpLauncher, FrameworkHelpStartsTheViewerAtTheIntroduction) {
  WindowBase w;
  // With a null topic the request falls back to "introduction". The caption is the framework's
  // own, not one made from the product name.
  EXPECT_TRUE(w.framework_help_open(nullptr));
  ASSERT_EQ(rec.starts, 1);
  EXPECT_TRUE(rec.command_line.equals_w(expected_line(L"quillox.nqfc", L"Quillox Help", L"introduction")))
      << path_from_wide(rec.command_line).c_str();
  EXPECT_TRUE(rec.folder.equals_w(program_folder_w()));
}

TEST_F(HelpLauncher, CaptionsAndTopics) {
  // Each row pairs the arguments with the expected text. Quotes inside a topic or caption are
  // doubled, an empty or blank caption becomes the product name plus " Help", a blank topic drops
  // the /k part, and the file name keeps its case.
  struct Case {
    const char* file;
    const char* topic;
    const char* caption;
    const wchar_t* file_w;
    const wchar_t* caption_w;
    const wchar_t* topic_w;
  } cases[] = {
      {"quillox.nqfc", "a \"b\"", "My \"Help\"", L"quillox.nqfc", L"My \"\"Help\"\"", L"a \"\"b\"\""},
      {"QUILLOX.NQFC", "", "", L"QUILLOX.NQFC", L"Tabrellex Help", nullptr},
      {"guide.nqfc", " \t", " ", L"guide.nqfc", L"Tabrellex Help", nullptr},
  };
  for (const Case& c : cases) {
    rec = Recorded{};
    EXPECT_TRUE(help_open(nullptr, String(c.file), String(c.topic), String(c.caption))) << c.file;
    ASSERT_EQ(rec.starts, 1);
    EXPECT_TRUE(rec.command_line.equals_w(expected_line(c.file_w, c.caption_w, c.topic_w)))
        << path_from_wide(rec.command_line).c_str();
  }
}

TEST_F(HelpLauncher, OtherKindsOfFile) {
  // An unsupported extension and a blank file name both return false without reaching a recorder.
  EXPECT_FALSE(help_open(nullptr, String("x.chm"), String("topic"), String()));
  EXPECT_FALSE(help_open(nullptr, String(" \r\n\t"), String("topic"), String()));
  EXPECT_EQ(rec.starts + rec.shell + rec.win_helps, 0);

  EXPECT_TRUE(help_open(nullptr, String("old.HLP"), String("Printing"), String()));
  ASSERT_EQ(rec.win_helps, 1);
  EXPECT_EQ(rec.help_command, static_cast<UINT>(HELP_KEY));
  EXPECT_TRUE(rec.help_key.equals("Printing"));
  // The file was given as a bare name, so the launcher must have made it absolute before calling
  // WinHelp.
  EXPECT_TRUE(path_is_absolute(rec.help_file));
  EXPECT_TRUE(help_open(nullptr, String("old.hlp"), String(), String()));
  // Without a topic there is no keyword to look up, so the command changes from HELP_KEY to
  // HELP_FINDER. The new command overwrites the recorded one, so no reset is needed.
  EXPECT_EQ(rec.help_command, static_cast<UINT>(HELP_FINDER));
}

TEST_F(HelpLauncher, TheViewerProgramWhenTheProgramCarriesNone) {
  // The flag chooses between a separate viewer program and the running program itself with the
  // /help switch.
  vendor_info.help_in_program = false;
  String command = help_viewer_command();
  EXPECT_TRUE(command.equals_w(L"NQHELP.EXE"));
  vendor_info.help_in_program = true;
  command = help_viewer_command();
  EXPECT_TRUE(command.ends_with_w(L"\" /help"));
}

TEST_F(HelpLauncher, TheViewerIsTheProgramsWholePath) {
  // A bare file name would be looked up along the search path.
  String command = help_viewer_command();
  const wchar_t* p = command.c_str_w();
  ASSERT_GT(command.length_w(), 2);
  ASSERT_EQ(p[0], L'"');
  const wchar_t* end = wcschr(p + 1, L'"');
  ASSERT_NE(end, nullptr);
  String quoted;
  // Copies the text between the quotes: end - p counts the opening quote as well, hence the - 1.
  quoted.assign_w(p + 1, int(end - p - 1));
  EXPECT_TRUE(path_is_absolute_w(quoted)) << path_from_wide(command).c_str();
  String folder = program_folder_w(), name = program_file_name_w();
  EXPECT_TRUE(quoted.starts_with_w(folder.c_str_w())) << path_from_wide(command).c_str();
  EXPECT_TRUE(quoted.ends_with_w(name.c_str_w()));
  // Being longer than the bare name shows that a folder really precedes it.
  EXPECT_GT(quoted.length_w(), name.length_w());
  // Compared from the closing quote on, so nothing may follow the switch.
  EXPECT_EQ(wcscmp(end, L"\" /help"), 0);
}

TEST_F(HelpLauncher, AWindowsHelpFileBindsF1AndOpensItsTopic) {
  WindowBase w;
  // texts[2] holds the caption, texts[0] the help file and texts[1] the topic, as the checks below
  // show.
  w.texts[2] = String("Own caption");
  w.help_file_set(String("manual.nqfc"), String("tables"));
  // Setting a help file also binds F1 without modifiers to the help command.
  EXPECT_EQ(w.accelerator_find(key_f1, 0), command_help);
  w.help_show_default();
  ASSERT_EQ(rec.starts, 1);
  EXPECT_TRUE(rec.command_line.equals_w(expected_line(L"manual.nqfc", L"Own caption", L"tables")));
  // Replaces both the file and the topic set earlier, with the framework's own help file as the
  // new file.
  w.framework_help_file_set("menus");
  EXPECT_TRUE(w.texts[0].equals("quillox.nqfc"));
  EXPECT_TRUE(w.texts[1].equals("menus"));
}
