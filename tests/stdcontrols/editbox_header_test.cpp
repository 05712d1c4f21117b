// The header band of an editbox: its height, the text area below it, the
// mouse on it and its painting.
#include "editbox_fixture.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"

namespace {

constexpr COLORREF band_surface_color = RGB(40, 94, 144);
constexpr COLORREF box_background_color = RGB(250, 250, 240);

// Plain colours for the band and the box, put back afterwards.
class BandColors {
 public:
  // Copies all 88 surfaces by value before changing four of them, so the restore need not know
  // which ones a test touched.
  BandColors() {
    for (int i = 0; i < 88; ++i) saved_[i] = *skin_element_surface(i);
    skin_element_surface(element_header_band_surface)->color_set(band_surface_color);
    skin_element_surface(element_header_band_text)->color_set(RGB(255, 255, 255));
    skin_element_surface(54)->color_set(box_background_color);
    skin_element_surface(55)->color_set(RGB(0, 0, 0));
  }
  // Runs even when a failed ASSERT leaves the test early, so later tests get their colours back.
  ~BandColors() {
    for (int i = 0; i < 88; ++i) *skin_element_surface(i) = saved_[i];
  }

 private:
  Surface saved_[88];
};

// Counts the right column and bottom row too, as these bounds are inclusive: Rect(10, 10, 209,
// 109) is 200 by 100 pixels.
int band_pixels_of(HDC dc, const Rect& r, COLORREF color) {
  int n = 0;
  for (int y = r.top; y <= r.bottom; ++y)
    for (int x = r.left; x <= r.right; ++x)
      if (GetPixel(dc, x, y) == color) ++n;
  return n;
}

TEST_F(EditboxTest, HeaderBandHeightAndTheTextBelowIt) {
  EditboxControl box;
  box.header.text_set("Title");
  // The height depends on the window's font and units, so a box without a window has no band even
  // with a title.
  EXPECT_EQ(box.header.height(box), 0) << "no window";

  FormWindow w;
  open(w);
  host(w, box, Rect(10, 10, 209, 109));
  box.multi_line_set(true);
  box.client_rect_calc();
  // Font height plus the scale's margin and the box's padding, each counted above and below. The
  // 0.1 is the scale before any is set; setting 0.5 below changes only the middle term.
  int expected = w.font_height_get(box.font) + 2 * units_to_pixels_int(0.1, &w) + 2 * box.padding;
  EXPECT_EQ(box.header.height(box), expected);
  Rect band;
  box.header_rect(band);
  EXPECT_EQ(band.top, box.rect.top);
  EXPECT_EQ(band.height(), expected);
  int text_top_with_band = box.text_rect.top;
  EXPECT_GT(text_top_with_band, band.bottom) << "the text area starts below the band";

  box.header.scale_set(0.5);
  EXPECT_EQ(box.header.height(box), w.font_height_get(box.font) + 2 * units_to_pixels_int(0.5, &w) + 2 * box.padding);

  box.header.text_set("");
  EXPECT_EQ(box.header.height(box), 0);
  // The text area moves only when it is calculated again. The difference is the band's height at
  // scale 0.1, because text_top_with_band was taken before the scale changed.
  box.client_rect_calc();
  EXPECT_EQ(box.text_rect.top, text_top_with_band - expected) << "the text area moves up once the band is gone";
  box.window_set(nullptr);
}

TEST_F(EditboxTest, HeaderBandTakesPressAndFocusesOnClick) {
  FormWindow w;
  open(w);
  EditboxControl box;
  host(w, box, Rect(10, 10, 209, 109));
  box.multi_line_set(true);
  box.text_set("first line\nsecond");
  box.header.text_set("Title");
  box.client_rect_calc();
  // A known caret position, so that a press handled as a click into the text would show.
  box.caret_set(3, false);
  Rect band;
  box.header_rect(band);
  int x = band.left + 5, y = band.top + 2;
  EXPECT_TRUE(box.header_hit(Point(x, y)));
  EXPECT_TRUE(box.point_hit(x, y)) << "the band belongs to the control";
  EXPECT_FALSE(box.header_hit(Point(x, box.text_rect.top + 2)));

  // The press is taken but gives no focus; that comes with the click.
  EXPECT_TRUE(box.mouse_left_down(x, y, input_left_button));
  EXPECT_EQ(box.caret, 3) << "a press on the band places no caret";
  EXPECT_FALSE(box.options & editbox_mouse_selecting);
  EXPECT_FALSE(box.has_focus());
  EXPECT_TRUE(box.mouse_left_click(x, y, 0));
  EXPECT_TRUE(box.has_focus());
  EXPECT_FALSE(box.mouse_left_click(x, box.text_rect.top + 2, 0)) << "a click on the text is the box's own";

  box.header.text_set("");
  // An empty title ends the hit at once, without a new layout.
  EXPECT_FALSE(box.header_hit(Point(x, y)));
  box.window_set(nullptr);
}

TEST_F(EditboxTest, HeaderBandIsPaintedOnItsSurface) {
  // Declared before the window, so the surfaces are restored only after the window is gone.
  BandColors colors;
  FormWindow w;
  open(w);
  EditboxControl box;
  host(w, box, Rect(10, 10, 209, 109));
  box.multi_line_set(true);
  box.text_set("text");
  box.header.text_set("Title");
  box.client_rect_calc();
  box.draw(w);
  Rect band;
  box.header_rect(band);
  int band_area = band.width() * band.height();
  // Half is enough, since the title's letters cover part of the surface. The box's background, in
  // contrast, must not appear in the band at all.
  EXPECT_GT(band_pixels_of(w.hdc, band, band_surface_color), band_area / 2) << "the band's surface";
  EXPECT_EQ(band_pixels_of(w.hdc, band, box_background_color), 0) << "the box's background stays below the band";
  // Sampled near the bottom right corner, away from the short text at the top.
  EXPECT_EQ(GetPixel(w.hdc, box.text_rect.right - 2, box.text_rect.bottom - 2), box_background_color);
  box.window_set(nullptr);
}

}  // namespace
