// The settings store's registered window messages and the change broadcast.
#include "qx/forms/qx_config.h"

namespace {
UINT end_idle = 0;
UINT tray = 0;
UINT broadcast = 0;
BroadcastHook hook = nullptr;
}  // namespace

void register_config_messages() {
  end_idle = RegisterWindowMessageA("Quillox End-Idle Message");
  tray = RegisterWindowMessageA("Quillox Tray Message");
  broadcast = RegisterWindowMessageA("Quillox Broadcast Message 3");
}

UINT end_idle_message() { return end_idle; }
UINT tray_message() { return tray; }
UINT broadcast_message() {
  if (!broadcast) register_config_messages();
  return broadcast;
}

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
