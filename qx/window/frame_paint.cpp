// Painting of the own frame: the non-client paint, the caption with icon,
// buttons and text, the own menu bar's background, the frame border, and
// the coalescing frame invalidation (command 11011).
#include <cmath>

#include "qx/core/numeric.h"
#include "qx/window/buffer_canvas.h"
#include "qx/window/canvas.h"
#include "qx/window/color.h"
#include "qx/window/font_data.h"
#include "qx/window/glyph_pictures.h"
#include "qx/window/glyphs.h"
#include "qx/window/menu_bar.h"
#include "qx/window/popup_menu.h"
#include "qx/window/window_appearance.h"
#include "qx/window/window_base.h"
#include "qx/window/window_frame.h"
#include "qx/window/window_metrics.h"
#include "qx/window/window_settings.h"

namespace {

// Icon insets: 5% of its height on each side, 7.5% for a large icon.
constexpr double icon_inset = 0.05;
// Used when large_caption_icon() holds; the larger fraction leaves more room around the icon. With
// a height of 32, icon_inset gives int(1.6) = 1 pixel a side and this one int(2.4) = 2.
constexpr double icon_inset_large = 0.075;
// The caption text's shadow: the text colour moved this far toward black.
constexpr double shadow_darkening = 0.75;
// The menu bar's scroll arrows: glyphs 73 (left) and 69 (right), inset by a
// quarter.
constexpr int menu_scroll_left_glyph = 73;
constexpr int menu_scroll_right_glyph = 69;
constexpr double menu_scroll_glyph_inset = 0.25;
// Flags of frame_border_paint: also when maximised or docked.
constexpr uint32_t border_paint_maximized = 0x40;

// An installed surface_fill hook takes over the drawing and receives the element number; without
// one the rectangle gets the element's flat colour. An empty rectangle reaches neither path.
void frame_surface_fill(Canvas& canvas, const Rect& r, int element) {
  if (r.is_empty()) return;
  const FrameDrawHooks& hooks = frame_draw_hooks();
  if (hooks.surface_fill)
    hooks.surface_fill(canvas, r, element);
  else
    canvas.rect_fill(r, frame_element_color(element));
}

// Both insets are truncated toward zero, so a small rectangle may not shrink at all: a width of 24
// at 0.25 loses 6 on either side and keeps 12, while a width of 3 loses nothing.
Rect inset_by(const Rect& r, double factor) {
  int dx = static_cast<int>(r.width() * factor);
  int dy = static_cast<int>(r.height() * factor);
  return Rect(r.left + dx, r.top + dy, r.right - dx, r.bottom - dy);
}

Rect shifted(const Rect& r, int d) { return Rect(r.left + d, r.top + d, r.right + d, r.bottom + d); }

// Maximise is the one part whose glyph depends on the window's state: maximised or docked, it
// shows the way back. An unknown part gives glyph 0.
int glyph_of(WindowBase& w, int part) {
  switch (part) {
    case hit_close: return w.close_glyph_get();
    case hit_maximize: return w.is_maximized_or_docked() ? w.unmaximize_glyph_get() : w.maximize_glyph_get();
    case hit_enlarge: return w.enlarge_glyph_get();
    case hit_shrink: return w.shrink_glyph_get();
    case hit_minimize: return w.minimize_glyph_get();
    default: return 0;
  }
}

// Glyph 1 of the Close button is the framework's cross picture.
constexpr int close_cross_glyph = 1;

// Paints one caption button in three steps: brightness and colour from its state, then the
// background if it has one, then the glyph. The Close button with the cross glyph takes its own
// branch, since its picture is drawn by cross_glyph_draw and not by glyph_draw.
void caption_button_paint(WindowBase& w, Canvas& canvas, int part, const Rect& r, bool trans, bool active,
                          bool disabled) {
  // Disabled outranks inactive for the base brightness. Pressed and hot then multiply it, so a
  // button that is both takes both factors.
  double b = disabled ? button_bright_disabled : active ? 1.0 : button_bright_inactive;
  bool pressed = w.pressed_part == part;
  bool hot = w.hot_part == part;
  if (pressed) b *= button_bright_pressed;
  if (hot) b *= button_bright_hot;
  // In transparent mode a resting button has no surface and the caption shows through; it gains
  // one while hot or pressed. The glyph colour below follows the same choice, because it has to
  // contrast with the button's surface in one case and with the caption in the other.
  bool background = !trans || hot || pressed;
  int element = part == hit_close ? element_exit_background : element_caption_button_background;
  Color color;
  if (background)
    color = Color(frame_element_color(part == hit_close ? element_exit_foreground : element_caption_button_text));
  else
    color = Color(frame_element_color(active ? element_caption_button_trans_fg : element_caption_text_inactive));
  color.lightness_scale(b);
  int glyph = glyph_of(w, part);
  const FrameDrawHooks& hooks = frame_draw_hooks();
  double inset = trans ? caption_glyph_inset_trans : caption_glyph_inset_plain;
  if (part == hit_close && glyph == close_cross_glyph) {
    if (background) {
      // The hook gets the unmoved rectangle plus the pressed flag and handles the look itself; the
      // plain fill has no such flag, so the rectangle is moved one pixel down and right here.
      if (hooks.surface_fill_bordered)
        hooks.surface_fill_bordered(canvas, r, element, w.button_radius, pressed);
      else
        frame_surface_fill(canvas, pressed ? shifted(r, 1) : r, element);
      // The cross is first kept clear of the border by button_radius, then inset by a fraction of
      // what remains. Pressed, it moves by the same pixel as the plain surface.
      Rect inner(r.left + w.button_radius, r.top + w.button_radius, r.right - w.button_radius,
                 r.bottom - w.button_radius);
      inner = inset_by(inner, trans ? caption_glyph_inset_trans : caption_cross_inset);
      cross_glyph_draw(canvas, pressed ? shifted(inner, 1) : inner, color.value);
    } else {
      cross_glyph_draw(canvas, inset_by(r, caption_glyph_inset_trans), color.value);
    }
    return;
  }
  if (background) {
    if (hooks.glyph_button) {
      // This hook draws surface and glyph together, so nothing is drawn after it. The fallback
      // below does the two steps itself and moves both by one pixel when pressed.
      hooks.glyph_button(canvas, r, glyph, color.value, element, w.button_radius, pressed, inset, b);
    } else {
      frame_surface_fill(canvas, pressed ? shifted(r, 1) : r, element);
      Rect g = inset_by(r, inset);
      glyph_draw(canvas, glyph, pressed ? shifted(g, 1) : g, color.value);
    }
  } else {
    glyph_draw(canvas, glyph, inset_by(r, caption_glyph_inset_trans), color.value);
  }
}

void icon_paint(WindowBase& w, Canvas& canvas) {
  if (w.icon_rect.is_empty() || w.icon_kind == 0) return;
  Rect r = w.icon_rect;
  int d = static_cast<int>(r.height() * (w.large_caption_icon() ? icon_inset_large : icon_inset));
  r = Rect(r.left + d, r.top + d, r.right - d, r.bottom - d);
  bool mirrored = false;
  if (w.state_has(state_icon_flip)) {
    // The flip narrows the icon from both sides and leaves its height alone. At level 0.5 a 32
    // pixel wide icon loses 8 on either side and is drawn 16 wide; at level 1 it loses 16 on
    // either side, no width remains, and the empty check below ends the paint.
    int take = round_to_int(w.icon_flip_level * 0.5 * r.width());
    r.left += take;
    r.right -= take;
    mirrored = w.icon_flip_mirrored && r.width() > 2;
  }
  if (r.is_empty()) return;
  if (w.icon_kind == icon_kind_picture) {
    if (w.icon_picture)
      canvas.picture_draw(*w.icon_picture, r, dib_draw_transparent, window_setting_int(setting_control_icon_quality),
                          1.0);
    return;
  }
  // Kind 1 draws the icon from class_icon_get, the remaining kinds small_icon; pictures have
  // already returned above, without the mirroring step.
  HICON icon = w.icon_kind == 1 ? w.class_icon_get() : w.small_icon;
  if (!icon || !canvas.hdc) return;
  DrawIconEx(canvas.hdc, r.left, r.top, icon, r.width(), r.height(), 0, nullptr, DI_NORMAL);
  if (mirrored) {
    // Left and right exchanged through a copy of the drawn icon.
    HDC copy = CreateCompatibleDC(canvas.hdc);
    // The bitmap is made compatible with the canvas and not with the new memory DC, which starts
    // with a 1 x 1 monochrome bitmap and would lead to a monochrome copy.
    HBITMAP bits = copy ? CreateCompatibleBitmap(canvas.hdc, r.width(), r.height()) : nullptr;
    if (bits) {
      HGDIOBJ before = SelectObject(copy, bits);
      BitBlt(copy, 0, 0, r.width(), r.height(), canvas.hdc, r.left, r.top, SRCCOPY);
      // A negative destination width makes StretchBlt run leftward from r.right, which exchanges
      // left and right. The rectangle's right edge is inclusive, so the pixels r.right down to
      // r.left are covered.
      StretchBlt(canvas.hdc, r.right, r.top, -r.width(), r.height(), copy, 0, 0, r.width(), r.height(), SRCCOPY);
      // The bitmap has to leave the DC before DeleteObject, which fails for a bitmap that is still
      // selected.
      SelectObject(copy, before);
      DeleteObject(bits);
    }
    if (copy) DeleteDC(copy);
  }
}

}  // namespace

