// EditboxControl: the column selection: Alt and a drag make it in a
// multi-line box, its text is each crossed line's part, deleting it is one
// change that Undo takes back, and it is painted in the highlight colour.
#include "editbox_fixture.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"

namespace {

class EditboxBlockTest : public EditboxTest {
 protected:
  // The window point of a position's left edge, in the middle of its line.
  static Point point_of(EditboxControl& box, int position) {
    Point p = box.position_point(position);
    int lh = box.layout.line_height();
    int line = box.line_of(position) - box.top_line();
    return Point(box.text_rect.left + p.x - box.layout.horizontal_scroll, box.text_rect.top + line * lh + lh / 2);
  }
  // Alt+drag from one position to another.
  static void alt_drag(EditboxControl& box, int from, int to) {
    Point a = point_of(box, from), b = point_of(box, to);
    box.mouse_left_down(a.x, a.y, input_left_button | input_alt);
    box.mouse_move(b.x, b.y, input_left_button | input_alt);
    box.mouse_left_up(b.x, b.y, 0);
  }
};

TEST_F(EditboxBlockTest, AltDragSelectsAColumnWhoseTextAndDeletionGoLineByLine) {
  FormWindow w;
  open(w);
  EditboxControl box;
  box.multi_line_set(true);
  box.fixed_pitch_set(true);
  host(w, box, Rect(10, 10, 309, 109));
  // Digits: of one width in every font, so the columns line up.
  box.text_set("012345\n678901\n234567");
  alt_drag(box, 1, 17);  // from "1" on the first line to "5" on the third
  ASSERT_EQ(box.selection_state, editbox_selection_block);
  EXPECT_TRUE(box.has_selection());
  EXPECT_FALSE(box.has_normal_selection());
  EXPECT_EQ(box.caret, 17) << "the caret follows the mouse";
  EXPECT_EQ(narrow(box.selection_text()), "127834");
  EXPECT_TRUE(box.delete_selection());
  EXPECT_EQ(narrow(box.text()), "0345\n6901\n2567");
  EXPECT_EQ(box.selection_state, editbox_selection_none);
  EXPECT_EQ(box.caret, 1);
  EXPECT_TRUE(box.undo());
  EXPECT_EQ(narrow(box.text()), "012345\n678901\n234567") << "one change";

  // A block of no width selects nothing to delete.
  alt_drag(box, 2, 16);
  EXPECT_EQ(narrow(box.selection_text()), "");
  EXPECT_FALSE(box.delete_selection());

  // Lines shorter than the block give what they have.
  box.text_set("012345\n6\n234567");
  alt_drag(box, 2, 13);  // "2" on the first line to "6" on the third
  EXPECT_EQ(narrow(box.selection_text()), "2345");
  box.window_set(nullptr);
}

TEST_F(EditboxBlockTest, InsertingIntoAColumnGoesLineByLine) {
  FormWindow w;
  open(w);
  EditboxControl box;
  box.multi_line_set(true);
  box.fixed_pitch_set(true);
  host(w, box, Rect(10, 10, 309, 109));
  struct Case {
    const char* name;
    const char* text;
    bool wide_box;
    int from, to;  // the block, Alt+dragged
    const char* inserted;
    const char* expected;
    int caret;
  };
  const Case cases[] = {
      {"one line into every line", "012345\n678901\n234567", false, 1, 17, "ab", "0ab345\n6ab901\n2ab567", 17},
      {"final line break dropped", "012345\n678901\n234567", false, 1, 17, "ab\n", "0ab345\n6ab901\n2ab567", 17},
      {"a line each", "012345\n678901\n234567", false, 1, 17, "a\r\nb\r\nc", "0a345\n6b901\n2c567", 14},
      {"fewer lines than the block", "012345\n678901\n234567", false, 1, 17, "a\nb", "0a345\n6b901\n2567", 13},
      {"more lines: the rest before the next line", "0123\n4567\n8901", false, 1, 7, "a\nb\nc", "0a23\n4b67\nc8901",
       11},
      {"more lines at the end", "0123\n4567", false, 6, 2, "a\nb\nc", "0a23\n4b67\nc", 11},
      {"a UTF-16 box", "012345\n678901\n234567", true, 1, 17, "ab", "0ab345\n6ab901\n2ab567", 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box.deselect();
    if (c.wide_box) {
      String wide_text;
      ASSERT_TRUE(box.to_wide(String(c.text), wide_text));
      box.text_set_w(wide_text.c_str_w());
    } else {
      box.text_set(c.text);
    }
    box.undo_clear();
    alt_drag(box, c.from, c.to);
    ASSERT_EQ(box.selection_state, editbox_selection_block);
    EXPECT_TRUE(box.insert_text(String(c.inserted), 0, editbox_select_none));
    String now = c.wide_box ? String() : box.text();
    if (c.wide_box) {
      ASSERT_TRUE(box.to_8bit(box.text_w(), now));
    }
    EXPECT_EQ(narrow(now), c.expected);
    EXPECT_EQ(box.selection_state, editbox_selection_none);
    EXPECT_EQ(box.caret, c.caret) << "after the last piece";
    EXPECT_TRUE(box.undo());
    String back = c.wide_box ? String() : box.text();
    if (c.wide_box) {
      ASSERT_TRUE(box.to_8bit(box.text_w(), back));
    }
    EXPECT_EQ(narrow(back), c.text) << "one undo step";
  }

  // Typing into a column replaces it: the block goes, the character comes.
  box.text_set("012345\n678901\n234567");
  alt_drag(box, 1, 17);
  EXPECT_TRUE(box.type_char('x'));
  EXPECT_EQ(narrow(box.text()), "0x345\n6901\n2567");
  box.window_set(nullptr);
}

TEST_F(EditboxBlockTest, RectangleIsOrderedRoundedToLinesAndClipped) {
  FormWindow w;
  open(w);
  EditboxControl box;
  box.multi_line_set(true);
  host(w, box, Rect(10, 10, 309, 109));
  box.text_set("one\ntwo\nthree");
  int h = box.layout.line_height();
  ASSERT_GT(h, 0);
  box.selection_state = editbox_selection_block;
  box.block_start = Point(40, 2 * h + 1);
  box.block_end = Point(-5, h / 2);
  Rect r = box.block_rect();
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 40);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.bottom, 3 * h - 1);
  box.block_end = Point(-5, 10 * h);
  EXPECT_EQ(box.block_rect().bottom, 3 * h - 1) << "kept to the laid-out text";
  EXPECT_EQ(box.block_rect(false).bottom, 11 * h - 1);
  EXPECT_EQ(box.block_rect(false).left, -5);
  box.window_set(nullptr);
}

