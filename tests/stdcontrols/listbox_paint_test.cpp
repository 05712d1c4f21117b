// ListboxControl painting details and showing: the focus frame, the hover
// that ends when the cursor leaves, and the first entry selected on show.
#include "listbox_fixture.h"
#include "qx/window/glyph_pictures.h"
#include "qx/window/pen.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"
#include "qx/window/window_seams.h"

namespace {

// Changes several skin elements' colours for the length of a test. The surfaces belong to the skin
// and outlive the test, so the constructor keeps a copy of each whole surface and the destructor
// writes it back, also when an ASSERT leaves the test early.
class ElementColors {
 public:
  explicit ElementColors(std::initializer_list<std::pair<int, uint32_t>> colors) {
    for (const auto& c : colors) {
      // The copy must come before color_set, or the test colour itself would be restored. List an
      // element once: copies are written back in list order, so a second copy, already holding the
      // first test colour, would win.
      saved_.push_back({c.first, *skin_element_surface(c.first)});
      skin_element_surface(c.first)->color_set(c.second);
    }
  }
  ~ElementColors() {
    for (auto& s : saved_) *skin_element_surface(s.first) = s.second;
  }
  ElementColors(const ElementColors&) = delete;
  ElementColors& operator=(const ElementColors&) = delete;

 private:
  std::vector<std::pair<int, Surface>> saved_;
};

}  // namespace

// How many pixels of the colour the window shows along the row's edges.
static int frame_pixels(FormWindow& w, const Rect& row, COLORREF color) {
  // Repaints at once, so fields a test has just written directly, such as hot_entry, already count
  // in the pixels read below.
  InvalidateRect(w.hwnd, nullptr, FALSE);
  UpdateWindow(w.hwnd);
  Point a(row.left, row.top), b(row.right, row.bottom);
  // Row rectangles are logical while GetPixel takes client coordinates, so both corners are
  // converted first.
  w.point_logical_to_client(a);
  w.point_logical_to_client(b);
  HDC dc = GetDC(w.hwnd);
  int n = 0;
  // Only the top and bottom edges are walked, with both ends included. GetPixel returns 0xFFFFFFFF
  // outside the visible area, which the mask turns into white, so do not count white here.
  for (int x = a.x; x <= b.x; ++x)
    for (int y : {a.y, b.y}) n += (GetPixel(dc, x, y) & 0xFFFFFF) == color;
  ReleaseDC(w.hwnd, dc);
  return n;
}

TEST_F(ListboxTest, TheFocusFrameNeedsFocusTextAndNoHotEntry) {
  ListWindow w;
  open(w);
  ElementColors colors{{element_listbox_background, 0xFFFFFF},
                       {element_highlight2_background, 0xFF0000},
                       {element_highlight2_text, 0x00FF00}};
  ListboxControl list;
  host_list(w, list, Rect(10, 10, 200, 150));
  // The test writes hot_entry itself, so tracking of the real cursor is kept out of it.
  list.hover_tracking = 0;
  fill(list, {"a", "b", ""});
  list.current_entry_set(1, list_change_plain);
  Rect row = list.entry_rect(1);
  EXPECT_EQ(frame_pixels(w, row, 0x00FF00), 0) << "no focus: no frame";
  ASSERT_TRUE(w.focus_to(&list, true));
  // The bound is loose on purpose: it asks for a visible frame without fixing its pattern or its
  // exact number of pixels.
  EXPECT_GT(frame_pixels(w, row, 0x00FF00), 10) << "focused: the frame in the text colour";
  list.hot_entry = 0;
  EXPECT_EQ(frame_pixels(w, row, 0x00FF00), 0) << "an entry is hot: no frame";
  list.hot_entry = -1;
  list.current_entry_set(2, list_change_plain);
  EXPECT_EQ(frame_pixels(w, list.entry_rect(2), 0x00FF00), 0) << "an empty text: no frame";
  list.window_set(nullptr);
}

