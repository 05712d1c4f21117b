// The framework's registered window messages: the end of an idle wait, the
// tray icon's callback and the settings change broadcast ("Quillox
// Broadcast Message 3"). Registered by name, so every instance of every
// program built on the framework agrees on them. Main thread only.
#pragma once

#include <windows.h>

// Registers the three messages (again: the system answers the same values).
void register_config_messages();
// 0 until registered.
UINT end_idle_message();
UINT tray_message();
// Registers the messages first when needed.
UINT broadcast_message();
