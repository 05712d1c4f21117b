// The message box's detail area: a read-only, scrolling text under the
// message, as high as its lines up to ten, absent for an empty text, and
// passed to the box hook with the request.
#include <string>

#include "box_fixture.h"

namespace {

// Runs message boxes with numbered detail lines and reads the detail area while the box is open.
// The step given to when_open copies what it sees into locals and clicks the button that ends the
// run; the checks follow. The texts have no break after the last line, so n lines stay n lines.
// The last test lets a hook take the request instead.
String lines_of(int n) {
  std::wstring text;
  for (int i = 1; i <= n; ++i) text += L"problem " + std::to_wstring(i) + (i < n ? L"\r\n" : L"");
  String s;
  s.assign_w(text.c_str());
  return s;
}

TEST_F(BoxTest, TheDetailAreaSitsUnderTheMessageAtMostTenLinesHigh) {
  struct Case {
    int lines;
    int shown;
  };
  // Below, at and above the limit: 25 lines still show 10.
  for (const Case& c : {Case{3, 3}, Case{10, 10}, Case{25, 10}}) {
    SCOPED_TRACE(c.lines);
    MessageBoxWindow box;
    int rows = -1;
    bool read_only = false, below = false, here = false;
    std::wstring text;
    when_open({[&](MessageBoxWindow& b) {
      // A failed ASSERT leaves only this lambda, before the click that closes the box.
      ASSERT_TRUE(b.detail);
      rows = b.detail->preferred_lines;
      read_only = b.detail->is_read_only();
      here = b.detail->window == &b && b.detail->is_shown();
      below = b.detail->rect.top > b.message.rect.top;
      String t = b.detail->text_w();
      text.assign(t.c_str_w(), t.length_w());
      b.button_at(0)->click(0);
    }});
    box.detail_set_w(lines_of(c.lines));
    EXPECT_EQ(message_box_run(box, nullptr, "Copy Files", "The following problems occurred.", 0), 0);
    watchdog_stop();
    EXPECT_EQ(rows, c.shown);
    EXPECT_TRUE(read_only);
    EXPECT_TRUE(here);
    EXPECT_TRUE(below);
    EXPECT_EQ(text, std::wstring(lines_of(c.lines).c_str_w()));
  }
  MessageBoxWindow none;
  none.detail_set_w(String());
  EXPECT_FALSE(none.detail);
}

std::wstring detail_seen;
int detail_hook(const MessageBoxRequest& r) {
  // An empty String may give a null pointer, which assign must not receive.
  detail_seen.assign(r.detail.c_str_w() ? r.detail.c_str_w() : L"", r.detail.length_w());
  return 0;
}

TEST_F(BoxTest, TheBoxHookReceivesTheDetail) {
  MessageBoxRunner before = message_box_hook_set(detail_hook);
  MessageBoxWindow box;
  box.detail_set_w(lines_of(2));
  message_box_run(box, nullptr, "T", "Text", 0);
  // Put back before the check, so later boxes open normally.
  message_box_hook_set(before);
  EXPECT_EQ(detail_seen, L"problem 1\r\nproblem 2");
}

}  // namespace
