// Tray icons, transparency, fades and window animations.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "appearance_seams.h"
#include "qx/forms/qx_config.h"
#include "qx/window/animation.h"
#include "qx/window/message_handlers.h"
#include "qx/window/picture.h"
#include "qx/window/transparency.h"
#include "qx/window/tray_icon.h"
#include "window_fixture.h"
#include "window_test_support.h"

namespace {

// A class of the test's own, without CS_OWNDC (layered windows need that).
const char* plain_class() {
  // The static initialiser registers the class on the first call only; later calls just return the
  // name.
  static const char* name = [] {
    window_class_register("qx appearance plain", nullptr, CS_HREDRAW | CS_VREDRAW);
    return "qx appearance plain";
  }();
  return name;
}

// A hidden window of the plain class (created, not shown).
class PlainWindow : public WindowBase {
 public:
  // Fade durations in milliseconds, handed out by the two overrides. Zero means that showing or
  // hiding happens at once.
  int show_fade = 0;
  int hide_fade = 0;
  int show_animation_wanted() override { return show_fade; }
  int hide_animation_wanted() override { return hide_fade; }
  bool make() {
    // The class name has to be set before creation. A window created with the framework's default
    // class has its own DC and refuses transparency.
    class_name.assign(plain_class());
    return create_with_style(creation_caption | creation_sysmenu | creation_sizable);
  }
};

String wide(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}

// Makes a new icon on each call, which the caller has to destroy. The masks are one bit per pixel,
// so 16 x 16 pixels need 32 bytes each, and static storage fills them with zeros.
HICON small_test_icon() {
  static BYTE and_mask[16 * 16 / 8];
  static BYTE xor_mask[16 * 16 / 8];
  return CreateIcon(GetModuleHandleW(nullptr), 16, 16, 1, 1, and_mask, xor_mask);
}

// Pictures with frames: picture A has the delays 300, 200, 300 ms, picture B
// two frames without delays.
Picture picture_a, picture_b;
// Pictures are told apart by address alone. Any other pointer, null included, has no frames.
int frame_count(Picture* p) { return p == &picture_a ? 3 : p == &picture_b ? 2 : 0; }
int frame_delay(Picture* p, int frame) {
  static const int delays[] = {300, 200, 300};
  // The frame indexes the table unchecked, so it must be 0 to 2 for picture A.
  return p == &picture_a ? delays[frame] : 0;
}
int icons_made = 0;
HICON frame_icon(Picture*, int, int, int) {
  ++icons_made;
  return small_test_icon();
}

// Replaces the picture services for the lifetime of the object. The destructor puts the previous
// ones back even when a failed ASSERT leaves the test early, so later tests don't see the fakes.
struct FramePictures {
  TrayPictureServices saved;
  FramePictures() {
    TrayPictureServices mine{frame_count, frame_delay, frame_icon};
    saved = tray_picture_services_set(&mine);
  }
  ~FramePictures() { tray_picture_services_set(&saved); }
};

class TrayTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    register_config_messages();
  }
};

}  // namespace

// ---- tray ----

TEST_F(TrayTest, WithoutWindowNothingIsAdded) {
  NotifyRecorder notify;
  WindowBase w;
  EXPECT_FALSE(w.tray_icon_set(tray_id_static, nullptr, wide(L"tip")));
  EXPECT_FALSE(w.tray_icon_animate(tray_id_animated, &picture_a, wide(L"tip")));
  // Not even the delete that normally precedes an add reaches the shell.
  EXPECT_TRUE(NotifyRecorder::calls.empty());
}

