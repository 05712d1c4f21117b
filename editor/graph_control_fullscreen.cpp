// GraphControl: the full-screen view: opened and closed by clicks on the
// chart, closed by a click or key in the view, and never outliving the
// chart that opened it.
#include "editor/graph_control.h"
#include "editor/graph_fullscreen.h"

GraphFullscreenWindow::~GraphFullscreenWindow() {
  if (hwnd) close(close_no_ask);
}

bool GraphFullscreenWindow::open(const GraphControl& origin, HWND neighbour) {
  copy.chart_copy_from(origin);
  copy.is_fullscreen_copy = true;
  HMONITOR monitor = neighbour ? MonitorFromWindow(neighbour, MONITOR_DEFAULTTOPRIMARY)
                          : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(monitor, &info)) return false;
  topmost = 1;
  if (!create_with_style(creation_popup | creation_no_placement)) return false;
  const RECT& m = info.rcMonitor;
  SetWindowPos(hwnd, HWND_TOPMOST, m.left, m.top, m.right - m.left, m.bottom - m.top, SWP_NOACTIVATE);
  copy.window_set(this);
  copy.rect_set(client_rect_logical());
  copy.shown_set(true);
  ShowWindow(hwnd, SW_SHOW);
  return true;
}

bool GraphFullscreenWindow::key_first(int key, int flags) {
  close(close_no_ask);
  return true;
}

bool GraphControl::mouse_left_click(int x, int y, int keys) {
  if (is_fullscreen_copy) {
    // The view closes; the chart that opened it deletes the window later.
    if (window) window->close(close_no_ask);
    return true;
  }
  if (fullscreen_is_open()) {
    fullscreen_close();
    return true;
  }
  fullscreen_open();
  return true;
}

void GraphControl::fullscreen_open() {
  fullscreen_close();
  fullscreen_window = std::make_unique<GraphFullscreenWindow>();
  if (!fullscreen_window->open(*this, hwnd())) fullscreen_window.reset();
}

void GraphControl::fullscreen_close() {
  if (!fullscreen_window) return;
  std::unique_ptr<GraphFullscreenWindow> closing = std::move(fullscreen_window);
  if (closing->hwnd) closing->close(close_no_ask);
}

bool GraphControl::fullscreen_is_open() const { return fullscreen_window && fullscreen_window->hwnd; }

void GraphControl::window_release() {
  fullscreen_close();
  PlainControl::window_release();
}
