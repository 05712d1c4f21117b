// The own frame: metrics, caption layout, hit test, caption buttons,
// cursors, double clicks and the caption painted onto a DIB.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "appearance_seams.h"
#include "qx/forms/forms_hooks.h"
#include "qx/forms/skins.h"
#include "qx/system/display_metrics.h"
#include "qx/window/buffer_canvas.h"
#include "qx/window/canvas.h"
#include "qx/window/input_hooks.h"
#include "qx/window/window_frame.h"
#include "qx/window/window_metrics.h"
#include "qx/window/window_seams.h"
#include "window_fixture.h"

namespace {

// Message time of the input events.
struct MessageClock {
  // Static because the time source is a plain function pointer without a context argument. A test
  // moves time by assigning to it.
  static inline uint32_t now = 1000;
  static uint32_t get() { return now; }
  InputSources saved;
  MessageClock() {
    InputSources mine;
    mine.message_time = get;
    // The previous sources are kept by value and put back by the destructor, so a failed ASSERT
    // that leaves the test early still restores them.
    saved = input_sources_set(&mine);
  }
  ~MessageClock() { input_sources_set(&saved); }
};

// The cursor ids the frame asked for.
struct CursorRecorder {
  static inline std::vector<const char*> ids;
  static HCURSOR load(const char* id) {
    // The id is noted before loading, and the real system cursor is returned so that the caller
    // gets a usable handle.
    ids.push_back(id);
    return LoadCursorA(nullptr, id);
  }
  LoadCursorFunction saved;
  CursorRecorder() {
    // The list is static and would otherwise still hold the ids of an earlier recorder.
    ids.clear();
    saved = window_cursor_load_set(load);
  }
  ~CursorRecorder() { window_cursor_load_set(saved); }
  // Null while nothing has been loaded, so a comparison with an IDC_ value fails instead of
  // reading an empty vector.
  static const char* last() { return ids.empty() ? nullptr : ids.back(); }
};

// Caption fills the frame makes (one per caption paint).
struct FillCounter {
  static inline int caption_fills = 0;
  static void fill(Canvas& canvas, const Rect& r, int element) {
    if (element == element_caption_active || element == element_caption_inactive) ++caption_fills;
    // The hook takes the place of the normal fill, so it has to paint as well as count.
    canvas.rect_fill(r, frame_element_color(element));
  }
  FrameDrawHooks saved;
  FillCounter() {
    caption_fills = 0;
    FrameDrawHooks mine;
    mine.surface_fill = fill;
    saved = frame_draw_hooks_set(&mine);
  }
  ~FillCounter() { frame_draw_hooks_set(&saved); }
};

class FrameTest : public WindowTest {
 protected:
  SettingsTable settings;
  void SetUp() override {
    WindowTest::SetUp();
    // The frame's colours are the element defaults, whatever an earlier
    // test's skin left.
    reset_skin_colors();
    refresh_display_metrics();
    if (!screen_canvas.hdc) screen_canvas.screen_dc_attach();
    // The values are static and outlast a test, so each one the layout checks depend on is written
    // again here. The refresh at the end comes after them because it derives the metrics from
    // them.
    SettingsTable::values[setting_control_font_size] = 12;
    SettingsTable::values[setting_caption_button_width] = 0.25;
    SettingsTable::values[setting_caption_button_trans] = 1;
    SettingsTable::values[setting_black_window_edge] = 0;
    window_metrics_refresh();
  }

  // An own-frame window of the size, shown.
  static void open(WindowBase& w, int width, int height, uint32_t style = creation_default) {
    // Frame mode and size must be set before creation, which decides there whether the window
    // draws its own frame.
    w.frame_mode = 1;
    w.placement.pixels_set(Size(width, height));
    // A failing ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(w.create_with_style(style));
    ASSERT_TRUE(w.draws_own_frame);
    pump();
  }

