// Drawing and sizing push buttons on the window's own DC, with colours the
// test gives the skin elements: the face, the default border, the progress
// fill, the pictures hidden by NoButtonIcons, the glyph look, the icon's
// place beside the caption and the preferred sizes.
#include <cmath>

#include "control_fixture.h"
#include "qx/controls/button.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/picture.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"

namespace {

// The colours differ in which channels are high, so a single pixel tells which element painted it.
// The step from 0 to 200 is far wider than the tolerance in close_to.
constexpr uint32_t face_color = RGB(200, 0, 0);
constexpr uint32_t border_color = RGB(0, 200, 0);
constexpr uint32_t highlight_color = RGB(0, 0, 200);
constexpr uint32_t highlight_text_color = RGB(255, 255, 0);
constexpr uint32_t text_color = RGB(0, 0, 0);

// Gives the elements a button draws with the test's colours and puts the
// old fills back afterwards.
class ButtonColors {
 public:
  // Every one of the 88 surfaces is saved before the first change, so a test may recolour further
  // elements later, such as the focus and hot text, and still get them restored. The colours go to
  // the element numbers the button holds at this moment; if a test gave the button other numbers
  // afterwards, those surfaces would keep their old fills.
  explicit ButtonColors(const ButtonControl& b) {
    for (int i = 0; i < 88; ++i) saved_[i] = *skin_element_surface(i);
    skin_element_surface(b.background_element)->color_set(face_color);
    skin_element_surface(element_default_button_border)->color_set(border_color);
    skin_element_surface(b.highlight_background_element)->color_set(highlight_color);
    skin_element_surface(b.highlight_text_element)->color_set(highlight_text_color);
    skin_element_surface(b.text_element)->color_set(text_color);
  }
  ~ButtonColors() {
    for (int i = 0; i < 88; ++i) *skin_element_surface(i) = saved_[i];
  }

 private:
  Surface saved_[88];
};

// A channel may be off by at most 23: against the face's red of 200, a reading of 177 passes and
// 176 fails.
bool close_to(uint32_t a, uint32_t b) {
  return std::abs(int(GetRValue(a)) - int(GetRValue(b))) < 24 && std::abs(int(GetGValue(a)) - int(GetGValue(b))) < 24 &&
         std::abs(int(GetBValue(a)) - int(GetBValue(b))) < 24;
}

// Green above red: drawn from the border element rather than the face.
bool greenish(uint32_t c) { return GetGValue(c) > GetRValue(c); }

class ButtonDrawTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    open(w);
  }
  void TearDown() override {
    // The window closes before the base fixture is torn down, the reverse of the order in SetUp.
    w.close(close_no_ask | close_no_animation);
    ControlTest::TearDown();
  }
  // A shown button at (10, 10)-(109, 39) with a padding of 3.
  void place(ButtonControl& b, const char* caption) {
    b.window_set(&w);
    b.text_set(caption);
    b.rect_set(Rect(10, 10, 109, 39));
    b.shown_set(true);
    // The padding is written straight into the field, so client_rect_calc has to follow to bring
    // it into the inner rectangles. With 3 pixels on each side the inside runs from 13 to 106
    // across and from 13 to 36 down.
    b.padding = 3;
    b.client_rect_calc();
  }
  // Reads back from the same DC that draw(w) paints on. GetPixel answers CLR_INVALID, all bits
  // set, for a point outside the clipping region, and that value is neither greenish nor close to
  // a test colour.
  uint32_t pixel(int x, int y) { return GetPixel(w.hdc, x, y); }
  FormWindow w;
};

TEST_F(ButtonDrawTest, FaceAndDefaultBorder) {
  ButtonControl b, other;
  ButtonColors colors(b);
  // The caption is empty so that no text can cover the sampled middle of the face. The other
  // sample, (10, 25), lies on the button's leftmost column, where the border runs.
  place(b, "");
  b.draw(w);
  EXPECT_TRUE(close_to(pixel(60, 25), face_color));
  EXPECT_FALSE(greenish(pixel(10, 25)));
  b.default_set(true);
  b.draw(w);
  EXPECT_TRUE(greenish(pixel(10, 25)));
  EXPECT_TRUE(close_to(pixel(60, 25), face_color));
  // Any push button with the focus, itself included, takes the border away.
  other.window_set(&w);
  // The focus is set through the bare pointer, without any focus messages. The other button only
  // needs the window; it is never placed or drawn.
  w.focus_control = &other;
  b.draw(w);
  EXPECT_FALSE(greenish(pixel(10, 25)));
  w.focus_control = &b;
  b.draw(w);
  EXPECT_FALSE(greenish(pixel(10, 25)));
  // Both buttons are locals and die before TearDown closes the window, so the window must not keep
  // a pointer to either.
  w.focus_control = nullptr;
}

