// StatusBar: panes, texts and command descriptions (status_bar.h). The
// window's creation, placement and painting are in status_bar_window.cpp.
#include "qx/controls/status_bar.h"

#include "qx/controls/form_window.h"
#include "qx/core/codepage.h"

namespace {

constexpr int status_command_buckets = 64;

}  // namespace

StatusBar::StatusBar() {
  command_texts.init_capacity(status_command_buckets);
  int32_t to_end = status_pane_to_end;
  // No window exists yet, so the width counts as 0 and this pane collapses to left 0, right 0;
  // create and on_resized measure it again.
  panes_set(&to_end, nullptr, 1);
}

StatusBar::~StatusBar() {
  // Closing here, in the destructor's body, means the panes and command texts still exist while
  // the window goes away.
  if (hwnd) close_now(0);
}

// ---- panes ----

void StatusBar::panes_set(const int32_t* right_edges, const uint32_t* pane_flags, int count) {
  panes.clear();
  for (int i = 0; i < count; ++i) {
    StatusPane* pane = panes.add_new();
    pane->right_edge = right_edges[i];
    pane->flags = pane_flags ? pane_flags[i] : 0;
  }
  panes_measure();
  if (hwnd) InvalidateRect(hwnd, nullptr, FALSE);
}

// Lefts follow from the rights; a pane to the end takes the window's width.
void StatusBar::panes_measure() {
  int width = hwnd ? client_size_get().cx : 0;
  int left = 0;
  for (int i = 0; i < panes.count; ++i) {
    StatusPane* pane = panes.at(i);
    pane->left = left;
    // Edges are inclusive pixel columns. With a width of 200 and right edges 99 and -1, the panes
    // cover 0 to 99 and 100 to 199.
    pane->right = pane->right_edge == status_pane_to_end ? (width > 0 ? width - 1 : left) : pane->right_edge;
    // A right edge that lies before the pane's left would give a negative width. An edge of 50
    // after a pane ending at 99 gives left 100 and right 100, one column wide.
    if (pane->right < pane->left) pane->right = pane->left;
    left = pane->right + 1;
  }
}

Rect StatusBar::pane_rect(int pane) {
  StatusPane* p = pane_get(pane);
  // With inclusive edges a right of -1 beside a left of 0 means a width of 0.
  if (!p) return Rect(0, 0, -1, -1);
  return Rect(p->left, 0, p->right, height_get() - 1);
}

void StatusBar::pane_invalidate(int pane) {
  if (!hwnd || !pane_get(pane)) return;
  Rect r = pane_rect(pane);
  // Rect includes its right and bottom edges while the Windows RECT excludes them, hence the added
  // 1; without it the last column and row would keep old pixels.
  RECT native{r.left, r.top, r.right + 1, r.bottom + 1};
  InvalidateRect(hwnd, &native, FALSE);
}

// ---- texts ----

void StatusBar::text_set(const char* text, int pane) {
  String wide;
  // For a null or empty text the wide string stays empty, so the call empties the pane.
  if (text && *text) multibyte_to_wide(text, INT_MAX, wide, CP_ACP);
  text_w_set(wide, pane);
}

void StatusBar::text_w_set(const String& text_w, int pane) {
  StatusPane* p = pane_get(pane);
  if (!p || (p->flags & status_pane_fixed)) return;
  // Leaving here for an equal text avoids a repaint each time the same description is set again.
  if (p->text.equals_w(text_w)) return;
  p->text = text_w;
  pane_invalidate(pane);
}

void StatusBar::command_text_set(int32_t command, const char* text) {
  command_texts.set(command, String::from_cstr(text ? text : ""));
}

const String* StatusBar::command_text_get(int32_t command) { return command_texts.value_find(command); }

const String* StatusBar::command_text_show(int32_t command) {
  const String* text = command_text_get(command);
  // A description stored as empty, which command_text_set does for a null text, is treated like a
  // missing one.
  if (!text || text->is_empty()) {
    text_w_set(String(), 0);
    return nullptr;
  }
  text_set(text->c_str(), 0);
  return text;
}

void StatusBar::command_help(int32_t command) {
  // Both 0 and status_no_hot_option (-1) fail this test and empty pane 0.
  if (command > 0)
    command_text_show(command);
  else
    text_w_set(String(), 0);
}

int StatusBar::height_get() {
  // INT_MIN marks a height not yet computed. Once stored, the value is kept, so a later change of
  // font or border does not alter it.
  if (height == INT_MIN) height = control_font_height() + 2 * border_width_update();
  return height;
}

StatusBar* status_bar_of(WindowBase* window) {
  // A window on its way out (no handle any more) has no bar to show.
  if (!window || !WindowBase::is_alive(window) || !window->hwnd) return nullptr;
  auto* form = dynamic_cast<FormWindow*>(window);
  if (!form || !form->status_bar) return nullptr;
  StatusBar* bar = form->status_bar;
  return WindowBase::is_alive(bar) && bar->hwnd ? bar : nullptr;
}
