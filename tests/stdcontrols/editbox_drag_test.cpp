// EditboxControl dragging out and dropping in through real mouse messages
// and the window's drop target: the data and effects a drag offers, a move
// into another box or within the box (one undo step), drops onto the own
// dragged text, the right-button drop menu, refused drops, the pending
// caret, the drag image and 8-bit boxes taking UTF-16 in their code page.
#include <functional>
#include <string>

#include "editbox_fixture.h"
#include "qx/stdcontrols/editbox_drag.h"
#include "qx/window/input_hooks.h"
#include "qx/window/menu.h"
#include "qx/window/mouse_input.h"
#include "qx/window/ole_drag_drop.h"
#include "qx/window/window_drawing.h"
#include "qx/window/window_seams.h"

namespace {

// The tick count and the message time both start from this value. SetUp resets only the ticks; the
// message time keeps growing, as drag adds to it before each press.
constexpr uint32_t drag_press_time = 5000;
// Where the one-line boxes stand: the first, and the second below it.
const Rect top_row(10, 10, 309, 40);
// The rows leave 20 pixels between them, from 40 to 60, so a point in one box cannot hit the
// other.
const Rect second_row(10, 60, 309, 90);

// The seams of a drag: the message time of the press, the tick count the
// detection compares with, the held button and the cursor.
struct DragSeams {
  // The seams are plain functions without an object, so the values they return have to be static.
  static inline uint32_t ticks = drag_press_time;
  static inline uint32_t pressed_at = drag_press_time;
  static inline bool button_held = true;
  static inline POINT cursor{0, 0};
  static uint32_t message_time() { return pressed_at; }
  static uint32_t tick_count() { return ticks; }
  // The answer is the same whichever button is asked about, which lets left and right drags share
  // the seam.
  static bool button_down(int) { return button_held; }
  static bool cursor_pos(POINT* out) {
    *out = cursor;
    return true;
  }
};

// What the drag offered, and what the fake drag loop does: by default it
// drops on the target set (a screen point of a window) with the effect given.
struct DragRun {
  static inline int calls = 0;
  static inline std::string text;
  static inline std::wstring unicode;
  static inline DWORD allowed = 0;
  static inline bool has_bitmap = false;
  static inline WindowBase* target = nullptr;
  static inline POINT drop_at{0, 0};
  static inline DWORD drop_effect = DROPEFFECT_COPY;
  static inline DWORD drop_keys = MK_LBUTTON;