TEST_F(TrayTest, RecordCarriesWindowIdMessageAndOnlyTheGivenParts) {
  NotifyRecorder notify;
  PlainWindow w;
  ASSERT_TRUE(w.make());
  HICON icon = small_test_icon();
  // Longer than the tip field can hold, so the copied tip has to end at tray_tip_max characters.
  std::wstring long_tip(200, L'x');
  ASSERT_TRUE(w.tray_icon_set(7, icon, wide(long_tip.c_str())));
  ASSERT_EQ(NotifyRecorder::calls.size(), 2u);
  EXPECT_EQ(NotifyRecorder::calls[0].message, static_cast<DWORD>(NIM_DELETE));  // the id removed first
  // This reference points into the recorded calls and must not be used after they are cleared
  // below.
  const NOTIFYICONDATAW& d = NotifyRecorder::calls[1].data;
  EXPECT_EQ(NotifyRecorder::calls[1].message, static_cast<DWORD>(NIM_ADD));
  EXPECT_EQ(d.cbSize, sizeof(NOTIFYICONDATAW));
#ifdef _WIN64
  EXPECT_EQ(d.cbSize, 976u);  // not the 32-bit 956
#endif
  EXPECT_EQ(d.hWnd, w.hwnd);
  EXPECT_EQ(d.uID, 7u);
  EXPECT_EQ(d.uCallbackMessage, RegisterWindowMessageA("Quillox Tray Message"));
  EXPECT_EQ(d.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
  EXPECT_EQ(d.hIcon, icon);
  EXPECT_EQ(std::wcslen(d.szTip), static_cast<size_t>(tray_tip_max));

  NotifyRecorder::calls.clear();
  ASSERT_TRUE(w.tray_icon_set(8, nullptr, String()));
  // Without an icon and with an empty tip only the callback message is marked valid, so the shell
  // ignores the other two fields.
  EXPECT_EQ(NotifyRecorder::of(NIM_ADD).at(0).data.uFlags, static_cast<UINT>(NIF_MESSAGE));
  DestroyIcon(icon);
  w.close(close_no_ask);
}

TEST_F(TrayTest, FailedAddIsTriedOnceMoreAfterHalfASecond) {
  struct Case {
    int failing;
    bool result;
    size_t adds;
  };
  // With no failure one add is enough. One failure is made good by the second try, and two
  // failures give up without a third.
  for (Case c : {Case{0, true, 1}, Case{1, true, 2}, Case{2, false, 2}}) {
    NotifyRecorder notify;
    SteppingSystemTicks ticks;
    // The counter is static, so each pass sets it anew.
    NotifyRecorder::failing_adds = c.failing;
    PlainWindow w;
    ASSERT_TRUE(w.make());
    EXPECT_EQ(w.tray_icon_set(tray_id_static, nullptr, wide(L"t")), c.result) << c.failing;
    std::vector<NotifyRecorder::Call> adds = NotifyRecorder::of(NIM_ADD);
    ASSERT_EQ(adds.size(), c.adds);
    if (adds.size() == 2) {
      // The tick is taken at each recorded call, so the difference is the wait between the two
      // tries.
      EXPECT_GE(adds[1].tick - adds[0].tick, tray_retry_wait_ms);
    }
    w.close(close_no_ask);
  }
}

TEST_F(TrayTest, AnimationTimerTakesTheShortestFrameDelay) {
  struct Case {
    Picture* picture;
    uint32_t period;
  };
  // Picture A has the delays 300, 200 and 300, so its timer runs at 200 ms. Picture B reports zero
  // delays, which fall back to the default period instead of giving a zero timer.
  for (Case c : {Case{&picture_a, 200}, Case{&picture_b, tray_frame_period_default_ms}}) {
    NotifyRecorder notify;
    TimerRecorder timers;
    FramePictures frames;
    PlainWindow w;
    ASSERT_TRUE(w.make());
    ASSERT_TRUE(w.tray_icon_animate(5, c.picture, wide(L"busy")));
    ASSERT_EQ(TimerRecorder::starts_of(timer_tray_animation), 1);
    // Every recorded start is checked, whichever timer it belongs to.
    for (const TimerRecorder::Call& call : TimerRecorder::calls)
      if (call.start) {
        EXPECT_EQ(call.period, c.period);
      }
    EXPECT_EQ(w.tray_animations.count, 1);
    w.close(close_no_ask);
  }
}

TEST_F(TrayTest, AnimationWithoutFramesOrWindowFails) {
  NotifyRecorder notify;
  FramePictures frames;
  PlainWindow w;
  ASSERT_TRUE(w.make());
  Picture none;
  // A default Picture is neither of the two known ones, so its frame count is 0 and there is
  // nothing to show.
  EXPECT_FALSE(w.tray_icon_animate(5, &none, String()));
  EXPECT_FALSE(w.tray_icon_animate(5, nullptr, String()));
  EXPECT_TRUE(NotifyRecorder::calls.empty());
  w.close(close_no_ask);
}

TEST_F(TrayTest, TimerStepsFramesAndSetsTheWindowIcon) {
  NotifyRecorder notify;
  TimerRecorder timers;
  FramePictures frames;
  PlainWindow w;
  ASSERT_TRUE(w.make());
  ASSERT_TRUE(w.tray_icon_animate(5, &picture_b, String()));
  // Drops the calls that added the icon, leaving only what the timer step sends.
  NotifyRecorder::calls.clear();
  // The handler is called directly, so the test doesn't depend on real time.
  tray_animation_timer(&w);
  ASSERT_EQ(NotifyRecorder::of(NIM_MODIFY).size(), 1u);
  // Only the icon is marked as changed, which leaves the tip and the callback message at the shell
  // as they were.
  EXPECT_EQ(NotifyRecorder::of(NIM_MODIFY)[0].data.uFlags, static_cast<UINT>(NIF_ICON));
  EXPECT_EQ(w.tray_animations.first()->frame, 1);
  EXPECT_NE(w.small_icon, nullptr);
  // The handle the window reports must be the one kept in small_icon, or the title bar and the
  // tray would show different frames.
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(w.hwnd, WM_GETICON, ICON_SMALL, 0)), w.small_icon);
  tray_animation_timer(&w);
  EXPECT_EQ(w.tray_animations.first()->frame, 0);  // wrapped
  w.close(close_no_ask);
  // Closing also clears the stored handle, so no frame icon outlives the window in this field.
  EXPECT_EQ(w.small_icon, nullptr);
}

