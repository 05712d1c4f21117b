// ListboxControl layout, scrolling and painting: rows, the scroll bar, the
// button row and the header band; the pixels of the window's own DC and the
// texts written, read from metafile records.
#include <string>

#include "listbox_fixture.h"
#include "drawn_texts.h"
#include "qx/system/busy_state.h"
#include "qx/window/canvas.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"

namespace {

// The texts the list writes when drawn, each followed by "|".
std::wstring drawn_texts(ListboxControl& list) { return control_drawn_texts(list); }

// Paints the window now and reads a pixel of its own DC.
COLORREF window_pixel(FormWindow& w, int x, int y) {
  InvalidateRect(w.hwnd, nullptr, FALSE);
  UpdateWindow(w.hwnd);
  HDC dc = GetDC(w.hwnd);
  COLORREF c = GetPixel(dc, x, y) & 0xFFFFFF;
  ReleaseDC(w.hwnd, dc);
  return c;
}

// Sets a skin element's colour for the length of a test.
class ElementColor {
 public:
  ElementColor(int element, uint32_t color) : element_(element), saved_(*skin_element_surface(element)) {
    skin_element_surface(element)->color_set(color);
  }
  ~ElementColor() { *skin_element_surface(element_) = saved_; }
  ElementColor(const ElementColor&) = delete;
  ElementColor& operator=(const ElementColor&) = delete;

 private:
  int element_;
  Surface saved_;
};

class ListboxLayoutTest : public ListboxTest {
 protected:
  // A list of n entries "e0".. in the window, 4.5 rows high.
  static void make(FormWindow& w, ListboxControl& list, int n) {
    host_list(w, list, Rect(10, 10, 200, 100));
    for (int i = 0; i < n; ++i) list.entry_add(("e" + std::to_string(i)).c_str(), i);
    int rh = list.row_height_get();
    list.rect_set(Rect(10, 10, 200, 10 + 2 * list.padding + 4 * rh + rh / 2 - 1));
  }
};

}  // namespace

TEST_F(ListboxLayoutTest, RowsTopLimitsAndTheScrollBar) {
  FormWindow w;
  open(w);
  ListboxControl list;
  make(w, list, 10);
  EXPECT_EQ(list.rows_full, 4);
  EXPECT_EQ(list.rows_shown, 5);
  EXPECT_GT(list.scrollbar_width, 0);
  EXPECT_TRUE(list.vbar.is_shown());
  list.top_entry_set(100);
  EXPECT_EQ(list.top, 7);
  list.top_entry_set(0);
  list.scroll_to_entry(9, list_scroll_to_top);
  EXPECT_EQ(list.top, 6);
  list.scroll_to_entry(0, list_scroll_minimal);
  EXPECT_EQ(list.top, 0);
  list.scroll_to_entry(5, list_scroll_centred);
  EXPECT_EQ(list.top, 4);
  EXPECT_EQ(list.vbar.value, 4);
  EXPECT_EQ(list.entry_rect(5).top, list.entries_area().top + list.row_height);
  EXPECT_TRUE(list.is_entry_visible(8));
  EXPECT_FALSE(list.is_entry_visible(9));
  list.window_set(nullptr);
}

TEST_F(ListboxLayoutTest, NoBarWhenTheEntriesFitAndAHiddenBarStillWheels) {
  FormWindow w;
  open(w);
  ListboxControl list;
  make(w, list, 3);
  EXPECT_EQ(list.scrollbar_width, 0);
  EXPECT_FALSE(list.vbar.is_shown());
  EXPECT_FALSE(list.wheel(20, 20, -1.0));
  for (int i = 3; i < 10; ++i) list.entry_add("more");
  list.list_flags |= list_bar_hidden;
  list.layout_update();
  EXPECT_EQ(list.scrollbar_width, 0);
  EXPECT_FALSE(list.vbar.is_shown());
  EXPECT_TRUE(list.wheel(20, 20, -1.0));
  EXPECT_EQ(list.top, std::min(wheel_scroll_lines(), 7));
  list.window_set(nullptr);
}

