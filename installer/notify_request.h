// Notification addresses the installer requests at points of its run.
#pragma once

#include "qx/core/string.h"

// Requests the address (8-bit URL text) in the background. For now it
// requests nothing.
void notify_url_request(const String& address);
