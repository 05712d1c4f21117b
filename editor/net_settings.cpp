// The DNS settings source of the program: the framework settings
// "DNS_Timeout", "DNS_Port", "DNS_Address", "Use_OS_DNS" and "AutoDetectDNS",
// and the shared folder that keeps "external_ips.dat".
#include "editor/net_settings.h"

#include "editor/net_windows.h"

#include "qx/forms/qx_config.h"
#include "qx/net/dns_client.h"
#include "qx/net/external_ip_cache.h"
#include "qx/system/shell_folders.h"

void framework_dns_settings(DNS_Settings* out) {
  out->timeout_ms = dns_timeout();
  // The settings upgrade raises a stored value below a second to 30 s; a
  // store that has not been upgraded yet is treated the same way.
  if (out->timeout_ms < 1000) out->timeout_ms = 30000;
  out->port = dns_port();
  out->addresses = dns_addresses();
  out->use_os_dns = use_os_dns();
  out->auto_detect = auto_detect_dns();
}

void net_settings_install() {
  dns_settings_source_set(framework_dns_settings);
  external_ip_folder_set(shared_folder());
  net_windows_install();
}
