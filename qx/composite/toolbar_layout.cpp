// The toolbar engine's metrics (border, edge gap, item and row heights from
// the framework settings and the size index) and the layout of its items
// over the rows, with group separators between them.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "qx/composite/toolbar_core.h"
#include "qx/controls/control.h"
#include "qx/window/canvas.h"
#include "qx/window/font_data.h"
#include "qx/window/font_spec.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/picture.h"
#include "qx/window/window_base.h"
#include "qx/window/window_settings.h"

namespace {

// Lower bound in pixels for the toolbar height, whatever the settings and the size factor give.
constexpr int toolbar_height_min = 10;
constexpr int toolbar_label_fallback = 10;

// The widest line of a text cut at CR and LF.
int toolbar_widest_line(Canvas& canvas, const String& text) {
  const char* s = text.c_str();
  int widest = 0;
  int start = 0;
  int n = text.length;
  // The loop runs one step past the last character to close the final line. In "Save\r\nas" the
  // cuts give 4 characters, then an empty piece between CR and LF that is skipped, then 2
  // characters.
  for (int i = 0; i <= n; ++i) {
    if (i == n || s[i] == '\n' || s[i] == '\r') {
      if (i > start) widest = std::max(widest, canvas.text_width(s + start, i - start));
      start = i + 1;
    }
  }
  return widest;
}

// The running state of one layout pass.
struct ToolbarLayoutRun {
  // The row's left edge, the running position, the right bound and the current row number.
  int x0 = 0, x = 0, y = 0, x_limit = 0, row = 0;
  // Pixel sizes fixed for the pass: the edge gap, the separator width, the gap after an item, and
  // 3.5% and 10.5% of the item height.
  int p = 0, g = 0, t = 0, s35 = 0, s105 = 0;
  bool labels = false;  // "Icons & Label"
  bool group_has_item = false, after_separator = false, previous_was_button = false;
  FontData* label_font = nullptr;
  bool caption_font = false;
};

}  // namespace

int ToolbarCore::border_get() const {
  // Tenths become pixels and round up only from .6 on: a setting of 0.25 gives 2.9 and so 2, while
  // 0.27 gives 3.1 and so 3. Negative settings end at 0.
  double border = std::trunc(window_setting_double(setting_toolbar_border) * 10 + 0.4);
  return std::max(0, static_cast<int>(border));
}

int ToolbarCore::edge_gap_get() const {
  return std::max(0, units_to_pixels_int(window_setting_double(setting_toolbar_gap) * 0.6, nullptr));
}

// Everything else in the layout builds on these numbers, so layout_items calls this first. It also
// forces rows into the range 1 to max_rows, taking a max_rows below 1 as 1.
void ToolbarCore::metrics_update() {
  if (!window) return;
  window->border_width_update();
  double setting = window_setting_double(setting_toolbar_height);
  bool labels = appearance == toolbar_icons_and_label;
  double base = labels ? units_to_pixels_int(2.1, nullptr) * (setting * 1.4 + 0.9)
                       : units_to_pixels_int(1.5, nullptr) * (setting * 1.4 + 0.6);
  const ToolbarSizeEntry* entry = toolbar_size_entry(size_index);
  double factor = entry ? entry->factor : 1.0;
  // If the base is 21 pixels * 2.3 = 48.3, "Normal" (1.0) gives 48 + 2 = 50 and "Miniscule" (0.5)
  // gives 24 + 2 = 26.
  item_height = static_cast<int>(std::trunc(factor * base)) + 2;
  row_height = item_height + edge_gap_get();
  rows = std::clamp(rows, 1, std::max(1, max_rows));
  // Each row brings its own gap, and one more gap closes the last row. With items of 48, a gap of
  // 3, a border of 1 and two rows this is 2 * 51 + 3 + 2 = 107.
  height = std::max(toolbar_height_min, rows * row_height + edge_gap_get() + 2 * border_get());
  arrow_width = labels ? item_height / 5 : item_height / 3;
}

// The caption height is a quarter of the item height, held between 2 and 200 points. item_height
// must be current, and after a non-null result the caller has to call font_restore.
FontData* ToolbarCore::caption_font_get(Canvas& canvas) {
  FontSpec spec = control_font_spec();
  double points = std::clamp(canvas.pixels_to_points(item_height / 4), 2.0, 200.0);
  return canvas.font_select_face(spec.face.c_str(), points, spec.style);
}

