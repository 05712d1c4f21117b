// The window's own frame: caption bar, icon, caption text, up to five caption
// buttons (Close, Maximize/Unmaximize, Enlarge, Shrink, Minimize) and the
// own menu bar, with their layout, hit test, painting into the non-client
// area, the buttons' hot and pressed states, the cursor over each part and
// the double clicks on the frame.
//
// The WindowBase operations of this subject are declared with the window
// (nc_hit_test, frame_part_at, caption_layout, caption_paint, nc_paint,
// frame_invalidate, the non-client mouse operations, on_set_cursor) and
// built in window_frame.cpp (geometry and hit test), frame_paint.cpp and
// frame_mouse.cpp.
//
// Invariants:
// - The part rectangles (caption, icon, caption text, buttons, menu bar)
//   are in window coordinates; an absent part has the empty rectangle.
// - frame_state is 0 only between frame_invalidate and the next frame
//   paint; many invalidations before the paint post one command 11011
//   each, but only the first that finds frame_state still 0 paints.
// - pressed_part is a caption-button code (4 to 8) or 0.
// Main thread only.
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/core/geometry.h"

class Canvas;
class Surface;
class WindowBase;

// frame_state values.
enum FrameState : int32_t {
  frame_dirty = 0,
  frame_painted_active = 1,
  frame_painted_inactive = 2,  // or painting was due while hidden or minimised
};

// The command that paints a dirty frame (posted by frame_invalidate).
constexpr int command_frame_paint = 11011;
// The command that opens the menu-bar menu of the index in its parameter.
constexpr int command_menu_bar_open = 11419;

// High-word state bit: the own menu bar shows its scroll buttons.
constexpr uint64_t state_high_menu_scroll = 0x8ull << 32;
// High-word state bit: the window has been painted at least once.
constexpr uint64_t state_high_painted_once = 0x2000ull << 32;

// A caption button released this long (or longer) after its press does not
// act.
constexpr uint32_t caption_button_click_ms = 500;

// Settings read by the frame.
enum FrameSettingIndex : int {
  setting_balloon_help_captions = 21,
  setting_minimize_on_dclick = 33,
  setting_caption_justify = 51,
  setting_caption_button_width = 57,
  setting_menubar_justify = 87,
  setting_control_icon_quality = 102,
  setting_menubar_divider = 103,
  setting_caption_shadow = 107,
  setting_caption_button_trans = 119,
};

// Skin colour elements of the frame.
enum FrameElement : int {
  element_window_background = 0,
  element_caption_active = 4,
  element_caption_inactive = 5,
  element_caption_text_active = 6,
  element_caption_text_inactive = 7,
  element_button_background = 23,
  element_menu_bar_background = 28,
  element_menu_bar_text = 29,
  element_caption_button_background = 50,
  element_caption_button_text = 51,
  element_exit_background = 66,
  element_exit_foreground = 67,
  element_highlight2_background = 69,
  element_highlight2_text = 70,
  element_caption_button_trans_fg = 86,
};

// Glyph inset factors of the caption buttons.
constexpr double caption_glyph_inset_trans = 0.275;
constexpr double caption_glyph_inset_plain = 0.16;
constexpr double caption_cross_inset = 0.12;

// Brightness of the caption buttons.
constexpr double button_bright_disabled = 0.65;
constexpr double button_bright_inactive = 0.85;
constexpr double button_bright_pressed = 0.96;
constexpr double button_bright_hot = 1.14;

// What the frame needs of the skin surfaces and the glyph buttons. The skin
// code installs the real fills; until then (null entries) a surface is its
// element's colour, a bordered button a filled rectangle and a glyph button
// its fill with the glyph over it.
struct FrameDrawHooks {
  // The current colour of a skin element (null: the element's default).
  uint32_t (*element_color)(int element) = nullptr;
  // Fills the rectangle with the element's surface.
  void (*surface_fill)(Canvas& canvas, const Rect& r, int element) = nullptr;
  // A surface-filled button with rounded corners of the radius, drawn
  // pressed when asked.
  void (*surface_fill_bordered)(Canvas& canvas, const Rect& r, int element, int radius,
                                bool pressed) = nullptr;
  // A button with a glyph: rectangle, glyph, glyph colour, surface element,
  // radius, pressed, inset factor, brightness.
  void (*glyph_button)(Canvas& canvas, const Rect& r, int glyph, uint32_t color, int element,
                       int radius, bool pressed, double inset, double bright) = nullptr;
  // Shows a balloon with the text at the screen rectangle (null: none).
  void (*balloon_show)(WindowBase* window, const char* text, const Rect& screen_rect) = nullptr;
};
FrameDrawHooks frame_draw_hooks_set(const FrameDrawHooks* hooks);
const FrameDrawHooks& frame_draw_hooks();
uint32_t frame_element_color(int element);

// The frame's cursors (LoadCursor with IDC_* ids, through the window
// system's cursor seam).
HCURSOR frame_cursor(const char* id);

// The framework's input flags of a non-client mouse message: 0x1 Shift,
// 0x2 Control, 0x4 Alt (read from the keyboard), 0x8 left button, 0x10
// right button.
uint32_t nc_input_flags();

// The caption button width for a caption height: int(H x (3 x
// CaptionButtonWidth + 0.25)).
int caption_button_width(int caption_height);
// The corner radius of the caption buttons of a window that follows the
// settings: max(1, round(control font pixels x BorderThickness x 0.41)),
// at most min(H, W) / 6.
int caption_button_radius(int caption_height, int button_width, int border_value);

