// Window wrappers: state, style, placement, regions, device contexts, text,
// dialog items, caret, icons.
#include "qx/system/window_wrappers.h"

#include <climits>

#include "qx/system/display_metrics.h"

namespace {

String class_name;
// One font shared by every control given it through dialog_item_fixed_font_set; made on first use
// and kept until dialog_fixed_font_release.
HFONT fixed_font = nullptr;

// A RECT's right and bottom lie one past the last pixel, while Rect holds the last pixel itself:
// 0,0,100,50 becomes 0,0,99,49. to_exclusive is the exact reverse.
Rect from_exclusive(const RECT& r) { return Rect(r.left, r.top, r.right - 1, r.bottom - 1); }
RECT to_exclusive(const Rect& r) { return RECT{r.left, r.top, r.right + 1, r.bottom + 1}; }

// Converts the text to UTF-16 through the given code page and sets it with the wide call. If the
// conversion, the buffer or the wide call fails, or the text is null, the ANSI call gets the bytes
// unconverted and reads them in the system's code page.
bool set_text_cp(HWND window, const char* text, UINT code_page, bool item, int id) {
  String wide;
  if (text) {
    // Length -1 makes the count include the terminator: "abc" gives n = 4, and the later cut to n
    // - 1 drops the terminator from the String's length.
    int n = MultiByteToWideChar(code_page, 0, text, -1, nullptr, 0);
    if (n > 0) {
      wchar_t* p = wide.append_space_w(n);
      if (p && MultiByteToWideChar(code_page, 0, text, -1, p, n) == n) {
        wide.keep_range_w(0, n - 1);
        bool ok = item ? SetDlgItemTextW(window, id, wide.c_str_w()) : SetWindowTextW(window, wide.c_str_w());
        if (ok) return true;
      }
    }
  }
  return item ? SetDlgItemTextA(window, id, text) : SetWindowTextA(window, text);
}

}  // namespace

// ---- state and style ----

bool active_window_set(HWND window) { return window && SetActiveWindow(window) != nullptr; }
bool is_active_window(HWND window) { return window && GetActiveWindow() == window; }
bool capture_set(HWND window) {
  if (!window) return false;
  SetCapture(window);
  // SetCapture returns the previous capture window, not success, so the outcome is read back.
  return GetCapture() == window;
}
bool focus_set(HWND window) {
  if (!window) return false;
  SetFocus(window);
  // GetFocus sees only the calling thread's focus, so a window of another thread gives false here.
  return GetFocus() == window;
}
bool foreground_window_set(HWND window) { return window && SetForegroundWindow(window); }
bool destroy_window(HWND window) { return window && DestroyWindow(window); }
bool update_window(HWND window) { return window && UpdateWindow(window); }
bool is_window_visible(HWND window) { return window && IsWindowVisible(window); }
bool is_window_unicode(HWND window) { return window && IsWindowUnicode(window); }

// The result is the state before the call, not success: true when the window was enabled until
// now, whichever state was asked for.
bool window_disable(HWND window, bool disable) {
  if (!window) return false;
  return !EnableWindow(window, !disable);  // EnableWindow answers whether it was disabled
}

uint32_t window_style_get(HWND window) { return window ? (uint32_t)GetWindowLongPtrW(window, GWL_STYLE) : 0; }
uint32_t window_style_set(HWND window, uint32_t style) {
  // Returns the previous style, so 0 can mean a failure or a style that was zero.
  return window ? (uint32_t)SetWindowLongPtrW(window, GWL_STYLE, (LONG_PTR)(LONG)style) : 0;
}
uint32_t window_ex_style_get(HWND window) { return window ? (uint32_t)GetWindowLongPtrW(window, GWL_EXSTYLE) : 0; }
uint32_t window_ex_style_set(HWND window, uint32_t style) {
  return window ? (uint32_t)SetWindowLongPtrW(window, GWL_EXSTYLE, (LONG_PTR)(LONG)style) : 0;
}

// The mask picks the bits that may change; bits of `values` outside it are ignored. Old 0x0F,
// values 0x30 and mask 0x33 give 0x0C | 0x30 = 0x3C. True means the computed style differed and
// was written, so false covers both a null window and nothing to change.
bool change_window_style(HWND window, uint32_t values, uint32_t mask) {
  if (!window) return false;
  uint32_t old = window_style_get(window);
  uint32_t now = (old & ~mask) | (values & mask);
  if (now == old) return false;
  window_style_set(window, now);
  return true;
}

