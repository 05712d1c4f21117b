// EditboxControl: the selection operations editing needs, caret moves,
// hit testing, the opaque region and the display-only caret.
#include "editbox_fixture.h"

namespace {

// The selection is the span between anchor and caret, with anchor -1 for none, and most checks
// here read that pair after a call. Selection and caret tests work on a box without a window. Hit
// testing, scrolling and the drawn caret need real rectangles, so those tests host the box in a
// FormWindow. They detach it with window_set(nullptr) at the end, before box and window are
// destroyed.
TEST_F(EditboxTest, SelectionOperations) {
  EditboxControl box;
  box.text_set("hello world");
  EXPECT_EQ(box.selection_size(), 11);  // no selection: the text
  box.selection_set(6, 11);
  EXPECT_TRUE(box.has_normal_selection());
  int a = 0, c = 0;
  EXPECT_TRUE(box.selection_get(a, c));
  EXPECT_EQ(a, 6);
  EXPECT_EQ(c, 11);
  EXPECT_EQ(box.selection_size(), 6);
  EXPECT_TRUE(box.position_in_selection(6));
  // The end is exclusive: a selection from 6 to 11 holds positions 6 to 10.
  EXPECT_FALSE(box.position_in_selection(11));
  EXPECT_EQ(box.selection_single_char(), -1);
  box.selection_set(4, 5);
  EXPECT_EQ(box.selection_single_char(), 'o');
  // An anchor of -1 drops the selection but still moves the caret.
  box.selection_set(-1, 2);
  EXPECT_FALSE(box.has_selection());
  EXPECT_EQ(box.caret, 2);
  box.select_all(false);
  // Here the selection runs backwards, from the anchor at the end to the caret at the start, so
  // code that needs its bounds can't assume the anchor comes first.
  EXPECT_EQ(box.anchor, 11);
  EXPECT_EQ(box.caret, 0);
  box.deselect();
  EXPECT_FALSE(box.selection_get(a, c));
  EXPECT_EQ(a, -1);
  box.options |= editbox_selection_locked;
  box.select_all(true);
  EXPECT_FALSE(box.has_selection());
  // Keyboard activation selects everything with the first option bit.
  EditboxControl act;
  act.text_set("abc");
  act.activate();
  EXPECT_EQ(act.selection_start(), 0);
  EXPECT_EQ(act.selection_end(), 3);
  EditboxControl quiet;
  // Clears the default select-on-activate bit, so activation leaves the text unselected.
  quiet.options = 0;
  quiet.text_set("abc");
  quiet.activate();
  EXPECT_FALSE(quiet.has_selection());
}

TEST_F(EditboxTest, CaretMovesAndLines) {
  EditboxControl box;
  box.multi_line_set(true);
  box.text_set("one\ntwo\nthree");
  EXPECT_TRUE(box.caret_move(5, editbox_move_extend));
  // Extending without a selection takes the old caret position as the anchor.
  EXPECT_EQ(box.anchor, 0);
  EXPECT_EQ(box.caret, 5);
  EXPECT_EQ(box.caret_line_get(), 1);
  EXPECT_EQ(box.caret_column(), 1);
  EXPECT_TRUE(box.caret_to_end(0));
  EXPECT_FALSE(box.has_selection());
  EXPECT_TRUE(box.caret_at_end());
  EXPECT_EQ(box.caret_line_get(), 2);
  // The caret is already at the end, and a move that changes nothing answers false.
  EXPECT_FALSE(box.caret_to_end(0));
  EXPECT_TRUE(box.caret_to_start(0));
  EXPECT_EQ(box.caret, 0);
  box.selection_set(2, 6);
  box.caret_reset();
  EXPECT_FALSE(box.has_selection());
  EXPECT_EQ(box.caret, 0);
  box.deselect_to_end();
  EXPECT_EQ(box.caret, box.text_length());
  int start = 0, next = 0;
  EXPECT_TRUE(box.line_range(1, start, next));
  EXPECT_EQ(start, 4);
  // The second value is where the next line starts, so the range 4 to 8 includes the line break at
  // 7.
  EXPECT_EQ(next, 8);
  EXPECT_FALSE(box.line_range(3, start, next));
}

TEST_F(EditboxTest, HitTestAndOpaqueRegion) {
  FormWindow w;
  open(w);
  EditboxControl box;
  box.multi_line_set(true);
  host(w, box, Rect(10, 10, 209, 109));
  box.text_set("abc\ndef");
  int lh = box.layout.line_height();
  int line = -1;
  int p = box.hit_test(Point(box.text_rect.left + 1, box.text_rect.top + lh + 1), line, false);
  EXPECT_EQ(line, 1);
  EXPECT_EQ(p, 4);
  // A point right of the text gives the end of its line, before the line break, and not the start
  // of the next line.
  p = box.hit_test(Point(box.text_rect.right, box.text_rect.top + 1), line, false);
  EXPECT_EQ(line, 0);
  EXPECT_EQ(p, 3);
  EXPECT_EQ(box.hit_test(Point(box.text_rect.left, box.text_rect.top + 5 * lh), line, false), -1);
  // With the last argument true a point below the text is pulled to the last line; with false the
  // same point gave -1.
  box.hit_test(Point(box.text_rect.left, box.text_rect.top + 5 * lh), line, true);
  EXPECT_EQ(line, 1);

  // The opaque region: the rectangle less the label above it.
  box.label.assign("Label");
  // The label was assigned straight to its field, so the rectangles are worked out again before
  // the region is asked for.
  box.client_rect_calc();
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  box.opaque_region_add(region);
  RECT bounds{};
  GetRgnBox(region, &bounds);
  EXPECT_EQ(bounds.top, box.rect.top + box.label_height());
  EXPECT_EQ(bounds.left, box.rect.left);
  box.flags |= control_transparent;
  HRGN none = CreateRectRgn(0, 0, 0, 0);
  box.opaque_region_add(none);
  // A transparent box adds nothing, so the region stays empty.
  EXPECT_EQ(GetRgnBox(none, &bounds), NULLREGION);
  DeleteObject(region);
  DeleteObject(none);
  box.window_set(nullptr);
}

TEST_F(EditboxTest, DisplayOnlyBoxShowsNoCaret) {
  FormWindow w;
  open(w);
  EditboxControl box;
  box.options |= editbox_display_only;
  host(w, box, Rect(10, 10, 209, 40));
  box.text_set("abc");
  // The focus flag is set by hand, so a missing focus can't be the reason that no caret shows.
  box.flags |= control_has_focus;
  box.caret_set(2, true);
  EXPECT_FALSE(box.flags & control_caret_shown);
  box.window_set(nullptr);
}

TEST_F(EditboxTest, ScrollBarsAndWheelMoveTheText) {
  FormWindow w;
  open(w);
  EditboxControl box;
  box.multi_line_set(true);
  host(w, box, Rect(10, 10, 209, 109));
  std::string text;
  for (int i = 0; i < 40; ++i) text += "row\n";
  box.text_set(text.c_str());
  ASSERT_TRUE(box.vertical_scrollbar.is_shown());
  box.vertical_scrollbar.value_set(5, true);
  EXPECT_EQ(box.top_line(), 5);
  EXPECT_TRUE(box.wheel(50, 50, -1.0));
  EXPECT_NE(box.top_line(), 5);
  // With wrapping on, the long line would be broken to fit; only an unwrapped one needs the
  // horizontal bar.
  box.word_wrap_set(false);
  box.text_set(std::string(300, 'm').c_str());
  ASSERT_TRUE(box.horizontal_scrollbar.is_shown());
  box.horizontal_scrollbar.value_set(30, true);
  EXPECT_EQ(box.layout.horizontal_scroll, 30);
  // The inner height leaves out the vertical margins.
  EXPECT_EQ(box.inner_height_get(), box.inner_rect.height() - box.layout.margins.vertical_pixels(&w));
  box.window_set(nullptr);
}

TEST_F(EditboxTest, EntriesClearKeepsTheMode) {
  EditboxControl box;
  box.text_set_w(L"abc");
  box.undo_push();
  box.entries_clear();
  // text_set_w alone turned the 8-bit box into a UTF-16 one, and clearing the text doesn't turn it
  // back.
  EXPECT_EQ(box.text_mode(), editbox_mode_utf16);
  EXPECT_EQ(box.text_length(), 0);
  EXPECT_EQ(box.undo_list.count, 0);
  EditboxControl eight;
  eight.text_set("abc");
  eight.entries_clear();
  EXPECT_EQ(eight.text_mode(), editbox_mode_8bit);
  EXPECT_EQ(eight.text_length(), 0);
}

}  // namespace
