// ListboxControl keys and mouse: moving the current entry, pages, the ends,
// Alt moves, the tool keys and initials; presses, clicks, double clicks,
// modifier selection and right clicks, some through real window messages.
#include <string>

#include "listbox_fixture.h"
#include "qx/window/keyboard_input.h"

namespace {

// Feeds keys and mouse input to a list in a window, ten fruit names unless a test fills its own,
// and checks the current entry, the selection and the logged events. Two tests send window
// messages and so cover the way from the window to the list; the others call the list's handlers
// directly. make gives the list a height counted in rows, which is what makes page steps and
// scrolling predictable, and row_point turns an entry index into a point to click. Each KeyCase
// row runs on a new window and list.
const char* const fruit[] = {"apple", "banana", "cherry", "date", "elder",
                             "fig",   "grape",  "kiwi",   "lemon", "mango"};

struct KeyCase {
  const char* name;
  uint32_t list_flags;
  // With -1 the list starts without a current entry.
  int current;
  int key;
  int modifiers;
  bool handled;
  int current_after;
};

// A page step is three entries, one less than the four whole rows in view: 2 goes to 5, and 1
// stops at 0 going up. No fruit begins with "h", so the plain list leaves the key unhandled, while
// the alphabetised one goes on to the next initial, "kiwi" at 7.
const KeyCase key_cases[] = {
    {"down", 0, 2, key_arrow_down, 0, true, 3},
    {"up", 0, 2, key_arrow_up, 0, true, 1},
    {"down from none", 0, -1, key_arrow_down, 0, true, 0},
    {"down at the end stays", 0, 9, key_arrow_down, 0, true, 9},
    {"page down", 0, 2, key_page_down, 0, true, 5},
    {"page down at the last stays", 0, 9, key_page_down, 0, true, 9},
    {"page up", 0, 5, key_page_up, 0, true, 2},
    {"page up near the top", 0, 1, key_page_up, 0, true, 0},
    {"shift down to the last", 0, 2, key_arrow_down, modifier_shift, true, 9},
    {"ctrl up to the first", 0, 5, key_arrow_up, modifier_ctrl, true, 0},
    {"shift page up to the first", 0, 5, key_page_up, modifier_shift, true, 0},
    {"ctrl page down to the last", 0, 5, key_page_down, modifier_ctrl, true, 9},
    {"home", 0, 5, key_home, 0, true, 0},
    {"end", 0, 5, key_end, 0, true, 9},
    {"alt home is not handled", 0, 5, key_home, modifier_alt, false, 5},
    {"an initial", 0, 0, 'g', 0, true, 6},
    {"an upper-case initial", 0, 0, 'L', 0, true, 8},
    {"no entry with the initial", 0, 3, 'h', 0, false, 3},
    {"alphabetised: the next initial", list_alphabetized, 3, 'h', 0, true, 7},
    {"shift letter is not handled", 0, 3, 'g', modifier_shift, false, 3},
};

class ListboxInputTest : public ListboxTest {
 protected:
  // The fruit list in the window, 4.5 rows high.
  static void make(FormWindow& w, ListboxControl& list, uint32_t list_flags = 0) {
    host_list(w, list, Rect(10, 10, 200, 100));
    // The fruit names are already in alphabetical order, so the indexes hold with
    // list_alphabetized too.
    list.list_flags |= list_flags;
    for (const char* t : fruit) list.entry_add(t);
    int rh = list.row_height_get();
    // The second rect replaces the first once the row height can be asked for. With rows of 20 and
    // a padding of 2 the height is 4 + 80 + 10 - 1 = 93: four whole rows and part of a fifth.
    list.rect_set(Rect(10, 10, 200, 10 + 2 * list.padding + 4 * rh + rh / 2 - 1));
  }
  // The middle of an entry's row, in window points.
  static Point row_point(ListboxControl& list, int index) {
    // An index beyond the last entry gives the place its row would have, which is how a test hits
    // the blank area.
    Rect r = list.entry_rect(index);
    return Point(r.left + 5, r.top + r.height() / 2);
  }
};

}  // namespace

TEST_F(ListboxInputTest, KeysMoveTheCurrentEntry) {
  for (const KeyCase& c : key_cases) {
    ListWindow w;
    open(w);
    RecordingList list;
    make(w, list, c.list_flags);
    if (c.current >= 0) list.current_entry_set(c.current, list_change_plain);
    ListEvents::log.clear();
    EXPECT_EQ(list.key_down(c.key, c.modifiers), c.handled) << c.name;
    EXPECT_EQ(list.current, c.current_after) << c.name;
    // A handled key need not change anything, as with down on the last entry. The log is read only
    // after a change, because front needs at least one event.
    if (c.current_after != c.current) {
      EXPECT_EQ(ListEvents::log.front(), "before 2") << c.name;
    }
    list.window_set(nullptr);
  }
}

