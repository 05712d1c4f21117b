// The notify request and the system Internet requests against a loopback
// peer: headers, bodies, failures, the version in the address, the
// firewall entry, and the framework client when WinInet is missing.
#include "installer/notify_request.h"

#include <gtest/gtest.h>


#include <atomic>
#include <string>
#include <vector>

#include "installer/installer_globals.h"
#include "installer/system_internet.h"
#include "tests/installer/installer_test_support.h"
#include "tests/support/loopback_peer.h"

namespace {

TcpPeer::Script answer(const std::string& body) {
  return [body](PeerConnection& c) {
    c.read_until("\r\n\r\n");
    c.send_bytes("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                 "\r\nConnection: close\r\n\r\n" + body);
  };
}

String url_of(const TcpPeer& peer, const char* path, const char* scheme = "http://") {
  return String((std::string(scheme) + "127.0.0.1:" + std::to_string(peer.port()) + path).c_str());
}

std::vector<std::wstring> firewall_log;
int firewall_answer = 0;
int record_add(const String& path_w, const String& name_w) {
  firewall_log.push_back(L"add " + wstd_of(name_w));
  return firewall_answer;
}
int record_remove(const String& path_w) {
  firewall_log.push_back(L"remove");
  return 0;
}

class SystemInternet : public ::testing::Test {
 protected:
  void SetUp() override {
    installer_settings.construct();
    installer_settings->version = String("2.0 beta");
    NotifyFirewall f;
    f.add = record_add;
    f.remove = record_remove;
    notify_firewall_set(f);
    firewall_log.clear();
    firewall_answer = 0;
    wininet_close();
  }
  void TearDown() override {
    notify_cleanup_at_exit();
    notify_firewall_set(NotifyFirewall());
    notify_time_limit_set(0);
    wininet_force_absent(false);
    wininet_close();
    installer_settings.destroy();
  }
};

TEST_F(SystemInternet, VersionInTheAddressIsPercentEncoded) {
  EXPECT_EQ(std_of(notify_url_expand(String("http://h/n?v=%version%&w=%version%"), String("2.0 beta"))),
            "http://h/n?v=2.0%20beta&w=2.0%20beta");
  EXPECT_EQ(std_of(notify_url_expand(String("http://h/n"), String("1"))), "http://h/n");
}

TEST_F(SystemInternet, GetSendsAcceptFirstAndReadsTheBody) {
  TcpPeer peer("127.0.0.1", answer("hello"));
  EXPECT_NE(wininet_start(nullptr), WININET_MISSING);
  EXPECT_EQ(wininet_start(nullptr), WININET_ALREADY_STARTED);
  String body;
  ASSERT_TRUE(wininet_get(url_of(peer, "/page"), &body, WININET_SKIP_CONNECTED_TEST, 10000, "X-Test: 1\r\n"));
  EXPECT_EQ(std_of(body), "hello");
  peer.stop();
  ASSERT_EQ(peer.received().size(), 1u);
  std::string request = peer.received()[0];
  EXPECT_EQ(request.rfind("GET /page HTTP/1.1\r\n", 0), 0u) << request;
  size_t accept = request.find("Accept: */*\r\n");
  ASSERT_NE(accept, std::string::npos) << request;
  EXPECT_LT(accept, request.find("X-Test: 1\r\n"));
}

// A peer that reads the request and never answers: it holds the
// connection for 20 s, unless the test tells it first that the exit has
// come back.
struct SilentPeer {
  std::atomic<bool> exit_done{false};
  std::atomic<bool> left_while_held{false};
  TcpPeer peer{"127.0.0.1", [this](PeerConnection& c) {
                 c.read_until("\r\n\r\n");
                 for (int waited = 0; waited < 20000; waited += 50) {
                   if (exit_done) {
                     left_while_held = true;
                     return;
                   }
                   Sleep(50);
                 }
               }};
};

TEST_F(SystemInternet, TheExitDoesNotWaitForASilentServer) {
  notify_time_limit_set(1000);
  SilentPeer silent;
  notify_url_request(url_of(silent.peer, "/silent"));
  notify_cleanup_at_exit();
  silent.exit_done = true;
  silent.peer.stop();
  EXPECT_TRUE(silent.left_while_held);
  EXPECT_EQ(silent.peer.connections(), 1);
}

TEST_F(SystemInternet, ErrorPagesAndMissingPieces) {
  TcpPeer peer("127.0.0.1", answer("<html><title>Error 404</title></html>"));
  String body;
  EXPECT_FALSE(wininet_get(url_of(peer, "/"), &body, WININET_SKIP_CONNECTED_TEST, 5000, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CONNECTION_INVALID));
  wininet_start(nullptr);
  EXPECT_FALSE(wininet_get(String(), &body, 0, 5000, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(wininet_get(url_of(peer, "/"), &body, WININET_SKIP_CONNECTED_TEST | WININET_404_FAILS, 5000, nullptr));
  EXPECT_TRUE(body.is_empty());
  String wide;
  wide.assign_w(L"http://127.0.0.1:");
  wide.append_w(std::to_wstring(peer.port()).c_str());
  wide.append_w(L"/");
  body.clear();
  EXPECT_TRUE(wininet_get(wide, &body, WININET_SKIP_CONNECTED_TEST | WININET_UTF16, 5000, nullptr));
  EXPECT_NE(std_of(body).find("Error 404"), std::string::npos);
}

TEST_F(SystemInternet, NotifyRequestsTheAddressAndRemovesItsFirewallEntryAtExit) {
  TcpPeer peer("127.0.0.1", answer("ok"));
  notify_url_request(String());
  EXPECT_TRUE(firewall_log.empty());
  notify_url_request(url_of(peer, "/n?v=%version%"));
  notify_cleanup_at_exit();
  peer.stop();
  ASSERT_EQ(peer.received().size(), 1u);
  EXPECT_EQ(peer.received()[0].rfind("GET /n?v=2.0%20beta HTTP/1.1\r\n", 0), 0u) << peer.received()[0];
  ASSERT_EQ(firewall_log.size(), 2u);
  EXPECT_EQ(firewall_log[0], L"add Stelvar Setup Installer");
  EXPECT_EQ(firewall_log[1], L"remove");
  // An entry the installer did not add is left alone.
  firewall_log.clear();
  firewall_answer = 29;
  TcpPeer second("127.0.0.1", answer("ok"));
  notify_url_request(url_of(second, "/again"));
  notify_cleanup_at_exit();
  ASSERT_EQ(firewall_log.size(), 1u);
}

TEST_F(SystemInternet, WithoutWinInetHttpGoesThroughTheFrameworkClientHttpsDoesNot) {
  wininet_force_absent(true);
  EXPECT_EQ(wininet_start(nullptr), WININET_MISSING);
  wininet_close();
  TcpPeer peer("127.0.0.1", answer("ok"));
  notify_url_request(url_of(peer, "/plain"));
  notify_cleanup_at_exit();
  notify_url_request(url_of(peer, "/secure", "https://"));
  notify_cleanup_at_exit();
  peer.stop();
  ASSERT_EQ(peer.received().size(), 1u);
  EXPECT_EQ(peer.received()[0].rfind("GET /plain HTTP/1.1\r\n", 0), 0u) << peer.received()[0];
}

}  // namespace
