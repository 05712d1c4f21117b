// FormWindow painting, read back from the window's own device context:
// controls drawn in list order, each clipped to its clip rectangle and to
// the update region, the marks of a paint pass, view-fixed controls, the
// main-thread rule and the focus given up before a capture pass.
#include "tests/support/window_pixel.h"
#include "control_fixture.h"
#include "qx/system/main_thread.h"
#include "qx/window/buffer_canvas.h"
#include "qx/window/canvas.h"
#include "qx/window/dib_image.h"
#include "qx/window/picture.h"

namespace {

constexpr uint32_t red = 0x0000FF;   // COLORREF order: 0x00BBGGRR
constexpr uint32_t blue = 0xFF0000;
constexpr uint32_t green = 0x00FF00;

// A control that fills its clip-free rectangle with one colour.
class Filler : public Control {
 public:
  uint32_t color = red;
  // Counts calls, not pixels, so a test can tell a control that was skipped from one whose output
  // was clipped away.
  int draws = 0;
  void draw(Canvas& canvas) override {
    ++draws;
    // Fills the whole rectangle without regard to any clip, so a pixel that stays unfilled was
    // held back by the caller.
    canvas.rect_fill(rect, color);
  }
};

class FormPaintTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    // The recorded id is a global; it is saved before being overwritten so that TearDown can put
    // it back for later tests.
    previous_thread_ = main_thread_id;
    main_thread_id_record();
  }
  void TearDown() override {
    main_thread_id = previous_thread_;
    ControlTest::TearDown();
  }

  // Rect edges are inclusive: Rect(10, 10, 49, 29) covers 40 by 20 pixels, and column 49 is still
  // painted. The RECT given to repaint has exclusive edges.
  static void place(Control& c, FormWindow& w, const Rect& r) {
    c.window_set(&w);
    c.rect_set(r);
    c.shown_set(true);
  }

  // Paints the part of the client area given (exclusive edges) now.
  static void repaint(FormWindow& w, RECT area) {
    InvalidateRect(w.hwnd, &area, FALSE);
    // UpdateWindow sends WM_PAINT straight to the window procedure, so draw counts and pixels can
    // be checked as soon as it returns.
    UpdateWindow(w.hwnd);
  }
  static void repaint_all(FormWindow& w) {
    InvalidateRect(w.hwnd, nullptr, FALSE);
    UpdateWindow(w.hwnd);
  }

  // One client pixel read back through a DIB section, as 0x00BBGGRR.
  static uint32_t pixel(FormWindow& w, int x, int y) { return window_client_pixel(w.hwnd, x, y); }

 private:
  uint32_t previous_thread_ = 0;
};

TEST_F(FormPaintTest, ControlIsClippedToItsClipRectangle) {
  FormWindow w;
  open(w);
  Filler c;
  place(c, w, Rect(10, 10, 49, 29));
  int key = 0;
  // The clip and the control's rectangle share columns 10 to 29, so 29 is the last red column and
  // 30 the first one left alone.
  c.clip_set(Rect(0, 0, 29, 99), &key);
  repaint_all(w);
  // Taken right of the control, whose last column is 49. Comparing with this sample spares the
  // test from knowing the background colour.
  uint32_t outside_before = pixel(w, 60, 20);
  EXPECT_EQ(pixel(w, 10, 10), red);
  EXPECT_EQ(pixel(w, 29, 29), red);
  for (int x : {30, 40, 49}) {
    SCOPED_TRACE(x);
    EXPECT_NE(pixel(w, x, 20), red);
    EXPECT_EQ(pixel(w, x, 20), outside_before);
  }
  EXPECT_EQ(c.repaint_pending, repaint_none);
  EXPECT_TRUE(c.painted);
  w.controls_detach();
}

TEST_F(FormPaintTest, UpdateRegionLimitsThePaint) {
  FormWindow w;
  open(w);
  Filler c;
  c.color = blue;
  place(c, w, Rect(10, 10, 49, 29));
  repaint_all(w);
  // The later checks for blue mean something only if this first paint reached the window.
  ASSERT_EQ(pixel(w, 40, 20), blue);
  c.color = red;
  // The right edge 30 is exclusive, so column 29 turns red. Column 30 keeps the blue of the first
  // paint, although the control's colour has changed.
  repaint(w, RECT{0, 0, 30, 100});
  EXPECT_EQ(pixel(w, 20, 20), red);
  EXPECT_EQ(pixel(w, 29, 20), red);
  EXPECT_EQ(pixel(w, 30, 20), blue);
  EXPECT_EQ(pixel(w, 49, 20), blue);
  w.controls_detach();
}

