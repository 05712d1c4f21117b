// Window appearance: caption, icon, frame state, borders and shape.
#include "qx/window/window_appearance.h"

#include <cwchar>

#include "qx/core/numeric.h"
#include "qx/system/display_metrics.h"
#include "qx/system/window_wrappers.h"
#include "qx/window/canvas.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/picture.h"
#include "qx/window/window_base.h"
#include "qx/window/window_class.h"
#include "qx/window/window_metrics.h"
#include "qx/window/window_settings.h"

namespace {

// The picture's own icon at the size, copied: the picture keeps its renderings.
HICON picture_icon_render(Picture* picture, int cx, int cy, double scale) {
  if (!picture) return nullptr;
  // Rendering goes through the screen canvas, so it gets a DC on first use.
  if (!screen_canvas.hdc_get()) screen_canvas.screen_dc_attach();
  HICON held = picture->icon_get(screen_canvas, Size(cx, cy), scale);
  // The copy belongs to whoever receives it; icon_apply passes it on to functions that destroy it
  // when it is replaced.
  return held ? CopyIcon(held) : nullptr;
}

WindowIconRender icon_render = picture_icon_render;

// The window property holding the large icon the window was given.
constexpr const wchar_t* big_icon_property = L"QxBigIcon";

void nc_rendering_policy_set(HWND hwnd, DWORD policy) {
  auto set = display_source().dwm_set_window_attribute;
  // The entry can be null, in which case the policy is left alone.
  if (set) set(hwnd, dwm_nc_rendering_policy, &policy, sizeof policy);
}

// Width of a UTF-16 text in a font on the screen (0 when it cannot be had).
int nc_text_width(const LOGFONTW& font, const wchar_t* text, int length) {
  HDC dc = GetDC(nullptr);
  if (!dc) return 0;
  HFONT f = CreateFontIndirectW(&font);
  // If the font cannot be created, the text is measured with the DC's default font.
  HGDIOBJ old = f ? SelectObject(dc, f) : nullptr;
  SIZE size{0, 0};
  if (length > 0) GetTextExtentPoint32W(dc, text, length, &size);
  // The old font goes back before the delete, because a font still selected into a DC must not be
  // deleted.
  if (old) SelectObject(dc, old);
  if (f) DeleteObject(f);
  ReleaseDC(nullptr, dc);
  return size.cx;
}

int nc_average_char_width(const LOGFONTW& font) {
  HDC dc = GetDC(nullptr);
  if (!dc) return 0;
  HFONT f = CreateFontIndirectW(&font);
  HGDIOBJ old = f ? SelectObject(dc, f) : nullptr;
  // Zeroed, so a failed query yields a width of 0.
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  if (old) SelectObject(dc, old);
  if (f) DeleteObject(f);
  ReleaseDC(nullptr, dc);
  return tm.tmAveCharWidth;
}

}  // namespace

WindowIconRender window_icon_render_set(WindowIconRender render) {
  WindowIconRender old = icon_render;
  icon_render = render ? render : picture_icon_render;
  return old;
}

// ---- metrics of the window ----

int WindowBase::caption_height() const {
  // WS_CAPTION consists of two bits, one of them WS_BORDER. Comparing with the whole mask keeps a
  // window with just a border from counting as captioned.
  if (!hwnd || (window_style() & WS_CAPTION) != WS_CAPTION) return 0;
  if (draws_own_frame) return caption_height_get();
  return GetSystemMetrics(SM_CYCAPTION);
}

// The caption text in UTF-16 (the 8-bit caption converted when no UTF-16 one
// is set).
static String caption_text_w(const WindowBase& w) {
  if (w.caption_w.length > 0) return w.caption_w;
  String wide;
  if (w.caption.length > 0) {
    // The first call only returns the needed length and the second fills the space. As the source
    // length is given, no terminator is counted. A failed conversion leaves the result empty.
    int n = MultiByteToWideChar(framework_code_page(), 0, w.caption.c_str(), w.caption.length, nullptr, 0);
    if (n > 0) {
      wchar_t* p = wide.append_space_w(n);
      if (p) MultiByteToWideChar(framework_code_page(), 0, w.caption.c_str(), w.caption.length, p, n);
    }
  }
  return wide;
}