bool change_window_ex_style(HWND window, uint32_t values, uint32_t mask) {
  if (!window) return false;
  uint32_t old = window_ex_style_get(window);
  uint32_t now = (old & ~mask) | (values & mask);
  if (now == old) return false;
  window_ex_style_set(window, now);
  return true;
}

bool window_style_has(HWND window, uint32_t bits) { return (window_style_get(window) & bits) != 0; }
// WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME. Testing for any of them would count a window
// with a plain border as captioned.
bool window_has_caption(HWND window) { return (window_style_get(window) & WS_CAPTION) == WS_CAPTION; }
bool window_is_disabled(HWND window) { return (window_style_get(window) & WS_DISABLED) != 0; }
bool window_is_child(HWND window) { return (window_style_get(window) & WS_CHILD) != 0; }
int window_id_get(HWND window) { return window ? (int)GetWindowLongPtrW(window, GWLP_ID) : 0; }
void* window_user_data_get(HWND window) {
  return window ? reinterpret_cast<void*>(GetWindowLongPtrW(window, GWLP_USERDATA)) : nullptr;
}
void* window_user_data_set(HWND window, void* data) {
  return window ? reinterpret_cast<void*>(SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(data)))
                : nullptr;
}
HWND parent_window_get(HWND window) { return window ? GetParent(window) : nullptr; }
HWND last_active_popup(HWND window) {
  if (!window) return nullptr;
  HWND popup = GetLastActivePopup(window);
  // GetLastActivePopup answers the window itself when it has no active popup; callers get null for
  // that case.
  return popup == window ? nullptr : popup;
}
// FALSE fetches the window's own copy of the menu, which can be modified; TRUE would reset it to
// the default.
HMENU system_menu_get(HWND window) { return window ? GetSystemMenu(window, FALSE) : nullptr; }

bool enable_menu_item(HMENU menu, UINT id, bool enable) {
  if (!menu) return false;
  // EnableMenuItem returns the previous state, which may be 0, and -1 only when the item does not
  // exist.
  return EnableMenuItem(menu, id, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED)) != -1;
}

bool enable_close_command(HWND window, bool enable) { return enable_menu_item(system_menu_get(window), SC_CLOSE, enable); }

LRESULT window_icon_set(HWND window, HICON icon) {
  if (!window) return 0;
  try {
    return SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  } catch (...) {
    return 0;
  }
}

bool window_nc_rendering_set(HWND window, bool enabled) {
  if (!window) return false;
  const DisplaySource& s = display_source();
  // The entry point may be null; the last error then tells this case from a call that the system
  // refused.
  if (!s.dwm_set_window_attribute) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return false;
  }
  DWORD policy = enabled ? dwm_nc_rendering_enabled : dwm_nc_rendering_disabled;
  return SUCCEEDED(s.dwm_set_window_attribute(window, dwm_nc_rendering_policy, &policy, sizeof policy));
}

bool block_input(bool block) {
  const DisplaySource& s = display_source();
  if (!s.block_input) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return false;
  }
  return s.block_input(block);
}

HWND find_window(const char* class_name, const char* title) { return FindWindowA(class_name, title); }
HWND find_window_ex(HWND parent, HWND after, const char* class_name, const char* title) {
  return FindWindowExA(parent, after, class_name, title);
}

// ---- showing and placement ----

bool show_window(HWND window, int command) { return window && ShowWindow(window, command); }
bool restore_window(HWND window) { return show_window(window, SW_RESTORE); }
// Keeps a maximized window maximized. As with show_window, the result says whether the window was
// visible before, not whether the call worked.
bool show_window_normal(HWND window) {
  return show_window(window, is_window_maximized(window) ? SW_SHOWMAXIMIZED : SW_SHOW);
}
bool is_window_maximized(HWND window) { return window && IsZoomed(window); }
bool is_window_minimized(HWND window) { return window && IsIconic(window); }

bool window_maximized_set(HWND window, bool maximize) {
  if (!window) return false;
  // A minimized window does not count as maximized, so asking for false leaves it minimized and
  // reports true.
  if (is_window_maximized(window) == maximize) return true;
  if (maximize) {
    ShowWindow(window, SW_SHOWMAXIMIZED);
    return true;
  }
  ShowWindow(window, SW_RESTORE);
  return !is_window_maximized(window);
}

