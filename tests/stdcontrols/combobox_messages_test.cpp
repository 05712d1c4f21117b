// ComboboxControl under real window messages: keys to the focused box and
// its open list, presses on the drop-down button, a click into the list's
// own window, and the wheel.
#include "combobox_fixture.h"
#include "qx/window/key_tables.h"

namespace {

class ComboMessagesTest : public ComboboxTest {
 protected:
  // The key tables are filled before any test sends a key message. As in the other fixture, the
  // log is cleared last, after hosting and filling.
  void SetUp() override {
    ComboboxTest::SetUp();
    key_tables_fill();
    open(w);
    host(w, box, Rect(10, 10, 200, 35));
    fill(box, {"alpha", "beta", "gamma"});
    ComboEvents::log.clear();
  }
  void TearDown() override {
    box.shown_set(false);
    ComboboxTest::TearDown();
  }
  ComboWindow w;
  ComboboxControl box;
};

}  // namespace

// SendMessageW to a window of the same thread returns after the message is handled, so each result
// can be checked on the next line without a message loop. The keys go to the main window, even
// while the list has a window of its own. After "beta" is chosen, reopening starts at index 1, and
// Escape returns there from 2.
TEST_F(ComboMessagesTest, KeysOpenMoveAndChoose) {
  ASSERT_TRUE(w.focus_to(&box, true));
  SendMessageW(w.hwnd, WM_KEYDOWN, VK_DOWN, 0);
  ASSERT_TRUE(box.is_dropped());
  SendMessageW(w.hwnd, WM_KEYDOWN, VK_DOWN, 0);
  SendMessageW(w.hwnd, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_TRUE(ComboEvents::pauses.empty());
  SendMessageW(w.hwnd, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_FALSE(box.is_dropped());
  EXPECT_EQ(narrow(box.text()), "beta");
  EXPECT_EQ(ComboEvents::pauses.size(), 1u);
  SendMessageW(w.hwnd, WM_KEYDOWN, VK_DOWN, 0);
  ASSERT_TRUE(box.is_dropped());
  EXPECT_EQ(box.list.current, 1);
  SendMessageW(w.hwnd, WM_KEYDOWN, VK_DOWN, 0);
  SendMessageW(w.hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_FALSE(box.is_dropped());
  EXPECT_EQ(box.list.current, 1);
  EXPECT_EQ(narrow(box.text()), "beta");
}

// The press alone opens the list; the release must not close it again. The next press and release
// close it. The button's rectangle is used directly as the client point that these messages carry.
TEST_F(ComboMessagesTest, ButtonPressesToggleTheList) {
  Rect b = box.dropdown_button.rect;
  ASSERT_FALSE(box.dropdown_button.is_hidden());
  LPARAM at = MAKELPARAM((b.left + b.right) / 2, (b.top + b.bottom) / 2);
  SendMessageW(w.hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
  EXPECT_TRUE(box.is_dropped()) << "after the press";
  SendMessageW(w.hwnd, WM_LBUTTONUP, 0, at);
  ASSERT_TRUE(box.is_dropped());
  EXPECT_TRUE(box.has_focus());
  EXPECT_NE(box.list.unclipped_window, nullptr);
  SendMessageW(w.hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(w.hwnd, WM_LBUTTONUP, 0, at);
  EXPECT_FALSE(box.is_dropped());
}

TEST_F(ComboMessagesTest, AClickInTheListsOwnWindowChooses) {
  ASSERT_TRUE(box.dropdown_open());
  ASSERT_NE(box.list.unclipped_window, nullptr);
  HWND own = box.list.unclipped_window->hwnd;
  ASSERT_NE(own, nullptr);
  // Aims 5 pixels into the third row, "gamma", at half its height.
  Rect row = box.list.entry_rect(2);
  // The own window's client point: the list's point less its top left.
  LPARAM in_list = MAKELPARAM(row.left + 5 - box.list.rect.left, (row.top + row.bottom) / 2 - box.list.rect.top);
  SendMessageW(own, WM_LBUTTONDOWN, MK_LBUTTON, in_list);
  SendMessageW(own, WM_LBUTTONUP, 0, in_list);
  EXPECT_FALSE(box.is_dropped());
  EXPECT_EQ(narrow(box.text()), "gamma");
  EXPECT_EQ(ComboEvents::pauses.size(), 1u);
}

// Unlike the button messages, WM_MOUSEWHEEL carries screen coordinates, so the point comes from
// window_rect. The roll sits in the high word of wParam as a signed amount, which is why the
// negative delta is cast to WORD.
TEST_F(ComboMessagesTest, WheelOverTheBoxSteps) {
  box.editable_set(false);
  Rect screen;
  box.window_rect(screen);
  LPARAM at = MAKELPARAM(screen.left + 5, screen.top + 5);
  // A roll toward the user is a forward step.
  WPARAM toward = MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA));
  SendMessageW(w.hwnd, WM_MOUSEWHEEL, toward, at);
  EXPECT_EQ(box.list.current, 0);
  SendMessageW(w.hwnd, WM_MOUSEWHEEL, toward, at);
  EXPECT_EQ(box.list.current, 1);
  SendMessageW(w.hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), at);
  EXPECT_EQ(box.list.current, 0);
}

// The window is moved down to 700 and the work area stretched to 1999, so the list opens downward
// past 767. Its real window must have the computed top and full height, not be moved or cut.
// Win32's bottom edge is exclusive, so the plain difference equals height().
TEST_F(ComboMessagesTest, ListWindowStaysWhereItIsPlacedPastTheScreen) {
  SetWindowPos(w.hwnd, nullptr, 0, 700, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
  ComboEvents::work_area = Rect(0, 0, 1999, 1999);
  ASSERT_TRUE(box.dropdown_open());
  Rect wanted;
  box.list.window_rect(wanted);
  RECT real{};
  GetWindowRect(box.list.unclipped_window->hwnd, &real);
  EXPECT_GT(wanted.bottom, 767);
  EXPECT_EQ(real.top, wanted.top);
  EXPECT_EQ(real.bottom - real.top, wanted.height());
}
