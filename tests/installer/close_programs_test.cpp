// Closing running programs: which records match a window, and the
// installer's own windows left alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer/close_programs.h"
#include "installer/installer_globals.h"
#include "installer/installer_texts.h"
#include "installer/pack/script_writer.h"
#include "qx/system/message_seam.h"
#include "tests/installer/close_target.h"
#include "tests/installer/installer_test_support.h"

namespace {

// The default pass mask 1 takes part in the CLOSE_PASS_INSTALL runs below. The program name is
// what the closing question shows, not something a window is matched by.
AutoCloseEntry entry(const char* window_class, const char* title, uint8_t mode = 0, uint8_t pass = 1) {
  AutoCloseEntry e;
  e.window_class.assign(window_class);
  e.window_title.assign(title);
  e.program.assign("Tabby");
  e.mode = mode;
  e.pass_mask = pass;
  return e;
}

struct MatchCase {
  const char* record_class;
  const char* record_title;
  const char* window_class;  // null: the class could not be read
  const char* window_title;
  bool matches;
};

// An empty class or title sets no condition, but a record with both empty matches nothing, or it
// would hit every window. A leading `*` looks for the rest anywhere in the text, so `*Main` is
// found in "TabbyMainX"; without it the whole text must be equal. Letter case counts both ways.
// When both are given, both must hold.
TEST(CloseProgramsMatch, ClassAndTitleRules) {
  const MatchCase cases[] = {
      {"", "", "TabbyMain", "Tabby", false},
      {"", "", nullptr, "", false},
      {"TabbyMain", "", "TabbyMain", "x", true},
      {"TabbyMain", "", "tabbymain", "x", false},
      {"TabbyMain", "", "TabbyMainX", "x", false},
      {"*Main", "", "TabbyMainX", "x", true},
      {"*main", "", "TabbyMainX", "x", false},
      {"", "Tabby - a.csv", "Any", "Tabby - a.csv", true},
      {"", "*a.csv", "Any", "Tabby - a.csv", true},
      {"", "*b.csv", "Any", "Tabby - a.csv", false},
      {"TabbyMain", "*a.csv", "TabbyMain", "Tabby - a.csv", true},
      {"TabbyMain", "*b.csv", "TabbyMain", "Tabby - a.csv", false},
      {"Other", "*a.csv", "TabbyMain", "Tabby - a.csv", false},
      {"TabbyMain", "", nullptr, "x", true},
      {"TabbyMain", "*a.csv", nullptr, "Tabby - b.csv", false},
  };
  for (const MatchCase& c : cases) {
    AutoCloseEntry e = entry(c.record_class, c.record_title);
    String window_class(c.window_class ? c.window_class : "");
    // A null pointer says the class could not be read, which differs from an empty class. An
    // unreadable class does not rule a record out: "TabbyMain" still matches, while a title that
    // is also given must still fit.
    EXPECT_EQ(e.matches(c.window_class ? &window_class : nullptr, String(c.window_title)), c.matches)
        << c.record_class << " / " << c.record_title << " against " << (c.window_class ? c.window_class : "(none)")
        << " / " << c.window_title;
  }
}

class ClosePrograms : public ::testing::Test {
 protected:
  // These globals are built by hand, not by a constructor at startup, so each test gets a fresh
  // script and settings and no close list carries over to the next test.
  void SetUp() override {
    setup_script.construct();
    installer_settings.construct();
  }
  void TearDown() override {
    setup_script.destroy();
    installer_settings.destroy();
  }
};

constexpr wchar_t TARGET_CLASS[] = L"TabbyCloseTarget";
constexpr wchar_t TARGET_TITLE[] = L"Tabby - doc.csv";

struct OtherProgramCase {
  const char* name;
  AutoCloseEntry records[2];
  int record_count;
  bool acted;         // false: the program is left running
  // The target tells by its exit code how it was ended: 10 after a posted close, 11 after a posted
  // quit, and 0 when it was terminated, in which case it prints no further line.
  DWORD exit_code;    // when acted
  const char* line;   // printed by it, when acted
};

TEST_F(ClosePrograms, AnotherProgramsWindowByMode) {
  // In the case with two records both match the same window. The quit record stands first, so exit
  // code 11 rather than 10 shows that the order of the list decides.
  const OtherProgramCase cases[] = {
      {"close by class", {entry("TabbyCloseTarget", "", CLOSE_MODE_POST_CLOSE)}, 1, true, 10, "close"},
      {"quit by title part", {entry("", "*doc.csv", CLOSE_MODE_POST_QUIT)}, 1, true, 11, "quit"},
      {"terminate by both", {entry("*CloseTarg", "Tabby - doc.csv", CLOSE_MODE_TERMINATE)}, 1, true, 0, nullptr},
      {"first matching record acts",
       {entry("TabbyCloseTarget", "", CLOSE_MODE_POST_QUIT), entry("TabbyCloseTarget", "", CLOSE_MODE_POST_CLOSE)},
       2, true, 11, "quit"},
      {"title differs", {entry("TabbyCloseTarget", "*other.csv", CLOSE_MODE_POST_CLOSE)}, 1, false, 0, nullptr},
      {"class in other letter case", {entry("tabbyclosetarget", "", CLOSE_MODE_TERMINATE)}, 1, false, 0, nullptr},
      {"uninstall pass only",
       {entry("TabbyCloseTarget", "", CLOSE_MODE_POST_CLOSE, CLOSE_PASS_UNINSTALL)}, 1, false, 0, nullptr},
      {"unknown mode", {entry("TabbyCloseTarget", "", 7)}, 1, false, 0, nullptr},
  };
  for (const OtherProgramCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture is set up once for all cases, so records of an earlier case would still be in
    // the list and could act first.
    setup_script->close_list.clear();
    for (int i = 0; i < c.record_count; i++) setup_script->close_list.add(c.records[i]);
    // Made anew for each case. Its destructor ends a program that was left running, so that no
    // window of the same class remains for the next case to match.
    CloseTarget target(TARGET_CLASS, TARGET_TITLE);
    ASSERT_TRUE(target.ready);
    // The result does not count closed programs: it is 1 even when no record matches or the mode
    // is unknown. The empty list in EmptyListDoesNothing gives 0.
    EXPECT_EQ(close_programs(CLOSE_PASS_INSTALL), 1);
    if (!c.acted) {
      // Nothing was posted, so nothing can arrive later either.
      EXPECT_EQ(WaitForSingleObject(target.process.hProcess, 300), static_cast<DWORD>(WAIT_TIMEOUT));
      EXPECT_NE(target.window(TARGET_CLASS), nullptr);
      continue;
    }
    // finish() must come before `text` is compared, since it waits for the program's end and then
    // reads the rest of the pipe.
    EXPECT_EQ(target.finish(), c.exit_code);
    EXPECT_EQ(target.text, std::string("ready\n") + (c.line ? std::string(c.line) + "\n" : ""));
  }
}

struct AskedBox {
  std::wstring text;
  std::wstring caption;
  unsigned style;
};
// The message hook is a plain function and cannot carry state, so what it was asked and the
// program it has to close are kept in globals. The test sets both before it installs the hook.
std::vector<AskedBox> asked;
CloseTarget* asked_target = nullptr;

// Retry, after the program's window was closed meanwhile.
int close_then_retry(const wchar_t* text, const wchar_t* caption, unsigned style) {
  asked.push_back({text, caption, style});
  // Posting returns at once, so the wait is needed before answering Retry: if the window were
  // still there at the next look, the question would be asked a second time.
  PostMessageW(asked_target->window(TARGET_CLASS), WM_CLOSE, 0, 0);
  WaitForSingleObject(asked_target->process.hProcess, 30000);
  return IDRETRY;
}

TEST_F(ClosePrograms, AskingModeRetriesUntilTheWindowIsGone) {
  *setup_script = new_setup_script(L"Tabby", 120);
  installer_settings->texts_read = true;
  // `%s` receives the record's program name, "Tabby". `%n` has no fitting argument and has to
  // appear unchanged in the box.
  setup_script->texts_w.get(TEXT_CLOSE_QUESTION_INSTALL)->assign_w(L"Please close %s %n.");
  setup_script->texts_w.get(TEXT_CLOSE_CAPTION_INSTALL)->assign_w(L"Running program");
  setup_script->close_list.add(entry("TabbyCloseTarget", "", CLOSE_MODE_ASK));
  CloseTarget target(TARGET_CLASS, TARGET_TITLE);
  ASSERT_TRUE(target.ready);
  asked.clear();
  asked_target = &target;
  SystemMessageHook previous = system_message_hook_set(close_then_retry);
  EXPECT_EQ(close_programs(CLOSE_PASS_INSTALL), 1);
  // Put back before the assertions, since a failed ASSERT leaves the test at once and would leave
  // the hook pointing at a target that is gone.
  system_message_hook_set(previous);
  // One question only: after Retry the windows are looked at again, none matches any more, and the
  // loop ends.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, L"Please close Tabby %n.");
  EXPECT_EQ(asked[0].caption, L"Running program");
  // The style packs the buttons and the icon into separate bit fields, so each is masked out
  // before it is compared.
  EXPECT_EQ(asked[0].style & MB_TYPEMASK, static_cast<unsigned>(MB_RETRYCANCEL));
  EXPECT_EQ(asked[0].style & MB_ICONMASK, static_cast<unsigned>(MB_ICONEXCLAMATION));
  // 10 comes from the WM_CLOSE that the hook posted. The asking mode itself only waits for the
  // user to close the program.
  EXPECT_EQ(target.finish(), 10u);
}

TEST_F(ClosePrograms, EmptyListDoesNothing) { EXPECT_EQ(close_programs(CLOSE_PASS_INSTALL), 0); }

// Counts the close requests in the window's user data, which starts at 0. Returning 0 instead of
// passing WM_CLOSE on matters: DefWindowProcW would destroy the window and the count with it.
LRESULT CALLBACK counting_window(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_CLOSE) {
    SetWindowLongPtrW(window, GWLP_USERDATA, GetWindowLongPtrW(window, GWLP_USERDATA) + 1);
    return 0;
  }
  return DefWindowProcW(window, message, w, l);
}

