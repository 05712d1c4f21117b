// The path bar: its buttons (arrows and segments in turn, their look), the
// layout with the end kept in view, the drop-down's rows and selection,
// choosing and pressing navigating into a linked tree, what closes the
// drop-down (and a list message arriving after), the open list painted in
// its popup, a whole path set from the disk, and the control factory's
// kind 30.
#include <algorithm>
#include <string>
#include <vector>

#include "composite_fixture.h"
#include "qx/composite/composite_install.h"
#include "qx/composite/path_bar.h"
#include "qx/controls/control_factory.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/stdcontrols/tree_control.h"
#include "tests/support/scratch_folder.h"

namespace {

String ws(const std::wstring& w) {
  String s;
  s.assign_w(w.c_str());
  return s;
}

std::wstring wide(const String& s) { return std::wstring(s.c_str_w(), s.length_w()); }

// A bar that records where it navigates.
class RecordingBar : public PathBarControl {
 public:
  void navigate(const String& path_w) override {
    visited.push_back(wide(path_w));
    PathBarControl::navigate(path_w);
  }
  std::vector<std::wstring> visited;
};

class PathBarTest : public CompositeTest {
 protected:
  void SetUp() override {
    CompositeTest::SetUp();
    open(w);
  }
  void TearDown() override {
    w.close(close_no_ask);
    CompositeTest::TearDown();
  }
  // "C:", "data", "b" with their levels' entries.
  void fill(RecordingBar& bar, int level_one_entries = 3) {
    place(bar, w, Rect(10, 10, 409, 39));
    for (const wchar_t* s : {L"C:", L"data", L"b"}) {
      bar.arrow_add();
      bar.segment_add_w(ws(s));
    }
    bar.level_entries(0).add(ws(L"C:"));
    for (int i = 0; i < level_one_entries; ++i) bar.level_entries(1).add(ws(L"e" + std::to_wstring(i)));
    for (const wchar_t* e : {L"a", L"b", L"c"}) bar.level_entries(2).add(ws(e));
    bar.client_rect_calc();
  }
  ButtonControl* at(PathBarControl& bar, int i) { return *bar.buttons.at(i); }
  FormWindow w;
};

TEST_F(PathBarTest, ArrowsAndSegmentsAlternateWithTheBarsLook) {
  RecordingBar bar;
  fill(bar);
  ASSERT_EQ(bar.buttons.count, 6);
  for (int i = 0; i < 6; ++i) {
    ButtonControl* b = at(bar, i);
    SCOPED_TRACE(i);
    EXPECT_EQ(b->glyph, i % 2 == 0 ? path_bar_arrow_glyph : 0);
    EXPECT_TRUE(b->button_state & path_bar_button_state);
    EXPECT_TRUE(b->flags & control_transparent);
    EXPECT_EQ(b->hot_mode, 2);  // Wine reports a system after Windows 2000
    EXPECT_TRUE(bar.is_subcontrol(b));
    // The bar shows nothing but its buttons: shown with it.
    EXPECT_TRUE(b->is_shown());
  }
  EXPECT_EQ(wide(at(bar, 3)->caption), L"data");
  bar.segment_add("plain");
  EXPECT_EQ(wide(at(bar, 6)->caption), L"plain");
  EXPECT_EQ(wide(bar.path_before(6)), L"C:\\data\\b");
  EXPECT_EQ(wide(bar.path_before(2)), L"C:");
  // The text colour: the hot element under the mouse, else the bar's.
  auto* segment = static_cast<PathBarButton*>(at(bar, 1));
  Color plain, hot;
  segment->color_text_get(plain);
  segment->flags |= path_bar_hot_flag;
  segment->color_text_get(hot);
  EXPECT_EQ(plain.value, control_element_color(path_bar_element).value);
  EXPECT_EQ(hot.value, control_element_color(path_bar_hot_element).value);
}

TEST_F(PathBarTest, ButtonsSitLeftToRightAndATooLongPathKeepsItsEndInView) {
  RecordingBar bar;
  fill(bar);
  int x = bar.inner_rect.left;
  for (int i = 0; i < bar.buttons.count; ++i) {
    const Rect& r = at(bar, i)->rect;
    EXPECT_EQ(r.left, x) << i;
    EXPECT_EQ(r.width(), at(bar, i)->width_preferred_get()) << i;
    EXPECT_EQ(r.top, bar.inner_rect.top);
    x = r.right + 1;
  }
  // Narrower than the row: the last button ends at the bar's right edge.
  bar.rect_set(Rect(10, 10, 60, 39));
  bar.client_rect_calc();
  EXPECT_EQ(at(bar, 5)->rect.right, bar.inner_rect.right);
  EXPECT_LT(at(bar, 0)->rect.left, bar.inner_rect.left);
}

TEST_F(PathBarTest, TheDropDownShowsAtMostTenRowsBelowItsArrow) {
  struct Case {
    int entries;
    int rows;
    bool scroll_bar;
  };
  for (const Case& c : {Case{3, 3, false}, Case{10, 10, false}, Case{25, 10, true}}) {
    SCOPED_TRACE(c.entries);
    RecordingBar bar;
    fill(bar, c.entries);
    ASSERT_TRUE(bar.button_pressed(at(bar, 2)));
    ASSERT_TRUE(bar.is_open());
    EXPECT_EQ(bar.open_position, 2);
    EXPECT_EQ(bar.open_level, 1);
    EXPECT_EQ(bar.list.count(), c.entries);
    EXPECT_EQ(bar.list_rows, c.rows);
    EXPECT_TRUE(bar.list.is_shown());
    EXPECT_EQ(bar.list.rect.top, at(bar, 2)->rect.bottom + 1);
    EXPECT_EQ(bar.list.rect.left, at(bar, 2)->rect.left);
    const int wanted =
        bar.list.widest_entry_width() + 2 * bar.list.padding + (c.scroll_bar ? bar.list.scrollbar_width_get() : 0);
    EXPECT_GT(bar.list.widest_entry_width(), 0);
    EXPECT_EQ(bar.list.rect.width(), wanted);
    EXPECT_TRUE(at(bar, 2)->is_pressed());
    bar.dropdown_close();
    EXPECT_FALSE(bar.list.is_shown());
    EXPECT_FALSE(at(bar, 2)->is_pressed());
  }
}

TEST_F(PathBarTest, ChoosingAndPressingNavigateIntoTheTree) {
  TreeControl tree;
  place(tree, w, Rect(10, 50, 300, 300));
  tree.branch_add("C:\\data\\b", nullptr, tree_add_path, nullptr);
  tree.branch_add("C:\\data\\c", nullptr, tree_add_path, nullptr);
  RecordingBar bar;
  fill(bar);
  bar.tree = &tree;
  // The arrow of level 2 selects the following segment's entry.
  bar.button_pressed(at(bar, 4));
  ASSERT_TRUE(bar.is_open());
  EXPECT_EQ(bar.list.current, 1);
  bar.list.current_entry_set(2, list_change_plain);
  bar.subcontrol_message(reinterpret_cast<ControlArg>(&bar.list), list_change_left_mouse);
  EXPECT_FALSE(bar.is_open());
  ASSERT_EQ(bar.visited.size(), 1u);
  EXPECT_EQ(bar.visited[0], L"C:\\data\\c");
  EXPECT_EQ(std::string(tree.current_path(tree_path_plain).c_str()), "C:\\data\\c");
  // A segment pressed while a drop-down is open closes it and navigates.
  bar.button_pressed(at(bar, 2));
  ASSERT_TRUE(bar.is_open());
  bar.button_pressed(at(bar, 3));
  EXPECT_FALSE(bar.is_open());
  EXPECT_EQ(bar.visited.back(), L"C:\\data");
  EXPECT_EQ(std::string(tree.current_path(tree_path_plain).c_str()), "C:\\data");
}

TEST_F(PathBarTest, WhatClosesTheDropDownAndALateListMessageDoesNothing) {
  enum Closer { escape, hiding, disabling, popups, clearing };
  for (Closer closer : {escape, hiding, disabling, popups, clearing}) {
    SCOPED_TRACE(static_cast<int>(closer));
    RecordingBar bar;
    fill(bar);
    bar.button_pressed(at(bar, 2));
    ASSERT_TRUE(bar.is_open());
    switch (closer) {
      case escape: bar.subcontrol_message(reinterpret_cast<ControlArg>(&bar.list), list_change_escape); break;
      case hiding: bar.shown_set(false); break;
      case disabling: bar.enable(false); break;
      case popups: bar.popups_close(0, 0); break;
      case clearing: bar.entries_clear(); break;
    }
    EXPECT_FALSE(bar.is_open());
    EXPECT_FALSE(bar.list.is_shown());
    if (closer == clearing) {
      EXPECT_EQ(bar.buttons.count, 0);
      EXPECT_EQ(bar.levels.count, 0);
      EXPECT_EQ(bar.list.count(), 0);
    }
    // A choice arriving after the close navigates nowhere.
    bar.subcontrol_message(reinterpret_cast<ControlArg>(&bar.list), list_change_enter);
    EXPECT_TRUE(bar.visited.empty());
  }
}

TEST_F(PathBarTest, AWholePathComesWithEachLevelsSubfolders) {
  ScratchFolder scratch;
  for (const wchar_t* d : {L"one", L"one\\x", L"one\\y", L"two"}) CreateDirectoryW(scratch.file(d).c_str(), nullptr);
  ScratchFolder::write(scratch.file(L"one\\file.txt"), "not a folder");
  RecordingBar bar;
  place(bar, w, Rect(10, 10, 409, 39));
  bar.path_set(ws(scratch.file(L"one\\x")));
  ASSERT_EQ(bar.buttons.count % 2, 0);
  const int segments = bar.buttons.count / 2;
  EXPECT_EQ(wide(bar.path_before(bar.buttons.count)), scratch.file(L"one\\x"));
  EXPECT_EQ(wide(at(bar, 1)->caption), scratch.path().substr(0, 2));  // the drive first
  // The last level offers the sub-folders of "one"; the one before, the
  // scratch folder's.
  std::vector<std::wstring> last, before;
  for (int i = 0; i < bar.level_entries(segments - 1).count; ++i)
    last.push_back(wide(*bar.level_entries(segments - 1).at(i)));
  for (int i = 0; i < bar.level_entries(segments - 2).count; ++i)
    before.push_back(wide(*bar.level_entries(segments - 2).at(i)));
  std::sort(last.begin(), last.end());
  std::sort(before.begin(), before.end());
  EXPECT_EQ(last, (std::vector<std::wstring>{L"x", L"y"}));
  EXPECT_EQ(before, (std::vector<std::wstring>{L"one", L"two"}));
}

TEST_F(PathBarTest, TheFactoryMakesKindThirty) {
  composite_install();
  Control* made = control_create(30);
  ASSERT_NE(made, nullptr);
  EXPECT_NE(dynamic_cast<PathBarControl*>(made), nullptr);
  EXPECT_EQ(made->kind, 30);
  delete made;
}

// The open drop-down stands in a popup of its own whose DC holds the list's
// corner as its origin: the list's ground and its entries show there.
TEST_F(PathBarTest, TheOpenDropDownPaintsTheListInItsPopup) {
  constexpr uint32_t ground = 0x30A0F0;
  Surface* surface = skin_element_surface(element_listbox_background);
  const Surface saved = *surface;
  surface->color_set(ground);
  RecordingBar bar;
  fill(bar, 5);
  ASSERT_TRUE(bar.button_pressed(at(bar, 2)));
  ASSERT_TRUE(bar.list.unclipped_window);
  HWND popup = bar.list.unclipped_window->hwnd;
  RedrawWindow(popup, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  RECT client{};
  GetClientRect(popup, &client);
  POINT origin{};
  HDC dc = GetDC(popup);
  GetWindowOrgEx(dc, &origin);
  ReleaseDC(popup, dc);
  EXPECT_EQ(origin.x, bar.list.rect.left);
  EXPECT_EQ(origin.y, bar.list.rect.top);
  int grounds = 0, others = 0;
  for (int y = 0; y < client.bottom; y += 2)
    for (int x = 0; x < client.right; x += 2)
      (window_client_pixel(popup, x + origin.x, y + origin.y) == ground ? grounds : others)++;
  // Mostly the ground, and the entries' text on it.
  EXPECT_GT(grounds, 2 * others);
  EXPECT_GT(others, 0);
  bar.dropdown_close();
  *surface = saved;
}

}  // namespace
