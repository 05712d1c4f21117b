// GraphWindow: the window that shows a graph of a document's totals: a top
// text line (hidden while empty), the chart (GraphControl "Graph"), a
// bottom text line (hidden while empty), a divider and a row of buttons:
// OK, "Capture" (the chart's image to the clipboard, a file or the
// printer) and a menu button that opens the chart's menu.
//
// It keeps its placement and the chart's options (grid lines, appearances,
// mouse tracking) in an XML file of its own (graph_state_file in the
// program's settings folder): read once the window is made, written when
// it closes. The file's tree: "root" holding "Window" ("WindowPosition",
// then the window's options) and "Graph" (the chart's state). Without a
// path nothing is read or written; a damaged or foreign file leaves the
// defaults.
//
// division_set gives the chart the title, the label below the x axis and
// the x value texts of a division (graph_data.h); dataset_add makes a
// dataset from totals.
// Main thread only.
#pragma once

#include <cstdint>

#include "editor/graph_control.h"
#include "editor/graph_data.h"
#include "qx/controls/button.h"
#include "qx/controls/divider.h"
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/text_control.h"
#include "qx/window/glyphs.h"

class SettingsStore;

// Commands of the window's buttons.
constexpr int graph_window_command_ok = 11021;
constexpr int graph_window_command_capture = 11219;
constexpr int graph_window_command_menu = 11214;
// The menu button's stock glyph.
constexpr int graph_window_menu_glyph = glyph_menu;
// The OK and Capture buttons' scale.
constexpr double graph_window_button_scale = 1.175;
// The window's share of the screen in both directions.
constexpr double graph_window_screen_fraction = 0.8;
// The framework style the window is made with (caption, system menu, both
// boxes, sizable, owned).
constexpr uint32_t graph_window_style = 63;
// The chart's name (its section in the state file).
constexpr const char* graph_control_name = "Graph";
// Sections and keys of the state file.
constexpr const char* graph_window_section = "Window";
constexpr const char* graph_window_position_key = "WindowPosition";
// The flags a dataset made from totals gets: fixed y minimum and maximum.
constexpr uint32_t graph_totals_dataset_flags = graph_fixed_y_min | graph_fixed_y_max;
// Below this effective y maximum every distinct y value may get a label.
constexpr double graph_small_range_limit = 100.0;
// The pattern of day labels over at most graph_short_span_days days.
constexpr const char* graph_day_pattern = "M d";
constexpr int graph_short_span_days = 366;

// The chart's value texts: the absolute value with up to six decimals;
// a y value rounded, with thousands separators ("1,235").
String graph_x_value_text(double value);
String graph_y_value_text(double value);

class GraphWindow;
// A function run once the window is shown, before it runs until closed
// (tests and screenshot programs look at it and close it); null: none.
// Answers the one before.
using GraphWindowOpened = void (*)(GraphWindow& window);
GraphWindowOpened graph_window_opened_set(GraphWindowOpened script);

class GraphWindow : public FormWindow {
 public:
  GraphWindow();
  ~GraphWindow() override;

  // Texts given (UTF-16; null: unchanged) and the caption; the owner's
  // top-level window owns the window; made, the chart attached and brought
  // to the front. False when the window could not be made.
  bool open(WindowBase* owner_window, const wchar_t* caption_w, const wchar_t* top_w, const wchar_t* bottom_w);
  // The chart's dataset of that index from the totals (see the .cpp).
  void dataset_add(const GraphTotals& totals, int index, Color color);
  // The division's title (its word + base_title), the label below the x
  // axis and the x value texts; pattern null: the user's short-date
  // pattern. An unknown division is told in a box over owner_window and
  // answers false.
  bool division_set(WindowBase* owner_window, const char* base_title, int division, const Date& first,
                    const Date& last, const char* pattern);
  // Runs the window until it is closed (its owner disabled meanwhile).
  void run_until_closed();

  // The state file: read (after the window is made) and written (when it
  // closes); false when nothing was read or written.
  bool settings_load();
  bool settings_save();
  // Both directions by the store's writing flag: "Window" (position,
  // options), then the chart's state under its name. Reading stops when
  // "Window" is missing.
  bool state_file_exchange(SettingsStore& store);

  // ---- window operations ----
  void on_after_create() override;
  int arrange() override;
  bool on_command(int id, LPARAM source) override;
  void on_activate(bool active) override;
  void closing_hook() override;

  TextControl top_text;
  GraphControl graph;
  TextControl bottom_text;
  DividerControl divider;
  ButtonControl ok_button;
  ButtonControl capture_button;
  ButtonControl menu_button;
  // Path text of the state file; empty: none.
  String settings_path;
};
