// The help topic view over hand-built DrawLists: the page, highlight and
// selection pixels, the highlights of a query and their rectangles, the
// three selection modes through mouse messages with the message-time seam
// (quick click, short drag, long drag), double-click words, auto-scroll on
// ticks, keys, copying through the clipboard, the context menu with and
// without a selection, a rendition replaced while dragging, and a view
// with no rendition.
#include <windows.h>

#include <string>
#include <vector>

#include "form_fixture.h"
#include "qx/controls/key_modifiers.h"
#include "qx/forms/nqf_viewer.h"
#include "qx/system/busy_state.h"
#include "qx/system/clipboard.h"
#include "qx/window/input_hooks.h"
#include "qx/window/keyboard_input.h"
#include "tests/support/fake_ticks.h"
#include "tests/support/window_pixel.h"

namespace {

// Every character is this wide and every line this tall (layout units):
// at zoom 1 on a 96-dpi screen 10 and 20 pixels.
constexpr int char_units = 150;
constexpr int line_units = 300;

std::string text_of(const String& s) { return std::string(s.c_str(), s.length); }

// One text run per line at x 0, its rectangle as wide as its widths, a
// paragraph mark after each line.
void lines_add(DrawList& list, const std::vector<const char*>& lines) {
  int y = 0;
  for (const char* line : lines) {
    const int n = static_cast<int>(strlen(line));
    std::vector<int32_t> widths(n, char_units);
    list.text_add(Rect(0, y, n * char_units - 1, y + line_units - 1), line, n, widths.data(), 0);
    list.marker_add(draw_marker_break);
    y += line_units;
  }
  list.content_height = y;
}

struct Cursor {
  static inline POINT at{0, 0};
  static inline bool left_down = false;
  static BOOL get(POINT* out) {
    *out = at;
    return TRUE;
  }
  static SHORT WINAPI keys(int key) { return key == VK_LBUTTON && left_down ? static_cast<SHORT>(0x8000) : 0; }
};

class NQFViewerTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    InputSources mine{};
    mine.message_time = FakeTicks::get;
    mine.cursor_pos = [](POINT* out) { return Cursor::get(out) != FALSE; };
    saved_sources_ = input_sources_set(&mine);
    saved_keys_ = async_key_state_reader_set(Cursor::keys);
    FakeTicks::now = 50000;
    Cursor::left_down = false;
    lines_add(topic_, {"Alpha beta gamma", "Delta EPSILON zeta", "eta theta"});
  }
  void TearDown() override {
    async_key_state_reader_set(saved_keys_);
    input_sources_set(&saved_sources_);
    FormTest::TearDown();
  }

  // The viewer in a shown window, showing the topic.
  void show(FormWindow& w, NQFViewer& v, double zoom = 1.0) {
    open(w);
    v.zoom = zoom;
    v.window_set(&w);
    v.rect_set(Rect(10, 10, 409, 309));
    v.shown_set(true);
    v.rendition_set(&topic_);
    pump();
  }

  // A window point of a layout point (unscrolled).
  static POINT at_layout(NQFViewer& v, int x, int y) {
    Rect r = v.view_rect();
    return POINT{r.left + static_cast<int>(x * v.scale_x), r.top + static_cast<int>((y - v.scroll_y()) * v.scale_y)};
  }

  static void mouse(FormWindow& w, UINT message, POINT p, WPARAM keys) {
    SendMessageW(w.hwnd, message, keys, MAKELPARAM(p.x, p.y));
  }

  // Press, move (when the point changes) and release, the release `ms`
  // after the press.
  static void drag(FormWindow& w, POINT from, POINT to, uint32_t ms) {
    FakeTicks::now += 5000;  // no double click with the drag before
    mouse(w, WM_LBUTTONDOWN, from, MK_LBUTTON);
    if (from.x != to.x || from.y != to.y) {
      // The window drops a move to the point of the move before it.
      mouse(w, WM_MOUSEMOVE, from, MK_LBUTTON);
      mouse(w, WM_MOUSEMOVE, to, MK_LBUTTON);
    }
    FakeTicks::now += ms;
    mouse(w, WM_LBUTTONUP, to, 0);
  }

  // The viewer drawn on the window's own device context, one pixel of it
  // read back.
  static uint32_t paint_and_read(FormWindow& w, NQFViewer& v, POINT p) {
    v.draw(w);
    GdiFlush();
    return window_client_pixel(w.hwnd, p.x, p.y);
  }

  static std::string clipboard_text() {
    String s;
    clipboard_get_text(s);
    return text_of(s);
  }

  DrawList topic_;

 private:
  InputSources saved_sources_{};
  KeyStateReader saved_keys_ = nullptr;
};

