// Interface metrics: interface units and gaps in pixels, the settings the
// window system reads for them, and the caption and menu-bar heights those
// fonts follow. Canvas and WindowBase declare the operations on themselves
// (points and pixels, standard fonts, font-cache stack, state shortcuts,
// gap sizes, caption font); Margins its conversions.
#pragma once

#include "qx/window/font_spec.h"

class Canvas;

// One interface unit is the height of the control font: control font size
// (points) x the screen's vertical DPI / 72 pixels, times the canvas's scale
// factor when a canvas is given (a window or control that is itself scaled).
double units_to_pixels(double units, const Canvas* canvas);
// units_to_pixels truncated toward zero.
int units_to_pixels_int(double units, const Canvas* canvas);
// The pixel distance of one wheel notch for a line height of the units:
// units_to_pixels_int x the system's wheel-scroll line count.
int wheel_scroll_pixels(double units, const Canvas* canvas);
// A thin line: max(1, units_to_pixels_int(0.067)).
int border_pixels(const Canvas* canvas);
// Control borders: max(1, floor(control font in screen pixels x
// BorderThickness x 0.41)).
int control_border_pixels();
// GapFactor x value x DPI x control font size / 60, scaled and rounded by
// the canvas (plain rounding without one).
int gap_pixels(double value, const Canvas* canvas);
// GapFactor x 1.2.
double gap_factor_scaled();
// The configured control font and the fixed-pitch font times a factor.
FontSpec control_font_spec();
FontSpec fixed_font_spec(double size_factor);
// The control font request (face, size within 2-200 points, style,
// character set) and the menu font request (menu face, the menu font size
// times the factor within 2-200 points, the control font's style).
void control_font_spec_get(FontSpec& out);
void menu_font_spec_get(FontSpec& out, double factor);
// The process-wide caption and menu-bar heights in pixels.
int interface_caption_height();
int interface_menu_bar_height();
