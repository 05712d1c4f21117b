// The forms layer's part in the window system: the standard controls'
// factories, boxes and balloon help (stdcontrols_install), the control
// layer's popup-menu window and keyboard hook (controls_hooks_install), the
// skin colours and textures the frame and the backgrounds paint with, the
// skin reload of the settings broadcast, skin stepping, the Interface
// menu's submenus, the dialogs of the lower layers and the edit-box entries
// of the form compiler (FormEditboxHooks). Installed by the settings
// start-up (config_startup), which the window system's start runs: the
// program's plug points of these layers are filled there. Calling it again
// changes nothing.
#pragma once

class EditboxControl;
class Menu;
class WindowBase;

void forms_hooks_install();
// The fillers of the Interface and Skins submenus (WindowCommandHooks'
// interface_menu_fill and skins_menu_fill): the Interface menu's check
// marks and the list of skins.
void forms_interface_menu_fill(WindowBase* window, Menu* menu);
void forms_skins_menu_fill(WindowBase* window, Menu* menu);
// The fillers of FormEditboxHooks: an `incdec` field's spin buttons with
// its stepping mode (EditboxControl::spin_buttons_add) and a `password`
// field's compact style (EditboxControl::password_set).
void form_editbox_spin_buttons(EditboxControl* box, int step_mode);
void form_editbox_compact_style(EditboxControl* box);
// The settings, skin, window-position, global message and file-created
// steps of the controls' developer tools (developer_hooks_forms.cpp); part
// of forms_hooks_install.
void developer_hooks_forms_install();
