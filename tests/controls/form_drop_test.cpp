// Drag and drop through the window's drop target: which control is asked
// whether it takes dragged data, the order of hooks and control operations
// on a drop, the point handed over, the dependency update after a handled
// drop, a disabled window, and the drag a control armed.
#include <string>
#include <vector>

#include "control_fixture.h"
#include "qx/window/ole_drag_drop.h"

namespace {

// Shared by the window and its controls, so one list shows the order of hooks and drop operations;
// SetUp clears it between tests.
std::vector<std::string> calls;

class Target : public Control {
 public:
  std::string label;
  bool take_text = false;
  Point seen{-1, -1};
  int drags = 0;
  // Returning false here and in the two file operations lets the drop go on to the next kind of
  // data, down to the text.
  bool data_drop(DropRecord& record) override {
    calls.push_back(label + ".data");
    return false;
  }
  bool files_drop(DropRecord& record, Vector<String>& names_w) override {
    calls.push_back(label + ".files_w");
    return false;
  }
  // Logged as "files", so "t.files" in an expected list stands for folders_drop and "t.files_w"
  // for files_drop.
  bool folders_drop(DropRecord& record, Vector<String>& names) override {
    calls.push_back(label + ".files");
    return false;
  }
  bool text_drop(DropRecord& record, const String& text, const String& text_w) override {
    calls.push_back(label + ".text:" + text.c_str());
    seen = Point(record.x, record.y);
    return take_text;
  }
  bool drag_over(int x, int y, int button) override {
    ++drags;
    seen = Point(x, y);
    return true;
  }
};

class DropWindow : public FormWindow {
 public:
  bool before_takes_text = false;
  int dependency_updates = 0;
  bool text_drop_before(Control* control, DropRecord& record, const String& text, const String& text_w) override {
    calls.push_back("before");
    return before_takes_text;
  }
  bool text_drop_after(Control* control, DropRecord& record, const String& text, const String& text_w) override {
    calls.push_back("after");
    return false;
  }
  // Counts in place of the real update, so the number of calls can be checked.
  void control_dependencies_update() override { ++dependency_updates; }
};

class FormDropTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    calls.clear();
    drag_image_objects_override(true, nullptr, nullptr);
  }
  void TearDown() override {
    drag_image_objects_override(false, nullptr, nullptr);
    ControlTest::TearDown();
  }

  static void place(Control& c, FormWindow& w, const Rect& r) {
    c.window_set(&w);
    c.rect_set(r);
    c.shown_set(true);
  }

  static POINTL screen(FormWindow& w, int x, int y) {
    Point p(x, y);
    w.point_client_to_screen(p);
    return POINTL{p.x, p.y};
  }

  static void files_add(DataObject& data) {
    // The written \0 and the literal's own terminator make the two nulls that end a file list.
    // sizeof counts bytes and takes both in: 16 characters, 32 bytes with the 2-byte wchar_t of
    // Windows.
    const wchar_t names[] = L"C:\\dropped.csv\0";
    String block;
    block.assign(reinterpret_cast<const char*>(names), sizeof names);
    data.format_add(CF_HDROP, block, 1);
  }

  static DWORD drag_enter(FormWindow& w, DataObject& data, POINTL at) {
    // effect goes both ways: it offers a copy and comes back as the target's answer. DragLeave
    // ends the drag, so the next call starts a fresh one.
    DWORD effect = DROPEFFECT_COPY;
    w.drop_target.DragEnter(&data, MK_LBUTTON, at, &effect);
    w.drop_target.DragLeave();
    return effect;
  }
};

