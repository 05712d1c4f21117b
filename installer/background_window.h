// The background window the installer and the uninstaller spread over the
// screen: a vertical gradient (or one colour), an optional picture, the
// product's title and a copyright line. Pages and boxes are centred over it.
#pragma once

#include <windows.h>

#include "qx/core/string.h"

// Stretch modes of the picture.
enum BackgroundStretch {
  BACKGROUND_STRETCH = 0,  // stretched to the area
  BACKGROUND_FIT = 1,      // fitted keeping its aspect ratio
  BACKGROUND_CENTRE = 2,   // natural size, centred
  BACKGROUND_TILE = 3,     // copies over the whole window
};

// Text positions: 0 none, then top left, centre, right, bottom left,
// centre, right.
enum BackgroundTextPosition {
  TEXT_POSITION_NONE = 0,
  TEXT_TOP_LEFT = 1,
  TEXT_TOP_CENTRE = 2,
  TEXT_TOP_RIGHT = 3,
  TEXT_BOTTOM_LEFT = 4,
  TEXT_BOTTOM_CENTRE = 5,
  TEXT_BOTTOM_RIGHT = 6,
};

// Points of the title and the copyright line at size factor 1.
inline constexpr int TITLE_POINTS = 26;
inline constexpr int COPYRIGHT_POINTS = 16;
// The fitting loop stops at this size.
inline constexpr int SMALLEST_TITLE_POINTS = 6;

struct BackgroundText {
  String text_w;
  String font_face_w;
  double size = 1.0;
  COLORREF color = 0;
  int shadow = 0;  // shadow distance factor; 0 for none
  int position = TEXT_POSITION_NONE;
};

struct BackgroundLook {
  BackgroundText title;
  BackgroundText copyright;
  COLORREF top_color = 0;
  COLORREF bottom_color = 0;
  bool mono_color = true;
  String taskbar_text;  // 8-bit, the script's code page
  int bitmap_size = 0;  // percent of the window; 0: no picture
  int stretch_mode = BACKGROUND_STRETCH;
  bool maximised = false;
  HBITMAP picture = nullptr;  // owned by the look's holder
};

// The look the window paints (read at every paint).
BackgroundLook& background_look();
// The uninstaller's defaults: title shadow 1, window-text title colour,
// window-colour top, mono, sizes 1.0.
void background_look_uninstaller_defaults(BackgroundLook& look);
// Replaces the picture (the look owns it); null for none.
void background_picture_set(HBITMAP picture);
// Loads a bitmap file as the picture; false when it cannot be read.
bool background_picture_load_w(const String& path_w);

// Registers "VOV Window Class" once and shows the window over the work
// area (or the whole screen); ends the installer when no window can be
// made. Returns the window.
HWND create_background_window(HINSTANCE instance, HWND parent, bool minimised);
// The window, else null; and destroying it.
HWND background_window();
void background_window_destroy();

// Paints the look into a device context of the client size.
void background_paint(HDC dc, const RECT& client);
// The fitting loop: the point size the text is drawn at for a client width
// (the width of the text plus its shadow and the margin stays below it, or
// 6 points).
int background_text_points(HDC dc, const BackgroundText& text, int base_points, int client_width);
// True once a failed gradient switched the window to one colour for good.
bool background_gradient_failed();