// The caption and menu fonts are the system's non-client fonts until the
// framework's caption font is built with the fonts.
int WindowBase::caption_min_width() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  String text = caption_text_w(*this);
  int width = nc_text_width(metrics.lfCaptionFont, text.c_str_w(), text.length_w());
  if (draws_own_frame) {
    int h = caption_height_get();
    // Each visible button takes a square of the caption's height. With height 30, text width 100,
    // three buttons and an average character of 6, the width is 100 + 90 + 30 + 12 = 232, where
    // the second 30 is added whatever buttons are shown.
    if (maximize_button_shown()) width += h;
    if (minimize_button_shown()) width += h;
    if (!state_has(state_close_disabled)) width += h;
    if (enlarge_button_shown()) width += h;
    if (shrink_button_shown()) width += h;
    width += h;
    width += 2 * nc_average_char_width(metrics.lfMenuFont);
    return width;
  }
  // The last term is a tenth of an inch: at 96 dpi 9.6 rounds to 10 pixels.
  return width + 3 * GetSystemMetrics(SM_CXSIZE) + border_width + round_to_int(screen_dpi_x() * 0.1);
}

bool WindowBase::large_caption_icon() const {
  return draws_own_frame && menu_bar && window_setting_bool(setting_large_caption_icon) &&
         (window_style() & WS_CAPTION) == WS_CAPTION && icon_kind == icon_kind_picture;
}

// ---- caption and icon ----

void WindowBase::caption_set(const char* text) {
  caption.assign(text ? text : "");
  // Only one form of the caption is kept. A UTF-16 text left here would win in caption_text_w and
  // show the old title.
  caption_w.clear();
  if (!hwnd) return;
  // The window's own text too: the taskbar, task switching and any program
  // reading titles see it even where the frame is drawn here (the text
  // handler keeps the system from painting its caption over that frame).
  SetWindowTextA(hwnd, caption.c_str());
  if (draws_own_frame) frame_invalidate();
}

// Mirrors caption_set for UTF-16 text. Null counts as an empty caption, and without a window the
// text is only stored.
void WindowBase::caption_set_w(const wchar_t* text) {
  caption_w.assign_w(text ? text : L"");
  caption.clear();
  if (!hwnd) return;
  SetWindowTextW(hwnd, caption_w.c_str_w());
  if (draws_own_frame) frame_invalidate();
}

void WindowBase::caption_set_parts_w(const wchar_t* text, const wchar_t* suffix) {
  String whole;
  whole.assign_w(text ? text : L"");
  // "Report" with the suffix "Editor" gives "Report - Editor"; a null or empty suffix adds no
  // dash.
  if (suffix && *suffix) {
    whole.append_w(L" - ");
    whole.append_w(suffix);
  }
  caption_set_w(whole.c_str_w());
}

void WindowBase::icon_set(Picture* picture) {
  // An empty picture counts as none. This method just records the choice; icon_apply puts it on
  // the window.
  if (picture && picture->is_empty()) picture = nullptr;
  if (picture) {
    icon_picture = picture;
    icon_kind = icon_kind_picture;
  } else {
    icon_picture = nullptr;
    // Only the picture kind is reset, so an icon of another kind survives a call with null.
    if (icon_kind == icon_kind_picture) icon_kind = 0;
  }
}

void WindowBase::icon_apply() {
  if (!hwnd || icon_kind != icon_kind_picture || !icon_picture || icon_mode == 0) return;
  // In default mode an owned popup that draws its own frame gets no icon; other modes that are not
  // 0 still set one.
  if (icon_mode == icon_mode_default && state_has(state_owned_popup) && draws_own_frame) return;
  HICON made = icon_render(icon_picture, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 1.0);
  // A failed rendering keeps the icon the window had.
  if (made) small_icon_replace(made);
  // The large one: task switching and the taskbar show it.
  if (!hwnd) return;
  HICON large = icon_render(icon_picture, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 1.0);
  if (large) window_big_icon_replace(hwnd, large);
}

