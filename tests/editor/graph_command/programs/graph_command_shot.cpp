// The Graph command over the CSV main window on a real display, for the
// screenshot test: the example file (copied beside this program) opened,
// the Graph command (16214) posted to the window as the Tools menu gives
// it, the options dialog answered as a user would (date column "Joined",
// amount column #1 "Visits", division "Yearly", OK), and the graph window
// that opens over the main window painted. Writes "posted", then with the
// dialog shown (amount column #1 "Visits" chosen):
//   options L T R B                   the dialog on the screen
//   control options L T R B TEXT      its labels, check boxes and buttons
//   title options TEXT, caption ...   its own text and caption text
// and once that screen is taken and the graph window is shown:
//   graph L T R B                     the graph window on the screen
//   main L T R B                      the main window
//   plot L T R B                      the chart's plot rectangle
//   left L T R B / bottom L T R B     the left label column, the x label rows
//   bars N                            the points of the dataset
//   bar L T R B                       the middle of the tallest bar (2018)
//   control graph L T R B TEXT        the OK and Capture buttons
//   title graph TEXT, caption ...     its own text and caption text
// It closes the graph window once the runner reports the screen taken
// ("taken graph"); a generous limit ends it when the runner never answers.
#include <windows.h>

#include <string>

#include "editor/graph_options_dialog.h"
#include "editor/graph_window.h"
#include "editor/csv_column_dialogs.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/controls/checkbox.h"
#include "qx/stdcontrols/text_control.h"
#include "tests/editor/programs/shot_main_window.h"
#include "tests/support/shot_report.h"
#include "tests/window/shot_title.h"

namespace {

constexpr DWORD give_up_ms = 300000;
constexpr int command_graph = 16214;
// The example file's columns.
constexpr int column_joined = 3;
constexpr int column_visits = 4;

// The controls' font at 10 pixels and half the usual gaps, so that the
// dialog's rows and buttons fit the small desktop.
double setting_double(int index) {
  double frame = 0;
  if (shot_frame_setting(index, frame)) return frame;
  return index == setting_gap_factor ? 0.5 : index == setting_control_font_size ? 10 : 0;
}
int setting_int(int index) { return static_cast<int>(setting_double(index)); }
uint32_t setting_flags(int) { return 0; }
WindowSettingsAccess settings{setting_int, setting_double, setting_flags};

ShotReport report;
bool shown = false;
HWND main_hwnd = nullptr;

std::string screen_rect(HWND hwnd, const Rect& r) {
  return ShotReport::rect_on_screen(hwnd, RECT{r.left, r.top, r.right, r.bottom});
}

std::string window_rect(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right - 1) + " " +
         std::to_string(r.bottom - 1);
}

void options_answer(Dialog& d) {
  auto* g = dynamic_cast<GraphOptionsDialog*>(&d);
  if (!g) {
    d.command_post(form_command_cancel);
    return;
  }
  g->amount1_check->check_set(true, 0);
  g->amount1_box->select_by_id(column_visits);
  // The dialog as the user sees it with these choices.
  shot_wait_until_active(d.hwnd, 10000);
  shot_paint_now(d.hwnd);
  shot_pump();
  report.line("options " + window_rect(d.hwnd));
  for (int i = 0; i < d.form.count(); ++i) {
    Control* c = d.form.control_at(i);
    String text = c->text_get();
    // Labels, check boxes and the buttons show their captions.
    bool captioned = dynamic_cast<CheckboxControl*>(c) || dynamic_cast<TextControl*>(c) ||
                     dynamic_cast<ButtonControl*>(c);
    if (text.length && captioned)
      report.line("control options " + screen_rect(d.hwnd, c->rect) + " " + std::string(text.c_str(), text.length));
  }
  shot_report_title(report, "options", d);
  report.wait_taken("options", give_up_ms);
  g->amount2_check->check_set(false, 0);
  g->date_box->select_by_id(column_joined);
  g->division_box->select_by_id(graph_division_yearly);
  g->appearance_box->select_by_id(graph_appearance_bar);
  report.line("answered");
  d.command_post(form_command_ok);
}

void graph_shown(GraphWindow& w) {
  // The mouse away from the chart: no tracking marker in the picture.
  SetCursorPos(0, 0);
  shot_pump();
  shot_wait_until_active(w.hwnd, 10000);
  w.graph.marker_clear();
  shot_paint_now(w.hwnd);
  shot_pump();
  GraphControl& g = w.graph;
  report.line("graph " + window_rect(w.hwnd));
  report.line("main " + window_rect(main_hwnd));
  report.line("plot " + screen_rect(w.hwnd, g.plot));
  const int u = g.unit;
  report.line("left " + screen_rect(w.hwnd, Rect(g.plot.left - 2 * u, g.plot.top, g.plot.left - u, g.plot.bottom)));
  report.line("bottom " + screen_rect(w.hwnd, Rect(g.plot.left, g.plot.bottom + 1, g.plot.right, g.plot.bottom + 2 * u)));
  GraphDataSet* ds = g.dataset_find(0);
  int count = ds ? static_cast<int>(ds->points.size()) : 0;
  report.line("bars " + std::to_string(count));
  if (ds && count >= 2) {
    // The tallest bar: the year of the most visits.
    size_t tallest = 0;
    for (size_t i = 1; i < ds->points.size(); ++i)
      if (ds->points[i].y > ds->points[tallest].y) tallest = i;
    int half = g.plot.width() / (2 * count);
    Rect ends(g.plot.left + half, g.plot.top, g.plot.right - half, g.plot.bottom);
    int x = GraphControl::x_to_screen(*ds, ends, ds->points[tallest].x);
    int y = GraphControl::y_to_screen(*ds, g.plot, ds->points[tallest].y / 2);
    report.line("bar " + screen_rect(w.hwnd, Rect(x - 2, y - 2, x + 2, y + 2)));
  }
  report.line("control graph " + screen_rect(w.hwnd, w.ok_button.rect) + " OK");
  report.line("control graph " + screen_rect(w.hwnd, w.capture_button.rect) + " Capture");
  shot_report_title(report, "graph", w);
  shown = true;
  report.wait_taken("graph", give_up_ms);
  w.close(close_no_ask);
}

std::wstring example_path() {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self);
  return path.substr(0, path.find_last_of(L"\\/") + 1) + L"Example.csv";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  report.path_set(argv[1]);
  shot_editor_start(settings);
  ShotMainWindow w;
  if (!shot_editor_open(w, 20, 20, 620, 440)) return 3;
  main_hwnd = w.hwnd;
  w.new_file_launches_create_column = false;
  w.new_file_launches_properties = false;
  if (!w.open_file(example_path().c_str())) return 4;
  w.arrange();
  shot_paint_now(w.hwnd);
  csv_column_dialog_start_set(options_answer);
  graph_window_opened_set(graph_shown);
  shot_wait_until_active(w.hwnd);
  shot_paint_now(w.hwnd);
  report.line("posted");
  PostMessageW(w.hwnd, WM_COMMAND, command_graph, 0);
  shot_pump_until([&] { return shown; }, give_up_ms);
  return shown ? 0 : 5;
}