TEST_F(ListboxTest, TheHoverEndsWhenTheCursorLeaves) {
  ListWindow w;
  open(w);
  ListboxControl list;
  host_list(w, list, Rect(10, 10, 200, 150));
  fill(list, {"a", "b"});
  list.hover_tracking = 1;
  Rect row = list.entry_rect(1);
  // This hands the list a position without moving the real cursor. It makes the entry hot and puts
  // the list in the tick list, so that tick() can notice the cursor leaving.
  list.mouse_move(row.left + 3, row.top + 2, 0);
  EXPECT_EQ(list.hot_entry, 1);
  EXPECT_TRUE(list.flags & control_in_tick_list);
  // Windows keeps the cursor on the screen, so it lands at the far corner, away from the list;
  // tick() then clears the hot entry and leaves the tick list.
  SetCursorPos(5000, 5000);
  list.tick();
  EXPECT_EQ(list.hot_entry, -1);
  EXPECT_FALSE(list.flags & control_in_tick_list);
  // The flag wins over hover_tracking, which is still 1.
  list.list_flags |= list_no_hover;
  list.mouse_move(row.left + 3, row.top + 2, 0);
  EXPECT_EQ(list.hot_entry, -1);
  list.window_set(nullptr);
}

// The time that the replaced clock reports; a global, because a plain function used as the clock
// can capture nothing.
uint32_t listbox_ants_tick = 0;
uint32_t listbox_ants_tick_count() { return listbox_ants_tick; }

TEST_F(ListboxTest, TheHotEntrysAntsStepEvery150Ms) {
  ListWindow w;
  open(w);
  ListboxControl list;
  host_list(w, list, Rect(10, 10, 200, 150));
  fill(list, {"a", "b"});
  list.hover_tracking = 1;
  Rect row = list.entry_rect(1);
  POINT inside{(row.left + row.right) / 2, (row.top + row.bottom) / 2};
  // The client position is used first, because ClientToScreen below overwrites it with screen
  // coordinates. The real cursor has to follow to the same place, or the first tick() would end
  // the hover.
  list.mouse_move(inside.x, inside.y, 0);
  ASSERT_EQ(list.hot_entry, 1);
  ClientToScreen(w.hwnd, &inside);
  ASSERT_TRUE(SetCursorPos(inside.x, inside.y));
  listbox_ants_tick = 1000;
  TickCountFunction before = window_tick_count_set(listbox_ants_tick_count);
  marching_ants_reset(1000);
  // Flushes the paint still pending from the mouse move, so that later paints come from tick()
  // alone.
  UpdateWindow(w.hwnd);
  // The hot entry's frame takes the ants' next phase only when the tick
  // repaints it, once 150 ms have passed since the last step.
  struct Step {
    uint32_t tick;
    int phase;
  };
  // Counted from the reset at 1000: 1149 is 149 ms later and keeps phase 0, 1150 steps to 1. The
  // next step is due 150 ms after that, so 1299 still has phase 1 and 1300 gives 2.
  const Step steps[] = {{1100, 0}, {1149, 0}, {1150, 1}, {1299, 1}, {1300, 2}};
  for (const Step& s : steps) {
    listbox_ants_tick = s.tick;
    list.tick();
    // Nothing is invalidated here, so this paints only what tick() has invalidated.
    UpdateWindow(w.hwnd);
    EXPECT_EQ(marching_ants_phase(), s.phase) << "tick " << s.tick;
    EXPECT_EQ(list.hot_entry, 1);
  }
  // The loop uses only EXPECT, so a failed step still reaches this line and the real clock returns
  // for later tests.
  window_tick_count_set(before);
  list.window_set(nullptr);
}