bool minimize_window(HWND window, bool minimize) {
  if (!window) return false;
  if (minimize) return ShowWindow(window, SW_MINIMIZE);
  if (is_window_minimized(window)) return ShowWindow(window, SW_RESTORE);
  // Nothing to restore: the window was not minimized, and it is left as it is.
  return false;
}

bool bring_window_to_front(HWND window, int flags) {
  if (!window) return false;
  // Restoring comes first because SW_SHOW would leave a minimized window minimized. It happens
  // even with FRONT_NO_SHOW, which skips only the show step below.
  if (is_window_minimized(window)) ShowWindow(window, SW_RESTORE);
  if (!(flags & FRONT_NO_SHOW)) {
    show_window_normal(window);
    SendMessageW(window, WM_SHOWWINDOW, TRUE, 0);
  }
  return SetForegroundWindow(window);
}

HWND find_window_and_activate(const char* class_name, const char* title, int flags) {
  HWND window = FindWindowA(class_name, title);
  if (window) bring_window_to_front(window, flags);
  return window;
}

bool center_window_on_screen(HWND window) {
  Rect r;
  if (!window_rect_get(window, r)) return false;
  int32_t sw = screen_width(), sh = screen_height();
  // A window larger than the screen is shrunk to fit. On a 1920 by 1080 screen, one of 2000 by 600
  // becomes 1920 wide at x = 0, y = 240.
  int32_t w = r.width() < sw ? r.width() : sw;
  int32_t h = r.height() < sh ? r.height() : sh;
  int32_t x = (sw - w) / 2, y = (sh - h) / 2;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  return MoveWindow(window, x, y, w, h, TRUE);
}

bool window_rect_get(HWND window, Rect& out) {
  RECT r;
  // GetWindowRect would give the parking position of a minimized window, so the rectangle it will
  // be restored to is used instead.
  if (window && is_window_minimized(window)) return normal_window_rect_get(window, out);
  if (!window || !GetWindowRect(window, &r)) {
    // Failure leaves a recognisable rectangle. normal_window_rect_get marks its own failure
    // differently, with right and bottom at -1.
    out = Rect(INT_MIN, INT_MIN, INT_MIN, INT_MIN);
    return false;
  }
  out = from_exclusive(r);
  return true;
}

bool window_rect_in_parent_get(HWND window, Rect& out) {
  if (!window_rect_get(window, out)) return false;
  HWND parent = GetParent(window);
  // GetParent also returns the owner of a popup, whose position stays in screen coordinates; the
  // child test keeps such windows out.
  if (parent && window_is_child(window)) {
    POINT origin = {0, 0};
    // Mapping the screen's origin gives the shift to apply. With the parent's client area at
    // 100,50 it is -100,-50, so a left edge of 130 becomes 30.
    ScreenToClient(parent, &origin);
    out.offset(origin.x, origin.y);
  }
  return true;
}

bool normal_window_rect_get(HWND window, Rect& out) {
  WINDOWPLACEMENT placement = {};
  // GetWindowPlacement needs the structure's size filled in before the call.
  placement.length = sizeof placement;
  if (!window || !GetWindowPlacement(window, &placement)) {
    out = Rect();
    out.right = out.bottom = -1;
    return false;
  }
  out = from_exclusive(placement.rcNormalPosition);
  // The system keeps the normal position in workspace coordinates, which differ from screen
  // coordinates when a taskbar sits at the top or left.
  placement_rect_to_screen(out);
  return true;
}

bool normal_window_rect_set(HWND window, const Rect& r) {
  WINDOWPLACEMENT placement = {};
  placement.length = sizeof placement;
  // Read first so that the show state and the minimized and maximized positions are written back
  // unchanged; only the normal rectangle is replaced.
  if (!window || !GetWindowPlacement(window, &placement)) return false;
  Rect p = r;
  screen_rect_to_placement(p);
  placement.rcNormalPosition = to_exclusive(p);
  return SetWindowPlacement(window, &placement);
}

