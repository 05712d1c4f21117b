// The character-set combo boxes (code_page_combo.h).
#include "qx/composite/code_page_combo.h"

#include "qx/composite/chooser_hooks.h"
#include "qx/system/sound.h"
#include "qx/window/stock_pictures.h"

CodePageComboboxControl::CodePageComboboxControl() {
  editable_set(false);
  list_mode_set(combo_mode_number);
}

ButtonControl* CodePageComboboxControl::feature_button_add() {
  // The button carries the same command id that menu_command handles.
  return feature_button_append("", code_page_command_character_map, "Display the characters in this character set.",
                               code_page_feature_flags, stock_picture_named("Preview"), nullptr);
}

bool CodePageComboboxControl::menu_command(int command) {
  if (command != code_page_command_character_map) return ComboboxControl::menu_command(command);
  character_map_show();
  return true;
}

void CodePageComboboxControl::character_map_show() {
  // The hook is looked up at each call, so one installed after the control was made still works.
  if (!chooser_hooks.character_map_run) {
    sound_play_error();
    return;
  }
  Rect placement;
  window_rect_get(placement);
  chooser_hooks.character_map_run(this, placement, selected_charset());
}

CommonCodePageComboboxControl::CommonCodePageComboboxControl() {
  // fill is virtual, but during construction the call reaches this class's version, not that of a
  // class derived from it.
  fill();
  default_value = Var(code_page_combo_default);
}

void CommonCodePageComboboxControl::fill() {
  add_common_charsets();
  // Sorting comes before the selection, and the selection goes by value, so the default is found
  // wherever sorting puts it.
  list.sort();
  select_by_id(code_page_combo_default);
}
