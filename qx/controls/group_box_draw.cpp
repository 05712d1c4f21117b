// GroupboxControl: drawing the background, the frame and the title
// (group_box.h).
#include <algorithm>

#include "qx/controls/group_box.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/form_window.h"
#include "qx/window/canvas.h"
#include "qx/window/region.h"
#include "qx/window/window_settings.h"

namespace {

// The top frame line lies this far down the title's height beyond the padding. With title_height
// 20 and padding 2, frame_draw puts it (20 - 2) * 0.62 = 11 pixels below the top of the box, so it
// runs beside the title text.
constexpr double frame_top_share = 0.62;
constexpr double title_pass_blend = 0.75;
constexpr uint32_t black = 0x000000;
constexpr uint32_t white = 0xFFFFFF;

}  // namespace

// Rounding is used under the same condition in which frame_draw leaves the frame to
// group_frame_draw. With the scroll bar shown, both use square corners. The fill covers all of r,
// including the strip above a titled frame's top line.
void GroupboxControl::background_draw(Canvas& canvas, const Rect& r) {
  if (flags & control_transparent) return;
  Color background;
  color_background_get(background);
  if (!scrollbar_shown && padding > 0) {
    Region shape;
    shape.round_rect_set(r, 3 * padding, 3 * padding);
    canvas.region_fill(shape.handle, background);
  } else {
    canvas.rect_fill(r, background);
  }
}

void GroupboxControl::frame_draw(Canvas& canvas, const Rect& r) {
  Color frame;
  text_color_get(frame);
  int p = padding;
  if (caption.is_empty()) {
    if (scrollbar_shown)
      canvas.rect_border_fill(r, frame, p);
    else
      canvas.group_frame_draw(r, frame, p);
    return;
  }
  Rect box = r;
  box.top = r.top + static_cast<int>((title_height - p) * frame_top_share);
  if (!scrollbar_shown) {
    canvas.group_frame_draw(box, frame, p, &title_rect, title_gap);
    return;
  }
  // The edges of a Rect are inclusive, hence the p - 1: with padding 2 and left 10 this fills
  // columns 10 and 11.
  canvas.rect_fill(Rect(box.left, box.top, box.left + p - 1, box.bottom), frame);
  canvas.rect_fill(Rect(box.right - p + 1, box.top, box.right, box.bottom), frame);
  canvas.rect_fill(Rect(box.left, box.bottom - p + 1, box.right, box.bottom), frame);
  // The top line comes in two pieces that leave the title free. With title_rect from 30 to 80 and
  // a gap of 4, the left piece ends at 25 and the right one starts at 85.
  canvas.rect_fill(Rect(box.left, box.top, title_rect.left - title_gap - 1, box.top + p - 1), frame);
  canvas.rect_fill(Rect(title_rect.right + title_gap + 1, box.top, box.right, box.top + p - 1), frame);
}

void GroupboxControl::title_draw(Canvas& canvas) {
  int x = title_rect.left;
  int y = title_rect.top;
  // The band style returns early, so it shows neither the icon nor the shadow and highlight
  // passes.
  if (box_flags & groupbox_title_band) {
    canvas.rect_fill(title_rect, control_element_color(highlight_background_element));
    canvas.text_color_set(control_element_color(highlight_text_element));
    canvas.text_out_simple(x + 1, y + 1, caption.c_str(), caption.length);
    return;
  }
  if (title_icon) {
    Rect icon(x, y, x + title_height - 1, y + title_height - 1);
    canvas.picture_draw(*title_icon, icon, 0, picture_mode_scaled, 1.0);
    // The icon is a square as high as the title; the text moves right by that square and one gap.
    x += title_height + title_gap;
  }
  Color text;
  text_color_get(text);
  // The passes overlap, so their order matters: shadow at +2, highlight at 0, and the real text
  // last at +1, lying over both.
  if (window_setting_bool(setting_box_text_shadow)) {
    canvas.text_color_set(Color::lerp(title_pass_blend, text, Color(black)));
    canvas.text_out_simple(x + 2, y + 2, caption.c_str(), caption.length);
  }
  if (window_setting_bool(setting_box_text_hilite)) {
    canvas.text_color_set(Color::lerp(title_pass_blend, text, Color(white)));
    canvas.text_out_simple(x, y, caption.c_str(), caption.length);
  }
  canvas.text_color_set(text);
  canvas.text_out_simple(x + 1, y + 1, caption.c_str(), caption.length);
}

void GroupboxControl::draw(Canvas& canvas) {
  Rect r = rect;
  if (r.is_empty()) return;
  background_draw(canvas, r);
  if (caption.is_empty()) {
    if (padding > 0) frame_draw(canvas, r);
    return;
  }
  if (!font_select(canvas)) return;
  // This must come before frame_draw, which reads title_rect to know where the top line has to
  // stop.
  title_rect_get(title_rect);
  if (padding > 0) frame_draw(canvas, r);
  // In opaque mode each text pass would fill its background and wipe out the pass before it.
  // SetBkMode returns the old mode, which is put back afterwards.
  int mode = SetBkMode(canvas.hdc, TRANSPARENT);
  title_draw(canvas);
  SetBkMode(canvas.hdc, mode);
  canvas.font_restore();
}
