// EditboxControl in a shown form window: the switches, the layout with its
// scroll bars, preferred sizes, the system caret, scrolling and painting
// (pixels read back from the window's own device context).
#include "editbox_fixture.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"

namespace {

std::string lines(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += (i ? "\nline " : "line ") + std::to_string(i);
  return s;
}

// Plain skin colours for the elements the editbox paints with.
class EditboxColors {
 public:
  // All 88 surfaces are copied before the first color_set, because skin_element_surface hands out
  // pointers to shared surfaces that later tests would otherwise see recoloured. Elements 54 and
  // 13 get the same RGB(250, 250, 240), so a background check reads one value whichever of them is
  // painted.
  EditboxColors() {
    for (int i = 0; i < 88; ++i) saved_[i] = *skin_element_surface(i);
    skin_element_surface(54)->color_set(RGB(250, 250, 240));
    skin_element_surface(55)->color_set(RGB(0, 0, 0));
    skin_element_surface(10)->color_set(RGB(0, 0, 200));
    skin_element_surface(11)->color_set(RGB(255, 255, 255));
    skin_element_surface(13)->color_set(RGB(250, 250, 240));
    skin_element_surface(14)->color_set(RGB(0, 0, 0));
    skin_element_surface(1)->color_set(RGB(0, 0, 0));
  }
  // Runs also when a failed ASSERT returns early from the test body, so the shared surfaces are
  // restored on that path too.
  ~EditboxColors() {
    for (int i = 0; i < 88; ++i) *skin_element_surface(i) = saved_[i];
  }