TEST_F(NQFViewerTest, WithoutARenditionThePageIsWhiteAndCommandsDoNothing) {
  FormWindow w;
  open(w);
  NQFViewer v;
  EXPECT_EQ(v.kind, 20);
  EXPECT_EQ(v.kind, control_kind_help_view);
  v.window_set(&w);
  v.rect_set(Rect(10, 10, 409, 309));
  v.shown_set(true);
  Rect r = v.view_rect();
  EXPECT_EQ(paint_and_read(w, v, POINT{r.left + 5, r.top + 5}), 0xFFFFFFu);
  // The padding around the view is page too, not left unpainted.
  v.padding = 3;
  v.client_rect_calc();
  for (POINT corner : {POINT{10, 10}, POINT{409, 309}, POINT{11, 307}})
    EXPECT_EQ(paint_and_read(w, v, corner), 0xFFFFFFu) << corner.x << "," << corner.y;
  v.select_all();
  v.highlight_search(String("alpha"));
  EXPECT_FALSE(v.has_selection);
  EXPECT_EQ(v.highlight_count(), 0);
  EXPECT_FALSE(v.key_down('A', modifier_ctrl));
  EXPECT_FALSE(v.key_down(key_end, 0));
  Menu m;
  v.context_menu_entries_add(&v, 0, 0);
  EXPECT_EQ(v.menu.count(), 0);
  EXPECT_FALSE(v.copy());
  mouse(w, WM_LBUTTONDOWN, POINT{r.left + 5, r.top + 5}, MK_LBUTTON);
  EXPECT_FALSE(v.selecting);
  mouse(w, WM_LBUTTONUP, POINT{r.left + 5, r.top + 5}, 0);
  v.window_set(nullptr);
  close(w);
}

TEST_F(NQFViewerTest, PageHighlightAndSelectionPixels) {
  FormWindow w;
  NQFViewer v;
  show(w, v);
  ASSERT_NEAR(v.scale_x, 96.0 / 1440, 1e-9) << "one layout unit is a twip at zoom 1";
  // Pixels low in each 20-pixel line lie below the glyphs of the default
  // font: there only the page, a highlight or the selection shows.
  const int low = line_units - 45;
  POINT beta = at_layout(v, 7 * char_units, low);     // inside "beta"
  POINT blank = at_layout(v, 25 * char_units, low);   // right of every run
  EXPECT_EQ(paint_and_read(w, v, beta), 0xFFFFFFu);
  v.highlight_search(String("BETA"));
  ASSERT_EQ(v.highlight_count(), 1);
  EXPECT_EQ(paint_and_read(w, v, beta), 0x6EFFFFu) << "colour 0 of the highlight table";
  EXPECT_EQ(paint_and_read(w, v, blank), 0xFFFFFFu);
  // A Rectangle selection over the highlight paints on top of it.
  v.selection_mode_set(nqf_select_rectangle);
  v.anchor = Point(6 * char_units, 0);
  v.caret = Point(30 * char_units, line_units);
  v.has_selection = true;
  EXPECT_EQ(paint_and_read(w, v, beta), 0x0000FFu);
  EXPECT_EQ(paint_and_read(w, v, blank), 0x0000FFu);
  // Scrolled by one line, the second line's place shows the page.
  v.deselect();
  v.scroll_y_set(line_units);
  EXPECT_EQ(v.scroll_y(), line_units);
  POINT top = at_layout(v, 7 * char_units, line_units + low);
  EXPECT_EQ(paint_and_read(w, v, top), 0xFFFFFFu) << "\"Delta\" has no highlight";
  v.highlight_search(String("epsilon"));
  POINT eps = at_layout(v, 8 * char_units, line_units + low);
  EXPECT_EQ(eps.y, top.y);
  EXPECT_EQ(paint_and_read(w, v, eps), 0x6EFFFFu);
  String dump;
  v.debug_info_append(dump);
  EXPECT_NE(text_of(dump).find("Rendition offset: " + std::to_string(v.origin.x) + "," +
                               std::to_string(v.origin.y) + "\r\n"),
            std::string::npos);
  EXPECT_NE(text_of(dump).find("Rendition scroll y: 300\r\n"), std::string::npos);
  v.window_set(nullptr);
  close(w);
}

