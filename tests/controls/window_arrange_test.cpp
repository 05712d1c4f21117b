// Arranging a window's own controls: the margins, the banner above the rows
// (none for a picture without width), growing and fitting the window, and a
// window placed by hand staying as it is.
#include "control_fixture.h"
#include "qx/controls/arrange_rows.h"
#include "qx/window/picture.h"

// Lets a failed comparison print the four edges instead of raw bytes. It stands outside the
// unnamed namespace so that gtest can find it by the type of its argument.
static void PrintTo(const Rect& r, std::ostream* os) {
  *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

// The preferred and the maximum width are the same, so a row cannot stretch the block and its
// rectangle is known to the pixel.
class Block : public Control {
 public:
  int preferred = 50;
  int high = 20;
  int width_preferred_get() override { return preferred; }
  int width_maximum_get() override { return preferred; }
  int height_preferred_get(int) override { return high; }
};

class WindowArrangeTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    open(w);
    // Read after the window is open, and used for all expected margins in place of fixed numbers.
    gap = w.gap_pixels_font();
  }
  void TearDown() override {
    w.close(close_no_ask | close_no_animation);
    ControlTest::TearDown();
  }
  FormWindow w;
  int gap = 0;
};

TEST_F(WindowArrangeTest, MarginsAroundTheRows) {
  Block a;
  // The list holds a control followed by its flags and is ended by nullptr. The result is the
  // height used, including the gaps above and below the row.
  int used = w.controls_arrange_va(0, &a, 0u, nullptr);
  EXPECT_EQ(a.rect, Rect(gap, gap, gap + 49, gap + 19));
  EXPECT_EQ(used, gap + 20 + gap);
  Block b;
  used = w.controls_arrange_va(arrange_no_hgap | arrange_no_vgap, &b, 0u, nullptr);
  EXPECT_EQ(b.rect, Rect(0, 0, 49, 19));
  EXPECT_EQ(used, 20);
  // -1 reports that nothing was arranged, here for a missing list and below for a window that was
  // not opened.
  EXPECT_EQ(w.controls_arrange(0, nullptr), -1);
  FormWindow unopened;
  Block c;
  EXPECT_EQ(unopened.controls_arrange_va(0, &c, 0u, nullptr), -1);
}

TEST_F(WindowArrangeTest, BannerTakesItsAspectOfTheWidth) {
  Picture banner;
  DIB_Image image;
  ASSERT_TRUE(image.create(100, 25, 24));
  banner.image_set(image);
  w.banner_picture = &banner;
  Block a;
  Rect client = w.client_rect_get();
  int width = client.right - client.left + 1;
  // The image is four times as wide as high, so a client width of 403 gives 403 * 25 / 100 = 100,
  // with the fraction cut off.
  int height = width * 25 / 100;
  int used = w.controls_arrange_va(0, &a, 0u, nullptr);
  EXPECT_EQ(w.banner_rect, Rect(0, 0, client.right, height - 1));
  EXPECT_EQ(a.rect.top, height + gap);
  EXPECT_EQ(used, height + gap + 20 + gap);
  // The picture is local to the test, while the window lives on until TearDown closes it, so the
  // pointer must not stay.
  w.banner_picture = nullptr;
}

TEST_F(WindowArrangeTest, BannerWithoutWidthTakesNoHeight) {
  Picture banner;  // no image: no width to divide by
  w.banner_picture = &banner;
  Block a;
  int used = w.controls_arrange_va(0, &a, 0u, nullptr);
  EXPECT_EQ(a.rect.top, gap);
  EXPECT_EQ(used, gap + 20 + gap);
  // An empty banner has its bottom above its top.
  EXPECT_LT(w.banner_rect.bottom, w.banner_rect.top);
  w.banner_picture = nullptr;
}

TEST_F(WindowArrangeTest, GrowAndFitTheClientHeight) {
  Block a, b;
  a.high = 20;
  int before = w.client_height();
  // Grow: only when the rows need more than there is.
  int used = w.controls_arrange_va(arrange_window_grow, &a, 0u, nullptr);
  EXPECT_EQ(used, 2 * gap + 20);
  EXPECT_EQ(w.client_height(), before);
  // Fit: the client height becomes what the rows use.
  used = w.controls_arrange_va(arrange_window_fit, &a, 0u, nullptr);
  EXPECT_EQ(used, 2 * gap + 20);
  EXPECT_EQ(w.client_height(), used);
  // The window was just fitted to a block of 20, so a block of 100 no longer has room and growing
  // takes effect.
  b.high = 100;
  used = w.controls_arrange_va(arrange_window_grow, &b, 0u, nullptr);
  EXPECT_EQ(w.client_height(), 2 * gap + 100);
  EXPECT_EQ(used, 2 * gap + 100);
}

TEST_F(WindowArrangeTest, WindowPlacedByHandKeepsItsHeight) {
  Block a;
  w.state |= state_fixed;
  int before = w.client_height();
  // The rows are still arranged and their height returned; only the resizing is left out.
  int used = w.controls_arrange_va(arrange_window_fit, &a, 0u, nullptr);
  EXPECT_EQ(used, 2 * gap + 20);
  EXPECT_EQ(w.client_height(), before);
  // Widened before the inversion, as inverting a narrower unsigned constant would clear the upper
  // half of the state.
  w.state &= ~static_cast<uint64_t>(state_fixed);
}

}  // namespace