bool move_window_rect(HWND window, const Rect& r) {
  if (!window) return false;
  // A minimized window has its restore rectangle changed instead, so it stays minimized and comes
  // back at the new place.
  if (is_window_minimized(window)) return normal_window_rect_set(window, r);
  return MoveWindow(window, r.left, r.top, r.width(), r.height(), TRUE);
}

bool client_rect_get(HWND window, Rect& out) {
  RECT r;
  // On failure `out` is left untouched, unlike in window_rect_get.
  if (!window || !GetClientRect(window, &r)) return false;
  out = from_exclusive(r);
  return true;
}

// Gives the screen position of the client area's top left corner. Failure also returns 0,0, which
// a caller cannot tell from a client area at the screen's origin.
Point client_to_screen(HWND window) {
  POINT p = {0, 0};
  if (!window || !ClientToScreen(window, &p)) return Point(0, 0);
  return Point(p.x, p.y);
}

bool invalidate_rect(HWND window, const Rect* r, bool erase) {
  // InvalidateRect with a null window would repaint every window on the desktop.
  if (!window) return false;
  if (!r) return InvalidateRect(window, nullptr, erase);
  // With inclusive edges, right equal to left is still one pixel wide; only a smaller right or
  // bottom means empty, and then nothing is invalidated.
  if (r->right < r->left || r->bottom < r->top) return false;
  RECT system = to_exclusive(*r);
  return InvalidateRect(window, &system, erase);
}

// Logical units per device unit: a window extent of 200 over a viewport extent of 100 gives 2.0.
// Both factors stay 1 when the context or its extents cannot be read or a viewport extent is zero.
// Either output pointer may be null.
void window_scale_factors(HWND window, double* x, double* y) {
  double fx = 1, fy = 1;
  if (window) {
    HDC dc = GetDC(window);
    if (dc) {
      SIZE window_extent, viewport_extent;
      if (GetWindowExtEx(dc, &window_extent) && GetViewportExtEx(dc, &viewport_extent) && viewport_extent.cx &&
          viewport_extent.cy) {
        fx = (double)window_extent.cx / viewport_extent.cx;
        fy = (double)window_extent.cy / viewport_extent.cy;
      }
      ReleaseDC(window, dc);
    }
  }
  if (x) *x = fx;
  if (y) *y = fy;
}

// ---- regions ----

HRGN window_region_get(HWND window, int* type) {
  // Set first, so the early returns below also report ERROR.
  if (type) *type = ERROR;
  if (!window) return nullptr;
  // GetWindowRgn copies into a region that must already exist, hence the empty one. On success the
  // caller owns the copy and has to delete it.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  if (!region) return nullptr;
  int kind = GetWindowRgn(window, region);
  if (type) *type = kind;
  if (kind == ERROR) {
    DeleteObject(region);
    return nullptr;
  }
  return region;
}

// After success the system owns the region; the caller must neither use nor delete it.
bool window_region_set(HWND window, HRGN region, bool redraw) { return window && SetWindowRgn(window, region, redraw); }

bool reset_window_region(HWND window, bool redraw) {
  if (!window) return false;
  HRGN region = CreateRectRgn(0, 0, 8192, 4096);
  if (!region) return false;
  // The region is deleted here only when the window refused it, since after success it belongs to
  // the system.
  if (SetWindowRgn(window, region, redraw)) return true;
  DeleteObject(region);
  return false;
}

HRGN create_rect_region(int left, int top, int right, int bottom) { return CreateRectRgn(left, top, right, bottom); }
HRGN create_rect_region_indirect(const Rect& r) {
  RECT system = to_exclusive(r);
  return CreateRectRgnIndirect(&system);
}
HRGN create_elliptic_region(const Rect& r) {
  RECT system = to_exclusive(r);
  return CreateEllipticRgnIndirect(&system);
}
HRGN create_round_rect_region(const Rect& r, const Size& corner) {
  // The corners are passed as plain numbers, so the step to exclusive edges is made by hand here.
  return CreateRoundRectRgn(r.left, r.top, r.right + 1, r.bottom + 1, corner.cx, corner.cy);
}
bool offset_region(HRGN region, const Point& by) {
  if (!region) return false;
  if (by.x == 0 && by.y == 0) return true;
  // OffsetRgn returns the kind of region, so an empty region still counts as success.
  return OffsetRgn(region, by.x, by.y) != ERROR;
}
bool regions_equal(HRGN a, HRGN b) { return a && b && EqualRgn(a, b); }