  // Integer division rounds toward zero: edges 10 and 15 give 12.
  static Point centre_of(const Rect& r) { return Point((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

  static LRESULT hit_message(WindowBase& w, const Point& window_point) {
    RECT wr{};
    GetWindowRect(w.hwnd, &wr);
    // WM_NCHITTEST carries screen coordinates, so the window's corner is added to the point.
    return SendMessageW(w.hwnd, WM_NCHITTEST, 0, MAKELPARAM(wr.left + window_point.x, wr.top + window_point.y));
  }
};

uint32_t pixel_of(BitmapCanvas& canvas, int x, int y) {
  COLORREF c = GetPixel(canvas.hdc, x, y);
  // GetPixel answers in COLORREF order, so the colour #99B4D1 reads as 0xD1B499.
  return static_cast<uint32_t>(c);
}

}  // namespace

TEST_F(FrameTest, MetricsOfTheDefaultSettings) {
  // The pixel values below hold only at 96 dpi, so at another resolution the test stops here. A
  // quarter of 96 gives the 24 checked last.
  ASSERT_EQ(screen_dpi_x(), 96);
  EXPECT_EQ(caption_height_get(), 23);
  EXPECT_EQ(menu_bar_height_get(), 21);
  EXPECT_EQ(caption_button_width(23), 23);
  WindowBase w;
  EXPECT_EQ(caption_button_radius(23, 23, w.border_width_update()), 2);
  EXPECT_EQ(quarter_dpi_get(), 24);
}

TEST_F(FrameTest, EveryCaptionButtonAnswersCaptionAndTheBordersTheirParts) {
  // Set before the layout, because the Enlarge and Shrink buttons, two of the five expected,
  // depend on it.
  SettingsTable::values[setting_show_size_buttons] = 1;
  WindowBase w;
  open(w, 400, 300);
  w.caption_layout();
  int parts[5];
  ASSERT_EQ(w.caption_buttons_list(parts), 5);
  for (int part : {hit_close, hit_maximize, hit_enlarge, hit_shrink, hit_minimize}) {
    Rect r = *w.caption_button_rect(part);
    ASSERT_FALSE(r.is_empty()) << part;
    EXPECT_EQ(r.width(), 23);
    EXPECT_EQ(w.nc_hit_test(centre_of(r)), part);
    // The window's own hit test names the button, but the system is told HTCAPTION, so it does not
    // run its own button handling over the frame.
    EXPECT_EQ(hit_message(w, centre_of(r)), HTCAPTION) << part;
  }
  int t = w.sizing_border_get();
  ASSERT_GT(t, 0);
  struct Case {
    int x, y, part;
  };
  // At width 400 the top left corner part covers x 0 to 23 and the top right one x 377 to 399. The
  // bottom right part also reaches up the side, so y 290 of 300 still belongs to it. Point 500
  // lies outside the window.
  for (Case c : {Case{5, 0, hit_top_left}, Case{23, t - 1, hit_top_left}, Case{24, 0, hit_top},
                 Case{376, 0, hit_top}, Case{377, 0, hit_top_right}, Case{200, 299, hit_bottom},
                 Case{0, 150, hit_left}, Case{399, 150, hit_right}, Case{399, 290, hit_bottom_right},
                 Case{200, 150, hit_client}, Case{500, 150, hit_nowhere}})
    EXPECT_EQ(w.nc_hit_test(Point(c.x, c.y)), c.part) << c.x << "," << c.y;
  EXPECT_EQ(hit_message(w, Point(200, 0)), HTTOP);

  // While this state is set, even the middle of the client area answers transparent.
  w.state_set(state_whole_close_button);
  EXPECT_EQ(w.nc_hit_test(Point(200, 150)), hit_transparent);
  w.state_clear(state_whole_close_button);

  // Maximised: no border parts, the arrow over the edge.
  ASSERT_TRUE(w.maximize_set_guarded(true, 0x21));
  pump();
  EXPECT_EQ(w.sizing_border_get(), 0);
  RECT wr{};
  GetWindowRect(w.hwnd, &wr);
  int part = w.nc_hit_test(Point((wr.right - wr.left) / 2, wr.bottom - wr.top - 1));
  // The range check relies on the border parts being numbered in one run from hit_top to
  // hit_right.
  EXPECT_FALSE(part >= hit_top && part <= hit_right) << part;
  CursorRecorder cursors;
  w.on_set_cursor(Point(wr.left + 200, wr.top + 1));
  // The IDC_ values are resource numbers cast to pointers, so comparing the pointers is enough. No
  // cursor request at all is accepted too.
  EXPECT_TRUE(cursors.ids.empty() || cursors.last() == IDC_ARROW || cursors.last() == IDC_SIZEALL);
  w.close(close_no_ask);
}

TEST_F(FrameTest, TheSystemCaptionTranslatesCloseAndTheIcon) {
  WindowBase w;
  // Mode 2 leaves the frame to the system, unlike mode 1 in open.
  w.frame_mode = 2;
  w.placement.pixels_set(Size(400, 300));
  ASSERT_TRUE(w.create_with_style(creation_default));
  ASSERT_FALSE(w.draws_own_frame);
  pump();
  RECT wr{};
  GetWindowRect(w.hwnd, &wr);
  int width = wr.right - wr.left;
  int frame = GetSystemMetrics(SM_CYFRAME);
  int caption_mid = frame + GetSystemMetrics(SM_CYCAPTION) / 2;
  // The system's close button ends at the right frame edge, so half its width further in is its
  // middle.
  EXPECT_EQ(w.nc_hit_test(Point(width - frame - GetSystemMetrics(SM_CXSIZE) / 2, caption_mid)), hit_close);
  // With the system's frame the real HTCLOSE is passed on, where the own frame answers HTCAPTION.
  EXPECT_EQ(hit_message(w, Point(width - frame - GetSystemMetrics(SM_CXSIZE) / 2, caption_mid)), HTCLOSE);
  EXPECT_EQ(w.nc_hit_test(Point(frame + 4, caption_mid)), hit_system_icon);
  w.close(close_no_ask);
}

TEST_F(FrameTest, ACaptionButtonActsOnlyWhenReleasedWithin499Milliseconds) {
  MessageClock clock;
  WindowBase w;
  open(w, 400, 300);
  w.caption_layout();
  Rect before = w.window_rect_get();
  struct Case {
    uint32_t held;
    bool acts;
  };
  // The refused hold of 500 ms comes first and leaves the size unchanged, so the accepted one
  // starts from the same width.
  for (Case c : {Case{500, false}, Case{499, true}}) {
    Rect start = w.window_rect_get();
    w.caption_layout();
    SettingsTable::values[setting_show_size_buttons] = 1;
    // Laid out again after the setting changed, because shrink_rect is filled by the layout and is
    // read right after.
    w.caption_layout();
    Point at = centre_of(w.shrink_rect);
    MessageClock::now = 1000;
    ASSERT_TRUE(w.on_nc_left_down(at));
    EXPECT_EQ(w.pressed_part, hit_shrink);
    MessageClock::now = 1000 + c.held;
    EXPECT_TRUE(w.on_nc_left_up(at));
    EXPECT_EQ(w.pressed_part, 0);
    Rect after = w.window_rect_get();
    // For a width of 400, 5% is 20 on each side, so 360 remains.
    if (c.acts)  // 5% of the size off every side
      EXPECT_EQ(after.width(), start.width() - 2 * static_cast<int>(std::lround(start.width() * 0.05))) << c.held;
    else
      EXPECT_EQ(after.width(), start.width()) << c.held;
  }
  EXPECT_LT(w.window_rect_get().width(), before.width());

  w.close(close_no_ask);

  // Shrink on a maximised window (one that shows its Shrink button then)
  // restores it.
  struct ShrinkAlways : WindowBase {
    // Makes the button available on a maximised window, so that the restore can be reached by a
    // click.
    bool shrink_allowed() override { return true; }
  } m;
  open(m, 400, 300);
  ASSERT_TRUE(m.maximize_set_guarded(true, 0x21));
  pump();
  m.caption_layout();
  ASSERT_FALSE(m.shrink_rect.is_empty());
  Point at = centre_of(m.shrink_rect);
  // A hold of 10 ms is well under the limit, so the release acts.
  MessageClock::now = 5000;
  m.on_nc_left_down(at);
  MessageClock::now = 5010;
  m.on_nc_left_up(at);
  pump();
  EXPECT_FALSE(m.is_maximized_or_docked());
  m.close(close_no_ask);
}

TEST_F(FrameTest, MaximizeThatMayNotMaximiseShowsTheNoCursorAndDoesNothing) {
  MessageClock clock;
  CursorRecorder cursors;
  WindowBase w;
  // A maximise box without a sizing border: the button shows, maximising is
  // not allowed.
  open(w, 400, 300, creation_default & ~creation_sizable);
  w.caption_layout();
  ASSERT_FALSE(w.maximize_rect.is_empty());
  ASSERT_FALSE(w.maximize_allowed());
  Point at = centre_of(w.maximize_rect);
  // The press is answered as handled, but pressed_part stays 0, so the release that follows has
  // nothing to act on.
  EXPECT_TRUE(w.on_nc_left_down(at));
  EXPECT_EQ(cursors.last(), IDC_NO);
  EXPECT_EQ(w.pressed_part, 0);
  w.on_nc_left_up(at);
  EXPECT_FALSE(w.is_maximized_or_docked());
  RECT wr{};
  GetWindowRect(w.hwnd, &wr);
  // on_set_cursor takes screen coordinates, whereas on_nc_left_down above takes a point relative
  // to the window.
  w.on_set_cursor(Point(wr.left + at.x, wr.top + at.y));
  EXPECT_EQ(cursors.last(), IDC_NO);
  w.close(close_no_ask);
}

TEST_F(FrameTest, TooNarrowAWindowGetsNarrowerButtonsThatNeverCoverTheIcon) {
  SettingsTable::values[setting_show_size_buttons] = 1;
  WindowBase w;
  w.icon_kind = 1;
  w.caption_layout_for(Size(400, 300));
  open(w, 140, 200);
  w.caption_layout_for(Size(140, 200));
  int t = w.border_width;
  // With a border of 4 the room is 140 - 8 - 23 = 109. Five buttons of 23 need 115, so 6 pixels
  // are missing.
  int room = (140 - 2 * t) - 23;  // caption width less the icon
  int overflow = 5 * 23 - room;
  ASSERT_GT(overflow, 0);
  // The shortage is divided among five buttons and rounded up: (6 + 4) / 5 = 2 gives a width of
  // 21. Rounding down would leave the row too wide.
  int expected = 23 - (overflow + 4) / 5;
  EXPECT_EQ(w.button_width, expected);
  EXPECT_GE(w.minimize_rect.left, w.icon_rect.right + 1);
  // Edges are inclusive, so the last column inside the border is width - 1 - t.
  EXPECT_EQ(w.close_rect.right, 140 - 1 - t);
  w.close(close_no_ask);
}

TEST_F(FrameTest, CaptionPaintedOntoADib) {
  WindowBase w;
  open(w, 400, 300);
  // The caption colour depends on activation, so the window is made active and this is asserted
  // before any pixel is read.
  SetForegroundWindow(w.hwnd);
  SetActiveWindow(w.hwnd);
  pump();
  ASSERT_TRUE(w.window_active());
  BitmapCanvas canvas;
  ASSERT_NE(canvas.dib_select(Size(400, 300), 32, nullptr), nullptr);
  w.caption_paint(canvas);
  int y = w.caption_rect.top + 1;
  EXPECT_EQ(w.caption_rect.height(), 23);
  // Active caption #99B4D1; the glyph-only buttons leave it at their corners.
  EXPECT_EQ(pixel_of(canvas, w.caption_rect.left + 60, y), 0xD1B499u);
  // The corner of a button that is not hot must still show the plain caption colour.
  EXPECT_EQ(pixel_of(canvas, w.close_rect.left + 1, y), 0xD1B499u);
  // The hot button draws its background (inside its rounded corners).
  w.hot_part = hit_close;
  w.caption_paint(canvas);
  // Sampled past the corner radius, because the rounded corner itself stays in the caption colour.
  EXPECT_NE(pixel_of(canvas, w.close_rect.left + w.button_radius + 1, y + 1), 0xD1B499u);
  w.hot_part = 0;

  // Inactive: #BFCDDB.
  WindowBase other;
  open(other, 200, 100);
  // Activating a second window is what makes the first one inactive. Its caption is then painted
  // again into the same bitmap.
  SetForegroundWindow(other.hwnd);
  SetActiveWindow(other.hwnd);
  pump();
  ASSERT_FALSE(w.window_active());
  w.caption_paint(canvas);
  EXPECT_EQ(pixel_of(canvas, w.caption_rect.left + 60, y), 0xDBCDBFu);
  EXPECT_EQ(w.frame_state, frame_painted_inactive);
  other.close(close_no_ask);
  w.close(close_no_ask);
}

TEST_F(FrameTest, RepeatedInvalidationsPaintTheFrameOnce) {
  WindowBase w;
  open(w, 400, 300);
  // A first paint brings the frame out of the dirty state, so that the fills counted below come
  // only from the invalidations.
  w.nc_paint();
  ASSERT_NE(w.frame_state, frame_dirty);
  FillCounter fills;
  w.frame_invalidate();
  w.frame_invalidate();
  w.frame_invalidate();
  EXPECT_EQ(w.frame_state, frame_dirty);
  // Invalidating only marks the frame. The painting happens when the waiting messages run, and
  // three marks result in one caption fill.
  pump();
  EXPECT_EQ(FillCounter::caption_fills, 1);
  EXPECT_NE(w.frame_state, frame_dirty);
  w.close(close_no_ask);
}

TEST_F(FrameTest, DoubleClicksOnTheBordersAndTheCaption) {
  struct Case {
    Point at;
    int kind_bits;
  };
  // A double click on the top edge must give placement bit 0x8, one on the left edge 0x10. A new
  // window is used for each case because the click leaves it maximised or docked.
  for (Case c : {Case{Point(200, 0), 0x8}, Case{Point(0, 150), 0x10}}) {
    WindowBase w;
    open(w, 400, 300);
    RECT wr{};
    GetWindowRect(w.hwnd, &wr);
    // Takes screen coordinates, so the window's corner is added to the point inside the window.
    EXPECT_TRUE(w.on_nc_left_double(Point(wr.left + c.at.x, wr.top + c.at.y)));
    pump();
    EXPECT_TRUE(w.is_maximized_or_docked());
    // The mask 0x1E keeps bits 1 to 4 and ignores the other flags of the kind.
    EXPECT_EQ(w.pending_placement_kind & 0x1E, c.kind_bits);
    w.close(close_no_ask);
  }
  WindowBase w;
  open(w, 400, 300);
  RECT wr{};
  GetWindowRect(w.hwnd, &wr);
  w.caption_layout();
  Point at = centre_of(w.caption_text_rect);
  EXPECT_EQ(w.nc_hit_test(at), hit_caption);
  w.on_nc_left_double(Point(wr.left + at.x, wr.top + at.y));
  pump();
  // Unlike the borders, the caption text gives a plain maximise.
  EXPECT_TRUE(w.maximized_plain());
  w.close(close_no_ask);
}

namespace {
struct BalloonRecorder {
  static inline std::vector<std::string> texts;
  static void show(WindowBase*, const char* text, const Rect&) { texts.push_back(text); }
};
}  // namespace

TEST_F(FrameTest, HotButtonsRepaintAndShowTheirBalloon) {
  SettingsTable::values[setting_balloon_help_captions] = 1;
  SettingsTable::values[setting_show_size_buttons] = 1;
  FrameDrawHooks hooks;
  hooks.balloon_show = BalloonRecorder::show;
  // The hooks are passed by pointer to a local variable, so the saved set is put back before the
  // test ends.
  FrameDrawHooks saved = frame_draw_hooks_set(&hooks);
  BalloonRecorder::texts.clear();
  WindowBase w;
  open(w, 400, 300);
  w.nc_paint();
  w.caption_layout();
  // The caption comes last: it becomes the hot part and dirties the frame like the buttons, but
  // adds no text, which leaves five balloons for six moves.
  for (int part : {hit_close, hit_maximize, hit_minimize, hit_enlarge, hit_shrink, hit_caption}) {
    EXPECT_TRUE(w.on_nc_mouse_move(centre_of(part == hit_caption ? w.caption_text_rect : *w.caption_button_rect(part))));
    EXPECT_EQ(w.hot_part, part);
    EXPECT_EQ(w.frame_state, frame_dirty);
    // Runs the repaint, so that the dirty state seen in the next round comes from the next move.
    pump();
  }
  EXPECT_EQ(BalloonRecorder::texts,
            (std::vector<std::string>{"Exit", "Maximize", "Minimize", "Enlarge", "Shrink"}));
  // A pressed button that the mouse leaves is released.
  w.pressed_part = hit_close;
  w.caption_button_track(hit_caption);
  EXPECT_EQ(w.pressed_part, 0);
  frame_draw_hooks_set(&saved);
  w.close(close_no_ask);
}

TEST_F(FrameTest, TheOwnMenuBarLiesUnderTheCaption) {
  WindowBase w;
  // Names the type the menu_bar pointer points to and makes an empty bar of it, which is enough
  // for the layout to reserve its row.
  std::remove_pointer_t<decltype(w.menu_bar)> bar;
  w.menu_bar = &bar;
  open(w, 400, 300);
  w.caption_layout();
  ASSERT_FALSE(w.menu_bar_rect.is_empty());
  // Rectangles include their last row, so the menu bar starts one pixel below the caption's
  // bottom.
  EXPECT_EQ(w.menu_bar_rect.top, w.caption_rect.bottom + 1);
  EXPECT_EQ(w.menu_bar_rect.height(), 21);
  Rect frame = w.frame_widths_get();
  // The top frame adds border, caption and menu bar: with a border of 4 that is 4 + 23 + 21 = 48.
  EXPECT_EQ(frame.top, w.border_width + 23 + 21);
  Point mid = centre_of(w.menu_bar_rect);
  EXPECT_EQ(w.nc_hit_test(mid), hit_menu_bar);
  EXPECT_EQ(hit_message(w, mid), HTMENU);
  // Set by hand here to get the scroll arrows at both ends, while the middle stays an ordinary
  // menu bar hit.
  w.state_set(state_high_menu_scroll);
  EXPECT_EQ(w.nc_hit_test(Point(w.menu_bar_rect.left + 2, mid.y)), hit_menu_left);
  EXPECT_EQ(w.nc_hit_test(Point(w.menu_bar_rect.right - 2, mid.y)), hit_menu_right);
  EXPECT_EQ(w.nc_hit_test(mid), hit_menu_bar);
  w.state_clear(state_high_menu_scroll);
  w.close(close_no_ask);
  // The bar is declared after the window and so is destroyed first. Clearing the pointer keeps the
  // window's destructor from seeing a dead object.
  w.menu_bar = nullptr;
}

TEST_F(FrameTest, MenuBarTitlesArePlacedAndScrollWhenTooWide) {
  WindowBase w;
  Deque<Menu> bar;
  for (const char* title : {"&File", "&Edit", "&View"}) menu_bar_menu_add(bar, title, nullptr);
  w.menu_bar = &bar;
  open(w, 400, 300);
  BitmapCanvas canvas;
  ASSERT_NE(canvas.dib_select(Size(400, 300), 32, nullptr), nullptr);
  // The placements read below are filled in while the caption is painted, so this call has to come
  // first.
  w.caption_paint(canvas);
  EXPECT_FALSE(w.state_has(state_high_menu_scroll));
  Rect first = bar.at(0)->placement;
  EXPECT_EQ(first.left, w.menu_bar_rect.left);
  EXPECT_EQ(bar.at(1)->placement.left, first.right + 1);
  EXPECT_EQ(w.menu_bar_item_at(centre_of(bar.at(2)->placement)), 2);
  // Too many titles: the arrows appear at both ends.
  for (int i = 0; i < 30; ++i) menu_bar_menu_add(bar, "&Another title", nullptr);
  // The new titles are measured only by another paint, which then finds 33 titles too wide for the
  // bar.
  w.caption_paint(canvas);
  EXPECT_TRUE(w.state_has(state_high_menu_scroll));
  EXPECT_GT(w.menu_bar_scroll_max, 0);
  // The row of titles starts further right than the bar, because the left arrow takes up its first
  // pixels.
  EXPECT_GT(w.menu_bar_items_rect.left, w.menu_bar_rect.left);
  EXPECT_EQ(w.nc_hit_test(Point(w.menu_bar_rect.left + 1, w.menu_bar_rect.top + 2)), hit_menu_left);
  w.close(close_no_ask);
  w.menu_bar = nullptr;
}

TEST_F(FrameTest, CaptionAndBackgroundFollowTheSkin) {
  // Installed before the window opens, so that the frame takes its colours from the skin elements.
  forms_hooks_install();
  WindowBase w;
  open(w, 400, 300);
  SetForegroundWindow(w.hwnd);
  SetActiveWindow(w.hwnd);
  pump();
  ASSERT_TRUE(w.window_active());
  BitmapCanvas canvas;
  ASSERT_NE(canvas.dib_select(Size(400, 300), 32, nullptr), nullptr);
  int y = w.caption_rect.top + 1;
  skin_color_set(element_caption_active, 0x123456);
  w.caption_paint(canvas);
  EXPECT_EQ(pixel_of(canvas, w.caption_rect.left + 60, y), 0x123456u);
  // A loaded gradient: dark on the left, light on the right.
  skin_element(element_caption_active)->from_text("0,0,0;ctype=1;color2=255,255,255");
  w.caption_paint(canvas);
  uint32_t left = pixel_of(canvas, w.caption_rect.left + 2, y);
  uint32_t right = pixel_of(canvas, w.caption_rect.right - 2, y);
  // The mask keeps the low byte, which is red in COLORREF. In a grey gradient one channel is
  // enough to tell dark from light.
  EXPECT_LT(left & 0xFF, 0x40u);
  EXPECT_GT(right & 0xFF, 0xC0u);
  // The window background is element 0's surface.
  skin_color_set(0, 0x0A0B0C);
  // The window holds its own loaded background, so a changed skin colour needs this call before
  // the paint can show it.
  w.background_load();
  Rect client = w.client_rect_get();
  w.background_paint(canvas, client);
  EXPECT_EQ(pixel_of(canvas, (client.left + client.right) / 2, (client.top + client.bottom) / 2), 0x0A0B0Cu);
  w.close(close_no_ask);
  // Skin colours are shared by all windows, so the defaults are put back for whatever runs next.
  reset_skin_colors();
}
