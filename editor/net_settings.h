// Hands the framework's DNS settings and shared folder to the network layer,
// which sits below the settings store and reads them through its hooks.
#pragma once

// Installs the source, the folder of "external_ips.dat" and the windows of
// net_windows.h: a plug point the program fills, through
// program_plugs_install after the settings start-up. Calling it again
// changes nothing.
void net_settings_install();
// The DNS settings source it installs (the start-up test compares the
// installed one with it).
struct DNS_Settings;
void framework_dns_settings(DNS_Settings* out);
