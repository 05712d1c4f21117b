// Control: saving and loading a control's options and value in a settings
// store under keys made from its name, and the window's walks that save
// and load every control.
//
// The value is stored under the name itself, the font size step under the
// name followed by "_FS". A control without a name saves and loads nothing.
// Enciphered values use the settings cipher; an empty one is stored as it
// is.
#include "qx/controls/control.h"
#include "qx/controls/form_window.h"
#include "qx/core/xml.h"
#include "qx/forms/qx_config.h"
#include "qx/system/settings_store.h"

namespace {

constexpr const char* font_step_suffix = "_FS";
constexpr int font_step_lowest = -2;
constexpr int font_step_highest = 3;

bool exchange_value(Control& control, SettingsStore& store, Var& value) {
  if (control.flags2 & control2_value_escaped) return store.exchange_escaped(control.name.c_str(), value);
  return store.exchange(control.name.c_str(), value);
}

}  // namespace

bool Control::state_save(SettingsStore& store) {
  // Only the leader of a font-size group (or an ungrouped control) keeps
  // the step: reading it reaches the members.
  if (!(flags2 & control2_font_steps) || group_leader || name.is_empty()) return true;
  String key = name;
  key.append(font_step_suffix);
  if (store.writing) {
    Var step;
    step.char_set(font_step);
    store.exchange(key.c_str(), step);
    return true;
  }
  int step = 0;
  store.exchange_int(key.c_str(), &step);
  if (step < font_step_lowest) step = font_step_lowest;
  if (step > font_step_highest) step = font_step_highest;
  font_step_set(step, true);
  return true;
}

bool Control::state_load(SettingsStore& store) {
  if (name.is_empty()) return false;
  if (store.writing) {
    Var value;
    value_get(value);
    if (encrypted && value.type == VAR_STRING && !value.str.is_empty()) encipher_setting_text(value.str, 0);
    return exchange_value(*this, store, value);
  }
  // A missing entry leaves the default in place.
  Var value(default_value);
  bool exchanged = exchange_value(*this, store, value);
  if (encrypted && value.type == VAR_STRING && !value.str.is_empty()) decipher_setting_text(value.str, 0);
  value_set(value);
  return exchanged;
}

void Control::state_save_all(SettingsStore& store) {
  if (flags2 & control2_state_not_saved) return;
  state_save(store);
  if (!control_is_alive(this)) return;
  int cursor;
  for (Control* sub = subcontrol_first(cursor); sub; sub = subcontrol_next(cursor)) sub->state_save_all(store);
}

bool Control::state_save_named(SettingsStore& store, const char* key) {
  name.assign(key ? key : "");
  bool result = state_save(store);
  if (control_is_alive(this)) name = String();
  return result;
}

bool Control::state_load_named(SettingsStore& store, const char* key) {
  name.assign(key ? key : "");
  bool result = state_load(store);
  if (control_is_alive(this)) name = String();
  return result;
}

// ---- the window's walks ----

void FormWindow::control_states_save(SettingsStore& store) {
  for (Control* c = controls_head; c;) {
    Control* next = c->window_next;
    if (!(c->flags2 & control2_state_not_saved)) {
      c->state_save(store);
      if (!is_alive(this)) return;
      if (control_is_alive(c) && c->window == this)
        next = c->window_next;
      else if (next && (!control_is_alive(next) || next->window != this))
        break;
    }
    c = next;
  }
  if (store.writing) return;
  controls_restyle();
  controls_metrics_invalidate();
  relayout_post();
}

bool FormWindow::control_matches_state_mask(Control* control, uint32_t mask) {
  if (mask == state_mask_all) return true;
  for (int i = 0; i < control->load_groups.count; ++i)
    if (static_cast<uint32_t>(*control->load_groups.at(i)) == mask) return true;
  return false;
}

void FormWindow::control_states_load(SettingsStore& store, uint32_t mask) {
  for (Control* c = controls_head; c; c = c->window_next) {
    c->state_load_prepare();
    if (!is_alive(this)) return;
    if (!control_is_alive(c) || c->window != this) break;
  }
  for (Control* c = controls_head; c;) {
    Control* next = c->window_next;
    if (!(c->flags2 & control2_state_not_loaded) && control_matches_state_mask(c, mask)) {
      c->state_load(store);
      if (!is_alive(this)) return;
      if (control_is_alive(c) && c->window == this)
        next = c->window_next;
      else if (next && (!control_is_alive(next) || next->window != this))
        break;
    }
    c = next;
  }
}

// ---- a whole window ----

namespace {

// Runs the step inside the section, or on the store itself with
// state_store_as_is; nothing when the section cannot be entered.
template <typename Step>
bool in_section(SettingsStore& store, const char* section, bool as_is, Step step) {
  if (as_is) {
    step();
    return true;
  }
  if (!store.enter(section)) return false;
  step();
  store.go_up();
  return true;
}

}  // namespace

bool FormWindow::state_exchange(SettingsStore& store, uint32_t exchange_flags) {
  const bool as_is = (exchange_flags & state_store_as_is) != 0;
  // The window's own options and its position.
  const uint32_t both = state_skip_options | state_skip_position;
  if ((exchange_flags & both) != both) {
    in_section(store, "Window", as_is, [&] {
      if (!(exchange_flags & state_skip_options)) options_exchange(store);
      if (!(exchange_flags & state_skip_position)) exchange_position(store, "WindowPosition");
    });
    if (!is_alive(this)) return false;
  }
  // The controls' options.
  if (!(exchange_flags & state_skip_controls)) {
    in_section(store, "Controls", as_is, [&] { control_states_save(store); });
    if (!is_alive(this)) return false;
  }
  // The controls' values; a reading store without them gives every control
  // its default.
  if (exchange_flags & state_values) {
    if (!in_section(store, "States", as_is, [&] { control_states_load(store, state_mask_all); }) && !store.writing) {
      XML_Document empty;
      control_states_load(empty, state_mask_all);
    }
  }
  return is_alive(this);
}