TEST_F(ListboxLayoutTest, PreferredHeightButtonRowAndHeaderBand) {
  FormWindow w;
  open(w);
  ListboxControl list;
  make(w, list, 2);
  int rh = list.row_height_get();
  EXPECT_EQ(list.height_preferred_get(0), 4 * rh + 2 * list.padding + 1);
  list.feature_button_add_add(list_button_style_glyph);
  int button = list.feature_buttons.get(0)->button->height_preferred_get(0);
  EXPECT_EQ(list.height_preferred_get(0), 4 * rh + 2 * list.padding + 1 + button);
  list.rect_set(Rect(10, 10, 200, 10 + 4 * button));
  EXPECT_EQ(list.button_row_height(), button);
  EXPECT_TRUE(list.feature_buttons.get(0)->button->is_shown());
  EXPECT_EQ(list.content_rect.bottom, list.rect.bottom - button - list.padding);
  list.rect_set(Rect(10, 10, 200, 10 + 2 * button - 2));
  EXPECT_EQ(list.button_row_height(), 0);
  EXPECT_FALSE(list.feature_buttons.get(0)->button->is_shown());
  list.watermark.assign("Band");
  list.layout_update();
  EXPECT_GT(list.header_height(), 0);
  EXPECT_EQ(list.content_rect.top, list.rect.top + list.header_height() + list.padding);
  std::wstring texts = drawn_texts(list);
  EXPECT_EQ(texts.substr(0, 5), L"Band|");
  list.window_set(nullptr);
}

// Beside the feature buttons the row shows the window's background: the
// list paints nothing there, so it must not hide the window there either.
TEST_F(ListboxLayoutTest, TheButtonRowBesideTheButtonsShowsTheWindow) {
  ListWindow w;
  open(w);
  ElementColor back(element_listbox_background, 0x0000FF);
  ListboxControl list;
  make(w, list, 2);
  // Drawn first without the row: the list's own background fills its rect.
  list.rect_set(Rect(10, 10, 200, 109));
  COLORREF window = window_pixel(w, 5, 5);  // outside every control
  int x = 150, y = list.rect.bottom - 2;
  ASSERT_EQ(window_pixel(w, x, y), 0x0000FFu);
  list.feature_button_add_add(list_button_style_glyph);
  list.layout_update();
  ASSERT_EQ(list.button_row_height(), list.feature_buttons.get(0)->button->height_preferred_get(0));
  int button = list.button_row_height();
  ASSERT_LT(list.feature_buttons.get(0)->button->rect.right, x);
  EXPECT_EQ(window_pixel(w, x, y), window);
  // Above the row the list is opaque as before.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  list.opaque_region_add(region);
  RECT box{};
  EXPECT_EQ(GetRgnBox(region, &box), SIMPLEREGION);
  EXPECT_EQ(Rect(box.left, box.top, box.right, box.bottom), Rect(10, 10, 201, list.rect.bottom - button + 1));
  DeleteObject(region);
  list.window_set(nullptr);
}

TEST_F(ListboxLayoutTest, DrawsShownRowsAndSkipsAPartialRowWhenAsked) {
  FormWindow w;
  open(w);
  ListboxControl list;
  make(w, list, 10);
  list.entry_add_w(L"\u0101wide");
  list.top_entry_set(6);
  EXPECT_EQ(drawn_texts(list), L"e6|e7|e8|e9|\u0101wide|");
  list.list_flags |= list_whole_rows_only;
  EXPECT_EQ(drawn_texts(list), L"e6|e7|e8|e9|");
  list.current_glyph = 3;
  list.window_set(nullptr);
}

TEST_F(ListboxLayoutTest, SelectedRowsAreFilledButACheckListShowsBoxesOnly) {
  ListWindow w;
  open(w);
  ElementColor back(element_listbox_background, 0xFFFFFF);
  ElementColor high(element_highlight2_background, 0x0000FF);
  ListboxControl list;
  make(w, list, 3);
  list.current_entry_set(1, list_change_plain);
  Rect row = list.entry_rect(1);
  int x = row.right - 2, y = row.top + list.row_height / 2;
  EXPECT_EQ(window_pixel(w, x, y), 0x0000FFu);
  EXPECT_EQ(window_pixel(w, x, list.entry_rect(0).top + 2), 0xFFFFFFu);
  list.window_set(nullptr);

  ListboxControl check(ListboxControl::CheckList{});
  make(w, check, 3);
  check.entry_selected_set(1, true);
  EXPECT_EQ(window_pixel(w, x, y), 0xFFFFFFu);
  check.window_set(nullptr);
}

