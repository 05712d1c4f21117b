// A click into a control's own unclipped window reaches the control.
#include "control_fixture.h"

namespace {

class ClickCounter : public Control {
 public:
  // The press is counted but answered with false. The click must still arrive when the button goes
  // up.
  bool mouse_left_down(int x, int y, int keys) override {
    ++downs;
    return false;
  }
  bool mouse_left_up(int x, int y, int keys) override { return false; }
  bool mouse_left_click(int x, int y, int keys) override {
    ++clicks;
    last = Point(x, y);
    return true;
  }
  int downs = 0;
  int clicks = 0;
  Point last{0, 0};
};

TEST_F(ControlTest, AClickInTheOwnWindowReachesTheControl) {
  ProbeWindow w;
  open(w);
  ClickCounter c;
  c.window_set(&w);
  c.rect_set(Rect(10, 20, 59, 49));
  c.shown_set(true);
  c.unclipped_set(true);
  ASSERT_NE(c.unclipped_window, nullptr);
  HWND own = c.unclipped_window->hwnd;
  // The own window's client point (5, 6) is the control's (15, 26).
  SendMessageW(own, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6));
  // SendMessageW returns after the message has been handled, so the counters can be read at once.
  // The click comes from the press and the release together.
  SendMessageW(own, WM_LBUTTONUP, 0, MAKELPARAM(5, 6));
  EXPECT_EQ(c.downs, 1);
  EXPECT_EQ(c.clicks, 1);
  // The position is in the main window's coordinates: 10 + 5 and 20 + 6.
  EXPECT_EQ(c.last, Point(15, 26));
  c.unclipped_set(false);
  c.shown_set(false);
  w.close(close_no_ask);
}

}  // namespace