TEST_F(NQFViewerTest, HighlightsOfAQuery) {
  NQFViewer v;
  v.rendition_set(&topic_);
  struct Hit {
    int item, start, end, colour;
  };
  struct Case {
    const char* query;
    std::vector<Hit> hits;
  } cases[] = {
      // A quoted phrase in any case, then a word in every text item.
      {"\"delta epsilon\" ETA",
       {{2, 0, 13, 0}, {0, 7, 10, 1}, {2, 15, 18, 1}, {4, 0, 3, 1}, {4, 6, 9, 1}}},
      // Terms of groups and alternatives, in tree order.
      {"(gamma or zeta) -alpha", {{0, 11, 16, 0}, {2, 14, 18, 1}, {0, 0, 5, 2}}},
      // Empty terms are never searched.
      {"\"\" theta \"", {{4, 4, 9, 0}}},
      {"", {}},
      {"nowhere", {}},
  };
  for (const Case& c : cases) {
    v.highlight_search(String(c.query));
    ASSERT_EQ(v.highlight_count(), static_cast<int>(c.hits.size())) << c.query;
    for (int i = 0; i < v.highlight_count(); ++i) {
      const RenditionHilite& h = *v.highlights.at(i);
      const Hit& e = c.hits[i];
      EXPECT_EQ(h.item, e.item) << c.query << " #" << i;
      EXPECT_EQ(h.start, e.start) << c.query << " #" << i;
      EXPECT_EQ(h.end, e.end) << c.query << " #" << i;
      EXPECT_EQ(h.colour, e.colour) << c.query << " #" << i;
      DrawCommand* item = topic_.at(e.item);
      EXPECT_EQ(h.rect, Rect(e.start * char_units, item->rect.top, e.end * char_units, item->rect.bottom))
          << c.query << " #" << i;
    }
  }
  v.clear_highlights();
  EXPECT_EQ(v.highlight_count(), 0);
}

TEST_F(NQFViewerTest, PressDragAndReleaseByMode) {
  FormWindow w;
  NQFViewer v;
  // Zoom 7.5: one pixel is two layout units.
  show(w, v, 7.5);
  ASSERT_NEAR(v.scale_x, 0.5, 1e-9);
  POINT start = at_layout(v, 2 * char_units + 10, 100);
  struct Case {
    int mode;
    int dx, dy;  // pixels
    uint32_t ms;
    bool kept;
  } cases[] = {
      {nqf_select_rectangle, 0, 0, 500, false},   // a click
      {nqf_select_rectangle, 1, 0, 500, false},   // 2 units
      {nqf_select_rectangle, 2, 0, 500, true},    // 4 units
      {nqf_select_rectangle, 40, 30, 150, false}, // too quick
      {nqf_select_rectangle, 40, 30, 200, true},
      {nqf_select_block, 0, 1, 500, false},       // 2 rows
      {nqf_select_block, 0, 2, 500, true},        // 4 rows
      {nqf_select_block, 300, 0, 500, false},     // the same row
      {nqf_select_character, 0, 0, 500, false},   // a click
      {nqf_select_character, 2, 0, 500, true},    // the character under the pointer
      {nqf_select_character, 200, 0, 150, false}, // too quick
  };
  for (const Case& c : cases) {
    v.selection_mode_set(c.mode);
    drag(w, start, POINT{start.x + c.dx, start.y + c.dy}, c.ms);
    EXPECT_FALSE(v.selecting);
    EXPECT_EQ(v.has_selection, c.kept) << "mode " << c.mode << " by " << c.dx << "," << c.dy << " in " << c.ms;
  }
  EXPECT_TRUE(v.has_focus());
  // A quick click on the selection clears it.
  drag(w, start, POINT{start.x + 40, start.y + 30}, 300);
  ASSERT_TRUE(v.has_selection);
  drag(w, start, POINT{start.x + 40, start.y + 30}, 50);
  EXPECT_FALSE(v.has_selection);
  v.window_set(nullptr);
  close(w);
}

