// The spell-checker opener, the balloon spell check and the debug window,
// against the test speller modules and with every box recorded.
#include <string>
#include <vector>

#include "editbox_fixture.h"
#include "qx/controls/developer_hooks.h"
#include "qx/stdcontrols/developer_tools.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/spell_checker_open.h"
#include "qx/system/path_text.h"
#include "qx/system/shell_verbs.h"
#include "qx/system/speller.h"
#include "qx/system/vendor_info.h"

namespace {

// A String without wide text gives an empty result, since building a std::wstring from a null
// pointer is undefined.
std::wstring ws(const String& s) { return s.c_str_w() ? std::wstring(s.c_str_w()) : std::wstring(); }

// Every box request, answered with `answer`.
struct Boxes {
  struct Seen {
    std::wstring caption, text, buttons;
    uint32_t style;
  };
  static inline std::vector<Seen> seen;
  // The button index each box answers with: in the download question 0 is Yes and 1 is No, and in
  // the debug window it picks the action.
  static inline int answer = 0;
  static int run(const MessageBoxRequest& r) {
    seen.push_back(Seen{ws(r.caption), ws(r.text), ws(r.buttons), r.style});
    return answer;
  }
};

// Shell opens, global message windows and tool dialogs as the hooks see them.
struct ToolLog {
  static inline std::vector<std::wstring> log;
  static HINSTANCE WINAPI shell(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR, INT) {
    log.push_back(L"open " + std::wstring(file ? file : L""));
    // ShellExecute reports success with a value above 32, so 33 makes the opening look successful.
    return reinterpret_cast<HINSTANCE>(33);
  }
  static void message_show(WindowBase*, const String& caption, const String& text) {
    log.push_back(L"message " + ws(caption) + L": " + ws(text));
  }
  static void message_close() { log.push_back(L"message closed"); }
  static void positions_reset() { log.push_back(L"positions reset"); }
  static void first_run(FormWindow*) { log.push_back(L"first run"); }
};

// Installs a speller module variant as speller.dll; removes it at the end.
class SpellerModule {
 public:
  // The speller is unloaded first because Windows will not overwrite or delete a DLL that is
  // loaded. CreateDirectoryW makes one level at a time, so the parent folder comes before the
  // folder. A null variant removes the DLL, which sets up the missing-module case.
  explicit SpellerModule(const wchar_t* variant) {
    speller().unload();
    std::wstring folder = ws(speller_folder());
    CreateDirectoryW(folder.substr(0, folder.rfind(L'\\')).c_str(), nullptr);
    CreateDirectoryW(folder.c_str(), nullptr);
    if (variant) {
      std::wstring source = ws(program_folder_w()) + L"\\..\\system\\fake_speller_" + variant + L".dll";
      copied_ = CopyFileW(source.c_str(), ws(speller_dll_path()).c_str(), FALSE) != 0;
    } else {
      DeleteFileW(ws(speller_dll_path()).c_str());
    }
  }
  ~SpellerModule() {
    speller().unload();
    DeleteFileW(ws(speller_dll_path()).c_str());
  }
  // False when the copy failed or no variant was given. Tests that need a module assert it first,
  // so an absent test module is told apart from a speller failure.
  bool copied() const { return copied_; }

 private:
  bool copied_ = false;
};

// Routes boxes, shell opens and developer tools into the two logs above. The hooks it replaces and
// the speller page address belong to the whole program, so TearDown restores the hooks and clears
// the address a test may have set.
class DeveloperToolsTest : public EditboxTest {
 protected:
  void SetUp() override {
    EditboxTest::SetUp();
    Boxes::seen.clear();
    Boxes::answer = 0;
    ToolLog::log.clear();
    old_box_ = message_box_hook_set(Boxes::run);
    old_shell_ = shell_execute_w_function_set(ToolLog::shell);
    DeveloperHooks hooks;
    hooks.global_message_show = ToolLog::message_show;
    hooks.global_message_close = ToolLog::message_close;
    hooks.window_positions_reset = ToolLog::positions_reset;
    hooks.first_run_dialog = ToolLog::first_run;
    old_hooks_ = developer_hooks_set(&hooks);
    developer_tools_install();
    vendor_info.speller_page_address = nullptr;
  }
  void TearDown() override {
    vendor_info.speller_page_address = nullptr;
    developer_hooks_set(&old_hooks_);
    shell_execute_w_function_set(old_shell_);
    message_box_hook_set(old_box_);
    EditboxTest::TearDown();
  }

