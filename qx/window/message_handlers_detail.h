// Handlers and helpers shared by the files of the message-handler table.
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/core/geometry.h"

class WindowBase;

// The signed 16-bit halves of lParam (monitors left of or above the
// primary give negative coordinates).
Point point_from_lparam(LPARAM lp);
// Framework input flags from MK_* key-state bits.
int input_flags_from_keys(int keys);
// The window's default procedure, or 0 when the window died meanwhile.
LRESULT default_if_alive(WindowBase* w, UINT message, WPARAM wp, LPARAM lp);
void last_input_ticks_set(uint32_t tick);

LRESULT handler_mouse_move(WindowBase* w, WPARAM wp, LPARAM lp);
LRESULT handler_nc_mouse_move(WindowBase* w, WPARAM wp, LPARAM lp);
// The button handler of one of the six button messages.
using MessageHandlerFn = LRESULT (*)(WindowBase* w, WPARAM wp, LPARAM lp);
MessageHandlerFn mouse_button_handler(UINT message);
LRESULT handler_nc_left_double(WindowBase* w, WPARAM wp, LPARAM lp);
LRESULT handler_nc_left_down(WindowBase* w, WPARAM wp, LPARAM lp);
LRESULT handler_nc_left_up(WindowBase* w, WPARAM wp, LPARAM lp);
LRESULT handler_nc_right_down(WindowBase* w, WPARAM wp, LPARAM lp);
LRESULT handler_nc_right_up(WindowBase* w, WPARAM wp, LPARAM lp);
LRESULT handler_mouse_wheel(WindowBase* w, WPARAM wp, LPARAM lp);
LRESULT handler_mouse_hwheel(WindowBase* w, WPARAM wp, LPARAM lp);
LRESULT handler_key_down(WindowBase* w, WPARAM wp, LPARAM lp);
LRESULT handler_key_up(WindowBase* w, WPARAM wp, LPARAM lp);
LRESULT handler_sys_key_down(WindowBase* w, WPARAM wp, LPARAM lp);
LRESULT handler_sys_key_up(WindowBase* w, WPARAM wp, LPARAM lp);
LRESULT handler_sys_char(WindowBase* w, WPARAM wp, LPARAM lp);
LRESULT handler_char(WindowBase* w, WPARAM wp, LPARAM lp);
LRESULT handler_set_focus(WindowBase* w, WPARAM wp, LPARAM lp);
LRESULT handler_kill_focus(WindowBase* w, WPARAM wp, LPARAM lp);
LRESULT handler_size(WindowBase* w, WPARAM wp, LPARAM lp);
LRESULT handler_sys_command(WindowBase* w, WPARAM wp, LPARAM lp);
LRESULT handler_nc_calc_size(WindowBase* w, WPARAM wp, LPARAM lp);
LRESULT handler_window_pos_changed(WindowBase* w, WPARAM wp, LPARAM lp);

// The paint-buffer release timer.
void paint_buffer_timer(WindowBase* w);