  // Reads one format as raw bytes. A format that is not offered gives an empty string, and the
  // test of the UTF-16 box relies on that to see that no 8-bit text came along.
  static std::string bytes_of(IDataObject* data, CLIPFORMAT format) {
    FORMATETC f{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM m{};
    if (data->GetData(&f, &m) != S_OK) return std::string();
    // The size is that of the global block, with the terminating zero; drag takes off one such
    // character before the tests compare.
    SIZE_T n = GlobalSize(m.hGlobal);
    const char* p = static_cast<const char*>(GlobalLock(m.hGlobal));
    std::string bytes(p, n);
    GlobalUnlock(m.hGlobal);
    // The caller of GetData owns the medium, so it is released here, after the bytes were copied
    // and the block unlocked.
    ReleaseStgMedium(&m);
    return bytes;
  }

  // Takes the place of the system's drag loop: it records what is offered, then plays the whole
  // way over the target in one call. It returns the effect just as the system would, so the source
  // box runs its real code afterwards.
  static HRESULT drag(IDataObject* data, IDropSource*, DWORD allowed_effects, DWORD* effect) {
    ++calls;
    allowed = allowed_effects;
    text = bytes_of(data, CF_TEXT);
    if (!text.empty() && text.back() == '\0') text.pop_back();
    std::string u = bytes_of(data, CF_UNICODETEXT);
    // The bytes are read as UTF-16 with two bytes to a character, hence half the size.
    unicode.assign(reinterpret_cast<const wchar_t*>(u.data()), u.size() / 2);
    if (!unicode.empty() && unicode.back() == L'\0') unicode.pop_back();
    // The bitmap is not part of the IDataObject interface. The cast is valid because the data
    // comes from a box of these tests, which offers a DataObject.
    has_bitmap = static_cast<DataObject*>(data)->drag_bitmap != nullptr;
    if (!target) {
      *effect = DROPEFFECT_NONE;
      return DRAGDROP_S_CANCEL;
    }
    // As the system's loop: no drop where the drag was not accepted.
    DWORD e = drop_effect;
    POINTL at{drop_at.x, drop_at.y};
    // The box asks the cursor seam where the drag stands, so the cursor has to be moved before the
    // target hears of the drag.
    DragSeams::cursor = drop_at;
    target->drop_target.DragEnter(data, drop_keys, at, &e);
    if (e == DROPEFFECT_NONE) {
      // After a refused entry the target is told that the drag has left, so that it does not stay
      // in the middle of one.
      target->drop_target.DragLeave();
      *effect = DROPEFFECT_NONE;
      return DRAGDROP_S_CANCEL;
    }
    // DragEnter has written its answer into the variable, so the effects on offer are set again
    // before the drop.
    e = drop_effect;
    target->drop_target.Drop(data, drop_keys, at, &e);
    *effect = e;
    return e == DROPEFFECT_NONE ? DRAGDROP_S_CANCEL : DRAGDROP_S_DROP;
  }
};

// The drop menu's choice.
struct DropChoice {
  static inline int command = 0;
  static inline int shown = 0;
  // Counts the call and answers at once; a real popup menu would wait for a user. The command is
  // not reset by SetUp, so a test that drops with the right button sets it itself.
  static int choose(WindowBase&, Menu&, const Point&) {
    ++shown;
    return command;
  }
};

class EditboxDragTest : public EditboxTest {
 protected:
  void SetUp() override {
    EditboxTest::SetUp();
    // Moving is the setting the tests start from; those that need copying only, or no dragging at
    // all, change it themselves.
    EditboxSettings::values[setting_editbox_text_dragable] = editbox_drag_moves;
    DragSeams::ticks = drag_press_time;
    DragSeams::button_held = true;
    DragRun::calls = 0;
    DragRun::target = nullptr;
    DragRun::drop_effect = DROPEFFECT_COPY;
    DragRun::drop_keys = MK_LBUTTON;
    DropChoice::shown = 0;
    InputSources sources{DragSeams::message_time, DragSeams::cursor_pos, nullptr};
    previous_sources_ = input_sources_set(&sources);
    previous_ticks_ = window_tick_count_set(DragSeams::tick_count);
    previous_button_ = drag_button_down_function_set(DragSeams::button_down);
    previous_drag_ = do_drag_drop_function_set(DragRun::drag);
    previous_chooser_ = drop_menu_chooser_set(DropChoice::choose);
    drag_image_objects_override(true, nullptr, nullptr);
    // OleInitialize also succeeds when the thread was initialized before, and each success needs
    // its own OleUninitialize. The result is therefore kept for TearDown.
    ole_initialized_ = SUCCEEDED(OleInitialize(nullptr));
  }
  void TearDown() override {
    // From here the steps of SetUp are undone in reverse, ending with the base.
    if (ole_initialized_) OleUninitialize();
    drag_image_objects_override(false, nullptr, nullptr);
    drop_menu_chooser_set(previous_chooser_);
    do_drag_drop_function_set(previous_drag_);
    drag_button_down_function_set(previous_button_);
    window_tick_count_set(previous_ticks_);
    input_sources_set(&previous_sources_);
    EditboxTest::TearDown();
  }

