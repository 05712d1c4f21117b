// FreeImage's interface as the framework includes it: the Windows headers
// come first so that FreeImage takes the system's own types (BOOL, RGBQUAD,
// BITMAPINFOHEADER ...) instead of declaring its own.
#pragma once

#include <windows.h>

#include <FreeImage.h>
