// Mouse input: the click distance, the flags of a button event, the
// mouse-leave check of timer 11320, and the kinds given to on_mouse_button.
//
// The WindowBase operations of this subject (mouse_button_event,
// mouse_move, mouse_tracking_start, mouse_inside, wheel_dispatch,
// hwheel_dispatch, capture_set, cursor_pos_client, cursor_pos_logical) are
// declared in window_base.h and built in mouse_input.cpp.
//
// Invariants: a click record's points are 0x80000000 until the button was
// pressed (press point) or clicked (click point); after a double click the
// last click is cleared to time 0 at 0,0, so a third click starts a new
// pair. Main thread only.
#pragma once

#include <windows.h>

#include <cstdint>

class WindowBase;

// The kind argument of on_mouse_button.
enum MouseEventKind : int { mouse_press = 0, mouse_release = 1 };
// Buttons of mouse_button_event.
enum MouseButton : int { mouse_left = 0, mouse_right = 1, mouse_middle = 2 };
// The window kind of a popup-menu window.
constexpr int32_t window_kind_popup_menu = 1;

// Two points are close when they are at most this many pixels apart: the
// screen's horizontal DPI / 10 (9 at 96 DPI).
int mouse_click_distance();
// Shift and Ctrl and the left and right buttons from the MK_* bits, Alt
// from the Alt key's asynchronous state.
uint32_t mouse_flags_from_wparam(WPARAM wparam);
// Timer 11320: calls on_mouse_leave and stops when the cursor has left.
void mouse_leave_check(WindowBase* window);
