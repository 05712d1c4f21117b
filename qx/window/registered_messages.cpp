// The framework's registered window messages.
#include "qx/window/registered_messages.h"

namespace {
// 0 marks a message not yet registered; the system hands out values from 0xC000 to 0xFFFF.
UINT end_idle = 0;
UINT tray = 0;
UINT broadcast = 0;
}  // namespace

void register_config_messages() {
  end_idle = RegisterWindowMessageA("Quillox End-Idle Message");
  tray = RegisterWindowMessageA("Quillox Tray Message");
  broadcast = RegisterWindowMessageA("Quillox Broadcast Message 3");
}

UINT end_idle_message() { return end_idle; }
UINT tray_message() { return tray; }
UINT broadcast_message() {
  // Registers all three, so the other two become valid as well.
  if (!broadcast) register_config_messages();
  return broadcast;
}