TEST_F(ListboxInputTest, RealKeyMessagesReachTheFocusedList) {
  ListWindow w;
  open(w);
  key_tables_fill();
  ListboxControl list;
  make(w, list);
  // The key messages go to the window, which passes them to the control with the focus, so the
  // test cannot go on without it.
  ASSERT_TRUE(w.focus_to(&list, true));
  list.current_entry_set(0, list_change_plain);
  // SendMessageW returns only after the window has processed the message, so no message loop is
  // needed.
  SendMessageW(w.hwnd, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(list.current, 1);
  SendMessageW(w.hwnd, WM_KEYDOWN, VK_END, 0);
  EXPECT_EQ(list.current, 9);
  // With four whole rows in view and entry 9 as the last, the first one shown is 6.
  EXPECT_EQ(list.top, 6);
  list.window_set(nullptr);
}

TEST_F(ListboxInputTest, AltMovesTheEntryUnlessRefusedOrSorted) {
  ListWindow w;
  open(w);
  ListboxControl list;
  make(w, list, list_movable);
  list.current_entry_set(1, list_change_plain);
  EXPECT_TRUE(list.key_down(key_arrow_down, modifier_alt));
  // The first three names with their commas are 6 + 7 + 7 = 20 characters.
  EXPECT_EQ(texts(list).substr(0, 20), "apple,cherry,banana,");
  EXPECT_EQ(list.current, 2);
  EXPECT_EQ(log_text(), "move 1>2");
  // Shift with Alt takes the entry all the way to the top, from 2 to 0.
  EXPECT_TRUE(list.key_down(key_arrow_up, modifier_alt | modifier_shift));
  EXPECT_EQ(narrow(list.entry_text(0)), "banana");
  EXPECT_EQ(list.current, 0);
  w.refuse_moves = true;
  // A refused move still counts as a handled key; in an alphabetised list, below, the key is not
  // handled at all.
  EXPECT_TRUE(list.key_down(key_page_down, modifier_alt));
  EXPECT_EQ(list.current, 0);
  w.refuse_moves = false;
  list.list_flags |= list_alphabetized;
  EXPECT_FALSE(list.key_down(key_arrow_down, modifier_alt));
  list.window_set(nullptr);
}

TEST_F(ListboxInputTest, EnterEscapeSpaceDeleteAndCtrlKeys) {
  ListWindow w;
  open(w);
  RecordingList list;
  make(w, list, list_multiple);
  list.current_entry_set(1, list_change_plain);
  ListEvents::log.clear();
  EXPECT_TRUE(list.key_down(key_enter, 0));
  EXPECT_EQ(log_text(), "before 7; after 7; hook 7");
  ListEvents::log.clear();
  EXPECT_FALSE(list.key_down(key_escape, 0));
  list.list_flags |= list_escape_sends;
  EXPECT_TRUE(list.key_down(key_escape, 0));
  // Only the second Escape is in the log: without list_escape_sends the key is unhandled and
  // reports nothing.
  EXPECT_EQ(log_text(), "before 8; after 8; hook 8");
  EXPECT_TRUE(list.key_down(key_space, 0));
  EXPECT_TRUE(list.entry_get(1)->is_selected());
  EXPECT_FALSE(list.key_down(key_delete, 0));
  list.list_flags |= list_deletable;
  EXPECT_TRUE(list.key_down(key_delete, 0));
  EXPECT_EQ(list.count(), 9);
  EXPECT_TRUE(list.key_down('A', modifier_ctrl));
  EXPECT_EQ(list.count_selected(), 9);
  // Cleared first, so the count of 0 below shows that the forbidden key selected nothing.
  list.deselect_all(true);
  list.list_flags |= list_no_select_all_key;
  EXPECT_FALSE(list.key_down('A', modifier_ctrl));
  EXPECT_EQ(list.count_selected(), 0);
  list.window_set(nullptr);
}

TEST_F(ListboxInputTest, ClicksSelectAndABlankAreaSelectsNothing) {
  ListWindow w;
  open(w);
  RecordingList list;
  // High enough to leave blank space below the three entries for the second click.
  host_list(w, list, Rect(10, 10, 200, 200));
  fill(list, {"a", "b", "c"});
  Point p = row_point(list, 1);
  EXPECT_TRUE(list.mouse_left_click(p.x, p.y, 0));
  EXPECT_EQ(list.current, 1);
  EXPECT_EQ(ListEvents::log.front(), "before 3");
  EXPECT_EQ(list.click_entry, 1);
  Point below = row_point(list, 5);
  list.mouse_left_click(below.x, below.y, 0);
  // A click on the blank area keeps the current entry and only resets click_entry to -1.
  EXPECT_EQ(list.current, 1);
  EXPECT_EQ(list.click_entry, -1);
  list.window_set(nullptr);
}

TEST_F(ListboxInputTest, RealMouseMessagesSelectAnEntry) {
  ListWindow w;
  open(w);
  ListboxControl list;
  make(w, list);
  Point p = row_point(list, 2);
  LPARAM at = MAKELPARAM(p.x, p.y);
  // As in real input, the button flag comes with the press and is missing from the release.
  SendMessageW(w.hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(w.hwnd, WM_LBUTTONUP, 0, at);
  EXPECT_EQ(list.current, 2);
  list.window_set(nullptr);
}

TEST_F(ListboxInputTest, ModifierClicksInAMultipleList) {
  ListWindow w;
  open(w);
  ListboxControl list;
  make(w, list, list_multiple);
  Point p1 = row_point(list, 1), p3 = row_point(list, 3);
  // Shift with no other selection toggles the clicked entry alone.
  EXPECT_EQ(list.mouse_select(p3.x, p3.y, modifier_shift, list_change_left_mouse), 3);
  EXPECT_EQ(list.count_selected(), 1);
  // Shift with one above selects the range down to the click.
  EXPECT_EQ(list.mouse_select(p1.x, p1.y, 0, list_change_left_mouse), 1);
  // The plain click has dropped entry 3, so entry 1 is the one above the next Shift click.
  EXPECT_EQ(list.count_selected(), 1);
  list.mouse_select(p3.x, p3.y, modifier_shift, list_change_left_mouse);
  EXPECT_EQ(list.count_selected(), 3);
  // Ctrl toggles without deselecting.
  list.mouse_select(p1.x, p1.y, modifier_ctrl, list_change_left_mouse);
  // Entries 1 to 3 were selected; taking out 1 leaves 2 and 3.
  EXPECT_EQ(list.count_selected(), 2);
  EXPECT_FALSE(list.entry_get(1)->is_selected());
  // A right click on a selected entry keeps the others.
  list.mouse_select(p3.x, p3.y, 0, list_change_right_mouse);
  EXPECT_EQ(list.count_selected(), 2);
  // A plain click clears the others.
  list.mouse_select(p1.x, p1.y, 0, list_change_left_mouse);
  EXPECT_EQ(list.count_selected(), 1);
  // With toggle clicks a plain click keeps them.
  list.list_flags |= list_toggle_clicks;
  list.mouse_select(p3.x, p3.y, 0, list_change_left_mouse);
  // Entry 3 joins entry 1, which the plain click before had left alone.
  EXPECT_EQ(list.count_selected(), 2);
  list.window_set(nullptr);
}

TEST_F(ListboxInputTest, PressSelectsWithTheFlagAndDraggingMovesTheCurrentEntry) {
  ListWindow w;
  open(w);
  ListboxControl list;
  make(w, list, list_select_on_press);
  Point p = row_point(list, 2);
  list.mouse_left_down(p.x, p.y, input_left_button);
  EXPECT_EQ(list.current, 2);
  // Without the flag, the next change can only come from moving with the button held down, which
  // relies on the press above.
  list.list_flags &= ~list_select_on_press;
  Point q = row_point(list, 3);
  list.mouse_move(q.x, q.y, input_left_button);
  EXPECT_EQ(list.current, 3);
  EXPECT_TRUE(list.drag_selecting);
  EXPECT_TRUE(list.mouse_left_up(q.x, q.y, 0));
  EXPECT_FALSE(list.drag_selecting);
  list.window_set(nullptr);
}

TEST_F(ListboxInputTest, DoubleClickOnlyOnTheClickedEntry) {
  ListWindow w;
  open(w);
  RecordingList list;
  make(w, list);
  Point p = row_point(list, 2), q = row_point(list, 3);
  list.mouse_left_click(p.x, p.y, 0);
  // The click before was on entry 2, so a double click on 3 does not count.
  EXPECT_FALSE(list.mouse_left_double(q.x, q.y, 0));
  ListEvents::log.clear();
  EXPECT_TRUE(list.mouse_left_double(p.x, p.y, 0));
  // A double click has no before-event, unlike a single one.
  EXPECT_EQ(log_text(), "after 4; hook 4");
  list.list_flags |= list_double_click_renames;
  EXPECT_TRUE(list.mouse_left_double(p.x, p.y, 0));
  EXPECT_TRUE(list.is_renaming());
  list.rename_end(true);
  list.window_set(nullptr);
}

TEST_F(ListboxInputTest, RightClickSelectsUnlessForbidden) {
  ListWindow w;
  open(w);
  RecordingList list;
  make(w, list);
  Point p = row_point(list, 3);
  // The click returns false even though it makes the entry current.
  EXPECT_FALSE(list.mouse_right_click(p.x, p.y, 0));
  EXPECT_EQ(list.current, 3);
  EXPECT_EQ(ListEvents::log.front(), "before 9");
  list.list_flags |= list_right_no_select;
  Point q = row_point(list, 1);
  list.mouse_right_click(q.x, q.y, 0);
  EXPECT_EQ(list.current, 3);
  list.window_set(nullptr);
}

TEST_F(ListboxInputTest, F3ContinuesTheListSearch) {
  ListWindow w;
  open(w);
  ListboxControl list;
  make(w, list);
  // The search text is shared and not part of the list, so it is emptied at the end to keep it
  // from later tests.
  listbox_search_text().assign("an");
  list.current_entry_set(1, list_change_plain);
  // The search starts after the current entry: "banana" contains "an" itself but is passed over.
  EXPECT_TRUE(list.key_down(key_f3, 0));
  EXPECT_EQ(list.current, 9);  // mango
  EXPECT_TRUE(list.key_down(key_f3, 0));
  EXPECT_EQ(list.current, 1);  // wraps to banana
  listbox_search_text() = String();
  list.window_set(nullptr);
}