// ---- invalidation ----

void WindowBase::frame_invalidate() {
  if (!hwnd) return;
  if (!draws_own_frame && !menu_bar) {
    RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
    return;
  }
  if (!IsWindowVisible(hwnd) || IsIconic(hwnd)) return;
  // While painting is suppressed the request is dropped, not queued, and the state stays as it
  // was. Code that ends the suppression has to invalidate again if the frame changed meanwhile.
  if (frame_state == frame_dirty || frame_paint_suppression > 0) return;
  frame_state = frame_dirty;
  command_post(command_frame_paint);
}

void WindowBase::frame_invalidate_own() {
  if (draws_own_frame) frame_invalidate();
}

// Paints at once and does not wait for the posted command. A paint that goes through resets
// frame_state, so a second call in a row does nothing.
void WindowBase::frame_paint_if_dirty() {
  if (frame_state == frame_dirty) nc_paint();
}

// ---- non-client paint ----

void WindowBase::nc_paint() {
  if (!hwnd || frame_paint_suppression > 0) return;
  if (!IsWindowVisible(hwnd) || IsIconic(hwnd)) {
    // A hidden or minimised window gives up its dirty mark. If the mark stayed, frame_invalidate
    // would take a paint for pending and post nothing once the window is visible again.
    frame_state = frame_painted_inactive;
    return;
  }
  RECT wr{};
  GetWindowRect(hwnd, &wr);
  // The canvas has the size of the whole window with its origin at the window's top left corner,
  // so all frame rectangles are relative to that corner and not to the client area.
  Size size(wr.right - wr.left, wr.bottom - wr.top);
  if (size.cx <= 0 || size.cy <= 0) return;
  HDC dc = GetWindowDC(hwnd);
  if (!dc) return;
  BitmapCanvas buffer;
  bool buffered = buffer.bitmap_create(dc, size);
  Canvas direct;
  Canvas& canvas = buffered ? static_cast<Canvas&>(buffer) : direct;
  if (!buffered) direct.dc_attach(dc);
  caption_paint(canvas);
  if (is_alive(this)) frame_border_paint(canvas, 0);
  if (buffered && is_alive(this)) {
    // Everything but the client area is copied.
    Rect client = client_rect_screen();
    int save = SaveDC(dc);
    // The client rectangle is in screen coordinates with inclusive edges, whereas ExcludeClipRect
    // wants DC coordinates and exclusive right and bottom ones. With the window at x = 100 and the
    // client from 108 to 507, the excluded span is 8 to 408.
    if (!client.is_empty())
      ExcludeClipRect(dc, client.left - wr.left, client.top - wr.top, client.right + 1 - wr.left,
                      client.bottom + 1 - wr.top);
    // With an own frame everything outside the client area comes from the buffer. Otherwise
    // Windows draws the frame and the buffer holds nothing but the menu bar, so copying more would
    // overwrite the system's caption and borders.
    if (draws_own_frame) {
      BitBlt(dc, 0, 0, size.cx, size.cy, buffer.hdc, 0, 0, SRCCOPY);
    } else if (!menu_bar_rect.is_empty()) {
      BitBlt(dc, menu_bar_rect.left, menu_bar_rect.top, menu_bar_rect.width(), menu_bar_rect.height(), buffer.hdc,
             menu_bar_rect.left, menu_bar_rect.top, SRCCOPY);
    }
    RestoreDC(dc, save);
  }
  if (!buffered) direct.dc_attach(nullptr);
  if (hwnd) ReleaseDC(hwnd, dc);
}

