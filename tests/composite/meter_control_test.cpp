// The meter: the value is clamped; the bar fills its share of the interior
// with the fill element over the background element (from the bottom when
// vertical) and draws a dotted line at each mark; pixels read from a DIB
// canvas.
#include <limits>

#include "composite_fixture.h"
#include "qx/composite/meter_control.h"
#include "qx/window/buffer_canvas.h"

namespace {

constexpr uint32_t meter_test_background = 0x20C020;
constexpr uint32_t meter_test_fill = 0xC02020;

class MeterControlTest : public CompositeTest {
 protected:
  void SetUp() override {
    CompositeTest::SetUp();
    for (int element : {meter_background_element, meter_fill_element}) saved_.push_back(*skin_element_surface(element));
    skin_element_surface(meter_background_element)->color_set(meter_test_background);
    skin_element_surface(meter_fill_element)->color_set(meter_test_fill);
  }
  void TearDown() override {
    *skin_element_surface(meter_background_element) = saved_[0];
    *skin_element_surface(meter_fill_element) = saved_[1];
    CompositeTest::TearDown();
  }
  static uint32_t at(BitmapCanvas& c, int x, int y) { return GetPixel(c.hdc, x, y); }
  std::vector<Surface> saved_;
};

TEST_F(MeterControlTest, ValueIsClamped) {
  MeterControl m;
  const std::pair<double, double> cases[] = {{0.5, 0.5}, {-0.2, 0}, {1.7, 1}, {1, 1},
                                             {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const auto& c : cases) {
    m.value_set(c.first);
    EXPECT_EQ(m.value, c.second);
  }
}

TEST_F(MeterControlTest, HalfFilledWithAMarkAtAQuarter) {
  BitmapCanvas canvas;
  ASSERT_NE(canvas.dib_select(Size(102, 12), 32, nullptr), nullptr);
  MeterControl m;
  m.rect = Rect(1, 1, 100, 10);
  m.value_set(0.5);
  *m.marks.add_new() = 0.25;
  m.draw(canvas);
  // Interior: x 2 ... 99 (98 pixels, border 1); half of it filled.
  EXPECT_EQ(at(canvas, 10, 5), meter_test_fill);
  EXPECT_EQ(at(canvas, 48, 5), meter_test_fill);
  EXPECT_EQ(at(canvas, 52, 5), meter_test_background);
  EXPECT_EQ(at(canvas, 90, 5), meter_test_background);
  // The mark: x = left + 0.25 x width - 1, dotted.
  int x = MeterControl::mark_x(m.rect, 0.25);
  EXPECT_EQ(x, 1 + 25 - 1);
  int black = 0;
  for (int y = 2; y <= 9; ++y) black += at(canvas, x, y) == meter_mark_color;
  EXPECT_GE(black, 3);
  EXPECT_LT(black, 8);
  EXPECT_NE(at(canvas, x + 1, 4), meter_mark_color);
}

TEST_F(MeterControlTest, MarkNeverLeftOfTheEdge) {
  EXPECT_EQ(MeterControl::mark_x(Rect(10, 0, 109, 9), 0.0), 10);
  EXPECT_EQ(MeterControl::mark_y(Rect(0, 10, 9, 109), 0.5), 109 - 50);
}

TEST_F(MeterControlTest, VerticalFillsFromTheBottom) {
  BitmapCanvas canvas;
  ASSERT_NE(canvas.dib_select(Size(12, 102), 32, nullptr), nullptr);
  MeterControl m;
  m.vertical = true;
  m.rect = Rect(1, 1, 10, 100);
  m.value_set(0.5);
  m.draw(canvas);
  EXPECT_EQ(at(canvas, 5, 90), meter_test_fill);
  EXPECT_EQ(at(canvas, 5, 10), meter_test_background);
}

}  // namespace
