// The reload hooks of the settings broadcast.
#include "qx/window/window_reload_hooks.h"

#include "qx/window/window_settings.h"

namespace {

// Keeps one shared pair of reload functions, starting with a skin reload that does nothing and a
// setting reload through the settings store, and calls through it.
void no_skin_reload() {}

bool store_setting_reload(int index) { return window_settings_store().reload(index); }

WindowReloadHooks& current() {
  static WindowReloadHooks hooks{no_skin_reload, store_setting_reload};
  return hooks;
}

}  // namespace

WindowReloadHooks window_reload_hooks_set(const WindowReloadHooks* hooks) {
  WindowReloadHooks previous = current();
  if (!hooks) {
    current() = WindowReloadHooks{no_skin_reload, store_setting_reload};
    return previous;
  }
  // A null entry keeps the function installed at that moment, so one hook can be replaced alone.
  if (hooks->skin_reload) current().skin_reload = hooks->skin_reload;
  if (hooks->setting_reload) current().setting_reload = hooks->setting_reload;
  return previous;
}

void window_skin_reload() { current().skin_reload(); }

bool window_setting_reload(int index) { return current().setting_reload(index); }