TEST_F(TrayTest, RemovingTheLastAnimationStopsTheTimerAndClearsTheId) {
  NotifyRecorder notify;
  TimerRecorder timers;
  FramePictures frames;
  PlainWindow w;
  ASSERT_TRUE(w.make());
  w.tray_picture = &picture_a;
  // With no static icon set, restoring falls back to the picture and starts its animation.
  ASSERT_TRUE(w.tray_icon_restore());
  EXPECT_EQ(w.tray_icon_id, tray_id_animated);
  // Starting the animation may already have stopped the timer, so the checks compare with this
  // count and not with zero.
  int stops = TimerRecorder::stops_of(timer_tray_animation);
  EXPECT_TRUE(w.tray_icon_remove(tray_id_animated));
  EXPECT_EQ(TimerRecorder::stops_of(timer_tray_animation), stops + 1);
  EXPECT_EQ(w.tray_icon_id, tray_id_none);
  EXPECT_EQ(w.tray_animations.count, 0);
  // An empty list at the timer stops it and hides the icon.
  tray_animation_timer(&w);
  EXPECT_EQ(TimerRecorder::stops_of(timer_tray_animation), stops + 2);
  w.close(close_no_ask);
}

TEST_F(TrayTest, RestoreShowsTheStaticIconAndHideDeletesIt) {
  NotifyRecorder notify;
  PlainWindow w;
  ASSERT_TRUE(w.make());
  HICON icon = small_test_icon();
  TrayIconRecord record;
  record.icon = icon;
  w.tray_static_icon_set(record);
  w.tray_picture = &picture_a;
  w.tray_static_icon_set(record);  // unchanged: the picture stays
  EXPECT_EQ(w.tray_picture, &picture_a);
  // Both a static icon and a picture are set here, and the static icon wins.
  ASSERT_TRUE(w.tray_icon_restore());
  EXPECT_EQ(w.tray_icon_id, tray_id_static);
  EXPECT_EQ(NotifyRecorder::of(NIM_ADD).back().data.hIcon, icon);
  // Each add sends a delete first, so the count is taken after the icon is up.
  size_t deletes = NotifyRecorder::of(NIM_DELETE).size();
  w.tray_icon_hide();
  EXPECT_EQ(NotifyRecorder::of(NIM_DELETE).size(), deletes + 1);
  EXPECT_EQ(w.tray_icon_id, tray_id_none);
  // Closing hides a shown icon.
  ASSERT_TRUE(w.tray_icon_restore());
  deletes = NotifyRecorder::of(NIM_DELETE).size();
  w.close(close_no_ask);
  // Exactly one delete: closing removes the icon once, not again during destruction of the window.
  EXPECT_EQ(NotifyRecorder::of(NIM_DELETE).size(), deletes + 1);
  DestroyIcon(icon);
}

