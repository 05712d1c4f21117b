// The row engine and the button row: placement of test controls that report
// fixed preferred and maximum widths and heights, in an area 300 wide with a
// control gap of 6.
#include <vector>

#include "control_fixture.h"
#include "qx/controls/arrange_rows.h"
#include "qx/window/interface_metrics.h"

// Rectangles in failure messages.
static void PrintTo(const Rect& r, std::ostream* os) {
  *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

// A control whose size answers are plain fields, so each expected rectangle can be worked out by
// hand. The preferred height ignores the width it is asked for.
class Box : public Control {
 public:
  int preferred = 0;
  int maximum = INT_MAX;
  int high = 20;
  String caption;
  int width_preferred_get() override { return preferred; }
  int width_maximum_get() override { return maximum; }
  int height_preferred_get(int) override { return high; }
  String text_get() override { return caption; }
};

// One box of a case: its preferred and maximum widths, height, entry flags
// and control flags.
struct BoxSpec {
  int preferred;
  int maximum;
  int high;
  uint32_t entry_flags;
  uint32_t control_flags;
};

// Edges are inclusive: left 0 and right 95 make a width of 96, and a neighbour after a gap of 6
// starts at 102.
struct Placed {
  int left, top, right, bottom;
};

struct RowCase {
  const char* name;
  uint32_t global_flags;
  std::vector<BoxSpec> boxes;
  std::vector<Placed> expected;
  // The height taken, including the gap below the last row: one row of 20 gives 26 and two give
  // 52. With arrange_no_last_gap a single row gives 20.
  int used;  // the engine's result
};

constexpr int M = INT_MAX;
constexpr uint32_t fills = control_fills_row_height;

// Three flexible boxes share 300 - 2 x 6 = 288, so each is 96 wide. In the spare height cases two
// rows take 2 x (94 + 6) = 200, leaving 100: a filling row grows to 194, while spreading puts 25
// above, 50 between and 25 below. In the stacked case two columns share 294, 147 each. In the last
// but one, 300 - 206 leaves 94 free, and half of it moves the second box from 106 to 153.
const RowCase row_cases[] = {
    {"flexible controls share the row", 0,
     {{50, M, 20, 0, 0}, {80, M, 20, 0, 0}, {60, M, 20, 0, 0}},
     {{0, 0, 95, 19}, {102, 0, 197, 19}, {204, 0, 299, 19}}, 26},
    {"a fixed and a flexible end flush", 0,
     {{50, M, 20, arrange_fixed, 0}, {40, M, 20, 0, 0}},
     {{0, 0, 49, 19}, {56, 0, 299, 19}}, 26},
    {"an indent of four per cent", 0,
     {{50, 50, 20, arrange_indent, 0}},
     {{12, 0, 61, 19}}, 26},
    {"a control that does not fit wraps", 0,
     {{120, 120, 20, arrange_fixed, 0}, {120, 120, 20, arrange_fixed, 0}, {120, 120, 20, arrange_fixed, 0}},
     {{0, 0, 119, 19}, {126, 0, 245, 19}, {0, 26, 119, 45}}, 52},
    {"an earlier wrap point breaks the row there", 0,
     {{100, 100, 20, arrange_fixed, 0},
      {100, M, 20, arrange_wrap_point | arrange_fixed_preferred | arrange_unfix_at_wrap, 0},
      {120, 120, 20, arrange_fixed, 0}},
     {{0, 0, 99, 19}, {0, 26, 99, 45}, {106, 26, 225, 45}}, 52},
    {"spare height goes to the row with a filling control", 0,
     {{50, 50, 94, 0, fills}, {50, 50, 94, arrange_new_row, 0}},
     {{0, 0, 49, 193}, {0, 200, 49, 293}}, 300},
    {"spreading puts the spare height around the rows", arrange_spread,
     {{50, 50, 94, 0, 0}, {50, 50, 94, arrange_new_row, 0}},
     {{0, 25, 49, 118}, {0, 175, 49, 268}}, 300},
    {"a stacked entry takes the width of the one above", 0,
     {{50, M, 20, 0, 0}, {80, M, 20, arrange_stacked, 0}, {100, 100, 20, 0, 0}},
     {{0, 0, 146, 19}, {0, 26, 146, 45}, {153, 0, 252, 19}}, 52},
    {"a group shares its widest preferred width", 0,
     {{50, 100, 20, 0x10000, 0}, {80, 100, 20, 0x10000, 0}},
     {{0, 0, 79, 19}, {86, 0, 165, 19}}, 26},
    {"half the free width shifts the rest of the row", 0,
     {{100, 100, 20, arrange_fixed, 0}, {100, 100, 20, arrange_fixed | arrange_shift_half, 0}},
     {{0, 0, 99, 19}, {153, 0, 252, 19}}, 26},
    {"no gap below the last row", arrange_no_last_gap,
     {{50, 50, 20, 0, 0}},
     {{0, 0, 49, 19}}, 20},
};

class ArrangeRowsTest : public ControlTest {
 protected:
  // The gap factor at which the window's control gap is 6 pixels.
  static void gap_six(FormWindow& w) {
    // Bisection between a factor whose gap is below 6 and one whose gap is at least 6. After 60
    // halvings high is close to the smallest factor that reaches 6. This relies on the gap never
    // shrinking as the factor grows.
    double low = 0.001, high = 20.0;
    for (int i = 0; i < 60; ++i) {
      double mid = (low + high) / 2;
      TestSettings::values[setting_gap_factor] = mid;
      if (w.gap_pixels_font() >= 6) high = mid;
      else low = mid;
    }
    TestSettings::values[setting_gap_factor] = high;
    // A failed ASSERT leaves only this helper; the calling test would go on with a wrong gap.
    ASSERT_EQ(w.gap_pixels_font(), 6);
  }

  void TearDown() override {
    // The hooks are global, so those a test has set would otherwise still act in the next one.
    arrange_hooks = ArrangeHooks{};
    ControlTest::TearDown();
  }

  static void boxes_make(std::vector<Box>& boxes, const std::vector<BoxSpec>& specs, ArrangeList& list) {
    // The vector gets its full size before any address is taken, since growing it later would move
    // the boxes away from the pointers handed to the list.
    boxes.resize(specs.size());
    for (size_t i = 0; i < specs.size(); ++i) {
      boxes[i].preferred = specs[i].preferred;
      boxes[i].maximum = specs[i].maximum;
      boxes[i].high = specs[i].high;
      // Or-ed in, so the flags a control starts with are kept.
      boxes[i].flags |= specs[i].control_flags;
      list.add(&boxes[i], specs[i].entry_flags);
    }
  }
};

TEST_F(ArrangeRowsTest, PlacesRowsAsTheTableSays) {
  FormWindow w;
  open(w);
  gap_six(w);
  const Rect area(0, 0, 299, 299);
  for (const RowCase& c : row_cases) {
    SCOPED_TRACE(c.name);
    std::vector<Box> boxes;
    ArrangeList list;
    boxes_make(boxes, c.boxes, list);
    // Measuring has to come first, while the rectangles are still zero; after a real placement the
    // check below could not tell whether measuring had moved anything. Both calls must report the
    // same height.
    int measured = controls_arrange_rows_list(w, c.global_flags | arrange_measure, list, area);
    for (Box& b : boxes) EXPECT_EQ(b.rect, Rect(0, 0, 0, 0)) << "measuring moved a control";
    EXPECT_EQ(controls_arrange_rows_list(w, c.global_flags, list, area), c.used);
    EXPECT_EQ(measured, c.used);
    for (size_t i = 0; i < c.expected.size(); ++i) {
      const Placed& p = c.expected[i];
      EXPECT_EQ(boxes[i].rect, Rect(p.left, p.top, p.right, p.bottom)) << "box " << i;
      EXPECT_TRUE(boxes[i].is_shown());
      EXPECT_EQ(boxes[i].window, &w);
    }
  }
}

TEST_F(ArrangeRowsTest, RefusesWhatItCannotPlace) {
  Box box;
  box.preferred = 10;
  ArrangeList list;
  list.add(&box, 0);
  {
    FormWindow closed;
    EXPECT_EQ(controls_arrange_rows_list(closed, 0, list, Rect(0, 0, 299, 299)), -1);
  }
  FormWindow w;
  open(w);
  ArrangeList empty;
  EXPECT_EQ(controls_arrange_rows_list(w, 0, empty, Rect(0, 0, 299, 299)), -1);
  EXPECT_EQ(controls_arrange_rows(w, 0, nullptr, Rect(0, 0, 299, 299)), -1);
  // With inclusive edges, a right of 9 and a left of 10 make a width of 0.
  EXPECT_EQ(controls_arrange_rows_list(w, 0, list, Rect(10, 0, 9, 299)), -1);
  w.state |= state_closing;
  EXPECT_EQ(controls_arrange_rows_list(w, 0, list, Rect(0, 0, 299, 299)), -1);
  // The cast comes before the complement so that the upper half of the mask is all ones and the
  // other state bits survive.
  w.state &= ~static_cast<uint64_t>(state_closing);
}

// Sliders take part through the hooks: box 1 of each list is the slider.
Control* test_slider = nullptr;
// These are globals because the hook lambdas capture nothing and have no other way to reach the
// test's values.
double test_slider_value = 0.75;
int test_drag_length = 0;

TEST_F(ArrangeRowsTest, SlidersSplitRowsAndColumns) {
  FormWindow w;
  open(w);
  gap_six(w);
  arrange_hooks.slider_value = [](Control*) { return test_slider_value; };
  arrange_hooks.slider_drag_length_set = [](Control*, int length) { test_drag_length = length; };

  // A vertical slider between two lists.
  arrange_hooks.role = [](Control* c) {
    return c == test_slider ? arrange_role_vertical_slider : arrange_role_plain;
  };
  {
    std::vector<Box> boxes;
    ArrangeList list;
    boxes_make(boxes, {{50, M, 20, 0, fills}, {4, 4, 20, 0, fills}, {50, M, 20, 0, fills}}, list);
    // The role hook recognises the slider by address, so this must point into the current vector
    // before the list is arranged.
    test_slider = &boxes[1];
    ASSERT_EQ(controls_arrange_rows_list(w, 0, list, Rect(0, 0, 299, 299)), 300);
    EXPECT_EQ(test_drag_length, 300);
    // The slider's 4 pixels and two gaps of 6 leave 284 for the lists. The left one gets 213 and
    // the right one the other 71, from 229 to 299. The bottom is 293 because the last gap takes 6
    // of the 300.
    EXPECT_EQ(boxes[0].rect, Rect(0, 0, 212, 293));  // floor(284 * 0.75) = 213
    EXPECT_EQ(boxes[1].rect, Rect(219, 0, 222, 293));
    EXPECT_EQ(boxes[2].rect, Rect(229, 0, 299, 293));
  }

  // A horizontal slider alone in its row between two rows.
  arrange_hooks.role = [](Control* c) {
    return c == test_slider ? arrange_role_horizontal_slider : arrange_role_plain;
  };
  {
    std::vector<Box> boxes;
    ArrangeList list;
    boxes_make(boxes, {{50, M, 50, 0, fills}, {50, M, 4, arrange_new_row, 0}, {50, M, 50, arrange_new_row, fills}},
               list);
    test_slider = &boxes[1];
    ASSERT_EQ(controls_arrange_rows_list(w, 0, list, Rect(0, 0, 299, 299)), 300);
    // 178 spare: 89 to each list row; then 300 x 0.25 = 75 moves from below to above.
    EXPECT_EQ(boxes[0].rect.bottom - boxes[0].rect.top + 1, 50 + 89 + 75);
    EXPECT_EQ(boxes[2].rect.bottom - boxes[2].rect.top + 1, 50 + 89 - 75);
    EXPECT_EQ(boxes[2].rect.bottom, 293);
  }
}

TEST_F(ArrangeRowsTest, ButtonRowEndsAtTheRightEdge) {
  FormWindow w;
  open(w);
  gap_six(w);
  int units2 = units_to_pixels_int(2, &w);
  struct ButtonSpec {
    const char* caption;
    int preferred;
    bool hidden;
  };
  struct ButtonCase {
    const char* name;
    std::vector<ButtonSpec> buttons;
    std::vector<int> widths;  // 0: hidden, not moved
  };
  // Buttons with a caption all get the widest preferred width among them plus two units, even
  // beyond their own maximum. The captionless one stays at 24, and the hidden one's 90 does not
  // count towards the widest.
  const ButtonCase cases[] = {
      {"OK and Cancel share one width", {{"OK", 60, false}, {"Cancel", 70, false}}, {70 + units2, 70 + units2}},
      {"a captionless button keeps its width", {{"OK", 60, false}, {"", 24, false}}, {60 + units2, 24}},
      {"hidden buttons are ignored", {{"OK", 60, false}, {"Help", 90, true}, {"Cancel", 70, false}},
       {70 + units2, 0, 70 + units2}},
  };
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Box> boxes(c.buttons.size());
    ArrangeList list;
    for (size_t i = 0; i < boxes.size(); ++i) {
      boxes[i].kind = control_kind_button;
      boxes[i].caption = String(c.buttons[i].caption);
      boxes[i].preferred = boxes[i].maximum = c.buttons[i].preferred;
      uint32_t flags = arrange_fixed;
      // Only the first entry carries the row flag, yet it governs the buttons after it as well.
      if (i == 0) flags |= arrange_button_row;
      if (c.buttons[i].hidden) flags |= arrange_hidden;
      list.add(&boxes[i], flags);
    }
    ASSERT_GT(controls_arrange_rows_list(w, 0, list, Rect(0, 0, 299, 299)), 0);
    int right = 299;
    // Runs from the last button to the first, as the row is anchored at the right edge. Testing i
    // before the decrement lets the unsigned index stop at 0 without wrapping.
    for (size_t i = boxes.size(); i-- > 0;) {
      if (c.widths[i] == 0) {
        EXPECT_TRUE(boxes[i].is_hidden());
        continue;
      }
      EXPECT_EQ(boxes[i].rect.right, right) << "button " << i;
      EXPECT_EQ(boxes[i].rect.right - boxes[i].rect.left + 1, c.widths[i]) << "button " << i;
      // The gap of 6 plus 1, because the edges are inclusive. A hidden button skips this step, so
      // its neighbours must be one gap apart.
      right = boxes[i].rect.left - 7;
    }
  }
}

}  // namespace
