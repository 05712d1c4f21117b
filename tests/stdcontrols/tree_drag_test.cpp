// TreeControl drag and drop: a real press and move start the drag, which
// the drag seam carries to a drop on this tree or on a second tree; the
// drop's refusals, the menu of a right-button drop, the hooks, partial
// streams, the auto-scroll, what a drag over the tree takes, and the press
// state, cursor and wheel rules of the mouse.
#include <string>
#include <vector>

#include "qx/stdcontrols/tree_stream.h"
#include "qx/system/clipboard.h"
#include "qx/window/input_hooks.h"
#include "qx/window/mouse_input.h"
#include "qx/window/ole_drag_drop.h"
#include "qx/window/window_drawing.h"
#include "qx/window/window_seams.h"
#include "tree_fixture.h"

namespace {

// Where the drag seam drops: a window and its client point, the button, and
// the effect the drop starts from.
struct DropPlan {
  static inline FormWindow* window = nullptr;
  static inline Point point{0, 0};
  static inline int button = DROP_BUTTON_LEFT;
  static inline DWORD offered = DROPEFFECT_MOVE;
  static inline int drags = 0;
  static inline DWORD allowed_seen = 0;
  static inline String data_seen;
  static inline UINT format = 0;

  // The system's drag loop, unattended: the data goes to the planned
  // window's drop routing; the effect it leaves is the drag's answer.
  static HRESULT drag(IDataObject* data, IDropSource*, DWORD allowed, DWORD* effect) {
    ++drags;
    allowed_seen = allowed;
    data_seen = String();
    data_object_get(data, format, data_seen);
    *effect = DROPEFFECT_NONE;
    if (!window) return DRAGDROP_S_CANCEL;
    POINT screen{point.x, point.y};
    ClientToScreen(window->hwnd, &screen);
    DWORD chosen = offered & allowed;
    DropRecord record;
    record.object = data;
    record.x = screen.x;
    record.y = screen.y;
    record.button = button;
    record.effect = &chosen;
    if (!window->data_drop_at(record)) return DRAGDROP_S_CANCEL;
    *effect = chosen;
    return DRAGDROP_S_DROP;
  }
};

struct Seams {
  static inline int error_sounds = 0;
  static inline uint32_t now = 0;
  static inline int menu_choice = 0;
  static inline int menus = 0;
  static inline POINT cursor{0, 0};
  static void error_sound() { ++error_sounds; }
  static bool cursor_pos(POINT* out) {
    *out = cursor;
    return true;
  }
  static bool button_down(int) { return true; }
  static uint32_t time() { return now; }
  static int choose(WindowBase&, Menu&, const Point&) {
    ++menus;
    return menu_choice;
  }
};

// A window recording the drag and drop hooks; it may refuse or take.
class DragWindow : public TreeWindow {
 public:
  bool branch_drag_query(Control*, ControlArg b) override {
    seen.push_back("drag? " + tree_name(b));
    return refuse_drag;
  }
  bool branch_drop_query(Control*, IDataObject*, uint32_t effect, const String& source, const String& target) override {
    seen.push_back("drop? " + std::to_string(effect) + " " + tree_text(source) + " -> " + tree_text(target));
    return take_drop;
  }
  void branch_dropped(Control*, IDataObject*, uint32_t effect, const String& source, const String& target) override {
    seen.push_back("dropped " + std::to_string(effect) + " " + tree_text(source) + " -> " + tree_text(target));
  }
  std::string text() const {
    std::string out;
    for (const std::string& e : seen) out += (out.empty() ? "" : "; ") + e;
    return out;
  }
  std::vector<std::string> seen;
  bool refuse_drag = false;
  bool take_drop = false;
};

class TreeDrag : public TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    DropPlan::window = nullptr;
    DropPlan::button = DROP_BUTTON_LEFT;
    DropPlan::offered = DROPEFFECT_MOVE;
    DropPlan::drags = 0;
    Seams::error_sounds = 0;
    Seams::menus = 0;
    Seams::now = 1000;
    previous_drag_ = do_drag_drop_function_set(DropPlan::drag);
    previous_sound_ = drop_error_sound_set(Seams::error_sound);
    previous_button_ = drag_button_down_function_set(Seams::button_down);
    previous_ticks_ = window_tick_count_set(Seams::time);
    previous_chooser_ = drop_menu_chooser_set(Seams::choose);
    InputSources sources;
    sources.message_time = Seams::time;
    previous_sources_ = input_sources_set(&sources);
  }
  void TearDown() override {
    input_sources_set(previous_sources_.message_time ? &previous_sources_ : nullptr);
    drop_menu_chooser_set(previous_chooser_);
    window_tick_count_set(previous_ticks_);
    drag_button_down_function_set(previous_button_);
    drop_error_sound_set(previous_sound_);
    do_drag_drop_function_set(previous_drag_);
    TreeTest::TearDown();
  }

  // A tree that offers dragging, in the window at r: a (a1, a2), b.
  static void make(FormWindow& w, TreeControl& t, const Rect& r) {
    host_tree(w, t, r);
    t.tree_flags |= tree_drag_option_offered;
    t.drag_mode = tree_drag_move;
    TreeControlBranch* a = t.branch_add("a", nullptr, 0, nullptr);
    t.branch_add("a1", a, 0, nullptr);
    t.branch_add("a2", a, 0, nullptr);
    t.branch_add("b", nullptr, 0, nullptr);
    ASSERT_TRUE(t.layout_branches());
    DropPlan::format = t.clipboard_format_get();
  }

  // The middle of a branch's label in window coordinates.
  static Point label_point(TreeControl& t, TreeControlBranch* b) {
    return Point(t.content_rect.left - t.scroll_x + b->rect.left + t.furler_width + 4,
                 t.content_rect.top - t.scroll_y + (b->rect.top + b->rect.bottom) / 2);
  }
  // A data object offering one file name, "f".
  static void files_offer(DataObject& data) {
    String names;
    names.assign_exact("f\0\0", 3);
    data.format_add(CF_HDROP, names, 0);
  }
  // A point on empty space below the branches.
  static Point empty_point(TreeControl& t) { return Point(t.content_rect.right - 2, t.content_rect.bottom - 2); }

  // A real press on the branch, then a real move out of it 300 ms later.
  static void press_and_move(FormWindow& w, const Point& from, bool right = false) {
    Seams::now += 1000;
    // The pointer comes to the branch first (the window passes on moves
    // only where the pointer changed place).
    SendMessageW(w.hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(from.x, from.y));
    SendMessageW(w.hwnd, right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, right ? MK_RBUTTON : MK_LBUTTON,
                 MAKELPARAM(from.x, from.y));
    Seams::now += 300;
    SendMessageW(w.hwnd, WM_MOUSEMOVE, right ? MK_RBUTTON : MK_LBUTTON, MAKELPARAM(from.x, from.y + 60));
    Seams::now += 100;
    SendMessageW(w.hwnd, right ? WM_RBUTTONUP : WM_LBUTTONUP, 0, MAKELPARAM(from.x, from.y + 60));
  }

  // The branch made current and dragged with a real press and move; the
  // drag seam drops it at the point `to` of the window.
  static void drag_to(FormWindow& w, TreeControl& t, TreeControlBranch* dragged, const Point& to,
                      bool right = false) {
    ASSERT_TRUE(t.select_branch(dragged, tree_select_current_true, tree_change_plain));
    ASSERT_TRUE(t.layout_branches());
    DropPlan::window = &w;
    DropPlan::point = to;
    DropPlan::button = right ? DROP_BUTTON_RIGHT : DROP_BUTTON_LEFT;
    w.drag_clear();
    press_and_move(w, label_point(t, dragged), right);
  }

  DoDragDropFunction previous_drag_ = nullptr;
  DropErrorSound previous_sound_ = nullptr;
  DragButtonDownFunction previous_button_ = nullptr;
  TickCountFunction previous_ticks_ = nullptr;
  PopupMenuChooser previous_chooser_ = nullptr;
  InputSources previous_sources_;
};

