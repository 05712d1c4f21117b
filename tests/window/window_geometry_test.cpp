// Window geometry, content areas, owned windows and messages, the caret
// across focus changes, coordinate conversions of windows and the settings
// broadcast to owned windows; real windows under the null driver.
#include <gtest/gtest.h>

#include <vector>

#include "qx/forms/qx_config.h"
#include "qx/window/message_handlers.h"
#include "qx/window/window_reload_hooks.h"
#include "window_fixture.h"

namespace {

// Counts the passes through slot 42 and what reaches slot 151.
class GeometryWindow : public WindowBase {
 public:
  int adjust_calls = 0;
  // Rows taken off the bottom at each adjustment. A value above the height gives an inverted
  // rectangle on purpose.
  int adjust_shrink = 0;
  std::vector<UINT> messages;
  std::vector<WPARAM> notify_codes;
  std::vector<LPARAM> notify_arguments;
  void content_rect_adjust(Rect& r) override {
    ++adjust_calls;
    r.bottom -= adjust_shrink;
  }
  bool on_message(UINT message, WPARAM wparam, LPARAM lparam) override {
    // Only application messages are kept, so that the system's own traffic does not disturb the
    // exact lists compared later.
    if (message >= WM_APP) messages.push_back(message);
    return false;
  }
  void on_settings_notify(WPARAM code, LPARAM argument) override {
    notify_codes.push_back(code);
    notify_arguments.push_back(argument);
    // The base method has to run as well, because it does the reloading and the forwarding to
    // owned windows.
    WindowBase::on_settings_notify(code, argument);
  }
};

// A window of the framework class with the given client size.
void make(WindowBase& w, int width, int height, uint32_t style = 0x3F) {
  // A failing ASSERT returns from this helper only. The caller goes on with whatever window there
  // is.
  ASSERT_TRUE(w.create_with_style(style));
  ASSERT_TRUE(w.client_size_set(Size(width, height)));
  ASSERT_EQ(w.client_size_get(), Size(width, height));
}

HWND caret_window() {
  GUITHREADINFO info{};
  // GetGUIThreadInfo fails unless the structure's size has been filled in.
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetCurrentThreadId(), &info)) return nullptr;
  return info.hwndCaret;
}

Point caret_point() {
  // Starts at -1,-1, so a failed GetCaretPos cannot pass for a caret at the origin.
  POINT p{-1, -1};
  GetCaretPos(&p);
  return Point(p.x, p.y);
}

}  // namespace

// ---- rectangles ----

TEST_F(WindowTest, WithoutAWindowRectanglesAreEmpty) {
  // Never created, so it has no handle: getters answer empty or zero values, setters and posts
  // answer false, and none of them may fail harder than that.
  WindowBase w;
  EXPECT_TRUE(w.client_rect_get().is_empty());
  EXPECT_TRUE(w.client_rect_screen().is_empty());
  EXPECT_TRUE(w.client_rect_logical().is_empty());
  EXPECT_TRUE(w.window_rect_get().is_empty());
  EXPECT_EQ(w.client_size_get(), Size(0, 0));
  EXPECT_EQ(w.client_width(), 0);
  EXPECT_EQ(w.client_height(), 0);
  EXPECT_FALSE(w.client_height_set(10));
  EXPECT_FALSE(w.client_size_set(Size(10, 10)));
  EXPECT_EQ(w.client_origin_screen(), Point(0, 0));
  EXPECT_FALSE(w.command_post(1));
  EXPECT_EQ(w.command_send(1), 0);
  EXPECT_FALSE(w.fit_to_work_area(0));
}

TEST_F(WindowTest, ClientRectangleSizeAndHeight) {
  WindowBase w;
  make(w, 400, 300);
  // Edges are inclusive, so a width of 400 ends at 399. The screen rectangle further down follows
  // the same rule, with 123 rows ending at 122.
  EXPECT_EQ(w.client_rect_get(), Rect(0, 0, 399, 299));
  EXPECT_EQ(w.client_width(), 400);
  EXPECT_EQ(w.client_height(), 300);
  EXPECT_TRUE(w.client_height_set(123));
  EXPECT_EQ(w.client_height(), 123);
  EXPECT_EQ(w.client_width(), 400);
  Rect screen = w.client_rect_screen();
  Point origin = w.client_origin_screen();
  EXPECT_EQ(screen, Rect(origin.x, origin.y, origin.x + 399, origin.y + 122));
  // Slot 0 sets the scale without scaling being active: the height stays.
  w.scaling_active = true;
  w.scale_y = 2.0;
  // The height of 123 divided by the scale 2 is 61.5, which is rounded up to 62.
  EXPECT_EQ(w.client_height_unscaled(), 62);
  // Here the scaled height 200 becomes 100 real pixels, which is read after the scale has been put
  // back to 1.
  EXPECT_TRUE(w.client_height_set_scaled(200));
  w.scaling_active = false;
  w.scale_y = 1.0;
  EXPECT_EQ(w.client_height(), 100);
}

