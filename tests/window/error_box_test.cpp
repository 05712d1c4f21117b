// Error boxes, "System Error" boxes and the message boxes of windows: what
// each asks of the box path.
#include <gtest/gtest.h>

#include <string>

#include "qx/system/message_seam.h"
#include "qx/system/system_errors.h"
#include "qx/window/error_box.h"
#include "qx/window/interface_commands.h"
#include "popup_test_support.h"

namespace {

class ErrorBoxTest : public WindowTest {
 protected:
  // Refers to the recorder class's one shared list. The tests that read it first make a
  // BoxRecorder.
  std::vector<MessageBoxRequest>& boxes = BoxRecorder::boxes;
};

std::wstring wide_of(const String& s) { return wide_text(s); }

std::wstring wide_of(const char* s) {
  // Each byte becomes one wide character without regard to a code page, so expected texts must be
  // ASCII.
  String w;
  w.assign_w(std::wstring(s, s + strlen(s)).c_str());
  return wide_text(w);
}

bool started_no() { return false; }
bool started_yes() { return true; }

// Replaces the answer to whether the program has started and puts the old one back at the end. The
// counter of system error boxes is reset on both sides, because a limit reached in one test would
// silence the boxes of the next.
struct StartedScope {
  StartedQuery saved;
  explicit StartedScope(StartedQuery q) : saved(system_error_started_query_set(q)) {
    system_error_boxes_reset();
  }
  ~StartedScope() {
    system_error_started_query_set(saved);
    system_error_boxes_reset();
  }
};

}  // namespace

TEST_F(ErrorBoxTest, CaptionDefaultsToError) {
  BoxRecorder recorder;
  WindowBase::error_show(nullptr, "Disk full.");
  // An empty caption is treated like a missing one.
  WindowBase::error_show(nullptr, "Disk full.", "");
  WindowBase::error_show(nullptr, "Disk full.", "Saving");
  WindowBase::error_show_w(nullptr, L"Disk full.");
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(wide_of(boxes[0].caption), L"Error");
  EXPECT_EQ(wide_of(boxes[1].caption), L"Error");
  EXPECT_EQ(wide_of(boxes[2].caption), L"Saving");
  EXPECT_EQ(wide_of(boxes[3].caption), L"Error");
  EXPECT_EQ(wide_of(boxes[0].text), L"Disk full.");
  EXPECT_EQ(boxes[0].kind, box_kind_ok);
  EXPECT_EQ(boxes[0].owner, nullptr);
}

struct LengthCase {
  int length;
  bool scrolling;
};

class ErrorLengthTest : public ErrorBoxTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(ErrorLengthTest, LongTextsGoToTheScrollingBox) {
  BoxRecorder recorder;
  // Round brackets are needed: with braces the length would be taken as a character of the text.
  std::string text(GetParam().length, 'x');
  std::wstring text_w(GetParam().length, L'y');
  WindowBase::error_show(nullptr, text.c_str());
  WindowBase::error_show_w(nullptr, text_w.c_str());
  ASSERT_EQ(boxes.size(), 2u);
  for (const MessageBoxRequest& r : boxes) {
    // The length is counted in wide characters, so both forms must hand over the whole text,
    // uncut.
    EXPECT_EQ(r.text.length_w(), GetParam().length);
    if (GetParam().scrolling) {
      EXPECT_EQ(r.kind, box_kind_input);
      EXPECT_TRUE(r.read_only);
      EXPECT_EQ(wide_of(r.heading), L"An error has occurred.");
      EXPECT_EQ(r.style, 0x881014u);
    } else {
      EXPECT_EQ(r.kind, box_kind_ok);
      EXPECT_FALSE(r.read_only);
      EXPECT_EQ(r.heading.length, 0);
    }
  }
}

