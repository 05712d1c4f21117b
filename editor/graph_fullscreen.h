// GraphFullscreenWindow: the full-screen view of a chart: an always-on-top
// popup window over the monitor that holds the chart's window (the primary
// monitor when none), showing a copy of the chart. A click on the copy, a
// key or closing the window ends the view. The chart that opened it owns
// the window object: it closes and deletes it when clicked again, hidden,
// taken out of its window or destroyed.
// Main thread only.
#pragma once

#include "editor/graph_control.h"
#include "qx/controls/form_window.h"

class GraphFullscreenWindow : public FormWindow {
 public:
  GraphFullscreenWindow() = default;
  ~GraphFullscreenWindow() override;

  // Copies the chart and shows the window over the monitor of `neighbour`
  // (null: the primary monitor); false when the window cannot be made.
  bool open(const GraphControl& origin, HWND neighbour);
  bool is_open() const { return hwnd != nullptr; }
  // Any key closes the view.
  bool key_first(int key, int flags) override;

  GraphControl copy;
};
