// The busy spinner: dots on a DIB canvas, the first one in its colour half a
// path right of the centre, a full turn in two seconds, each dot 0.9 of the
// one before, and the square and frame period on a window.
#include <cmath>

#include "form_fixture.h"
#include "qx/forms/busy_spinner.h"
#include "qx/window/buffer_canvas.h"
#include "qx/window/interface_metrics.h"

namespace {

class BusySpinnerTest : public FormTest {};

// The square's side is odd so that its centre lies between pixels.
const Rect spinner_square(10, 10, 10 + 98, 10 + 98);

TEST_F(BusySpinnerTest, FirstDotAtPhaseZero) {
  BitmapCanvas canvas;
  ASSERT_NE(canvas.dib_select(Size(120, 120), 32, nullptr), nullptr);
  canvas.rect_fill(Rect(0, 0, 119, 119), 0xFFFFFF);
  BusySpinner spinner;
  EXPECT_EQ(spinner.window, nullptr);  // without a window: initialised only
  spinner.draw(canvas, spinner_square.left, spinner_square.top, spinner_square.right, spinner_square.bottom, 0);
  Point first = spinner.dot_center(spinner_square, 0);
  double d = 99 * 0.09;
  double s = 98 - std::ceil(d) + 1;
  EXPECT_EQ(first.x, static_cast<int>(59.0 + s / 2));
  EXPECT_EQ(first.y, 59);
  EXPECT_EQ(GetPixel(canvas.hdc, first.x, first.y), busy_spinner_colors[0]);
  // Dot 5 lags a quarter turn: it crosses the middle.
  EXPECT_EQ(GetPixel(canvas.hdc, 59, 59), busy_spinner_colors[5]);
}

TEST_F(BusySpinnerTest, DotsShrinkByANinth) {
  BusySpinner spinner;
  for (int k = 1; k < busy_spinner_dots; ++k)
    EXPECT_NEAR(spinner.dot_diameter(spinner_square, k), 0.9 * spinner.dot_diameter(spinner_square, k - 1), 1e-9);
  EXPECT_NEAR(spinner.dot_diameter(spinner_square, 0), 99 * 0.09, 1e-9);
}

TEST_F(BusySpinnerTest, TwoSecondsAreOneTurn) {
  BitmapCanvas canvas;
  ASSERT_NE(canvas.dib_select(Size(120, 120), 32, nullptr), nullptr);
  BusySpinner spinner;
  Point before[busy_spinner_dots];
  for (int k = 0; k < busy_spinner_dots; ++k) before[k] = spinner.dot_center(spinner_square, k);
  spinner.draw(canvas, spinner_square.left, spinner_square.top, spinner_square.right, spinner_square.bottom, 500);
  EXPECT_NE(spinner.dot_center(spinner_square, 0), before[0]);
  spinner.draw(canvas, spinner_square.left, spinner_square.top, spinner_square.right, spinner_square.bottom, 1500);
  EXPECT_FLOAT_EQ(spinner.phase, 1.0f);
  for (int k = 0; k < busy_spinner_dots; ++k) {
    Point p = spinner.dot_center(spinner_square, k);
    EXPECT_NEAR(p.x, before[k].x, 1) << k;
    EXPECT_NEAR(p.y, before[k].y, 1) << k;
  }
}

TEST_F(BusySpinnerTest, RunsOnTheWindowsAnimationTimer) {
  FormWindow w;
  open(w, 400, 300);
  {
    BusySpinner spinner(&w);
    EXPECT_EQ(spinner.window, &w);
    EXPECT_EQ(spinner.period_ms, busy_spinner_period_ms);
    EXPECT_EQ(w.timed_animations, 1);
    int side = units_to_pixels_int(busy_spinner_square_units, &w);
    EXPECT_EQ(spinner.rect.width(), side);
    Rect content = w.content_rect_get();
    EXPECT_NEAR((spinner.rect.left + spinner.rect.right) / 2.0, (content.left + content.right) / 2.0, 1.0);
    EXPECT_NEAR((spinner.rect.top + spinner.rect.bottom) / 2.0, (content.top + content.bottom) / 2.0, 1.0);
    // A paint draws the frame on the window.
    InvalidateRect(w.hwnd, nullptr, FALSE);
    UpdateWindow(w.hwnd);
    Point first = spinner.dot_center(spinner.rect, 0);
    HDC dc = GetDC(w.hwnd);
    EXPECT_EQ(GetPixel(dc, first.x, first.y), busy_spinner_colors[0]);
    ReleaseDC(w.hwnd, dc);
  }
  EXPECT_EQ(w.timed_animations, 0);
  close(w);
}

}  // namespace
