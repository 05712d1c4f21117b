// EditboxControl: the mouse: a press places the caret, a drag selects, Shift
// extends, a double click selects a word or a line, a right click may place
// the caret; a disabled box refuses.
#include "editbox_fixture.h"
#include "qx/system/ticks.h"
#include "qx/window/keyboard_input.h"

namespace {

// The tests call the box's mouse handlers directly, so no real pointer is involved. point_of turns
// a text position into the window point to press, which lets a case name characters instead of
// pixels. The box must already be hosted and hold its text, because the result depends on its text
// rectangle, layout and scroll state.
class EditboxMouseTest : public EditboxTest {
 protected:
  // The window point of a position's left edge, in the middle of its line.
  static Point point_of(EditboxControl& box, int position) {
    Point p = box.position_point(position);
    // The height comes from the line number relative to the first visible line, and only p.x is
    // used from the position's point. Half a line height is added so that the point falls well
    // inside the line and not on the border between two.
    int lh = box.layout.line_height();
    int line = box.line_of(position) - box.top_line();
    return Point(box.text_rect.left + p.x - box.layout.horizontal_scroll, box.text_rect.top + line * lh + lh / 2);
  }
};

TEST_F(EditboxMouseTest, PressPlacesTheCaretAndDragSelects) {
  FormWindow w;
  open(w);
  EditboxControl box;
  box.multi_line_set(true);
  host(w, box, Rect(10, 10, 309, 109));
  box.text_set("hello world\nsecond line");
  // Position 14 is before the "c" of "second": the break is at 11 and the second line starts at
  // 12. The later drag to 2 therefore runs backwards across a line. The anchor stays at 14 while
  // selection_start and selection_end still report 2 and 14 in order.
  Point a = point_of(box, 14);
  EXPECT_TRUE(box.mouse_left_down(a.x, a.y, input_left_button));
  EXPECT_EQ(box.caret, 14);
  EXPECT_TRUE(box.options & editbox_mouse_selecting);
  EXPECT_FALSE(box.has_selection());
  Point b = point_of(box, 2);
  EXPECT_TRUE(box.mouse_move(b.x, b.y, input_left_button));
  EXPECT_EQ(box.anchor, 14);
  EXPECT_EQ(box.caret, 2);
  EXPECT_TRUE(box.mouse_left_up(b.x, b.y, 0));
  EXPECT_FALSE(box.options & editbox_mouse_selecting);
  EXPECT_EQ(box.selection_start(), 2);
  EXPECT_EQ(box.selection_end(), 14);

  // A click without a drag leaves no selection.
  EXPECT_TRUE(box.mouse_left_down(a.x, a.y, input_left_button));
  EXPECT_TRUE(box.mouse_left_up(a.x, a.y, 0));
  EXPECT_FALSE(box.has_selection());
  EXPECT_EQ(box.caret, 14);

  // Shift extends from the old caret.
  EXPECT_TRUE(box.mouse_left_down(b.x, b.y, input_left_button | input_shift));
  EXPECT_TRUE(box.mouse_left_up(b.x, b.y, 0));
  EXPECT_EQ(box.anchor, 14);
  EXPECT_EQ(box.caret, 2);
  box.window_set(nullptr);
}

TEST_F(EditboxMouseTest, MoveWithoutTheButtonEndsTheSelection) {
  FormWindow w;
  open(w);
  EditboxControl box;
  host(w, box, Rect(10, 10, 309, 40));
  box.text_set("hello world");
  Point a = point_of(box, 1);
  EXPECT_TRUE(box.mouse_left_down(a.x, a.y, input_left_button));
  Point b = point_of(box, 5);
  // A move that reports no button means the release was never seen. The box leaves selecting mode
  // and keeps the caret at 1, so the following move is refused even though it reports the button
  // again.
  EXPECT_FALSE(box.mouse_move(b.x, b.y, 0));
  EXPECT_FALSE(box.options & editbox_mouse_selecting);
  EXPECT_EQ(box.caret, 1);
  EXPECT_FALSE(box.mouse_move(b.x, b.y, input_left_button));  // no longer selecting
  box.window_set(nullptr);
}

TEST_F(EditboxMouseTest, DoubleClickSelectsAWordOrTheLine) {
  FormWindow w;
  open(w);
  EditboxControl box;
  box.multi_line_set(true);
  host(w, box, Rect(10, 10, 309, 109));
  box.text_set("hello world\nsecond line");
  Point a = point_of(box, 7);
  // Position 7 is inside "world", which covers 6 to 10, so the exclusive end is 11. With Shift the
  // line is taken instead, and its end is 12 because the break at 11 belongs to it.
  EXPECT_TRUE(box.mouse_left_double(a.x, a.y, 0));
  EXPECT_EQ(box.selection_start(), 6);
  EXPECT_EQ(box.selection_end(), 11);
  EXPECT_TRUE(box.mouse_left_double(a.x, a.y, input_shift));
  EXPECT_EQ(box.selection_start(), 0);
  EXPECT_EQ(box.selection_end(), 12);  // with its break
  // Past the line's end: the line.
  Point end(box.text_rect.right - 2, a.y);
  // The previous step left the same range, 0 to 12, selected. Without this call the checks below
  // would pass even if the double click did nothing.
  box.deselect();
  EXPECT_TRUE(box.mouse_left_double(end.x, end.y, 0));
  EXPECT_EQ(box.selection_start(), 0);
  EXPECT_EQ(box.selection_end(), 12);
  box.window_set(nullptr);
}

TEST_F(EditboxMouseTest, DisabledBoxAndRightClick) {
  FormWindow w;
  open(w);
  EditboxControl box;
  host(w, box, Rect(10, 10, 309, 40));
  box.text_set("hello world");
  Point a = point_of(box, 4);
  box.flags |= control_disabled;
  EXPECT_FALSE(box.mouse_left_down(a.x, a.y, input_left_button));
  EXPECT_EQ(box.caret, 0);
  box.flags &= ~control_disabled;

  // The right click returns false in all three cases here, so the caret is what shows whether it
  // acted.
  EXPECT_FALSE(box.mouse_right_click(a.x, a.y, 0));  // without the option: nothing
  EXPECT_EQ(box.caret, 0);
  box.options |= editbox_right_click_caret;
  EXPECT_FALSE(box.mouse_right_click(a.x, a.y, 0));
  EXPECT_EQ(box.caret, 4);
  box.selection_set(0, 2);
  EXPECT_FALSE(box.mouse_right_click(a.x, a.y, 0));  // a selection stays
  EXPECT_EQ(box.caret, 2);
  box.window_set(nullptr);
}

}  // namespace

