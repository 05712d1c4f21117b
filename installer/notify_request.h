// The notify address the installer requests when an installation or an
// uninstallation has finished: on a worker thread, through the system's
// Internet library, with the framework's HTTP client as the fallback for
// "http:" addresses; the installer's own program is let through the
// firewall while it runs. The exit waits for the worker.
#pragma once

#include <windows.h>

#include "qx/core/string.h"

// The worker's request: flags (skip the connected-state test, no body, no
// cache write, reload, no user interface) and its time limit.
inline constexpr int NOTIFY_REQUEST_FLAGS = 0x13A;
inline constexpr DWORD NOTIFY_TIME_LIMIT_MS = 30000;
// The name the installer's program is let through the firewall under.
inline constexpr wchar_t NOTIFY_FIREWALL_NAME[] = L"Stelvar Setup Installer";

// Nothing for an empty address (8-bit URL text). Every "%version%" becomes
// the product version, percent-encoded.
void notify_url_request(const String& address);
// Waits for the worker (at most about the time limit: past it the Internet
// session is closed), then removes the firewall entry when it was added.
void notify_cleanup_at_exit();
// The address with "%version%" replaced.
String notify_url_expand(const String& address, const String& version);

// The firewall steps, replaceable by a test (null members: the system's
// firewall). add answers 0 when the entry was added.
struct NotifyFirewall {
  int (*add)(const String& path_w, const String& name_w) = nullptr;
  int (*remove)(const String& path_w) = nullptr;
};
void notify_firewall_set(const NotifyFirewall& firewall);
// Tests: the time limit of the worker's requests (0: the standard one).
void notify_time_limit_set(DWORD limit_ms);
