// Control: key handling on the base level: the control's own keys, F1 and
// the context-menu keys, and the route between the active child, the owner
// and the control itself.
#include "qx/controls/control.h"
#include "qx/window/key_tables.h"
#include "qx/window/keyboard_input.h"

bool Control::key_handle(int key, int modifiers) {
  if (key_down(key, modifiers)) return true;
  if (!control_is_alive(this)) return false;
  int mods = modifiers & static_cast<int>(input_modifier_mask);
  if (key == key_f10 && mods == static_cast<int>(input_shift)) {
    context_menu_popup(Rect(INT_MIN, INT_MIN, INT_MIN, INT_MIN), 0);
    return true;
  }
  if (key == key_f1 && mods == 0) return command_run(command_help_item, 0, nullptr);
  return false;
}

bool Control::key_route(int key, int modifiers) {
  if ((flags & control_active_child_keys_first) && active_child && control_is_alive(active_child)) {
    if (active_child->key_handle(key, modifiers)) return true;
    if (!control_is_alive(this)) return true;
  }
  Control* o = owner();
  if (o && (flags & control_inplace_editor)) {
    if (o->key_handle(key, modifiers)) return true;
    if (!control_is_alive(this)) return true;
  }
  if (key_handle(key, modifiers)) return true;
  if (!control_is_alive(this)) return true;
  if (key == key_context_menu && (modifiers & static_cast<int>(input_modifier_mask)) == 0) {
    Control* target = active_child && control_is_alive(active_child) ? active_child : this;
    target->context_menu_popup(Rect(INT_MIN, INT_MIN, INT_MIN, INT_MIN), 0);
    return true;
  }
  return false;
}