TEST_F(WindowTest, FixedOrMaximisedWindowsKeepTheirClientHeight) {
  // Either bit alone must block both setters, so each gets its own window.
  for (uint64_t bit : {uint64_t(state_fixed), uint64_t(state_maximized)}) {
    WindowBase w;
    make(w, 200, 150);
    w.state_set(bit);
    EXPECT_FALSE(w.client_height_set(80));
    EXPECT_FALSE(w.client_size_set(Size(90, 90)));
    EXPECT_EQ(w.client_size_get(), Size(200, 150));
    w.state_clear(bit);
  }
}

TEST_F(WindowTest, ConversionsBetweenScreenWindowClientAndLogical) {
  WindowBase w;
  make(w, 200, 100);
  RECT wr{};
  GetWindowRect(w.hwnd, &wr);
  Point origin = w.client_origin_screen();
  POINT check{0, 0};
  // Asks the system directly, so the origin is checked against something other than the
  // framework's own conversion.
  ClientToScreen(w.hwnd, &check);
  EXPECT_EQ(origin, Point(check.x, check.y));

  Point p(5, 6);
  w.point_client_to_screen(p);
  EXPECT_EQ(p, Point(origin.x + 5, origin.y + 6));
  w.point_screen_to_client(p);
  EXPECT_EQ(p, Point(5, 6));
  // Point (5,6) is now read as a screen position, so the window's corner is subtracted and the
  // result may be negative. Converting back must give the same numbers.
  w.point_screen_to_window(p);
  EXPECT_EQ(p, Point(5 - wr.left, 6 - wr.top));
  w.point_window_to_screen(p);
  EXPECT_EQ(p, Point(5, 6));

  Rect r(1, 2, 3, 4);
  w.rect_client_to_screen(r);
  EXPECT_EQ(r, Rect(origin.x + 1, origin.y + 2, origin.x + 3, origin.y + 4));
  w.rect_screen_to_window(r);
  EXPECT_EQ(r, Rect(origin.x - wr.left + 1, origin.y - wr.top + 2, origin.x - wr.left + 3,
                    origin.y - wr.top + 4));
  w.rect_window_to_screen(r);
  w.rect_screen_to_client(r);
  EXPECT_EQ(r, Rect(1, 2, 3, 4));

  // The window rectangle in logical coordinates: the frame is left of and
  // above the client corner.
  Rect logical = w.window_rect_get();
  // With the window at x 100 and its client corner at x 108, the logical left edge is -8.
  EXPECT_EQ(logical.left, wr.left - origin.x);
  EXPECT_EQ(logical.top, wr.top - origin.y);
  EXPECT_EQ(logical.width(), wr.right - wr.left);

  // A window DC with a view origin and a scale of 2.
  w.window_dc_attach();
  ASSERT_NE(w.hdc, nullptr);
  w.mapping_mode_anisotropic();
  w.extents_set(Size(200, 200), Size(100, 100));
  SetWindowOrgEx(w.hdc, 20, 40, nullptr);
  // The scale of 2 turns the DC's origin 20,40 into a view origin of 10,20.
  ASSERT_EQ(w.view_origin_get(), Point(10, 20));
  Point s(origin.x + 3, origin.y + 4);
  w.point_screen_to_logical(s);
  // Unscaled logical coordinates add the view origin to the client offset: 3 + 10 and 4 + 20.
  EXPECT_EQ(s, Point(13, 24));
  w.point_logical_to_screen(s);
  EXPECT_EQ(s, Point(origin.x + 3, origin.y + 4));
  w.point_screen_to_logical_scaled(s);
  // The scaled form also multiplies by 2, so 13,24 becomes 26,48.
  EXPECT_EQ(s, Point(26, 48));
  w.point_unscaled_to_screen(s);
  EXPECT_EQ(s, Point(origin.x + 3, origin.y + 4));
  Rect scaled(origin.x, origin.y, origin.x + 9, origin.y + 9);
  w.rect_screen_to_logical_scaled(scaled);
  // Both corners are shifted, then doubled: (0 + 10) * 2 = 20 on the left and (9 + 10) * 2 = 38 on
  // the right.
  EXPECT_EQ(scaled, Rect(20, 40, 38, 58));
  w.rect_unscaled_to_screen(scaled);
  EXPECT_EQ(scaled, Rect(origin.x, origin.y, origin.x + 9, origin.y + 9));
  // The inclusive far edges 199 and 99 are doubled to 398 and 198, then added to the view origin.
  EXPECT_EQ(w.client_rect_logical(), Rect(10, 20, 10 + 398, 20 + 198));
  Point from_window(origin.x - wr.left, origin.y - wr.top);
  w.point_window_to_logical(from_window);
  EXPECT_EQ(from_window, Point(10, 20));
  // Mapping mode and origin are put back before the DC is released.
  w.mapping_mode_text();
  SetWindowOrgEx(w.hdc, 0, 0, nullptr);
  w.window_dc_release();
}

