/*
 * Renders real windows into bitmaps and onto the clipboard, then reads single pixels or header
 * fields back, and drives font measuring, drag detection and the drop menu through replaceable
 * functions. The window parts get distinct flat colours, so one sampled pixel tells which layer
 * was painted there. A replaced clock, mouse button or menu chooser makes timing and choices
 * exact. DrawingTest resets these functions after each of its tests, before the shared fixture
 * dispatches the remaining messages. The two plain TEST cases at the end run without that fixture
 * and create no window.
 */
#include "qx/window/window_drawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw_test_support.h"
#include "qx/system/clipboard.h"
#include "qx/window/command_hooks.h"
#include "qx/window/font_gdi.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/menu.h"
#include "qx/window/window_seams.h"
#include "window_fixture.h"

namespace {

// COLORREF order is 0x00BBGGRR, so the high byte is blue and the low byte is red.
constexpr uint32_t frame_blue = 0xFF0000;
constexpr uint32_t back_green = 0x00FF00;
constexpr uint32_t content_red = 0x0000FF;
constexpr uint32_t child_yellow = 0x00FFFF;

class PaintWindow : public WindowBase {
 public:
  int paints = 0;
  // Stays -1 until a paint happens, then holds 1 if the inner render was accepted and 0 if it was
  // refused.
  int nested = -1;
  void paint_content(Canvas& canvas) override {
    ++paints;
    // Tries to render from within a paint. An accepted call would come back to paint_content and
    // recurse, so the render test expects a refusal.
    nested = render_to(canvas, 0, 0, 0) ? 1 : 0;
    HBRUSH red = CreateSolidBrush(content_red);
    // FillRect leaves out the right and bottom edges, so pixels 2 to 5 turn red: (1,1) still shows
    // the background and (3,3) the content.
    RECT r{2, 2, 6, 6};
    FillRect(canvas.hdc_get(), &r, red);
    DeleteObject(red);
  }
};

void frame_blue_paint(WindowBase& window, Canvas& canvas) {
  RECT outer_r{};
  GetWindowRect(window.hwnd, &outer_r);
  Rect outer(outer_r.left, outer_r.top, outer_r.right - 1, outer_r.bottom - 1);
  HBRUSH blue = CreateSolidBrush(frame_blue);
  // Rect has inclusive edges, so the size needs + 1. Painting starts at 0,0 even when the window
  // is rendered at 10,20, which means the canvas origin must already be shifted.
  RECT r{0, 0, outer.right - outer.left + 1, outer.bottom - outer.top + 1};
  FillRect(canvas.hdc_get(), &r, blue);
  DeleteObject(blue);
}

class DrawingTest : public WindowTest {
 protected:
  // The fakes go first because WindowTest::TearDown dispatches waiting messages, which could still
  // call them.
  void TearDown() override {
    render_frame_paint_set(nullptr);
    window_tick_count_set(nullptr);
    drag_button_down_function_set(nullptr);
    drop_menu_chooser_set(nullptr);
    WindowTest::TearDown();
  }
};

}  // namespace

TEST_F(DrawingTest, ControlFontHeightWithoutAFontIs20) {
  WindowBase w;
  if (!screen_canvas.hdc_get()) screen_canvas.screen_dc_attach();
  {
    // No font can be made.
    FontGdi failing;
    failing.create_font = [](const LOGFONTA*) -> HFONT { return nullptr; };
    FontGdi saved = font_gdi_set(&failing);
    // A font cached earlier would hide the failing create_font. The second emptying, after the
    // restore, keeps results of the failure out of later measurements.
    screen_canvas.font_caches_empty();
    EXPECT_EQ(w.control_font_height(), 20);
    font_gdi_set(&saved);
    screen_canvas.font_caches_empty();
  }
  int height = w.control_font_height();
  EXPECT_GT(height, 1);
  int border = w.border_pixels() + units_to_pixels_int(edit_border_units, &w);
  EXPECT_EQ(w.edit_height(), height + 2 * border);
  int width = w.control_char_width();
  EXPECT_GT(width, 1);
  // The product is truncated, not rounded: a width of 7 gives 17.5 and so 17.
  EXPECT_EQ(w.length_scaled(2.5), static_cast<int>(width * 2.5));
  // Without a window handle the window's canvas gives no font (-1).
  EXPECT_EQ(w.text_height_edit(control_font_spec()), -1 + 2 * border);
}

TEST_F(DrawingTest, WorkAreas) {
  WindowBase w;
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // RECT excludes its right and bottom edges while Rect includes them: a work area 1920 wide ends
  // at 1919.
  Rect primary(work.left, work.top, work.right - 1, work.bottom - 1);
  EXPECT_EQ(w.work_area_get(), primary);
  EXPECT_EQ(w.work_area_of_owner_or_self(), primary);
  EXPECT_EQ(w.owner_work_area(Rect(10, 10, 50, 50)), primary);
  ASSERT_TRUE(w.create_with_style(0x3F));
  EXPECT_EQ(w.work_area_get(), primary);
  w.close(close_no_ask);
}

