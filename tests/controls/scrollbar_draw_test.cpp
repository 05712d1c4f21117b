// Drawing scroll bars on the window's own DC with colours the test gives the
// elements, the notches of a stepped track and the cursor over the thumb.
#include "control_fixture.h"
#include "qx/controls/scrollbar.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"

namespace {

// Each element gets a colour in a channel of its own, so a pixel read back tells which element
// painted it.
constexpr uint32_t track_color = RGB(0, 150, 0);
constexpr uint32_t thumb_color = RGB(150, 0, 0);
constexpr uint32_t arrow_color = RGB(0, 0, 150);

// Recolours three skin elements for as long as it lives. All 88 surfaces are copied first and
// written back by the destructor, so the shared skin is the same for the next test.
class BarColors {
 public:
  BarColors() {
    for (int i = 0; i < 88; ++i) saved_[i] = *skin_element_surface(i);
    skin_element_surface(46)->color_set(track_color);
    skin_element_surface(48)->color_set(thumb_color);
    skin_element_surface(47)->color_set(arrow_color);
  }
  ~BarColors() {
    for (int i = 0; i < 88; ++i) *skin_element_surface(i) = saved_[i];
  }

 private:
  Surface saved_[88];
};

class ScrollbarDrawTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    open(w);
    bar.window_set(&w);
    bar.rect_set(Rect(10, 10, 26, 209));
    bar.shown_set(true);
    bar.padding = 1;
    // Comes after the rectangle and the padding are set, as the tests go on to read track_rect and
    // arrow1_rect. Rectangles include their last pixel: 10 to 26 is 17 wide, 10 to 209 is 200
    // high.
    bar.client_rect_calc();
  }
  void TearDown() override {
    bar.detach_window();
    w.close(close_no_ask | close_no_animation);
    ControlTest::TearDown();
  }
  uint32_t pixel(int x, int y) { return GetPixel(w.hdc, x, y); }
  FormWindow w;
  ScrollbarControl bar;
};

TEST_F(ScrollbarDrawTest, TrackThumbAndArrowsTakeTheirElements) {
  BarColors colors;
  bar.page_size_set(20, true);
  // At value 0 the thumb stands at the start of the track, which leaves bare track below it for
  // the first pixel.
  bar.value_set(0, false);
  bar.draw(w);
  Rect thumb = bar.thumb_rect_get();
  int mid_x = (bar.track_rect.left + bar.track_rect.right) / 2;
  EXPECT_EQ(pixel(mid_x, thumb.bottom + 20), track_color);
  EXPECT_EQ(pixel(mid_x, thumb.top + 2), thumb_color);
  EXPECT_EQ(pixel(bar.arrow1_rect.left + 2, bar.arrow1_rect.top + 2), arrow_color);
  // The thumb spans the page's share of the track.
  int along = bar.track_rect.bottom - bar.track_rect.top + 1;
  // The added 50 rounds the division by 101 values to the nearest pixel: a track of 166 pixels
  // gives 3370 / 101 = 33, where plain 3320 / 101 would give 32.
  EXPECT_EQ(thumb.bottom - thumb.top + 1, (20 * along + 50) / 101);
}

TEST_F(ScrollbarDrawTest, SteppedTrackNotches) {
  bar.steps_set(3);
  Throng<Point> points;
  bar.notch_points(points);
  // A notch takes three points on an edge, with its tip every third index (2, 5, 8). Three notches
  // on two edges make 18 points, and four more complete the outline.
  ASSERT_EQ(points.count, 4 + 6 * 3);
  int breadth = bar.track_rect.right - bar.track_rect.left + 1;
  int depth = breadth / 6;
  // The left edge's notch tips: the middle one of three twice as deep.
  EXPECT_EQ(points[2]->x, bar.track_rect.left + depth);
  EXPECT_EQ(points[5]->x, bar.track_rect.left + 2 * depth);
  EXPECT_EQ(points[8]->x, bar.track_rect.left + depth);
  bar.steps_set(0);
  EXPECT_FALSE(bar.scroll_flags & scroll_stepped);
  EXPECT_FALSE(bar.flags & control_transparent);
}

TEST_F(ScrollbarDrawTest, ThumbShowsTheResizeCursor) {
  bar.page_size_set(20, true);
  Rect thumb = bar.thumb_rect_get();
  ASSERT_TRUE(bar.cursor_update(Point(15, (thumb.top + thumb.bottom) / 2)));
  // A system cursor loaded with a null instance is shared, so the handles can be compared
  // directly.
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_SIZENS));
  ASSERT_TRUE(bar.cursor_update(Point(15, bar.arrow1_rect.top + 1)));
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_HAND));
}

}  // namespace
