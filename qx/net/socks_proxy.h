// SOCKS5 proxy settings (user name/password method included). A Socket
// copies them (Socket::proxy_set) and runs Socket::socks5_negotiate after
// connecting to the proxy; the exchange is in socks_proxy.cpp.
#pragma once

#include <cstdint>

#include "qx/core/string.h"

struct SocksProxy {
  int32_t version = 0;  // 5; 0 = no proxy
  String host;
  String destination;   // dotted IPv4 address or a domain name
  int32_t port = 0;
  int32_t destination_port = 0;
  String user;          // empty: no authentication offered
  String password;      // never logged
};