TEST_F(FormPaintTest, BannerIsPaintedBeforeTheControls) {
  FormWindow w;
  open(w);
  DIB_Image image;
  ASSERT_TRUE(image.create(40, 10, 24));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 40; ++x) image.pixel_set(x, y, 0x00FF00);  // green in 0xRRGGBB
  Picture banner;
  banner.image_set(image);
  w.banner_picture = &banner;
  // Inclusive edges again: 0..39 by 0..9 matches the 40 by 10 image. The control covers the right
  // half from x = 20, so x = 5 shows the banner and x = 30 the control.
  w.banner_rect = Rect(0, 0, 39, 9);
  Filler over;
  over.color = red;
  place(over, w, Rect(20, 0, 39, 9));
  repaint_all(w);
  // Green is the same number in 0xRRGGBB and in 0x00BBGGRR, so the image colour can be compared
  // without swapping bytes.
  EXPECT_EQ(pixel(w, 5, 5), green);
  EXPECT_EQ(pixel(w, 30, 5), red) << "a control over the banner paints last";
  // The window holds a plain pointer to a local that is destroyed before it.
  w.banner_picture = nullptr;
  w.controls_detach();
}

TEST_F(FormPaintTest, LaterControlsPaintOverEarlierOnesAndHiddenOnesNot) {
  FormWindow w;
  open(w);
  Filler under, over, hidden;
  under.color = blue;
  over.color = red;
  hidden.color = green;
  place(under, w, Rect(10, 10, 49, 29));
  place(over, w, Rect(30, 10, 69, 29));
  // Last in the list and larger than both others, this control would turn every tested pixel green
  // if it were drawn. It is also marked shown, so the hidden mark has to win.
  place(hidden, w, Rect(0, 0, 99, 99));
  hidden.hidden_set(true);
  repaint_all(w);
  EXPECT_EQ(pixel(w, 20, 20), blue);
  // Both rectangles cover x = 40 (they overlap in columns 30 to 49), so this pixel shows the order
  // of drawing. At 20 and 60 only one of them is present.
  EXPECT_EQ(pixel(w, 40, 20), red);
  EXPECT_EQ(pixel(w, 60, 20), red);
  EXPECT_EQ(hidden.draws, 0);
  EXPECT_FALSE(hidden.painted);
  w.controls_detach();
}

TEST_F(FormPaintTest, PendingMarkIsClearedAndControlsOutsideTheUpdateAreDrawnClippedOut) {
  FormWindow w;
  open(w);
  Filler left, right;
  place(left, w, Rect(0, 0, 19, 19));
  place(right, w, Rect(200, 0, 219, 19));
  repaint_all(w);
  // The marks are set by hand and the update covers only the left control. The right one must
  // still lose its mark, or it would stay pending after a pass that skipped it.
  left.repaint_pending = repaint_whole;
  right.repaint_pending = repaint_whole;
  int right_draws = right.draws;
  repaint(w, RECT{0, 0, 20, 20});
  EXPECT_EQ(left.repaint_pending, repaint_none);
  EXPECT_EQ(right.repaint_pending, repaint_none);
  // Entirely outside the update region: not drawn at all.
  EXPECT_EQ(right.draws, right_draws);
  w.controls_detach();
}

TEST_F(FormPaintTest, NothingIsDrawnOffTheMainThread) {
  FormWindow w;
  open(w);
  Filler c;
  place(c, w, Rect(10, 10, 49, 29));
  // Any value other than this thread's id makes the test thread count as a foreign one.
  main_thread_id = GetCurrentThreadId() + 1;
  repaint_all(w);
  EXPECT_EQ(c.draws, 0);
  EXPECT_NE(pixel(w, 20, 20), red);
  main_thread_id_record();
  // The refused paint is not made up later by itself here; the window is invalidated again once
  // the id is right, and exactly one draw follows.
  repaint_all(w);
  EXPECT_EQ(c.draws, 1);
  EXPECT_EQ(pixel(w, 20, 20), red);
  w.controls_detach();
}

TEST_F(FormPaintTest, ExclusiveControlIsPaintedAloneWithItsSubcontrols) {
  FormWindow w;
  open(w);
  Filler other, shown, sub;
  place(other, w, Rect(0, 0, 9, 9));
  place(shown, w, Rect(10, 10, 49, 29));
  shown.subcontrol_add(&sub);
  // The subcontrol lies outside its owner's rectangle (60..69 against 10..49), so green at x = 65
  // can come only from its own draw.
  place(sub, w, Rect(60, 10, 69, 29));
  sub.color = green;
  w.exclusive_control = &shown;
  repaint_all(w);
  EXPECT_EQ(other.draws, 0);
  EXPECT_EQ(pixel(w, 20, 20), red);
  EXPECT_EQ(pixel(w, 65, 20), green);
  EXPECT_EQ(shown.repaint_pending, repaint_none);
  // Cleared because the control it points to is destroyed before the window.
  w.exclusive_control = nullptr;
  w.controls_detach();
}