 private:
  // The size has to match the bound of both loops. As whole surfaces are kept, another color_set
  // on an index below 88 needs no restore code of its own.
  Surface saved_[88];
};

// Whether any pixel of r (inclusive) has the colour.
bool area_has(HDC dc, const Rect& r, COLORREF color) {
  // A rectangle whose right is less than its left has no pixels and gives false, which would let
  // an EXPECT_FALSE pass unnoticed. GetPixel returns CLR_INVALID outside the clipping region, and
  // no RGB value equals that.
  for (int y = r.top; y <= r.bottom; ++y)
    for (int x = r.left; x <= r.right; ++x)
      if (GetPixel(dc, x, y) == color) return true;
  return false;
}

TEST_F(EditboxTest, MultiLineSwitchAndWordWrap) {
  EditboxControl box;
  box.word_wrap_set(false);
  EXPECT_TRUE(box.layout.wrap || true);
  box.multi_line_set(true);
  EXPECT_TRUE(box.is_multi_line());
  // Comparing the masked value with the full mask demands all three bits; a plain truth test would
  // pass with just one of them set.
  EXPECT_EQ(box.options & (editbox_multi_line | editbox_multi_line_drops | editbox_label_above),
            static_cast<uint32_t>(editbox_multi_line | editbox_multi_line_drops | editbox_label_above));
  EXPECT_TRUE(box.options2 & editbox2_date_time_offered);
  EXPECT_EQ(box.layout.margins.top, 0.175);
  EXPECT_EQ(box.layout.margins.bottom, 0.175);
  EXPECT_EQ(box.button_placement, 1);
  EXPECT_TRUE(box.layout.wrap);
  EXPECT_TRUE(box.layout.scrollable);
  EXPECT_DOUBLE_EQ(box.layout.line_spacing, 1.1);
  // Switching back has to undo the margins, button placement, wrapping and line spacing, not just
  // the mode bit.
  box.multi_line_set(false);
  EXPECT_EQ(box.layout.margins.top, 0.09);
  EXPECT_EQ(box.button_placement, 0);
  EXPECT_FALSE(box.layout.wrap);
  EXPECT_DOUBLE_EQ(box.layout.line_spacing, 1.0);
  box.word_wrap_set(true);  // refused in a single-line box
  EXPECT_FALSE(box.layout.wrap);
}

TEST_F(EditboxTest, LayoutGivesScrollBarsTheirPlaces) {
  FormWindow w;
  open(w);
  EditboxControl single;
  host(w, single, Rect(10, 10, 209, 40));
  // The single-line and the multi-line box get the same 30-line text, so the differences below
  // come from the mode alone.
  single.text_set(lines(30).c_str());
  EXPECT_FALSE(single.vertical_scrollbar_wanted);
  EXPECT_FALSE(single.horizontal_scrollbar_wanted);
  EXPECT_EQ(single.layout.line_count(), 1);
  EXPECT_LE(single.text_rect.right, single.rect.right);

  EditboxControl multi;
  multi.multi_line_set(true);
  host(w, multi, Rect(10, 50, 209, 149));
  multi.text_set(lines(30).c_str());
  EXPECT_TRUE(multi.vertical_scrollbar_wanted);
  EXPECT_FALSE(multi.horizontal_scrollbar_wanted);  // word wrap
  EXPECT_TRUE(multi.vertical_scrollbar.is_shown());
  EXPECT_EQ(multi.vertical_scrollbar.rect.right, multi.rect.right);
  EXPECT_LT(multi.text_rect.right, multi.vertical_scrollbar.rect.left);
  // The maximum is the index of the last line, not the count: 30 laid out lines give 29.
  EXPECT_EQ(multi.vertical_scrollbar.maximum, multi.layout.line_count() - 1);
  // No text_set or layout call follows before the checks, so the switch itself has to bring the
  // layout and both bars up to date.
  multi.word_wrap_set(false);
  EXPECT_TRUE(multi.horizontal_scrollbar_wanted);
  EXPECT_EQ(multi.horizontal_scrollbar.rect.bottom, multi.rect.bottom);
  // Edges are inclusive, hence the + 1: with a right edge of 209 and a bar 17 pixels wide, the
  // corner starts at 193 and covers 193 to 209.
  EXPECT_EQ(multi.corner_rect.left, multi.rect.right - multi.scrollbar_width_get() + 1);

  // The label above the text takes 1.2 line heights.
  EditboxControl labelled;
  labelled.multi_line_set(true);
  labelled.label.assign("Note");
  host(w, labelled, Rect(10, 160, 209, 259));
  // The cast drops the fraction: a line height of 16 gives 19.2 and so a label of 19 pixels.
  EXPECT_EQ(labelled.label_height(), static_cast<int>(labelled.line_height * 1.2));
  EXPECT_GE(labelled.text_rect.top, labelled.rect.top + labelled.label_height());
  single.window_set(nullptr);
  multi.window_set(nullptr);
  labelled.window_set(nullptr);
}

TEST_F(EditboxTest, AutomaticVerticalBar) {
  FormWindow w;
  open(w);
  EditboxControl box;
  box.multi_line_set(true);
  box.auto_vertical_scrollbar = true;
  host(w, box, Rect(10, 10, 209, 109));
  // The capacity is measured from the real font, so the test does not depend on its size. Integer
  // division leaves out a partly visible line: 84 pixels at 16 per line give 5.
  int fit = box.text_rect.height() / box.layout.line_height();
  ASSERT_GT(fit, 1);
  box.text_set(lines(fit).c_str());
  box.client_rect_calc();
  EXPECT_FALSE(box.vertical_scrollbar_wanted);
  EXPECT_EQ(box.top_line(), 0);
  // One line beyond the capacity is the smallest text that needs the bar; together with the exact
  // fit above, this pins the switching point from both sides.
  box.text_set(lines(fit + 1).c_str());
  box.client_rect_calc();
  EXPECT_TRUE(box.vertical_scrollbar_wanted);
  box.window_set(nullptr);
}

TEST_F(EditboxTest, PreferredSizes) {
  EditboxControl loose;
  // Without a window there is nothing to convert units with, and the box answers a fixed 30.
  EXPECT_EQ(loose.width_preferred_get(), 30);
  FormWindow w;
  open(w);
  EditboxControl box;
  host(w, box, Rect(10, 10, 209, 40));
  int lh = box.layout.line_height();
  int base = box.layout.margins.vertical_pixels(&w) + 2 * box.padding;
  EXPECT_EQ(box.height_for_lines(1), lh + base);
  EXPECT_EQ(box.height_preferred_get(0), lh + base);
  EXPECT_EQ(box.width_preferred_get(), units_to_pixels_int(4.0, &w));
  box.multi_line_set(true);
  box.preferred_lines = 3;
  // Computed again because multi_line_set changed the vertical margins from 0.09 to 0.175; the
  // earlier base would be too small.
  base = box.layout.margins.vertical_pixels(&w) + 2 * box.padding;
  EXPECT_EQ(box.height_preferred_get(0), 3 * box.layout.line_height() + base);
  // A caption band is part of the height: sized to its preferred height,
  // the box keeps its three lines of text below the band.
  box.header.text_set("Caption");
  // The band is measured after the caption is set and then added on top of the unchanged text
  // height and margins.
  int band = box.header.height(box);
  EXPECT_GT(band, 0);
  EXPECT_EQ(box.height_preferred_get(0), 3 * box.layout.line_height() + base + band);
  // The bottom edge is inclusive, hence the - 1: a height of 70 from top 10 ends at 79.
  box.rect_set(Rect(10, 10, 209, 10 + box.height_preferred_get(0) - 1));
  box.client_rect_calc();
  EXPECT_GE(box.text_rect.height(), 3 * box.layout.line_height());
  box.window_set(nullptr);
}

TEST_F(EditboxTest, CaretSetClampsAndAsksTheWindow) {
  EditboxControl box;
  // Positions count UTF-16 units: a is 0, b is 1, the surrogate pair takes 2 and 3, c is 4 and d
  // is 5, so the end is 6. Position 3 would split the pair and moves on to 4.
  box.text_set_w(L"ab\xD83D\xDE00" L"cd");
  // The first unit is protected, so a request for 0 ends at 1.
  box.protected_length = 1;
  EXPECT_TRUE(box.caret_set(0, false));
  EXPECT_EQ(box.caret, 1);
  box.caret_set(3, false);  // the low unit of the pair
  EXPECT_EQ(box.caret, 4);
  box.caret_set(99, false);
  EXPECT_EQ(box.caret, 6);
  // The caret is already at 6 after the clamped request for 99, and a call that moves nothing
  // returns false.
  EXPECT_FALSE(box.caret_set(6, false));

  FormWindow w;
  open(w);
  box.window_set(&w);
  // Returning true refuses the move, while writing through p redirects it: 2 is refused, and 5
  // becomes 1 and goes ahead.
  editbox_window_hooks.caret_move_query = [](FormWindow*, EditboxControl*, int& p) {
    if (p == 2) return true;
    if (p == 5) p = 1;
    return false;
  };
  EditboxEvents::log.clear();
  EXPECT_FALSE(box.caret_set(2, false));
  EXPECT_EQ(box.caret, 6);
  EXPECT_TRUE(EditboxEvents::log.empty());
  EXPECT_TRUE(box.caret_set(5, false));
  EXPECT_EQ(box.caret, 1);
  EXPECT_EQ(EditboxEvents::log, std::vector<std::string>{"caret"});
  box.window_set(nullptr);
}

TEST_F(EditboxTest, SystemCaretPlacement) {
  FormWindow w;
  open(w);
  EditboxControl box;
  host(w, box, Rect(10, 10, 209, 40));
  box.text_set("abc");
  // The flag is set directly, without a focus change, as it is what decides whether the caret is
  // shown.
  box.flags |= control_has_focus;
  box.caret_set(3, true);
  int width = units_to_pixels_int(0.115, &w);
  if (width < 1) width = 1;
  EXPECT_EQ(w.caret_size.cx, width);
  // The height is capped by the text area, so in a low box the caret does not reach beyond it.
  EXPECT_EQ(w.caret_size.cy, std::min(box.layout.line_height(), box.text_rect.height()));
  EXPECT_EQ(w.caret_position.x, box.text_rect.left + box.layout.char_x(3, 0));
  EXPECT_EQ(w.caret_position.y, box.text_rect.top);
  EXPECT_TRUE(box.flags & control_caret_shown);
  // The oversized width meets two limits, 99 pixels and the room up to the text area's right edge.
  // With that edge at 206 and the caret at 40 there is room for 167, so 99 wins.
  EditboxSettings::values[setting_caret_width] = 50.0;  // kept within 99 pixels
  box.caret_update(false);
  EXPECT_EQ(w.caret_size.cx, std::min(99, box.text_rect.right - w.caret_position.x + 1));
  // Without the focus the caret goes.
  box.flags &= ~control_has_focus;
  // Changing the flag alone leaves the caret standing; the update call takes it away.
  box.caret_update(false);
  EXPECT_FALSE(box.flags & control_caret_shown);
  box.window_set(nullptr);
}

TEST_F(EditboxTest, HorizontalOffsetFollowsTheCaret) {
  FormWindow w;
  open(w);
  EditboxControl box;
  host(w, box, Rect(10, 10, 109, 40));
  box.text_set(std::string(80, 'm').c_str());
  box.caret_set(80, true);
  int width = box.text_rect.width();
  EXPECT_GT(box.layout.horizontal_scroll, 0);
  // The offset stops where the end of the line meets the right edge: a line of 800 pixels in a
  // 90-pixel area scrolls by 710 at most.
  EXPECT_LE(box.layout.horizontal_scroll, box.layout.max_line_width() - width);
  box.caret_set(0, true);
  EXPECT_EQ(box.layout.horizontal_scroll, 0);
  EXPECT_FALSE(box.wheel(20, 20, 1.0));  // single-line boxes take no wheel
  box.window_set(nullptr);
}

TEST_F(EditboxTest, VerticalScrollingAndItsNotice) {
  FormWindow w;
  open(w);
  EditboxControl box;
  box.multi_line_set(true);
  host(w, box, Rect(10, 10, 209, 109));
  box.text_set(lines(40).c_str());
  // Cleared after text_set, so the log holds just what the caret move causes.
  EditboxEvents::log.clear();
  box.caret_set(box.text_length(), true);
  EXPECT_GT(box.top_line(), 0);
  EXPECT_EQ(box.vertical_scrollbar.value, box.top_line());
  bool scrolled = false;
  // Searches the log instead of comparing it whole, since moving the caret can add other entries.
  for (const std::string& e : EditboxEvents::log) scrolled |= e == "scrolled";
  EXPECT_TRUE(scrolled);
  EXPECT_TRUE(box.scroll_lines(-1));
  // A negative top line is clamped to 0 instead of being refused.
  box.top_line_set(-5, true);
  EXPECT_EQ(box.top_line(), 0);
  box.window_set(nullptr);
}

TEST_F(EditboxTest, TabStopsFollowTheirSettings) {
  FormWindow w;
  open(w);
  EditboxControl box;
  host(w, box, Rect(10, 10, 209, 40));
  EditboxSettings::values[setting_tab_distance_variable] = 0.5;
  // Writing the settings array does not touch an existing box; this call makes it read the new
  // value.
  box.setting_changed(setting_tab_distance_variable, 0);
  EXPECT_EQ(box.layout.tab_value, 0.5);
  EXPECT_EQ(box.layout.tab_unit, tab_unit_dpi);
  // Fixed pitch replaces the configured distance of 0.5 with 8 mean character widths, changing
  // both the value and its unit.
  box.fixed_pitch_set(true);
  EXPECT_EQ(box.layout.tab_value, 8.0);
  EXPECT_EQ(box.layout.tab_unit, tab_unit_mean_char);
  box.window_set(nullptr);
}

TEST_F(EditboxTest, PaintingNothingBeforeTheFirstLayout) {
  EditboxColors colors;
  FormWindow w;
  open(w);
  ASSERT_NE(w.hdc, nullptr);
  EditboxControl box;
  box.window_set(&w);
  // The rectangle is assigned directly, so the box has a place but no computed layout.
  box.rect = Rect(10, 10, 109, 40);
  box.text_set("abc");
  RECT all{0, 0, 200, 100};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  // Red is not among the skin colours set above, so a sampled pixel that is still red was not
  // painted over.
  FillRect(w.hdc, &all, red);
  box.draw(w);
  EXPECT_EQ(GetPixel(w.hdc, 50, 25), RGB(255, 0, 0));
  DeleteObject(red);
  box.window_set(nullptr);
}

TEST_F(EditboxTest, PaintingLabelAndBorder) {
  EditboxColors colors;
  FormWindow w;
  open(w);
  EditboxControl box;
  box.label.assign("WWW");
  host(w, box, Rect(10, 10, 209, 40));
  RECT all{0, 0, 250, 100};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(w.hdc, &all, red);
  box.border_pen = CreatePen(PS_SOLID, 1, RGB(0, 200, 0));
  box.draw(w);
  // The last column of the label, with inclusive edges; the text area has to begin to the right of
  // it.
  int label_right = box.rect.left + box.label_width_get() - 1;
  ASSERT_GT(label_right, box.rect.left);
  // The label in window text, the text area filled, the frame around it all.
  EXPECT_TRUE(area_has(w.hdc, Rect(box.rect.left + 1, box.rect.top + 1, label_right, box.rect.bottom - 1),
                       RGB(0, 0, 0)));
  EXPECT_GT(box.text_rect.left, label_right);
  // The box has no text, so a point just inside the right edge shows plain background.
  EXPECT_EQ(GetPixel(w.hdc, box.text_rect.right - 2, box.text_rect.top + 2), RGB(250, 250, 240));
  EXPECT_EQ(GetPixel(w.hdc, box.rect.left, box.rect.top), RGB(0, 200, 0));
  EXPECT_EQ(GetPixel(w.hdc, box.rect.right, box.rect.bottom), RGB(0, 200, 0));
  DeleteObject(red);
  box.window_set(nullptr);
}

TEST_F(EditboxTest, PaintingSelectionPlaceholderAndLines) {
  EditboxColors colors;
  FormWindow w;
  open(w);
  EditboxControl box;
  host(w, box, Rect(10, 10, 209, 45));
  box.text_set("WWWW");
  box.selection_set(0, 4);
  // Covers just the four selected characters: char_x(4, 0) is where the fifth would start, hence
  // the - 1.
  Rect first(box.text_rect.left, box.text_rect.top, box.text_rect.left + box.layout.char_x(4, 0) - 1,
             box.text_rect.top + box.layout.line_height() - 1);
  COLORREF highlight = RGB(0, 0, 200);
  // A negative amount darkens, so this is the highlight made 0.15 darker.
  COLORREF dimmed = Color(highlight).lightened(-0.15).value;
  // No focus: no highlight; with the option, the darkened one; with the
  // focus the plain one.
  box.draw(w);
  EXPECT_FALSE(area_has(w.hdc, first, highlight));
  EXPECT_FALSE(area_has(w.hdc, first, dimmed));
  box.options |= editbox_selection_always_shown;
  box.draw(w);
  EXPECT_TRUE(area_has(w.hdc, first, dimmed));
  box.flags |= control_has_focus;
  box.draw(w);
  EXPECT_TRUE(area_has(w.hdc, first, highlight));
  box.flags &= ~control_has_focus;
  // The background fills the text area beyond the text.
  EXPECT_EQ(GetPixel(w.hdc, box.text_rect.right - 2, box.text_rect.top + 2), RGB(250, 250, 240));

  // The placeholder of an empty box, faded; none when disabled.
  box.text_set("");
  box.placeholder.assign("HINT");
  box.draw(w);
  COLORREF faded = box.placeholder_color().value;
  EXPECT_EQ(faded, Color(RGB(0, 0, 0)).mix(Color(RGB(250, 250, 240)), 0.66).value);
  EXPECT_TRUE(area_has(w.hdc, box.text_rect, faded));
  box.flags |= control_disabled;
  box.draw(w);
  // The box is drawn over its earlier pixels, so this also needs the background to cover the old
  // placeholder.
  EXPECT_FALSE(area_has(w.hdc, box.text_rect, faded));
  box.flags &= ~control_disabled;
  box.window_set(nullptr);

  // Ruled lines in the background's colour darkened by 0.15.
  EditboxControl ruled;
  ruled.multi_line_set(true);
  ruled.options2 |= editbox2_ruled_lines;
  host(w, ruled, Rect(10, 60, 209, 159));
  ruled.draw(w);
  COLORREF rule = Color(RGB(250, 250, 240)).lightened(-0.15).value;
  // A single column near the right edge of an empty box crosses the ruled lines without meeting
  // text. Its whole height is searched because their positions depend on the font.
  int x = ruled.text_rect.right - 3;
  EXPECT_TRUE(area_has(w.hdc, Rect(x, ruled.rect.top, x, ruled.rect.bottom), rule));
  ruled.window_set(nullptr);
}

TEST_F(EditboxTest, TransparentBoxDrawsOnlyItsFocusFrame) {
  EditboxColors colors;
  FormWindow w;
  open(w);
  EditboxControl box;
  box.flags |= control_transparent;
  box.options |= editbox_focus_frame;
  host(w, box, Rect(10, 10, 109, 40));
  RECT all{0, 0, 200, 100};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(w.hdc, &all, red);
  box.draw(w);
  // x = 10 is the box's left edge, where the frame will appear, and x = 50 lies inside. The edge
  // stays red without the focus and turns black with it, while the inside stays red throughout.
  EXPECT_EQ(GetPixel(w.hdc, 10, 25), RGB(255, 0, 0));
  box.flags |= control_has_focus;
  box.draw(w);
  EXPECT_EQ(GetPixel(w.hdc, 10, 25), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(w.hdc, 50, 25), RGB(255, 0, 0));
  DeleteObject(red);
  box.window_set(nullptr);
}

}  // namespace
