// The control's own unclipped window.
#include "control_fixture.h"

namespace {

TEST_F(ControlTest, UnclippedWindowLiesOverTheControl) {
  ProbeWindow w;
  open(w);
  Control c;
  c.window_set(&w);
  c.shown_set(true);
  c.rect = Rect(10, 20, 59, 49);
  c.unclipped_set(true);
  ASSERT_NE(c.unclipped_window, nullptr);
  WindowBase* own = c.unclipped_window;
  ASSERT_NE(own->hwnd, nullptr);
  EXPECT_EQ(w.unclipped_control, &c);
  EXPECT_EQ(own->owner, &w);
  // Windows keeps an owned window above its owner, which a window lying over the control relies
  // on.
  EXPECT_EQ(GetWindow(own->hwnd, GW_OWNER), w.hwnd);
  EXPECT_NE(GetWindowLongPtrW(own->hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  char name[64] = {};
  GetClassNameA(own->hwnd, name, sizeof name);
  EXPECT_STREQ(name, "Quillox Unclipped Control");
  WNDCLASSA info{};
  // The class is looked up in the program's own module, so the test also shows that it was
  // registered there.
  ASSERT_TRUE(GetClassInfoA(GetModuleHandleW(nullptr), "Quillox Unclipped Control", &info));
  EXPECT_EQ(info.style, 0x20023u);
  Rect expected;
  // window_rect gives the control's place on the screen, the same coordinates that GetWindowRect
  // reports.
  c.window_rect(expected);
  RECT placed{};
  GetWindowRect(own->hwnd, &placed);
  EXPECT_EQ(placed.left, expected.left);
  EXPECT_EQ(placed.top, expected.top);
  EXPECT_EQ(c.paint_window(), own);
  // On again keeps the same window.
  c.unclipped_set(true);
  EXPECT_EQ(c.unclipped_window, own);
  // The handle is copied now because the window object can't be asked for it once the unclipped
  // state ends.
  HWND handle = own->hwnd;
  c.unclipped_set(false);
  EXPECT_EQ(c.unclipped_window, nullptr);
  EXPECT_EQ(w.unclipped_control, nullptr);
  EXPECT_FALSE(IsWindow(handle));
  // Painting goes back to the main window as soon as the own window is gone.
  EXPECT_EQ(c.paint_window(), &w);
  w.close(close_no_ask);
}

TEST_F(ControlTest, UnclippedWindowAdoptsAGivenHandle) {
  ProbeWindow w;
  open(w);
  HWND given = CreateWindowExW(0, L"control test stand-in", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(given, nullptr);
  {
    Control c;
    c.window_set(&w);
    // With a handle given, the control uses that window as its own instead of creating one.
    c.unclipped_set(true, given);
    ASSERT_NE(c.unclipped_window, nullptr);
    EXPECT_EQ(c.unclipped_window->hwnd, given);
    // The control also goes out of scope right after this, so the check below covers both the
    // switching off and the destructor.
    c.unclipped_set(false);
  }
  EXPECT_TRUE(IsWindow(given));  // the caller's window stays the caller's
  DestroyWindow(given);
  w.close(close_no_ask);
}

TEST_F(ControlTest, UnclippedNeedsAWindowAndGoesWithRelease) {
  Control alone;
  alone.unclipped_set(true);
  // Without a window to belong to, the request has no effect.
  EXPECT_EQ(alone.unclipped_window, nullptr);
  ProbeWindow w;
  open(w);
  Control owner, sub;
  owner.subcontrol_add(&sub);
  owner.window_set(&w);
  sub.window_set(&w);
  owner.shown_set(true);
  owner.unclipped_set(true);
  ASSERT_NE(owner.unclipped_window, nullptr);
  // A subcontrol has no unclipped window here and paints into the one of its owner.
  EXPECT_EQ(sub.paint_window(), owner.unclipped_window);
  // Leaving the window removes the own window too, without a call of unclipped_set(false) first.
  owner.window_release();
  EXPECT_EQ(owner.unclipped_window, nullptr);
  w.close(close_no_ask);
}

}  // namespace
