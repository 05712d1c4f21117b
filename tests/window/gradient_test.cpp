/*
 * Checks gradient fills on small bitmaps, most of them with the system's gradient function
 * switched off so that the banded fallback draws. The fallback splits the rectangle into solid
 * bands, and band i of n gets start + (end - start) * (i + 1) / n. The first band is therefore
 * already one step away from the start colour, and the last one is exactly the end colour. This
 * makes exact pixel checks possible, while the test of the system function allows a tolerance.
 */
#include "qx/window/gradient.h"

#include <gtest/gtest.h>

#include "draw_test_support.h"
#include "qx/window/color.h"

namespace {

// The initializer switches the system function off and keeps the previous setting, which the
// destructor puts back. This also works when a failed ASSERT leaves the test early.
struct BandedGradients {
  bool saved = gradient_fill_force_absent(true);
  ~BandedGradients() { gradient_fill_force_absent(saved); }
};

}  // namespace

TEST(Gradient, EntryIsResolvedOnce) {
  GradientFillFunction a = gradient_fill_entry();
  EXPECT_NE(a, nullptr);
  EXPECT_EQ(gradient_fill_entry(), a);
  BandedGradients banded;
  EXPECT_EQ(gradient_fill_entry(), nullptr);
}

TEST(Gradient, BandSizes) {
  // Bands widen with the length but stop at 3 pixels: 672 gives 224 bands, and 5000 still gives 3.
  EXPECT_EQ(gradient_band_size(672), 3);
  EXPECT_EQ(672 / gradient_band_size(672), 224);
  EXPECT_EQ(gradient_band_size(100), 1);
  EXPECT_EQ(gradient_band_size(1), 1);
  EXPECT_EQ(gradient_band_size(5000), 3);
}

TEST(Gradient, BandedHorizontal) {
  BandedGradients banded;
  DibCanvas dib(100, 3, 0xFFFFFF);
  const Color end(100, 200, 0);
  ASSERT_TRUE(dib.canvas.gradient_fill(Rect(0, 0, 99, 2), 0, end, true));
  // 100 bands of one pixel: band 0 is 1/100 of the way to the end colour, and band 49 is 50/100.
  EXPECT_EQ(dib.pixel(0, 0), Color(1, 2, 0).value);
  EXPECT_EQ(dib.pixel(49, 1), Color(50, 100, 0).value);
  EXPECT_EQ(dib.pixel(99, 2), end.value);

  // A single column makes a single band, which takes the end colour and leaves its neighbours
  // alone.
  DibCanvas one(3, 3, 0xFFFFFF);
  ASSERT_TRUE(one.canvas.gradient_fill(Rect(1, 0, 1, 2), 0, end, true));
  EXPECT_EQ(one.pixel(1, 1), end.value);
  EXPECT_EQ(one.pixel(0, 1), 0xFFFFFFu);
  EXPECT_EQ(one.pixel(2, 1), 0xFFFFFFu);
  EXPECT_FALSE(one.canvas.gradient_fill(Rect(2, 0, 1, 2), 0, end, true));
}

TEST(Gradient, BandedThreePixelBands) {
  BandedGradients banded;
  DibCanvas dib(672, 1, 0xFFFFFF);
  ASSERT_TRUE(dib.canvas.gradient_fill(Rect(0, 0, 671, 0), 0, Color(224, 0, 0), true));
  // There are as many bands as red steps, so band k has red k + 1. Band 37 covers pixels 111 to
  // 113 with red 38, and its first and last pixels are checked.
  for (int band = 0; band < 224; band += 37) {
    EXPECT_EQ(dib.pixel(band * 3, 0), Color(band + 1, 0, 0).value);
    EXPECT_EQ(dib.pixel(band * 3 + 2, 0), Color(band + 1, 0, 0).value);
  }
  EXPECT_EQ(dib.pixel(671, 0), Color(224, 0, 0).value);
}

