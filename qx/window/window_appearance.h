// Window appearance: what a window computes and keeps for its look (caption
// text, icon, frame state, border widths, shape kind). The WindowBase
// operations are declared with the window; this header offers the seam that
// renders a picture as a window icon.
//
// Shape kinds (WindowBase::shape_kind): 0 not yet known, 1 the system frame,
// 2 borderless, 3 the window's own frame, 4 a custom region; kinds 2 and 4
// are kept once set. Icon kinds: 3 = a picture. Main thread only.
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/window/window_repaint.h"  // the shape kinds

class Picture;

// The icon kind of a picture icon.
constexpr int32_t icon_kind_picture = 3;
// Icon mode 1: an owned popup that draws its own frame gets no icon.
constexpr int32_t icon_mode_default = 1;

// SetWindowPos flags of a frame refresh: no size, move, z-order, activation
// or owner z-order change, no copied bits, the frame recomputed (0x337).
constexpr UINT frame_refresh_flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE |
                                     SWP_FRAMECHANGED | SWP_NOCOPYBITS | SWP_NOOWNERZORDER;

// The control border: control font pixels x setting 28 x this, rounded.
constexpr double control_border_factor = 0.41;

// The large region a window gets from region_reset.
constexpr int region_reset_width = 8192;
constexpr int region_reset_height = 4096;

// Skin element ids of a frame part's highlight (glyph_cursor_id).
constexpr int glyph_cursor_close = 66;
constexpr int glyph_cursor_menu_scroll = 23;
constexpr int glyph_cursor_other = 50;

// Renders a picture as an icon of cx x cy at the scale (the caller destroys
// it). By default the picture's own icon rendering (Picture::icon_get on the
// screen canvas); setting null restores that default.
using WindowIconRender = HICON (*)(Picture* picture, int cx, int cy, double scale);
WindowIconRender window_icon_render_set(WindowIconRender render);
// Gives the window its large icon (WM_SETICON ICON_BIG) and keeps it with the
// window; the one given before is destroyed. Null takes the icon back and
// destroys it (the window's close does so); without a window the icon is
// destroyed.
void window_big_icon_replace(HWND hwnd, HICON icon);