// A custom order holds indexes into items. A position or stored index out of range gives null,
// which the layout and paint loops skip.
ToolItem* ToolbarCore::item_in_order(int position) {
  if (order.count == 0) return position >= 0 && position < items.count ? item_get(position) : nullptr;
  if (position < 0 || position >= order.count) return nullptr;
  int index = *order.at(position);
  return index >= 0 && index < items.count ? item_get(index) : nullptr;
}

namespace {

// The width and height of a visible item (w <= 0: it takes no room), and
// the advance after it.
void toolbar_item_measure(ToolbarCore& core, ToolbarLayoutRun& run, ToolItem* item, int& w, int& h, int& extra) {
  WindowBase* window = core.window;
  int ih = core.item_height;
  h = ih;
  extra = 0;
  w = 0;
  switch (item->kind) {
    case tool_kind_button:
      if (item->flags & tool_small) {
        if (run.labels) {
          w = h = ih / 2;
          extra = run.p;
          // Measuring may move the running position itself, so this function has to run before
          // toolbar_item_place.
          if (run.after_separator) run.x += run.t;
        } else {
          w = ih;
        }
        break;
      }
      if (item->glyph) {
        w = ih;
      } else {
        int iw = item->image ? item->image->image.width() : 0;
        int iht = item->image ? item->image->image.height() : 0;
        // The width follows the picture's proportions at full item height: a 24 by 16 picture at
        // height 48 becomes 72 wide. Without a usable picture the width is 1, which also avoids
        // dividing by zero.
        w = iht > 0 ? iw * ih / iht : 1;
      }
      if (run.labels) {
        // toolbar_button_draw makes the same choice between caption and name; the two must agree
        // or the drawn text would not fit the measured width.
        const String& text = item->caption.length > 0 ? item->caption : item->name;
        if (run.caption_font) w = std::max(w, toolbar_widest_line(*window, text) + run.s105);
      } else if (item->flags & tool_dropdown_arrow) {
        // Room for the arrow is added only without captions. With captions toolbar_button_draw
        // shifts the icon to the left instead.
        w += core.arrow_width;
      }
      break;
    case tool_kind_combobox:
    case tool_kind_control: {
      int standard = window->toolbar_row_height();
      int share = static_cast<int>(std::trunc(ih * (run.labels ? 0.6 : 0.7)));
      // At least the window's standard row height or the given share of the item height, but never
      // more than the item height.
      h = std::min(ih, std::max(standard, share));
      double inner = h - 2 * window->border_width - units_to_pixels_int(0.18, nullptr);
      // Each character is taken as 0.4 of the inner height: 12 characters at an inner height of 21
      // give 100.8, so 100 pixels.
      w = static_cast<int>(std::trunc(item->width_chars * inner * 0.4));
      if (run.labels) extra = run.p + 1;
      break;
    }
    case tool_kind_label:
      if (run.label_font) {
        w = core.label_gap + run.label_font->text_width(item->label_text.c_str(), item->label_text.length);
        h = run.label_font->height;
      } else {
        w = core.label_gap + toolbar_label_fallback;
        h = toolbar_label_fallback;
      }
      if (run.labels && run.after_separator) run.x += units_to_pixels_int(0.25, nullptr);
      break;
    case tool_kind_checkbox:
      if (!item->control) break;
      h = std::min(ih, std::max(units_to_pixels_int(1.0, nullptr),
                                static_cast<int>(std::trunc(ih * (run.labels ? 0.4 : 0.6)))));
      // A provisional rectangle gives the control its height before it is asked for its preferred
      // width. layout_items sets the real one after placing.
      item->control->rect_set(Rect(0, 1, 0, h));
      w = item->control->width_preferred_get();
      break;
    default:
      break;
  }
}

// Places a measured item, wrapping to the next row when it does not fit.
void toolbar_item_place(ToolbarCore& core, ToolbarLayoutRun& run, ToolItem* item, int w, int h) {
  // An empty rectangle makes item_redraw do nothing and keeps the item out of radio_select's
  // redraw area.
  if (w <= 0) {
    item->rect = WindowBase::rect_empty();
    return;
  }
  int ih = core.item_height;
  // Lower items are centred in the row: a height of 20 in an item height of 48 starts 14 pixels
  // down.
  item->rect = Rect::from_xywh(run.x, run.y + (ih - h) / 2, w, h);
  // An item wraps only while another row is left. On the last row it keeps its place, even beyond
  // the right bound.
  if (item->rect.right >= run.x_limit && run.row + 1 < core.rows) {
    run.y += core.row_height;
    run.row += 1;
    run.x = run.x0;
    item->rect = Rect::from_xywh(run.x, run.y + (ih - h) / 2, w, h);
    if (item->rect.right >= run.x_limit && run.row + 1 < core.rows) {
      // Too wide for a whole row: it stays where it is drawn, and what
      // follows starts on the row after it.
      run.y += core.row_height;
      run.row += 1;
      run.x = run.x0;
    }
  }
  run.x += w;
}

void toolbar_group_end_place(ToolbarCore& core, ToolbarLayoutRun& run, ToolItem* item) {
  run.group_has_item = false;
  run.after_separator = true;
  // After a button the usual gap is taken back and replaced by a narrow one, and the same narrow
  // gap follows the line. From x = 100, with a gap of 4, a narrow gap of 1 and a width of 2, the
  // separator lands at 97 and the next group starts at 100.
  if (run.labels && run.previous_was_button) run.x += run.s35 - run.t;
  item->separator_x = run.x;
  run.x += run.g;
  run.previous_was_button = false;
  if (run.labels) run.x += run.s35;
}

}  // namespace