TEST_F(TrayTest, SettingsCopyTakesTheOwnersTraySettings) {
  // Neither object has a system window; copying the settings touches fields only.
  WindowBase from, to;
  from.minimize_to_tray = 1;
  from.tray_picture = &picture_a;
  // An invented handle, good only for comparing. It must never reach a call that uses the icon.
  from.tray_icon.icon = reinterpret_cast<HICON>(0x1234);
  to.tray_settings_copy(&from);
  EXPECT_EQ(to.minimize_to_tray, 1);
  EXPECT_EQ(to.tray_picture, &picture_a);
  EXPECT_EQ(to.tray_icon.icon, from.tray_icon.icon);
  // A null source turns minimising to the tray off but leaves the picture in place.
  to.tray_settings_copy(nullptr);
  EXPECT_EQ(to.minimize_to_tray, 0);
  EXPECT_EQ(to.tray_picture, &picture_a);
}

// One real add, modify and delete; the null graphics driver has no
// notification area, so the case is skipped where the add fails.
TEST_F(TrayTest, SystemTrayAcceptsAnIcon) {
  PlainWindow w;
  ASSERT_TRUE(w.make());
  HICON icon = small_test_icon();
  NOTIFYICONDATAW d{};
  d.cbSize = sizeof d;
  d.hWnd = w.hwnd;
  d.uID = 1;
  d.uFlags = NIF_MESSAGE | NIF_ICON;
  d.uCallbackMessage = tray_message();
  d.hIcon = icon;
  BOOL added = Shell_NotifyIconW(NIM_ADD, &d);
  // Read directly after the failing call, before the clean-up can overwrite the error.
  DWORD error = GetLastError();
  if (!added) {
    // GTEST_SKIP returns from the test, so the icon and the window have to be released first.
    DestroyIcon(icon);
    w.close(close_no_ask);
    GTEST_SKIP() << "Shell_NotifyIconW(NIM_ADD) failed here (error " << error
                 << "): no notification area";
  }
  EXPECT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &d));
  EXPECT_TRUE(Shell_NotifyIconW(NIM_DELETE, &d));
  DestroyIcon(icon);
  w.close(close_no_ask);
}

// ---- transparency ----

TEST_F(WindowTest, TransparencyZeroIsOpaqueWithoutLayering) {
  LayeredRecorder layered;
  PlainWindow w;
  ASSERT_TRUE(w.make());
  LayeredRecorder::result = FALSE;  // a window that is not layered refuses
  // The result is the recorder's refusal passed on. The call is still made once with full opacity,
  // and no layered style is added for it.
  EXPECT_FALSE(w.transparency_apply(0.0));
  ASSERT_EQ(LayeredRecorder::alphas.size(), 1u);
  EXPECT_EQ(LayeredRecorder::alphas[0], 255);
  EXPECT_EQ(w.ex_style_get() & WS_EX_LAYERED, 0);
  w.close(close_no_ask);
}

TEST_F(WindowTest, TransparencyAppliesAlphaThroughLayering) {
  struct Case {
    double fraction;
    int alpha;
  };
  LayeredRecorder layered;
  PlainWindow w;
  ASSERT_TRUE(w.make());
  // Alpha is (1 - fraction) x 255, cut to a whole number: 0.5 gives 127.5 and so 127, 0.125 gives
  // 223. Fractions outside 0 to 1 are limited first, so -0.5 counts as 0 and 2.0 as 1.
  for (Case c : {Case{0.5, 127}, Case{0.125, 223}, Case{1.0, 0}, Case{-0.5, 255}, Case{2.0, 0}}) {
    LayeredRecorder::alphas.clear();
    EXPECT_TRUE(w.transparency_apply(c.fraction));
    ASSERT_EQ(LayeredRecorder::alphas.size(), 1u);
    EXPECT_EQ(LayeredRecorder::alphas[0], c.alpha) << c.fraction;
    // Full opacity needs no layering, so the style is left unchecked in that case.
    if (c.alpha != 255) {
      EXPECT_NE(w.ex_style_get() & WS_EX_LAYERED, 0) << c.fraction;
    }
  }
  // A refusal takes the layering away again.
  LayeredRecorder::result = FALSE;
  // The window is still layered from the cases before, so this shows that the style is really
  // removed.
  EXPECT_FALSE(w.transparency_apply(0.5));
  EXPECT_EQ(w.ex_style_get() & WS_EX_LAYERED, 0);
  w.close(close_no_ask);
}