TEST_F(TreeDrag, APressArmsTheWatchOnlyOnTheCurrentBranchOfADraggingTree) {
  DragWindow w;
  open(w);
  TreeControl t;
  make(w, t, Rect(10, 10, 300, 280));
  TreeControlBranch* b = t.child_find("b", nullptr);
  Point pb = label_point(t, b);
  // Not current: no watch.
  SendMessageW(w.hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pb.x, pb.y));
  SendMessageW(w.hwnd, WM_LBUTTONUP, 0, MAKELPARAM(pb.x, pb.y));
  EXPECT_EQ(w.drag_button, drag_button_none);
  ASSERT_EQ(t.current, b);
  // Current, but dragging switched off or not offered: no watch.
  struct Case {
    uint32_t flags;
    int32_t mode;
    int want;
  } cases[] = {{tree_drag_option_offered, tree_drag_off, drag_button_none},
               {0, tree_drag_move, drag_button_none},
               {tree_drag_option_offered, tree_drag_copy, mouse_left}};
  for (const Case& c : cases) {
    w.drag_clear();
    t.tree_flags = (t.tree_flags & ~uint32_t{tree_drag_option_offered}) | c.flags;
    t.drag_mode = c.mode;
    SendMessageW(w.hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pb.x, pb.y));
    EXPECT_EQ(w.drag_button, c.want) << c.flags << " " << c.mode;
    SendMessageW(w.hwnd, WM_LBUTTONUP, 0, MAKELPARAM(pb.x, pb.y));
  }
  // The right button arms its own watch.
  w.drag_clear();
  SendMessageW(w.hwnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(pb.x, pb.y));
  EXPECT_EQ(w.drag_button, mouse_right);
  w.drag_clear();
  t.window_set(nullptr);
}

