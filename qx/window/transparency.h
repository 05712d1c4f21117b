// Window transparency through layered-window attributes, and the fades with
// which a window shows and hides.
//
// The WindowBase operations (transparency_set, transparency_apply, ...) are
// declared with the window; this header offers the optional user32 entry
// behind them and the fade timer's handler.
//
// A fade runs on timer 11086 of its window: it starts fully transparent
// (fade-in) or at the window's transparency (fade-out) and eases towards the
// other end by x squared (in) or 1 - x squared (out), x being the elapsed
// fraction of the fade's duration (slots 14 and 15). At the end the timer
// stops, a fading-out window is hidden and the window's own transparency
// applies again.
//
// Invariants: a window's fade state is 0 (none), 1 (in) or 2 (out); the fade
// timer runs only while it is not 0. Main thread only.
#pragma once

#include <windows.h>

#include <cstdint>

class WindowBase;

// Fade states of WindowBase::fade_state.
enum FadeState : uint8_t {
  fade_none = 0,
  fade_in = 1,
  fade_out = 2,
};

// Period of the fade timer.
constexpr uint32_t fade_timer_period_ms = 10;
// Extra time a wait for a fade allows beyond the fade's duration before it
// ends the fade itself (for a clock that stands still).
constexpr uint32_t fade_wait_slack_ms = 1000;

// SetLayeredWindowAttributes, looked up in user32 once (null when the system
// lacks it).
using LayeredAttributesFunction = BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD);
LayeredAttributesFunction layered_attributes_entry();
// Tests: replaces the entry (null: the system lacks it) until
// layered_attributes_entry_reset.
void layered_attributes_entry_set(LayeredAttributesFunction entry);
void layered_attributes_entry_reset();

// True when the system offers layered-window attributes.
bool transparency_available();

// The handler of timer 11086.
void fade_timer(WindowBase* window);
