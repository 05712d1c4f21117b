// The forms layer's part in the window system: the standard controls'
// factories, boxes and balloon help (stdcontrols_install), the skin colours and
// textures the frame and the backgrounds paint with, the skin reload of
// the settings broadcast, skin stepping, and the Interface menu's
// submenus. Installed once by the settings start-up (config_startup).
#pragma once

void forms_hooks_install();
// The settings, skin, window-position, global message and file-created
// steps of the controls' developer tools (developer_hooks_forms.cpp); part
// of forms_hooks_install.
void developer_hooks_forms_install();