void window_big_icon_replace(HWND hwnd, HICON icon) {
  if (!hwnd) {
    // This function takes ownership of the icon, so it must free it even when there is no window
    // to give it to.
    if (icon) DestroyIcon(icon);
    return;
  }
  auto given = static_cast<HICON>(GetPropW(hwnd, big_icon_property));
  // With no icon recorded here before and none to set, the window is left alone, including a large
  // icon set by other code.
  if (!given && !icon) return;
  SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  if (icon)
    SetPropW(hwnd, big_icon_property, icon);
  else
    RemovePropW(hwnd, big_icon_property);
  // The old icon is destroyed last, after WM_SETICON has replaced it. Giving the same handle again
  // must not destroy it.
  if (given && given != icon) DestroyIcon(given);
}

HICON WindowBase::class_icon_get() const {
  if (!hwnd) return nullptr;
  // This handle belongs to the window class, so the caller must not destroy it.
  return reinterpret_cast<HICON>(GetClassLongPtrW(hwnd, GCLP_HICON));
}

String WindowBase::class_name_get() const {
  return class_name.length > 0 ? class_name : String(framework_class_name());
}

// ---- caption buttons and frame elements ----

bool WindowBase::enlarge_button_shown() {
  // The global setting, the window's own opt-out and the current ability to enlarge must all
  // agree. caption_min_width reserves room by the same test.
  return window_setting_bool(setting_show_size_buttons) && !no_enlarge() && enlarge_allowed();
}

bool WindowBase::shrink_button_shown() {
  return window_setting_bool(setting_show_size_buttons) && !no_shrink() && shrink_allowed();
}

bool WindowBase::hot_element_is(int hit) const {
  // Relies on the button codes lying in one run from hit_close to hit_shrink; a hot part outside
  // it gives false.
  return hit >= hit_close && hit <= hit_shrink && hot_part == hit;
}

void WindowBase::hot_element_clear() {
  hot_part = 0;
  frame_invalidate();
}

void WindowBase::pressed_element_clear() {
  pressed_part = 0;
  frame_invalidate();
}

int WindowBase::glyph_cursor_id(int hit) {
  if (hit == hit_close) return glyph_cursor_close;
  if (hit == hit_menu_left || hit == hit_menu_right) return glyph_cursor_menu_scroll;
  return glyph_cursor_other;
}

bool WindowBase::is_sizable() const { return (window_style() & WS_THICKFRAME) != 0; }

bool WindowBase::window_active() const { return hwnd && GetActiveWindow() == hwnd; }

// ---- own frame ----

void WindowBase::own_frame_set(bool on) {
  if ((draws_own_frame != 0) == on) return;
  // Changed before the steps below, since shape, border width and frame refresh depend on it.
  draws_own_frame = on ? 1 : 0;
  if (!hwnd) return;
  shape_kind_update();
  if (!on && shape_kind != shape_region) {
    // The region made for the own frame would cut the system's frame, so it is removed unless the
    // window has a shape of its own.
    SetWindowRgn(hwnd, nullptr, TRUE);
    region_set = 0;
  }
  nc_rendering_policy_set(hwnd, on ? dwm_nc_rendering_disabled : dwm_nc_use_window_style);
  nc_border_width_refresh();
  frame_refresh(false);
  // The frame refresh sends messages that can destroy the window.
  if (is_alive(this)) size_check();
}

void WindowBase::frame_refresh(bool force) {
  if (!hwnd) return;
  if (force || (IsWindowVisible(hwnd) && !IsIconic(hwnd))) {
    state_clear(state_high_frame_refresh);
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, frame_refresh_flags);
  } else {
    // A hidden or minimized window only gets a mark that the refresh is due. The branch above
    // clears the mark before it refreshes.
    state_set(state_high_frame_refresh);
  }
}

uint64_t WindowBase::no_clip_set(bool on) {
  // Returns the whole state word from before the change, not only the clipping bit.
  uint64_t before = state;
  if (on)
    state_set(state_no_clip_children);
  else
    state_clear(state_no_clip_children);
  return before;
}

// ---- borders and shape ----