TEST_F(TreeDrag, AMoveWithinTheTreeCarriesTheBranchAndItsChildren) {
  DragWindow w;
  open(w);
  TreeControl t;
  make(w, t, Rect(10, 10, 300, 280));
  TreeControlBranch* a = t.child_find("a", nullptr);
  TreeControlBranch* b = t.child_find("b", nullptr);
  drag_to(w, t, a, label_point(t, b));
  ASSERT_EQ(DropPlan::drags, 1);
  EXPECT_EQ(DropPlan::allowed_seen, static_cast<DWORD>(DROPEFFECT_MOVE));
  // The stream was made from the branch before it moved: compare its header.
  ASSERT_GE(DropPlan::data_seen.length, 8);
  EXPECT_EQ(*reinterpret_cast<const uint32_t*>(DropPlan::data_seen.data), tree_stream_magic);
  EXPECT_EQ(w.text(), "drag? a; drop? 2 \\\\a -> \\b\\a; dropped 2 \\\\a -> \\b\\a");
  // a left the top level and lives under b with its children; it is current.
  EXPECT_EQ(chain_names(&t.main_branches), "b");
  TreeControlBranch* moved = t.child_find("a", t.child_find("b", nullptr));
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(chain_names(moved->children.get()), "a1,a2");
  EXPECT_EQ(t.current, moved);
  EXPECT_FALSE(t.dragging);
  EXPECT_EQ(t.drag_branch, nullptr);
  t.window_set(nullptr);
}

TEST_F(TreeDrag, DropsOntoItselfItsInsideOrItsParentAreRefused) {
  DragWindow w;
  open(w);
  TreeControl t;
  make(w, t, Rect(10, 10, 300, 280));
  TreeControlBranch* a = t.child_find("a", nullptr);
  TreeControlBranch* a1 = t.child_find("a1", a);
  TreeControlBranch* a2 = t.child_find("a2", a);
  struct Case {
    TreeControlBranch* dragged;
    TreeControlBranch* target;  // null: empty space
  } cases[] = {{a, a}, {a, a1}, {a1, a}, {a, nullptr}};
  int sounds = 0;
  for (const Case& c : cases) {
    drag_to(w, t, c.dragged, c.target ? label_point(t, c.target) : empty_point(t));
    EXPECT_EQ(Seams::error_sounds, ++sounds) << tree_text(c.dragged->name);
    EXPECT_EQ(t.branch_count, 4);
    EXPECT_EQ(chain_names(&t.main_branches), "a,b");
    EXPECT_EQ(chain_names(a->children.get()), "a1,a2");
  }
  // A child may go to empty space: it becomes a main branch.
  drag_to(w, t, a2, empty_point(t));
  EXPECT_EQ(Seams::error_sounds, sounds);
  EXPECT_EQ(chain_names(&t.main_branches), "a,b,a2");
  EXPECT_EQ(chain_names(a->children.get()), "a1");
  t.window_set(nullptr);
}

