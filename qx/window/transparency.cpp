// Window transparency and fades.
#include "qx/window/transparency.h"

#include "qx/core/numeric.h"
#include "qx/system/message_pump.h"
#include "qx/window/message_handlers.h"
#include "qx/window/window_base.h"
#include "qx/window/window_seams.h"
#include "qx/window/window_timers.h"

namespace {

// Turns a transparency fraction (0 opaque, 1 invisible) into a window alpha, and builds fades from
// repeated calls of that one operation. fade_start sets state, start tick and timer; fade_step
// derives the current value from the elapsed time; fade_finish clears the state and applies the
// stored percentage again. That percentage is the fade's target and is not changed by
// transparency_apply. The flag here is separate from the pointer because a replaced entry may
// itself be null.
bool entry_replaced = false;
LayeredAttributesFunction replaced_entry = nullptr;

LayeredAttributesFunction system_entry() {
  static bool looked_up = false;
  static LayeredAttributesFunction entry = nullptr;
  if (!looked_up) {
    // Set before the lookup, so a failed one is not repeated.
    looked_up = true;
    if (HMODULE user32 = GetModuleHandleW(L"user32.dll"))
      entry = reinterpret_cast<LayeredAttributesFunction>(
          reinterpret_cast<void*>(GetProcAddress(user32, "SetLayeredWindowAttributes")));
  }
  return entry;
}

constexpr int alpha_opaque = 255;

// The fade's duration in milliseconds (0: none).
int fade_duration(WindowBase* w) {
  return w->fade_state == fade_out ? w->hide_animation_wanted() : w->show_animation_wanted();
}

}  // namespace

LayeredAttributesFunction layered_attributes_entry() {
  return entry_replaced ? replaced_entry : system_entry();
}

void layered_attributes_entry_set(LayeredAttributesFunction entry) {
  entry_replaced = true;
  replaced_entry = entry;
}

void layered_attributes_entry_reset() {
  entry_replaced = false;
  replaced_entry = nullptr;
}

bool transparency_available() { return layered_attributes_entry() != nullptr; }

bool WindowBase::transparency_possible() const {
  return transparency_available() && hwnd && !state_has(state_own_dc);
}

bool WindowBase::transparency_apply(double fraction) {
  LayeredAttributesFunction set_attributes = layered_attributes_entry();
  if (!set_attributes || !hwnd || state_has(state_own_dc)) return false;
  double scaled = (1.0 - fraction) * alpha_opaque;
  // Values outside 0 to 1 are clamped and the rest is truncated: 0.25 gives 191.25, hence alpha
  // 191.
  int alpha = scaled <= 0 ? 0 : scaled >= alpha_opaque ? alpha_opaque : static_cast<int>(scaled);
  LONG_PTR ex_style = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
  // Windows accepts the attributes only on a layered window, so the style goes on first. An opaque
  // value does not add it.
  if (alpha != alpha_opaque && !(ex_style & WS_EX_LAYERED))
    SetWindowLongPtrW(hwnd, GWL_EXSTYLE, ex_style | WS_EX_LAYERED);
  if (set_attributes(hwnd, 0, static_cast<BYTE>(alpha), LWA_ALPHA)) return true;
  // Also reached for an opaque value on a window that is not layered, where the call fails. Taking
  // the style off keeps the window from staying layered without attributes.
  SetWindowLongPtrW(hwnd, GWL_EXSTYLE, GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_LAYERED));
  return false;
}

bool WindowBase::transparency_set(double fraction) {
  bool applied = transparency_apply(fraction);
  // The percentage is stored even when applying failed, so transparency_reapply can use it later.
  transparency = round_to_int(fraction * 100.0);
  return applied;
}

bool WindowBase::transparency_reapply() { return transparency_apply(transparency / 100.0); }

// ---- fades (slots 64, 66 and 67) ----

bool WindowBase::fade_start(int state_wanted) {
  // The state must be set first, because fade_duration chooses the show or hide time by it.
  fade_state = static_cast<uint8_t>(state_wanted);
  if (fade_duration(this) <= 0 || !transparency_possible()) {
    fade_state = fade_none;
    return false;
  }
  fade_start_tick = window_tick_count();
  if (state_wanted == fade_in) transparency_apply(1.0);
  window_timer_stop(this, timer_fade);
  window_timer_start(this, timer_fade, fade_timer_period_ms);
  return true;
}

void WindowBase::fade_step() {
  if (fade_state == fade_none) return;
  int duration = fade_duration(this);
  if (duration <= 0) {
    fade_finish();
    return;
  }
  double x = static_cast<double>(window_tick_count() - fade_start_tick) / duration;
  if (x < 0 || x >= 1) {
    fade_finish();
    return;
  }
  double weight = fade_state == fade_in ? x * x : 1 - x * x;
  double target = transparency / 100.0;
  // With a target of 0.2 and half the time gone, a fade-in has weight 0.25 and shows 0.8; a
  // fade-out has weight 0.75 and shows 0.4.
  transparency_apply(1.0 + (target - 1.0) * weight);
}

void WindowBase::fade_finish() {
  uint8_t was = fade_state;
  // Cleared before ShowWindow, which sends messages: a fade_step run from them then returns at
  // once.
  fade_state = fade_none;
  window_timer_stop(this, timer_fade);
  if (!hwnd) return;
  // Hidden before the final transparency applies, so that the window does
  // not flash opaque at the end of a fade-out.
  if (was == fade_out) ShowWindow(hwnd, SW_HIDE);
  transparency_reapply();
}

// True means that no fade began; hide_begin reports the same way.
bool WindowBase::show_begin() { return !fade_start(fade_in); }

bool WindowBase::hide_begin() {
  if (!fade_start(fade_out)) return true;
  SetCursor(arrow_cursor ? arrow_cursor : LoadCursor(nullptr, IDC_ARROW));
  return false;
}

void WindowBase::animation_wait() {
  uint32_t started = GetTickCount();
  // Pumping messages can destroy the window, so it is checked before each access to its members.
  while (is_alive(this) && fade_state != fade_none) {
    fade_step();
    if (!is_alive(this) || fade_state == fade_none) break;
    uint32_t allowed = static_cast<uint32_t>(fade_duration(this)) + fade_wait_slack_ms;
    // The unsigned difference stays right when the tick count wraps.
    if (GetTickCount() - started > allowed) {
      fade_finish();
      break;
    }
    pump_messages_no_input();
    Sleep(fade_timer_period_ms);
  }
}

void fade_timer(WindowBase* window) {
  if (window->fade_state == fade_none)
    window_timer_stop(window, timer_fade);
  else
    window->fade_step();
}
