// Dividers and sliders: sizes by orientation, thickness, the drawn line
// styles, dragging on the tick and primary-button seams, the double-click
// route, the saved fraction and the row arrangement's slider hooks.
#include <cstdlib>
#include <string>
#include <vector>

#include "control_fixture.h"
#include "memory_canvas.h"
#include "qx/controls/arrange_rows.h"
#include "qx/controls/slider.h"
#include "qx/core/name_value_list.h"
#include "qx/system/busy_state.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/keyboard_input.h"

namespace {

TEST_F(ControlTest, DividerSizesFollowItsOrientation) {
  FormWindow w;
  open(w);
  DividerControl d;
  d.window_set(&w);
  // The thickness is a quarter of a unit in pixels, but at least 3, so that the padding of a third
  // is at least 1.
  EXPECT_EQ(d.thickness, std::max(3, units_to_pixels_int(0.25, &w)));
  EXPECT_EQ(d.padding, d.thickness / 3);
  EXPECT_EQ(d.margins.top, 0.4);
  EXPECT_EQ(d.margins.bottom, 0.4);
  EXPECT_EQ(d.width_preferred_get(), 0);
  // A horizontal divider asks for no width of its own and accepts any, while its height is the
  // margins' gap plus the thickness.
  EXPECT_EQ(d.width_maximum_get(), INT_MAX);
  EXPECT_EQ(d.height_preferred_get(100), d.margins.vertical_gap_pixels(&w) + d.thickness);
  EXPECT_FALSE(d.flags & control_fills_row_height);
  d.orientation_apply(true);
  EXPECT_TRUE(d.flags & control_fills_row_height);
  EXPECT_EQ(d.margins.top, 0.0);
  // A vertical divider asks for a height of just 1, because control_fills_row_height lets the row
  // decide. Its width is now bound to the thickness.
  EXPECT_EQ(d.height_preferred_get(100), 1);
  EXPECT_EQ(d.width_preferred_get(), d.thickness);
  EXPECT_EQ(d.width_maximum_get(), d.thickness);
  d.margins.left = d.margins.right = 1.0;
  EXPECT_EQ(d.width_preferred_get(), d.margins.horizontal_gap_pixels(&w) + d.thickness);
  // With the automatic thickness off, padding_update leaves the 9 alone and derives just the
  // padding from it, 9 / 3 = 3.
  d.auto_thickness = false;
  d.thickness = 9;
  d.padding_update();
  EXPECT_EQ(d.thickness, 9);
  EXPECT_EQ(d.padding, 3);
  String info;
  d.debug_info_append(info);
  // The margins are listed as left, top, right, bottom. The two 1.0 are the side margins set
  // above, and the zeros are what the vertical orientation left.
  EXPECT_STREQ(info.c_str(), "Divider padding: 1.0 0.0 1.0 0.0\r\n");
  EXPECT_TRUE(d.value_is_default());
  EXPECT_EQ(d.kind, control_kind_divider);
  d.window_release();
  w.close(close_no_ask);
}

TEST_F(ControlTest, DividerLineStylesDrawTheirColours) {
  const uint32_t base = RGB(100, 120, 140);
  SkinColors colors{{element_divider, base}};
  DividerControl d;
  d.auto_thickness = false;
  d.thickness = 8;
  d.margins.top = d.margins.bottom = 0;
  // Both edges count as inside, so the divider fills the canvas of 100 by 8 pixels and rows 0 and
  // 7 are its outermost rows.
  d.rect = Rect(0, 0, 99, 7);
  struct Case {
    const char* name;
    int style;
    // With color_none the colour comes from the skin's divider element; any other colour takes its
    // place.
    uint32_t line_color;
    COLORREF top, bottom;
  };
  const Color c(base);
  const Case cases[] = {
      {"etched", divider_etched, color_none, c.lightened(-0.1), c.lightened(0.15)},
      {"solid from the element", divider_solid, color_none, base, base},
      {"solid in its colour", divider_solid, RGB(10, 200, 30), RGB(10, 200, 30), RGB(10, 200, 30)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    MemoryCanvas canvas(100, 8);
    d.line_style = k.style;
    d.line_color = Color(k.line_color);
    d.draw(canvas);
    EXPECT_EQ(canvas.pixel(50, 0), k.top);
    EXPECT_EQ(canvas.pixel(50, 7), k.bottom);
  }
  // Shaded: the plain colour in the middle.
  MemoryCanvas canvas(100, 8);
  d.line_style = divider_shaded;
  d.line_color = Color();
  d.draw(canvas);
  // Dark at both edges, the plain colour toward the middle.
  const COLORREF dark = c.lightened(-0.24);
  EXPECT_EQ(canvas.pixel(50, 0), dark);
  // The last row comes close to the dark colour without reaching it exactly, hence the tolerance
  // of 10 on the green channel. The comparison of rows 4 and 7 then makes sure that the middle is
  // really lighter.
  EXPECT_NEAR(GetGValue(canvas.pixel(50, 7)), GetGValue(dark), 10);
  EXPECT_NEAR(GetGValue(canvas.pixel(50, 4)), GetGValue(base), 10);
  EXPECT_GT(GetGValue(canvas.pixel(50, 4)), GetGValue(canvas.pixel(50, 7)));
  // Bordered in its colour: the padding's border around the fill.
  MemoryCanvas bordered(100, 8);
  d.line_style = divider_bordered;
  d.line_color = Color(RGB(10, 200, 30));
  // The border is as wide as the padding: row 0 lies in it, and row 4 lies in the fill.
  d.padding = 2;
  d.draw(bordered);
  EXPECT_EQ(bordered.pixel(50, 4), RGB(10, 200, 30));
  EXPECT_NE(bordered.pixel(50, 0), RGB(10, 200, 30));
}

TEST_F(ControlTest, EdgeDrawingSkipsFlatControls) {
  SkinColors colors{{element_divider, RGB(100, 120, 140)}};
  DividerControl d;
  d.rect = Rect(0, 0, 19, 19);
  d.padding = 3;
  MemoryCanvas canvas(20, 20);
  d.flags |= control_transparent;
  // The answer is true whether or not an edge was drawn, so the pixels have to tell the
  // difference.
  EXPECT_TRUE(d.edge_draw_unless_flat(canvas, 0));
  EXPECT_EQ(canvas.pixel(0, 0), RGB(255, 255, 255));
  d.flags &= ~control_transparent;
  EXPECT_TRUE(d.edge_draw_unless_flat(canvas, 0));
  EXPECT_NE(canvas.pixel(0, 0), RGB(255, 255, 255));
  // The edge stays near the border, and the inside of the control is not filled.
  EXPECT_EQ(canvas.pixel(10, 10), RGB(255, 255, 255));
}

// The pointer and the primary button as the drag tests move them.
struct DragSeams {
  static inline Point pointer{0, 0};
  static inline bool button = false;
  static Point read() { return pointer; }
  // Answers like GetAsyncKeyState, where the high bit means that the key is down. Keys other than
  // the primary button read as up.
  static SHORT WINAPI keys(int key) { return key == VK_LBUTTON && button ? static_cast<SHORT>(0x8000) : 0; }
};

// The hooks are lambdas without captures, so they write to a journal at namespace scope.
std::vector<std::string> slider_journal;

class SliderTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    slider_journal.clear();
    // Each setter returns the function it replaces. TearDown puts these back, or later tests would
    // read the pointer and the button from DragSeams.
    previous_pointer_ = slider_pointer_function_set(DragSeams::read);
    previous_keys_ = async_key_state_reader_set(DragSeams::keys);
    slider_window_hooks.slider_moved = [](FormWindow*, Control*) { slider_journal.push_back("moved"); };
    DragSeams::pointer = Point(500, 500);
    DragSeams::button = false;
  }
  void TearDown() override {
    // The window hooks go back to a newly made set and not to a saved one.
    slider_window_hooks = SliderWindowHooks{};
    slider_pointer_function_set(previous_pointer_);
    async_key_state_reader_set(previous_keys_);
    ControlTest::TearDown();
  }
  PointerFunction previous_pointer_ = nullptr;
  KeyStateReader previous_keys_ = nullptr;
};