// ---- device contexts ----

HDC dc_get(HWND window) { return GetDC(window); }
HDC window_dc_get(HWND window, HRGN region) {
  if (!region) return GetWindowDC(window);
  // With DCX_INTERSECTRGN the system takes over the region, so the caller must not use or delete
  // it afterwards.
  return GetDCEx(window, region, DCX_INTERSECTRGN | DCX_WINDOW);
}
bool release_dc(HWND window, HDC dc) {
  if (!dc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return ReleaseDC(window, dc) != 0;
}

// ---- window text ----

String window_text_get(HWND window) {
  String text;
  if (!window) return text;
  // The reported length can exceed the real one, so the String is later cut to the count actually
  // copied. The extra character is for the terminator.
  int n = GetWindowTextLengthA(window);
  if (n <= 0) return text;
  char* p = text.append_space(n + 1);
  if (!p) return String();
  int got = GetWindowTextA(window, p, n + 1);
  text.keep_range(0, got < 0 ? 0 : got);
  return text;
}

bool window_text_set(HWND window, const char* text) { return window && SetWindowTextA(window, text); }
bool window_text_w_set(HWND window, const wchar_t* text) { return window && SetWindowTextW(window, text); }
bool window_text_cp_set(HWND window, const char* text, UINT code_page) {
  return window && set_text_cp(window, text, code_page, false, 0);
}

// ---- dialog items ----

HWND get_dialog_item(HWND dialog, int id) { return dialog ? GetDlgItem(dialog, id) : nullptr; }
bool enable_dialog_item(HWND dialog, int id, bool enable) {
  HWND item = get_dialog_item(dialog, id);
  if (!item) return false;
  // EnableWindow returns the earlier state, so its answer is dropped; true means that the item
  // exists.
  EnableWindow(item, enable);
  return true;
}
LRESULT send_dialog_item_message(HWND dialog, int id, UINT message, WPARAM w, LPARAM l) {
  return dialog ? SendDlgItemMessageW(dialog, id, message, w, l) : 0;
}
// The control keeps the handle, not a copy, so the caller must keep the font alive while the
// control uses it.
bool dialog_item_font_set(HWND dialog, int id, HFONT font) {
  HWND item = get_dialog_item(dialog, id);
  if (!item || !font) return false;
  SendMessageW(item, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return true;
}
String dialog_item_text_get(HWND dialog, int id) { return window_text_get(get_dialog_item(dialog, id)); }
bool dialog_item_text_set(HWND dialog, int id, const char* text) { return dialog && SetDlgItemTextA(dialog, id, text); }
bool dialog_item_text_w_set(HWND dialog, int id, const wchar_t* text) {
  return dialog && SetDlgItemTextW(dialog, id, text);
}
bool dialog_item_text_cp_set(HWND dialog, int id, const char* text, UINT code_page) {
  if (!dialog) return false;
  // An ANSI dialog gets the bytes as they are and the code page is ignored; only a Unicode dialog
  // goes through the conversion.
  if (!IsWindowUnicode(dialog)) return SetDlgItemTextA(dialog, id, text);
  return set_text_cp(dialog, text, code_page, true, id);
}

HFONT dialog_fixed_font() { return fixed_font; }

// Controls that were given the font still hold its handle, so they must be done with it first.
// Clearing the pointer lets the next dialog_item_fixed_font_set create a new font.
void dialog_fixed_font_release() {
  if (fixed_font) DeleteObject(fixed_font);
  fixed_font = nullptr;
}

// Only the call that creates the font uses `points`. After a first call with 9, a later call with
// 12 still sets the 9-point font, until the font is released.
bool dialog_item_fixed_font_set(HWND dialog, int id, int points) {
  HWND item = get_dialog_item(dialog, id);
  if (!item) return false;
  if (!fixed_font) {
    int32_t height = 0;
    if (points > 0) {
      // A point is 1/72 inch, so 9 points pass 0.125 on to the scaling.
      height = scale_by_dpi_y(points / 72.0);
    } else {
      int32_t unused = 0;
      // Without a point size the height follows the dialog's own base units.
      dialog_base_units_of(dialog, &unused, &height);
    }
    fixed_font = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                             CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, FIXED_PITCH | FF_MODERN, L"Courier New");
    if (!fixed_font) return false;
  }
  SendMessageW(item, WM_SETFONT, reinterpret_cast<WPARAM>(fixed_font), TRUE);
  return true;
}

// ---- caret ----

bool create_caret(HWND window, int width, int height) { return window && CreateCaret(window, nullptr, width, height); }
bool destroy_caret() { return DestroyCaret(); }
// Hiding is cumulative: two calls need two show_caret calls before the caret appears again.
bool hide_caret(HWND window) { return window && HideCaret(window); }
bool show_caret(HWND window) { return window && ShowCaret(window); }
bool caret_pos_get(int* x, int* y) {
  POINT p = {0, 0};
  if (!GetCaretPos(&p)) return false;
  if (x) *x = p.x;
  if (y) *y = p.y;
  return true;
}
bool set_caret_pos(int x, int y) { return SetCaretPos(x, y); }

// ---- icons ----

HICON load_icon(uintptr_t id, HMODULE module) {
  // A null module would make LoadIcon search the system's icons, as load_system_icon does on
  // purpose, so the program's own module stands in for it.
  return LoadIconA(module ? module : GetModuleHandleW(nullptr), MAKEINTRESOURCEA(id));
}
HICON load_system_icon(uintptr_t id) { return LoadIconA(nullptr, MAKEINTRESOURCEA(id)); }
bool destroy_icon(HICON icon) { return icon && DestroyIcon(icon); }
HICON create_icon_from_bits(const Size& size, int bits_per_pixel, const void* and_mask, const void* xor_bits) {
  return CreateIcon(GetModuleHandleW(nullptr), size.cx, size.cy, 1, (BYTE)bits_per_pixel,
                    static_cast<const BYTE*>(and_mask), static_cast<const BYTE*>(xor_bits));
}

void GDI_ObjectHolder::release() {
  if (object && owned) DeleteObject(object);
  object = nullptr;
  // An object stored next is deleted by default, unless its user clears `owned`. IconHolder resets
  // to false instead, because icons from LoadIcon are shared.
  owned = true;
}

void IconHolder::release() {
  if (icon && owned) DestroyIcon(icon);
  icon = nullptr;
  owned = false;
}

bool IconHolder::load(uintptr_t id, HMODULE module) {
  // Besides dropping the old icon this clears `owned`, which is right for the shared icon loaded
  // next: it must not be destroyed.
  release();
  icon = load_icon(id, module);
  return icon != nullptr;
}

bool IconHolder::create_from_bits(const Size& size, int bits_per_pixel, const void* and_mask, const void* xor_bits) {
  release();
  icon = create_icon_from_bits(size, bits_per_pixel, and_mask, xor_bits);
  // CreateIcon makes a private icon that needs DestroyIcon, so release must destroy this one.
  owned = icon != nullptr;
  return owned;
}

// ---- other ----

COLORREF sys_color_get(int index) { return GetSysColor(index); }
bool sys_colors_set(int count, const int* indexes, const COLORREF* colors) {
  return SetSysColors(count, indexes, colors);
}

// INT_MIN leaves a margin as it is. Left 4 with right INT_MIN sends only EC_LEFTMARGIN, and the
// control ignores the zero in the high word.
void edit_margins_set(HWND edit, int left, int right) {
  if (!edit) return;
  WPARAM which = 0;
  if (left != INT_MIN) which |= EC_LEFTMARGIN;
  if (right != INT_MIN) which |= EC_RIGHTMARGIN;
  if (!which) return;
  WORD low = left != INT_MIN ? (WORD)left : 0, high = right != INT_MIN ? (WORD)right : 0;
  SendMessageW(edit, EM_SETMARGINS, which, MAKELPARAM(low, high));
}

int bitmap_row_stride(int width, int bits_per_pixel) {
  // Rounds the bits up to bytes, then the bytes up to a multiple of four: 10 pixels of 24 bits are
  // 30 bytes, so the stride is 32. The 64-bit product keeps large widths from overflowing before
  // the division.
  return (int)((((int64_t)width * bits_per_pixel + 7) / 8 + 3) & ~(int64_t)3);
}

int bitmap_row_stride(const BITMAPINFOHEADER& header) { return bitmap_row_stride(header.biWidth, header.biBitCount); }

String window_class_name() { return class_name; }
void set_window_class_name(const String& name) { class_name = name; }
