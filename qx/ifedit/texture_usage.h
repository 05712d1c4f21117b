// The texture-usage report: which skin elements of the current skin draw a
// stock texture. Reached from the texture browser's "Usage" entry (and,
// through the interface editor, from its element page).
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/core/string.h"

class WindowBase;

constexpr const char* texture_usage_caption = "Texture Usage";
constexpr uint32_t texture_usage_box_style = 0x1000000;

// The display names, one a line ("\r\n" between), of the elements whose
// surface draws an image (image type not none) from that stock texture.
String texture_usage_names(int32_t index);
// The report for the texture: nothing when the module has no name for it;
// the list in a read-only box under "The following skin elements use the
// texture "<name>"."; a box "No skin elements are using the texture
// "<name>"." when none does.
void texture_usage_show(WindowBase* parent, int32_t index);
