/*
 * Checks the behaviour of window objects that have no system window behind them: their initial
 * fields, the liveness tags, the embedded drop target, the answers of the base handlers, and the
 * links between owner and owned. Settings and the ClearType query are reached through replaceable
 * functions. Tests that need certain answers install their own, keep the previous ones and put
 * them back at the end, since the replacement is seen by later tests too. Several tests use a
 * fresh object for each case because an object remembers earlier answers.
 */
#include "qx/window/window_base.h"

#include <gtest/gtest.h>

#include "qx/window/window_seams.h"
#include "qx/window/window_settings.h"

namespace {

bool cleartype_on() { return true; }
bool cleartype_off() { return false; }
int cleartype_queries = 0;
// Counts its calls, so a test can tell a cached answer from a repeated query.
bool cleartype_counted() {
  ++cleartype_queries;
  return true;
}

int antialias_setting = 255;
// Returns ten times the index, so a result reveals which setting was read: 640 can only come from
// index 64. The antialias setting is the exception and is chosen by the test.
int settings_int(int index) {
  if (index == setting_antialias3) return antialias_setting;
  return index * 10;
}

}  // namespace

TEST(WindowBase, NewObjectHasItsDefaults) {
  WindowBase w;
  EXPECT_EQ(w.live_tag, 0xBEEEC001u);
  EXPECT_EQ(w.tag, Canvas::canvas_live_tag);
  EXPECT_EQ(w.creation_style, 0x803Fu);
  EXPECT_EQ(w.state, 0u);
  EXPECT_EQ(w.pending_exit_code, static_cast<int32_t>(0x80000000));
  EXPECT_EQ(w.icon_mode, 1);
  EXPECT_EQ(w.cleartype_cache, 1);
  EXPECT_EQ(w.post_close_command, 1);
  EXPECT_EQ(w.placement.kind, WindowPlacement::kind_fractions);
  EXPECT_DOUBLE_EQ(w.placement.fraction_x, 0.5);
  EXPECT_DOUBLE_EQ(w.placement.fraction_y, 0.5);
  EXPECT_DOUBLE_EQ(w.icon_flip_step, 0.1);
  EXPECT_EQ(w.hwnd, nullptr);
  EXPECT_EQ(w.owner, nullptr);
  EXPECT_EQ(w.menu_bar, nullptr);
  EXPECT_EQ(w.menu_bar_hot, -1);
  EXPECT_EQ(w.arrow_cursor, LoadCursor(nullptr, IDC_ARROW));
  // The empty rectangle is inside out, with its low edges at INT_MAX and its high edges at
  // INT_MIN, so it cannot be mistaken for a real one at the origin.
  const Rect empty(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
  for (const Rect* r : {&w.content_rect, &w.areas_rect, &w.dock_rect, &w.restore_rect,
                        &w.caption_rect, &w.icon_rect, &w.caption_buttons_rect,
                        &w.caption_text_rect, &w.menu_bar_rect, &w.menu_bar_items_rect,
                        &w.drag_start_rect})
    EXPECT_EQ(*r, empty);
  for (const ClickRecord& c : w.clicks) {
    EXPECT_EQ(c.press_time, 0u);
    EXPECT_EQ(c.click_time, 0u);
    // INT_MIN marks a position that was not recorded yet; (0, 0) would be a valid click.
    EXPECT_EQ(c.press_point, Point(INT_MIN, INT_MIN));
    EXPECT_EQ(c.click_point, Point(INT_MIN, INT_MIN));
  }
  EXPECT_EQ(w.last_client_mouse, Point(INT_MIN, INT_MIN));
  EXPECT_EQ(w.last_nc_mouse, Point(INT_MIN, INT_MIN));
  EXPECT_EQ(w.drop_target.references, 1);
  EXPECT_EQ(w.drop_target.drag_state, -1);
  EXPECT_EQ(w.drop_target.record.object, nullptr);
  EXPECT_EQ(w.drop_target.record.x, INT_MIN);
  EXPECT_EQ(w.drop_target.record.y, INT_MIN);
  EXPECT_EQ(w.drop_target.record.button, -1);
  EXPECT_EQ(w.drop_target.record.effect, nullptr);
  EXPECT_EQ(w.drop_target.record.flag, 1);
  EXPECT_EQ(w.font_caches.count, 1);
}

TEST(WindowBase, DropTargetCountsButNeverFrees) {
  WindowBase w;
  IDropTarget* target = &w.drop_target;
  EXPECT_EQ(target->AddRef(), 2u);
  EXPECT_EQ(target->Release(), 1u);
  // The drop target is a member of the window, so a count of zero must not free it; its lifetime
  // is the window's.
  EXPECT_EQ(target->Release(), 0u);
  EXPECT_TRUE(WindowBase::is_alive(&w));
  // Restores the initial count after the releases above, so the successful queries below can be
  // followed as 2 and 3.
  w.drop_target.references = 1;
  void* out = nullptr;
  EXPECT_EQ(target->QueryInterface(IID_IUnknown, &out), S_OK);
  EXPECT_EQ(out, static_cast<IDropTarget*>(&w.drop_target));
  EXPECT_EQ(w.drop_target.references, 2);
  EXPECT_EQ(target->QueryInterface(IID_IDropTarget, &out), S_OK);
  EXPECT_EQ(w.drop_target.references, 3);
  // Filled with a non-null value first, to show that a refused interface clears the output and
  // adds no reference.
  out = &w;
  EXPECT_EQ(target->QueryInterface(IID_IDataObject, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(w.drop_target.references, 3);
  EXPECT_EQ(w.drop_target.helper_window_get(), nullptr);
}

TEST(WindowBase, DeletedObjectFailsIsAlive) {
  auto* w = new WindowBase;
  // A window carries two tags, its own and the one of its canvas base, and must pass both checks.
  EXPECT_TRUE(WindowBase::is_alive(w));
  EXPECT_TRUE(Canvas::is_alive(w));
  delete w;
  EXPECT_FALSE(WindowBase::is_alive(w));
  EXPECT_FALSE(Canvas::is_alive(w));
  EXPECT_FALSE(WindowBase::is_alive(nullptr));
  // A plain canvas at an address is not a window.
  Canvas c;
  EXPECT_FALSE(WindowBase::is_alive(reinterpret_cast<WindowBase*>(&c)));
}

TEST(WindowBase, BaseAnswers) {
  WindowBase w;
  EXPECT_FALSE(w.on_query_end_session());
  EXPECT_TRUE(w.close_query(0));
  EXPECT_FALSE(w.close_refused());
  EXPECT_TRUE(w.on_device_change(0, 0));
  EXPECT_FALSE(w.on_message(WM_USER, 0, 0));
  EXPECT_FALSE(w.hook_keys_wanted());
  EXPECT_TRUE(w.settings_exchange(1, 82));
  EXPECT_EQ(w.arrange(), 0);
  EXPECT_EQ(w.on_string_message(0, String("x")), 0);
  EXPECT_FALSE(w.close_disabled());
  w.state_set(state_close_disabled);
  EXPECT_TRUE(w.close_disabled());
  EXPECT_FALSE(w.enlarge_allowed());  // no window
  EXPECT_FALSE(w.maximize_button_shown());
  EXPECT_TRUE(w.minimize_button_shown());
  w.state_set(state_fixed);
  // The minimize button needs no window to be reported as shown, but a fixed window loses it.
  EXPECT_FALSE(w.minimize_button_shown());
  EXPECT_FALSE(w.on_left_down(Point(1, 1), 0));
  // The flags decide here: with 0x2 the click counts as not handled, without flags as handled.
  EXPECT_FALSE(w.on_right_click(Point(1, 1), 0x2));
  EXPECT_TRUE(w.on_right_click(Point(1, 1), 0));
  EXPECT_EQ(window_base_operation_count, 167);
}

TEST(WindowBase, IdleSleepsAndReturnsFalse) {
  WindowBase w;
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  EXPECT_FALSE(w.idle());
  QueryPerformanceCounter(&end);
  // Multiplying by 1000.0 first turns the tick difference into floating point, so fractions of a
  // millisecond survive the division.
  double ms = (end.QuadPart - start.QuadPart) * 1000.0 / frequency.QuadPart;
  EXPECT_GE(ms, 19.0);
}

TEST(WindowBase, GlyphsFromTheSettingsWithTheirDefaults) {
  WindowBase w;
  // No settings access is installed yet, so these are the built-in glyph numbers.
  EXPECT_EQ(w.close_glyph_get(), 1);
  EXPECT_EQ(w.minimize_glyph_get(), 20);
  EXPECT_EQ(w.maximize_glyph_get(), 18);
  EXPECT_EQ(w.unmaximize_glyph_get(), 19);
  EXPECT_EQ(w.enlarge_glyph_get(), 21);
  EXPECT_EQ(w.shrink_glyph_get(), 25);
  w.state_set(state_maximized);
  // A maximized window shows the restore glyph on the same button: 19 in place of 18.
  EXPECT_EQ(w.maximize_glyph_get(), 19);
  WindowSettingsAccess access;
  access.int_get = settings_int;
  WindowSettingsAccess saved = window_settings_access_set(&access);
  EXPECT_EQ(w.close_glyph_get(), 640);
  EXPECT_EQ(w.shrink_glyph_get(), 690);
  // The access object is local to the test, so the previous one must be back before it goes out of
  // scope.
  window_settings_access_set(&saved);
}

TEST(WindowBase, FontQualityFollowsTheSettingThenClearType) {
  WindowSettingsAccess access;
  access.int_get = settings_int;
  WindowSettingsAccess saved = window_settings_access_set(&access);
  ClearTypeQuery saved_query = system_uses_cleartype_set(cleartype_on);
  {
    antialias_setting = 3;
    WindowBase w;
    EXPECT_EQ(w.font_quality_get(), 3);
    // An explicit setting is used as it is and the system is not asked: the cache keeps its
    // initial 1.
    EXPECT_EQ(w.cleartype_cache, 1);
  }
  {
    // With 255 the ClearType query decides: yes gives quality 5 and cache 2, no gives quality 4
    // and cache 0.
    antialias_setting = 255;
    WindowBase w;
    EXPECT_EQ(w.font_quality_get(), 5);
    EXPECT_EQ(w.cleartype_cache, 2);
  }
  system_uses_cleartype_set(cleartype_off);
  {
    WindowBase w;
    EXPECT_EQ(w.font_quality_get(), 4);
    EXPECT_EQ(w.cleartype_cache, 0);
  }
  system_uses_cleartype_set(cleartype_counted);
  {
    cleartype_queries = 0;
    WindowBase w;
    w.font_quality_get();
    w.font_quality_get();
    // The second call is answered from the object's cache.
    EXPECT_EQ(cleartype_queries, 1);
  }
  system_uses_cleartype_set(saved_query);
  window_settings_access_set(&saved);
}

TEST(WindowBase, OwnerLinksAndOwnedList) {
  WindowBase owner, a, b;
  a.owner_set(&owner);
  b.owner_set(&owner);
  ASSERT_EQ(owner.owned_windows.count, 2);
  // Removing an owned window must also clear modal_child if it points to that window, or the owner
  // would keep a dangling pointer.
  owner.modal_child = &b;
  owner.owned_remove(&b);
  EXPECT_EQ(owner.owned_windows.count, 1);
  EXPECT_EQ(owner.modal_child, nullptr);
  {
    // The destructor takes the window off its owner's list, so the count falls back to 1 when the
    // scope ends.
    WindowBase c;
    c.owner_set(&owner);
    EXPECT_EQ(owner.owned_windows.count, 2);
  }
  EXPECT_EQ(owner.owned_windows.count, 1);
}
