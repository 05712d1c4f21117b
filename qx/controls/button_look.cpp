// ButtonControl: the label, the icon and its place beside the caption, the
// glyph-button look, and the preferred sizes (button.h).
#include <algorithm>
#include <cmath>

#include "qx/controls/button.h"
#include "qx/controls/form_window.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/picture.h"
#include "qx/window/window_settings.h"

namespace {

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int round_half_away(double v) { return static_cast<int>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5)); }

bool is_side(int position) { return position == button_icon_left || position == button_icon_right; }

// The rectangle made square about its centre (the longer side shortened).
void make_square(Rect& r) {
  // A 30 by 20 rectangle loses 5 columns on the left and 5 on the right. When the difference is
  // odd, the spare pixel comes off the right or the bottom.
  int w = r.right - r.left + 1, h = r.bottom - r.top + 1;
  if (w > h) {
    r.left += (w - h) / 2;
    r.right = r.left + h - 1;
  } else if (h > w) {
    r.top += (h - w) / 2;
    r.bottom = r.top + w - 1;
  }
}

}  // namespace

// ---- label ----

void ButtonControl::margins_set() { label.margins = Margins{0.25, 0.09, 0.25, 0.09}; }

// Replaces only the side margins, so margins_set() has to come before it; called afterwards, it
// would put them back to 0.25.
void ButtonControl::fixed_wide_set() {
  flags |= control_fixed_width;
  label.margins.left = label.margins.right = 1.0;
}

// The caller fills label_text first. A label_width of -1 marks the cached width as stale, and
// width_preferred_get() then measures again.
void ButtonControl::label_text_apply(int encoding) {
  label.encoding = encoding;
  label.text_set(label_text);
  label_width = -1;
}

void ButtonControl::metrics_update(int options) {
  Control::metrics_update(options);
  // The label is given the control's font and canvas before client_rect_calc(), since the layout
  // there depends on its text measurements.
  label.font_set(font);
  if (window) label.canvas_set(window);
  label_width = -1;
  client_rect_calc();
}

void ButtonControl::window_set_after() {
  label.canvas_set(window);
  label.font_set(font);
  label_width = -1;
}

void ButtonControl::text_style_refresh() { label.justification_set(label.justification); }

int ButtonControl::inner_height_get() { return Control::inner_height_get() - label.margins.vertical_pixels(window); }

// ---- glyph look ----

void ButtonControl::glyph_style_set() {
  // The icon stands above the caption, so its size comes from a single line: a line height of 16
  // gives 40 pixels. button_picture_always keeps a picture beside the caption even when the
  // setting hides such pictures.
  icon_position = button_icon_above;
  icon_height_scale = icon_width_scale = 2.5f;
  font_scale = 0.85;
  padding_off_set(true);
  button_state |= button_picture_always;
  hot_mode = 0;
  transparent_set(true);
  text_element = focus_text_element = element_fixed_black;
}

void ButtonControl::glyph_set(int n) {
  if (glyph == n) return;
  glyph = n;
  // The picture has to go, because icon_draw() would prefer it to the new glyph. Setting the glyph
  // already in place returns earlier and keeps the picture.
  picture.reset();
  if (n != 0) icon_inset = 0.2f;
  // client_rect_calc() does nothing for a button that is not shown, so there is no layout to renew
  // then.
  if (is_shown()) {
    client_rect_calc();
    invalidate();
  }
}

bool ButtonControl::picture_shown() {
  Picture* p = picture.get();
  if (!p || p->is_empty()) return false;
  // The setting hides a picture only where a caption remains; a button without a caption keeps it
  // and does not turn blank.
  if (!(button_state & button_picture_always) && window_setting_bool(setting_no_button_icons) && !caption.is_empty())
    return false;
  return true;
}

bool ButtonControl::icon_shown() { return glyph != 0 || picture_shown(); }

int ButtonControl::icon_width_get() {
  // An icon at the side grows with all the caption's lines, one above or below with a single line:
  // at line height 16 and two lines that is 32 against 16, before scaling.
  double h = line_height_get() * (is_side(icon_position) ? line_count : 1);
  return round_half_away(h * icon_width_scale);
}

int ButtonControl::glyph_size_get() {
  double h = line_height_get() * (is_side(icon_position) ? line_count : 1);
  return round_half_away(h * icon_height_scale);
}

int ButtonControl::half_gap_get() {
  if (!window) return 1;
  // Rounded up, so a gap of 5 gives 3.
  return (window->gap_pixels_font() + 1) / 2;
}

// ---- layout ----

