/*
 * Drains the calling thread's message queue in bounded passes, for code that must keep windows
 * alive while it works. Three one-message functions differ in what they do with input: dispatch
 * it, drop it or leave it queued. A pass repeats one of them until it returns false, the closing
 * flag is set or the limit is reached, and the timed forms repeat passes with pauses between idle
 * ones. The registered key messages count as input throughout; the remaining functions post or
 * send messages.
 */
#include "qx/system/message_pump.h"

#include "qx/system/os_version.h"
#include "qx/system/process.h"
#include "qx/system/ticks.h"

namespace {

bool closing = false;
UINT key_up_message = 0;
UINT key_down_message = 0;

// Idle pauses grow 25, 27, 29 and so on up to 99, then stay at 100; a pass that handled something
// starts them again at 25.
constexpr uint32_t first_pause_ms = 25;
constexpr uint32_t pause_step_ms = 2;
constexpr uint32_t longest_pause_ms = 100;

// A registered message of 0 means none is set. Without that test, message 0 (WM_NULL) would count
// as a key.
bool is_key_message(UINT m) {
  return (m >= WM_KEYDOWN && m <= WM_UNICHAR) || (key_up_message && m == key_up_message) ||
         (key_down_message && m == key_down_message);
}

// The limit ends a pass even when handlers keep posting new messages. The closing flag is tested
// before each message, so a handler that sets it stops the pass. The null window means every
// window of this thread.
int pass(bool (*one)(HWND)) {
  int n = 0;
  while (n < pump_pass_limit && !closing && one(nullptr)) ++n;
  return n;
}

// At least one pass runs, and the time is checked only after a pass or pause, so the call can last
// longer than ms. The result counts the messages of all passes.
int timed(int (*one_pass)(), uint32_t ms) {
  if (ms == 0) return one_pass();
  uint32_t start = tick_now();
  uint32_t pause = first_pause_ms;
  int total = 0;
  for (;;) {
    int n = one_pass();
    if (n == 0) {
      sleep_ms(pause);
      pause += pause_step_ms;
      if (pause > longest_pause_ms) pause = longest_pause_ms;
    } else {
      total += n;
      pause = first_pause_ms;
    }
    if (tick_now() - start >= ms) return total;
  }
}

// A quit taken by a pump belongs to the loop that will end: it is posted
// again and the pass stops, so the program still exits.
bool quit_kept(const MSG& msg) {
  if (msg.message != WM_QUIT) return false;
  PostQuitMessage(static_cast<int>(msg.wParam));
  return true;
}

}  // namespace

bool is_window_system_closing() { return closing; }
void window_system_closing_set(bool value) { closing = value; }

void registered_key_messages_set(UINT key_up, UINT key_down) {
  key_up_message = key_up;
  key_down_message = key_down;
}

bool is_input_message(UINT m) {
  return is_key_message(m) || (m >= WM_MOUSEMOVE && m <= WM_MOUSEHWHEEL) ||
         (m >= WM_NCMOUSEMOVE && m <= 0xAD);
}

// False means an empty queue or a quit message; both end the pass that called it.
bool pump_one_message(HWND window) {
  MSG msg;
  if (!PeekMessageW(&msg, window, 0, 0, PM_REMOVE)) return false;
  if (quit_kept(msg)) return false;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
  return true;
}