TEST_F(TreeDrag, ASecondTreeTakesTheBranchAndTheSourceKeepsItUnlessMoved) {
  DragWindow w;
  open(w);
  TreeControl t, other;
  make(w, t, Rect(10, 10, 180, 280));
  host_tree(w, other, Rect(200, 10, 390, 280));
  TreeControlBranch* x = other.branch_add("x", nullptr, 0, nullptr);
  ASSERT_TRUE(other.layout_branches());
  TreeControlBranch* a = t.child_find("a", nullptr);
  // Copy mode: the source keeps the branch.
  t.drag_mode = tree_drag_copy;
  DropPlan::offered = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  drag_to(w, t, a, label_point(other, x));
  EXPECT_EQ(DropPlan::allowed_seen, static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_EQ(w.text(), "drag? a; drop? 1  -> \\x\\; dropped 1  -> \\x\\");
  EXPECT_EQ(chain_names(&t.main_branches), "a,b");
  EXPECT_EQ(chain_names(x->children.get()), "a");
  EXPECT_EQ(chain_names(other.child_find("a", x)->children.get()), "a1,a2");
  // Move mode: the source gives it up.
  t.drag_mode = tree_drag_move;
  drag_to(w, t, a, label_point(other, x));
  EXPECT_EQ(chain_names(&t.main_branches), "b");
  EXPECT_EQ(chain_names(x->children.get()), "a,a1");
  // A hook that takes the drop leaves both trees alone; the source keeps
  // its branch (the drag was not dropped).
  TreeControlBranch* b = t.child_find("b", nullptr);
  w.take_drop = true;
  drag_to(w, t, b, label_point(other, x));
  EXPECT_EQ(chain_names(&t.main_branches), "b");
  EXPECT_EQ(chain_names(x->children.get()), "a,a1");
  // The window may refuse the drag itself.
  w.take_drop = false;
  w.refuse_drag = true;
  int drags = DropPlan::drags;
  drag_to(w, t, b, label_point(other, x));
  EXPECT_EQ(DropPlan::drags, drags);
  t.window_set(nullptr);
  other.window_set(nullptr);
}

TEST_F(TreeDrag, APartialStreamIsPastedAsACopy) {
  DragWindow w;
  open(w);
  TreeControl t;
  make(w, t, Rect(10, 10, 300, 280));
  // A record whose child list is cut off after the first child.
  TreeControl source;
  TreeControlBranch* s = source.branch_add("s", nullptr, 0, nullptr);
  source.branch_add("s1", s, 0, nullptr);
  source.branch_add("s2", s, 0, nullptr);
  String whole;
  tree_branch_stream_make(source, *s, whole);
  String cut;
  cut.assign_exact(whole.data, whole.length - 6);
  struct Case {
    const String* stream;
    DWORD want;
  } cases[] = {{&whole, DROPEFFECT_MOVE}, {&cut, DROPEFFECT_COPY}};
  for (const Case& c : cases) {
    DataObjectHold data(new DataObject());
    data->format_add(static_cast<uint16_t>(t.clipboard_format_get()), *c.stream, 0);
    DWORD effect = DROPEFFECT_MOVE;
    DropRecord record;
    record.object = data.get();
    Point p = empty_point(t);
    record.x = p.x;
    record.y = p.y;
    record.button = DROP_BUTTON_LEFT;
    record.effect = &effect;
    t.tree_flags |= tree_drop_on_empty;
    EXPECT_TRUE(t.data_drop(record));
    EXPECT_EQ(effect, c.want);
  }
  EXPECT_EQ(chain_names(&t.main_branches), "a,b,s,s1");
  // Data without the tree's format is not the tree's to drop.
  DataObject text;
  text.format_add(CF_TEXT, String("s"), 0);
  DropRecord record;
  record.object = &text;
  EXPECT_FALSE(t.data_drop(record));
  t.window_set(nullptr);
}

TEST_F(TreeDrag, ARightButtonDropAsksTheDropMenu) {
  DragWindow w;
  open(w);
  TreeControl t, other;
  make(w, t, Rect(10, 10, 180, 280));
  host_tree(w, other, Rect(200, 10, 390, 280));
  other.tree_flags |= tree_drop_on_empty;
  TreeControlBranch* b = t.child_find("b", nullptr);
  struct Case {
    int choice;
    const char* source_after;
    const char* other_after;
  } cases[] = {{command_drop_cancel, "a,b", ""}, {command_drop_copy, "a,b", "b"}, {command_drop_move, "a", "b,b1"}};
  for (const Case& c : cases) {
    Seams::menu_choice = c.choice;
    drag_to(w, t, b, empty_point(other), true);
    EXPECT_EQ(chain_names(&t.main_branches), c.source_after) << c.choice;
    EXPECT_EQ(chain_names(&other.main_branches), c.other_after) << c.choice;
  }
  EXPECT_EQ(Seams::menus, 3);
  t.window_set(nullptr);
  other.window_set(nullptr);
}

TEST_F(TreeDrag, WhatADragOverTheTreeTakes) {
  DragWindow w;
  open(w);
  TreeControl t;
  make(w, t, Rect(10, 10, 300, 280));
  t.collapsable = 1;
  ASSERT_TRUE(t.layout_branches());
  TreeControlBranch* a = t.child_find("a", nullptr);
  DataObject ours, files;
  ours.format_add(static_cast<uint16_t>(t.clipboard_format_get()), String("x"), 0);
  files_offer(files);
  // Empty space only with the flag.
  EXPECT_FALSE(t.drag_accept_at(&ours, empty_point(t)));
  t.tree_flags |= tree_drop_on_empty;
  EXPECT_TRUE(t.drag_accept_at(&ours, empty_point(t)));
  // Without auto-switch the hover follows the pointer; with it the branch
  // becomes current and expanded.
  EXPECT_TRUE(t.drag_accept_at(&ours, label_point(t, a)));
  EXPECT_EQ(t.hot_branch, a);
  EXPECT_EQ(t.current, nullptr);
  t.auto_switch = 1;
  EXPECT_TRUE(t.drag_accept_at(&ours, label_point(t, a)));
  EXPECT_EQ(t.current, a);
  EXPECT_TRUE(a->is_unfurled());
  // Foreign data: as the base control takes it.
  EXPECT_FALSE(t.drag_accept_at(&files, label_point(t, a)));
  t.flags |= control_accepts_drops;
  EXPECT_TRUE(t.drag_accept_at(&files, label_point(t, a)));
  // A disabled tree takes nothing.
  t.flags |= control_disabled;
  EXPECT_FALSE(t.drag_accept_at(&ours, label_point(t, a)));
  t.window_set(nullptr);
}

// Through the window's drop target: the tree's own data keeps the effects
// the source offers; other data the base takes is only ever copied, and is
// refused when the source does not offer a copy.
TEST_F(TreeDrag, ForeignDataDraggedOverTheTreeIsCopied) {
  DragWindow w;
  open(w);
  TreeControl t;
  make(w, t, Rect(10, 10, 300, 280));
  t.flags |= control_accepts_drops;
  DataObject ours, files;
  ours.format_add(static_cast<uint16_t>(t.clipboard_format_get()), String("x"), 0);
  files_offer(files);
  Point at = label_point(t, t.child_find("b", nullptr));
  POINT screen{at.x, at.y};
  ClientToScreen(w.hwnd, &screen);
  Seams::cursor = screen;
  InputSources sources;
  sources.message_time = Seams::time;
  sources.cursor_pos = Seams::cursor_pos;
  InputSources before = input_sources_set(&sources);
  drag_image_objects_override(true, nullptr, nullptr);
  struct Case {
    IDataObject* data;
    DWORD offered;
    DWORD want;
  } cases[] = {
      {&ours, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_COPY | DROPEFFECT_MOVE},
      {&ours, DROPEFFECT_MOVE, DROPEFFECT_MOVE},
      {&files, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, DROPEFFECT_COPY},
      {&files, DROPEFFECT_MOVE, DROPEFFECT_NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.data == &ours) + " " + std::to_string(c.offered));
    DWORD effect = c.offered;
    ASSERT_EQ(w.drop_target.DragEnter(c.data, MK_LBUTTON, POINTL{screen.x, screen.y}, &effect), S_OK);
    EXPECT_EQ(effect, c.want);
    effect = c.offered;
    ASSERT_EQ(w.drop_target.DragOver(MK_LBUTTON, POINTL{screen.x, screen.y}, &effect), S_OK);
    EXPECT_EQ(effect, c.want);
    w.drop_target.DragLeave();
  }
  drag_image_objects_override(false, nullptr, nullptr);
  input_sources_set(&before);
  t.window_set(nullptr);
}

