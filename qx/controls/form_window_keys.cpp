// FormWindow: the first stop of a keystroke: the captured or focus
// control's accelerators, the window's and owners' key hooks, the control's
// own route, the window's keys, mnemonics, Tab and Enter, Ctrl+Tab.
#include "qx/controls/form_window.h"
#include "qx/controls/page_step_hooks.h"
#include "qx/window/keyboard_input.h"

namespace {

uint64_t accelerator_key(int key, int modifiers) {
  return static_cast<uint32_t>(key) | (static_cast<uint64_t>(modifiers & input_modifier_mask) << 32);
}

int upper_ascii(int key) { return (key >= 'a' && key <= 'z') ? key - 'a' + 'A' : key; }

}  // namespace

void control_accelerator_add(Control* control, int key, int modifiers, int command) {
  if (!control) return;
  // The table gets its buckets with the first accelerator.
  if (control->accelerators.value_find(accelerator_key(key, modifiers)) == nullptr && control->accelerators.count == 0)
    control->accelerators.init_capacity(8);
  control->accelerators.set(accelerator_key(key, modifiers), command);
}

bool FormWindow::key_to_control(Control* target, int key, int modifiers) {
  // Step 1: the control's accelerators.
  if (!(target->flags2 & control2_accelerators_off)) {
    if (int32_t* command = target->accelerators.value_find(accelerator_key(key, modifiers))) {
      target->command_run(*command, 1, target);
      return true;
    }
  }
  // Step 2: the window's hook.
  if (control_key_hook(target, key, modifiers)) return true;
  if (!is_alive(this) || !control_is_alive(target)) return true;
  // Step 3: the owners, outward from the deepest active subcontrol.
  for (Control* c = target->active_leaf(); c; c = c->owner()) {
    Control* o = c->owner();
    if (!o) break;
    if (o->subcontrol_key(reinterpret_cast<ControlArg>(target), key, modifiers)) return true;
    if (!is_alive(this) || !control_is_alive(target) || !control_is_alive(c)) return true;
  }
  // Step 4: the control's own route.
  return target->key_route(key, modifiers);
}

bool FormWindow::key_first(int key, int flags) {
  int modifiers = flags & static_cast<int>(input_modifier_mask);
  if (Control* target = captured_control ? captured_control : focus_control) {
    if (key_to_control(target, key, flags)) return true;
    if (!is_alive(this)) return true;
  }
  if (on_key(key, flags)) return true;
  if (!is_alive(this)) return true;
  if (mnemonic_key(key, flags)) return true;
  if (!is_alive(this)) return true;
  if (!(modifiers & (input_ctrl | input_alt))) {
    if (key == key_tab) {
      focus_cycle(!(modifiers & input_shift));
      return true;
    }
    // Enter presses the default button, which comes with the buttons.
    if (key == key_enter && !(modifiers & input_shift) && default_button_press()) return true;
    return false;
  }
  if (modifiers == static_cast<int>(input_ctrl) && key == key_tab) return page_step(false);
  if (modifiers == static_cast<int>(input_ctrl | input_alt) && upper_ascii(key) == 'G') {
    debug_window_open();
    return true;
  }
  return false;
}

bool FormWindow::mnemonic_key(int key, int flags) {
  if ((flags & 7) != mnemonic_modifiers) return false;
  int upper = upper_ascii(key);
  for (Control* c = controls_head; c;) {
    Control* next = c->window_next;
    if (c->hotkey_handle(upper)) return true;
    if (!is_alive(this)) return true;
    if (!control_is_alive(c) || c->window != this) return false;
    c = next;
  }
  return false;
}

PageStepHooks page_step_hooks;

namespace {

bool page_steppable(const Control* c) {
  return (c->kind == control_kind_drawer || c->kind == control_kind_paged) && c->is_visible();
}

}  // namespace

// The nearest drawer or paged control on the focus control's owner chain,
// else the first in the window, takes one step.
bool FormWindow::page_step(bool backward) {
  Control* target = nullptr;
  for (Control* c = focus_control; c && !target; c = c->owner())
    if (page_steppable(c)) target = c;
  for (Control* c = controls_head; c && !target; c = c->window_next)
    if (page_steppable(c)) target = c;
  if (!target) return false;
  if (page_step_hooks.step) page_step_hooks.step(target, backward ? -1 : 1);
  return true;
}
