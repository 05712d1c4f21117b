// Internal to the skin code: the built-in skin's bytes (through the seam)
// and the surface picture loader the forms layer installs.
#pragma once

#include <cstdint>

class Surface;

// The built-in skin's INI text; null when the resource is missing.
const void* builtin_skin_bytes(uint32_t* size);
// Loads the picture a surface's stock texture or image file names.
bool skin_surface_picture_load(Surface& surface);
// SetSysColors through the seam.
bool system_colors_apply(int count, const int* elements, const uint32_t* colors);
