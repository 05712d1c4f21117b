// Window drawing services: control-font metrics used to size controls,
// work areas, the skin background of a window, rendering a window and its
// children into another canvas (printing, image capture), drag detection,
// the start of an OLE drag with its drag image, the drop-choice menu and a
// few small services (plain-text copy, drop shadow).
//
// The operations themselves are WindowBase members (window_base.h). This
// header holds their named values and the replaceable pieces that other
// parts of the window system install: the skin-surface fill of a
// background, the frame painting of a render, the popup-menu chooser of the
// drop menu and the waits of a screen capture.
//
// Invariants: renders never nest (the window system's input suspension is
// held for the whole render); one program drag runs at a time. Main thread
// only.
#pragma once

#include <windows.h>

#include "qx/core/geometry.h"
#include "qx/core/string.h"

class Canvas;
class Menu;
class Surface;
class WindowBase;

// Control-font metrics.
constexpr int control_font_height_fallback = 20;
constexpr double control_char_width_units = 0.38;  // when the font gives none
constexpr double edit_border_units = 0.09;

// render_to flags.
constexpr int render_no_cleartype = 0x4;
// The font-quality setting a no-ClearType render forces, and its value then.
constexpr int render_cleartype_quality = 100;
constexpr int render_plain_quality = ANTIALIASED_QUALITY;
constexpr uint32_t render_corner_color = 0xFFFFFF;
// Corners of a capture of a window the system paints, with the developer
// flag on systems from Vista on.
constexpr int render_rounded_corner = 13;
constexpr DWORD render_screen_wait_ms = 100;

// Drag detection: the press must be this old before a drag starts.
constexpr uint32_t drag_start_delay_ms = 200;
constexpr int drag_button_none = -1;
constexpr int drag_button_max = 2;

// The drop menu.
constexpr int command_drop_copy = 11230;
constexpr int command_drop_move = 11231;
constexpr int command_drop_link = 11232;
constexpr int command_drop_cancel = 11022;
// The command that copies the window's image to the clipboard.
constexpr int command_image_to_clipboard = 11536;

// ---- replaceable pieces ----
// Paints a skin surface; false when it could not. Null:
// Canvas::surface_fill.
using SurfaceFillFunction = bool (*)(Canvas& canvas, const Rect& rect, const Surface& surface, double factor);
SurfaceFillFunction background_surface_fill_set(SurfaceFillFunction function);
// The average colour of a surface; null: Surface::average_color.
using SurfaceAverageFunction = uint32_t (*)(const Surface& surface);
SurfaceAverageFunction background_surface_average_set(SurfaceAverageFunction function);

// Paints the window's frame (caption, borders, menu bar) on the canvas in
// window coordinates; installed by the frame painting. Null: none.
using FramePaintFunction = void (*)(WindowBase& window, Canvas& canvas);
FramePaintFunction render_frame_paint_set(FramePaintFunction function);

// Shows the menu at the screen point for the owner and answers the chosen
// command (0 when closed without a choice). Null: the window's popup-menu
// run.
using PopupMenuChooser = int (*)(WindowBase& owner, Menu& menu, const Point& screen_point);
PopupMenuChooser drop_menu_chooser_set(PopupMenuChooser chooser);

// The waits of a screen capture (pumping messages without input); null:
// the real wait.
using RenderWaitFunction = void (*)(DWORD milliseconds);
RenderWaitFunction render_wait_function_set(RenderWaitFunction function);

// Whether the window system paints the window itself (its class is the
// framework's).
bool window_painted_by_framework(const WindowBase& window);

// The control font's average character width on a canvas (0 without one).
int control_font_average_width(Canvas& canvas);

// En dashes (150) and soft hyphens (173) become "-", no-break spaces (160)
// blanks; the text is trimmed and put on the clipboard as ANSI text.
String plain_text_prepare(const String& text);
bool plain_text_copy(const String& text);

// The global command handler of command_image_to_clipboard, and its
// registration (once).
bool window_image_command(WindowBase* window, int command);
void window_image_command_register();

// The developer flag that whitens the corners of screen captures (the
// settings layer installs it); null: off.
void render_developer_flag_set(bool (*flag)());

// Whether a mouse button (0 primary, 1 secondary, 2 middle) is down;
// replaceable for tests (null restores the system's key state).
using DragButtonDownFunction = bool (*)(int button);
DragButtonDownFunction drag_button_down_function_set(DragButtonDownFunction function);
