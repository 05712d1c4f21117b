// StatusBar: the window along the bottom of its owner's content: creation,
// placement and painting (status_bar.h).
#include "qx/controls/status_bar.h"

#include "qx/controls/control.h"
#include "qx/window/canvas.h"
#include "qx/window/window_class.h"

namespace {

// Skin elements the bar paints with.
constexpr int status_element_background = 0;
constexpr int status_element_text = 1;

// Halfway between two colours, for the line between panes.
uint32_t status_line_color(uint32_t a, uint32_t b) {
  uint32_t out = 0;
  // Each of the three colour bytes is averaged by itself, so no carry reaches the next one; 0x00
  // and 0xFF give 0x7F. The top byte stays 0.
  for (int shift = 0; shift < 24; shift += 8)
    out |= ((((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) / 2) << shift;
  return out;
}

}  // namespace

bool StatusBar::create(WindowBase* owner_window) {
  if (!owner_window || !owner_window->hwnd) return false;
  // Calling create again replaces the bar's window; the old one is closed before the owner and
  // parent handle are set anew.
  if (hwnd) close_now(0);
  owner_set(owner_window);
  window_class_register_w(status_bar_class_name, nullptr, -1);
  class_name.assign(status_bar_class_name);
  caption.assign(status_bar_class_name);
  parent_hwnd = owner_window->hwnd;
  if (!create_with_style(creation_child | creation_unicode)) return false;
  // The constructor measured the panes without a window, at width 0; now that there is a client
  // area, the pane that reaches the end gets its real width.
  panes_measure();
  return true;
}

void StatusBar::place_in(Rect& content) {
  if (!hwnd) return;
  int h = height_get();
  // When the content is lower than the bar, neither the bar's window nor the rectangle is touched.
  if (content.height() < h) return;
  // The rectangle's edges are inclusive. For a content bottom of 299 and a height of 20 the bar
  // takes rows 280 to 299, and the content's bottom becomes 279.
  Rect r(content.left, content.bottom - h + 1, content.right, content.bottom);
  SetWindowPos(hwnd, nullptr, r.left, r.top, r.width(), r.height(), SWP_NOZORDER | SWP_NOACTIVATE);
  // SW_SHOWNA shows the bar without activating it, so the keyboard focus stays where it is.
  if (!IsWindowVisible(hwnd)) ShowWindow(hwnd, SW_SHOWNA);
  content.bottom = r.top - 1;
}

void StatusBar::on_resized(const Size& client) {
  WindowBase::on_resized(client);
  // The pane that reaches the right end depends on the client width, so it is measured before the
  // repaint is requested.
  panes_measure();
  InvalidateRect(hwnd, nullptr, FALSE);
}

void StatusBar::paint_content(Canvas& canvas) {
  Rect client = client_rect_get();
  uint32_t background = control_element_color(status_element_background).value;
  uint32_t text = control_element_color(status_element_text).value;
  canvas.rect_fill(client, background);
  uint32_t line = status_line_color(background, text);
  int inset = border_width_update();
  canvas.bk_transparent_set(true);
  uint32_t text_before = canvas.text_color_set(text);
  FontData* font = canvas.control_font_select();
  for (int i = 0; i < panes.count; ++i) {
    StatusPane* pane = panes.at(i);
    Rect r = pane_rect(i);
    // The dividing line fills the pane's own last column; the last pane has none.
    if (i + 1 < panes.count) canvas.rect_fill(Rect(r.right, 0, r.right, client.bottom), line);
    // The extra 1 on the right keeps the text off the dividing line. A pane from 0 to 99 with an
    // inset of 2 gives text columns 2 to 96. A pane too narrow for this ends up with right below
    // left and is left without text.
    Rect inner(r.left + inset, r.top, r.right - inset - 1, r.bottom);
    if (!pane->text.is_empty() && inner.right >= inner.left)
      canvas.text_draw_justified_w(inner, pane->text.c_str_w(), justification_left, pane->text.length_w());
  }
  // The font and text colour are put back before the base class paints on the same canvas.
  if (font) canvas.font_restore();
  canvas.text_color_set(text_before);
  WindowBase::paint_content(canvas);
}
