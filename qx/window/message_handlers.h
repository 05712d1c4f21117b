// The message-handler table and the timer table of the window system.
//
// The shared window procedure looks every message up in the handler table
// (message number -> handler); a handler turns the message into calls of the
// window's operations and returns the LRESULT. The timer table maps the
// framework's own timer ids to handlers; every other WM_TIMER goes to the
// window's `on_timer`. Both tables are filled once by `message_handlers_install`
// (the window-system start calls it; tests call it directly) and never
// shrink; entering a key twice replaces its handler. Main thread only.
#pragma once

#include <windows.h>

#include <cstdint>

class WindowBase;

using MessageHandler = LRESULT (*)(WindowBase* window, WPARAM wparam, LPARAM lparam);
using TimerHandler = void (*)(WindowBase* window);

// Registered messages the table serves when they are non-zero (the
// settings start registers the tray and broadcast messages).
struct RegisteredMessages {
  UINT tray = 0;        // "Quillox Tray Message"
  UINT broadcast = 0;   // "Quillox Broadcast Message 3"
};

// Fills both tables (again: entries are replaced, never removed).
void message_handlers_install(const RegisteredMessages& registered);

MessageHandler message_handler_find(UINT message);
void message_handler_set(UINT message, MessageHandler handler);
int message_handler_count();
TimerHandler timer_handler_find(UINT_PTR id);
int timer_handler_count();
// The timer ids in the table, in the order they were entered.
int timer_handler_ids(UINT_PTR* out, int max);
void timer_handler_set(UINT_PTR id, TimerHandler handler);

// The WM_TIMER path: runs the timer's handler (or the window's on_timer)
// unless a handler of the same id already runs for that window.
void timer_dispatch(WindowBase* window, UINT_PTR id);

// The registered key messages ("Quillox KeyUp", "Quillox KeyDown").
UINT key_up_message();
UINT key_down_message();

// Input suspension (while a window is drawn into another canvas): keyboard
// and mouse handlers ignore input. input_suspend fails when already set.
bool input_suspend();
void input_resume();
bool input_is_suspended();

// The last-input ticks: keyboard input sets both to GetTickCount, mouse
// movement sets them from GetMessageTime.
uint32_t last_input_time();
void last_input_time_set(uint32_t tick);

// BROADCAST_QUERY_DENY, the answer to a refused device change.
constexpr LRESULT broadcast_query_deny = 0x424D5144;
// The WM_MENUCHAR answer: close the menu (MNC_CLOSE in the high word).
constexpr LRESULT menu_char_close = 0x10000;

// Timer ids of the window system.
enum WindowTimer : UINT_PTR {
  timer_menu_bar_scroll = 11306,
  timer_mouse_leave = 11320,
  timer_tray_animation = 11326,
  timer_caption_pulse = 11109,
  timer_control_ticks = 11114,
  timer_fade = 11086,
  timer_paint_buffer = 11445,
  timer_animations = 11521,
};

// The framework hit code's Windows code (own-frame or system-frame row).
LRESULT hit_code_to_windows(int hit, bool own_frame);