TEST_F(WindowTest, TransparencyRefusedForOwnDcClassesAndWithoutTheEntry) {
  LayeredRecorder layered;
  WindowBase framework;
  // The plain WindowBase class has its own DC, which rules out layering even though the system
  // entry is present.
  ASSERT_TRUE(framework.create_with_style(creation_caption | creation_sizable));
  EXPECT_TRUE(framework.state_has(state_own_dc));
  EXPECT_FALSE(framework.transparency_apply(0.5));
  EXPECT_FALSE(framework.transparency_possible());
  framework.close(close_no_ask);

  PlainWindow w;
  ASSERT_TRUE(w.make());
  EXPECT_TRUE(w.transparency_possible());
  // A null entry acts like a system without layered windows: the same window that could be
  // transparent a moment ago now refuses.
  layered_attributes_entry_set(nullptr);
  EXPECT_FALSE(transparency_available());
  EXPECT_FALSE(w.transparency_apply(0.5));
  EXPECT_FALSE(w.transparency_possible());
  EXPECT_TRUE(LayeredRecorder::alphas.empty());
  WindowBase none;
  // The entry is back in place, so this last refusal comes from the missing system window alone.
  layered_attributes_entry_set(LayeredRecorder::record);
  EXPECT_FALSE(none.transparency_apply(0.5));
  w.close(close_no_ask);
}

TEST_F(WindowTest, TransparencySetStoresRoundedPercent) {
  LayeredRecorder layered;
  PlainWindow w;
  ASSERT_TRUE(w.make());
  // The percentage is a whole number: 12.5 is rounded up to 13. Reapplying works from the stored
  // 13, which is why alpha becomes 221 and not the 223 of the exact fraction.
  w.transparency_set(0.125);
  EXPECT_EQ(w.transparency, 13);
  LayeredRecorder::alphas.clear();
  w.transparency_reapply();
  EXPECT_EQ(LayeredRecorder::alphas.at(0), 221);  // (1 - 0.13) x 255
  w.settings_save_all();
  EXPECT_EQ(w.transparency, 0);
  w.close(close_no_ask);
}

// Whether the null driver keeps a window's layered attributes.
TEST_F(WindowTest, SystemLayeredAttributesAreKept) {
  // No recorder here: the attributes go to the system and are read back from it.
  PlainWindow w;
  ASSERT_TRUE(w.make());
  ASSERT_TRUE(transparency_available());
  ASSERT_TRUE(w.transparency_apply(0.5));
  BYTE alpha = 0;
  DWORD flags = 0;
  COLORREF key = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(w.hwnd, &key, &alpha, &flags));
  EXPECT_EQ(alpha, 127);
  // Only the alpha value is in force; the colour key plays no part.
  EXPECT_EQ(flags, static_cast<DWORD>(LWA_ALPHA));
  w.close(close_no_ask);
}

// ---- fades ----

TEST_F(WindowTest, FadeInEasesByTheSquareAndEndsOpaque) {
  LayeredRecorder layered;
  TimerRecorder timers;
  WindowFakeTicks ticks;
  PlainWindow w;
  // Read through show_animation_wanted when the window is shown, so it has to be set before show.
  w.show_fade = 1000;
  ASSERT_TRUE(w.make());
  // The start time of the fade. All later steps measure their progress from it.
  FakeTicks::now = 10000;
  w.show(true);  // the first show after creation fades in
  EXPECT_EQ(w.fade_state, fade_in);
  EXPECT_EQ(TimerRecorder::starts_of(timer_fade), 1);
  ASSERT_FALSE(LayeredRecorder::alphas.empty());
  EXPECT_EQ(LayeredRecorder::alphas.back(), 0);  // starts fully transparent
  FakeTicks::now += 500;
  timer_dispatch(&w, timer_fade);
  // Half the duration squared is 0.25, and 0.25 x 255 = 63.75 is cut to 63.
  EXPECT_EQ(LayeredRecorder::alphas.back(), 63);
  FakeTicks::now += 500;
  timer_dispatch(&w, timer_fade);
  EXPECT_EQ(w.fade_state, fade_none);
  EXPECT_EQ(TimerRecorder::stops_of(timer_fade), 2);  // before the start, at the end
  EXPECT_EQ(LayeredRecorder::alphas.back(), 255);
  w.close(close_no_ask);
}