namespace {

// The clock is a plain variable because the tick function takes no arguments. The test sets it
// before each tick, so the blink times are exact and nothing waits.
uint32_t fake_now = 1000;
uint32_t fake_ticks() { return fake_now; }

TEST_F(EditboxMouseTest, SelectionBlinksEvery400MsAfterTheFirst200) {
  FormWindow w;
  open(w);
  EditboxControl box;
  host(w, box, Rect(10, 10, 309, 40));
  box.text_set("hello world");
  TickFunction previous = tick_function_set(fake_ticks);
  fake_now = 1000;
  box.selection_blink_set(true);  // nothing without a selection
  EXPECT_FALSE(box.options2 & editbox2_selection_blinks);
  box.selection_set(0, 5);
  box.selection_blink_set(true);
  EXPECT_TRUE(box.options2 & editbox2_selection_blinks);
  EXPECT_TRUE(box.flags & control_in_tick_list);
  const struct {
    uint32_t at;
    // Blinking starts at 1000. The phase first turns on at 1200, goes off at 1600 and comes on
    // again at 2000; 1199 and 1500 check that it does not flip early.
    bool phase;
  } steps[] = {{1100, false}, {1199, false}, {1200, true}, {1500, true}, {1600, false}, {2000, true}};
  for (const auto& s : steps) {
    fake_now = s.at;
    box.tick();
    EXPECT_EQ((box.options2 & editbox2_blink_phase) != 0, s.phase) << s.at;
  }
  box.deselect();
  box.tick();  // the selection went: blinking ends
  EXPECT_FALSE(box.options2 & (editbox2_selection_blinks | editbox2_blink_phase));
  EXPECT_FALSE(box.flags & control_in_tick_list);
  // The tick function outlives the test, so the previous one has to be put back or later tests
  // would read the frozen clock.
  tick_function_set(previous);
  box.window_set(nullptr);
}

}  // namespace

namespace {

// After a double press a drag extends the selection by whole words.
TEST_F(EditboxMouseTest, DoublePressDragExtendsByWords) {
  FormWindow w;
  open(w);
  EditboxControl box;
  host(w, box, Rect(10, 10, 309, 40));
  box.text_set("one two three");
  Point a = point_of(box, 4);
  // The double press arrives as a flag on an ordinary press, which puts the box into word
  // selection. "two" starts at 4 and stays the anchor; dragging to 10, inside "three", carries the
  // caret to that word's end at 13.
  EXPECT_TRUE(box.mouse_left_down(a.x, a.y, input_left_button | input_double_press));
  EXPECT_EQ(box.selection_state, editbox_selection_words);
  Point b = point_of(box, 10);  // inside "three"
  EXPECT_TRUE(box.mouse_move(b.x, b.y, input_left_button));
  EXPECT_EQ(box.caret, 13);
  EXPECT_EQ(box.anchor, 4);
  EXPECT_TRUE(box.mouse_left_up(b.x, b.y, 0));
  EXPECT_EQ(box.selection_end(), 13);
  box.window_set(nullptr);
}

}  // namespace