TEST_F(WindowTest, ParentRectanglesOfAChildWindow) {
  WindowBase parent;
  make(parent, 300, 200);
  WindowBase child;
  child.parent_hwnd = parent.hwnd;
  ASSERT_TRUE(child.create_with_style(creation_child | creation_show));
  Point parent_origin = parent.client_origin_screen();
  Rect r(10, 20, 30, 40);
  child.rect_parent_to_screen(r);
  // The rectangle counts from the parent's client corner, not from the corner of its frame.
  EXPECT_EQ(r, Rect(parent_origin.x + 10, parent_origin.y + 20, parent_origin.x + 30,
                    parent_origin.y + 40));
  RECT cr{};
  GetWindowRect(child.hwnd, &cr);
  Rect w(10, 20, 30, 40);
  child.rect_parent_to_window(w);
  EXPECT_EQ(w, Rect(parent_origin.x + 10 - cr.left, parent_origin.y + 20 - cr.top,
                    parent_origin.x + 30 - cr.left, parent_origin.y + 40 - cr.top));
  // With no parent handle there is nothing to convert by, so the rectangle is left as it was.
  WindowBase lone;
  Rect kept(1, 2, 3, 4);
  lone.rect_parent_to_screen(kept);
  EXPECT_EQ(kept, Rect(1, 2, 3, 4));
  child.close(close_no_ask);
}

// ---- scale factors of a window ----

TEST_F(WindowTest, ScaleFactorsComeFromTheOwner) {
  WindowBase lone;
  double x = 0, y = 0;
  lone.scale_factors_get(&x, &y);
  EXPECT_DOUBLE_EQ(x, 1.0);
  EXPECT_DOUBLE_EQ(y, 1.0);

  WindowBase owner, owned;
  owned.owner_set(&owner);
  owner.scale_x = 2.0;
  owner.scale_y = 0.5;
  owned.scale_factors_get(&x, &y);
  EXPECT_DOUBLE_EQ(x, 2.0);
  EXPECT_DOUBLE_EQ(y, 0.5);
  // Applied whether or not scaling is active.
  Rect r(10, 10, 21, 21);
  owned.rect_unscale(r);
  // Coordinates are divided by the owner's factors: x 10 / 2 = 5 and 21 / 2 = 10.5, rounded up to
  // 11, and y 10 / 0.5 = 20 and 21 / 0.5 = 42.
  EXPECT_EQ(r, Rect(5, 20, 11, 42));
  // A zero factor would mean dividing by zero. The whole rectangle is then left alone, including
  // y, whose factor is still usable.
  owner.scale_x = 0.0;
  Rect kept(10, 10, 21, 21);
  owned.rect_unscale(kept);
  EXPECT_EQ(kept, Rect(10, 10, 21, 21));

  // With a parent handle only: the extents of its DC (MM_TEXT, 1 to 1).
  WindowBase parent;
  make(parent, 200, 100);
  WindowBase child;
  // The child is never created. The parent's handle alone is enough to ask for the factors.
  child.parent_hwnd = parent.hwnd;
  child.scale_factors_get(&x, &y);
  EXPECT_DOUBLE_EQ(x, 1.0);
  EXPECT_DOUBLE_EQ(y, 1.0);
}

