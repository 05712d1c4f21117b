// Callbacks on system timers without a window. The timers fire on the
// message loop of the thread that set them and repeat until killed; once a
// fatal error is in progress they call nothing.
#pragma once

#include <windows.h>

#include <cstdint>

using TimerCallback = void (*)(UINT_PTR timer_id);

// The timer id, 0 for a null callback or when the system refuses.
UINT_PTR timer_callback_set(TimerCallback callback, uint32_t milliseconds);
// True when the id was registered.
bool kill_timer_callback(UINT_PTR timer_id);
// The clean-up of the timer table at the end of the process.
void timer_callbacks_free();
