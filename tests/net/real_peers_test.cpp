// The DNS client and the SOCKS5 client against real programs on loopback
// (dnsmasq, microsocks), started by the test fixture; the tests skip when a
// peer is not running.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "qx/net/dns_client.h"
#include "qx/net/socks_proxy.h"
#include "tests/net/net_test_env.h"
#include "tests/support/loopback_peer.h"

namespace {

// NAME=VALUE lines of the fixture's ports file.
std::map<std::string, std::string> peer_values() {
  std::map<std::string, std::string> values;
  const char* path = getenv("QX_NET_PEERS");
  if (!path) return values;
  FILE* f = fopen(path, "r");
  if (!f) return values;
  char line[256];
  while (fgets(line, sizeof line, f)) {
    std::string s(line);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    size_t eq = s.find('=');
    if (eq != std::string::npos) values[s.substr(0, eq)] = s.substr(eq + 1);
  }
  fclose(f);
  return values;
}

}  // namespace

TEST(RealPeers, DnsmasqMailServersAndAddresses) {
  auto values = peer_values();
  if (!values.count("DNSMASQ_PORT")) GTEST_SKIP() << "dnsmasq is not running";
  dns_caches_clear();
  net_test::settings().addresses.assign("127.0.0.1");
  net_test::settings().port = atoi(values["DNSMASQ_PORT"].c_str());
  net_test::settings().timeout_ms = 5000;
  DNS_Client client;
  struct Case {
    const char* domain;
    int flags;
    int code;
    const char* text;
  };
  const Case cases[] = {
      {"mx.example", DNS_NO_CACHE_READ | DNS_MX_ALL, 0, "a.example;b.example"},
      {"mx.example", DNS_NO_CACHE_READ, 0, "a.example"},
      {"nomx.example", DNS_NO_CACHE_READ, 0, "nomx.example"},
      {"nomx.example", DNS_NO_CACHE_READ | DNS_MX_FAIL_EMPTY, 4, ""},
  };
  for (const Case& c : cases) {
    String text;
    EXPECT_EQ(client.mail_servers(c.domain, text, c.flags, nullptr), c.code) << c.domain;
    EXPECT_STREQ(text.c_str(), c.text) << c.domain << " " << c.flags;
  }
  IP_Address a;
  EXPECT_EQ(client.resolve("host.example", &a, DNS_NO_CACHE_READ), 0);
  EXPECT_STREQ(a.to_string().c_str(), "127.0.0.7");
  EXPECT_EQ(client.resolve("absent.example", &a, DNS_NO_CACHE_READ), 16);
}

TEST(RealPeers, MicrosocksTunnelsToEchoPeer) {
  auto values = peer_values();
  if (!values.count("SOCKS_PORT")) GTEST_SKIP() << "microsocks is not running";
  TcpPeer echo("127.0.0.1", [](PeerConnection& c) { c.send_bytes(c.read(5)); });
  SocksProxy proxy;
  proxy.version = 5;
  proxy.host.assign("127.0.0.1");
  proxy.port = atoi(values["SOCKS_PORT"].c_str());
  proxy.user.assign(values["SOCKS_USER"].c_str());
  proxy.password.assign(values["SOCKS_PASSWORD"].c_str());
  Socket s;
  s.proxy_set(&proxy);
  s.remote_port = echo.port();
  s.timeout_ms = 5000;
  IP_Address lo;
  lo.set(127, 0, 0, 1);
  ASSERT_TRUE(s.create());
  ASSERT_TRUE(s.connect(lo)) << s.error_text.c_str();
  ASSERT_TRUE(s.send("hello", 5));
  String back;
  EXPECT_EQ(s.receive_string(back, 5, RECEIVE_ALL), 5);
  EXPECT_STREQ(back.c_str(), "hello");
  s.close();

  // A wrong password is refused.
  proxy.password.assign("wrong");
  Socket t;
  t.proxy_set(&proxy);
  t.remote_port = echo.port();
  t.timeout_ms = 5000;
  ASSERT_TRUE(t.create());
  EXPECT_FALSE(t.connect(lo));
  EXPECT_EQ(t.last_error, SOCKET_ERROR_PROXY_FAILED);
  EXPECT_STREQ(t.error_text.c_str(), "The proxy server rejected the user name/password.");
}