TEST_F(FormPaintTest, CapturePassWithFocusFlagTakesTheFocusAway) {
  FormWindow w;
  Control c;
  c.window_set(&w);
  // Focus is kept in two places, the window's pointer and the control's flag. Both are set by hand
  // as the window is not open, and the pass with the flag must clear both.
  w.focus_control = &c;
  c.flags |= control_has_focus;
  Canvas canvas;
  w.paint_begin(canvas, 0);
  EXPECT_EQ(w.focus_control, &c);
  w.paint_begin(canvas, paint_flag_no_focus);
  EXPECT_EQ(w.focus_control, nullptr);
  EXPECT_FALSE(c.has_focus());
  w.controls_detach();
}

// A canvas scrolled to the view origin (100, 0) and zoomed 2:1.
TEST_F(FormPaintTest, ViewFixedControlIgnoresZoomAndViewOrigin) {
  FormWindow w;
  BitmapCanvas canvas;
  ASSERT_NE(canvas.dib_select(Size(200, 100), 32, nullptr), nullptr);
  canvas.rect_fill(Rect(0, 0, 199, 99), blue);
  Filler fixed, scrolled;
  for (Filler* c : {&fixed, &scrolled}) {
    c->window_set(&w);
    c->flags |= control_shown;
    c->rect = Rect(10, 10, 19, 19);
  }
  fixed.flags2 |= control2_view_fixed;
  canvas.anisotropic_set();
  canvas.extents_set(Size(1, 1), Size(2, 2));
  // With origin 100 and zoom 2, a logical x lands at (x - 100) * 2. Columns 10 to 19 of the
  // scrolled control therefore start at -180 and end left of the bitmap, so red can come only from
  // the fixed one.
  SetWindowOrgEx(canvas.hdc, 100, 0, nullptr);
  fixed.paint_in_window(canvas);
  scrolled.paint_in_window(canvas);
  EXPECT_TRUE(fixed.painted);
  // Back in device pixels to read.
  canvas.text_mode_set();
  // GetPixel takes logical coordinates, so the origin must be back at 0 for them to equal bitmap
  // pixels.
  SetWindowOrgEx(canvas.hdc, 0, 0, nullptr);
  // The fixed control at client pixels 10..19, unzoomed.
  EXPECT_EQ(GetPixel(canvas.hdc, 10, 10) & 0xFFFFFF, red);
  EXPECT_EQ(GetPixel(canvas.hdc, 19, 19) & 0xFFFFFF, red);
  EXPECT_EQ(GetPixel(canvas.hdc, 20, 20) & 0xFFFFFF, blue);
  // The scrolled one is moved by the view origin and doubled.
  EXPECT_EQ(GetPixel(canvas.hdc, 5, 5) & 0xFFFFFF, blue);
  // The canvas state is back as it was: the mapping of the scrolled draw.
  EXPECT_EQ(canvas.clip_stack.count, 0);
  // An entry left on one of these stacks would mean that a draw saved state without restoring it.
  EXPECT_EQ(canvas.origin_stack.count, 0);
  EXPECT_EQ(canvas.mapping_stack.count, 0);
  w.controls_detach();
}

TEST_F(FormPaintTest, BackgroundLeavesOutOpaqueControls) {
  FormWindow w;
  Control opaque, transparent, hidden;
  for (Control* c : {&opaque, &transparent, &hidden}) {
    c->window_set(&w);
    c->flags |= control_shown;
  }
  opaque.rect_set(Rect(10, 10, 49, 29));
  transparent.rect_set(Rect(60, 10, 69, 19));
  transparent.flags |= control_transparent;
  hidden.rect_set(Rect(80, 10, 89, 19));
  hidden.flags |= control_hidden;
  // CreateRectRgn excludes its right and bottom edges, while control rectangles include theirs.
  // The cut must therefore reach one further: 49 is out of the region and 50 still in.
  HRGN region = CreateRectRgn(0, 0, 100, 100);
  w.background_exclude(region);
  EXPECT_TRUE(PtInRegion(region, 5, 5));
  EXPECT_FALSE(PtInRegion(region, 10, 10));
  EXPECT_FALSE(PtInRegion(region, 49, 29));
  EXPECT_TRUE(PtInRegion(region, 50, 29));
  // Transparent and hidden controls stay in the region, since the background has to be painted
  // where they lie.
  EXPECT_TRUE(PtInRegion(region, 65, 15));
  EXPECT_TRUE(PtInRegion(region, 85, 15));
  DeleteObject(region);
  w.controls_detach();
}

}  // namespace