int WindowBase::border_width_update() {
  // The font size in pixels is cut to a whole number before it is scaled: 12.8 becomes 12. A
  // window with a DC uses its own scale, others that of the screen.
  double font_pixels = static_cast<int>(window_setting_double(setting_control_font_size) *
                                        (hdc ? pixels_per_point : screen_pixels_per_point()));
  int width = round_to_int(font_pixels * window_setting_double(setting_border_thickness) * control_border_factor);
  // At least one pixel, so a small font or thin setting cannot make the border vanish.
  control_border_width = width < 1 ? 1 : width;
  return control_border_width;
}

int WindowBase::border_pixels() const { return scaling_active ? control_border_width : border_width; }

int WindowBase::toolbar_row_height() const { return 2 * border_pixels() + units_to_pixels_int(1.18, nullptr); }

void WindowBase::nc_border_width_set(DWORD style, DWORD ex_style) {
  // WS_THICKFRAME alone gives no width: without WS_BORDER the result is 0.
  if (!(style & WS_BORDER))
    border_width = 0;
  else if (style & WS_THICKFRAME)
    border_width = draws_own_frame ? qxs_window_border_thickness_sizable_get() : GetSystemMetrics(SM_CXFRAME);
  else
    border_width = draws_own_frame ? qxs_window_border_thickness_static_get() : GetSystemMetrics(SM_CXDLGFRAME);
}

void WindowBase::nc_border_width_refresh() {
  if (!hwnd) return;
  nc_border_width_set(static_cast<DWORD>(style_get()), static_cast<DWORD>(ex_style_get()));
}

int WindowBase::shape_kind_update() {
  // These two kinds stay once set, while the others are worked out again from handle, border width
  // and frame flag. The border width must therefore be current before this runs.
  if (shape_kind == shape_region || shape_kind == shape_borderless) return shape_kind;
  if (!hwnd)
    shape_kind = shape_unknown;
  else if (border_width <= 0)
    shape_kind = shape_borderless;
  else if (draws_own_frame)
    shape_kind = shape_own_frame;
  else
    shape_kind = shape_system_frame;
  return shape_kind;
}

int WindowBase::shape_kind_current() { return shape_kind == shape_unknown ? shape_kind_update() : shape_kind; }

HRGN WindowBase::window_region_copy() const {
  if (!hwnd) return nullptr;
  // GetWindowRgn copies into an existing region, so an empty one is made first.
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  if (!copy) return nullptr;
  int kind = GetWindowRgn(hwnd, copy);
  // A window without a region reports ERROR. An empty region is treated the same way, and null is
  // returned; otherwise the caller owns the copy and must delete it.
  if (kind == ERROR || kind == NULLREGION) {
    DeleteObject(copy);
    return nullptr;
  }
  return copy;
}

void WindowBase::region_reset() {
  if (!hwnd) return;
  if (HRGN r = CreateRectRgn(0, 0, region_reset_width, region_reset_height)) {
    // After a successful call the system owns the region, so it is deleted here only on failure.
    if (!SetWindowRgn(hwnd, r, TRUE)) DeleteObject(r);
  }
  region_set = 1;
}

// On true the system has taken over the region. On false, whether it was equal, refused or there
// was no window, the caller still owns it.
bool WindowBase::region_set_if_changed(HRGN region) {
  if (!hwnd || !region) return false;
  HRGN current = window_region_copy();
  // Setting an equal region would only cause a needless redraw.
  bool same = current && EqualRgn(current, region);
  if (current) DeleteObject(current);
  if (same) return false;
  if (!SetWindowRgn(hwnd, region, TRUE)) return false;
  region_set = 1;
  return true;
}

// Without a window the getters return 0 and the setters do nothing, so callers need no check of
// their own.
LONG_PTR WindowBase::style_get() const { return hwnd ? GetWindowLongPtrW(hwnd, GWL_STYLE) : 0; }
void WindowBase::style_set(LONG_PTR style) {
  if (hwnd) SetWindowLongPtrW(hwnd, GWL_STYLE, style);
}
LONG_PTR WindowBase::ex_style_get() const { return hwnd ? GetWindowLongPtrW(hwnd, GWL_EXSTYLE) : 0; }
void WindowBase::ex_style_set(LONG_PTR style) {
  if (hwnd) SetWindowLongPtrW(hwnd, GWL_EXSTYLE, style);
}