// The limit is checked from both sides: 1024 characters still fit the plain box and 1025 go to the
// scrolling one. An empty text also gets a box.
INSTANTIATE_TEST_SUITE_P(Table, ErrorLengthTest,
                         ::testing::Values(LengthCase{0, false}, LengthCase{1024, false},
                                           LengthCase{1025, true}, LengthCase{5000, true}));

TEST_F(ErrorBoxTest, OwnerIsTheModalTopAndAMinimisedWindowIsRestored) {
  BoxRecorder recorder;
  WindowBase w, child;
  ASSERT_TRUE(w.create_with_style(0x803F));
  ASSERT_TRUE(child.create_with_style(0x803F));
  WindowBase::error_show(&w, "one");
  // The link is set by hand, without running a modal window. It is enough for modal_top() to
  // answer the child, which then owns the box.
  w.modal_child = &child;
  ASSERT_EQ(w.modal_top(), &child);
  WindowBase::error_show(&w, "two");
  // The link must go before the last box, which is to belong to `w` itself. It also must not
  // outlive `child`, which is destroyed before `w`.
  w.modal_child = nullptr;
  ShowWindow(w.hwnd, SW_MINIMIZE);
  // Lets the window handle the messages of being minimised before its state is read.
  pump();
  ASSERT_TRUE(w.is_minimized());
  WindowBase::error_show(&w, "three");
  pump();
  EXPECT_FALSE(w.is_minimized());
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].owner, &w);
  EXPECT_EQ(boxes[1].owner, &child);
  EXPECT_EQ(boxes[2].owner, &w);
}

TEST_F(ErrorBoxTest, PrintfAndWideFormsShowTheSameTexts) {
  BoxRecorder recorder;
  WindowBase::error_show_format(nullptr, "Import", "%d rows in %s", 12, "a.csv");
  // %ls names a wide string explicitly, because the meaning of a plain %s in wide formats differs
  // between libraries.
  WindowBase::error_show_format_w(nullptr, L"Import", L"%d rows in %ls", 12, L"a.csv");
  WindowBase::error_format(nullptr, "Failed: %s", "why");
  WindowBase::error_format_w(nullptr, L"Failed: %ls", L"why");
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(wide_of(boxes[0].text), L"12 rows in a.csv");
  EXPECT_EQ(wide_of(boxes[1].text), L"12 rows in a.csv");
  EXPECT_EQ(wide_of(boxes[0].caption), L"Import");
  EXPECT_EQ(wide_of(boxes[1].caption), L"Import");
  EXPECT_EQ(wide_of(boxes[2].text), L"Failed: why");
  EXPECT_EQ(wide_of(boxes[3].text), L"Failed: why");
  EXPECT_EQ(wide_of(boxes[2].caption), L"Error");
  EXPECT_EQ(wide_of(boxes[3].caption), L"Error");
}

// ---- "System Error" ----

TEST_F(ErrorBoxTest, NoPendingErrorShowsNothing) {
  StartedScope started(started_yes);
  BoxRecorder recorder;
  // An error code of 0 means that nothing failed: the call answers false, and the count of boxes
  // stays at 0.
  SetLastError(0);
  EXPECT_FALSE(system_error_show(nullptr, nullptr));
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(system_error_boxes_due(), 0);
}

TEST_F(ErrorBoxTest, SystemErrorShowsTheLastErrorText) {
  StartedScope started(started_yes);
  BoxRecorder recorder;
  WindowBase w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  // The expected text is fetched before the error is set, since looking it up calls the system and
  // may change the last error.
  String expected = system_error_text(2);
  ASSERT_GT(expected.length, 0);
  SetLastError(2);
  EXPECT_TRUE(system_error_show(nullptr, &w));
  // Set again, as the first box may have changed the last error.
  SetLastError(2);
  EXPECT_TRUE(system_error_show("Opening", &w));
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(wide_of(boxes[0].caption), L"System Error");
  // The first argument, when given, takes the place of the default caption.
  EXPECT_EQ(wide_of(boxes[1].caption), L"Opening");
  EXPECT_EQ(wide_of(boxes[0].text), wide_of(expected.c_str()));
  EXPECT_EQ(boxes[0].style, 0x800004u);
  EXPECT_EQ(boxes[0].kind, box_kind_ok);
  EXPECT_EQ(boxes[0].owner, &w);
}