// Input is removed without being dispatched or counted, and the search goes on until another kind
// of message turns up.
bool pump_one_message_no_input(HWND window) {
  MSG msg;
  while (PeekMessageW(&msg, window, 0, 0, PM_REMOVE)) {
    if (quit_kept(msg)) return false;
    if (is_input_message(msg.message)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    return true;
  }
  return false;
}

bool pump_one_message_keeping_input(HWND window) {
  // Posted, sent and paint messages only: the keys and clicks the system
  // queued stay where they are, in their order. A posted input message of
  // the framework's own waits with them.
  constexpr UINT non_input = PM_QS_POSTMESSAGE | PM_QS_PAINT | PM_QS_SENDMESSAGE;
  MSG msg;
  // Looks without removing, because a message taken out could not be put back in its old place.
  if (!PeekMessageW(&msg, window, 0, 0, PM_NOREMOVE | non_input)) return false;
  // An input message found here ends the pass, so messages queued behind it wait as well.
  if (is_input_message(msg.message)) return false;
  if (!PeekMessageW(&msg, window, 0, 0, PM_REMOVE | non_input)) return false;
  if (quit_kept(msg)) return false;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
  return true;
}

int pump_messages() { return pass(pump_one_message); }
int pump_messages_keeping_input() { return pass(pump_one_message_keeping_input); }
int pump_messages_no_input() { return pass(pump_one_message_no_input); }
int pump_messages_for(uint32_t ms) { return timed(pump_messages, ms); }
int pump_messages_no_input_for(uint32_t ms) { return timed(pump_messages_no_input, ms); }

int discard_messages_in_range(HWND window, UINT first, UINT last) {
  MSG msg;
  int n = 0;
  while (PeekMessageA(&msg, window, first, last, PM_REMOVE)) ++n;
  return n;
}

int discard_input_messages() {
  int n = discard_messages_in_range(nullptr, WM_KEYDOWN, WM_UNICHAR);
  // The test for 0 is essential: PeekMessage takes a range of 0 to 0 as no filter and would remove
  // messages of every kind.
  if (key_up_message) n += discard_messages_in_range(nullptr, key_up_message, key_up_message);
  if (key_down_message)
    n += discard_messages_in_range(nullptr, key_down_message, key_down_message);
  n += discard_messages_in_range(nullptr, WM_MOUSEMOVE, WM_MOUSEHWHEEL);
  n += discard_messages_in_range(nullptr, WM_NCMOUSEMOVE, WM_NCMBUTTONDBLCLK);
  return n;
}

bool post_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // A null window is refused because PostMessage would then post to the calling thread's own
  // queue.
  return window && PostMessageA(window, message, wparam, lparam);
}

bool post_command(HWND window, int command, LPARAM lparam) {
  return post_message(window, WM_COMMAND, static_cast<WPARAM>(command), lparam);
}

bool broadcast_message(UINT message, WPARAM wparam, LPARAM lparam) {
  return PostMessageA(HWND_BROADCAST, message, wparam, lparam);
}

LRESULT send_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // A result of 0 can be the window's own answer or mean that no window was given.
  return window ? SendMessageA(window, message, wparam, lparam) : 0;
}

UINT send_message_timeout_flags(UINT flags) {
  UINT kept = flags & send_timeout_flag_mask;
  // On these systems the send fails, instead of waiting out the time, when the receiving window is
  // destroyed or its thread ends. The flag is added after masking, so it does not depend on the
  // caller or the mask.
  if (os_is_vista_or_later()) kept |= SMTO_ERRORONEXIT;
  return kept;
}

bool send_message_timeout(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                          DWORD_PTR* result, UINT milliseconds, UINT flags) {
  DWORD_PTR answer = 0;
  bool ok = window && SendMessageTimeoutA(window, message, wparam, lparam,
                                          send_message_timeout_flags(flags), milliseconds,
                                          &answer) != 0;
  // The result is written on failure too, so a caller's old value does not remain; without a
  // window it is 0.
  if (result) *result = ok ? answer : (window ? answer : 0);
  return ok;
}

LRESULT default_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The default procedure must match the window's own character set, or text carried by messages
  // such as WM_SETTEXT would be misread.
  return IsWindowUnicode(window) ? DefWindowProcW(window, message, wparam, lparam)
                                 : DefWindowProcA(window, message, wparam, lparam);
}

// The same name gives the same number in every program of the session; 0 means failure.
UINT register_window_message(const char* name) { return RegisterWindowMessageA(name); }