TEST_F(FormDropTest, DragIsAcceptedByAFileTakingControlUnderThePoint) {
  DropWindow w;
  open(w);
  Target t;
  place(t, w, Rect(10, 10, 49, 29));
  t.flags |= control_accepts_drops;
  DataObject files;
  files_add(files);
  DataObject text;
  text.format_add(CF_TEXT, String("words"), 0);
  EXPECT_EQ(drag_enter(w, files, screen(w, 20, 20)), DWORD(DROPEFFECT_COPY));
  EXPECT_EQ(drag_enter(w, files, screen(w, 100, 100)), DWORD(DROPEFFECT_NONE));
  // Text is turned down although t has control_accepts_drops: during a drag the flag lets files
  // in, not text.
  EXPECT_EQ(drag_enter(w, text, screen(w, 20, 20)), DWORD(DROPEFFECT_NONE));
  t.enable(false);
  EXPECT_EQ(drag_enter(w, files, screen(w, 20, 20)), DWORD(DROPEFFECT_NONE));
  t.enable(true);
  w.disabled_set(true);
  EXPECT_EQ(drag_enter(w, files, screen(w, 20, 20)), DWORD(DROPEFFECT_NONE));
  w.disabled_set(false);
  // t is declared after w and destroyed first, so it is taken off the window while both exist.
  w.controls_detach();
}

TEST_F(FormDropTest, DropGoesThroughDataFilesThenTextWithHooksAround) {
  DropWindow w;
  open(w);
  Target t;
  t.label = "t";
  t.take_text = true;
  place(t, w, Rect(10, 10, 49, 29));
  DataObject data;
  files_add(data);
  data.format_add(CF_TEXT, String("words"), 0);
  DWORD effect = DROPEFFECT_COPY;
  // t refuses the data and both file operations and takes the text. The before hook runs just
  // ahead of the text, not at the start of the drop, and the after hook runs even though t took
  // it.
  w.drop_target.Drop(&data, 0, screen(w, 20, 25), &effect);
  EXPECT_EQ(calls, (std::vector<std::string>{"t.data", "t.files_w", "t.files", "before", "t.text:words", "after"}));
  // Given as a screen point, it reaches the control in client coordinates.
  EXPECT_EQ(t.seen, Point(20, 25));
  EXPECT_EQ(w.dependency_updates, 1);
  EXPECT_EQ(effect, DWORD(DROPEFFECT_COPY));
  w.controls_detach();
}

TEST_F(FormDropTest, DropTakenByTheBeforeHookStillUpdatesDependencies) {
  DropWindow w;
  open(w);
  Target t;
  t.label = "t";
  place(t, w, Rect(10, 10, 49, 29));
  w.before_takes_text = true;
  POINTL at = screen(w, 20, 20);
  DropRecord record;
  record.x = at.x;
  record.y = at.y;
  // The hook's true ends the drop before t is asked, but it counts as handled, so the dependencies
  // are still updated once.
  EXPECT_TRUE(w.text_drop_at(record, String("x"), String()));
  EXPECT_EQ(calls, (std::vector<std::string>{"before"}));
  EXPECT_EQ(w.dependency_updates, 1);
  // The screen point is back in the record.
  EXPECT_EQ(record.x, at.x);
  EXPECT_EQ(record.y, at.y);
  // Nobody takes it outside the control, and nothing is updated.
  w.before_takes_text = false;
  calls.clear();
  POINTL away = screen(w, 200, 200);
  record.x = away.x;
  record.y = away.y;
  EXPECT_FALSE(w.text_drop_at(record, String("x"), String()));
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(w.dependency_updates, 1);
  w.controls_detach();
}

TEST_F(FormDropTest, DetectedDragStartsTheArmingControlOnlyWhileItIsUsable) {
  DropWindow w;
  Target t;
  place(t, w, Rect(10, 10, 49, 29));
  // w is not opened: the drag passes from the window to the control's drag_over without a native
  // window.
  w.drag_begin(Point(12, 14), 1, &t);
  EXPECT_EQ(t.drags, 1);
  EXPECT_EQ(t.seen, Point(12, 14));
  t.enable(false);
  EXPECT_FALSE(w.drag_start(Point(12, 14), 1, &t));
  t.enable(true);
  t.shown_set(false);
  EXPECT_FALSE(w.drag_start(Point(12, 14), 1, &t));
  // A payload that is no control is never read.
  int stranger = 0;
  EXPECT_FALSE(w.drag_start(Point(12, 14), 1, &stranger));
  EXPECT_EQ(t.drags, 1);
  w.controls_detach();
}

}  // namespace