TEST_F(WindowTest, FadeOutEasesTowardsTransparentAndHides) {
  LayeredRecorder layered;
  TimerRecorder timers;
  WindowFakeTicks ticks;
  PlainWindow w;
  w.hide_fade = 1000;
  ASSERT_TRUE(w.make());
  // show_fade is still zero, so the window is visible at once and only the hiding is animated.
  w.show(true);
  ASSERT_TRUE(IsWindowVisible(w.hwnd));
  // Set directly as a percentage, without applying it. The fade takes it as its starting point.
  w.transparency = 20;
  FakeTicks::now = 20000;
  // False tells the caller not to hide the window yet; the fade does that when it ends.
  EXPECT_FALSE(w.hide_begin());
  EXPECT_EQ(w.fade_state, fade_out);
  FakeTicks::now += 500;
  w.fade_step();
  // 1 + (0.2 - 1) x 0.75 = 0.4 transparent
  EXPECT_EQ(LayeredRecorder::alphas.back(), 153);
  // Now 1100 ms have passed, more than the duration, so this step ends the fade and hides the
  // window.
  FakeTicks::now += 600;
  w.fade_step();
  EXPECT_EQ(w.fade_state, fade_none);
  EXPECT_FALSE(IsWindowVisible(w.hwnd));
  // The window's own transparency is put back after hiding, 0.8 x 255 = 204, so that the next show
  // doesn't start out invisible.
  EXPECT_EQ(LayeredRecorder::alphas.back(), 204);  // its own 20 %
  w.close(close_no_ask);
}

TEST_F(WindowTest, NoFadeWithoutDurationOrLayering) {
  TimerRecorder timers;
  PlainWindow w;
  ASSERT_TRUE(w.make());
  // True lets the caller show or hide the window at once.
  EXPECT_TRUE(w.show_begin());
  EXPECT_TRUE(w.hide_begin());
  w.show_fade = 100;
  // This time a duration is set, so the missing entry alone prevents the fade.
  layered_attributes_entry_set(nullptr);
  EXPECT_TRUE(w.show_begin());
  // The entry is shared by the tests and has to be restored for those that follow.
  layered_attributes_entry_reset();
  EXPECT_EQ(w.fade_state, fade_none);
  EXPECT_EQ(TimerRecorder::starts_of(timer_fade), 0);
  w.close(close_no_ask);
}

// ---- animations ----

namespace {

// Counts the two ways a window drives an animation: step comes with painting and gets the
// milliseconds since the last tick, periodic comes from the shared timer.
class CountingAnimation : public Animation {
 public:
  int steps = 0;
  uint32_t last_elapsed = 0;
  int periodics = 0;
  void step(const Rect&, uint32_t elapsed) override {
    ++steps;
    last_elapsed = elapsed;
  }
  void periodic() override { ++periodics; }
};

}  // namespace

TEST_F(WindowTest, TimedAnimationsShareOneTimer) {
  TimerRecorder timers;
  WindowFakeTicks ticks;
  PlainWindow w;
  ASSERT_TRUE(w.make());
  CountingAnimation untimed, fast, slow;
  fast.period_ms = 30;
  slow.period_ms = 100;
  // With a period of zero the animation joins the window's table but gets no id and needs no
  // timer.
  untimed.start(&w);
  EXPECT_EQ(untimed.id, 0);
  EXPECT_EQ(TimerRecorder::starts_of(timer_animations), 0);
  fast.start(&w);
  slow.start(&w);
  EXPECT_EQ(fast.id, 1);
  EXPECT_EQ(slow.id, 2);
  ASSERT_EQ(TimerRecorder::starts_of(timer_animations), 1);
  // The first timed animation starts the timer with its own period; the second finds it running
  // and starts no other.
  EXPECT_EQ(TimerRecorder::calls.back().period, 30u);
  EXPECT_EQ(w.animations.count, 3);
  EXPECT_EQ(w.animations.bucket_count(), animation_table_buckets);
  fast.stop();
  // The slow animation still needs the timer. It stops with the last timed one, although the
  // untimed animation remains in the table.
  EXPECT_EQ(TimerRecorder::stops_of(timer_animations), 0);
  slow.stop();
  EXPECT_EQ(TimerRecorder::stops_of(timer_animations), 1);
  EXPECT_EQ(slow.window, nullptr);
  EXPECT_EQ(w.animations.count, 1);
  w.close(close_no_ask);
}