// ---- caption ----

void WindowBase::caption_paint(Canvas& canvas) {
  caption_layout();
  bool active = window_active();
  // The state is set before drawing, not after. An invalidation raised during the paint then finds
  // the frame not dirty and posts a new paint; set at the end, this line would wipe out that
  // request.
  frame_state = active ? frame_painted_active : frame_painted_inactive;
  if (caption_rect.is_empty()) {
    if (menu_bar && !menu_bar_rect.is_empty()) menu_bar_paint(canvas);
    return;
  }
  if (draws_own_frame) {
    bool trans = window_setting_bool(setting_caption_button_trans);
    int background = active ? element_caption_active : element_caption_inactive;
    bool disabled = hwnd && !IsWindowEnabled(hwnd);
    // Transparent buttons need the caption's fill beneath them, so it comes first and spans the
    // whole caption. Opaque ones cover their own area, and the fill after the loop stops short of
    // them.
    if (trans) frame_surface_fill(canvas, caption_rect, background);
    int parts[5];
    int count = caption_buttons_list(parts);
    for (int i = 0; i < count; ++i) {
      Rect* r = caption_button_rect(parts[i]);
      if (!r->is_empty()) caption_button_paint(*this, canvas, parts[i], *r, trans, active, disabled);
    }
    if (!trans) {
      Rect fill = caption_rect;
      // Edges are inclusive, hence the 1: buttons starting at x = 300 leave a fill that ends at
      // 299.
      if (!caption_buttons_rect.is_empty()) fill.right = caption_buttons_rect.left - 1;
      frame_surface_fill(canvas, fill, background);
    }
    icon_paint(*this, canvas);
    if (!caption_text_rect.is_empty()) {
      FontData* font = caption_font_select(canvas);
      Rect text = caption_text_rect;
      if (font) {
        // The font's centering offset moves the text rectangle up as a whole; its height stays the
        // same, so vertical placement inside it is not disturbed.
        int up = font->centering_offset();
        text.top -= up;
        text.bottom -= up;
      }
      // The wide caption wins when it has text. Otherwise the narrow one is converted from the
      // framework's code page, with a first call for the length and a second for the characters;
      // if either the length or the space is missing, no text is drawn.
      String wide = caption_w;
      if (wide.length <= 0 && caption.length > 0) {
        int n = MultiByteToWideChar(framework_code_page(), 0, caption.c_str(), caption.length, nullptr, 0);
        wchar_t* p = n > 0 ? wide.append_space_w(n) : nullptr;
        if (p) MultiByteToWideChar(framework_code_page(), 0, caption.c_str(), caption.length, p, n);
      }
      int justify = window_setting_int(setting_caption_justify);
      Color color(frame_element_color(active ? element_caption_text_active : element_caption_text_inactive));
      if (wide.length > 0 && canvas.hdc) {
        int mode = SetBkMode(canvas.hdc, TRANSPARENT);
        // The shadow goes first, one pixel down and right, so that the text itself then covers the
        // overlap.
        if (window_setting_bool(setting_caption_shadow)) {
          canvas.text_color_set(Color::lerp(shadow_darkening, color, Color(0)).value);
          canvas.text_draw_justified_w(shifted(text, 1), wide.c_str_w(), justify);
        }
        canvas.text_color_set(color.value);
        canvas.text_draw_justified_w(text, wide.c_str_w(), justify);
        SetBkMode(canvas.hdc, mode);
      }
      if (font) canvas.font_restore();
    }
  }
  if (menu_bar && !menu_bar_rect.is_empty()) {
    menu_bar_paint(canvas);
    if (window_setting_bool(setting_menubar_divider))
      canvas.rect_fill(Rect(menu_bar_rect.left, menu_bar_rect.bottom, menu_bar_rect.right, menu_bar_rect.bottom),
                       frame_element_color(element_menu_bar_text));
  }
}

