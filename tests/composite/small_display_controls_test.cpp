// The surface control (preferred height, the surface drawn in its border, a
// click asked of the window, surface_set copying the whole surface), the
// outlined text (pen and brush colours, outline width on attaching, the
// text drawn through a path) and the fancy text's font.
#include <cmath>
#include <string>

#include "composite_fixture.h"
#include "qx/composite/outlined_text.h"
#include "qx/composite/surface_control.h"
#include "qx/window/buffer_canvas.h"
#include "tests/stdcontrols/drawn_texts.h"

namespace {

// Keeps the command ids it is asked about, in order, and answers false each time, so a test can
// read from asked how often a click asked and with which command.
class HookWindow : public FormWindow {
 public:
  bool command_hook(Control* control, int command) override {
    asked.push_back(command);
    return false;
  }
  std::vector<int> asked;
};

class SmallDisplayTest : public CompositeTest {};

TEST_F(SmallDisplayTest, SurfacePreferredHeight) {
  SurfaceControl s;
  EXPECT_EQ(s.fixed_height, INT_MIN);
  EXPECT_EQ(s.height_factor, 1.0);
  s.line_height_store(20);
  // The height for a line height of 20 is the baseline; INT_MIN in fixed_height means no fixed
  // height, so those cases scale this value instead.
  int normal = s.height_preferred_get(100);
  EXPECT_GT(normal, 20);
  struct Case {
    // A fixed height replaces the baseline, then the factor multiplies it and the product is
    // rounded up: 30 x 1.25 = 37.5 gives 38 and 31 x 0.5 = 15.5 gives 16, where truncation would
    // give 37 and 15.
    int32_t fixed;
    double factor;
    int expected;
  } cases[] = {{INT_MIN, 1.0, normal},
               {INT_MIN, 1.5, static_cast<int>(std::ceil(normal * 1.5))},
               {30, 1.0, 30},
               {30, 1.25, 38},
               {31, 0.5, 16}};
  for (const Case& c : cases) {
    s.fixed_height = c.fixed;
    s.height_factor = c.factor;
    EXPECT_EQ(s.height_preferred_get(100), c.expected) << c.fixed << " x " << c.factor;
  }
}

TEST_F(SmallDisplayTest, SurfaceDrawsItsColourAndAsksTheWindowOnAClick) {
  HookWindow w;
  open(w);
  SurfaceControl s;
  Surface colour;
  colour.color_set(0x3366CC);
  // A second field beside the colour, so a copy that took only the colour would fail below.
  colour.offsetx = 7;
  s.surface_set(colour);
  EXPECT_EQ(s.surface.color1, colour.color1);
  EXPECT_EQ(s.surface.offsetx, 7);
  place(s, w, Rect(20, 20, 119, 69));
  repaint_all(w);
  EXPECT_EQ(pixel(w, 70, 45), 0x3366CCu);
  EXPECT_EQ(pixel(w, 25, 25), 0x3366CCu);
  Surface other;
  other.color_set(0x20A040);
  s.surface_set(other);
  repaint_all(w);
  EXPECT_EQ(pixel(w, 70, 45), 0x20A040u);
  // The click counts as handled although the window's hook answers false; the hook must have been
  // asked exactly once.
  EXPECT_TRUE(s.mouse_left_click(70, 45, 0));
  ASSERT_EQ(w.asked.size(), 1u);
  EXPECT_EQ(w.asked[0], 11240);
  s.window_set(nullptr);
}

TEST_F(SmallDisplayTest, OutlinedTextConstructionAndSizes) {
  OutlinedTextControl t;
  EXPECT_TRUE(t.flags & control_transparent);
  EXPECT_TRUE(t.flags & control_padding_off);
  EXPECT_EQ(t.outline_width, 1);
  EXPECT_TRUE(t.text_set("Hello"));
  EXPECT_EQ(std::string(t.text_get().c_str()), "Hello");
  EXPECT_EQ(t.width_maximum_get(), INT_MAX);

  FormWindow w;
  open(w);
  t.window_set(&w);
  // Half a point in pixels, rounded up and held within 1 to 2000: at 3 pixels per point 1.5
  // becomes 2. The width of 1 seen before belongs to a control without a window.
  int expected = std::clamp(static_cast<int>(std::ceil(w.pixels_per_point_get() * 0.5)), 1, 2000);
  EXPECT_EQ(t.outline_width, expected);
  EXPECT_GT(t.height_preferred_get(0), 0);
  int five = t.width_preferred_get();
  t.text_set("Hello, world");
  EXPECT_GT(t.width_preferred_get(), five) << "the fixed width is the text's";
  t.window_set(nullptr);
}

TEST_F(SmallDisplayTest, OutlinedTextIsDrawnAsAPathInTheSkinColours) {
  plain_colours();  // element 10: 0x802020, element 11: white
  OutlinedTextControl t;
  t.text_set("Outline");
  t.rect = Rect(0, 0, 199, 49);
  EXPECT_EQ(control_drawn_texts(t), L"Outline|");

  // Pixels: the fill colour inside a large letter, the pen's colour on it.
  t.text_set("I");
  // The letter must be large enough for its stem to keep some fill between the two edges of a 3
  // pixel outline.
  t.font.size = 40;
  t.outline_width = 3;
  t.draw_flags = justification_centre;
  BitmapCanvas canvas;
  ASSERT_NE(canvas.dib_select(Size(200, 80), 32, nullptr), nullptr);
  // Black is neither of the counted colours, so each pixel counted below was put there by draw.
  canvas.rect_fill(Rect(0, 0, 199, 79), 0x000000);
  t.rect = Rect(0, 0, 199, 79);
  t.draw(canvas);
  int fill = 0, pen = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 200; ++x) {
      // Only exact matches count; pixels blended at the edges fall in neither sum, hence lower
      // bounds instead of exact numbers.
      COLORREF c = GetPixel(canvas.hdc, x, y);
      fill += c == 0xFFFFFF;
      pen += c == 0x802020;
    }
  EXPECT_GT(pen, 20);
  EXPECT_GT(fill, 0);
}

TEST_F(SmallDisplayTest, FancyTextAsksForAHeavyArialBlackFont) {
  FancyTextControl t;
  EXPECT_EQ(std::string(t.font_face.c_str()), "Arial Black");
  EXPECT_TRUE(t.font_style & 32);
  EXPECT_DOUBLE_EQ(t.font_scale, 1.4);
  FormWindow w;
  open(w);
  t.window_set(&w);
  FontSpec spec;
  // The face and the style bit must also reach the built font description, not just the control's
  // fields.
  t.font_build(spec);
  EXPECT_EQ(std::string(spec.face.c_str()), "Arial Black");
  EXPECT_TRUE(spec.style & 32);
  t.window_set(nullptr);
}

}  // namespace
