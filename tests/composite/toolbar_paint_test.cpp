// The toolbar's painting on a memory canvas: the first paint shows the
// background alone, down buttons, the hot frame and the separators of
// "Icons & Label".
#include <initializer_list>
#include <memory>
#include <utility>

#include "tests/controls/memory_canvas.h"
#include "toolbar_fixture.h"

namespace {

constexpr uint32_t background_color = 0x00FFEEDD;  // BGR of the test's band
constexpr uint32_t text_color = 0x00000080;
constexpr uint32_t highlight_color = 0x0000C000;

// Gives the tests known colours and a fixed area of 300 by 28 pixels, the size of most canvases
// here, so that single pixels can be compared.
class ToolbarPaintTest : public ToolbarTest {
 protected:
  void SetUp() override {
    ToolbarTest::SetUp();
    colors_ = std::make_unique<SkinColors>(std::initializer_list<std::pair<int, uint32_t>>{
        {element_toolbar_background, background_color},
        {element_toolbar_text, text_color},
        {element_highlight_background, highlight_color}});
    // Set before the owner is opened, and without a border the item positions depend on the gap
    // alone.
    ToolbarSettings::values[setting_toolbar_border] = 0;
    open_owner();
    toolbar_.area = Rect(0, 0, 299, 27);
  }
  void TearDown() override {
    // The colours are dropped before the base class cleans up, the reverse of the order in SetUp.
    colors_.reset();
    ToolbarTest::TearDown();
  }
  // Paints twice: the first paint is the background alone.
  void paint_twice(MemoryCanvas& canvas) {
    // The qualified call runs the ToolbarCore version directly, even if the test's toolbar
    // overrides paint.
    toolbar_.ToolbarCore::paint(canvas);
    toolbar_.ToolbarCore::paint(canvas);
  }
  // Glyph buttons leave their corners and edges to the background.
  ToolItem* add_glyph(int command) { return toolbar_.button_add_glyph(2, command, tool_group_push, "", "Glyph"); }
  // Pixels of the text colour down the item's left edge.
  static int framed(const MemoryCanvas& canvas, const ToolItem* item) {
    int n = 0;
    // Both ends of the column are included, and each comparison adds 1 or 0 to the count.
    for (int y = item->rect.top; y <= item->rect.bottom; ++y) n += canvas.pixel(item->rect.left, y) == text_color;
    return n;
  }
  std::unique_ptr<SkinColors> colors_;
};

TEST_F(ToolbarPaintTest, FirstPaintIsTheBackgroundAlone) {
  ToolItem* a = add_glyph(1);
  // Marks the button as down beforehand, so the highlight is due from the start and its absence
  // after the first paint means something.
  a->flags |= tool_down;
  MemoryCanvas canvas(300, 28);
  toolbar_.ToolbarCore::paint(canvas);
  EXPECT_EQ(toolbar_.paint_state, 2);
  EXPECT_EQ(canvas.pixel(a->rect.left + 1, a->rect.top + 1), background_color);
  EXPECT_EQ(canvas.pixel(290, 20), background_color);
  toolbar_.ToolbarCore::paint(canvas);
  // The corner is a good place to look, since the glyph does not cover it.
  EXPECT_EQ(canvas.pixel(a->rect.left, a->rect.top), highlight_color);  // down: highlighted
}

// The hot index is set directly, without a mouse. The same check is made for an enabled and a
// disabled item, and only the enabled one gets a frame.
TEST_F(ToolbarPaintTest, HotEnabledItemIsFramedInTheTextColour) {
  toolbar_.marching_hot_frame = false;
  ToolItem* a = add_glyph(1);
  ToolItem* b = add_glyph(2);
  toolbar_.hot_index = 0;
  MemoryCanvas canvas(300, 28);
  paint_twice(canvas);
  EXPECT_GT(framed(canvas, a), 0);
  EXPECT_EQ(framed(canvas, b), 0);
  toolbar_.hot_index = 1;
  toolbar_.item_enabled_set(2, false);
  // A new canvas, so no frame pixels are left over from the first part.
  MemoryCanvas other(300, 28);
  paint_twice(other);
  EXPECT_EQ(framed(other, b), 0);
}

// In the plain appearance the separator takes up space but is not drawn, so each of its columns
// has the background colour. With labels it is etched: a dark half on the left and a light half on
// the right.
TEST_F(ToolbarPaintTest, SeparatorsOnlyWithLabelsAndBetweenVisibleGroups) {
  ToolItem* a = add_glyph(1);
  toolbar_.end_group();
  add_glyph(2);
  MemoryCanvas plain(300, 28);
  paint_twice(plain);
  ASSERT_GT(a->separator_x, 0);
  for (int x = a->separator_x; x < a->separator_x + toolbar_.separator_width; ++x)
    EXPECT_EQ(plain.pixel(x, 14), background_color) << x;

  toolbar_.appearance = toolbar_icons_and_label;
  toolbar_.area = Rect(0, 0, 299, 44);
  // The appearance changes the item height, so positions must be worked out again before they are
  // used.
  toolbar_.layout_items();
  MemoryCanvas etched(300, 45);
  paint_twice(etched);
  int half = toolbar_.separator_width / 2;
  int y = toolbar_.area.top + toolbar_.edge_gap_get() + toolbar_.item_height / 2;
  // Samples the first column of each half, at mid-height of the first row: 15 percent darker than
  // the background, then 15 percent lighter.
  COLORREF dark = etched.pixel(a->separator_x, y);
  COLORREF light = etched.pixel(a->separator_x + half, y);
  EXPECT_EQ(dark, Color(background_color).lightened(-0.15).value);
  EXPECT_EQ(light, Color(background_color).lightened(0.15).value);
}

// Two buttons share one red picture and only the second is disabled, so a difference in colour
// must come from the item's state. The value 0x0000FF is red because the low byte comes first as
// red.
TEST_F(ToolbarPaintTest, DisabledImageButtonIsGreyed) {
  DIB_Image red;
  red.create(16, 16, 24);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) red.pixel_set(x, y, 0x0000FF);
  Picture picture;
  picture.image_set(red);
  ToolItem* a = toolbar_.button_add(&picture, 1, 0, "", "Red");
  ToolItem* b = toolbar_.button_add(&picture, 2, 0, "", "Red");
  toolbar_.item_enabled_set(2, false);
  MemoryCanvas canvas(300, 28);
  paint_twice(canvas);
  Point pa = Point((a->rect.left + a->rect.right) / 2, (a->rect.top + a->rect.bottom) / 2);
  Point pb = Point((b->rect.left + b->rect.right) / 2, (b->rect.top + b->rect.bottom) / 2);
  EXPECT_EQ(canvas.pixel(pa.x, pa.y), 0x0000FFu);
  // Only asks that the colour is no longer pure red, and leaves the exact grey open.
  EXPECT_NE(canvas.pixel(pb.x, pb.y), 0x0000FFu);
  toolbar_.close();  // before the picture goes
}

TEST_F(ToolbarPaintTest, DropDownButtonDrawsItsArrowBesideTheIcon) {
  ToolItem* a = toolbar_.button_add_glyph(2, 1, 0, "", "Menu", tool_dropdown_arrow);
  MemoryCanvas canvas(300, 28);
  paint_twice(canvas);
  // The arrow adds its own width to the square for the icon, for example 22 + 7 = 29 pixels.
  EXPECT_EQ(a->rect.width(), toolbar_.item_height + toolbar_.arrow_width);
  // Starts two pixels past the icon's square, so that nothing of the icon is counted as arrow.
  int arrow_left = a->rect.left + toolbar_.item_height + 2;
  int arrow_pixels = 0;
  for (int x = arrow_left; x < arrow_left + toolbar_.arrow_width; ++x)
    for (int y = a->rect.top; y <= a->rect.bottom; ++y) arrow_pixels += canvas.pixel(x, y) == text_color;
  EXPECT_GT(arrow_pixels, 0);
}

}  // namespace
