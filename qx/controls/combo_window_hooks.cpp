// The form window's combo-box hooks and the walks that use them
// (combo_window_hooks.h).
#include "qx/controls/combo_window_hooks.h"

#include "qx/controls/form_window.h"

namespace {

// Every hook starts null, so each use below tests its pointer before calling.
ComboWindowHooks combo_hooks_in_force;

}  // namespace

// Replaces the whole table, so a hook left null in the argument is switched off; passing the
// result back in restores the former set.
ComboWindowHooks combo_window_hooks_set(const ComboWindowHooks& hooks) {
  ComboWindowHooks before = combo_hooks_in_force;
  combo_hooks_in_force = hooks;
  return before;
}

const ComboWindowHooks& combo_window_hooks() { return combo_hooks_in_force; }

int32_t combo_selected_value(Control* combo) {
  return combo && combo_hooks_in_force.selected_value ? combo_hooks_in_force.selected_value(combo) : -1;
}

void form_window_remember_history_texts(FormWindow& window) {
  if (!combo_hooks_in_force.remember_text) return;
  for (Control* c = window.controls_head; c;) {
    Control* next = c->window_next;
    if (c->history_kept()) {
      combo_hooks_in_force.remember_text(c);
      // The hook may end the window or the control. If either died, or the control left this
      // window, the walk stops and later controls are not remembered.
      if (!WindowBase::is_alive(&window)) return;
      if (!control_is_alive(c) || c->window != &window) return;
    }
    c = next;
  }
}

void form_window_combo_skin_step(FormWindow& window) {
  Control* f = window.focus_control;
  if (!f || !control_is_alive(f) || f->kind != control_kind_combobox) return;
  if (!combo_hooks_in_force.is_static || !combo_hooks_in_force.is_static(f)) return;
  f->highlight_set(false, 0);
  // Tested again because the virtual highlight_set may have destroyed the control.
  if (control_is_alive(f)) f->focus_changed(true);
}
