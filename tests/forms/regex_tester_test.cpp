// The regex tester: its case table read from the results box with the
// heading's text and colour scheme, the empty expression, "Case sensitive"
// re-evaluating, Ctrl+Enter, and the subject length rule of its settings
// in a scratch globals.ini.
#include <string>
#include <vector>

#include "form_fixture.h"
#include "qx/controls/button.h"
#include "qx/controls/checkbox.h"
#include "qx/forms/forms_hooks.h"
#include "qx/forms/regex_tester.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/window/interface_commands.h"
#include "qx/window/keyboard_input.h"
#include "tests/forms/window_watchdog.h"

namespace {

// The tests fill the tester's two boxes, evaluate by call, click or key, and read the results box,
// the heading and its colour. A window opened with open_tester is not in its own loop, so the test
// itself must pump posted work and close it. Where the window does run its loop, the static
// opened_script acts inside it and has to close it. Settings pass from one window to the next
// through globals.ini, which SetUp deletes.
std::wstring tester_wide(const String& s) { return std::wstring(s.c_str_w(), s.length_w()); }

// The banner schemes' first gradient colours.
constexpr uint32_t tester_red_first = 0x2828C8;
constexpr uint32_t tester_green_first = 0x228622;
constexpr uint32_t tester_yellow_first = 0x00D3D6;

class RegexTesterTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    DeleteFileW(file_w(L"globals.ini").c_str());
    // Guards the tests that enter the window's own loop, which would otherwise wait for a user if
    // the script did not close it.
    watchdog_.start(15000);
  }
  void TearDown() override {
    watchdog_.stop();
    // The script is static and would run in the next test's window if it were left set.
    RegexTester::opened_script = nullptr;
    FormTest::TearDown();
  }
  std::string globals() {
    // Four null arguments would name no file; with the path given, three nulls make Windows write
    // out its cached copy, so the bytes read next are current.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, file_w(L"globals.ini").c_str());
    return bytes(L"globals.ini");
  }
  // The tester open (not yet in its loop); the caller closes it.
  static void open_tester(RegexTester& t) {
    ASSERT_TRUE(t.create(nullptr, regex_tester_caption));
    t.show();
    pump();
  }
  static void set(RegexTester& t, const wchar_t* pattern, const wchar_t* subject) {
    t.regex_edit->text_set_w(pattern);
    t.subject_box->text_set_w(subject);
  }
  WindowWatchdog watchdog_;
};

TEST_F(RegexTesterTest, CaseTableListsMatchesAndHeadings) {
  struct Case {
    const wchar_t* pattern;
    const wchar_t* subject;
    const wchar_t* results;
    const char* heading;
    uint32_t scheme;
  };
  // "x*" on "ab" shows that after an empty match the search moves on one character, up to and
  // including the end: offsets 0, 1 and 2. The list of subpatterns ends at the first one that took
  // no part, so "(a)|(b)" on "b" lists none although the second group matched. "B" finds "b"
  // because case is ignored by default, and "^z" matches after a line break.
  const Case cases[] = {
      {L"a", L"banana",
       L"Match at offset 1: \"a\"\r\nMatch at offset 3: \"a\"\r\nMatch at offset 5: \"a\"\r\n", "3 Matches",
       tester_green_first},
      {L"x*", L"ab", L"Match at offset 0: \"\"\r\nMatch at offset 1: \"\"\r\nMatch at offset 2: \"\"\r\n",
       "3 Matches", tester_green_first},
      {L"(a)|(b)", L"b", L"Match at offset 0: \"b\"\r\n", "1 Matches", tester_green_first},
      {L"(b)(x)?", L"ab", L"Match at offset 1: \"b\"\r\n   Subpattern 1: \"b\"\r\n", "1 Matches", tester_green_first},
      {L"B", L"abc", L"Match at offset 1: \"b\"\r\n", "1 Matches", tester_green_first},
      {L"^z", L"a\nz", L"Match at offset 2: \"z\"\r\n", "1 Matches", tester_green_first},
      {L"q", L"abc", L"", "No Matches", tester_yellow_first},
  };
  // One window serves all rows, so each evaluation must also replace the results of the row
  // before; the empty results of the last row show it.
  RegexTester t;
  open_tester(t);
  for (const Case& c : cases) {
    set(t, c.pattern, c.subject);
    // True means that the expression was evaluated, not that it matched: the row without matches
    // and the invalid pattern below answer true as well.
    ASSERT_TRUE(t.evaluate());
    EXPECT_EQ(tester_wide(t.results_box->text_w()), c.results) << c.pattern;
    EXPECT_STREQ(t.heading->text_get().c_str(), c.heading) << c.pattern;
    EXPECT_EQ(t.heading->surface.color1, c.scheme) << c.pattern;
  }
  // An unbalanced parenthesis: red, PCRE2's message and the marked pattern.
  set(t, L"(", L"abc");
  ASSERT_TRUE(t.evaluate());
  EXPECT_STREQ(t.heading->text_get().c_str(), "Invalid Regular Expression");
  EXPECT_EQ(t.heading->surface.color1, tester_red_first);
  std::wstring results = tester_wide(t.results_box->text_w());
  // Searching backwards from position 0 can only match at the very start, so this tests how the
  // text begins.
  EXPECT_EQ(results.rfind(L"Code ", 0), 0u) << results;
  EXPECT_NE(results.find(L"missing closing parenthesis"), std::wstring::npos) << results;
  EXPECT_NE(results.find(L"( <HERE> "), std::wstring::npos) << results;
  close(t);
}

