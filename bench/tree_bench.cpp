// A shown tree of 100,000 branches in three shapes (100 main branches of
// 1,000 children; one alphabetised parent of 100,000; a chain 1,000 deep):
// building, the first layout, a layout after one toggle, a view painted at
// the top, middle and end, hit tests, navigation keys and deleting half the
// branches; writing and reading the saved-state stream, statistics.
//
//   scripts/wine-run build/x86_64/bench/tree_bench.exe
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_report.h"
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/tree_control.h"
#include "qx/stdcontrols/tree_stream.h"
#include "qx/window/canvas.h"
#include "qx/window/message_handlers.h"
#include "qx/window/window_class.h"
#include "qx/window/window_globals.h"

namespace {

using bench_report::now_seconds;

// Prints one line for each measurement. A time above its goal gets the SLOW mark and nothing else:
// no result is returned, so the exit code does not depend on the timings.
void report(const char* shape, const char* what, double seconds, double goal) {
  std::printf("%-10s %-40s %9.4f s  (goal %.4f s)%s\n", shape, what, seconds, goal, seconds > goal ? "  SLOW" : "");
}

// Runs the phase once, with no averaging. Its result is dropped, so callers pass lambdas that
// capture by reference when they need what the phase filled in.
template <typename Phase>
double timed(Phase phase) {
  double t = now_seconds();
  phase();
  return now_seconds() - t;
}

// Shape 0 makes 100 + 100 * 1,000 = 100,100 branches, shape 1 makes 100,001 and any other value a
// chain of 1,000.
void build(TreeControl& tree, int shape) {
  char name[32];
  if (shape == 0) {
    for (int m = 0; m < 100; ++m) {
      std::snprintf(name, sizeof name, "main %d", m);
      TreeControlBranch* parent = tree.branch_add(name, nullptr, tree_add_unfurled, nullptr);
      for (int c = 0; c < 1000; ++c) {
        std::snprintf(name, sizeof name, "child %d", c);
        tree.branch_add(name, parent, 0, nullptr);
      }
    }
  } else if (shape == 1) {
    TreeControlBranch* parent = tree.branch_add("sorted", nullptr, tree_add_unfurled, nullptr);
    // Set before the children are added, so the flag is in place for each of the 100,000
    // additions.
    parent->flags |= branch_alphabetized;
    for (int c = 0; c < 100000; ++c) {
      // 7919 shares no factor with 100,000, so each number comes up exactly once in scattered
      // order: 0, 7919, 15838, and for c = 13, 2947. The zero padding makes text order equal
      // number order, and the largest product, about 792 million, fits an int.
      std::snprintf(name, sizeof name, "n%05d", (c * 7919) % 100000);
      tree.branch_add(name, parent, 0, nullptr);
    }
  } else {
    TreeControlBranch* b = nullptr;
    // Each new branch becomes the parent of the next; the null start makes the first a main
    // branch.
    for (int d = 0; d < 1000; ++d) b = tree.branch_add("level", b, tree_add_unfurled, nullptr);
  }
}

// The measurements share one tree and build on each other, so their order matters: layout needs
// the built branches, and the deletion comes near the end because it changes what the others
// measure.
void run_shape(FormWindow& window, int shape) {
  const char* names[] = {"100x1000", "sorted", "chain"};
  const char* shape_name = names[shape];
  TreeControl tree;
  tree.collapsable = 1;
  tree.window_set(&window);
  tree.rect_set(Rect(10, 10, 400, 400));
  tree.shown_set(true);
  report(shape_name, "building", timed([&] { build(tree, shape); }), 0.5);
  report(shape_name, "first layout", timed([&] { tree.layout_branches(); }), 0.5);
  TreeControlBranch* first = tree.first_visible;
  report(shape_name, "layout after one toggle", timed([&] {
           tree.branch_toggle(first);
           tree.layout_branches();
         }), 0.03);
  // The second toggle undoes the timed one, so that painting sees the tree as it was built.
  tree.branch_toggle(first);
  tree.layout_branches();
  HDC dc = GetDC(window.hwnd);
  Canvas canvas;
  canvas.dc_attach(dc);
  double worst = 0;
  for (int where = 0; where < 3; ++where) {
    tree.scroll_y_set(where == 0 ? 0 : where == 1 ? tree.content_height / 2 : INT_MAX);
    // Scrolling stays outside the timing; the slowest of the three paints is kept.
    worst = std::max(worst, timed([&] { tree.draw(canvas); }));
  }
  // The canvas lets go of the DC before the window gets it back.
  canvas.dc_release();
  ReleaseDC(window.hwnd, dc);
  report(shape_name, "a view painted (worst of top, middle, end)", worst, 0.005);
  report(shape_name, "branch_at_point (first, after a jump)", timed([&] { tree.branch_at_point(100, 300); }), 0.0002);
  report(shape_name, "branch_at_point (next move)", timed([&] { tree.branch_at_point(100, 320); }), 0.0002);
  // Starting from the last visible branch leaves the two upward keys room to move.
  tree.select_branch(tree.last_visible, 0, 0);
  report(shape_name, "a navigation key (previous)", timed([&] { tree.navigate(tree_nav_previous, 0, 1); }), 0.002);
  report(shape_name, "a navigation key (page up)", timed([&] { tree.navigate(tree_nav_page_up, 0, 1); }), 0.002);
  String stream;
  report(shape_name, "writing the saved-state stream", timed([&] { tree_state_stream_make(tree, stream); }), 0.3);
  {
    TreeControl copy;
    copy.collapsable = 1;
    report(shape_name, "reading it into an empty tree", timed([&] { tree_state_stream_read(copy, stream); }), 0.3);
  }
  report(shape_name, "statistics", timed([&] {
           TreeStatistics stats;
           tree.statistics_collect(reinterpret_cast<ControlArg>(&stats));
         }), 0.05);
  if (shape == 0) {
    report(shape_name, "deleting 50,000 branches", timed([&] {
             // The oldest main branch is read anew each time because the previous one is gone; 50
             // of them take 50 * 1,000 children along.
             for (int i = 0; i < 50; ++i) tree.branch_delete(&tree.main_branches.oldest->value);
           }), 0.2);
  }
  // The window outlives this tree and serves the next shape, so the tree is detached before it is
  // destroyed.
  tree.window_set(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  window_class_register_w(window_class_framework, nullptr, -1);
  message_handlers_install(RegisteredMessages{});
  FormWindow window;
  if (!window.create_with_style(0x3F)) {
    std::printf("no window\n");
    return 1;
  }
  window_main_handle_set(window.hwnd);
  // SW_SHOWNA shows the window without activating it, so the run does not take the focus.
  ShowWindow(window.hwnd, SW_SHOWNA);
  SetWindowPos(window.hwnd, nullptr, 0, 0, 640, 480, SWP_NOZORDER | SWP_NOACTIVATE);
  for (int shape = 0; shape < 3; ++shape) run_shape(window, shape);
  return 0;
}