TEST_F(ErrorBoxTest, BeforeTheStartTheSystemBoxWithoutOwner) {
  StartedScope started(started_no);
  BoxRecorder recorder;
  WindowBase w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  SetLastError(5);
  EXPECT_TRUE(system_error_show(nullptr, &w));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].kind, box_kind_system);
  // The window was passed in but must not be used: before the start the box has no owner.
  EXPECT_EQ(boxes[0].owner, nullptr);
  EXPECT_EQ(boxes[0].style, 0x1010u);
  EXPECT_EQ(boxes[0].style, static_cast<uint32_t>(MB_SYSTEMMODAL | MB_ICONERROR));
  EXPECT_EQ(wide_of(boxes[0].text), wide_of(system_error_text(5).c_str()));
}

TEST_F(ErrorBoxTest, SixteenthSystemErrorShowsNoBox) {
  StartedScope started(started_yes);
  BoxRecorder recorder;
  for (int i = 1; i <= 20; ++i) {
    SetLastError(2);
    // True means that an error was pending, not that a box was seen: all 20 calls answer true,
    // though boxes stop after the 15th.
    EXPECT_TRUE(system_error_show(nullptr, nullptr)) << i;
  }
  EXPECT_EQ(boxes.size(), 15u);
}

// ---- the window's message boxes ----

struct AnswerCase {
  int answer;
  bool ok_cancel;
  bool yes_no;
  int yes_no_cancel;
};

class WindowBoxTest : public ErrorBoxTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(WindowBoxTest, AnswersMapToTheirResults) {
  BoxRecorder recorder;
  // The recorder gives this answer to every box, so all five calls below start from the same
  // value.
  BoxRecorder::answer = GetParam().answer;
  WindowBase w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  // Plain boxes hand the answer back unchanged; only the questions below translate it.
  EXPECT_EQ(w.message_box("Saved.", "Save", 0x10), GetParam().answer);
  EXPECT_EQ(w.message_box_w(L"Saved.", L"Save"), GetParam().answer);
  EXPECT_EQ(w.message_box_ok_cancel("Go on?", "Save"), GetParam().ok_cancel);
  EXPECT_EQ(w.message_box_yes_no("Go on?", "Save"), GetParam().yes_no);
  EXPECT_EQ(w.message_box_yes_no_cancel_w(L"Go on?", L"Save"), GetParam().yes_no_cancel);
  ASSERT_EQ(boxes.size(), 5u);
  // In the order of the five calls above.
  const int kinds[] = {box_kind_ok, box_kind_ok, box_kind_ok_cancel, box_kind_yes_no,
                       box_kind_yes_no_cancel};
  for (size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_EQ(boxes[i].kind, kinds[i]);
    EXPECT_EQ(boxes[i].owner, &w);
    EXPECT_EQ(wide_of(boxes[i].caption), L"Save");
  }
  EXPECT_EQ(boxes[0].style, 0x10u);
  EXPECT_EQ(wide_of(boxes[0].text), L"Saved.");
}

// For Yes/No/Cancel, 0 becomes 1 (yes), 1 becomes 0 (no) and 2 becomes -1 (cancel). -1 also counts
// as cancel, while -2 passes through, so callers can tell it apart.
INSTANTIATE_TEST_SUITE_P(Table, WindowBoxTest,
                         ::testing::Values(AnswerCase{0, true, true, 1},
                                           AnswerCase{1, false, false, 0},
                                           AnswerCase{2, false, false, -1},
                                           AnswerCase{-1, false, false, -1},
                                           AnswerCase{-2, false, false, -2}));

