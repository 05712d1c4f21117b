// The edit box that renames a popup menu's option in place: Enter and
// Escape end the rename, Up and Down move to the neighbouring option; every
// other key is the edit box's. menu_rename_editbox_install makes it the
// menu window's rename editor.
#pragma once

#include "qx/stdcontrols/editbox.h"

class MenuWindow;

class MenuRenameEditbox : public EditboxControl {
 public:
  bool key_down(int key, int modifiers) override;
};

// The option's text as the editor shows it: "&&" is one '&', a single '&'
// (the mnemonic's mark) is left out.
String menu_rename_shown_text(const String& option_text);
// Makes the editor over r in the menu window, its text selected and focused.
Control* menu_rename_editbox_make(MenuWindow* window, const Rect& r, const String& option_text);
void menu_rename_editbox_install();
