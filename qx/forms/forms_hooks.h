// The forms layer's part in the window system: the skin colours and
// textures the frame and the backgrounds paint with, the skin reload of
// the settings broadcast, skin stepping, and the Interface menu's
// submenus. Installed once by the settings start-up (config_startup).
#pragma once

void forms_hooks_install();
