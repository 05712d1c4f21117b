// The external address cache against a scripted address-echo page, with the
// clock seam for the one-day freshness.
#include <gtest/gtest.h>

#include "qx/net/external_ip_cache.h"
#include "qx/net/maker_endpoints.h"
#include "qx/system/file_ops.h"
#include "qx/system/vendor_info.h"
#include "tests/net/net_test_env.h"
#include "tests/support/loopback_peer.h"
#include "tests/support/scratch_folder.h"

namespace {

// The fake clock's start is 2026/01/01 12:00:00.
const char* kLookedUp = "2026/01/01 12:00:00";

// Gives each test a reset cache, a clock at its start time and a file path of its own in a scratch
// folder. The echo page is off until point_at() is called, and the cache has no file of the test's
// until write_file() is called.
class ExternalIPTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_.assign(folder_.file_ansi("qx_external_ips.dat").c_str());
    external_ip_cache_reset();
    net_test::clock_offset_seconds() = 0;
  }
  void TearDown() override {
    // The pointer leads into echo_, which dies with the fixture, so it is cleared before the next
    // test can read it.
    vendor_info.address_echo_address = nullptr;
    external_ip_cache_reset();
    net_test::clock_offset_seconds() = 0;
  }
  // As the test program's own start-up would: the echo page on loopback.
  void point_at(const TcpPeer& peer) {
    echo_ = "http://127.0.0.1:" + std::to_string(peer.port()) + "/whoami.php";
    // Only a raw pointer is kept here, so echo_ must not change while the address is in use.
    vendor_info.address_echo_address = echo_.c_str();
  }
  void write_file(const std::string& text) {
    file_save(path_, String(text.c_str()));
    // Must come before the first lookup of a test: the lookups are expected to find the lines of
    // this file.
    external_ip_cache().path = path_;
  }
  std::string read_file() {
    String text;
    file_load(path_, text);
    return std::string(text.data ? text.data : "", text.length);
  }
  ScratchFolder folder_;
  String path_;
  std::string echo_;
};

TcpPeer::Script page(const std::string& body, int status = 200) {
  return [body, status](PeerConnection& c) {
    // Takes in the whole request head before answering, so that received() can show the request
    // line.
    c.read_until("\r\n\r\n");
    c.send_bytes("HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " +
                 std::to_string(body.size()) + "\r\n\r\n" + body);
  };
}

const uint8_t kAny[4] = {0, 0, 0, 0};
const uint8_t kLoopback[4] = {127, 0, 0, 1};

}  // namespace

TEST_F(ExternalIPTest, FreshForADayThenAskedAgain) {
  TcpPeer peer("127.0.0.1", page("Your host name: new.example\r\nYour IP address: 5.6.7.8\r\n"));
  point_at(peer);
  write_file(std::string(",1.2.3.4,old.example,") + kLookedUp + "\r\n");
  String name;
  // Exactly one day (24 * 3600 = 86400 seconds) still counts as fresh, so the stored name comes
  // back and the page is not asked. One second more makes the entry stale.
  net_test::clock_offset_seconds() = 86400;
  ASSERT_TRUE(external_public_name(kAny, name));
  EXPECT_STREQ(name.c_str(), "old.example");
  EXPECT_EQ(peer.connections(), 0);
  net_test::clock_offset_seconds() = 86401;
  ASSERT_TRUE(external_public_name(kAny, name));
  EXPECT_STREQ(name.c_str(), "new.example");
  peer.stop();
  EXPECT_EQ(peer.connections(), 1);
  EXPECT_EQ(peer.received()[0].substr(0, 20), "GET /whoami.php HTTP");
  external_ip_cache().save();
  // The new answer replaces the old line instead of adding one, and its time is that of the second
  // lookup: the start plus 86401 seconds is 12:00:01 on the next day.
  EXPECT_EQ(read_file(), ",5.6.7.8,new.example,2026/01/02 12:00:01\r\n");
  // Read back under the same key.
  external_ip_cache_reset();
  // The path is given again after the reset, so the entry found below can only come from the saved
  // file.
  external_ip_cache().path = path_;
  ExternalIP e;
  ASSERT_TRUE(external_ip_cache().lookup(kAny, &e));
  EXPECT_STREQ(e.address.c_str(), "5.6.7.8");
}

TEST_F(ExternalIPTest, MalformedLinesAreIgnored) {
  // In order: a fifth field, an address part above 255, a text that is no date, a good line with
  // an empty name, and a second good line for the same key. Only the fourth gives an entry.
  write_file(std::string("127.0.0.1,1.1.1.1,five,") + kLookedUp + ",extra\r\n" +
             "300.0.0.1,2.2.2.2,bad," + kLookedUp + "\n" +
             "127.0.0.1,3.3.3.3,,not a date\n" +
             "127.0.0.1,4.4.4.4,," + kLookedUp + "\n" +
             "127.0.0.1,9.9.9.9,second," + kLookedUp + "\n");
  ExternalIP e;
  ASSERT_TRUE(external_ip_cache().lookup(kLoopback, &e));
  EXPECT_STREQ(e.address.c_str(), "4.4.4.4") << "the first good line wins";
  EXPECT_EQ(external_ip_cache().entries.count, 1);
  String name;
  EXPECT_TRUE(external_public_name(kLoopback, name));
  EXPECT_STREQ(name.c_str(), "4.4.4.4") << "the address when the name is empty";
}

TEST_F(ExternalIPTest, PageWithoutHostNameChangesNothing) {
  TcpPeer peer("127.0.0.1", page("Your IP address: 5.6.7.8\r\n"));
  point_at(peer);
  write_file(std::string(",1.2.3.4,old.example,") + kLookedUp + "\r\n");
  // 90000 seconds is past the 86400 of a fresh entry, so the page is asked. An answer without a
  // host name must leave the stale entry in use and not mark the cache as changed.
  net_test::clock_offset_seconds() = 90000;
  String name;
  ASSERT_TRUE(external_public_name(kAny, name));
  EXPECT_STREQ(name.c_str(), "old.example");
  EXPECT_FALSE(external_ip_cache().changed);
  peer.stop();
}

TEST_F(ExternalIPTest, FailedRequestIsNotRepeatedAndUnsafeValuesAreRefused) {
  struct Case {
    const char* name;
    std::string body;
    int status;
  };
  const Case cases[] = {
      {"status 404", "Your host name: x\r\nYour IP address: 1.1.1.1\r\n", 404},
      {"comma in a value", "Your host name: a,b\r\nYour IP address: 1.1.1.1\r\n", 200},
  };
  for (const Case& c : cases) {
    // Each case starts from a reset cache, so the failure of the one before cannot decide it.
    external_ip_cache_reset();
    TcpPeer peer("127.0.0.1", page(c.body, c.status));
    point_at(peer);
    String name;
    EXPECT_FALSE(external_public_name(kAny, name)) << c.name;
    // The second call must fail without another request, which the count of one connection below
    // proves.
    EXPECT_FALSE(external_public_name(kAny, name)) << c.name;
    peer.stop();
    EXPECT_EQ(peer.connections(), 1) << c.name;
    EXPECT_FALSE(external_ip_cache().changed) << c.name;
  }
}

TEST_F(ExternalIPTest, EmptyEndpointSwitchesTheLookupOff) {
  vendor_info_init();
  EXPECT_TRUE(maker_endpoints().address_echo.is_empty()) << "empty by default";
  EXPECT_TRUE(maker_endpoints().product_information.is_empty());
  // With no stored line and no page to ask, the lookup has nothing to return and must fail.
  String name;
  EXPECT_FALSE(external_public_name(kAny, name));
}
