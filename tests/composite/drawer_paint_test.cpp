// The drawer painted and read back from the window's own device context:
// the open tab in the drawer's colour joined to the content, the hot tab in
// its darker shade, and the open folder's opaque controls left untouched by
// the background. Hot tracking, the hand cursor and the context-menu tab.
#include "composite_fixture.h"
#include "qx/composite/drawer.h"
#include "qx/window/input_hooks.h"
#include "qx/window/surface.h"

namespace {

struct PointerStandIn {
  static inline POINT at{0, 0};
  static bool get(POINT* out) {
    *out = at;
    return true;
  }
};

class DrawerPaintTest : public CompositeTest {
 protected:
  void SetUp() override {
    CompositeTest::SetUp();
    InputSources sources;
    sources.cursor_pos = PointerStandIn::get;
    previous_sources_ = input_sources_set(&sources);
    plain_colours();
  }
  void TearDown() override {
    input_sources_set(&previous_sources_);
    CompositeTest::TearDown();
  }
  void build(DrawerControl& d, int n) {
    open(w);
    place(d, w, Rect(10, 10, 409, 249));
    for (int i = 0; i < n; ++i) d.folder_add(("Folder " + std::to_string(i)).c_str(), "", nullptr);
  }
  static Point middle(const Rect& r) { return Point((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
  void pointer_at(const Point& p) {
    POINT pt{p.x, p.y};
    ClientToScreen(w.hwnd, &pt);
    PointerStandIn::at = pt;
  }
  DrawerWindow w;
  InputSources previous_sources_{};
};

TEST_F(DrawerPaintTest, OpenTabAndHotTabColours) {
  DrawerControl d;
  d.options |= drawer_hot_tracking;
  build(d, 3);
  Color fill = control_element_color(d.background_element);
  Rect open = d.folder_at(0)->tab_rect;
  Rect other = d.folder_at(2)->tab_rect;
  d.cursor_update(middle(other));
  EXPECT_EQ(d.hot_tab, 2);
  repaint_all(w);
  EXPECT_EQ(pixel(w, open.left + open.width() / 2, open.top + 3), fill.value);
  // The open tab runs into the content without a line between.
  EXPECT_EQ(pixel(w, open.left + open.width() / 2, open.bottom + 1), fill.value);
  EXPECT_EQ(pixel(w, other.left + other.width() / 2, other.top + 3), fill.lightened(-0.07).value);
}

TEST_F(DrawerPaintTest, OpaqueControlsOfTheOpenFolderAreNotPaintedOver) {
  DrawerControl d;
  Patch patch;
  open(w);
  // The patch comes first in the window's paint order.
  patch.window_set(&w);
  place(d, w, Rect(10, 10, 409, 249));
  d.folder_add("One", "", nullptr);
  d.folder_control_add(0, &patch, 0);
  ASSERT_TRUE(patch.is_visible());
  // The drawer's tab rows limit its own hits, not its folders' controls.
  Rect visible;
  patch.clip_rect_get(visible);
  EXPECT_EQ(visible, patch.rect);
  repaint_all(w);
  Point p = middle(patch.rect);
  EXPECT_EQ(pixel(w, p.x, p.y), patch.color);
  // Outside the patch, the drawer's background.
  EXPECT_EQ(pixel(w, d.content_rect.right - 3, d.content_rect.bottom - 3),
            control_element_color(d.background_element).value);
}

TEST_F(DrawerPaintTest, HotTabClearsWhenThePointerLeaves) {
  DrawerControl d;
  d.options |= drawer_hot_tracking;
  build(d, 3);
  Point over = middle(d.folder_at(1)->tab_rect);
  pointer_at(over);
  d.cursor_update(over);
  EXPECT_EQ(d.hot_tab, 1);
  EXPECT_NE(d.press_state & drawer_hot_ticks, 0u);
  d.tick();
  EXPECT_EQ(d.hot_tab, 1);
  pointer_at(Point(over.x, d.content_rect.top + 20));
  d.tick();
  EXPECT_EQ(d.hot_tab, -1);
  EXPECT_EQ(d.press_state & drawer_hot_ticks, 0u);
  // Over the open tab nothing is hot.
  d.cursor_update(middle(d.folder_at(0)->tab_rect));
  EXPECT_EQ(d.hot_tab, -1);
  d.cursor_update(over);
  d.mouse_leave();
  EXPECT_EQ(d.hot_tab, -1);
}

TEST_F(DrawerPaintTest, DraggingOverATabOpensItsFolder) {
  DrawerControl d;
  build(d, 3);
  pointer_at(middle(d.folder_at(2)->tab_rect));
  EXPECT_FALSE(d.drag_accept(nullptr));
  EXPECT_EQ(d.current_folder(), 2);
  d.enable(false);
  pointer_at(middle(d.folder_at(1)->tab_rect));
  d.drag_accept(nullptr);
  EXPECT_EQ(d.current_folder(), 2);
}

TEST_F(DrawerPaintTest, ContextMenuRemembersTheTabForItsHelpTopic) {
  DrawerControl d;
  d.help_topic = String("Drawer");
  build(d, 0);
  d.folder_add("A", "Alpha topic", nullptr);
  d.folder_add("B", "Beta topic", nullptr);
  Point b = middle(d.folder_at(1)->tab_rect);
  d.context_menu_entries_add(&d, b.x, b.y);
  EXPECT_EQ(d.menu_tab, 1);
  String file, topic;
  d.help_topic_resolve(file, topic);
  EXPECT_STREQ(topic.c_str(), "Beta topic");
  d.context_menu_entries_add(&d, b.x, d.content_rect.top + 10);
  EXPECT_EQ(d.menu_tab, -1);
  String plain;
  d.help_topic_resolve(file, plain);
  EXPECT_STREQ(plain.c_str(), "Drawer");
}

}  // namespace