  // The window point of a position's left edge, in the middle of its line.
  static Point point_of(EditboxControl& box, int position) {
    Point p = box.position_point(position);
    int lh = box.layout.line_height();
    int line = box.line_of(position) - box.top_line();
    // The line is counted from the top visible one and the horizontal scroll taken off, so the
    // point is right in a scrolled box too. Half a line height is added to stay clear of the
    // edges: at a height of 16, the second visible line gives 16 + 8 = 24 below the top.
    return Point(box.text_rect.left + p.x - box.layout.horizontal_scroll,
                 box.text_rect.top + line * lh + lh / 2);
  }
  // An 8-bit box in the window at r with the text, laid out.
  static void place(FormWindow& w, EditboxControl& box, const Rect& r, const char* text) {
    host(w, box, r);
    box.text_set(text);
    // point_of measures with the layout, so the text has to be set and laid out before a test asks
    // for a point.
    box.layout_attach();
  }
  // Mouse messages carry points of the window, while OLE reports a drop in screen coordinates.
  static POINT screen_of(FormWindow& w, const Point& p) {
    POINT s{p.x, p.y};
    ClientToScreen(w.hwnd, &s);
    return s;
  }

  // A press at from, a move far enough after the drag delay; the fake loop
  // drops at the screen point of to in the target window (none: cancelled).
  static void drag(FormWindow& w, const Point& from, FormWindow* target, const Point& to, UINT down = WM_LBUTTONDOWN,
                   WPARAM button = MK_LBUTTON) {
    DragRun::calls = 0;
    DragRun::target = target;
    if (target) DragRun::drop_at = screen_of(*target, to);
    // Each press well after the last one: never a double press.
    DragSeams::pressed_at += 10000;
    // At the press no time has passed yet, so the press alone can at most arm a drag.
    DragSeams::ticks = DragSeams::pressed_at;
    // SendMessageW returns only when the message has been handled. A drag that starts on the move
    // below is therefore over, drop included, when this function returns, and tests can check the
    // result at once.
    SendMessageW(w.hwnd, down, button, MAKELPARAM(from.x, from.y));
    // The clock now stands 50 ms past the delay, and the move covers 40 by 20 pixels, so both time
    // and distance are enough to start the drag.
    DragSeams::ticks = DragSeams::pressed_at + drag_start_delay_ms + 50;
    SendMessageW(w.hwnd, WM_MOUSEMOVE, button, MAKELPARAM(from.x + 40, from.y + 20));
  }

