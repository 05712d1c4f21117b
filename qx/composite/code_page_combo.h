// CodePageComboboxControl: a drop-down-only combo box of the character sets
// the framework offers, with an optional feature button (and the menu
// command 11383) that opens the character map of the chosen set.
// CommonCodePageComboboxControl fills itself with the offered sets, sorted
// by name, valued by their font character sets, "System Default" (1)
// chosen. Main thread only.
#pragma once

#include <cstdint>

#include "qx/stdcontrols/combobox.h"

// The command that shows the character map of the chosen set.
constexpr int code_page_command_character_map = 11383;
// The feature button's flags.
constexpr uint32_t code_page_feature_flags = 514;
// The value of "System Default" and of no choice.
constexpr int32_t code_page_combo_default = 1;

class CodePageComboboxControl : public ComboboxControl {
 public:
  CodePageComboboxControl();

  // Adds the entries.
  virtual void fill() = 0;
  // The character-map button: no caption, 11383, the preview picture.
  ButtonControl* feature_button_add();
  // 11383 opens the character map; other ids go to the combo box.
  bool menu_command(int command) override;
  // Shows the character map over the control for the chosen set (the
  // error sound when no character map is installed).
  void character_map_show();
};

class CommonCodePageComboboxControl : public CodePageComboboxControl {
 public:
  CommonCodePageComboboxControl();
  void fill() override;
};
