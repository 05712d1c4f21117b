// Gradients: the system's GradientFill entry (msimg32.dll, resolved once at
// first use and kept for the process) and the switch that makes the
// gradient operations of the canvas take their banded fall-back as if the
// entry were missing. The operations themselves are Canvas members.
#pragma once

#include <windows.h>

using GradientFillFunction = BOOL(WINAPI*)(HDC, PTRIVERTEX, ULONG, PVOID, ULONG, ULONG);

// Null when the library or the entry is missing, or while forced absent.
GradientFillFunction gradient_fill_entry();
// Tests: true makes gradient_fill_entry answer null. Returns the old state.
bool gradient_fill_force_absent(bool absent);

// Band size and count of the banded fall-back for a length in pixels.
int gradient_band_size(int length);