// ---- content rectangle ----

TEST_F(WindowTest, ContentAreasAreCutOutOfTheClientRectangle) {
  GeometryWindow w;
  make(w, 400, 300);
  // Only the addresses matter: each area is identified by its key pointer, and the values are not
  // used.
  int key = 0, other = 0;
  EXPECT_EQ(w.content_rect_get(), Rect(0, 0, 399, 299));
  // Setting an area under a known key replaces it, so a top area ending at 39 instead of 29 moves
  // the content's start from 30 to 40. Repeating the same area or removing an absent key answers
  // false.
  struct Step {
    const void* key;
    bool set;
    Rect area;
    bool changed;
    Rect content;
  };
  const Step steps[] = {
      {&key, true, Rect(0, 0, 399, 29), true, Rect(0, 30, 399, 299)},
      {&key, true, Rect(0, 0, 399, 29), false, Rect(0, 30, 399, 299)},
      {&other, true, Rect(0, 270, 399, 299), true, Rect(0, 30, 399, 269)},
      {&key, true, Rect(0, 0, 399, 39), true, Rect(0, 40, 399, 269)},
      {&key, false, Rect(), true, Rect(0, 0, 399, 269)},
      {&key, false, Rect(), false, Rect(0, 0, 399, 269)},
      {&other, false, Rect(), true, Rect(0, 0, 399, 299)},
  };
  for (const Step& s : steps) {
    bool changed = s.set ? w.content_area_set(s.key, s.area) : w.content_area_remove(s.key);
    EXPECT_EQ(changed, s.changed);
    EXPECT_EQ(w.content_rect_get(), s.content);
  }
  EXPECT_EQ(w.content_areas.count, 0);
}

TEST_F(WindowTest, ContentRectangleIsCachedUntilDirtyOrResized) {
  GeometryWindow w;
  make(w, 400, 300);
  w.adjust_shrink = 10;
  EXPECT_EQ(w.content_rect_get(), Rect(0, 0, 399, 289));
  // The count of 1 also shows that creating and sizing the window did not compute the content
  // rectangle. That waits for the first request.
  EXPECT_EQ(w.adjust_calls, 1);
  EXPECT_EQ(w.content_rect_get(), Rect(0, 0, 399, 289));
  EXPECT_EQ(w.adjust_calls, 1);
  w.content_rect_dirty();
  w.content_rect_get();
  EXPECT_EQ(w.adjust_calls, 2);
  ASSERT_TRUE(w.client_height_set(200));
  // 200 rows end at 199, and the adjustment takes 10 off, which gives 189. The resize alone was
  // enough to drop the kept result.
  EXPECT_EQ(w.content_rect_get(), Rect(0, 0, 399, 189));
  EXPECT_EQ(w.adjust_calls, 3);
  // An inverted result is answered but not kept.
  w.adjust_shrink = 500;
  w.content_rect_dirty();
  EXPECT_TRUE(w.content_rect_get().is_empty());
  w.content_rect_get();
  // Two requests add two calls to the earlier three, because an inverted rectangle (199 - 500) is
  // computed anew each time. The field still holds the last good one.
  EXPECT_EQ(w.adjust_calls, 5);
  EXPECT_EQ(w.content_rect, Rect(0, 0, 399, 189));
}

// ---- owned windows and messages ----

TEST_F(WindowTest, ModalChainAndOwnedList) {
  WindowBase a, b, c;
  EXPECT_EQ(a.modal_top(), &a);
  EXPECT_EQ(a.modal_top_handle(), nullptr);
  b.owner_set(&a);
  c.owner_set(&a);
  // b was already listed through owner_set. Adding it again must not make a second entry, so the
  // count stays 2.
  a.owned_add(&b);
  EXPECT_EQ(a.owned_windows.count, 2);
  ASSERT_TRUE(a.create_with_style(0x3F));
  ASSERT_TRUE(b.create_with_style(0x3F));
  a.modal_child = &b;
  EXPECT_EQ(a.modal_top(), &b);
  EXPECT_EQ(a.modal_top_handle(), b.hwnd);
  EXPECT_EQ(c.owner_outermost(), &a);
  a.focused_child = &b;
  // Removing an owned window must also clear the modal and focus pointers to it, or the owner
  // would keep pointing at a window it no longer owns.
  a.owned_remove(&b);
  EXPECT_EQ(a.modal_child, nullptr);
  EXPECT_EQ(a.focused_child, nullptr);
  EXPECT_EQ(a.owned_windows.count, 1);
  EXPECT_EQ(a.modal_top(), &a);
}