TEST_F(SliderTest, DragMovesTheFractionWithinItsLimits) {
  FormWindow w;
  open(w);
  SliderControl s;
  s.window_set(&w);
  s.rect_set(Rect(100, 0, 105, 200));
  s.shown_set(true);
  // The drag length is the number of pixels that stands for the whole fraction from 0 to 1. The
  // row arrangement normally sets it; without one the test has to.
  s.drag_length = 200;
  EXPECT_TRUE(s.vertical);
  EXPECT_EQ(s.value, 0.5);
  // Any modifier refuses the drag.
  EXPECT_FALSE(s.mouse_left_down(102, 50, input_shift));
  EXPECT_FALSE(s.flags & control_in_tick_list);
  DragSeams::button = true;
  // The drag is measured from the pointer seam, which SetUp placed at (500, 500), and not from the
  // position in the mouse message.
  ASSERT_TRUE(s.mouse_left_down(102, 50, 0));
  EXPECT_TRUE(s.flags & control_in_tick_list);
  struct Step {
    int drag_length;
    int dx;
    double value;
    int moves;
  };
  // The new fraction is drag_start + dx / drag_length, held between 0.05 and 0.95. For dx = 200
  // this gives 0.5 + 1.0, cut to 0.95. The last column counts all notices so far, so a repeated
  // number means that the step sent none.
  const Step steps[] = {
      {200, 50, 0.75, 1},    // 50 px of 200 from 0.5
      {200, 50, 0.75, 1},    // no move
      {200, 60, 0.80, 2},
      {1000, 60 + 4, 0.80, 2},  // under 0.005 of the fraction: not applied
      {200, 200, 0.95, 3},   // stops at the maximum
      {200, -200, 0.05, 4},
  };
  for (const Step& k : steps) {
    s.drag_length = k.drag_length;
    // Moves the start for the step with length 1000: 0.74 + 64 / 1000 = 0.804. That is 0.004 away
    // from the current 0.80 and too little to be applied.
    if (k.drag_length != 200) s.drag_start = 0.8 - 0.06;
    DragSeams::pointer = Point(500 + k.dx, 500);
    s.tick();
    EXPECT_NEAR(s.value, k.value, 1e-9) << k.dx;
    EXPECT_EQ(static_cast<int>(slider_journal.size()), k.moves) << k.dx;
    // The next step is again reckoned from 0.5, whatever the last one did.
    s.drag_start = 0.5;
  }
  // Releasing the button ends the drag.
  DragSeams::button = false;
  // The tick itself notices that the button is up, so the drag ends without a button-up message.
  s.tick();
  EXPECT_FALSE(s.flags & control_in_tick_list);
  EXPECT_FALSE(s.flags2 & control2_has_capture);
  // A horizontal slider follows the pointer's y.
  s.orientation_set(false);
  s.value_set(0.5);
  DragSeams::button = true;
  DragSeams::pointer = Point(500, 500);
  s.mouse_left_down(102, 50, 0);
  // The pointer jumps 400 pixels in x and 20 in y. Just the y part counts, with the length still
  // at 200: 0.5 + 20 / 200 = 0.6.
  DragSeams::pointer = Point(900, 520);
  s.tick();
  EXPECT_NEAR(s.value, 0.6, 1e-9);
  DragSeams::button = false;
  s.tick();
  s.window_release();
  w.close(close_no_ask);
}