TEST_F(TreeDrag, TheAutoScrollStepsAtMostEvery250Ms) {
  DragWindow w;
  open(w);
  TreeControl t;
  host_tree(w, t, Rect(10, 10, 300, 120));
  for (int i = 0; i < 30; ++i) t.branch_add(("m" + std::to_string(i)).c_str(), nullptr, 0, nullptr);
  ASSERT_TRUE(t.layout_branches());
  ASSERT_TRUE(t.vbar_needed);
  auto last_full = [&]() {
    TreeControlBranch* last = nullptr;
    for (TreeControlBranch* b = t.first_visible; b; b = b->next_visible)
      if (b->rect.top >= t.scroll_y && b->rect.bottom <= t.scroll_y + t.inner_height() - 1) last = b;
    return last;
  };
  t.last_autoscroll_tick = 10000;
  // Too early, then due; then too early again.
  EXPECT_FALSE(t.drag_autoscroll(label_point(t, last_full()), 10249));
  EXPECT_TRUE(t.drag_autoscroll(label_point(t, last_full()), 10250));
  int after_one = t.scroll_y;
  EXPECT_GT(after_one, 0);
  EXPECT_FALSE(t.drag_autoscroll(label_point(t, last_full()), 10400));
  EXPECT_EQ(t.scroll_y, after_one);
  // Resting on a middle branch does nothing; on the first in view, up.
  TreeControlBranch* middle = t.child_find("m2", nullptr);
  EXPECT_FALSE(t.drag_autoscroll(label_point(t, middle), 20000));
  EXPECT_TRUE(t.drag_autoscroll(Point(label_point(t, middle).x, t.content_rect.top + 1), 20000));
  EXPECT_LT(t.scroll_y, after_one);
  t.window_set(nullptr);
}