TEST_F(WindowTest, ChainShowShowsAndHidesTheModalChain) {
  WindowBase a, b;
  ASSERT_TRUE(a.create_with_style(0x3F));
  b.owner_set(&a);
  ASSERT_TRUE(b.create_with_style(0x3F));
  a.modal_child = &b;
  a.chain_show(true);
  EXPECT_TRUE(IsWindowVisible(a.hwnd));
  EXPECT_TRUE(IsWindowVisible(b.hwnd));
  a.chain_show(false);
  EXPECT_FALSE(IsWindowVisible(a.hwnd));
  EXPECT_FALSE(IsWindowVisible(b.hwnd));
  // b is destroyed before a, because it was declared later, so the link is cut while both still
  // exist.
  a.modal_child = nullptr;
}

TEST_F(WindowTest, OwnedPostReachesEveryOwnedWindowAndCommandsCarryTheirParameter) {
  GeometryWindow owner, first, second;
  ASSERT_TRUE(owner.create_with_style(0x3F));
  for (GeometryWindow* w : {&first, &second}) {
    w->owner_set(&owner);
    // Not owned popups: a popup would become the owner of the next one.
    ASSERT_TRUE(w->create_with_style(0x1F));
  }
  ASSERT_EQ(owner.owned_windows.count, 2);
  // The message is posted, so it arrives only with the pump. The owner itself must not receive it.
  owner.owned_post(WM_APP + 7, 1, 2);
  pump();
  EXPECT_EQ(first.messages, std::vector<UINT>{WM_APP + 7});
  EXPECT_EQ(second.messages, std::vector<UINT>{WM_APP + 7});
  EXPECT_TRUE(owner.messages.empty());
  // A sent message is handled before the call returns, so the owner has recorded it without a
  // pump.
  EXPECT_EQ(owner.message_send(WM_APP + 8, 0, 0), 0);
  EXPECT_EQ(owner.messages, std::vector<UINT>{WM_APP + 8});

  EXPECT_TRUE(owner.command_post(11000, 77));
  MSG msg;
  // Taken from the queue with a filter instead of being dispatched, so that both parameters can be
  // read unchanged.
  ASSERT_TRUE(PeekMessageW(&msg, owner.hwnd, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 11000u);
  EXPECT_EQ(msg.lParam, 77);
}

TEST_F(WindowTest, ActiveChainAndLastActive) {
  WindowBase a, b;
  b.owner_set(&a);
  WindowBase* saved = WindowBase::last_active_get();
  WindowBase::last_active_set(&b);
  // An owner counts as active while a window it owns is the last active one. The reverse does not
  // hold, as the check after the switch to a shows.
  EXPECT_TRUE(a.is_active_chain());
  EXPECT_TRUE(b.is_active_chain());
  WindowBase::last_active_set(&a);
  EXPECT_FALSE(b.is_active_chain());
  // The last active window is shared state, and the locals are about to go, so the earlier value
  // is put back.
  WindowBase::last_active_set(saved);
  EXPECT_EQ(WindowBase::focus_window_get(), window_focus_get());
}

TEST_F(WindowTest, ShowModeBesideAMinimisedOwnerMinimises) {
  WindowBase owner, owned;
  ASSERT_TRUE(owner.create_with_style(0x803F));
  owned.owner_set(&owner);
  ASSERT_TRUE(owned.create_with_style(0x3F));
  ShowWindow(owner.hwnd, SW_MINIMIZE);
  owned.show_mode_apply(1);
  EXPECT_TRUE(owned.state_has(state_minimized_to_tray));
  // Minimising an owned window minimises its outermost owner, which is
  // minimised already and stays so.
  EXPECT_TRUE(IsIconic(owner.hwnd));
  WindowBase none;
  none.show_mode_apply(1);
  // Without a window handle the call must leave the state bits untouched.
  EXPECT_EQ(none.state, 0u);
}

// ---- caret ----

TEST_F(WindowTest, CaretLeavesWithTheFocusAndComesBackInPlace) {
  WindowBase w, other, plain;
  ASSERT_TRUE(w.create_with_style(0x803F));
  ASSERT_TRUE(other.create_with_style(0x803F));
  ASSERT_TRUE(plain.create_with_style(0x803F));
  SetForegroundWindow(w.hwnd);
  SetFocus(w.hwnd);
  pump();
  ASSERT_EQ(GetFocus(), w.hwnd);
  w.caret_place(Rect(12, 34, 13, 49));
  EXPECT_TRUE(w.state_has(state_keeps_caret));
  EXPECT_TRUE(w.state_has(state_caret_shown));
  // Both edges count: 12 to 13 is 2 pixels wide and 34 to 49 is 16 high.
  EXPECT_EQ(w.caret_size, Size(2, 16));
  EXPECT_EQ(caret_window(), w.hwnd);
  EXPECT_EQ(caret_point(), Point(12, 34));

  SetFocus(other.hwnd);
  pump();
  // Windows keeps one caret per message queue, so the window losing the focus has to give it up.
  // The keeps-caret bit stays set as the note to make it again later, and only the shown bit is
  // cleared.
  EXPECT_EQ(caret_window(), nullptr);
  EXPECT_TRUE(w.state_has(state_keeps_caret));
  EXPECT_FALSE(w.state_has(state_caret_shown));
  other.caret_place(Rect(5, 6, 6, 9));
  EXPECT_EQ(caret_window(), other.hwnd);

  SetFocus(w.hwnd);
  pump();
  EXPECT_EQ(caret_window(), w.hwnd);
  // The position comes from what w stored itself, because the caret in between belonged to the
  // other window at 5,6.
  EXPECT_EQ(caret_point(), Point(12, 34));
  EXPECT_TRUE(w.state_has(state_caret_shown));

  // A window that never made a caret gets none.
  SetFocus(plain.hwnd);
  pump();
  EXPECT_FALSE(plain.state_has(state_keeps_caret));
  EXPECT_EQ(caret_window(), nullptr);

  // Moving the caret while the window lacks the focus only stores it.
  w.caret_position_set(40, 41);
  SetFocus(w.hwnd);
  pump();
  EXPECT_EQ(caret_point(), Point(40, 41));
  // An explicit destroy also clears the keeps-caret bit, so the focus round trip that follows must
  // not bring the caret back.
  w.caret_destroy();
  EXPECT_FALSE(w.state_has(state_keeps_caret));
  EXPECT_EQ(caret_window(), nullptr);
  SetFocus(other.hwnd);
  SetFocus(w.hwnd);
  pump();
  EXPECT_EQ(caret_window(), nullptr);
}

// ---- settings broadcast ----

namespace {

int skin_reloads = 0;
std::vector<int> setting_reloads;
void count_skin_reload() { ++skin_reloads; }
bool record_setting_reload(int index) {
  setting_reloads.push_back(index);
  return true;
}

}  // namespace

TEST_F(WindowTest, SettingsBroadcastReloadsOnceAndForwardsToOwnedWindows) {
  // Registers the real broadcast message in place of the empty set from the suite's setup, because
  // the posted notices arrive through it.
  message_handlers_install(RegisteredMessages{0, broadcast_message()});
  WindowReloadHooks recorders{count_skin_reload, record_setting_reload};
  window_reload_hooks_set(&recorders);
  GeometryWindow owner, first, second;
  ASSERT_TRUE(owner.create_with_style(0x3F));
  for (GeometryWindow* w : {&first, &second}) {
    w->owner_set(&owner);
    // Not owned popups: a popup would become the owner of the next one.
    ASSERT_TRUE(w->create_with_style(0x1F));
  }
  // A full skin change reloads once in the owner and goes on as the plain change notice, so the
  // owned windows do not reload again. The setting reload works alike with its index 12. Unknown
  // codes are forwarded unchanged.
  struct Case {
    WPARAM code;
    LPARAM argument;
    WPARAM forwarded;
    int skin_reloads;
    std::vector<int> setting_reloads;
  };
  const Case cases[] = {
      {broadcast_skin_changed_full, 0, broadcast_skin_changed, 1, {}},
      {broadcast_setting_reload, 12, broadcast_setting_changed, 0, {12}},
      {broadcast_skin_changed, 0, broadcast_skin_changed, 0, {}},
      {0x1234, 5, 0x1234, 0, {}},
  };
  for (const Case& k : cases) {
    skin_reloads = 0;
    setting_reloads.clear();
    for (GeometryWindow* w : {&owner, &first, &second}) {
      w->notify_codes.clear();
      w->notify_arguments.clear();
    }
    owner.on_settings_notify(k.code, k.argument);
    // The forwarded notices are checked only after the waiting messages have run.
    pump();
    EXPECT_EQ(skin_reloads, k.skin_reloads) << std::hex << k.code;
    EXPECT_EQ(setting_reloads, k.setting_reloads) << std::hex << k.code;
    for (GeometryWindow* w : {&first, &second}) {
      EXPECT_EQ(w->notify_codes, std::vector<WPARAM>{k.forwarded}) << std::hex << k.code;
      EXPECT_EQ(w->notify_arguments, std::vector<LPARAM>{k.argument});
    }
  }
  // Posted to the window itself, it arrives through the same message.
  owner.notify_codes.clear();
  EXPECT_TRUE(owner.settings_notify_post(0x99, 1));
  pump();
  EXPECT_EQ(owner.notify_codes, std::vector<WPARAM>{0x99});
  // The hooks point at a local variable, so they are taken out before it goes.
  window_reload_hooks_set(nullptr);
}

// ---- work area ----

TEST_F(WindowTest, FitToWorkAreaMovesTheWindowInside) {
  WindowBase w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  // The far corner lands at 1200,900, which lies outside the work area of a small screen and
  // forces a move there.
  SetWindowPos(w.hwnd, nullptr, 900, 700, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(w.fit_to_work_area(10));
  RECT wr{};
  GetWindowRect(w.hwnd, &wr);
  Rect work = w.work_area_of_chain();
  work.inset(10);
  EXPECT_GE(wr.left, work.left);
  EXPECT_GE(wr.top, work.top);
  // The system's right edge is exclusive and the work area's inclusive, hence the - 1. The size
  // must survive the move.
  EXPECT_LE(wr.right - 1, work.right);
  EXPECT_LE(wr.bottom - 1, work.bottom);
  EXPECT_EQ(wr.right - wr.left, 300);
  EXPECT_FALSE(w.monitor_rect_of_chain().is_empty());
  WindowBase none;
  EXPECT_FALSE(none.work_area_of_chain().is_empty());
}

// ---- z-order, foreground chain and immediate updates ----

TEST_F(WindowTest, ZOrderAndForegroundChain) {
  WindowBase a, b;
  ASSERT_TRUE(a.create_with_style(0x801F));
  ASSERT_TRUE(b.create_with_style(0x801F));
  EXPECT_TRUE(a.z_place_below(b.hwnd));
  // GW_HWNDNEXT names the window directly beneath, so after the call b lies right under a.
  EXPECT_EQ(GetWindow(a.hwnd, GW_HWNDNEXT), b.hwnd);
  EXPECT_FALSE(a.z_place_below(nullptr));
  WindowBase owned;
  owned.owner_set(&a);
  ASSERT_TRUE(owned.create_with_style(0x1F));
  SetForegroundWindow(a.hwnd);
  // The system may refuse to give a window the foreground, so the chain is checked only when it
  // did.
  if (GetForegroundWindow() == a.hwnd) {
    EXPECT_TRUE(a.chain_contains_active());
    EXPECT_TRUE(owned.chain_contains_active());
    EXPECT_FALSE(b.chain_contains_active());
  }
}

TEST_F(WindowTest, UpdateNowPaintsOnlyWhenTheWindowCanPaint) {
  WindowBase w;
  make(w, 200, 100, 0x801F);
  pump();
  HRGN region = CreateRectRgn(0, 0, 10, 10);
  // While painting is suspended, update_now must leave the invalid region pending, which
  // GetUpdateRect reports as nonzero. After the release the same call paints and clears it.
  w.paint_suspension = 1;
  w.invalidate_region(region);
  w.update_now();
  EXPECT_TRUE(GetUpdateRect(w.hwnd, nullptr, FALSE));
  w.paint_suspension = 0;
  w.update_now();
  EXPECT_FALSE(GetUpdateRect(w.hwnd, nullptr, FALSE));
  // Invalidating does not take over the region, so it is deleted here.
  DeleteObject(region);
}