TEST_F(WindowTest, LongPeriodStartsTheTimerAtFiftyMilliseconds) {
  TimerRecorder timers;
  PlainWindow w;
  ASSERT_TRUE(w.make());
  CountingAnimation a;
  a.period_ms = 400;
  a.start(&w);
  ASSERT_EQ(TimerRecorder::starts_of(timer_animations), 1);
  // The timer period is capped, so 400 ms is not passed on; the animation's own period is checked
  // at each timer tick instead.
  EXPECT_EQ(TimerRecorder::calls.back().period, animation_timer_period_max_ms);
  w.close(close_no_ask);
}

TEST_F(WindowTest, AnimationsTickOnPaintAndStepOnTheTimer) {
  TimerRecorder timers;
  WindowFakeTicks ticks;
  FakeTicks::now = 5000;
  PlainWindow w;
  ASSERT_TRUE(w.make());
  CountingAnimation a;
  a.period_ms = 100;
  // Starting takes the current tick, 5000, as the base, so the paint at 5040 reports 40 ms.
  a.start(&w);
  FakeTicks::now = 5040;
  w.paint_content(w);
  EXPECT_EQ(a.steps, 1);
  EXPECT_EQ(a.last_elapsed, 40u);
  EXPECT_EQ(a.last_tick, 5040u);
  timer_dispatch(&w, timer_animations);
  EXPECT_EQ(a.periodics, 1);  // no step yet: runs at once
  // The last periodic call was at 5040. At 5100 only 60 ms have passed, and at 5140 the full 100
  // ms are reached.
  FakeTicks::now = 5100;
  timer_dispatch(&w, timer_animations);
  EXPECT_EQ(a.periodics, 1);  // 60 ms < 100 ms
  FakeTicks::now = 5140;
  timer_dispatch(&w, timer_animations);
  EXPECT_EQ(a.periodics, 2);
  w.close(close_no_ask);
}

TEST_F(WindowTest, StoppingClosesTheCloseOnStopWindowAndDestructionLeaves) {
  TimerRecorder timers;
  PlainWindow w, closing;
  ASSERT_TRUE(w.make());
  ASSERT_TRUE(closing.make());
  {
    CountingAnimation a;
    a.start(&w);
    a.close_on_stop = &closing;
    EXPECT_NE(closing.hwnd, nullptr);
    // Stopping detaches the animation and closes the other window, so the test doesn't close that
    // one itself.
    a.stop();
    EXPECT_EQ(a.window, nullptr);
    EXPECT_EQ(a.id, 0);
    EXPECT_EQ(closing.hwnd, nullptr);
    a.close_on_stop = nullptr;
    // A stopped animation can be started again. This time it is left running when the scope ends.
    a.start(&w);
    EXPECT_EQ(w.animations.count, 1);
  }
  // The destructor has taken the animation out of the table; otherwise the window would keep a
  // pointer to a dead object.
  EXPECT_EQ(w.animations.count, 0);
  w.close(close_no_ask);
}

TEST_F(TrayTest, RestartedShellGetsTheIconAgain) {
  NotifyRecorder notify;
  PlainWindow w;
  ASSERT_TRUE(w.make());
  // Without a shown icon a restarted shell has nothing to be given back.
  w.on_taskbar_created();
  EXPECT_TRUE(NotifyRecorder::calls.empty());  // no icon shown
  HICON icon = small_test_icon();
  w.tray_icon.icon = icon;
  ASSERT_TRUE(w.tray_icon_restore());
  NotifyRecorder::calls.clear();
  w.on_taskbar_created();
  // The new shell knows none of the earlier icons, so the shown one is added afresh and keeps its
  // id.
  EXPECT_EQ(NotifyRecorder::of(NIM_ADD).size(), 1u);
  EXPECT_EQ(w.tray_icon_id, tray_id_static);
  // The window is closed before the icon is destroyed, so the handle stays valid as long as the
  // window may use it.
  w.close(close_no_ask);
  DestroyIcon(icon);
}
