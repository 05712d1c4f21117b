/*
 * Drives a real window through docking, maximising, minimising, saving and restoring its position
 * on a made-up display, and compares exact pixel rectangles. PositionTest swaps the display, sound
 * and character-unit functions for the fakes defined first, so results don't depend on the
 * machine's own work area. The fakes read the globals fake_monitor, fake_work and second_monitor,
 * and a test that changes one of them calls refresh_display_metrics before it computes a
 * rectangle. Played sounds gather in the global sounds list, which tests clear before the steps
 * they want to judge.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "qx/core/name_value_list.h"
#include "qx/core/var.h"
#include "qx/system/display_metrics.h"
#include "qx/system/registry_key.h"
#include "qx/window/window_position.h"
#include "appearance_seams.h"
#include "window_fixture.h"

namespace {

// One injected monitor 1280 x 1024 whose work area is 0,0,1279,993; a
// second one can be switched on to the right of it.
RECT fake_monitor{0, 0, 1280, 1024};
// A RECT excludes its right and bottom edge, while the Rect values in the tests include theirs, so
// this area is Rect(0, 0, 1279, 993). It is 30 rows shorter than the monitor, which shows whether
// code used the work area or the whole screen.
RECT fake_work{0, 0, 1280, 994};
bool second_monitor = false;

// The handles are plain numbers that the fakes compare and never dereference. The offset keeps
// monitor 0 from getting a null handle.
HMONITOR fake_handle(int i) { return reinterpret_cast<HMONITOR>(static_cast<intptr_t>(0x100 + i)); }

BOOL WINAPI fake_enum(HDC, LPCRECT, MONITORENUMPROC proc, LPARAM data) {
  // The callback receives a non-const pointer, so it gets a local copy and cannot change the
  // global.
  RECT r = fake_monitor;
  if (!proc(fake_handle(0), nullptr, &r, data)) return TRUE;
  if (second_monitor) {
    RECT s{1280, 0, 2560, 1024};
    proc(fake_handle(1), nullptr, &s, data);
  }
  return TRUE;
}

// Must agree with fake_enum: a handle is answered for as long as its monitor is enumerated, and
// handle 1 fails once second_monitor is off.
BOOL WINAPI fake_info(HMONITOR handle, LPMONITORINFO info) {
  if (handle == fake_handle(0)) {
    info->rcMonitor = fake_monitor;
    info->rcWork = fake_work;
    info->dwFlags = MONITORINFOF_PRIMARY;
  } else if (handle == fake_handle(1) && second_monitor) {
    info->rcMonitor = RECT{1280, 0, 2560, 1024};
    info->rcWork = RECT{1280, 0, 2560, 994};
    info->dwFlags = 0;
  } else {
    return FALSE;
  }
  return TRUE;
}

int WINAPI fake_metrics(int index) {
  // The right and bottom edges serve as width and height, which holds because the fake monitor
  // starts at 0,0.
  if (index == SM_CXSCREEN) return fake_monitor.right;
  if (index == SM_CYSCREEN) return fake_monitor.bottom;
  // Other indexes, such as the frame widths, come from the real system, so tests that depend on
  // them query them instead of fixing a number.
  return GetSystemMetrics(index);
}

BOOL WINAPI fake_spi(UINT action, UINT a, void* value, UINT b) {
  if (action == SPI_GETWORKAREA) {
    *static_cast<RECT*>(value) = fake_work;
    return TRUE;
  }
  return SystemParametersInfoW(action, a, value, b);
}

std::vector<std::string> sounds;
bool record_sound(const char* event) {
  sounds.push_back(event);
  return true;
}

// Fixed 8 x 16 units make character-based sizes predictable whatever font is in use: 104 x 24
// characters are 832 x 384 pixels.
Size fake_units(WindowBase&) { return Size(8, 16); }

// A window that places itself on the injected work area: the system's
// default handling would limit it to the real 1024 x 768 screen.
class PlacedWindow : public WindowBase {
 public:
  int maximize_changes = 0;
  // Returning true marks the message as handled, so default processing never gets to adjust the
  // proposed rectangle.
  bool on_message(UINT message, WPARAM wparam, LPARAM lparam) override {
    return message == WM_WINDOWPOSCHANGING;
  }
  void on_maximize_changed(bool, int) override { ++maximize_changes; }
};

// Turns the exclusive RECT edges into inclusive ones: a window 400 wide at x = 100 has r.right 500
// and yields right 499. Expected values in the tests use this form.
Rect screen_rect(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return Rect(r.left, r.top, r.right - 1, r.bottom - 1);
}

// width() and height() count both edges, so Rect(100, 100, 499, 399) becomes a 400 x 300 window
// and screen_rect gives the same Rect back.
void move(HWND hwnd, const Rect& r) { MoveWindow(hwnd, r.left, r.top, r.width(), r.height(), TRUE); }

std::string text_of(const String& s) { return std::string(s.c_str(), s.length); }

class PositionTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Starts from the system's source and replaces four functions, so other entries keep working.
    // The source is a fixture member so that it outlives each use of the pointer handed to
    // display_source_set.
    source_ = display_source_system();
    source_.enum_display_monitors = fake_enum;
    source_.get_monitor_info = fake_info;
    source_.get_system_metrics = fake_metrics;
    source_.system_parameters_info = fake_spi;
    // The globals outlive a test, so changes left by an earlier one are undone here, before the
    // refresh below reads them.
    second_monitor = false;
    fake_monitor = RECT{0, 0, 1280, 1024};
    fake_work = RECT{0, 0, 1280, 994};
    display_source_set(&source_);
    refresh_display_metrics();
    sounds.clear();
    saved_sound_ = window_sound_function_set(record_sound);
    saved_units_ = window_char_units_function_set(fake_units);
  }
  void TearDown() override {
    window_sound_function_set(saved_sound_);
    window_char_units_function_set(saved_units_);
    // The source is detached and the metrics are read again while source_ still exists, so later
    // tests don't start with the fake numbers.
    display_source_set(nullptr);
    refresh_display_metrics();
    WindowTest::TearDown();
  }
  // Makes the work area equal to the whole monitor. No cleanup is needed, since SetUp puts both
  // rectangles back for the next test.
  void use_screen(int w, int h) {
    fake_monitor = RECT{0, 0, w, h};
    fake_work = RECT{0, 0, w, h};
    refresh_display_metrics();
  }
  DisplaySource source_;
  WindowSoundFunction saved_sound_ = nullptr;
  WindowCharUnitsFunction saved_units_ = nullptr;
};

}  // namespace

TEST(PositionText, Parse) {
  // The text is an optional dock word and four comma-separated numbers, with outer blanks allowed.
  // Equal edges pass as a one-pixel rectangle, reversed ones fail. 4294967396 is 2^32 + 100 and
  // would look like a valid 100 if it wrapped to 32 bits, so the range must be checked before
  // narrowing. The full 32-bit range itself is accepted, even though its width no longer fits an
  // int.
  struct Case {
    const char* text;
    bool ok;
    Rect r;
    int dock;
  } cases[] = {
      {"100,100,499,399", true, Rect(100, 100, 499, 399), position_dock_none},
      {"  left 100,100,499,399  ", true, Rect(100, 100, 499, 399), position_dock_left},
      {"max -8,-8,1287,1001", true, Rect(-8, -8, 1287, 1001), position_dock_max},
      {"right 1,2,3,4", true, Rect(1, 2, 3, 4), position_dock_right},
      {"horizontal 1,2,3,4", true, Rect(1, 2, 3, 4), position_dock_horizontal},
      {"vertical 1,2,3,4", true, Rect(1, 2, 3, 4), position_dock_vertical},
      {"5,5,5,5", true, Rect(5, 5, 5, 5), position_dock_none},
      {"10,10,5,50", false, Rect(), 0},
      {"10,50,20,40", false, Rect(), 0},
      {"", false, Rect(), 0},
      {"left", false, Rect(), 0},
      {"1,2,3", false, Rect(), 0},
      {"1,2,3,4,5", false, Rect(), 0},
      {"1,2,3,4x", false, Rect(), 0},
      {"sideways 1,2,3,4", false, Rect(), 0},
      {"0,0,4294967396,10", false, Rect(), 0},
      {"-2147483649,0,10,10", false, Rect(), 0},
      {"-2147483648,0,2147483647,10", true, Rect(INT32_MIN, 0, INT32_MAX, 10), 0},
  };
  for (const Case& c : cases) {
    // Both outputs start with values no case expects, so a successful parse that forgot to write
    // one would show. After a failed parse they are not examined.
    Rect r(7, 7, 7, 7);
    int dock = -1;
    EXPECT_EQ(position_text_parse(String(c.text), r, dock), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(r, c.r) << c.text;
      EXPECT_EQ(dock, c.dock) << c.text;
    }
  }
  // The five kinds share bit 0x1. Max is that bit alone, and the others each add one bit of their
  // own: 0x2, 0x4, 0x8 or 0x10.
  EXPECT_EQ(position_dock_kind(position_dock_left), 0x3);
  EXPECT_EQ(position_dock_kind(position_dock_right), 0x5);
  EXPECT_EQ(position_dock_kind(position_dock_max), 0x1);
  EXPECT_EQ(position_dock_kind(position_dock_horizontal), 0x11);
  EXPECT_EQ(position_dock_kind(position_dock_vertical), 0x9);
}

TEST_F(PositionTest, DockedLeftSavesItsRestoreRectangleAndRestoresSilently) {
  PlacedWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  // Shows the window without activating it.
  ShowWindow(w.hwnd, SW_SHOWNA);
  move(w.hwnd, Rect(100, 100, 499, 399));
  ASSERT_EQ(screen_rect(w.hwnd), Rect(100, 100, 499, 399));
  // The left half of the 1280-wide work area is columns 0 to 639, at the full height of 994. The
  // rectangle from before docking is kept for the later restore.
  ASSERT_TRUE(w.maximize_set_guarded(true, dock_left_half | maximize_request));
  EXPECT_EQ(screen_rect(w.hwnd), Rect(0, 0, 639, 993));
  EXPECT_TRUE(w.docked_left());
  EXPECT_EQ(sounds, std::vector<std::string>{"Maximize"});
  NameValueList list;
  list.store.writing = true;
  // A null name stores the value under "WindowPosition". The text holds the dock word and the
  // undocked rectangle, not the docked one on screen.
  ASSERT_TRUE(w.save_position(list.store, nullptr));
  Var* saved = list.find("WindowPosition");
  ASSERT_NE(saved, nullptr);
  String text;
  saved->text_get(text);
  EXPECT_EQ(text_of(text), "left 100,100,499,399");

  // Back to normal, then the saved text docks it again without a sound.
  sounds.clear();
  ASSERT_TRUE(w.maximize_set_guarded(false, maximize_silent));
  EXPECT_EQ(screen_rect(w.hwnd), Rect(100, 100, 499, 399));
  // Moves the window away from the saved rectangle, so that restore_rect further down can only
  // have come from the text.
  move(w.hwnd, Rect(10, 10, 209, 209));
  // The same store serves both directions, and this flag turns it from writing to reading.
  list.store.writing = false;
  ASSERT_TRUE(w.restore_position(list.store, ""));
  EXPECT_EQ(screen_rect(w.hwnd), Rect(0, 0, 639, 993));
  EXPECT_EQ(w.restore_rect, Rect(100, 100, 499, 399));
  EXPECT_TRUE(w.docked_left());
  EXPECT_TRUE(sounds.empty());
  EXPECT_TRUE(w.position_restored);

  // The right half starts one pixel after the left half ends.
  ASSERT_TRUE(w.position_apply(String("right 100,100,499,399")));
  EXPECT_EQ(screen_rect(w.hwnd), Rect(640, 0, 1279, 993));
  EXPECT_TRUE(w.docked_right());
  // A text that was applied reads back unchanged, although the window itself now covers the right
  // half.
  EXPECT_EQ(text_of(w.position_text()), "right 100,100,499,399");
  ASSERT_TRUE(w.position_apply(String("horizontal 100,100,499,399")));
  // Horizontal docking stretches the width and takes top and bottom from the text; vertical
  // docking below does the reverse. Each text applies straight over the previous docking, without
  // undocking in between.
  EXPECT_EQ(screen_rect(w.hwnd), Rect(0, 100, 1279, 399));
  ASSERT_TRUE(w.position_apply(String("vertical 100,100,499,399")));
  EXPECT_EQ(screen_rect(w.hwnd), Rect(100, 0, 499, 993));
  // Covers the silent undocking and all the texts applied since the list was last cleared.
  EXPECT_TRUE(sounds.empty());
  w.close(close_no_ask);
}

TEST_F(PositionTest, MalformedTextsLeaveTheWindowWhereItIs) {
  PlacedWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  move(w.hwnd, Rect(20, 30, 219, 229));
  // Reversed edges, no text, no numbers, and a number beyond 32 bits: each is refused before the
  // window moves.
  for (const char* bad : {"10,10,5,50", "", "garbage", "1,2,3,99999999999"})
    EXPECT_FALSE(w.position_apply(String(bad))) << bad;
  EXPECT_EQ(screen_rect(w.hwnd), Rect(20, 30, 219, 229));
  // In this state even a well-formed text is refused.
  w.state_set(state_fixed);
  EXPECT_FALSE(w.position_apply(String("1,1,100,100")));
  w.close(close_no_ask);
}

TEST_F(PositionTest, ARectangleOfAMissingMonitorLandsOnAPresentOne) {
  PlacedWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  // The text lies wholly right of the single monitor, which ends at column 1279. Size and top must
  // survive; the new left edge is free as long as the window fits.
  ASSERT_TRUE(w.position_apply(String("1500,100,1899,399")));
  Rect r = screen_rect(w.hwnd);
  EXPECT_EQ(r.width(), 400);
  EXPECT_EQ(r.height(), 300);
  EXPECT_GE(r.left, 0);
  EXPECT_LE(r.right, 1279);
  EXPECT_EQ(r.top, 100);
  // With the second monitor present it stays there.
  second_monitor = true;
  refresh_display_metrics();
  ASSERT_TRUE(w.position_apply(String("1500,100,1899,399")));
  EXPECT_EQ(screen_rect(w.hwnd), Rect(1500, 100, 1899, 399));
  // Too large for the work area: cut to it.
  ASSERT_TRUE(w.position_apply(String("-100,-100,5000,5000")));
  r = screen_rect(w.hwnd);
  // The requested rectangle is 5101 x 5101. Only the size limits are checked, since the window may
  // land on either monitor.
  EXPECT_LE(r.width(), 1280);
  EXPECT_LE(r.height(), 994);
  w.close(close_no_ask);
}

TEST_F(PositionTest, AWindowAtItsDefaultRectangleSavesAnEmptyValue) {
  PlacedWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  // Centred in the work area: (1280 - 400) / 2 = 440 and (994 - 300) / 2 = 347, hence
  // 440,347,839,646.
  w.placement.pixels_set(Size(400, 300));
  w.placement_apply();
  Rect placed = screen_rect(w.hwnd);
  EXPECT_EQ(placed, w.placement.rect_compute(w));
  EXPECT_EQ(placed, Rect(440, 347, 839, 646));
  EXPECT_TRUE(w.at_default_position());
  NameValueList list;
  list.store.writing = true;
  // Saving succeeds and the name is present in the list, but its text is empty, so a window at its
  // default place pins no coordinates.
  ASSERT_TRUE(w.save_position(list.store, "Pos"));
  String text;
  list.find("Pos")->text_get(text);
  EXPECT_EQ(text.length, 0);
  // One pixel lower still counts as the default.
  placed.offset(0, 1);
  move(w.hwnd, placed);
  EXPECT_TRUE(w.at_default_position());
  placed.offset(0, 1);
  // Now two pixels below the computed top of 347, which is past the tolerance, so the real
  // coordinates are written.
  move(w.hwnd, placed);
  EXPECT_FALSE(w.at_default_position());
  ASSERT_TRUE(w.save_position(list.store, "Pos"));
  list.find("Pos")->text_get(text);
  EXPECT_EQ(text_of(text), "440,349,839,648");
  // Without a window the last text is written again.
  w.close(close_no_ask);
  // A fresh list, so the text found in it must have come from the closed window and not from an
  // earlier save.
  NameValueList other;
  other.store.writing = true;
  ASSERT_TRUE(w.save_position(other.store, "Pos"));
  other.find("Pos")->text_get(text);
  EXPECT_EQ(text_of(text), "440,349,839,648");
}

TEST_F(PositionTest, PositionsGoThroughTheRegistry) {
  const char* path = "Software\\tabrellex tests\\positions";
  // Clears what an interrupted run may have left. The result is ignored because the key is
  // normally absent.
  RegDeleteKeyA(HKEY_CURRENT_USER, path);
  PlacedWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  move(w.hwnd, Rect(50, 60, 349, 259));
  {
    RegistryKey key;
    // open answers nonzero on success, unlike the Win32 registry calls, where zero means success.
    // The inner scope ends the key's life before the restore below goes by path.
    ASSERT_NE(key.open(HKEY_CURRENT_USER, path, 0, KEY_READ | KEY_WRITE), 0);
    ASSERT_TRUE(w.position_save_registry(key, "Main"));
  }
  // Without this move the restore could do nothing and the check would still pass.
  move(w.hwnd, Rect(0, 0, 99, 99));
  ASSERT_TRUE(w.position_restore_registry(path, "Main"));
  EXPECT_EQ(screen_rect(w.hwnd), Rect(50, 60, 349, 259));
  EXPECT_FALSE(w.position_restore_registry("Software\\tabrellex tests\\missing", "Main"));
  w.close(close_no_ask);
  RegDeleteKeyA(HKEY_CURRENT_USER, path);
}

// A fraction is taken of 1280 x 1024 even on a smaller screen: 0.5 gives 640 x 512, not 512 x 384.
// Centring then uses the real area: (1024 - 640) / 2 = 192 and (768 - 512) / 2 = 128.
TEST_F(PositionTest, FractionPlacementUsesAtLeast1280By1024) {
  use_screen(1024, 768);
  PlacedWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  w.placement.fraction_set(0.5);
  Rect r = w.placement.rect_compute(w);
  EXPECT_EQ(r.width(), 640);
  EXPECT_EQ(r.height(), 512);
  EXPECT_EQ(r, Rect(192, 128, 831, 639));
  w.placement.fraction_set(0.9);
  r = w.placement.rect_compute(w);
  EXPECT_EQ(r, Rect(0, 0, 1023, 767));  // 1152 x 922 fitted into the work area
  w.close(close_no_ask);
}

TEST_F(PositionTest, AnUnusableSavedTextFallsBackToCharacterUnits) {
  PlacedWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  // The setter accepts text it cannot use; the text is parsed when the placement is applied, and
  // that is where the fallback happens.
  ASSERT_TRUE(w.placement.saved_text_set(String("not a position")));
  EXPECT_FALSE(w.placement.saved_text_set(String("")));
  w.placement_apply();
  EXPECT_EQ(w.placement.kind, WindowPlacement::kind_chars);
  // After the fallback, fraction_x and fraction_y hold character counts, not fractions. What they
  // mean depends on kind.
  EXPECT_DOUBLE_EQ(w.placement.fraction_x, 104);
  EXPECT_DOUBLE_EQ(w.placement.fraction_y, 24);
  Rect r = screen_rect(w.hwnd);
  EXPECT_EQ(r.width(), 104 * 8);
  EXPECT_EQ(r.height(), 24 * 16);
  // A usable text is applied.
  ASSERT_TRUE(w.placement.saved_text_set(String("10,20,309,219")));
  w.placement_apply();
  EXPECT_EQ(screen_rect(w.hwnd), Rect(10, 20, 309, 219));
  // The fallback is not permanent: a new usable text takes the placement back from kind_chars to
  // kind_saved_text.
  EXPECT_EQ(w.placement.kind, WindowPlacement::kind_saved_text);
  w.close(close_no_ask);
}

TEST_F(PositionTest, SizeSetCentredStaysInsideTheWorkArea) {
  // An offset work area of 1180 x 944 shows whether its origin is added. For 400 x 300 the left
  // edge is 100 + (1180 - 400) / 2 = 490 and the top is 50 + (944 - 300) / 2 = 372. The window's
  // earlier place has no influence.
  fake_work = RECT{100, 50, 1280, 994};
  refresh_display_metrics();
  PlacedWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  move(w.hwnd, Rect(200, 200, 399, 399));
  struct Case {
    int w, h;
    Rect expected;
  } cases[] = {
      {400, 300, Rect(490, 372, 889, 671)},
      {5, 5, Rect(680, 517, 699, 526)},          // at least 20 x 10
      {5000, 5000, Rect(100, 50, 1279, 993)},    // at most the work area
  };
  for (const Case& c : cases) {
    w.size_set_centred(c.w, c.h);
    EXPECT_EQ(screen_rect(w.hwnd), c.expected) << c.w;
  }
  // The window's own minimum overrides the smaller request: 300 x 200 centred gives 540,422.
  w.minimum_size = Size(300, 200);
  w.size_set_centred(5, 5);
  EXPECT_EQ(screen_rect(w.hwnd), Rect(540, 422, 839, 621));
  // Larger minimum than the work area: never left of or above it.
  w.minimum_size = Size(3000, 3000);
  w.size_set_centred(5, 5);
  EXPECT_EQ(screen_rect(w.hwnd), Rect(100, 50, 1279, 993));
  // With the minimum gone, 400 x 300 would fit again, so the unchanged rectangle below is due to
  // state_fixed alone.
  w.minimum_size = Size(0, 0);
  w.state_set(state_fixed);
  w.size_set_centred(400, 300);
  EXPECT_EQ(screen_rect(w.hwnd), Rect(100, 50, 1279, 993));
  w.close(close_no_ask);
}

namespace {

// Asks for the opposite maximise state from inside the change notification, while the outer call
// is still running. Without a guard the two would call each other without end.
class ReenteringWindow : public PlacedWindow {
 public:
  // Starts as true so that a false afterwards proves the inner call was made and refused.
  bool inner_result = true;
  int inner_calls = 0;
  void on_maximize_changed(bool on, int kind) override {
    ++inner_calls;
    inner_result = maximize_set_guarded(!on, kind);
  }
};

}  // namespace

TEST_F(PositionTest, MaximizeGuardRefusesReentry) {
  ReenteringWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  ShowWindow(w.hwnd, SW_SHOWNA);
  ASSERT_TRUE(w.maximize_set_guarded(true, maximize_request));
  // One notification means the refused inner call returned before it notified again.
  EXPECT_EQ(w.inner_calls, 1);
  EXPECT_FALSE(w.inner_result);
  // The outer call has released the guard, so later changes are possible.
  EXPECT_EQ(w.min_max_change, 0);
  // Setting the field by hand imitates a change in progress. Maximising and minimising share this
  // one guard, so both are refused.
  w.min_max_change = 1;
  EXPECT_FALSE(w.maximize_set_guarded(false, 0));
  EXPECT_FALSE(w.minimize_set(true, 0));
  w.min_max_change = 0;
  w.close(close_no_ask);
}

TEST_F(PositionTest, SoundEventsPlayOnlyWithoutTheSilentBit) {
  PlacedWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  ShowWindow(w.hwnd, SW_SHOWNA);
  move(w.hwnd, Rect(100, 100, 499, 399));
  // The steps run in order on one window, each restore undoing the maximise before it. Docking to
  // a half counts as maximising for the sound, and a kind of 0 has no silent bit, so it is heard.
  struct Step {
    bool maximize;
    int kind;
    const char* sound;  // null: none
  } steps[] = {
      {true, maximize_request, "Maximize"},
      {false, maximize_request, "RestoreDown"},
      {true, maximize_silent, nullptr},
      {false, maximize_silent, nullptr},
      {true, dock_right_half, "Maximize"},
      {false, 0, "RestoreDown"},
  };
  for (const Step& s : steps) {
    sounds.clear();
    ASSERT_TRUE(w.maximize_set_guarded(s.maximize, s.kind));
    if (s.sound)
      EXPECT_EQ(sounds, std::vector<std::string>{s.sound}) << s.kind;
    else
      EXPECT_TRUE(sounds.empty()) << s.kind;
  }
  // After three rounds of maximising and restoring, the window is back at its first rectangle, so
  // no round overwrote the restore rectangle with a maximised one.
  EXPECT_EQ(screen_rect(w.hwnd), Rect(100, 100, 499, 399));
  sounds.clear();
  ASSERT_TRUE(w.minimize_set(true, 0));
  EXPECT_TRUE(IsIconic(w.hwnd));
  ASSERT_TRUE(w.minimize_set(false, 0));
  EXPECT_FALSE(IsIconic(w.hwnd));
  // Coming back from minimised plays "RestoreUp", while leaving the maximised state plays
  // "RestoreDown".
  EXPECT_EQ(sounds, (std::vector<std::string>{"Minimize", "RestoreUp"}));
  sounds.clear();
  ASSERT_TRUE(w.minimize_set(true, maximize_silent));
  ASSERT_TRUE(w.minimize_set(false, maximize_silent));
  EXPECT_TRUE(sounds.empty());
  // A window that may not maximise is refused.
  w.state_set(state_no_maximize);
  EXPECT_FALSE(w.maximize_set_guarded(true, maximize_request));
  w.close(close_no_ask);
}

// A pending-rectangle holder takes the rectangle; the window stays.
TEST_F(PositionTest, PendingRectangleHolderTakesTheRectangle) {
  PlacedWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  ShowWindow(w.hwnd, SW_SHOWNA);
  move(w.hwnd, Rect(100, 100, 499, 399));
  Rect held(0, 0, 0, 0);
  // While this points at a Rect, window_rect_set writes there instead of moving the window. The
  // holder is a local variable here, so the pointer is cleared before it goes out of scope.
  w.pending_rect_holder = &held;
  w.window_rect_set(Rect(10, 20, 309, 219), true);
  EXPECT_EQ(held, Rect(10, 20, 309, 219));
  EXPECT_EQ(screen_rect(w.hwnd), Rect(100, 100, 499, 399));
  w.pending_rect_holder = nullptr;
  w.window_rect_set(Rect(10, 20, 309, 219), true);
  EXPECT_EQ(screen_rect(w.hwnd), Rect(10, 20, 309, 219));
  w.close(close_no_ask);
}

// With its tray option on and a tray icon, a window minimises to the tray:
// minimised and hidden, the icon added; restoring removes the icon. When the
// icon cannot be added it goes to the taskbar and the answer is false.
TEST_F(PositionTest, MinimizeToTheTrayHidesTheWindowAndShowsItsIcon) {
  struct Case {
    int failing_adds;
    bool result;
    bool visible_while_minimized;
  } cases[] = {{0, true, false}, {2, false, true}};
  for (const Case& c : cases) {
    NotifyRecorder notify;
    NotifyRecorder::failing_adds = c.failing_adds;
    PlacedWindow w;
    ASSERT_TRUE(w.create_with_style(0x3F));
    ShowWindow(w.hwnd, SW_SHOWNA);
    // LoadIcon returns a shared system icon, so nothing here has to destroy it.
    w.tray_icon.icon = LoadIcon(nullptr, IDI_APPLICATION);
    w.minimize_to_tray = 1;
    sounds.clear();
    EXPECT_EQ(w.minimize_set(true, 0), c.result) << c.failing_adds;
    // Holds in both cases: a false answer means the tray icon failed, not that the window stayed
    // open.
    EXPECT_TRUE(IsIconic(w.hwnd));
    EXPECT_EQ(IsWindowVisible(w.hwnd) != 0, c.visible_while_minimized);
    EXPECT_EQ(w.state_has(state_minimized_to_tray), c.result);
    // An add is attempted in the failing case too.
    EXPECT_FALSE(NotifyRecorder::of(NIM_ADD).empty());
    if (c.result) { EXPECT_EQ(sounds, std::vector<std::string>{"Minimize"}); }

    // One restore call serves both cases and must leave the same state: visible, not iconic, and
    // no tray id, even after the failed add.
    ASSERT_TRUE(w.minimize_set(false, maximize_silent));
    EXPECT_FALSE(IsIconic(w.hwnd));
    EXPECT_TRUE(IsWindowVisible(w.hwnd));
    EXPECT_FALSE(w.state_has(state_minimized_to_tray));
    EXPECT_EQ(w.tray_icon_id, tray_id_none);
    if (c.result) { EXPECT_FALSE(NotifyRecorder::of(NIM_DELETE).empty()); }
    w.close(close_no_ask);
  }
}

namespace {

// A store that records the names exchanged and answers reads from a table.
class RecordingStore : public SettingsStore {
 public:
  std::vector<std::string> names;
  std::map<std::string, int> values;
  bool exchange(const char* name, Var& value) override {
    // Recorded before the lookup, so names that are asked for but not found appear in the order
    // too.
    names.push_back(name);
    if (writing) {
      values[name] = value.to_int();
      return true;
    }
    auto it = values.find(name);
    // A missing name answers false and leaves value untouched.
    if (it == values.end()) return false;
    value.int_set(it->second);
    return true;
  }
};

}  // namespace

TEST_F(PositionTest, OptionsAreExchangedInTheirOrderUnderTheirConditions) {
  // No window is created, since the exchange needs just the object's fields.
  PlacedWindow w;
  w.offers_edge_gap = 1;
  w.offers_transparency = 1;
  RecordingStore store;
  store.writing = true;
  w.options_exchange(store);
  EXPECT_EQ(store.names, (std::vector<std::string>{"AboveAll", "BalloonDisabled", "EdgeGapDisabled",
                                                   "Transparency"}));
  // With this tray id MinimizeToTray is written as well, and it takes its place between the
  // balloon and edge gap options.
  w.tray_icon_id = -1;
  store.names.clear();
  w.options_exchange(store);
  EXPECT_EQ(store.names, (std::vector<std::string>{"AboveAll", "BalloonDisabled", "MinimizeToTray",
                                                   "EdgeGapDisabled", "Transparency"}));
  // These two state bits together drop AboveAll and BalloonDisabled from the exchange. The ull
  // suffix is needed because shifting a 32-bit int by 32 is undefined.
  w.state_set(0x100ull << 32);
  w.state_set(0x80ull << 32);
  w.offers_edge_gap = 0;
  store.names.clear();
  w.options_exchange(store);
  EXPECT_EQ(store.names, (std::vector<std::string>{"MinimizeToTray", "Transparency"}));

  // Reading always asks for MinimizeToTray; a transparency above 99 is 0.
  PlacedWindow r;
  r.offers_transparency = 1;
  RecordingStore in;
  in.values = {{"AboveAll", 1}, {"MinimizeToTray", 1}, {"Transparency", 150}};
  // A nonzero start shows that the unusable 150 really overwrites the field with 0, neither
  // keeping 40 nor capping at 99.
  r.transparency = 40;
  r.options_exchange(in);
  EXPECT_EQ(in.names,
            (std::vector<std::string>{"AboveAll", "BalloonDisabled", "MinimizeToTray", "Transparency"}));
  EXPECT_EQ(r.transparency, 0);
  EXPECT_EQ(r.topmost, 1);
  EXPECT_EQ(r.minimize_to_tray, 1);
  in.values["Transparency"] = 35;
  r.options_exchange(in);
  EXPECT_EQ(r.transparency, 35);
}

TEST_F(PositionTest, DockRectanglesOfTheWorkArea) {
  PlacedWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  // The full-height dock keeps this left and right, and the full-width dock keeps this top and
  // bottom; the halves ignore it. dock_rect_compute returns a rectangle without moving the window,
  // so the calls don't affect each other.
  move(w.hwnd, Rect(100, 200, 499, 399));
  EXPECT_EQ(w.dock_rect_compute(dock_left_half), Rect(0, 0, 639, 993));
  EXPECT_EQ(w.dock_rect_compute(dock_right_half), Rect(640, 0, 1279, 993));
  EXPECT_EQ(w.dock_rect_compute(dock_full_height), Rect(100, 0, 499, 993));
  EXPECT_EQ(w.dock_rect_compute(dock_full_width), Rect(0, 200, 1279, 399));
  // A maximised window reaches past the work area by its frame on each side. With 8-pixel frames
  // that is -8,-8,1287,1001.
  int fx = GetSystemMetrics(SM_CXFRAME), fy = GetSystemMetrics(SM_CYFRAME);
  EXPECT_EQ(w.dock_rect_compute(maximize_request), Rect(-fx, -fy, 1279 + fx, 993 + fy));
  w.close(close_no_ask);
}

TEST_F(PositionTest, KeepingInsideResizingAndMinimumSizes) {
  PlacedWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  move(w.hwnd, Rect(1100, 900, 1299, 1099));
  // The window is shifted, not shrunk: it stuck out by 20 columns and 106 rows, and its 200 x 200
  // size stays.
  w.keep_inside_desktop();
  EXPECT_EQ(screen_rect(w.hwnd), Rect(1080, 794, 1279, 993));
  move(w.hwnd, Rect(100, 100, 499, 399));
  // The fraction applies to each side: 400 * 0.05 = 20 columns left and right, 300 * 0.05 = 15
  // rows above and below, so the window grows by a tenth in all.
  w.resize_by_fraction(0.05);
  EXPECT_EQ(screen_rect(w.hwnd), Rect(80, 85, 519, 414));
  move(w.hwnd, Rect(0, 0, 399, 299));
  // Growth beyond the edge is lost rather than shifted: -20,-15,419,314 becomes 0,0,419,314.
  w.resize_by_fraction(0.05);  // cut to the work area
  EXPECT_EQ(screen_rect(w.hwnd), Rect(0, 0, 419, 314));
  w.resize_by_fraction(-0.05);
  Rect r = screen_rect(w.hwnd);
  EXPECT_LT(r.width(), 420);
  // The four fields are frame thicknesses, not coordinates, so they are added to client sizes
  // below.
  Rect frame = w.frame_widths_get();
  // Takes a client width, stores it with the frame added, and widens the current window at once.
  w.min_width_set(600);
  EXPECT_EQ(w.minimum_size.cx, 600 + frame.left + frame.right);
  EXPECT_EQ(screen_rect(w.hwnd).width(), w.minimum_size.cx);
  // A minimum taller than the work area is stored as the work area's height, 994.
  w.min_height_set(5000);
  EXPECT_EQ(w.minimum_size.cy, 994);
  EXPECT_EQ(screen_rect(w.hwnd).height(), 994);
  // The minimums just set would otherwise keep the window from shrinking to a 300 x 200 client
  // area.
  w.minimum_size = Size(0, 0);
  w.client_size_set_centred(300, 200);
  r = screen_rect(w.hwnd);
  EXPECT_EQ(r.width(), 300 + frame.left + frame.right);
  EXPECT_EQ(r.height(), 200 + frame.top + frame.bottom);
  // Forbidding maximising sets two state bits, and allowing it again has to undo both for
  // maximize_allowed to turn true.
  w.maximizable_set(false);
  EXPECT_TRUE(w.state_has(state_no_maximize));
  EXPECT_TRUE(w.state_has(0x10ull << 32));
  EXPECT_FALSE(w.maximize_allowed());
  w.maximizable_set(true);
  EXPECT_FALSE(w.state_has(state_no_maximize | (0x10ull << 32)));
  EXPECT_TRUE(w.maximize_allowed());
  EXPECT_FALSE(w.minimized_with_owners());
  EXPECT_TRUE(w.resizable_now());
  EXPECT_FALSE(w.tray_option_available());
  w.tray_icon_id = -1;
  EXPECT_TRUE(w.tray_option_available());
  w.tray_icon_id = 0;
  w.close(close_no_ask);
}
