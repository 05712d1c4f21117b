// Message pumps and message sending.
//
// Long operations on the main thread call a pump between steps: one pass
// dispatches what is waiting, at most 100 messages; the no-input pumps drop
// keyboard and mouse input so that the user cannot start something else in
// the middle. Timed pumps keep pumping for a number of milliseconds and
// sleep while the queue is empty (25 ms, growing by 2 ms up to 100 ms). Once
// the window system is closing every pump returns 0 at once (timed pumps
// still wait out their time). A pump that takes the quit message posts it
// again and ends its pass, so that the loop it belongs to still ends.
#pragma once

#include <windows.h>

#include <cstdint>

bool is_window_system_closing();
void window_system_closing_set(bool closing);
// The registered "Quillox KeyUp" / "Quillox KeyDown" messages (0 = none).
void registered_key_messages_set(UINT key_up, UINT key_down);

bool is_input_message(UINT message);
bool pump_one_message(HWND window);
bool pump_one_message_no_input(HWND window);
// Messages dispatched in one pass (at most pump_pass_limit).
constexpr int pump_pass_limit = 100;
int pump_messages();
int pump_messages_no_input();
// A pass over the posted, sent and paint messages that leaves the user's
// keys and clicks queued (a short step between typed keys loses none).
bool pump_one_message_keeping_input(HWND window);
int pump_messages_keeping_input();
int pump_messages_for(uint32_t milliseconds);
int pump_messages_no_input_for(uint32_t milliseconds);
int discard_messages_in_range(HWND window, UINT first, UINT last);
int discard_input_messages();

bool post_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
bool post_command(HWND window, int command, LPARAM lparam);
bool broadcast_message(UINT message, WPARAM wparam, LPARAM lparam);
LRESULT send_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
bool send_message_timeout(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                          DWORD_PTR* result, UINT milliseconds, UINT flags);
// The flags send_message_timeout hands to the system: SMTO_BLOCK,
// SMTO_ABORTIFHUNG and SMTO_NOTIMEOUTIFNOTHUNG kept, SMTO_ERRORONEXIT added
// on Windows Vista and later.
constexpr UINT send_timeout_flag_mask = 0xB;
UINT send_message_timeout_flags(UINT flags);
LRESULT default_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
UINT register_window_message(const char* name);

// The timed pumps sleep with sleep_ms (process.h) and read the tick count
// with tick_now (ticks.h); tests replace those seams.