 private:
  InputSources previous_sources_{};
  TickCountFunction previous_ticks_ = nullptr;
  DragButtonDownFunction previous_button_ = nullptr;
  DoDragDropFunction previous_drag_ = nullptr;
  PopupMenuChooser previous_chooser_ = nullptr;
  bool ole_initialized_ = false;
};

}  // namespace

TEST_F(EditboxDragTest, DragOutOffersTheSelectionByModeAndSetting) {
  struct Case {
    int setting;
    bool wide;
    bool block;
    DWORD allowed;
  };
  const Case cases[] = {
      {editbox_drag_copies, false, false, DROPEFFECT_COPY},
      {editbox_drag_moves, false, false, DROPEFFECT_COPY | DROPEFFECT_MOVE},
      {editbox_drag_moves, true, false, DROPEFFECT_COPY | DROPEFFECT_MOVE},
      {editbox_drag_moves, false, true, DROPEFFECT_COPY},  // a column selection is copied
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.setting) + (c.wide ? " wide" : " 8-bit") + (c.block ? " block" : ""));
    EditboxSettings::values[setting_editbox_text_dragable] = c.setting;
    FormWindow w;
    open(w);
    EditboxControl box;
    box.multi_line_set(true);
    // The mode is chosen before the text is set, since the wide case stores its text directly as
    // UTF-16; the assertion below confirms both modes.
    if (c.wide) box.unicode_set();
    host(w, box, Rect(10, 10, 309, 109));
    if (c.wide)
      box.text_wcstr_set(L"hello world\nsecond line");
    else
      box.text_set("hello world\nsecond line");
    box.layout_attach();
    ASSERT_EQ(box.text_mode(), c.wide ? editbox_mode_utf16 : editbox_mode_8bit);
    if (c.block) {
      box.selection_state = editbox_selection_block;
      // The column is set up by hand: no anchor as in a running selection, and corners in pixels.
      // The lower corner lies one pixel inside the second line, so exactly two lines are covered.
      box.anchor = -1;
      box.block_start = Point(0, 0);
      box.block_end = Point(box.position_point(5).x, box.layout.line_height() + 1);
    } else {
      box.selection_set(6, 11);
    }
    DragRun::calls = 0;
    // Position 7 is inside "world" and position 1 inside the column, as only a press within the
    // selection can start a drag. Without a target the loop reports a cancelled drag.
    drag(w, point_of(box, c.block ? 1 : 7), nullptr, Point());
    ASSERT_EQ(DragRun::calls, 1);
    EXPECT_EQ(DragRun::allowed, c.allowed);
    if (c.block) {
      // The right edge of the column was measured on the first line. Where it falls in "second"
      // depends on the widths of the letters, so only its first three are compared.
      EXPECT_EQ(DragRun::text.substr(0, 8), "hellosec") << "each line's part, no break between";
    } else if (c.wide) {
      EXPECT_EQ(DragRun::unicode, L"world");
      EXPECT_EQ(DragRun::text, "") << "a UTF-16 box offers UTF-16 only";
    } else {
      EXPECT_EQ(DragRun::text, "world");
    }
    EXPECT_TRUE(DragRun::has_bitmap);
    EXPECT_TRUE(box.has_selection()) << "a cancelled drag leaves the selection";
    // The mark of a running drag must be gone after a cancelled one too, or the box would go on
    // acting as the source.
    EXPECT_FALSE(box.dragging_out);
    // The box is taken off its window while both still exist.
    box.window_set(nullptr);
  }
}

TEST_F(EditboxDragTest, NoDragWhenOffOrPressedBesideTheSelection) {
  FormWindow w;
  open(w);
  EditboxControl box;
  place(w, box, top_row, "hello world");
  box.selection_set(6, 11);
  // Position 2 lies before the selection from 6 to 11. The press therefore starts a new selection
  // with the mouse, and the release below ends it before the second half of the test.
  drag(w, point_of(box, 2), nullptr, Point());
  EXPECT_EQ(DragRun::calls, 0) << "a press beside the selection selects";
  EXPECT_TRUE(box.options & editbox_mouse_selecting);
  SendMessageW(w.hwnd, WM_LBUTTONUP, 0, 0);
  EditboxSettings::values[setting_editbox_text_dragable] = editbox_drag_off;
  box.selection_set(6, 11);
  // This press is inside the selection and would start a drag under the setting from SetUp, so
  // only the switched-off setting can prevent it.
  drag(w, point_of(box, 7), nullptr, Point());
  EXPECT_EQ(DragRun::calls, 0);
  SendMessageW(w.hwnd, WM_LBUTTONUP, 0, 0);
  box.window_set(nullptr);
}