TEST_F(NQFViewerTest, SelectedTextOfEachMode) {
  FormWindow w;
  NQFViewer v;
  show(w, v);
  // Character: from 'l' of "Alpha" down to "Delt" (below the anchor the
  // caret takes the character under the pointer).
  v.selection_mode_set(nqf_select_character);
  drag(w, at_layout(v, char_units + 10, 100), at_layout(v, 3 * char_units + 10, line_units + 100), 300);
  ASSERT_TRUE(v.has_selection);
  EXPECT_EQ(text_of(v.selected_text()), "lpha beta gamma\r\nDelt\r\n");
  // Dragged upwards: the same text.
  drag(w, at_layout(v, 3 * char_units + 10, line_units + 100), at_layout(v, char_units + 10, 100), 300);
  EXPECT_EQ(text_of(v.selected_text()), "lpha beta gamma\r\nDel\r\n");
  // Block: whole lines whose tops lie in the band.
  v.selection_mode_set(nqf_select_block);
  drag(w, at_layout(v, 5 * char_units, 0), at_layout(v, 0, line_units + 50), 300);
  EXPECT_EQ(text_of(v.selected_text()), "Alpha beta gamma\r\nDelta EPSILON zeta");
  // Rectangle: the characters inside it.
  v.selection_mode_set(nqf_select_rectangle);
  drag(w, at_layout(v, 6 * char_units, 10), at_layout(v, 10 * char_units + 14, 2 * line_units + 10), 300);
  EXPECT_EQ(text_of(v.selected_text()), "beta\r\nEPSI\r\neta");
  // Copy through Ctrl+C and Ctrl+Insert.
  clipboard_set_text(String("old"), 0);
  EXPECT_TRUE(v.key_down('C', modifier_ctrl));
  EXPECT_EQ(clipboard_text(), "beta\r\nEPSI\r\neta");
  v.selection_mode_set(nqf_select_block);
  v.select_all();
  EXPECT_TRUE(v.key_down(key_insert, modifier_ctrl));
  EXPECT_EQ(clipboard_text(), "Alpha beta gamma\r\nDelta EPSILON zeta\r\neta theta");
  v.window_set(nullptr);
  close(w);
}

TEST_F(NQFViewerTest, SelectAllAndDoubleClick) {
  NQFViewer v;
  v.rendition_set(&topic_);
  struct Case {
    int mode;
    Point anchor, caret;
  } cases[] = {
      {nqf_select_block, Point(0, 0), Point(0, 900)},
      {nqf_select_rectangle, Point(0, 0), Point(18 * char_units - 1, 900)},
      {nqf_select_character, Point(0, 0), Point(9 * char_units, 2 * line_units)},
  };
  for (const Case& c : cases) {
    v.selection_mode_set(c.mode);
    v.select_all();
    EXPECT_TRUE(v.has_selection) << c.mode;
    EXPECT_EQ(v.anchor, c.anchor) << c.mode;
    EXPECT_EQ(v.caret, c.caret) << c.mode;
  }
  EXPECT_EQ(text_of(v.selected_text()), "Alpha beta gamma\r\nDelta EPSILON zeta\r\neta theta\r\n");
  // Character rectangles: rest of the first line, the full lines between,
  // the start of the last.
  Throng<Rect> rects;
  v.selection_rects(rects);
  ASSERT_EQ(rects.count, 3);
  const int full = 18 * char_units - 1;
  EXPECT_EQ(*rects.at(0), Rect(0, 0, full, line_units - 1));
  EXPECT_EQ(*rects.at(1), Rect(0, line_units, full, 2 * line_units - 1));
  EXPECT_EQ(*rects.at(2), Rect(0, 2 * line_units, 9 * char_units, 3 * line_units - 1));
  // Switching the mode clears the selection.
  v.selection_mode_set(nqf_select_block);
  EXPECT_FALSE(v.has_selection);

  FormWindow w;
  open(w);
  v.window_set(&w);
  v.rect_set(Rect(10, 10, 409, 309));
  v.shown_set(true);
  v.selection_mode_set(nqf_select_character);
  POINT in_epsilon = at_layout(v, 8 * char_units + 20, line_units + 100);
  EXPECT_TRUE(v.mouse_left_double(in_epsilon.x, in_epsilon.y, 0));
  // (The rendition's range text keeps the line's break after a range that
  // ends on its line.)
  EXPECT_EQ(text_of(v.selected_text()), "EPSILON\r\n");
  v.selection_rects(rects);
  ASSERT_EQ(rects.count, 1);
  EXPECT_EQ(*rects.at(0), Rect(6 * char_units, line_units, 13 * char_units, 2 * line_units - 1));
  // Not in the other modes.
  v.selection_mode_set(nqf_select_block);
  EXPECT_FALSE(v.mouse_left_double(in_epsilon.x, in_epsilon.y, 0));
  v.window_set(nullptr);
  close(w);
}

