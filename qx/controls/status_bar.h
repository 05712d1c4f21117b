// StatusBar: the strip of text panes along the bottom of its owner window's
// content. It is a child window of its own that the owner points to
// (FormWindow::status_bar); other parts put texts into it: the description
// of the menu option or toolbar button under the mouse (from its table of
// command descriptions), control hints and the edit boxes' macro messages.
//
// Panes are given by their right edges, left to right; a pane whose right
// edge is -1 reaches the window's right end. A fixed pane
// (status_pane_fixed) keeps its text whatever is set through text_set.
//
// Invariants: `height` is INT_MIN until first computed, then the control
// font's height plus twice the border thickness; every pane's left is the
// previous pane's right + 1 (0 for the first). Main thread only.
#pragma once

#include <climits>
#include <cstdint>

#include "qx/containers/deque.h"
#include "qx/containers/hashtable.h"
#include "qx/core/string.h"
#include "qx/window/window_base.h"

// The status bar's window class.
constexpr const char* status_bar_class_name = "Quillox Status Bar";

// Pane flags.
constexpr uint32_t status_pane_fixed = 0x2;
// A pane that reaches the window's right end.
constexpr int32_t status_pane_to_end = -1;
// The command argument of StatusBar::command_help while no option is hot.
constexpr int32_t status_no_hot_option = -1;

struct StatusPane {
  int32_t left = 0;
  int32_t right = 0;
  int32_t right_edge = status_pane_to_end;  // as given: -1 reaches the end
  String text;  // UTF-16
  uint32_t flags = 0;
};

class StatusBar : public WindowBase {
 public:
  StatusBar();
  ~StatusBar() override;
  StatusBar(const StatusBar&) = delete;
  StatusBar& operator=(const StatusBar&) = delete;

  // ---- the window (status_bar_window.cpp) ----
  // Creates the bar as a child of the owner window, with one pane reaching
  // the right end. The owner's content loses the bar's height at its
  // bottom once the owner points to the bar (FormWindow::status_bar).
  bool create(WindowBase* owner_window);
  // Places the bar along the bottom of the owner's content rectangle and
  // takes its height off the rectangle.
  void place_in(Rect& content);
  void paint_content(Canvas& canvas) override;
  void on_resized(const Size& client) override;

  // ---- panes ----
  // Replaces the panes: count right edges (status_pane_to_end for the last
  // one to reach the end), with their flags (null: none).
  void panes_set(const int32_t* right_edges, const uint32_t* pane_flags, int count);
  int pane_count() const { return panes.count; }
  StatusPane* pane_get(int pane) { return pane >= 0 && pane < panes.count ? panes.at(pane) : nullptr; }
  // (pane left, 0, pane right, height - 1); empty for a missing pane.
  Rect pane_rect(int pane);
  void pane_invalidate(int pane);

  // ---- texts ----
  // From the ANSI code page to UTF-16, then text_w_set.
  void text_set(const char* text, int pane = 0);
  // Nothing for a missing or fixed pane or the text it already shows;
  // otherwise the text is replaced and the pane redrawn.
  void text_w_set(const String& text_w, int pane);
  // The description shown for a command.
  void command_text_set(int32_t command, const char* text);
  const String* command_text_get(int32_t command);
  // The command's description in pane 0, or pane 0 emptied when it has
  // none; answers the text shown, null when none.
  const String* command_text_show(int32_t command);
  // The hot menu option's command (0: an option without one;
  // status_no_hot_option: none hot): its description, or pane 0 emptied.
  virtual void command_help(int32_t command);
  // The control-font height plus twice the border thickness, computed once.
  int height_get();

  // ---- fields ----
  int32_t height = INT_MIN;
  HashTable<String, int32_t> command_texts;
  Deque<StatusPane> panes;

 private:
  void panes_measure();
};

// The status bar the window points to (FormWindow::status_bar), or null
// for a window that is no form window or has none.
StatusBar* status_bar_of(WindowBase* window);
