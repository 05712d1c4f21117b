// MenuWindow: the layout of the options (heights, gutter, accelerator
// column), the hit test, option rectangles and scrolling.
#include <algorithm>

#include "qx/controls/menu_window.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/window_metrics.h"
#include "qx/window/window_settings.h"

namespace {

// When set, this replaces the normal font's height as the line height, and layout() can then go on
// without both fonts.
MenuLineHeightFunction line_height_function = nullptr;

// The fonts of the layout: the bold one (accelerators) and the normal one.
struct MenuFonts {
  Canvas& canvas;
  FontData* bold = nullptr;
  FontData* normal = nullptr;
  // Counts the selections that succeeded, so the destructor restores exactly that many on the
  // canvas.
  int selected = 0;
  explicit MenuFonts(Canvas& c, double scale) : canvas(c) {
    FontSpec spec;
    menu_font_spec_get(spec, scale);
    FontSpec bold_spec = spec;
    bold_spec.style |= font_style_bold;
    bold = canvas.font_select(bold_spec);
    if (bold) ++selected;
    normal = canvas.font_select(spec);
    if (normal) ++selected;
  }
  ~MenuFonts() {
    for (int i = 0; i < selected; ++i) canvas.font_restore();
  }
  bool ready() const { return bold && normal; }
};

uint32_t option_visit_flags(const MenuOption& o, bool icons) {
  uint32_t f = 0;
  // Only values that fit in 24 bits count as a colour of the option's own.
  if (o.color < 0x1000000) f |= menu_has_colors;
  bool picture = icons && o.picture;
  if (picture) f |= menu_has_pictures;
  if ((o.flags & menu_option_bound_check) || o.radio_value != menu_radio_none) {
    f |= menu_check_column;
    // An option with both a check or radio mark and a picture needs two gutter cells side by side.
    if (picture) f |= menu_double_gutter;
  }
  if (o.submenu) f |= menu_has_submenus;
  return f;
}

}  // namespace

MenuLineHeightFunction menu_line_height_function_set(MenuLineHeightFunction function) {
  MenuLineHeightFunction previous = line_height_function;
  line_height_function = function;
  return previous;
}

int MenuWindow::border_width() { return qxs_window_border_thickness_static_get(); }

// True only after layout() has set gutter_width, since a width of 0 counts as not forced.
bool MenuWindow::gutter_forced() const { return gutter_width > 0 && window_setting_bool(setting_menu_gutter); }

MenuOption* MenuWindow::option_get(int index) const {
  if (!menu || index < 0 || index >= menu->count()) return nullptr;
  return menu->option_at(index);
}

bool MenuWindow::option_usable(int index) const {
  MenuOption* o = option_get(index);
  return o && !o->is_separator() && o->is_enabled();
}

MenuWindow* MenuWindow::root_get(MenuWindow* window) {
  if (!window) return nullptr;
  // The depth limit ends the walk even if the parent links should form a ring.
  for (int depth = 0; window->parent_window && depth < 64; ++depth) window = window->parent_window;
  return window;
}

// Measures everything from the menu's present options and must run before position() whenever they
// change. It also removes stray separators from the menu itself, so option indexes can shift.
void MenuWindow::layout() {
  if (!owner || !menu) return;
  // Step 1: the two fonts.
  Canvas& canvas = hdc_get() ? static_cast<Canvas&>(*this) : screen_canvas;
  MenuFonts fonts(canvas, menu->scale);
  if (!line_height_function && !fonts.ready()) return;
  // Step 2: item and separator heights.
  Rect item_pad = item_padding_pixels();
  int line = line_height_function ? line_height_function() : fonts.normal->height;
  int h = line + item_pad.top + item_pad.bottom;
  item_height = h;
  // Separator sizes follow the item height, with fractions dropped: at a height of 24 the gap is 3
  // and the separator is 2 * 3 + 4 = 10. The gap stays at least 1 for tiny fonts.
  separator_gap = std::max(1, static_cast<int>(0.15 * h));
  separator_height = 2 * separator_gap + static_cast<int>(0.2 * h);
  total_height = 0;
  // Step 3: the flags the visit sets.
  bool icons = !window_setting_bool(setting_disable_menu_icons);
  flags &= ~(menu_check_column | menu_has_submenus | menu_has_accels | menu_has_pictures | menu_double_gutter |
             menu_has_colors);
  flags |= menu_accel_column;
  // Step 4: heights; stray separators go.
  for (int i = 0; i < menu->count();) {
    MenuOption* o = menu->option_at(i);
    if (!o->is_separator()) {
      flags |= option_visit_flags(*o, icons);
      total_height += h;
      ++i;
      continue;
    }
    bool last = i == menu->count() - 1;
    // A separator goes when it is first, last or followed by another, and i stays put to look at
    // the option that moved up. Separator, A, separator, separator, B, separator becomes A,
    // separator, B.
    if (i == 0 || last || menu->is_separator(i + 1)) {
      menu->option_remove(i);
      continue;
    }
    total_height += separator_height;
    ++i;
  }
  // Step 5: the gutter.
  gutter_width = 0;
  // Set before layout_widths, which adds the gutter to the option widths. At a height of 24 it is
  // 24, or 48 with both marks and pictures.
  if (flags & (menu_check_column | menu_has_pictures | menu_has_colors)) gutter_width = h;
  if (flags & menu_double_gutter) gutter_width = 2 * h;
  if (window_setting_bool(setting_menu_gutter)) gutter_width = std::max(gutter_width, h);
  // Step 6: widths.
  layout_widths(canvas, fonts.normal ? fonts.normal->font_handle() : nullptr,
                fonts.bold ? fonts.bold->font_handle() : nullptr);
  // Step 7: no accelerator column without accelerators.
  if (!(flags & menu_has_accels)) flags &= ~menu_accel_column;
  // Step 8: the window's content size.
  Rect pad = padding_pixels();
  content_height = std::max(10, total_height + 2 * border_width() + pad.top + pad.bottom);
  content_width = widest_option + 2 * border_width() + pad.left + pad.right;
}

