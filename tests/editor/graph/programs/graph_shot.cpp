// A window holding the chart on a real display, for the screenshot test:
// yearly sales as bars on the left axis and costs as a red line on the
// right axis, with a title and bottom, left and right labels. Writes
// "chart" and the screen rectangles the check looks at to the file named
// by its argument once painted, and ends when the screen was taken (or
// after 30 seconds).
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "editor/graph_control.h"
#include "qx/controls/form_window.h"
#include "qx/system/main_thread.h"
#include "qx/window/message_handlers.h"
#include "qx/window/window_class.h"
#include "qx/window/window_metrics.h"
#include "qx/window/window_settings.h"

namespace {

constexpr UINT_PTR poll_timer = 1;
constexpr UINT poll_ms = 250;
constexpr int lifetime_polls = 120;
constexpr uint32_t cost_colour = 0x0000D0;  // red

int setting_int(int index) { return index == setting_control_font_size ? 10 : 0; }
double setting_double(int index) { return index == setting_gap_factor ? 1.0 : setting_int(index); }
uint32_t setting_flags(int) { return 0; }

class ChartWindow : public FormWindow {
 public:
  GraphControl chart;
};

void chart_fill(GraphControl& g) {
  const float sales[] = {120, 180, 150, 240, 210, 300};
  const float costs[] = {40, 55, 52, 70, 64, 90};
  GraphDataSet* bars = g.dataset_get(0);
  GraphDataSet* line = g.dataset_get(1);
  bars->name = String("Sales");
  line->name = String("Costs");
  for (int i = 0; i < 6; ++i) {
    bars->point_add(static_cast<float>(2020 + i), sales[i]);
    line->point_add(static_cast<float>(2020 + i), costs[i]);
  }
  for (GraphDataSet* ds : {bars, line}) {
    ds->recompute();
    ds->flags = graph_fixed_y_min | graph_fixed_y_max;
    ds->y_min_fixed = 0;
    ds->y_max_fixed = ds->y_max;
  }
  line->color = Color(cost_colour);
  g.appearance_set(0, graph_appearance_bar);
  g.appearance_set(1, graph_appearance_line);
  g.right_axis_dataset = 1;
  g.title.assign_w(L"Sales and costs");
  g.bottom_label = String("Year");
  g.left_label = String("Sales");
  g.right_label = String("Costs");
}

void screen_rect(HWND hwnd, Rect r, long out[4]) {
  POINT a{r.left, r.top}, b{r.right, r.bottom};
  ClientToScreen(hwnd, &a);
  ClientToScreen(hwnd, &b);
  out[0] = a.x;
  out[1] = a.y;
  out[2] = b.x;
  out[3] = b.y;
}

bool taken(const char* path) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  char line[256];
  bool found = false;
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, "taken chart", 11) == 0) found = true;
  std::fclose(f);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  main_thread_id_record();
  WindowSettingsAccess access{setting_int, setting_double, setting_flags};
  window_settings_access_set(&access);
  window_class_register_w(window_class_framework, nullptr, -1);
  window_class_register(window_class_menu, nullptr, 0x20023);
  message_handlers_install(RegisteredMessages{});
  window_metrics_refresh();
  ChartWindow w;
  if (!w.create_with_style(creation_default | creation_unicode)) return 3;
  MoveWindow(w.hwnd, 30, 30, 580, 420, TRUE);
  ShowWindow(w.hwnd, SW_SHOWNORMAL);
  SetForegroundWindow(w.hwnd);
  chart_fill(w.chart);
  // The mouse away from the chart: no tracking marker in the picture.
  SetCursorPos(0, 0);
  w.chart.window_set(&w);
  RECT client{};
  GetClientRect(w.hwnd, &client);
  w.chart.rect_set(Rect(0, 0, client.right - 1, client.bottom - 1));
  w.chart.shown_set(true);
  InvalidateRect(w.hwnd, nullptr, FALSE);
  UpdateWindow(w.hwnd);
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  // The rectangles the check reads: plot, title band, left and right label
  // columns, bottom label row, and the first bar's middle.
  GraphControl& g = w.chart;
  const Rect& p = g.plot;
  int u = g.unit;
  GraphDataSet* bars = g.dataset_find(0);
  int half = p.width() / 12;
  Rect ends(p.left + half, p.top, p.right - half, p.bottom);
  int bar_x = GraphControl::x_to_screen(*bars, ends, 2020);
  Rect rects[] = {p,
                  Rect(p.left, 0, p.right, p.top - 1),
                  Rect(p.left - 2 * u, p.top, p.left - u - 1, p.bottom),
                  Rect(p.right + u + 1, p.top, p.right + 2 * u, p.bottom),
                  Rect(p.left, p.bottom + u + 1, p.right, p.bottom + 2 * u),
                  Rect(bar_x, p.bottom - 10, bar_x, p.bottom - 10)};
  if (FILE* f = std::fopen(argv[1], "ab")) {
    std::fprintf(f, "chart");
    for (const Rect& r : rects) {
      long s[4];
      screen_rect(w.hwnd, r, s);
      std::fprintf(f, " %ld %ld %ld %ld", s[0], s[1], s[2], s[3]);
    }
    std::fprintf(f, "\n");
    std::fclose(f);
  }
  SetTimer(w.hwnd, poll_timer, poll_ms, nullptr);
  int polls = 0;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER && msg.wParam == poll_timer) {
      if (taken(argv[1]) || ++polls > lifetime_polls) break;
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