// The window belongs to the test process itself, and both records match its class. If the
// terminate record were acted on, the whole test run would end here.
TEST_F(ClosePrograms, OwnWindowsAreLeftAlone) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = counting_window;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"TabbyCloseTestOwn";
  RegisterClassW(&wc);
  HWND window = CreateWindowW(L"TabbyCloseTestOwn", L"Tabby own window", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                              nullptr, wc.hInstance, nullptr);
  ASSERT_NE(window, nullptr);
  for (uint8_t mode : {CLOSE_MODE_POST_CLOSE, CLOSE_MODE_TERMINATE})
    setup_script->close_list.add(entry("TabbyCloseTestOwn", "", mode, CLOSE_PASS_INSTALL | CLOSE_PASS_UNINSTALL));
  EXPECT_EQ(close_programs(CLOSE_PASS_INSTALL), 1);
  // A posted WM_CLOSE would only sit in this thread's queue. The queue has to be emptied first, or
  // the count would be 0 even if a close had been sent.
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  EXPECT_TRUE(IsWindow(window));
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_USERDATA), 0);
  // The window goes first, because a class cannot be unregistered while a window of it exists.
  DestroyWindow(window);
  UnregisterClassW(L"TabbyCloseTestOwn", wc.hInstance);
}

}  // namespace