 private:
  MessageBoxRunner old_box_ = nullptr;
  ShellExecuteWFunction old_shell_ = nullptr;
  DeveloperHooks old_hooks_;
};

// The query comes before everything else: when it answers false, no box, message window or shell
// call may follow.
TEST_F(DeveloperToolsTest, NoModuleConfiguredAnswersFalseAtOnce) {
  SpellerConfiguredQuery before = spell_checker_configured_set([] { return false; });
  EXPECT_FALSE(spell_checker_open(nullptr, 3));
  spell_checker_configured_set(before);
  EXPECT_TRUE(Boxes::seen.empty());
  EXPECT_TRUE(ToolLog::log.empty());
}

// Boxes::answer is 0 after SetUp, so the first two questions are answered Yes. The opener returns
// false in all three calls, even when the page opens, because the module is still missing.
TEST_F(DeveloperToolsTest, AMissingModuleOffersItsDownloadPage) {
  SpellerModule none(nullptr);
  // Yes without a configured page opens nothing.
  EXPECT_FALSE(spell_checker_open(nullptr, 3));
  ASSERT_EQ(Boxes::seen.size(), 1u);
  EXPECT_EQ(Boxes::seen[0].caption, L"Spell Checker");
  EXPECT_EQ(Boxes::seen[0].text,
            L"The spell checker module is not installed.  Would you like to open the website where it can be "
            L"downloaded?");
  EXPECT_TRUE(ToolLog::log.empty());
  // Yes with the page: the shell opens it; No opens nothing.
  vendor_info.speller_page_address = "https://example.invalid/speller";
  EXPECT_FALSE(spell_checker_open(nullptr, 3));
  EXPECT_EQ(ToolLog::log, (std::vector<std::wstring>{L"open https://example.invalid/speller"}));
  Boxes::answer = 1;
  EXPECT_FALSE(spell_checker_open(nullptr, 3));
  EXPECT_EQ(ToolLog::log.size(), 1u);
}

// A language of -1 means the one in the settings, here 7. The message window is shown and closed
// again within the first call; a second call for 7 finds the language loaded and shows nothing.
TEST_F(DeveloperToolsTest, ModuleAndLanguageLoadOnceUnderTheMessageWindow) {
  SpellerModule module(L"full");
  ASSERT_TRUE(module.copied());
  EditboxSettings::values[setting_spell_language] = 7;
  EXPECT_TRUE(spell_checker_open(nullptr, -1));
  EXPECT_EQ(speller().get_language(), 7);
  EXPECT_EQ(ToolLog::log,
            (std::vector<std::wstring>{L"message Spell Check: Opening the spell checker...", L"message closed"}));
  // Loaded with that language already: nothing more.
  ToolLog::log.clear();
  EXPECT_TRUE(spell_checker_open(nullptr, 7));
  EXPECT_TRUE(ToolLog::log.empty());
  EXPECT_TRUE(Boxes::seen.empty());
}

// Two stages can fail. A DLL that cannot be used stops at the opening; the full one opens, and the
// languages 99 and 97 are then refused with the codes -2 and -1.
TEST_F(DeveloperToolsTest, FailuresAreShown) {
  {
    SpellerModule module(L"no_load_language");
    ASSERT_TRUE(module.copied());
    EXPECT_FALSE(spell_checker_open(nullptr, 3));
    ASSERT_EQ(Boxes::seen.size(), 1u);
    EXPECT_EQ(Boxes::seen[0].text, L"Failed to open the spell checker DLL.");
  }
  // The inner block has ended by now, so the first module's destructor cannot delete the DLL
  // copied here.
  SpellerModule module(L"full");
  ASSERT_TRUE(module.copied());
  struct Case {
    int language;
    int code;
  };
  for (Case c : {Case{99, -2}, Case{97, -1}}) {
    Boxes::seen.clear();
    speller().unload();
    EXPECT_FALSE(spell_checker_open(nullptr, c.language));
    ASSERT_EQ(Boxes::seen.size(), 1u);
    String description;
    description.assign_widened(speller_error_text(c.code));
    std::wstring expected = L"Failed to load the spell checker language.\r\n" + ws(description);
    // For -1 the message also names the speller's INI file; for -2 it ends with the description.
    if (c.code == -1) expected += L"\r\n" + ws(speller_ini_path());
    EXPECT_EQ(Boxes::seen[0].text, expected) << c.language;
  }
}

// A control with a balloon text and a name.
class Balloon : public Control {
 public:
  Balloon(const char* control_name, const char* title, const char* text) {
    name.assign(control_name);
    balloon_title.assign(title);
    balloon_text.assign(text);
  }
};

// The control "first" has four words, Hello, helo, world and wrld, and the three that the test
// speller does not know are listed under its name, title before text. The control "second" has no
// unknown word and is left out. A blank line parts the groups.
TEST_F(DeveloperToolsTest, BalloonSpellCheckReportsEachTextsMisspellings) {
  SpellerModule module(L"full");
  ASSERT_TRUE(module.copied());
  FormWindow w;
  open(w);
  FormWindow owned;
  ASSERT_TRUE(owned.create_with_style(0x3F));
  // Makes the second window reachable from the first, so the gathering finds its control as the
  // third entry.
  w.owned_add(&owned);
  Balloon a("first", "Hello", "helo world wrld");
  Balloon b("second", "the", "cat");
  Balloon c("third", "Cherry", "bananna");
  a.window_set(&w);
  b.window_set(&w);
  c.window_set(&owned);
  BalloonTextList list;
  balloon_texts_gather(&w, list);
  ASSERT_EQ(list.entries.count, 3);
  speller().load();
  speller().load_language(1);
  EXPECT_EQ(std::string(balloon_spell_report(list).c_str()),
            "first\r\n>Hello\r\n>helo\r\n>wrld\r\n\r\nthird\r\n>Cherry\r\n>bananna");
  list.clear();
  EXPECT_EQ(list.entries.count, 0);
  // The whole check goes to the text view under its caption (here the
  // message box seam: the program's modal text view, installed by the
  // standard controls' start-up an earlier test may have run, is set aside).
  auto text_view_before = dialog_hooks.text_view_show;
  dialog_hooks.text_view_show = nullptr;
  w.balloon_spell_check();
  dialog_hooks.text_view_show = text_view_before;
  ASSERT_EQ(Boxes::seen.size(), 1u);
  EXPECT_EQ(Boxes::seen[0].caption, L"Spell Check Balloon Help");
  EXPECT_EQ(Boxes::seen[0].text.substr(0, 6), L"first\r");
  a.detach_window();
  b.detach_window();
  c.detach_window();
  w.owned_remove(&owned);
  owned.close(close_no_ask);
  w.close(close_no_ask);
}

// A window's own debug lines end the report, from a line of their own.
TEST_F(DeveloperToolsTest, DebugReportEndsWithTheWindowsOwnLines) {
  FormWindow w;
  open(w);
  // Static so the lambda can read it without a capture. The lambda compares the window, which
  // keeps the extra line out of the report for the plain window below.
  static FormWindow* own_lines_window;
  own_lines_window = &w;
  DebugWindowLines previous = debug_window_lines_set([](FormWindow* window, String& out) {
    if (window == own_lines_window) out.append("Own line: 1\r\n");
  });
  std::string text = debug_report_text(&w).c_str();
  // The leading line break in the tail proves that the added line does not run on from the
  // report's last line.
  const std::string tail = "\r\nOwn line: 1\r\n";
  // Guards the substr below: with a shorter text the unsigned subtraction would wrap round.
  ASSERT_GT(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  EXPECT_NE(text.find("\r\nShell32.dll: "), std::string::npos);
  FormWindow plain;
  open(plain);
  std::string plain_text = debug_report_text(&plain).c_str();
  EXPECT_EQ(plain_text.find("Own line"), std::string::npos);
  EXPECT_NE(plain_text.substr(plain_text.size() - 2), "\r\n");
  debug_window_lines_set(previous);
  plain.close(close_no_ask);
  w.close(close_no_ask);
}

TEST_F(DeveloperToolsTest, DebugWindowShowsItsReportAndRunsTheButtons) {
  FormWindow w;
  open(w);
  String report = debug_report_text(&w);
  std::string text = report.c_str();
  EXPECT_EQ(text.rfind("App built: ", 0), 0u);
  // The leading line break ties each name to the start of a line. The focus control is all zeros
  // because no control of the new window has the focus.
  for (const char* line : {"\r\nScreen DPI: 96,96\r\n", "\r\nCompiler: ", "\r\nZlib version: ",
                           "\r\nFreeImage version: ", "\r\nFocus control: 00000000 \r\n", "\r\nCW_TINY/WCW_TINY: ",
                           "\r\nCW_HUGE/WCW_HUGE: ", "\r\nShell32.dll: "})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  // Ctrl+Alt+G's entry: the box with its caption, message, style and
  // buttons; the index answered runs its action (7: positions reset).
  Boxes::answer = 7;
  w.debug_window_open();
  ASSERT_EQ(Boxes::seen.size(), 1u);
  EXPECT_EQ(Boxes::seen[0].caption, L"Quillox Debug Window");
  EXPECT_EQ(Boxes::seen[0].text, L"Debug Info");
  // Masked, so further style bits in the request do not matter.
  EXPECT_EQ(Boxes::seen[0].style & debug_window_style, debug_window_style);
  EXPECT_NE(Boxes::seen[0].buttons.find(L"Test Help File"), std::wstring::npos);
  EXPECT_NE(Boxes::seen[0].buttons.find(L"Kill focus"), std::wstring::npos);
  EXPECT_EQ(ToolLog::log, (std::vector<std::wstring>{L"positions reset"}));
  // 2 the first-run dialog; 3 without its hook nothing; 9 clears the focus.
  ToolLog::log.clear();
  debug_window_action(&w, 2);
  debug_window_action(&w, 3);
  EXPECT_EQ(ToolLog::log, (std::vector<std::wstring>{L"first run"}));
  Control focusable;
  focusable.window_set(&w);
  focusable.rect = Rect(0, 0, 10, 10);
  focusable.shown_set(true);
  SetForegroundWindow(w.hwnd);
  SetFocus(w.hwnd);
  pump();
  // Windows may refuse the foreground or the focus, so action 9 is checked only when the control
  // really got it.
  if (w.focus_to(&focusable, false)) {
    debug_window_action(&w, 9);
    EXPECT_EQ(w.focus_control, nullptr);
  }
  focusable.detach_window();
  w.close(close_no_ask);
}

}  // namespace
