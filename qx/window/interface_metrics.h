// Interface metrics: interface units and gaps in pixels, the settings the
// window system reads for them, and the caption and menu-bar heights those
// fonts follow. Canvas and WindowBase declare the operations on themselves
// (points and pixels, standard fonts, font-cache stack, state shortcuts,
// gap sizes, caption font); Margins its conversions.
#pragma once

#include "qx/window/font_spec.h"

class WindowBase;

// Control font size x the window's (or the screen's) pixels per point x
// units; truncated by units_to_pixels_int.
double units_to_pixels(double units, const WindowBase* window);
int units_to_pixels_int(double units, const WindowBase* window);
// ceil(value x control font size x pixels per point x GapFactor x 1.2);
// 0 for a value of 0 or less.
int gap_pixels(double value, const WindowBase* window);
// The configured control font and the fixed-pitch font times a factor.
FontSpec control_font_spec();
FontSpec fixed_font_spec(double size_factor);
// The process-wide caption and menu-bar heights in pixels.
int interface_caption_height();
int interface_menu_bar_height();