TEST_F(ListboxTest, ShowingSortsAndSelectsTheFirstEntry) {
  ListWindow w;
  open(w);
  ListboxControl list;
  host_list(w, list, Rect(10, 10, 200, 150));
  list.shown_set(false);
  list.list_flags |= list_alphabetized | list_select_first_on_show;
  // "b" goes in before "a" while the list is hidden, so the order "a,b" checked after showing
  // cannot come from the order of adding.
  list.entry_add("b", 0, nullptr, list_add_bulk);
  list.entry_add("a", 0, nullptr, list_add_bulk);
  list.shown_set(true);
  EXPECT_EQ(texts(list), "a,b");
  EXPECT_EQ(list.current, 0);
  list.hot_entry = 1;
  list.shown_set(false);
  EXPECT_EQ(list.hot_entry, -1);
  list.window_set(nullptr);
}

// How many pixels of the colour the window shows inside r.
static int pixels_in(FormWindow& w, const Rect& r, COLORREF color) {
  // Like frame_pixels it repaints first, but the right and bottom edges of r are left out of the
  // count.
  InvalidateRect(w.hwnd, nullptr, FALSE);
  UpdateWindow(w.hwnd);
  Point a(r.left, r.top), b(r.right, r.bottom);
  w.point_logical_to_client(a);
  w.point_logical_to_client(b);
  HDC dc = GetDC(w.hwnd);
  int n = 0;
  for (int x = a.x; x < b.x; ++x)
    for (int y = a.y; y < b.y; ++y) n += (GetPixel(dc, x, y) & 0xFFFFFF) == color;
  ReleaseDC(w.hwnd, dc);
  return n;
}

// The marks drawn in an entry's row: a swatch fills the first square, a
// picture sits in the next one, and current_glyph is drawn at the right of
// the current entry only.
TEST_F(ListboxTest, SwatchPictureAndCurrentGlyphHaveTheirColumns) {
  ListWindow w;
  open(w);
  const COLORREF text = 0x00FF00, swatch = 0x0000FF, picture_color = 0xFF00FF;
  // The highlight has the same white as the list, so the current row's fill adds no colour of its
  // own. With the empty texts below, pixels in the text colour can come only from the glyph.
  ElementColors colors{{element_listbox_background, 0xFFFFFF},
                       {element_listbox_text, text},
                       {element_highlight2_background, 0xFFFFFF},
                       {element_highlight2_text, text}};
  ListboxControl list;
  host_list(w, list, Rect(10, 10, 200, 150));
  list.hover_tracking = 0;
  fill(list, {"", "", ""});
  list.entries.get(0)->swatch = static_cast<int32_t>(swatch);
  Picture* cross = glyph_picture(glyph_kind_cross, picture_color, 0);
  ASSERT_NE(cross, nullptr);
  list.entries.get(1)->picture.clone_from(cross);
  list.current_glyph = 2;
  list.current_entry_set(2, list_change_plain);
  struct Case {
    const char* what;
    int row;
    bool right;  // the row's last square, else its first
    COLORREF color;
    bool present;
  } cases[] = {
      {"swatch in the first square", 0, false, swatch, true},
      {"no swatch in the picture's row", 1, false, swatch, false},
      {"the picture in the first square", 1, false, picture_color, true},
      {"the current glyph at the right", 2, true, text, true},
      {"no glyph on another entry", 0, true, text, false},
      {"no glyph left of the current's last square", 2, false, text, false},
  };
  for (const Case& c : cases) {
    Rect row = list.entry_rect(c.row);
    int h = row.height();
    // A square as wide as the row is high, with both ends included: for h 16 and a right edge of
    // 200 it runs from 185 to 200.
    Rect square = c.right ? Rect(row.right - h + 1, row.top, row.right, row.bottom)
                          : Rect(row.left, row.top, row.left + h - 1, row.bottom);
    int n = pixels_in(w, square, c.color);
    if (c.present)
      EXPECT_GT(n, 3) << c.what;
    else
      EXPECT_EQ(n, 0) << c.what;
  }
  // A swatch above 0xFFFFFF is none.
  list.entries.get(0)->swatch = 0x1000000;
  Rect row0 = list.entry_rect(0);
  EXPECT_EQ(pixels_in(w, Rect(row0.left, row0.top, row0.left + row0.height() - 1, row0.bottom), swatch), 0);
  list.window_set(nullptr);
}
