// What the form window needs of its combo boxes, which this layer cannot
// name: whether one is static, its list's selected value and remembering
// its text in its history. The standard controls fill the hooks at
// start-up; until then a combo box counts as editable, selects nothing
// (value -1) and remembers nothing. Also the window's two walks that use
// them: remembering the history texts when a dialog is accepted, and the
// skin-change step of a focused static combo box.
// Main thread only.
#pragma once

#include <cstdint>

class Control;
class FormWindow;

struct ComboWindowHooks {
  bool (*is_static)(Control* combo) = nullptr;
  int32_t (*selected_value)(Control* combo) = nullptr;
  void (*remember_text)(Control* control) = nullptr;
};

// The hooks in force; setting answers the hooks before.
ComboWindowHooks combo_window_hooks_set(const ComboWindowHooks& hooks);
const ComboWindowHooks& combo_window_hooks();

// The selected value of a combo box's list (-1 without the hook).
int32_t combo_selected_value(Control* combo);

// Every control of the window that keeps a history remembers its text.
void form_window_remember_history_texts(FormWindow& window);

// The skin changed: a focused static combo box switches its highlight off
// and runs its focus change again, so its focus look is drawn anew.
void form_window_combo_skin_step(FormWindow& window);
