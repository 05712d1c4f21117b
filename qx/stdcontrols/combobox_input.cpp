// ComboboxControl: keys, the mouse, the drop-down button, the wheel and
// auto-completion (combobox.h).
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/balloon_help.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/system/sound.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/window_settings.h"

namespace {

bool inside_table(const Control* box) {
  // Climbs the whole chain of owners, so a box nested deeper in a table counts as well.
  for (const Control* o = box->owner(); o; o = o->owner())
    if (o->kind == control_kind_table) return true;
  return false;
}

bool is_ascii_letter(int key) { return (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z'); }

}  // namespace

// ---- keys ----

bool ComboboxControl::key_down(int key, int modifiers) {
  // The masked value serves only the tests here; the list and the editbox get the modifiers
  // unmasked.
  int mods = modifiers & static_cast<int>(input_modifier_mask);
  // Step 1: Delete clears a static box's choice.
  if (key == key_delete && mods == 0 && is_static() && (combo_flags & combo_clear_offered) && !is_dropped()) {
    choice_clear(combo_reason_delete_key);
    return true;
  }
  // Step 2: the keys that open the list.
  if (mods == 0 && !is_dropped()) {
    // Inside a table the down arrow is not taken for opening the list, and Enter opens it instead.
    // The "|| true" reports the key as used even when the list did not open.
    bool in_table = inside_table(this);
    if (key == key_arrow_down && !(combo_flags & combo_no_down_key) && !in_table) return dropdown_open() || true;
    if (key == key_enter && in_table && !is_multi_line()) return dropdown_open() || true;
    if (is_static() && is_ascii_letter(key)) {
      // Opening the list can destroy the box, so the jump to the letter's first entry waits for
      // the check.
      int32_t serial_before = serial;
      dropdown_open();
      if (!control_is_alive(this) || serial != serial_before) return true;
      list.jump_to_initial(key);
      return true;
    }
  }
  // Step 3: the open list takes the keys.
  if (is_dropped()) return list.key_down(key, modifiers);
  return EditboxControl::key_down(key, modifiers);
}

// ---- the mouse ----

bool ComboboxControl::mouse_left_down(int x, int y, int keys) {
  // The window offers the press to the box first: one on the button is
  // the button's.
  if (dropdown_button.is_visible() && dropdown_button.rect.contains(Point(x, y)) && !(flags & control_disabled)) {
    // Passes the button's address as the source, the form by which subcontrol_event recognises it,
    // so a press found here and one reported by the button take the same path.
    subcontrol_event(reinterpret_cast<ControlArg>(&dropdown_button));
    return true;
  }
  if (!is_static()) return EditboxControl::mouse_left_down(x, y, keys);
  if (flags & control_disabled) {
    sound_play_error();
    return false;
  }
  // Taking the focus can run code that destroys the box. The press still counts as handled then,
  // but no member is touched.
  int32_t serial_before = serial;
  focus_set(true);
  if (!control_is_alive(this) || serial != serial_before) return true;
  if (is_dropped())
    dropdown_close();
  else
    dropdown_open();
  return true;
}

void ComboboxControl::subcontrol_event(ControlArg source) {
  // Events from other subcontrols belong to the editbox.
  if (source != reinterpret_cast<ControlArg>(&dropdown_button)) {
    EditboxControl::subcontrol_event(source);
    return;
  }
  int32_t serial_before = serial;
  focus_set(true);
  if (!control_is_alive(this) || serial != serial_before) return;
  list.list_flags &= ~list_no_hover;
  dropdown_toggle();
}

bool ComboboxControl::button_pressed(Control* button) {
  return button == &dropdown_button || EditboxControl::button_pressed(button);
}

void ComboboxControl::mouse_outside_button(ControlArg, ControlArg) {
  if (list.vbar.press_state) list.vbar.press_end();
  dropdown_button.pressed_set(false, 0);
}

void ComboboxControl::activate() {
  if (is_static())
    dropdown_open();
  else
    EditboxControl::activate();
}

// ---- the wheel ----

bool ComboboxControl::wheel(int x, int y, double delta) {
  // A closed list steps the choice without opening. The settings and the pointer's position matter
  // only then; an open list gets the wheel whatever they are.
  if (!is_visible_enabled()) return false;
  if (is_multi_line()) return EditboxControl::wheel(x, y, delta);
  if (list.count() == 0) return false;
  if (is_dropped()) return list.wheel(x, y, delta);
  if (window_setting_bool(setting_combo_ignore_wheel) || !rect.contains(Point(x, y))) return false;
  int index = list.current;
  // Without a valid current entry, as after typing, the step starts from the entry whose text
  // matches the edit text.
  if (!list.entry_get(index)) {
    kept_index = -1;
    index = text_mode() == editbox_mode_utf16 ? list.find_text_w(text_w_cstr()) : list.find_text(text().c_str());
  } else {
    kept_index = index;
  }
  // From entry 4 a positive delta goes to 5 and a negative one to 3; with no starting entry the
  // first is taken. A step past the end is not clamped: select_index_notify finds no entry there
  // and sends nothing.
  int target = !list.entry_get(index) ? 0 : (delta > 0 ? index + 1 : index - 1);
  int32_t serial_before = serial;
  select_index_notify(target, combo_reason_wheel);
  if (!control_is_alive(this) || serial != serial_before) return true;
  balloon_help_hide();
  return true;
}

// ---- auto-completion ----

void ComboboxControl::char_typed(int character, int typed_flags) {
  // The character must be in the text before completion looks for a prefix.
  EditboxControl::char_typed(character, typed_flags);
  auto_complete_run();
}

void ComboboxControl::auto_complete_run() {
  // Completes only with the caret at the end and nothing selected, so text being edited in the
  // middle is left alone.
  if (!auto_complete || has_selection() || !caret_at_end()) return;
  int typed = text_length();
  if (typed == 0) return;
  bool wide = text_mode() == editbox_mode_utf16;
  int found = wide ? list.find_prefix_w(text_w_cstr()) : list.find_prefix(text().c_str());
  ListboxEntry* e = list.entry_get(found);
  if (!e) return;
  if (wide) {
    // Works on a copy, since to_wide changes the string it is called on.
    String source = e->text_w;
    if (source.is_empty()) {
      source = e->text;
      source.to_wide(code_page_get());
    }
    // An entry no longer than the typed text has nothing to add.
    if (source.length_w() <= typed) return;
    // This goes straight to the layout, so caret_line and the scrollbars are brought up to date by
    // hand.
    layout.text_append_w(source.c_str_w() + typed);
    caret_line = -1;
    scrollbars_refresh();
  } else {
    if (e->text.length <= typed) return;
    text_append(String(e->text.c_str() + typed), false);
  }
  // Selects just the added part, from the end back to what was typed. After "ap" with the entry
  // "apple", "ple" is appended and the selection runs from 5 to 2, so further typing replaces it.
  selection_set(text_length(), typed);
}