TEST_F(ButtonDrawTest, FillFractionShowsTheLeftHalfInHighlight) {
  ButtonControl b;
  ButtonColors colors(b);
  place(b, "");
  b.fill_fraction = 0.5;
  b.draw(w);
  // Inside the padding: 13 to 106, the fill ends at 13 + round(0.5 x 93).
  EXPECT_TRUE(close_to(pixel(20, 25), highlight_color));
  // Half of 93 is 46.5, which rounds to 47 and puts the end of the fill at 60. The samples at 59
  // and 61 stand on either side of that column.
  EXPECT_TRUE(close_to(pixel(59, 25), highlight_color));
  EXPECT_TRUE(close_to(pixel(61, 25), face_color));
  EXPECT_TRUE(close_to(pixel(100, 25), face_color));
}

TEST_F(ButtonDrawTest, FilledCaptionDrawsInTheHighlightText) {
  ButtonControl b;
  ButtonColors colors(b);
  // The row of wide letters makes the caption reach into both halves, so each half has strokes to
  // count.
  place(b, "MMMMMMMMMMMMMMMM");
  b.fill_fraction = 0.5;
  b.draw(w);
  int highlight_text = 0, plain_text = 0;
  for (int y = 13; y <= 36; ++y)
    for (int x = 13; x <= 106; ++x) {
      uint32_t c = pixel(x, y);
      // The comparison is exact, so blended pixels at the edges of the letters don't count.
      // Columns 58 to 62 are left out because the fill ends there, at about 60.
      if (x < 58 && c == highlight_text_color) ++highlight_text;
      if (x > 62 && c == text_color) ++plain_text;
    }
  EXPECT_GT(highlight_text, 0);
  EXPECT_GT(plain_text, 0);
}

TEST_F(ButtonDrawTest, FocusFrameAndPressedLightness) {
  struct Case {
    const char* name;
    bool separate_focus;
    bool flat;
    bool pressed;
    bool frame;
  };
  // With the setting on, a raised button loses its focus frame while a flat one keeps it. Being
  // pressed doesn't remove the frame, only changes its colour.
  const Case cases[] = {
      {"SeparateFocus off", false, false, false, true},
      {"SeparateFocus on", true, false, false, false},
      {"flat", true, true, false, true},
      {"pressed", false, false, true, true},
  };
  // The plain, focus and hot text elements share one grey, so the expected colour holds whichever
  // of them the frame is drawn from.
  const uint32_t grey = RGB(100, 100, 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ButtonControl b;
    ButtonColors colors(b);
    skin_element_surface(b.text_element)->color_set(grey);
    skin_element_surface(b.focus_text_element)->color_set(grey);
    skin_element_surface(b.hot_text_element)->color_set(grey);
    TestSettings::values[setting_separate_focus] = c.separate_focus;
    place(b, "");
    b.flags |= control_has_focus;
    if (c.flat) b.transparent_set(true);
    if (c.pressed) b.pressed_set(true, 0);
    RECT all{0, 0, 200, 100};
    // The DC keeps what the case before drew, so it is wiped to white first. Otherwise a frame
    // left over from an earlier button could be read as this one's.
    FillRect(w.hdc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    b.draw(w);
    uint32_t expected = c.pressed ? uint32_t(Color(grey).lightness_scaled(0.96)) : grey;
    // The frame runs just inside the padding.
    EXPECT_EQ(pixel(60, 13) == expected, c.frame);
    b.flags &= ~control_has_focus;
  }
  // The settings array is static and would carry the last value into later tests.
  TestSettings::values[setting_separate_focus] = 0;
}

TEST_F(ButtonDrawTest, MarchingHoverDrawsDashesInsteadOfTheFocusFrame) {
  ButtonControl b;
  ButtonColors colors(b);
  const uint32_t grey = RGB(100, 100, 100);
  skin_element_surface(b.text_element)->color_set(grey);
  skin_element_surface(b.focus_text_element)->color_set(grey);
  skin_element_surface(b.hot_text_element)->color_set(grey);
  place(b, "");
  b.flags |= control_has_focus;
  b.marching_hover = true;
  b.flags |= control_mouse_inside;
  b.draw(w);
  int dashes = 0, gaps = 0;
  // Row 13 is where the solid focus frame would run. Of the 86 pixels looked at, a solid line
  // would give no gaps and a missing one no dashes, so both counts have to pass 30.
  for (int x = 14; x < 100; ++x) {
    if (pixel(x, 13) == grey) ++dashes;
    else ++gaps;
  }
  EXPECT_GT(dashes, 30);
  EXPECT_GT(gaps, 30);
  b.flags &= ~(control_has_focus | control_mouse_inside);
}

TEST_F(ButtonDrawTest, NoButtonIconsHidesCaptionedPictures) {
  struct Case {
    const char* caption;
    uint32_t state;
    bool shown;
  };
  // The setting hides a picture only when there is a caption to stand in for it and the button
  // lacks the always state.
  const Case cases[] = {
      {"Save", 0, false},
      {"Save", button_picture_always, true},
      {"", 0, true},
  };
  Picture picture;
  DIB_Image image;
  ASSERT_TRUE(image.create(16, 16, 24));
  picture.image_set(image);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    TestSettings::values[setting_no_button_icons] = 1;
    ButtonControl b;
    b.text_set(c.caption);
    b.button_state |= c.state;
    // The button borrows the picture, which is declared outside the loop and so outlives each
    // button.
    b.picture.assign_borrowed(&picture);
    EXPECT_EQ(b.picture_shown(), c.shown);
    TestSettings::values[setting_no_button_icons] = 0;
    EXPECT_TRUE(b.picture_shown());
  }
}

