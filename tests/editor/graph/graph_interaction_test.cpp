// Mouse tracking (the balloon request at given points: the nearest point,
// its text, the strip, the flags, and the cases without a balloon) and the
// full-screen view opened and closed by real clicks and a key.
#include <memory>

#include "editor/graph_fullscreen.h"
#include "graph_fixture.h"
#include "qx/controls/balloon_request.h"

namespace {

class GraphTrackingTest : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    graph_fill(g_, 0, {{0, 10}, {10, 20}, {20, 40}, {30, 5}});
    open(g_);
    ASSERT_FALSE(g_.plot.is_empty());
  }
  Point over(double x) {
    return Point(GraphControl::x_to_screen(*g_.dataset_find(0), g_.plot, x), (g_.plot.top + g_.plot.bottom) / 2);
  }
  GraphControl g_;
};

TEST_F(GraphTrackingTest, TheNearestPointIsShown) {
  struct Case {
    double mouse_x;
    double x, y;
    const char* text;
  } cases[] = {{0, 0, 10, "0  10"}, {4, 0, 10, "0  10"}, {6, 10, 20, "10  20"}, {22, 20, 40, "20  40"},
               {30, 30, 5, "30  5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mouse_x);
    BalloonHelpRequest r;
    EXPECT_TRUE(g_.tracking_balloon(r, over(c.mouse_x)));
    EXPECT_EQ(g_.tracked_x, c.x);
    EXPECT_EQ(g_.tracked_y, c.y);
    EXPECT_STREQ(r.text.c_str(), c.text);
    EXPECT_TRUE(r.force);
    EXPECT_EQ(r.flags, graph_tracking_balloon_flags);
    EXPECT_EQ(r.owner_control, &g_);
    // Anchored at the marker, on the screen.
    Rect marker;
    ASSERT_TRUE(g_.marker_rect(marker));
    window_.rect_logical_to_screen(marker);
    EXPECT_EQ(r.anchor, marker);
    // No balloon showing yet: the strip around the mouse over the plot, grown by 4.
    Rect strip(over(c.mouse_x).x - 4, g_.plot.top, over(c.mouse_x).x + 4, g_.plot.bottom);
    window_.rect_logical_to_screen(strip);
    EXPECT_EQ(r.position, Rect(strip.left - 4, strip.top - 4, strip.right + 4, strip.bottom + 4));
  }
}

TEST_F(GraphTrackingTest, RightAxisFormsAndPrefixes) {
  GraphDataSet* costs = graph_fill(g_, 1, {{0, 1.5f}, {30, 2.25f}});
  (void)costs;
  g_.right_axis_dataset = 1;
  g_.tracked_dataset = 1;
  g_.right_format = String("%.2f");
  g_.right_prefix = String("$");
  g_.right_suffix = String(" net");
  g_.left_prefix = String("L");
  g_.tracking_separator = String(": ");
  BalloonHelpRequest r;
  EXPECT_TRUE(g_.tracking_balloon(r, over(29)));
  EXPECT_STREQ(r.text.c_str(), "30: $2.25 net");
  g_.tracked_dataset = 0;
  EXPECT_TRUE(g_.tracking_balloon(r, over(29)));
  EXPECT_STREQ(r.text.c_str(), "30: L5");
}

TEST_F(GraphTrackingTest, NoBalloonCases) {
  BalloonHelpRequest r;
  // Outside the plot: the marker goes.
  ASSERT_TRUE(g_.tracking_balloon(r, over(10)));
  EXPECT_FALSE(g_.tracking_balloon(r, Point(g_.plot.left - 2, g_.plot.top + 5)));
  EXPECT_EQ(g_.tracked_x, graph_no_tracked_x);
  EXPECT_TRUE(r.text.is_empty());
  // Disabled, a missing, hidden or one-point dataset, tracking not allowed.
  struct Case {
    const char* what;
    void (*set)(GraphControl&);
  } cases[] = {
      {"disabled", [](GraphControl& g) { g.tracked_dataset = -1; }},
      {"missing", [](GraphControl& g) { g.tracked_dataset = 7; }},
      {"hidden", [](GraphControl& g) { g.dataset_find(0)->hidden = true; }},
      {"one point", [](GraphControl& g) { g.dataset_find(0)->points.resize(1); }},
      {"not allowed", [](GraphControl& g) { g.tracking_allowed = false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GraphControl g;
    graph_fill(g, 0, {{0, 10}, {10, 20}});
    g.plot = Rect(10, 10, 200, 200);
    c.set(g);
    EXPECT_FALSE(g.tracking_balloon(r, Point(100, 100)));
    EXPECT_EQ(g.tracked_x, graph_no_tracked_x);
  }
  // With tracking off the control's own balloon text stays.
  BalloonHelpRequest own;
  own.text = String("Help");
  g_.tracking_allowed = false;
  EXPECT_FALSE(g_.tracking_balloon(own, over(10)));
  EXPECT_STREQ(own.text.c_str(), "Help");
}

TEST_F(GraphTrackingTest, LeavingHidingAndCapturingClearTheMarker) {
  BalloonHelpRequest r;
  void (*events[])(GraphControl&) = {
      [](GraphControl& g) { g.mouse_leave(); },
      [](GraphControl& g) { g.balloon_hidden(); },
      [](GraphControl& g) { g.image_grab_before(); },
      [](GraphControl& g) { g.hidden_set(true); },
  };
  for (auto event : events) {
    g_.hidden_set(false);
    ASSERT_TRUE(g_.tracking_balloon(r, over(10)));
    ASSERT_NE(g_.tracked_x, graph_no_tracked_x);
    event(g_);
    EXPECT_EQ(g_.tracked_x, graph_no_tracked_x);
  }
}

// ---- the full-screen view ----

class GraphFullscreenTest : public GraphTest {
 protected:
  void click(HWND hwnd, POINT p) {
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    pump();
  }
  void click_chart(GraphControl& g) { click(window_.hwnd, client_point(g.plot.left + 20, g.plot.top + 20)); }
};

TEST_F(GraphFullscreenTest, OpenedByAClickAndClosedByAClickOrAKey) {
  GraphControl g;
  graph_fill(g, 0, {{0, 1}, {1, 3}});
  g.appearance_set(0, graph_appearance_bar);
  g.title.assign_w(L"Sales");
  open(g);
  click_chart(g);
  ASSERT_TRUE(g.fullscreen_is_open());
  GraphFullscreenWindow* view = g.fullscreen_window.get();
  HWND view_hwnd = view->hwnd;
  EXPECT_TRUE(GetWindowLongPtrW(view_hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_TRUE(IsWindowVisible(view_hwnd));
  // Over the whole monitor of the chart's window.
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(MonitorFromWindow(window_.hwnd, MONITOR_DEFAULTTOPRIMARY), &info);
  RECT wr{};
  GetWindowRect(view_hwnd, &wr);
  EXPECT_TRUE(EqualRect(&wr, &info.rcMonitor));
  // A copy of the chart.
  EXPECT_TRUE(view->copy.is_fullscreen_copy);
  EXPECT_EQ(view->copy.appearance_get(0), graph_appearance_bar);
  ASSERT_NE(view->copy.dataset_find(0), nullptr);
  EXPECT_EQ(view->copy.dataset_find(0)->points.size(), 2u);
  EXPECT_NE(view->copy.dataset_find(0), g.dataset_find(0));
  EXPECT_STREQ(view->copy.title.c_str_w(), L"Sales");
  // A key closes it: a key of its own, or a character.
  SendMessageW(view_hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
  pump();
  EXPECT_FALSE(IsWindow(view_hwnd));
  EXPECT_FALSE(g.fullscreen_is_open());
  click_chart(g);
  ASSERT_TRUE(g.fullscreen_is_open());
  view_hwnd = g.fullscreen_window->hwnd;
  SendMessageW(view_hwnd, WM_CHAR, 'a', 0);
  pump();
  EXPECT_FALSE(IsWindow(view_hwnd));
  // Open again; a click on the copy closes it.
  click_chart(g);
  ASSERT_TRUE(g.fullscreen_is_open());
  view_hwnd = g.fullscreen_window->hwnd;
  click(view_hwnd, POINT{200, 200});
  EXPECT_FALSE(IsWindow(view_hwnd));
  // Open again; a second click on the chart closes it.
  click_chart(g);
  ASSERT_TRUE(g.fullscreen_is_open());
  view_hwnd = g.fullscreen_window->hwnd;
  click_chart(g);
  EXPECT_FALSE(IsWindow(view_hwnd));
  EXPECT_FALSE(g.fullscreen_is_open());
}

TEST_F(GraphFullscreenTest, HidingOrDestroyingTheChartClosesTheView) {
  auto g = std::make_unique<GraphControl>();
  graph_fill(*g, 0, {{0, 1}, {1, 3}});
  open(*g);
  click_chart(*g);
  ASSERT_TRUE(g->fullscreen_is_open());
  HWND view = g->fullscreen_window->hwnd;
  g->hidden_set(true);
  EXPECT_FALSE(IsWindow(view));
  g->hidden_set(false);
  repaint();
  click_chart(*g);
  ASSERT_TRUE(g->fullscreen_is_open());
  view = g->fullscreen_window->hwnd;
  g.reset();
  EXPECT_FALSE(IsWindow(view));
  // The window closing takes its chart's view with it.
  GraphControl h;
  graph_fill(h, 0, {{0, 1}, {1, 3}});
  window_.close(close_no_ask);
  pump();
  open(h);
  click_chart(h);
  ASSERT_TRUE(h.fullscreen_is_open());
  view = h.fullscreen_window->hwnd;
  window_.close(close_no_ask);
  pump();
  EXPECT_FALSE(IsWindow(view));
}

}  // namespace