TEST_F(NQFViewerTest, KeysAndTheScrollBar) {
  FormWindow w;
  NQFViewer v;
  show(w, v);
  const int rows = v.visible_rows();
  ASSERT_GT(rows, 0);
  EXPECT_EQ(v.scrollbar.minimum, 0);
  EXPECT_EQ(v.scrollbar.maximum, 900 + rows);
  EXPECT_EQ(v.scrollbar.page_size, rows);
  EXPECT_TRUE(v.key_down(key_end, 0));
  EXPECT_EQ(v.scroll_y(), 901) << "the last page of the bar";
  EXPECT_TRUE(v.key_down(key_home, 0)) << "other keys go to the scroll bar";
  EXPECT_EQ(v.scroll_y(), 0);
  EXPECT_TRUE(v.wheel(0, 0, 1.0));
  EXPECT_GT(v.scroll_y(), 0);
  v.scroll_y_set(0);
  EXPECT_FALSE(v.key_down(key_escape, 0)) << "nothing to deselect";
  EXPECT_TRUE(v.key_down('A', modifier_ctrl));
  EXPECT_TRUE(v.has_selection);
  EXPECT_FALSE(v.key_down(key_escape, modifier_shift));
  EXPECT_TRUE(v.key_down(key_escape, 0));
  EXPECT_FALSE(v.has_selection);
  v.window_set(nullptr);
  close(w);
}

TEST_F(NQFViewerTest, TicksScrollWhileDraggingAndEndTheDragWhenTheButtonIsUp) {
  FormWindow w;
  NQFViewer v;
  lines_add(topic_, std::vector<const char*>(60, "more lines"));
  show(w, v);
  v.selection_mode_set(nqf_select_block);
  POINT p = at_layout(v, 100, 100);
  mouse(w, WM_LBUTTONDOWN, p, MK_LBUTTON);
  ASSERT_TRUE(v.selecting);
  Cursor::left_down = true;
  Rect r = v.view_rect();
  POINT below{r.left + 5, r.bottom + 30};
  ClientToScreen(w.hwnd, &below);
  Cursor::at = below;
  v.tick();
  const int step = v.scrollbar.line_step;
  ASSERT_GT(step, 0);
  EXPECT_EQ(v.scroll_y(), step);
  EXPECT_GT(v.caret.y, v.anchor.y);
  v.tick();
  EXPECT_EQ(v.scroll_y(), 2 * step);
  POINT above{r.left + 5, r.top - 10};
  ClientToScreen(w.hwnd, &above);
  Cursor::at = above;
  v.tick();
  EXPECT_EQ(v.scroll_y(), step);
  POINT inside{r.left + 5, r.top + 50};
  ClientToScreen(w.hwnd, &inside);
  Cursor::at = inside;
  v.tick();
  EXPECT_EQ(v.scroll_y(), step) << "no scroll inside the view";
  EXPECT_TRUE(v.selecting);
  Cursor::left_down = false;
  v.tick();
  EXPECT_FALSE(v.selecting);
  v.window_set(nullptr);
  close(w);
}