// The menu bar: its background, the titles placed by MenubarJustify (or
// scrolled between two arrows when they do not fit), the open or hot title
// highlighted. Each title's rectangle is kept in its menu's placement, the
// visible part in menu_bar_items_rect, the last scroll position in
// menu_bar_scroll_max.
void WindowBase::menu_bar_paint(Canvas& canvas) {
  Rect bar = menu_bar_rect;
  // A large caption icon extends beside the menu bar, so the bar starts right after it and its
  // fill does not paint over the icon already drawn.
  if (large_caption_icon() && !icon_rect.is_empty()) bar.left = icon_rect.right + 1;
  frame_surface_fill(canvas, bar, element_menu_bar_background);
  // Set ahead of the early return, so that no rectangle from an earlier paint survives when there
  // is nothing to draw.
  menu_bar_items_rect = bar;
  if (!menu_bar || bar.is_empty() || !canvas.hdc) return;
  FontData* font = canvas.menu_bar_font_select();
  int gap = small_gap_pixels();
  // First pass: the total width, with a gap on both sides of each title, so text of 40 with a gap
  // of 6 takes 52. The drawing loop repeats this formula, and the two must agree or alignment and
  // scroll range go wrong.
  int content = 0;
  for (Menu& menu : *menu_bar) {
    String title = menu_bar_title_text(menu);
    content += canvas.text_width(title.c_str(), title.length) + 2 * gap;
  }
  uint32_t text_color = frame_element_color(element_menu_bar_text);
  int x;
  if (content > bar.width()) {
    state_set(state_high_menu_scroll);
    // The arrows are squares of the bar's height, but at most half its width so that they do not
    // overlap. A bar 24 high and 200 wide gets 24 pixel arrows; one 30 wide gets 15.
    int side = bar.height() < bar.width() / 2 ? bar.height() : bar.width() / 2;
    Rect arrows[2] = {Rect(bar.left, bar.top, bar.left + side - 1, bar.bottom),
                      Rect(bar.right - side + 1, bar.top, bar.right, bar.bottom)};
    const int glyphs[2] = {menu_scroll_left_glyph, menu_scroll_right_glyph};
    const int parts[2] = {hit_menu_left, hit_menu_right};
    for (int i = 0; i < 2; ++i) {
      uint32_t color = text_color;
      if (hot_part == parts[i]) {
        frame_surface_fill(canvas, arrows[i], element_highlight2_background);
        color = frame_element_color(element_highlight2_text);
      }
      glyph_draw(canvas, glyphs[i], inset_by(arrows[i], menu_scroll_glyph_inset), color);
    }
    menu_bar_items_rect = Rect(arrows[0].right + 1, bar.top, arrows[1].left - 1, bar.bottom);
    // With a 200 wide bar from 0 to 199 and 24 pixel arrows, the titles have 24 to 175, or 152
    // pixels. Content of 250 then scrolls by at most 98, where the last title ends exactly at 175.
    menu_bar_scroll_max = content - menu_bar_items_rect.width();
    // The stored position may stem from a narrower bar or other titles, so it is brought back into
    // 0 .. menu_bar_scroll_max on every scrolling paint.
    if (menu_bar_scroll > menu_bar_scroll_max) menu_bar_scroll = menu_bar_scroll_max;
    if (menu_bar_scroll < 0) menu_bar_scroll = 0;
    x = menu_bar_items_rect.left - menu_bar_scroll;
  } else {
    state_clear(state_high_menu_scroll);
    menu_bar_scroll = 0;
    menu_bar_scroll_max = 0;
    int justify = window_setting_int(setting_menubar_justify);
    if (justify == justify_right) {
      x = bar.right + 1 - content;
    } else if (justify == justify_center) {
      // When the caption text is centred too, the titles are centred on the caption and not on the
      // bar, so that both share one middle even if an icon shortens the bar.
      bool on_caption = window_setting_int(setting_caption_justify) == justify_center && !caption_rect.is_empty();
      int middle = on_caption ? (caption_rect.left + caption_rect.right + 1) / 2 : (bar.left + bar.right + 1) / 2;
      x = middle - content / 2;
      // The shared middle can push the titles past either end of the bar. In this branch the
      // content fits the bar, so the second correction cannot undo the first.
      if (x < bar.left) x = bar.left;
      if (x + content - 1 > bar.right) x = bar.right + 1 - content;
    } else {
      x = bar.left;
    }
  }
  int save = SaveDC(canvas.hdc);
  // Cuts off titles that are scrolled partly under the arrows. IntersectClipRect takes exclusive
  // right and bottom edges, hence the added 1.
  IntersectClipRect(canvas.hdc, menu_bar_items_rect.left, menu_bar_items_rect.top, menu_bar_items_rect.right + 1,
                    menu_bar_items_rect.bottom + 1);
  int mode = SetBkMode(canvas.hdc, TRANSPARENT);
  // The open menu is recognised by address, so its title stays highlighted while its popup is
  // active even when menu_bar_hot points elsewhere.
  Menu* open = popup_menu_active() ? popup_menu_menu_get() : nullptr;
  int index = 0;
  for (Menu& menu : *menu_bar) {
    String title = menu_bar_title_text(menu);
    int width = canvas.text_width(title.c_str(), title.length) + 2 * gap;
    Rect r(x, bar.top, x + width - 1, bar.bottom);
    // The placement is the full title rectangle, not the clipped one. After scrolling it can lie
    // under an arrow or outside the bar, so it has to be combined with menu_bar_items_rect to know
    // what is visible.
    menu.placement = r;
    bool lit = index == menu_bar_hot || &menu == open;
    if (lit) frame_surface_fill(canvas, r, element_highlight2_background);
    canvas.text_color_set(lit ? frame_element_color(element_highlight2_text) : text_color);
    canvas.text_draw_justified(r, title.c_str(), justify_center, title.length);
    x += width;
    ++index;
  }
  SetBkMode(canvas.hdc, mode);
  // The font was selected before SaveDC, so RestoreDC leaves it selected and drops the clip;
  // font_restore undoes the selection afterwards.
  RestoreDC(canvas.hdc, save);
  if (font) canvas.font_restore();
}