TEST_F(SliderTest, OrientationSetsTheResizeCursor) {
  SliderControl s;
  // LoadCursorA returns the same shared handle for a system cursor each time, so comparing handles
  // is enough.
  EXPECT_EQ(s.cursor, LoadCursorA(nullptr, IDC_SIZEWE));
  EXPECT_EQ(s.line_style, divider_shaded);
  EXPECT_EQ(s.background_element, element_splitter);
  EXPECT_EQ(s.kind, control_kind_slider);
  s.orientation_set(false);
  EXPECT_EQ(s.cursor, LoadCursorA(nullptr, IDC_SIZENS));
  EXPECT_FALSE(s.flags & control_fills_row_height);
}

class DoubleClickOwner : public Control {
 public:
  bool takes = false;
  bool slider_double_click(ControlArg, ControlArg, ControlArg, ControlArg) override {
    // Both owners log the same word, so the number of entries shows how far up the double-click
    // went.
    slider_journal.push_back("owner");
    return takes;
  }
};

TEST_F(SliderTest, DoubleClickGoesToTheWindowThenTheOwners) {
  FormWindow w;
  open(w);
  DoubleClickOwner outer, inner;
  SliderControl s;
  outer.subcontrol_add(&inner);
  inner.subcontrol_add(&s);
  s.window_set(&w);
  // A lambda without captures can still read a static variable, which lets the cases change the
  // window's answer.
  static bool window_takes = false;
  slider_window_hooks.slider_double_click_hook = [](FormWindow*, Control*, int, int, int) {
    slider_journal.push_back("window");
    return window_takes;
  };
  struct Case {
    bool window;
    bool inner;
    std::vector<std::string> expected;
  };
  // The window is asked first, then the owners from the inside out, until one takes the
  // double-click.
  const Case cases[] = {
      {true, false, {"window"}},
      {false, true, {"window", "owner"}},
      {false, false, {"window", "owner", "owner"}},
  };
  for (const Case& k : cases) {
    window_takes = k.window;
    inner.takes = k.inner;
    slider_journal.clear();
    // The slider reports the double-click as handled even when nobody took it.
    EXPECT_TRUE(s.mouse_left_double(1, 1, 0));
    EXPECT_EQ(slider_journal, k.expected);
  }
  s.window_release();
  w.close(close_no_ask);
}

