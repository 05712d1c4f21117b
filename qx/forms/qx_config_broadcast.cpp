// The settings store's change broadcast (its registered messages are the
// window system's: qx/window/registered_messages.h).
#include "qx/forms/qx_config.h"

namespace {
BroadcastHook hook = nullptr;
}  // namespace

BroadcastHook broadcast_hook_set(BroadcastHook new_hook) {
  BroadcastHook old = hook;
  hook = new_hook;
  return old;
}

void broadcast_post(uint32_t code, int index) {
  if (hook) {
    hook(code, index);
    return;
  }
  PostMessageA(HWND_BROADCAST, broadcast_message(), static_cast<WPARAM>(code), static_cast<LPARAM>(index));
}
