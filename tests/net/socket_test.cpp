// Sockets against scripted loopback peers: argument checks, exact receives
// with time-out and close, error texts, and the system lookup's memory of
// missing names.
#include <gtest/gtest.h>

#include "qx/net/socket.h"
#include "tests/net/net_test_env.h"
#include "tests/support/loopback_peer.h"

namespace {

// Runs real sockets against small scripted servers on loopback and compares results, last_error
// and error texts with exact values. A TcpPeer plays its lambda for the connection while the test
// body acts as the client; where silence is the point, an event keeps the peer's end open until
// the client has its result. The lookup tests count system calls through net_test and shift its
// clock offset, so sixty seconds pass without waiting. The failure memory and that offset outlive
// a single call, so the test that depends on them sets both first.
IP_Address loopback() {
  IP_Address a;
  a.set(127, 0, 0, 1);
  return a;
}

// The port travels in the socket because connect takes only an address, and create must come
// first: without a handle connect fails with WSAENOTSOCK.
bool connect_to(Socket& s, int port) {
  s.remote_port = port;
  s.flags |= SOCKET_NO_GLOBAL_PROXY;
  return s.create() && s.connect(loopback());
}

}  // namespace

TEST(Socket, ReceiveRejectsMaxOutsideRange) {
  for (int max : {0, RECEIVE_MAX + 1}) {
    Socket s;
    Socket::make_datagram(s);
    ASSERT_TRUE(s.create());
    char buf[4];
    EXPECT_EQ(s.receive(buf, max, 0), 0) << max;
    EXPECT_EQ(s.last_error, WSAEINVAL) << max;
    // Filled beforehand, so that an empty text afterwards proves the clearing happens even though
    // the call itself is refused.
    String text("kept?");
    EXPECT_EQ(s.receive_string(text, max, 0), 0);
    EXPECT_TRUE(text.is_empty()) << "a String destination without append is emptied first";
  }
}

TEST(Socket, SendOnNeverConnectedStreamFails) {
  Socket s;
  ASSERT_TRUE(s.create());
  EXPECT_FALSE(s.send("x", 1));
  EXPECT_EQ(s.last_error, WSAENOTCONN);
  EXPECT_EQ(s.send_buffer_size, 0) << "no system call was made";
  // The socket is still unconnected, yet the error is now WSAEINVAL: the buffer pointer is checked
  // before the connection state.
  EXPECT_FALSE(s.send(nullptr, 1));
  EXPECT_EQ(s.last_error, WSAEINVAL);
}

TEST(Socket, ReceiveAllWaitsForBothBytes) {
  struct Case {
    const char* name;
    std::string sent;
    bool close_after;
    int expect_count;
    int expect_error;
  };
  // The count reports what did arrive even when the call fails, and last_error tells why it
  // stopped short: silence ends as a time-out, a close as a reset.
  const Case cases[] = {
      {"both bytes", "ab", false, 2, 0},
      {"one byte then silence", "a", false, 1, WSAETIMEDOUT},
      {"one byte then close", "a", true, 1, WSAECONNRESET},
      {"nothing then close", "", true, 0, WSAECONNRESET},
  };
  for (const Case& c : cases) {
    // A manual-reset event stays signalled, so the peer passes its wait even if SetEvent comes
    // first.
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    TcpPeer peer("127.0.0.1", [&](PeerConnection& conn) {
      if (!c.sent.empty()) conn.send_bytes(c.sent);
      // Leaving the lambda early would turn the silent case into the close case. The 10 s limit is
      // far above the client's 700 ms.
      if (!c.close_after) WaitForSingleObject(done, 10000);
    });
    Socket s;
    ASSERT_TRUE(connect_to(s, peer.port())) << c.name;
    s.timeout_ms = 700;
    char buf[2] = {0, 0};
    int n = s.receive(buf, 2, RECEIVE_ALL);
    SetEvent(done);
    EXPECT_EQ(n, c.expect_count) << c.name;
    EXPECT_EQ(s.last_error, c.expect_error) << c.name;
    EXPECT_EQ(std::string(buf, n), c.sent.substr(0, n)) << c.name;
    // The peer is stopped before the handle is closed, because its lambda may still be waiting on
    // it.
    peer.stop();
    CloseHandle(done);
  }
}