TEST_F(ButtonDrawTest, GlyphStyle) {
  ButtonControl b;
  b.glyph_style_set();
  EXPECT_EQ(b.icon_position, button_icon_above);
  EXPECT_FLOAT_EQ(b.icon_height_scale, 2.5f);
  EXPECT_FLOAT_EQ(b.icon_width_scale, 2.5f);
  EXPECT_DOUBLE_EQ(b.font_scale, 0.85);
  EXPECT_TRUE(b.flags & control_transparent);
  EXPECT_EQ(b.text_element, element_fixed_black);
  EXPECT_EQ(b.focus_text_element, element_fixed_black);
  EXPECT_TRUE(b.button_state & button_picture_always);
  EXPECT_EQ(b.hot_mode, 0);
  EXPECT_EQ(b.padding, 0);
}

TEST_F(ButtonDrawTest, IconsAreSquareAndMoveTowardTheCaption) {
  for (int position = 0; position <= 3; ++position) {
    SCOPED_TRACE(position);
    ButtonControl b;
    b.icon_position = position;
    b.window_set(&w);
    b.text_set("OK");
    b.glyph_set(5);
    // The rectangle is far larger than the icon and the short caption, which leaves free room for
    // the icon to move in.
    b.rect_set(Rect(0, 0, 199, 99));
    b.shown_set(true);
    b.padding = 0;
    b.client_rect_calc();
    // Rectangles include their last pixel, hence the 1 added to each difference.
    int iw = b.icon_rect.right - b.icon_rect.left + 1, ih = b.icon_rect.bottom - b.icon_rect.top + 1;
    EXPECT_EQ(iw, ih);
    EXPECT_GT(iw, 0);
    switch (position) {
      // Each position is checked at the edge the icon would otherwise touch: strictly inside it
      // means the icon has moved toward the caption.
      case button_icon_left: EXPECT_GT(b.icon_rect.left, b.inner_rect.left); break;
      case button_icon_right: EXPECT_LT(b.icon_rect.right, b.inner_rect.right); break;
      case button_icon_above: EXPECT_GT(b.icon_rect.top, b.inner_rect.top); break;
      default: EXPECT_LT(b.icon_rect.bottom, b.inner_rect.bottom); break;
    }
  }
}

TEST_F(ButtonDrawTest, TopIconOfAWrappedLabelMeasuresTheLabelHeight) {
  for (int mode : {1, 2, 4}) {
    SCOPED_TRACE(mode);
    ButtonControl b;
    b.label_mode = mode;
    b.icon_position = button_icon_above;
    b.window_set(&w);
    b.text_set("OK");
    b.glyph_set(5);
    b.rect_set(Rect(0, 0, 199, 99));
    b.shown_set(true);
    b.padding = 0;
    b.client_rect_calc();
    // The icon comes down by half of what the caption leaves of the label's
    // height (its width would give another shift).
    int free = b.label_rect.bottom - b.label_rect.top + 1;
    // The added 1 rounds an odd remainder up: a label height of 60 and a text height of 17 leave
    // 43, and 44 / 2 gives a shift of 22.
    int shift = (free - b.label.text_height() + 1) / 2;
    // Without a real shift the next check would also hold for an icon that never moved.
    ASSERT_GT(shift, 0);
    EXPECT_EQ(b.icon_rect.top, b.inner_rect.top + shift);
  }
}

TEST_F(ButtonDrawTest, PreferredSizes) {
  ButtonControl loose;
  EXPECT_EQ(loose.width_preferred_get(), 0);  // no window
  ButtonControl b;
  place(b, "Save");
  b.line_count = 2;
  int margins = b.label.margins.vertical_pixels(&w);
  EXPECT_EQ(b.height_preferred_get(100), b.line_height_get() * 2 + margins + 2 * b.padding);
  b.glyph_set(4);
  b.icon_height_scale = 3;
  // The scaled glyph takes the place of the two text lines in the height; the two are not added
  // together.
  EXPECT_EQ(b.height_preferred_get(100), b.glyph_size_get() + margins + 2 * b.padding);
  int plain = ButtonControl().width_preferred_get();
  EXPECT_EQ(plain, 0);
  int with_icon = b.width_preferred_get();
  b.glyph_set(0);
  // Only the glyph differs between the two widths, so the caption, margins and padding cancel out
  // and the icon with its half gap remains.
  EXPECT_EQ(with_icon - b.width_preferred_get(), b.icon_width_get() + b.half_gap_get());
}

}  // namespace