TEST_F(ErrorBoxTest, FrameworkBoxWindowsTakeTheFrameworkBoxes) {
  // Static, so that the lambda below can reach it without a capture. It is cleared because it
  // would keep its contents if the test ran again.
  static std::vector<int> kinds;
  kinds.clear();
  // With the hook gone, the request goes on to the framework's box windows, which are replaced
  // here to note its kind.
  MessageBoxRunner saved_hook = message_box_hook_set(nullptr);
  MessageBoxRunner saved_windows = message_box_windows_set([](const MessageBoxRequest& r) {
    kinds.push_back(r.kind);
    return 0;
  });
  WindowBase::error_show(nullptr, "x");
  // Both settings go back before the first ASSERT, which would leave the function early on
  // failure.
  message_box_windows_set(saved_windows);
  message_box_hook_set(saved_hook);
  ASSERT_EQ(kinds.size(), 1u);
  EXPECT_EQ(kinds[0], box_kind_ok);
}

// The skin command reports a failed import through the window's error box.
TEST_F(ErrorBoxTest, FailedSkinImportReportsThroughTheErrorBox) {
  BoxRecorder recorder;
  InterfaceCommandEntries e;
  // Makes the import fail without touching any real skin.
  e.skin_apply = [](const char*) { return false; };
  InterfaceCommandEntries saved = interface_command_entries_set(&e);
  WindowBase w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  Deque<Menu> bar;
  Menu* skins = menu_bar_menu_add(bar, "&Skins", nullptr);
  // The command carries only the number 13005. The name in the message comes from the menu item
  // with that number, so the window needs this menu.
  skins->item_add("Ocean", 13005);
  w.menu_bar_set(&bar);
  EXPECT_FALSE(interface_command_handler(&w, 13005));
  interface_command_entries_set(&saved);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(wide_of(boxes[0].text), L"Failed to import skin \"Ocean\".");
  EXPECT_EQ(wide_of(boxes[0].caption), L"Error");
  EXPECT_EQ(boxes[0].owner, &w);
}

namespace {

// Outside the test because the hook is a plain function and has no other place to put what it
// sees.
std::vector<std::pair<std::wstring, unsigned>> system_boxes;
int system_box(const wchar_t* text, const wchar_t* title, unsigned style) {
  system_boxes.emplace_back(std::wstring(title) + L"|" + text, style);
  return IDOK;
}

}  // namespace

// Without the framework's box windows the system's box stands in; before
// the start the system box is asked for with MB_SYSTEMMODAL | MB_ICONERROR.
TEST_F(ErrorBoxTest, SystemBoxPathReachesTheSystemLayer) {
  StartedScope started(started_no);
  // With both the hook and the box windows removed, requests fall through to the system's box,
  // which is caught by the last hook.
  MessageBoxRunner saved_hook = message_box_hook_set(nullptr);
  MessageBoxRunner saved_windows = message_box_windows_set(nullptr);
  SystemMessageHook saved_system = system_message_hook_set(system_box);
  system_boxes.clear();
  SetLastError(2);
  String expected = system_error_text(2);
  EXPECT_TRUE(system_error_show(nullptr, nullptr));
  WindowBase w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  // The hook answers IDOK, which is not the code of a Yes button, and the question still takes it
  // as a yes.
  EXPECT_TRUE(w.message_box_yes_no("Go on?", "Ask"));
  system_message_hook_set(saved_system);
  message_box_windows_set(saved_windows);
  message_box_hook_set(saved_hook);
  ASSERT_EQ(system_boxes.size(), 2u);
  EXPECT_EQ(system_boxes[0].first, L"System Error|" + wide_of(expected.c_str()));
  EXPECT_EQ(system_boxes[0].second, static_cast<unsigned>(MB_SYSTEMMODAL | MB_ICONERROR));
  EXPECT_EQ(system_boxes[1].first, L"Ask|Go on?");
  // An ordinary question asks for its buttons only, without the system-modal flag or the error
  // icon.
  EXPECT_EQ(system_boxes[1].second, static_cast<unsigned>(MB_YESNO));
}