TEST_F(EditboxDragTest, AClickInTheSelectionWithoutADragPlacesTheCaret) {
  FormWindow w;
  open(w);
  EditboxControl box;
  place(w, box, top_row, "hello world");
  box.selection_set(0, 11);
  Point p = point_of(box, 4);
  // No move follows the press, so the drag stays armed and does not start. The release then does
  // what the press put off: it drops the selection and sets the caret to position 4.
  SendMessageW(w.hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  EXPECT_TRUE(box.has_selection()) << "the press only arms the drag";
  SendMessageW(w.hwnd, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
  EXPECT_FALSE(box.has_selection());
  EXPECT_EQ(box.caret, 4);
  EXPECT_EQ(w.drag_button, drag_button_none);
  EXPECT_EQ(DragRun::calls, 0);
  box.window_set(nullptr);
}

TEST_F(EditboxDragTest, AMoveToAnotherBoxDeletesTheDraggedText) {
  for (DWORD effect : {DROPEFFECT_MOVE, DROPEFFECT_COPY}) {
    SCOPED_TRACE(effect);
    FormWindow w;
    open(w);
    EditboxControl from, to;
    place(w, from, top_row, "hello world");
    place(w, to, second_row, "say ");
    from.selection_set(6, 11);
    DragRun::drop_effect = effect;
    // The drop goes to position 4, the end of "say ". What arrives is the same for both effects;
    // only the source differs, as it deletes its "world" after a move.
    drag(w, point_of(from, 7), &w, point_of(to, 4));
    ASSERT_EQ(DragRun::calls, 1);
    EXPECT_EQ(to.text(), String("say world"));
    EXPECT_EQ(to.selection_start(), 4) << "the dropped text is selected";
    EXPECT_EQ(to.selection_end(), 9);
    EXPECT_EQ(from.text(), String(effect == DROPEFFECT_MOVE ? "hello " : "hello world"));
    EXPECT_EQ(to.undo_list.count, 1);
    from.window_set(nullptr);
    to.window_set(nullptr);
  }
}

TEST_F(EditboxDragTest, DropsOnTheOwnDraggedText) {
  // The drop position counts in the text before the drop, the selection in the text after it.
  struct Case {
    int drop_at;
    const char* text;
    bool taken;
    int first, last;  // the selection afterwards
  };
  // In "hello world again" the dragged word is 6 to 11. Dropped at 17 it first leaves a gap of
  // five characters, so it ends up at 17 - 5 = 12 to 17. Both spaces around it stay behind, hence
  // the double space. At 6 or 11 a move would change nothing, and the word is doubled instead.
  const Case cases[] = {
      {0, "worldhello  again", true, 0, 5},    // moved before it
      {17, "hello  againworld", true, 12, 17},  // moved after it
      {11, "hello worldworld again", true, 11, 16},  // at its end: copied
      {6, "hello worldworld again", true, 6, 11},    // at its start: copied
      {8, "hello world again", false, 6, 11},        // inside: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drop_at);
    FormWindow w;
    open(w);
    EditboxControl box;
    place(w, box, top_row, "hello world again");
    box.selection_set(6, 11);
    // A move is asked for in each case, so where the text is copied after all, that is the box's
    // own decision.
    DragRun::drop_effect = DROPEFFECT_MOVE;
    drag(w, point_of(box, 7), &w, point_of(box, c.drop_at));
    ASSERT_EQ(DragRun::calls, 1);
    EXPECT_EQ(box.text(), String(c.text));
    EXPECT_EQ(box.selection_start(), c.first);
    EXPECT_EQ(box.selection_end(), c.last);
    // A move within one box is a deletion and an insertion, yet it has to be undone as a whole. A
    // refused drop leaves no step at all.
    EXPECT_EQ(box.undo_list.count, c.taken ? 1 : 0) << "one undo step";
    if (c.taken) {
      ASSERT_TRUE(box.undo());
      EXPECT_EQ(box.text(), String("hello world again"));
      EXPECT_EQ(box.selection_start(), 6) << "undo brings the dragged selection back";
      EXPECT_EQ(box.selection_end(), 11);
    }
    box.window_set(nullptr);
  }
}

TEST_F(EditboxDragTest, ARightDropAsksWhatToDo) {
  struct Case {
    int command;
    const char* to_text;
    const char* from_text;
  };
  const Case cases[] = {
      {command_drop_cancel, "say ", "hello world"},
      {command_drop_copy, "say world", "hello world"},
      {command_drop_move, "say world", "hello "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    FormWindow w;
    open(w);
    EditboxControl from, to;
    place(w, from, top_row, "hello world");
    place(w, to, second_row, "say ");
    from.selection_set(6, 11);
    DropChoice::command = c.command;
    DropChoice::shown = 0;
    // Both effects are on offer, so the outcome rests with the command chosen in the menu.
    // Cancelling leaves both texts as they were, although the menu was shown.
    DragRun::drop_effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    DragRun::drop_keys = MK_RBUTTON;
    drag(w, point_of(from, 7), &w, point_of(to, 4), WM_RBUTTONDOWN, MK_RBUTTON);
    ASSERT_EQ(DragRun::calls, 1);
    EXPECT_EQ(DropChoice::shown, 1);
    EXPECT_EQ(to.text(), String(c.to_text));
    EXPECT_EQ(from.text(), String(c.from_text));
    from.window_set(nullptr);
    to.window_set(nullptr);
  }
}

TEST_F(EditboxDragTest, RefusedDropsAndTheRightDragOption) {
  FormWindow w;
  open(w);
  EditboxControl from, to;
  place(w, from, top_row, "hello world");
  place(w, to, second_row, "fixed");
  DataObject data;
  data.format_add(CF_TEXT, String("x"), 0);
  // drag_accept is given only the data and takes the position from the cursor seam, so the cursor
  // has to stand over the box first.
  DragSeams::cursor = screen_of(w, point_of(to, 2));
  const std::function<void()> refusals[] = {
      [&] { to.options |= editbox_read_only; },
      [&] { to.flags |= control_disabled; },
      [&] { to.shown_set(false); },
  };
  for (const auto& refuse : refusals) {
    // The box accepts before each change, which shows that the one change is the reason for the
    // refusal. All three are taken back afterwards so that the next one acts alone.
    EXPECT_TRUE(to.drag_accept(&data));
    refuse();
    EXPECT_FALSE(to.drag_accept(&data));
    to.options &= ~editbox_read_only;
    to.flags &= ~control_disabled;
    to.shown_set(true);
  }
  // A read-only box takes no dropped text either.
  to.options |= editbox_read_only;
  DropRecord record;
  record.object = &data;
  Point at = point_of(to, 2);
  record.x = at.x;
  record.y = at.y;
  // The drop is handed over directly, past drag_accept, so the box has to check for read-only here
  // as well.
  EXPECT_FALSE(to.text_drop(record, String("x"), wide_string(L"x")));
  EXPECT_EQ(to.text(), String("fixed"));
  // With the option, a right press in the selection is no drag.
  from.options2 |= editbox2_no_right_drag;
  from.selection_set(6, 11);
  DragRun::calls = 0;
  drag(w, point_of(from, 7), &w, point_of(to, 2), WM_RBUTTONDOWN, MK_RBUTTON);
  EXPECT_EQ(DragRun::calls, 0);
  // The release ends the press that did not become a drag, before the boxes leave the window.
  SendMessageW(w.hwnd, WM_RBUTTONUP, 0, 0);
  from.window_set(nullptr);
  to.window_set(nullptr);
}

TEST_F(EditboxDragTest, AHoveringDragShowsThePendingCaretOverASelection) {
  FormWindow w;
  open(w);
  EditboxControl box;
  place(w, box, top_row, "hello world");
  DataObject data;
  data.format_add(CF_TEXT, String("x"), 0);
  // Without a selection the caret follows the point.
  Point at = point_of(box, 3);
  int line = 0;
  // The expected position is worked out from the same pixel the cursor will have, not assumed to
  // be 3, so rounding at the edge of a letter cannot upset the test.
  int expected = box.position_at_point(at.x, at.y, line);
  DragSeams::cursor = screen_of(w, at);
  EXPECT_TRUE(box.drag_accept(&data));
  EXPECT_TRUE(box.has_focus());
  EXPECT_EQ(box.caret, expected);
  EXPECT_EQ(box.pending_caret, -1);
  // Over a selection only the shown caret moves; mouse-up applies it.
  box.selection_set(0, 5);
  // Position 8 is outside the selection from 0 to 5. The real caret stays at 5, the end of the
  // selection, because moving it would lose the selection while the drag is still only hovering.
  DragSeams::cursor = screen_of(w, point_of(box, 8));
  EXPECT_TRUE(box.drag_accept(&data));
  EXPECT_EQ(box.pending_caret, 8);
  EXPECT_EQ(box.caret, 5);
  box.pending_caret_apply();
  EXPECT_FALSE(box.has_selection());
  EXPECT_EQ(box.caret, 8);
  // Inside the selection it is only forgotten.
  box.selection_set(0, 5);
  // Position 2 is inside the selection, so applying the pending caret must leave the selection
  // alone and only reset the position to -1, which means none.
  DragSeams::cursor = screen_of(w, point_of(box, 2));
  EXPECT_TRUE(box.drag_accept(&data));
  box.pending_caret_apply();
  EXPECT_EQ(box.pending_caret, -1);
  EXPECT_TRUE(box.has_selection());
  // Data without text goes to the base, which takes files only.
  DataObject other;
  other.format_add(CF_BITMAP, String("x"), 0);
  EXPECT_FALSE(box.drag_accept(&other));
  box.window_set(nullptr);
}

TEST_F(EditboxDragTest, AnEightBitBoxTakesOfferedUtf16InItsCodePage) {
  FormWindow w;
  open(w);
  EditboxControl from, to;
  from.unicode_set();
  host(w, from, top_row);
  host(w, to, second_row);
  to.code_page = 1251;
  // The escape ends at the u, which is not a hex digit, so the text is the letter U+0416 followed
  // by "uk", three characters.
  from.text_wcstr_set(L"\x0416uk");
  from.layout_attach();
  to.layout_attach();
  from.selection_set(0, 3);
  // The source offers only UTF-16, so the 8-bit box has to convert by itself. The expected byte C6
  // is the letter's place in the target's code page.
  drag(w, point_of(from, 1), &w, point_of(to, 0));
  ASSERT_EQ(DragRun::calls, 1);
  EXPECT_EQ(to.layout.text, String("\xC6uk")) << "Cyrillic Zhe in code page 1251";
  from.window_set(nullptr);
  to.window_set(nullptr);
}

TEST_F(EditboxDragTest, TheDragImageIsTheFirstLineElseTheDefault) {
  FormWindow w;
  open(w);
  EditboxControl box;
  box.multi_line_set(true);
  host(w, box, Rect(10, 10, 309, 109));
  box.text_set("  first line \nsecond");
  box.layout_attach();
  box.select_all(true);
  DataObject data;
  box.drag_image_make(reinterpret_cast<ControlArg>(&data));
  ASSERT_NE(data.drag_bitmap, nullptr);
  EXPECT_TRUE(data.bitmap_owned);
  Canvas canvas;
  ASSERT_TRUE(canvas.memory_dc_create());
  FontData* font = canvas.font_select(box.font);
  ASSERT_NE(font, nullptr);
  SIZE extent{};
  // The expected width is measured separately with the box's font. The 11 characters are the first
  // line without its two leading spaces but with the one at its end.
  GetTextExtentPoint32W(canvas.hdc_get(), L"first line ", 11, &extent);  // trimmed, then cut
  EXPECT_EQ(data.drag_bitmap_size.cy, font->height);
  // The image is wider than the text by two thirds of the font height, so a height of 15 adds 10
  // pixels.
  EXPECT_EQ(data.drag_bitmap_size.cx, extent.cx + font->height * 2 / 3);
  // Only spaces selected: the default image, held near its top right.
  box.selection_set(0, 2);
  // Positions 0 to 2 hold just the two leading spaces, so nothing is left to draw after trimming.
  // The grip is given as fractions of the image, 0.9 across and 0.1 down.
  DataObject plain;
  box.drag_image_make(reinterpret_cast<ControlArg>(&plain));
  EXPECT_FALSE(plain.bitmap_owned);
  EXPECT_FLOAT_EQ(plain.drag_fx, 0.9f);
  EXPECT_FLOAT_EQ(plain.drag_fy, 0.1f);
  box.window_set(nullptr);
}