TEST_F(RegexTesterTest, EmptyExpressionChangesNothing) {
  RegexTester t;
  open_tester(t);
  set(t, L"", L"abc");
  // A marker that evaluate would overwrite if it went on after its message.
  t.results_box->text_set_w(L"kept");
  // Static because the hook is a lambda without captures, which can reach only static or global
  // variables.
  static std::wstring said;
  MessageBoxRunner previous = message_box_hook_set([](const MessageBoxRequest& r) {
    said = tester_wide(r.text);
    return 0;
  });
  EXPECT_FALSE(t.evaluate());
  message_box_hook_set(previous);
  EXPECT_EQ(said, L"You must specify the Regular Expression.");
  EXPECT_EQ(tester_wide(t.results_box->text_w()), L"kept");
  EXPECT_STREQ(t.heading->text_get().c_str(), "Result");
  close(t);
}

TEST_F(RegexTesterTest, MatchingErrorIsNoSuccess) {
  // Catastrophic backtracking beyond PCRE2's match limit.
  std::wstring subject(40, L'a');
  subject += L"b";
  RegexEvaluation e = regex_evaluate(String(), String(), false);
  String pattern, text;
  pattern.assign_w(L"(a+)+$");
  text.assign_w(subject.c_str());
  // The nested repeats can split the forty letters in a huge number of ways, and the final "b"
  // makes every one fail. PCRE2 gives up with -47, its match limit error, which must not be
  // reported as "No Matches".
  e = regex_evaluate(pattern, text, true);
  EXPECT_EQ(e.outcome, RegexEvaluation::failed);
  EXPECT_NE(tester_wide(e.results_w).find(L"Code -47"), std::wstring::npos) << tester_wide(e.results_w);
}

TEST_F(RegexTesterTest, CaseSensitiveClickAndCtrlEnterEvaluate) {
  RegexTester t;
  open_tester(t);
  set(t, L"B", L"abc");
  t.case_box->check_set(true, 0);
  // The evaluation is seen only after the waiting messages are handled, so the heading is read
  // after the pump.
  pump();
  EXPECT_STREQ(t.heading->text_get().c_str(), "No Matches");
  t.case_box->check_set(false, 0);
  pump();
  EXPECT_STREQ(t.heading->text_get().c_str(), "1 Matches");
  set(t, L"c", L"cc");
  // Ctrl+Enter in the expression's box, as the window hands keys on.
  t.regex_edit->focus_set(true);
  // True means that the window took the key before the edit box saw it; the unchanged "c" below
  // confirms that no line break was typed.
  EXPECT_TRUE(t.key_first(key_enter, input_ctrl));
  EXPECT_EQ(tester_wide(t.regex_edit->text_w()), L"c");
  pump();
  EXPECT_STREQ(t.heading->text_get().c_str(), "2 Matches");
  close(t);
}

TEST_F(RegexTesterTest, EvaluateButtonKeepsTheWindowOpen) {
  // A click on Evaluate evaluates; the window stays until it is closed.
  static bool open_after_click;
  static std::string heading_after_click;
  RegexTester::opened_script = [](RegexTester& t) {
    set(t, L"n", L"banana");
    t.evaluate_button->click(0);
    pump();
    open_after_click = t.hwnd && IsWindow(t.hwnd);
    heading_after_click = t.heading->text_get().c_str();
    // run returns only when the window closes, so the script has to end it. Its findings are kept
    // in statics and checked after run.
    if (open_after_click) t.close(close_no_ask);
  };
  RegexTester t;
  int result = t.run(nullptr);
  EXPECT_TRUE(open_after_click);
  EXPECT_EQ(heading_after_click, "2 Matches");
  EXPECT_EQ(result, dialog_result_closed);
}

TEST_F(RegexTesterTest, SettingsKeepShortSubjectsOnly) {
  struct Case {
    int length;
    bool kept;
  };
  for (const Case& c : {Case{500, true}, Case{2000, false}}) {
    // A Greek letter lies outside the single-byte range, so the comparison also proves that the
    // subject survives the file as wide text.
    std::wstring subject(static_cast<size_t>(c.length), L'\x3B1');
    {
      RegexTester t;
      open_tester(t);
      set(t, L"[a-z]+", subject.c_str());
      // Silent, so that ticking the box sets the state without the evaluation a click would start.
      t.case_box->check_set(true, check_set_silent);
      close(t);
      pump();
    }
    // Read before the second window opens, so the text comes from the first window's closing.
    std::string ini = globals();
    EXPECT_NE(ini.find("[RegexTester]"), std::string::npos) << ini;
    EXPECT_NE(ini.find("CS=1"), std::string::npos) << ini;
    RegexTester t;
    open_tester(t);
    EXPECT_EQ(tester_wide(t.regex_edit->text_w()), L"[a-z]+");
    EXPECT_EQ(t.regex_edit->selection_state != editbox_selection_none, true);
    EXPECT_TRUE(t.case_box->is_checked());
    // A subject that is too long is dropped whole and not cut. The second round starts with a file
    // that holds the 500 letters of the first, so the empty box also shows that the old subject
    // does not come back.
    EXPECT_EQ(tester_wide(t.subject_box->text_w()), c.kept ? subject : std::wstring()) << c.length;
    close(t);
    pump();
  }
}

TEST_F(RegexTesterTest, InterfaceCommandRunsTheTester) {
  forms_hooks_install();
  static std::wstring caption;
  RegexTester::opened_script = [](RegexTester& t) {
    caption = std::wstring(t.caption.c_str(), t.caption.c_str() + t.caption.length);
    t.close(close_no_ask);
  };
  FormWindow w;
  open(w);
  // The command does not return until the tester closes, which the script does as soon as it has
  // copied the caption.
  EXPECT_TRUE(interface_command_handler(&w, command_regex_tester));
  EXPECT_EQ(caption, L"Regex Tester");
  close(w);
}

}  // namespace