TEST_F(EditboxBlockTest, SingleLineBoxMakesNoColumnSelection) {
  FormWindow w;
  open(w);
  EditboxControl box;
  host(w, box, Rect(10, 10, 309, 39));
  box.text_set("abcdef");
  alt_drag(box, 1, 4);
  EXPECT_NE(box.selection_state, editbox_selection_block);
  EXPECT_EQ(narrow(box.selection_text()), "bcd");
  box.window_set(nullptr);
}

TEST_F(EditboxBlockTest, FocusedBlockIsPaintedInTheHighlightColour) {
  // The text area's background and the highlight in colours of the test's.
  Surface saved_back = *skin_element_surface(54), saved_highlight = *skin_element_surface(10);
  skin_element_surface(54)->color_set(RGB(250, 250, 240));
  skin_element_surface(10)->color_set(RGB(0, 0, 200));
  FormWindow w;
  open(w);
  EditboxControl box;
  box.multi_line_set(true);
  host(w, box, Rect(10, 10, 309, 109));
  box.text_set("012345\n678901\n234567");
  alt_drag(box, 1, 17);
  int lh = box.layout.line_height();
  // The middle line's strip right of the left edges of "7" (inside the block) and "0"
  // (outside it), one pixel high at the line's top.
  Point in = point_of(box, 8), out = point_of(box, 11);
  int top = in.y - lh / 2;
  box.flags |= control_has_focus;
  box.draw(w);
  EXPECT_EQ(GetPixel(w.hdc, in.x + 1, top), RGB(0, 0, 200));
  EXPECT_EQ(GetPixel(w.hdc, out.x + 1, top), RGB(250, 250, 240));
  box.flags &= ~control_has_focus;
  box.draw(w);
  EXPECT_EQ(GetPixel(w.hdc, in.x + 1, top), RGB(250, 250, 240)) << "not without the focus";
  box.window_set(nullptr);
  *skin_element_surface(54) = saved_back;
  *skin_element_surface(10) = saved_highlight;
}

}  // namespace