TEST(Socket, ReceiveStringAppendsAndSendGoesOut) {
  TcpPeer peer("127.0.0.1", [](PeerConnection& conn) {
    std::string got = conn.read(5);
    conn.send_bytes("[" + got + "]");
  });
  Socket s;
  ASSERT_TRUE(connect_to(s, peer.port()));
  ASSERT_TRUE(s.send("hello"));
  String text("x");
  // The reply is 1 + 5 + 1 = 7 bytes, exactly the amount asked for, so RECEIVE_ALL finishes
  // without waiting for the time-out.
  EXPECT_EQ(s.receive_string(text, 7, RECEIVE_ALL | RECEIVE_APPEND), 7);
  EXPECT_STREQ(text.c_str(), "x[hello]");
}

TEST(Socket, ConnectRefusedAndDescriptions) {
  TcpPeer peer("127.0.0.1", [](PeerConnection&) {});
  int port = peer.port();
  peer.stop();  // nobody listens there any more
  Socket s;
  EXPECT_FALSE(connect_to(s, port));
  EXPECT_EQ(s.last_error, WSAECONNREFUSED);
  EXPECT_STREQ(s.error_description().c_str(), "code 10061: connection actively refused");
  s.last_error = 0;
  EXPECT_STREQ(s.error_description().c_str(), "");
  EXPECT_STREQ(socket_error_text(10059).c_str(),
               "too many references to kernal object: cannot splice");
  EXPECT_STREQ(socket_error_text(-2).c_str(), "the proxy server failed");
  EXPECT_STREQ(socket_error_text(10065).c_str(), "no route to remote host");
}

TEST(Socket, ConnectNeedsHandleAndPort) {
  Socket s;
  // Handle and port are both missing here, and the handle is reported first; after create the same
  // call gets as far as the port.
  EXPECT_FALSE(s.connect(loopback()));
  EXPECT_EQ(s.last_error, WSAENOTSOCK);
  ASSERT_TRUE(s.create());
  EXPECT_FALSE(s.connect(loopback()));
  EXPECT_EQ(s.last_error, WSAEINVAL);
}

TEST(HostLookupSystem, DottedAddressNeedsNoSystemCall) {
  int before = net_test::lookup_calls();
  IP_Address a;
  EXPECT_TRUE(host_lookup_system("10.0.0.1", &a));
  EXPECT_STREQ(a.to_string().c_str(), "10.0.0.1");
  EXPECT_EQ(net_test::lookup_calls(), before);
  EXPECT_FALSE(host_lookup_system("", &a));
  EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
}

TEST(HostLookupSystem, MissingNameRememberedForSixtySeconds) {
  host_failure_memory_clear();
  net_test::clock_offset_seconds() = 0;
  IP_Address a;
  int before = net_test::lookup_calls();
  EXPECT_FALSE(host_lookup_system("Missing.Example", &a));
  EXPECT_EQ(net_test::lookup_calls(), before + 1);
  net_test::clock_offset_seconds() = 30;
  // The other spelling finds the entry made for "Missing.Example", so the memory ignores case.
  EXPECT_FALSE(host_lookup_system("missing.example", &a));
  EXPECT_EQ(WSAGetLastError(), WSANO_DATA);
  EXPECT_EQ(net_test::lookup_calls(), before + 1) << "answered from the memory";
  // An entry holds for less than 60 s: at 30 it still answers, at exactly 60 it no longer does.
  net_test::clock_offset_seconds() = 60;
  EXPECT_FALSE(host_lookup_system("missing.example", &a));
  EXPECT_EQ(net_test::lookup_calls(), before + 2) << "asked again at 60 s";
  net_test::clock_offset_seconds() = 0;
  EXPECT_TRUE(host_lookup_system("TestHost", &a));
  EXPECT_STREQ(a.to_string().c_str(), "127.0.0.1");
}

TEST(Sockets, StartupFindsLocalAddressThroughTheSeam) {
  EXPECT_EQ(sockets_startup(), 0);
  EXPECT_STREQ(local_host_address().to_string().c_str(), "127.0.0.1");
}
