// Boxes with named buttons through the box path, and the box hook taking
// the local boxes too.
#include <string>
#include <vector>

#include "box_fixture.h"

namespace {

// Runs boxes with named buttons twice over: once as real boxes whose step clicks a button, and
// once with a hook that stores the request and answers 1 at once. The stored requests show what
// the local box functions pass on, and their results show how they turn the button index into an
// answer.
std::vector<MessageBoxRequest> hooked;

int hook_answers_one(const MessageBoxRequest& r) {
  hooked.push_back(r);
  return 1;
}

std::wstring wide_text(const String& s) { return std::wstring(s.c_str_w(), s.length_w()); }

}  // namespace

TEST_F(BoxTest, ChoiceRequestShowsOneButtonPerLineWithItsBalloon) {
  int buttons = -1;
  std::wstring second;
  std::wstring balloon;
  when_open({[&](MessageBoxWindow& b) {
    buttons = b.button_count();
    second = wide_text(b.button_at(1)->caption);
    balloon = wide_text(b.button_at(1)->balloon_text);
    b.button_at(1)->click(0);
  }});
  MessageBoxRequest request;
  request.kind = box_kind_choice;
  request.caption = w_string(L"Warning");
  request.text = w_string(L"Which one?");
  // Line breaks separate the buttons, and "~!~" separates a caption from its balloon text.
  request.buttons = w_string(L"Switch to document\nReopen document~!~A second copy.\nCancel");
  int answer = message_box_request_run(request);
  watchdog_stop();
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(buttons, 3);
  EXPECT_EQ(second, L"Reopen document");
  // A UTF-16 balloon text is stored behind its mark.
  EXPECT_EQ(balloon, L"\xFEFF" L"A second copy.");
}

TEST_F(BoxTest, HookAnswersTheLocalBoxesWithTheirButtons) {
  // The vector outlives a test, so it is emptied before counting.
  hooked.clear();
  MessageBoxRunner old = message_box_hook_set(hook_answers_one);
  int answer = message_box_choice("Title", "Text", {"`Yes", "Remove~!~Take it off."}, 0, nullptr, nullptr);
  int yes_no_cancel = message_box_yes_no_cancel_w(w_string(L"Close"), w_string(L"Save?"), 0, nullptr);
  message_box_hook_set(old);
  // The choice box returns the hook's index unchanged, while the yes/no/cancel box turns index 1
  // into 0.
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(yes_no_cancel, 0);  // the second button: No
  ASSERT_EQ(hooked.size(), 2u);
  EXPECT_EQ(hooked[0].kind, box_kind_choice);
  EXPECT_EQ(wide_text(hooked[0].caption), L"Title");
  EXPECT_EQ(wide_text(hooked[0].text), L"Text");
  // The request carries bare captions: the "`" mark and the balloon part are gone.
  EXPECT_EQ(wide_text(hooked[0].buttons), L"Yes\nRemove");
  EXPECT_EQ(wide_text(hooked[1].buttons), L"Yes\nNo\nCancel");
}
