// Hands the framework's DNS settings and shared folder to the network layer,
// which sits below the settings store and reads them through its hooks.
#pragma once

// Installs the source (and the windows of net_windows.h); called once by the program's start-up after the
// settings start-up.
void net_settings_install();