// ---- border ----

void WindowBase::frame_border_paint(Canvas& canvas, uint32_t flags) {
  if (!draws_own_frame || border_width <= 0 || !hwnd) return;
  bool maximized = is_maximized_or_docked();
  // A maximised or docked window gets a border just on request. nc_paint passes no flags, so its
  // paints leave the border out in that state.
  if (maximized && !(flags & border_paint_maximized)) return;
  RECT wr{};
  GetWindowRect(hwnd, &wr);
  Rect all(0, 0, wr.right - wr.left - 1, wr.bottom - wr.top - 1);
  int t = maximized ? GetSystemMetrics(SM_CXFRAME) : border_width;
  // The setting holds an element number, not a colour; the colour is looked up from it next.
  int element = is_sizable() ? window_setting_int(setting_border_type_sizable)
                             : window_setting_int(setting_border_type_static);
  uint32_t color = frame_element_color(element);
  // Four strips with inclusive edges that overlap in the corners, which does no harm in a single
  // colour. With t = 4 and a height of 300 the top strip covers rows 0 to 3 and the bottom one 296
  // to 299.
  canvas.rect_fill(Rect(all.left, all.top, all.right, all.top + t - 1), color);
  canvas.rect_fill(Rect(all.left, all.bottom - t + 1, all.right, all.bottom), color);
  canvas.rect_fill(Rect(all.left, all.top, all.left + t - 1, all.bottom), color);
  canvas.rect_fill(Rect(all.right - t + 1, all.top, all.right, all.bottom), color);
  if (window_setting_bool(setting_black_window_edge) && !maximized) {
    // The black edge replaces the outermost pixel of the border just drawn and so must follow it;
    // the border does not grow.
    canvas.rect_fill(Rect(all.left, all.top, all.right, all.top), 0);
    canvas.rect_fill(Rect(all.left, all.bottom, all.right, all.bottom), 0);
    canvas.rect_fill(Rect(all.left, all.top, all.left, all.bottom), 0);
    canvas.rect_fill(Rect(all.right, all.top, all.right, all.bottom), 0);
  }
}
