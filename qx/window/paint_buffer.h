// Preparing the shared paint buffer for a window.
//
// `paint_buffer_prepare` makes `paint_buffer` at least the given size
// (matching the screen's depth the first time), records the last use and
// starts the release timer (id paint_buffer_timer_id, every
// paint_buffer_release_ms) on the main window, or on the given window when
// there is no main window, unless that window's high state bit 0x400 says it
// runs already. When the timer finds the buffer unused for that long it
// releases it. A composited window (high state bit 0x4000) paints without
// the buffer.
#pragma once

#include "qx/core/geometry.h"

class WindowBase;

bool paint_buffer_prepare(WindowBase* window, const Size& size);
