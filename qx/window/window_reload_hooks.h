// What a window runs when a settings broadcast asks it to read the skin or
// one setting again.
//
// The skin layer registers its colour reload here (until it does, a skin
// reload reads nothing); the setting reload is the settings store's
// (window_settings.h). Tests install recorders. Main thread only.
#pragma once

struct WindowReloadHooks {
  void (*skin_reload)() = nullptr;
  bool (*setting_reload)(int index) = nullptr;
};

// Installs the hooks (null entries keep the defaults; null restores both);
// returns the ones installed before.
WindowReloadHooks window_reload_hooks_set(const WindowReloadHooks* hooks);
void window_skin_reload();
bool window_setting_reload(int index);
