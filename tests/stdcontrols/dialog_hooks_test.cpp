// The dialog hooks left unset: the input box and the text window of this
// layer answer (reached here through the box seam, which takes every box).
#include <string>
#include <vector>

#include "editbox_fixture.h"
#include "qx/stdcontrols/dialog_hooks.h"

namespace {

// Runs the dialog calls with the dialog hooks cleared and a recorder in the message box's place.
// The fixture saves both globals, empties the recorder's static state and installs it before each
// test, then puts both globals back. In between, the recorder keeps caption and text joined by "|"
// and returns the button the test has scripted.
struct DialogHooksSeen {
  static inline std::vector<std::wstring> boxes;
  static inline int answer = box_button_first;
  static std::wstring text_of(const String& s) { return s.length ? std::wstring(s.c_str_w()) : std::wstring(); }
  static int record(const MessageBoxRequest& r) {
    boxes.push_back(text_of(r.caption) + L"|" + text_of(r.text));
    return answer;
  }
};

class DialogHooksUnset : public EditboxTest {
 protected:
  void SetUp() override {
    EditboxTest::SetUp();
    saved_hooks_ = dialog_hooks;
    dialog_hooks = DialogHooks{};
    DialogHooksSeen::boxes.clear();
    DialogHooksSeen::answer = box_button_first;
    saved_box_ = message_box_hook_set(DialogHooksSeen::record);
  }
  void TearDown() override {
    // Both hooks are process-wide, so one left changed here would reach the tests that run
    // afterwards.
    message_box_hook_set(saved_box_);
    dialog_hooks = saved_hooks_;
    EditboxTest::TearDown();
  }
  DialogHooks saved_hooks_;
  MessageBoxRunner saved_box_ = nullptr;
};

}  // namespace

TEST_F(DialogHooksUnset, TheInputBoxAsksAndItsAnswerIsCut) {
  // A max_length of 0 sets no limit, while 2 cuts "abc" to "ab"; a cancelled box returns false and
  // leaves the text whole.
  struct Case {
    int pressed;
    int max_length;
    bool answered;
    const char* text_after;
  } cases[] = {
      {box_button_first, 0, true, "abc"},
      {box_button_first, 2, true, "ab"},
      {box_cancelled, 0, false, "abc"},
  };
  for (const Case& c : cases) {
    // The list is static, so it is emptied per case to keep the count below at one.
    DialogHooksSeen::boxes.clear();
    DialogHooksSeen::answer = c.pressed;
    String text("abc");
    EXPECT_EQ(dialog_input_ask(nullptr, String("Search List"), String("Enter the text to search for:"), c.max_length,
                               text),
              c.answered);
    EXPECT_EQ(std::string(text.c_str()), c.text_after);
    ASSERT_EQ(DialogHooksSeen::boxes.size(), 1u);
    EXPECT_EQ(DialogHooksSeen::boxes[0], L"Search List|Enter the text to search for:");
  }
}

TEST_F(DialogHooksUnset, TheTextViewReachesTheBoxWhileAHookTakesEveryBox) {
  dialog_text_view_show(nullptr, String("Duplicates"), String("a\r\nb"));
  ASSERT_EQ(DialogHooksSeen::boxes.size(), 1u);
  EXPECT_EQ(DialogHooksSeen::boxes[0], L"Duplicates|a\r\nb");
}