void ToolbarCore::layout_items() {
  if (!window) return;
  metrics_update();
  ToolbarLayoutRun run;
  int b = border_get();
  run.p = edge_gap_get();
  run.labels = appearance == toolbar_icons_and_label;
  run.x0 = area.left + run.p + b;
  run.y = area.top + run.p + b;
  run.x_limit = area.right - run.p - b;
  run.x = run.x0;
  // With captions the width is even, because toolbar_separator_draw splits it into a dark and a
  // light half: an item height of 120 gives 2 * 2 = 4.
  run.g = run.labels ? 2 * std::max(1, static_cast<int>(std::trunc(item_height * 0.02)))
                     : std::max(2, static_cast<int>(std::lround(window->gap_pixels_font() * 2.2)));
  separator_width = run.g;
  // With a separator width of 2 and an edge gap of 3 the base is 14, which gives a gap of 3 with
  // captions and 1 without.
  run.t = static_cast<int>(std::trunc((run.g + 4 * run.p) * (run.labels ? 0.28 : 0.12)));
  run.s35 = static_cast<int>(std::trunc(item_height * 0.035));
  run.s105 = static_cast<int>(std::trunc(item_height * 0.105));
  // Step: the fonts measured.
  Canvas& canvas = *window;
  bool has_dc = canvas.hdc_get() != nullptr;
  // Without a device context no font is selected: labels take the fallback size and captions do
  // not widen their buttons. The two fields record what was selected, so that the end of the pass
  // restores exactly as many fonts.
  if (needs_label_font && has_dc) run.label_font = canvas.control_font_select();
  if (run.labels && has_dc) run.caption_font = caption_font_get(canvas) != nullptr;
  // Step: the items in display order.
  int count = order.count > 0 ? order.count : items.count;
  for (int position = 0; position < count; ++position) {
    ToolItem* item = item_in_order(position);
    if (!item) continue;
    // -1 marks an item without a separator; toolbar_separator_draw skips values of 0 or less.
    item->separator_x = -1;
    if (item->is_hidden()) {
      if (item->control) item->control->hidden_set(true);
    } else {
      run.group_has_item = true;
      bool is_button = item->kind == tool_kind_button;
      // Neighbouring buttons with captions touch: the gap added after the previous one is taken
      // back.
      if (run.labels && is_button && run.previous_was_button) run.x -= run.t;
      run.previous_was_button = is_button;
      int w = 0, h = 0, extra = 0;
      toolbar_item_measure(*this, run, item, w, h, extra);
      toolbar_item_place(*this, run, item, w, h);
      item->row = run.row;
      if (item->control && w > 0) item->control->rect_set(item->rect);
      run.x += run.t + extra;
      run.after_separator = false;
    }
    // This stands outside the visible branch on purpose: a hidden item that ends a group still
    // closes it if a visible item came before. A group with nothing visible gets no separator.
    if ((item->flags & tool_group_end) && run.group_has_item) toolbar_group_end_place(*this, run, item);
  }
  // Step: the fonts restored.
  if (run.caption_font) canvas.font_restore();
  if (run.label_font) canvas.font_restore();
  // Setters raise this flag again, and paint then repeats the layout before it draws.
  layout_dirty = false;
}
