// The DNS, SOCKS5 and HTTP clients and the external address cache against
// real programs on loopback (dnsmasq, microsocks, nginx), started by the test
// fixture; the tests skip when a peer is not running.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "qx/net/dns_client.h"
#include "qx/net/external_ip_cache.h"
#include "qx/net/http_client.h"
#include "qx/net/maker_endpoints.h"
#include "qx/net/socks_proxy.h"
#include "qx/system/vendor_info.h"
#include "tests/net/net_test_env.h"
#include "tests/support/loopback_peer.h"

using net_test::peer_values;

TEST(RealPeers, DnsmasqMailServersAndAddresses) {
  auto values = peer_values();
  if (!values.count("DNSMASQ_PORT")) GTEST_SKIP() << "dnsmasq is not running";
  // Answers cached by earlier tests in this process would hide what dnsmasq says.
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
  // The two domains differ in having MX records. mx.example gives both exchangers joined by a
  // semicolon with DNS_MX_ALL and just a.example without it; nomx.example gives its own name with
  // code 0, unless DNS_MX_FAIL_EMPTY turns the missing record into code 4 and an empty text.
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
  // Reads exactly the five bytes of "hello" and sends them back, so the lengths here, in send()
  // and in receive_string() must change together.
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
  // The first socket is closed and this one is new, so nothing of the accepted login carries over.
  // create() still succeeds; the refusal shows at connect().
  Socket t;
  t.proxy_set(&proxy);
  t.remote_port = echo.port();
  t.timeout_ms = 5000;
  ASSERT_TRUE(t.create());
  EXPECT_FALSE(t.connect(lo));
  EXPECT_EQ(t.last_error, SOCKET_ERROR_PROXY_FAILED);
  EXPECT_STREQ(t.error_text.c_str(), "The proxy server rejected the user name/password.");
}

namespace {

// Set by the test before the fetch and pointing at its local vector, so record_progress may run
// only while that test is on the stack.
std::vector<int64_t>* g_progress = nullptr;

bool record_progress(int64_t done, int64_t, const char*, void*) {
  g_progress->push_back(done);
  return false;
}

}  // namespace

TEST(RealPeers, NginxLargeFileRedirectAndEchoPage) {
  auto values = peer_values();
  if (!values.count("NGINX_PORT")) GTEST_SKIP() << "nginx is not running";
  int port = atoi(values["NGINX_PORT"].c_str());
  std::vector<int64_t> progress;
  g_progress = &progress;
  String body;
  EXPECT_EQ(http_fetch(String::from_format("http://127.0.0.1:%d/old", port), &body, 0,
                       record_progress, nullptr, nullptr, nullptr, nullptr),
            200);
  ASSERT_EQ(body.length, 3 * 1024 * 1024);
  bool pattern = true;
  // Byte i holds i % 251: byte 250 is 250 and byte 251 is 0 again. A lost block of 4096 bytes
  // would shift the rest by 4096 % 251 = 80, so the mismatch shows.
  for (int i = 0; i < body.length; ++i)
    if (static_cast<uint8_t>(body.data[i]) != i % 251) pattern = false;
  EXPECT_TRUE(pattern) << "every byte arrived in order";
  ASSERT_FALSE(progress.empty());
  // The last request's download rises from 1250 to 10000.
  size_t start = progress.size();
  while (start > 0 && progress[start - 1] != 1250) --start;
  // start is one past the last 1250, so the loop's first comparison is against that 1250; 0 means
  // that it was not reported.
  ASSERT_GT(start, 0u);
  for (size_t i = start; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
  EXPECT_EQ(progress.back(), 10000);

  // A name kept from an earlier call could be returned without asking nginx.
  external_ip_cache_reset();
  std::string echo = "http://127.0.0.1:" + std::to_string(port) + "/whoami.php";
  vendor_info.address_echo_address = echo.c_str();
  const uint8_t any[4] = {0, 0, 0, 0};
  String name;
  EXPECT_TRUE(external_public_name(any, name));
  EXPECT_STREQ(name.c_str(), "web.test");
  // Both are process-wide, so later tests must not find this server's address or name.
  vendor_info.address_echo_address = nullptr;
  external_ip_cache_reset();
}