void MenuWindow::layout_widths(Canvas& canvas, HFONT normal_font, HFONT bold_font) {
  int h = item_height;
  Rect item_pad = item_padding_pixels();
  bool forced = gutter_forced();
  int accel_gap = units_to_pixels_int(menu_accel_gap_units, this);
  widest_option = 0;
  for (MenuOption& o : menu->options) {
    if (o.is_separator()) continue;
    int width = o.measure(canvas, normal_font, bold_font);
    if (!(o.flags & menu_option_no_gutter) || forced) width += gutter_width;
    width += item_pad.left + item_pad.right;
    int extra = 0;
    // An option's text of 100 with a gutter of 24, padding of 4 on each side, an accelerator of 40
    // and a gap of 10 needs 182. Having a submenu as well adds one item height for its arrow and
    // gives up the shared accelerator column.
    if (o.accel_start && !(flags & menu_accels_ignored)) {
      flags |= menu_has_accels;
      extra += o.width_accel;
    }
    if (o.submenu) {
      extra += h;
      if (o.accel_start) flags &= ~menu_accel_column;
    }
    if (extra) width += extra + accel_gap;
    widest_option = std::max(widest_option, width);
  }
}

// ---- geometry ----

int MenuWindow::scroll_arrow_height() { return item_height + 2 * border_width(); }

int MenuWindow::scroll_arrow_space() { return (flags & menu_scrolling) ? 2 * scroll_arrow_height() : 0; }

int MenuWindow::visible_height() {
  Rect client = client_rect_logical();
  Rect pad = padding_pixels();
  return client.height() - 2 * border_width() - scroll_arrow_space() - pad.top - pad.bottom;
}

// Adds up the heights of the rows above. With a border of 1, top padding of 2, items of 24 and
// separators of 10, the third row after an item and a separator runs from 37 to 60, both included.
bool MenuWindow::option_rect_unscrolled(int index, Rect& out) {
  if (!menu || index < 0 || index >= menu->count()) return false;
  Rect client = client_rect_logical();
  Rect pad = padding_pixels();
  int b = border_width();
  int top = b + pad.top;
  for (int i = 0; i < index; ++i) top += menu->is_separator(i) ? separator_height : item_height;
  int height = menu->is_separator(index) ? separator_height : item_height;
  out = Rect(client.left + b + pad.left, top, client.right - b - pad.right, top + height - 1);
  return true;
}

bool MenuWindow::option_rect(int index, Rect& out) {
  if (!option_rect_unscrolled(index, out)) return false;
  // Rows start below the upper arrow and move up by the scroll offset.
  if (flags & menu_scrolling) out.offset(0, scroll_arrow_height() - scroll_offset);
  return true;
}

int MenuWindow::option_at(int x, int y) {
  if (!menu || sliding || !hwnd) return -1;
  Rect area = client_rect_logical();
  Rect pad = padding_pixels();
  int b = border_width();
  area = Rect(area.left + b + pad.left, area.top + b + pad.top, area.right - b - pad.right, area.bottom - b - pad.bottom);
  if (!area.contains(Point(x, y))) return -1;
  if (flags & menu_scrolling) {
    // The arrows are tested before the rows, so a row scrolled underneath an arrow cannot be hit.
    int arrow = scroll_arrow_height();
    if (y < area.top + arrow) return -2;
    if (y > area.bottom - arrow) return -3;
  }
  for (int i = 0; i < menu->count(); ++i) {
    Rect r;
    option_rect(i, r);
    if (y >= r.top && y <= r.bottom) return i;
  }
  return -1;
}

// ---- scrolling ----

void MenuWindow::scroll_to(int offset) {
  if (!(flags & menu_scrolling)) return;
  // The inner maximum keeps the upper bound from falling below 0, which std::clamp requires.
  offset = std::clamp(offset, 0, std::max(0, scroll_range_get()));
  if (offset == scroll_offset) return;
  scroll_offset = offset;
  invalidate();
}

void MenuWindow::scroll_to_option(int index) {
  Rect r;
  if (!(flags & menu_scrolling) || !option_rect_unscrolled(index, r)) return;
  // Scroll offsets count from the first row, so the border and padding above it are taken off.
  int lift = padding_pixels().top + border_width();
  int t = r.top - lift;
  int b = r.bottom - lift;
  // Scrolls only as far as needed: a row above the view is aligned to its top, one below to its
  // bottom. With 100 visible pixels and a row from 120 to 139, the offset becomes 139 - 100 + 1 =
  // 40.
  if (scroll_offset > t)
    scroll_to(t);
  else if (scroll_offset < b - visible_height() + 1)
    scroll_to(b - visible_height() + 1);
}