void ButtonControl::client_rect_calc() {
  // A button that is not shown keeps its old rectangles. Otherwise the base class sets inner_rect,
  // icon_place() cuts the icon's strip from a copy of it, and label_layout() gets the rest.
  if (!is_shown()) return;
  Control::client_rect_calc();
  Rect r = inner_rect;
  // Emptied first, so a button that has lost its icon leaves nothing for icon_draw().
  icon_rect = Rect(0, 0, -1, -1);
  if (icon_shown()) icon_place(r);
  label_layout(r);
  if (!icon_shown()) return;
  // The icon moves toward a caption that does not fill the label.
  int text_width = label.max_line_width();
  if (is_side(icon_position)) {
    if (label.justification == justification_left) return;
    // Half the free width, rounded up: a label of 100 with a text of 40 moves a left icon 30
    // pixels right, and a right icon as far left.
    int shift = (label_rect.right - label_rect.left + 1 - text_width + 1) / 2;
    if (shift <= 0) return;
    if (icon_position == button_icon_right) shift = -shift;
    icon_rect.left += shift;
    icon_rect.right += shift;
  } else {
    // Every label mode measures the label rectangle's height against the
    // caption's.
    int free = label_rect.bottom - label_rect.top + 1;
    int shift = (free - label.text_height() + 1) / 2;
    if (shift <= 0) return;
    if (icon_position == button_icon_below) shift = -shift;
    icon_rect.top += shift;
    icon_rect.bottom += shift;
  }
}

void ButtonControl::icon_place(Rect& r) {
  int gap = caption.is_empty() ? 0 : half_gap_get();
  int size = glyph_size_get();
  int width = icon_width_get();
  icon_rect = r;
  if (is_side(icon_position)) {
    int h = r.bottom - r.top + 1;
    // In a lower rectangle the icon keeps the full height, and make_square() then narrows it to
    // match.
    if (h >= size) {
      icon_rect.top = r.top + (h - size) / 2;
      icon_rect.bottom = icon_rect.top + size - 1;
    }
    if (icon_position == button_icon_left) {
      // The icon is held inside r, but the label's edge moves by the full width and gap. With r
      // from 0 to 99, width 20 and gap 3, the icon takes 0 to 19 and the label starts at 23.
      icon_rect.right = std::min(r.left + width - 1, r.right);
      r.left = r.left + width + gap;
    } else {
      icon_rect.left = std::max(r.right - width + 1, r.left);
      r.right = r.right - width - gap;
    }
  } else {
    // No gap is taken here; the label starts right at the end of the icon's strip.
    if (icon_position == button_icon_above) {
      icon_rect.bottom = r.top + size - 1;
      r.top += size;
    } else {
      icon_rect.top = r.bottom - size + 1;
      r.bottom -= size;
    }
    int w = std::min(r.right - r.left + 1, width);
    icon_rect.left = r.left + (r.right - r.left + 1 - w) / 2;
    icon_rect.right = icon_rect.left + w - 1;
  }
  // Squaring comes last and only shrinks the icon; the label does not get the freed pixels.
  make_square(icon_rect);
}

void ButtonControl::label_layout(const Rect& r) {
  label_rect = r;
  Rect m = label.margins.to_pixels(window);
  if (window) label.canvas_set(window);
  // Margins can use up a small rectangle, so the wrap width and the height are kept at 1 or more.
  label.wrap_width_set(std::max(1, r.right - r.left + 1 - m.left - m.right));
  label.max_height = std::max(1, r.bottom - r.top + 1 - m.top - m.bottom);
}

// ---- sizes ----

int ButtonControl::height_preferred_get(int available_width) {
  int margins = label.margins.vertical_pixels(window);
  if (label_mode == 2 || label_mode == 4) {
    if (window) label.canvas_set(window);
    // The text height depends on the label's current wrap width; available_width goes only to the
    // base class.
    return label.text_height() + margins + Control::height_preferred_get(available_width) + margins;
  }
  // Here the height comes from line_count, not from the measured text: a line of 16, margins of 4
  // and padding 3 give 26, and a 40 pixel icon above makes 66.
  int h = line_height_get() * line_count;
  if (is_side(icon_position) && icon_shown()) h = std::max(h, glyph_size_get());
  int result = h + margins + 2 * padding;
  if (!is_side(icon_position) && icon_shown()) result += glyph_size_get();
  return result;
}

int ButtonControl::width_preferred_get() {
  if (!window) return 0;
  // These modes ask for a width that does not depend on the caption.
  if (label_mode == 2 || label_mode == 4) return line_height_get() + 2 * padding;
  if (label_width < 0) {
    label.canvas_set(window);
    label.font_set(font);
    // The caption is measured as good as unwrapped, then the old wrap width is put back, because
    // painting and height measuring use the same label. The result is cached until label_width is
    // set to -1.
    int keep = label.wrap_width;
    label.wrap_width_set(INT_MAX / 2);
    label_width = caption.is_empty() ? 0 : label.max_line_width();
    label.wrap_width_set(keep);
  }
  int w = label_width + label.margins.horizontal_pixels(window);
  // An icon at the side adds its width; one above or below only sets a minimum.
  if (icon_shown()) {
    if (is_side(icon_position)) w += icon_width_get() + (caption.is_empty() ? 0 : half_gap_get());
    else w = std::max(w, icon_width_get());
  }
  return w + 2 * padding;
}