TEST_F(DrawingTest, RenderDrawsFrameBackgroundContentAndChildrenAtTheirOffsets) {
  render_frame_paint_set(frame_blue_paint);
  PaintWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  // Creation loads the background from skin element 0; set it afterwards.
  w.background.color1 = back_green;
  SetWindowPos(w.hwnd, nullptr, 100, 100, 200, 150, SWP_NOZORDER | SWP_NOACTIVATE);
  WindowBase child;
  // The parent handle must be set before creation, since the child style needs a parent window.
  child.parent_hwnd = w.hwnd;
  ASSERT_TRUE(child.create_with_style(creation_child | creation_show));
  child.background.color1 = child_yellow;
  SetWindowPos(child.hwnd, nullptr, 50, 40, 30, 20, SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(child.hwnd, SW_SHOWNA);

  RECT outer_r{};
  GetWindowRect(w.hwnd, &outer_r);
  Rect outer(outer_r.left, outer_r.top, outer_r.right - 1, outer_r.bottom - 1);
  Point client = w.client_origin_screen();
  // Distance from the window's corner to its client corner. Every client sample below adds it to
  // the render offset 10,20.
  int cx = client.x - outer.left, cy = client.y - outer.top;
  ASSERT_GT(cy, 0) << "the window has a caption";
  ASSERT_LT(cy, 60) << outer.left << "," << outer.top << " " << client.x << "," << client.y;
  ASSERT_EQ(outer.right - outer.left + 1, 200);
  DibCanvas target(260, 200, 0);
  ASSERT_TRUE(w.render_to(target.canvas, 10, 20, 0));
  EXPECT_EQ(w.nested, 0) << "a render inside a render answers false";
  EXPECT_EQ(target.pixel(10 + 1, 20 + 1), frame_blue);
  EXPECT_EQ(target.pixel(10 + cx + 1, 20 + cy + 1), back_green);
  EXPECT_EQ(target.pixel(10 + cx + 3, 20 + cy + 3), content_red);
  // The child lies at 50,40 with size 30 by 20, so adding 15,10 samples its middle.
  EXPECT_EQ(target.pixel(10 + cx + 50 + 15, 20 + cy + 40 + 10), child_yellow);
  EXPECT_EQ(target.pixel(5, 5), 0u) << "outside the window";
  EXPECT_EQ(w.render_running, 0);

  // Cut corners: the corner squares go white, the region clips the rest.
  HRGN round = CreateRoundRectRgn(0, 0, 201, 151, 40, 40);
  // After a successful call the system owns the region, so it is not deleted here.
  SetWindowRgn(w.hwnd, round, FALSE);
  target.fill(0);
  ASSERT_TRUE(w.render_to(target.canvas, 10, 20, 0));
  EXPECT_EQ(target.pixel(10, 20), 0xFFFFFFu);
  EXPECT_EQ(target.pixel(10 + 199, 20 + 149), 0xFFFFFFu);
  EXPECT_EQ(target.pixel(10 + 100, 20 + 1), frame_blue);
  child.close(close_no_ask);
  w.close(close_no_ask);
  EXPECT_FALSE(w.render_to(target.canvas, 0, 0, 0)) << "no window";
}

TEST_F(DrawingTest, TheImageCommandPutsTheWindowOnTheClipboard) {
  command_hooks_clear();
  command_hook_add(window_image_command);
  PaintWindow w;
  w.background.color1 = back_green;
  ASSERT_TRUE(w.create_with_style(0x3F));
  SetWindowPos(w.hwnd, nullptr, 100, 100, 120, 90, SWP_NOZORDER | SWP_NOACTIVATE);
  // Emptied first so that an image left by something else cannot satisfy the check.
  clipboard_clear();
  w.command_send(command_image_to_clipboard);
  String dib;
  ASSERT_TRUE(clipboard_get_dib(dib));
  ASSERT_GE(dib.length, static_cast<int>(sizeof(BITMAPINFOHEADER)));
  const BITMAPINFOHEADER* header = reinterpret_cast<const BITMAPINFOHEADER*>(dib.c_str());
  EXPECT_EQ(header->biWidth, 120);
  // A DIB stored top-down has a negative height, so only the magnitude is compared.
  EXPECT_EQ(abs(header->biHeight), 90);
  w.close(close_no_ask);
  command_hooks_clear();
}

namespace {
uint32_t now_ms = 0;
uint32_t fake_ticks() { return now_ms; }
bool button_held = true;
bool fake_button(int) { return button_held; }

class DragWindow : public WindowBase {
 public:
  int begins = 0;
  Point press;
  int button = -1;
  void* payload = nullptr;
  void drag_begin(const Point& p, int b, void* data) override {
    ++begins;
    press = p;
    button = b;
    payload = data;
  }
};
}  // namespace

TEST_F(DrawingTest, DragDetectionWaitsTwoHundredMilliseconds) {
  window_tick_count_set(fake_ticks);
  drag_button_down_function_set(fake_button);
  button_held = true;
  DragWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  ShowWindow(w.hwnd, SW_SHOWNOACTIVATE);
  int payload = 0;
  // With the press at 1000, time 1150 is too early, 1300 is late enough but (8,8) lies inside the
  // start rectangle, and 1200 is exactly 200 ms and starts the drag.
  w.clicks[0].press_time = 1000;
  w.clicks[0].press_point = Point(5, 5);
  w.drag_start_set(0, Rect(0, 0, 10, 10), &payload);
  now_ms = 1150;
  EXPECT_FALSE(w.drag_detect(Point(50, 50)));
  EXPECT_EQ(w.drag_button, 0) << "still armed";
  now_ms = 1300;
  EXPECT_FALSE(w.drag_detect(Point(8, 8))) << "inside the start rectangle";
  now_ms = 1200;
  EXPECT_TRUE(w.drag_detect(Point(50, 50)));
  EXPECT_EQ(w.begins, 1);
  // drag_begin gets the point of the press, not the point where the drag was detected.
  EXPECT_EQ(w.press, Point(5, 5));
  EXPECT_EQ(w.button, 0);
  EXPECT_EQ(w.payload, &payload);
  EXPECT_EQ(w.drag_button, -1) << "disarmed";
  EXPECT_FALSE(w.drag_detect(Point(50, 50)));

  // A released button disarms.
  w.drag_start_set(0, Rect(0, 0, 10, 10), nullptr);
  button_held = false;
  // Time and position would both allow a drag here, so only the released button can stop it.
  now_ms = 5000;
  EXPECT_FALSE(w.drag_detect(Point(50, 50)));
  EXPECT_EQ(w.drag_button, -1);
  EXPECT_EQ(w.begins, 1);
  w.close(close_no_ask);
}

namespace {
std::vector<std::string> shown;
int choice = 0;
// Stands in for the menu on screen: it notes the entry texts and answers at once with the preset
// choice.
int fake_chooser(WindowBase&, Menu& menu, const Point&) {
  shown.clear();
  for (int i = 0; i < menu.count(); ++i) shown.push_back(menu.option_at(i)->text.c_str());
  return choice;
}
}  // namespace

TEST_F(DrawingTest, TheDropMenuSetsTheChosenEffect) {
  drop_menu_chooser_set(fake_chooser);
  WindowBase w;
  // A choice replaces the low three bits and keeps the top one: 0x80000007 with copy gives
  // 0x80000001. Cancel clears the low bits, a dismissed menu (0) leaves the effects alone, and
  // both answer true.
  struct Case {
    int chosen;
    bool links;
    DWORD before;
    DWORD after;
    bool result;
  } cases[] = {
      {command_drop_copy, false, 0x80000007u, 0x80000001u, false},
      {command_drop_move, false, 0x3u, 0x2u, false},
      {command_drop_link, true, 0x3u, 0x4u, false},
      {command_drop_cancel, false, 0x80000003u, 0x80000000u, true},
      {0, false, 0x3u, 0x3u, true},
  };
  for (const Case& c : cases) {
    choice = c.chosen;
    DWORD effects = c.before;
    EXPECT_EQ(w.drop_menu_show(Point(1, 1), effects, c.links), c.result) << c.chosen;
    EXPECT_EQ(effects, c.after) << c.chosen;
  }
  choice = command_drop_move;
  DWORD effects = 3;
  w.drop_menu_show(Point(1, 1), effects, false);
  EXPECT_EQ(shown, (std::vector<std::string>{"&Copy here", "&Move here", "", "Cancel\tEsc"}));
  // The call before left effects at 2, yet copy is still listed: the links flag adds the shortcut
  // entry, and the effects do not filter the list.
  w.drop_menu_show(Point(1, 1), effects, true);
  EXPECT_EQ(shown, (std::vector<std::string>{"&Copy here", "&Move here", "Create &shortcut", "", "Cancel\tEsc"}));

  DropRecord record;
  DWORD variable = 7;
  // This overload writes the result through the record's pointer, so 7 becomes 1 in the caller's
  // variable.
  record.effect = &variable;
  choice = command_drop_copy;
  EXPECT_FALSE(w.drop_menu_show(record, false));
  EXPECT_EQ(variable, 1u);
}

TEST(PlainText, DashesHyphensAndNoBreakSpacesBecomePlain) {
  // The literals are split because a hex escape would swallow a following b or c as another digit.
  // Blanks at both ends are trimmed, including those that come from a no-break space.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"\xA0leading", "leading"},
      {"a\x96" "b\xAD" "c", "a-b-c"},
      {" x\xA0y \t", "x y"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_TRUE(plain_text_prepare(String(c.in)).equals(c.out)) << c.in;
  ASSERT_TRUE(plain_text_copy(String("\xA0" "copied\x96")));
  String text;
  ASSERT_TRUE(clipboard_get_text(text));
  EXPECT_TRUE(text.equals("copied-"));
}

TEST(DropShadow, ChildrenAndFrameworkPaintedWindowsHaveNone) {
  WindowBase w;
  EXPECT_FALSE(w.drop_shadow_wanted());
  // With another class name the child style alone has to rule the shadow out.
  w.class_name = String("Other class");
  w.creation_style |= creation_child;
  EXPECT_FALSE(w.drop_shadow_wanted());
}