TEST(Gradient, BandedVerticalAndClipped) {
  BandedGradients banded;
  DibCanvas dib(100, 100, 0xFFFFFF);
  // The clip hides pixels without restarting the gradient: column 50 still gets the colour of band
  // 50, (51, 102, 0).
  dib.canvas.clip_push_intersect(Rect(50, 0, 99, 99));
  ASSERT_TRUE(dib.canvas.gradient_fill(Rect(0, 0, 99, 0), 0, Color(100, 200, 0), true));
  dib.canvas.clip_pop();
  EXPECT_EQ(dib.pixel(49, 0), 0xFFFFFFu);
  EXPECT_EQ(dib.pixel(50, 0), Color(51, 102, 0).value);
  EXPECT_EQ(dib.pixel(99, 0), Color(100, 200, 0).value);

  ASSERT_TRUE(dib.canvas.gradient_fill(Rect(0, 10, 0, 19), Color(0, 0, 10), Color(0, 0, 20), false));
  EXPECT_EQ(dib.pixel(0, 10), Color(0, 0, 11).value);
  EXPECT_EQ(dib.pixel(0, 19), Color(0, 0, 20).value);
}

TEST(Gradient, CompositionsOnOneColumn) {
  BandedGradients banded;
  DibCanvas dib(3, 3, 0xFFFFFF);
  // One column cannot be split into two halves, so the result is false, yet the first pair has
  // already painted its end colour.
  EXPECT_FALSE(dib.canvas.gradient_halves(Rect(1, 0, 1, 2), Color(1, 0, 0), Color(2, 0, 0), Color(3, 0, 0),
                                          Color(4, 0, 0), true));
  EXPECT_EQ(dib.pixel(1, 0), Color(2, 0, 0).value);
  dib.fill(0xFFFFFF);
  EXPECT_FALSE(dib.canvas.gradient_4(Rect(1, 0, 1, 2), Color(1, 0, 0), Color(2, 0, 0), Color(3, 0, 0),
                                     Color(4, 0, 0), true));
  EXPECT_EQ(dib.pixel(1, 2), Color(2, 0, 0).value);
  EXPECT_EQ(dib.pixel(0, 2), 0xFFFFFFu);
  EXPECT_EQ(dib.pixel(2, 2), 0xFFFFFFu);
}

TEST(Gradient, FlatCornersAndPyramidFallback) {
  BandedGradients banded;
  DibCanvas dib(20, 20, 0xFFFFFF);
  const Color c(30, 60, 90);
  ASSERT_TRUE(dib.canvas.gradient_corners(Rect(0, 0, 19, 19), c, c, c, c));
  for (int y = 0; y < 20; y += 3)
    for (int x = 0; x < 20; x += 3) EXPECT_EQ(dib.pixel(x, y), c.value) << x << "," << y;
  // The expected centre is the mean of the four corner colours: (0 + 40 + 0 + 0) / 4 = 10 red.
  ASSERT_TRUE(dib.canvas.gradient_pyramid(Rect(0, 0, 9, 9), Color(0u), Color(40, 0, 0), Color(0u), Color(0u)));
  EXPECT_EQ(dib.pixel(5, 5), Color(10, 0, 0).value);
  ASSERT_TRUE(dib.canvas.gradient_corners(Rect(0, 0, 19, 19), Color(0u), Color(200, 0, 0), Color(0u), Color(200, 0, 0)));
  EXPECT_EQ(dib.pixel(0, 0), 0u);
  EXPECT_GT(Color(dib.pixel(19, 0)).red(), 150);
  EXPECT_TRUE(dib.canvas.gradient_glow(Rect(0, 0, 19, 19), Color(0u), Color(90, 0, 0)));
  EXPECT_EQ(dib.pixel(0, 0), 0u);
}

TEST(Gradient, SystemGradientEndColumns) {
  DibCanvas dib(100, 2, 0xFFFFFF);
  ASSERT_TRUE(dib.canvas.gradient_fill(Rect(0, 0, 99, 1), Color(0u), Color(100, 200, 0), true));
  // The system function does its own rounding, so the end columns need to be near the asked
  // colours, not equal to them.
  EXPECT_LE(Color(dib.pixel(0, 0)).distance(Color(0u)), 6);
  EXPECT_LE(Color(dib.pixel(99, 1)).distance(Color(100, 200, 0)), 6);
  EXPECT_FALSE(Canvas().gradient_fill(Rect(0, 0, 9, 9), 0, 0, true));
}