TEST_F(TreeDrag, PressStateCursorAndWheelRules) {
  DragWindow w;
  open(w);
  TreeControl t;
  host_tree(w, t, Rect(10, 10, 120, 120));
  TreeControlBranch* a = t.branch_add("a rather long name that needs a horizontal bar", nullptr, 0, nullptr);
  for (int i = 0; i < 20; ++i) t.branch_add(("m" + std::to_string(i)).c_str(), nullptr, 0, nullptr);
  ASSERT_TRUE(t.layout_branches());
  ASSERT_TRUE(t.hbar_needed);
  // Enter clears the press; a move or a leave drops a pending rename.
  t.pressed = t.second_click = a;
  t.mouse_enter(20, 20, 0);
  EXPECT_EQ(t.pressed, nullptr);
  EXPECT_EQ(t.second_click, nullptr);
  t.pending_rename = a;
  t.mouse_move(20, 20, 0);
  EXPECT_EQ(t.pending_rename, nullptr);
  t.pending_rename = a;
  t.mouse_leave();
  EXPECT_EQ(t.pending_rename, nullptr);
  // The cursor is set only over the content of an enabled tree.
  t.cursor_set(LoadCursor(nullptr, IDC_HAND));
  Point inside(t.content_rect.left + 2, t.content_rect.top + 2);
  Point on_bar((t.hbar.rect.left + t.hbar.rect.right) / 2, (t.hbar.rect.top + t.hbar.rect.bottom) / 2);
  EXPECT_TRUE(t.cursor_update(inside));
  EXPECT_FALSE(t.cursor_update(on_bar));
  t.flags |= control_disabled;
  EXPECT_FALSE(t.cursor_update(inside));
  t.flags &= ~uint32_t{control_disabled};
  // The wheel over the horizontal bar scrolls sideways, elsewhere down.
  int y_before = t.scroll_y;
  t.scroll_x_set(0);
  EXPECT_TRUE(t.wheel(on_bar.x, on_bar.y, 1.0));
  EXPECT_NE(t.scroll_x, 0);
  EXPECT_EQ(t.scroll_y, y_before);
  EXPECT_TRUE(t.wheel(inside.x, inside.y, -1.0));
  EXPECT_GT(t.scroll_y, y_before);
  t.window_set(nullptr);
}

}  // namespace
