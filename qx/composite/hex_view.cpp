// HexViewControl (hex_view.h): layout, lines, scrolling and drawing.
#include "qx/composite/hex_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "qx/controls/control_flags.h"
#include "qx/controls/form_window.h"
#include "qx/window/canvas.h"
#include "qx/window/font_data.h"
#include "qx/window/interface_metrics.h"

namespace {
// Shows bytes as a hexadecimal dump whose layout follows from the control's size and font.
// client_rect_calc works out bytes_per_line and lines_per_page, on which line_count, the scroll
// range and draw depend; both stay 0 until a layout succeeds. Scrolling comes in through
// scroll_notify and ends in top_line_set, which clamps, updates the bar and redraws. bar_updating
// keeps the bar's own updates from coming back as scroll requests.
constexpr char hex_digits[] = "0123456789ABCDEF";
}  // namespace

HexViewControl::HexViewControl() {
  kind = control_kind_composite;
  background_element = hex_view_background_element;
  text_element = hex_view_text_element;
  subcontrol_add(&scrollbar);
  scrollbar.vertical_set(true);
  scrollbar.line_step = 1;
}

HexViewControl::~HexViewControl() {
  // The bar is a member and is destroyed after this body, so it is first cut loose from its owner
  // and window.
  scrollbar.owner_detach();
  scrollbar.detach_window();
}

// ---- data and lines ----

bool HexViewControl::text_set(const char* text) {
  // A plain C string ends at its first zero byte; data that contains zeros has to come through
  // data_set.
  data_set(String(text ? text : ""));
  return true;
}

void HexViewControl::data_set(const String& bytes) {
  data = bytes;
  top_line = 0;
  scrollbar_update();
  invalidate();
}

// With 16 bytes per line, 33 bytes give 3 lines and 32 also give 3, the last one blank; empty data
// gives 1.
int HexViewControl::line_count() const { return bytes_per_line > 0 ? data.length / bytes_per_line + 1 : 0; }

void HexViewControl::top_line_set(int n) {
  // The upper bound first: with fewer lines than a page it is negative, and
  // the lower bound then wins.
  n = std::min(n, line_count() - lines_per_page);
  n = std::max(n, 0);
  // An unchanged line returns without touching the bar, so callers that changed the data or the
  // layout call scrollbar_update themselves.
  if (n == top_line) return;
  top_line = n;
  scrollbar_update();
  invalidate();
}

String HexViewControl::line_text(int line) const {
  String out;
  if (bytes_per_line <= 0 || line < 0) return out;
  // Starts as all blanks, so places past the data's end need no filling. With 2 bytes per line,
  // "AB" becomes "41 42 AB", 8 characters.
  std::string text(static_cast<size_t>(hex_view_chars_per_byte) * bytes_per_line, ' ');
  // Widened before multiplying, so a large line number cannot overflow int.
  long long first = static_cast<long long>(line) * bytes_per_line;
  for (int i = 0; i < bytes_per_line; ++i) {
    long long at = first + i;
    if (at >= data.length) break;
    unsigned char byte = static_cast<unsigned char>(data.data[at]);
    text[3 * i] = hex_digits[byte >> 4];
    text[3 * i + 1] = hex_digits[byte & 0xF];
    text[3 * bytes_per_line + i] = static_cast<char>(byte);
  }
  // The length is passed along because the character part may hold zero bytes.
  out.assign(text.data(), static_cast<int>(text.size()));
  return out;
}

// ---- layout ----

void HexViewControl::client_rect_calc() {
  Control::client_rect_calc();
  if (!window || !is_shown()) return;
  int bar_width = scrollbar_width_get();
  Rect inner(rect.left + padding, rect.top + padding, rect.right - padding, rect.bottom - padding);
  Rect bar(inner.right - bar_width + 1, inner.top, inner.right, inner.bottom);
  inner.right = bar.left - 1;
  margins[0] = margins[2] = units_to_pixels_int(hex_view_margin_x_units, window);
  margins[1] = margins[3] = units_to_pixels_int(hex_view_margin_y_units, window);
  text_rect = Rect(inner.left + margins[0], inner.top + margins[1], inner.right - margins[2], inner.bottom - margins[3]);
  // Reset first, so that without a font bytes_per_line becomes 0 and the view draws no text.
  char_width = 0;
  if (FontData* f = font_select(*window)) {
    char_width = f->average_width;
    line_height = f->height;
    window->font_restore();
  }
  int text_width = std::max(0, text_rect.width());
  // A text width of 500 pixels and a character width of 8 fit 62 characters, which is 15 bytes.
  bytes_per_line = char_width > 0 ? (text_width / char_width) / hex_view_chars_per_byte : 0;
  lines_per_page = line_height > 0 ? std::max(0, text_rect.height()) / line_height : 0;
  scrollbar.rect_set(bar);
  // A new width changes the line count, so the old top line may now lie too far down: 1000 bytes
  // make 63 lines at 16 per line but 51 at 20, and with 10 lines a page the limit falls from 53 to
  // 41.
  top_line_set(top_line);
  scrollbar_update();
}

void HexViewControl::metrics_update(int options) {
  Control::metrics_update(options);
  if (window && is_shown()) client_rect_calc();
}

// Shown: laid out (the bar shown only when a line holds a byte).
void HexViewControl::show_after(bool showing) {
  Control::show_after(showing);
  if (showing) client_rect_calc();
}

void HexViewControl::scrollbar_update() {
  bool usable = bytes_per_line > 0 && is_visible();
  if (usable) {
    bar_updating = true;
    scrollbar.configure(0, std::max(0, line_count() - 1), std::max(1, lines_per_page), top_line);
    bar_updating = false;
  }
  scrollbar.shown_set(usable);
}

void HexViewControl::window_set_after() { scrollbar.window_set(window); }

void HexViewControl::subcontrols_register() { scrollbar.subcontrols_register_all(); }

void HexViewControl::scroll_notify(ControlArg bar, ControlArg value) {
  // Notices from another bar, and those raised while configure runs, are ignored.
  if (bar == reinterpret_cast<ControlArg>(&scrollbar) && !bar_updating) top_line_set(static_cast<int>(value));
}

bool HexViewControl::wheel(int x, int y, double delta) {
  if (!scrollbar.is_shown()) return false;
  return scrollbar.wheel(x, y, delta);
}

// ---- drawing ----

void HexViewControl::draw(Canvas& canvas) {
  background_fill_rect(canvas, 0, nullptr);
  if (bytes_per_line <= 0 || line_height <= 0 || text_rect.is_empty()) return;
  FontData* f = font_select(canvas);
  Color text_color;
  text_color_get(text_color);
  canvas.text_color_set(text_color.value);
  canvas.bk_transparent_set(true);
  int lines = line_count();
  int y = text_rect.top;
  // Only lines that fit whole are drawn: with top 0, bottom 49 and height 16 they start at 0, 16
  // and 32, and one at 48 would end at 63.
  for (int line = top_line; line < lines && y + line_height - 1 <= text_rect.bottom; ++line, y += line_height) {
    String text = line_text(line);
    canvas.text_out(text_rect.left, y, text.c_str(), &text_rect, 0, text.length);
  }
  // Restored only if a font was selected, to keep the two calls paired.
  if (f) canvas.font_restore();
}