TEST_F(SliderTest, StoredFractionOutsideTheLimitsGivesTheDefault) {
  struct Case {
    const char* stored;
    double value;
  };
  // A stored fraction outside the limits is not moved to the nearest limit: 0.96 gives 0.5 and not
  // 0.95. The limit 0.95 itself is still accepted.
  const Case cases[] = {{"0.95", 0.95}, {"0.96", 0.5}, {"0.02", 0.5}, {"0.3", 0.3}, {nullptr, 0.5}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.stored ? k.stored : "absent");
    SliderControl s;
    s.name.assign("split");
    // 0.7 is neither stored in any case nor the default, so a load that did nothing would be
    // noticed.
    s.value = 0.7;
    NameValueList list;
    SettingsStore& store = list.store;
    if (k.stored) {
      Var v;
      v.double_set(atof(k.stored));
      store.writing = true;
      store.exchange("split", v);
    }
    store.writing = false;
    // state_save also reads when the store is not writing, so this call is the load.
    s.state_save(store);
    EXPECT_NEAR(s.value, k.value, 1e-12);
  }
  SliderControl s;
  s.name.assign("split");
  s.value = 0.25;
  NameValueList list;
  SettingsStore& store = list.store;
  store.writing = true;
  s.state_save(store);
  s.value = 0.5;
  store.writing = false;
  s.state_save(store);
  EXPECT_EQ(s.value, 0.25);
  EXPECT_FALSE(s.value_is_default());
  // The reset brings back 0.5, which the info text below shows as 0.50.
  s.value_reset(0);
  EXPECT_TRUE(s.value_is_default());
  String info;
  s.debug_info_append(info);
  // rfind from position 0 checks that the text begins this way. The margins after it are left
  // open.
  EXPECT_EQ(std::string(info.c_str()).rfind("Value: 0.50\r\nDivider padding: ", 0), 0u);
}

TEST_F(SliderTest, RowArrangementSplitsByTheSlider) {
  FormWindow w;
  open(w);
  Probe left, right;
  SliderControl s;
  s.value = 0.25;
  // The slider stands between the two controls in the list and divides the width of the row among
  // them.
  ArrangeList list;
  list.add(&left, 0);
  list.add(&s, 0);
  list.add(&right, 0);
  EXPECT_EQ(arrange_hooks.role(&s), arrange_role_vertical_slider);
  EXPECT_EQ(arrange_hooks.slider_value(&s), 0.25);
  controls_arrange_rows_list(w, 0, list, Rect(0, 0, 399, 99));
  // A fraction of 0.25 gives the left control the smaller share. The exact widths are left open.
  EXPECT_LT(left.rect.width(), right.rect.width());
  // The arrangement has to hand the slider a length above zero, because a drag divides the
  // pointer's way by it.
  EXPECT_GT(s.drag_length, 0);
  // The controls are destroyed before the window that was declared ahead of them, so they are
  // detached first.
  w.controls_detach();
  w.close(close_no_ask);
}

}  // namespace
