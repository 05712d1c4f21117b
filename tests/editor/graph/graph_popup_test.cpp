// The chart's context menu opened for real: a popup run on the chart's
// window, driven from a timer inside the menu's loop, choosing an option.
#include <functional>

#include "graph_fixture.h"
#include "qx/controls/menu_window.h"
#include "qx/window/popup_menu.h"

namespace {

std::function<void(MenuWindow*)> popup_script;

void CALLBACK popup_fire(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  WindowBase* w = popup_menu_window_get();
  if (popup_script && MenuWindow::is_menu_window(w)) popup_script(static_cast<MenuWindow*>(w));
}

void CALLBACK popup_watchdog(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  popup_menu_close_active();
}

int fixed_line_height() { return 18; }
Rect wide_bounds(const Rect&, bool) { return Rect(0, 0, 1023, 767); }

TEST_F(GraphTest, ContextMenuRunChoosesASwitch) {
  controls_hooks_install();
  menu_line_height_function_set(fixed_line_height);
  menu_bounds_function_set(wide_bounds);
  GraphControl g;
  graph_fill(g, 0, {{0, 1}, {1, 2}});
  open(g);
  popup_script = [](MenuWindow* mw) { mw->option_activate(0, 0); };  // "Draw horizontal lines"
  UINT_PTR fire = SetTimer(nullptr, 0, 1, popup_fire);
  UINT_PTR watchdog = SetTimer(nullptr, 0, 5000, popup_watchdog);
  EXPECT_TRUE(g.context_menu_popup(Rect(20, 20, INT_MIN, INT_MIN), 0));
  KillTimer(nullptr, fire);
  KillTimer(nullptr, watchdog);
  popup_script = nullptr;
  pump();
  EXPECT_TRUE(g.draw_lines_x);
  menu_line_height_function_set(nullptr);
  menu_bounds_function_set(nullptr);
}

}  // namespace