TEST_F(NQFViewerTest, ARenditionReplacedWhileDraggingEndsTheDrag) {
  FormWindow w;
  NQFViewer v;
  show(w, v);
  v.selection_mode_set(nqf_select_character);
  POINT p = at_layout(v, char_units, 100);
  mouse(w, WM_LBUTTONDOWN, p, MK_LBUTTON);
  ASSERT_TRUE(v.selecting);
  DrawList other;
  lines_add(other, {"x"});
  v.rendition_set(&other);
  EXPECT_FALSE(v.selecting);
  EXPECT_FALSE(v.has_selection);
  EXPECT_EQ(v.anchor_position.item, -1);
  mouse(w, WM_MOUSEMOVE, POINT{p.x + 50, p.y}, MK_LBUTTON);
  EXPECT_FALSE(v.has_selection);
  // The rendition emptied under a drag: the next move ends it.
  v.rendition_set(&topic_);
  mouse(w, WM_LBUTTONDOWN, p, MK_LBUTTON);
  ASSERT_TRUE(v.selecting);
  topic_.clear();
  mouse(w, WM_MOUSEMOVE, POINT{p.x + 60, p.y}, MK_LBUTTON);
  EXPECT_FALSE(v.selecting);
  EXPECT_EQ(text_of(v.selected_text()), "");
  v.rendition_set(nullptr);
  v.window_set(nullptr);
  close(w);
}

TEST_F(NQFViewerTest, ContextMenuEntries) {
  NQFViewer v;
  v.rendition_set(&topic_);
  auto entries = [&v]() {
    v.menu = Menu();
    v.context_menu_entries_add(&v, 0, 0);
    std::string out;
    for (const MenuOption& o : v.menu.options) {
      if (o.is_separator()) continue;
      if (!out.empty()) out += "|";
      out += text_of(o.text) + "=" + std::to_string(o.command);
      if (o.submenu)
        for (const MenuOption& s : o.submenu->options)
          out += "|  " + text_of(s.text) + "=" + std::to_string(s.radio_value) + (s.is_checked() ? "*" : "");
    }
    return out;
  };
  const std::string modes = "|Selection mode=11202|  Block=1|  Character=0*|  Rectangle=2";
  EXPECT_EQ(entries(), "Select &all\tCtrl+A=11184" + modes);
  v.select_all();
  EXPECT_EQ(entries(), "Copy\tCtrl+C=11219|Deselect\tEsc=11318|Select &all\tCtrl+A=11184" + modes);
  v.flags2 |= control2_accelerators_off;
  EXPECT_EQ(entries(), "Copy=11219|Deselect=11318|Select &all=11184" + modes);
  // Choosing a mode writes the bound value, then the command applies it.
  v.menu_mode = nqf_select_rectangle;
  EXPECT_TRUE(v.menu_command(nqf_command_selection_mode));
  EXPECT_EQ(v.selection_mode, nqf_select_rectangle);
  EXPECT_FALSE(v.has_selection);
  EXPECT_TRUE(v.menu_command(nqf_command_select_all));
  EXPECT_TRUE(v.has_selection);
  clipboard_set_text(String("old"), 0);
  EXPECT_TRUE(v.menu_command(nqf_command_copy));
  EXPECT_EQ(clipboard_text(), "Alpha beta gamma\r\nDelta EPSILON zeta\r\neta theta");
  EXPECT_TRUE(v.menu_command(nqf_command_deselect));
  EXPECT_FALSE(v.has_selection);

  // Through the window's menu building: the entries reach the menu shown,
  // and a radio entry chosen there writes the mode the command applies.
  FormWindow w;
  open(w);
  v.window_set(&w);
  v.flags2 &= ~control2_accelerators_off;
  v.menu = Menu();  // (the entries above were built into it by hand)
  Menu shown;
  ASSERT_TRUE(v.context_menu_build(shown, 1, Point(0, 0)));
  MenuOption* modes_option = MenuOption::find_by_command(&shown, nqf_command_selection_mode);
  ASSERT_NE(modes_option, nullptr);
  ASSERT_NE(modes_option->submenu, nullptr);
  EXPECT_NE(MenuOption::find_by_command(&shown, nqf_command_select_all), nullptr);
  EXPECT_EQ(MenuOption::find_by_command(&shown, nqf_command_copy), nullptr) << "no selection, no Copy";
  EXPECT_TRUE(modes_option->submenu->radio_check(nqf_select_block, 0));
  EXPECT_EQ(v.menu_mode, nqf_select_block);
  EXPECT_TRUE(v.menu_command(nqf_command_selection_mode));
  EXPECT_EQ(v.selection_mode, nqf_select_block);
  v.window_set(nullptr);
  close(w);
}

}  // namespace
