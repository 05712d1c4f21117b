// The SOCKS5 exchange against a scripted proxy on loopback: exact bytes of
// greeting, authentication and request, and each failure text.
#include <gtest/gtest.h>

#include "qx/net/socket.h"
#include "qx/net/socks_proxy.h"
#include "tests/net/net_test_env.h"
#include "tests/support/loopback_peer.h"

namespace {

// Plays the proxy's side of a SOCKS5 exchange from scripts and checks both the bytes the client
// sends and the way it ends. connect_through makes a socket whose connect goes to the scripted
// proxy and negotiates there, while the lambda reads a known number of bytes before each reply.
// Once the proxy is stopped, received() holds what the client wrote on a connection as one string,
// so greeting, authentication and request are compared in one piece. Failures end in
// SOCKET_ERROR_PROXY_FAILED with an exact error_text. The last test calls the negotiation directly
// on a connected socket.
std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s += static_cast<char>(b);
  return s;
}

// Connects a socket for 127.1.2.3:25 through the scripted proxy.
bool connect_through(Socket& s, int proxy_port, const char* user, const char* password) {
  SocksProxy proxy;
  proxy.version = 5;
  proxy.host.assign("127.0.0.1");
  proxy.port = proxy_port;
  proxy.user.assign(user);
  proxy.password.assign(password);
  s.proxy_set(&proxy);
  // Port and address here name the final destination, not the proxy; they reach the proxy only
  // inside the request.
  s.remote_port = 25;
  s.timeout_ms = 700;
  IP_Address destination;
  destination.set(127, 1, 2, 3);
  return s.create() && s.connect(destination);
}

const std::string kRequest = bytes({5, 1, 0, 1, 0x7F, 1, 2, 3, 0, 0x19});
const std::string kSuccess = bytes({5, 0, 0, 1, 10, 0, 0, 1, 0x12, 0x34});

}  // namespace

TEST(Socks5, NoUserGreetingAndExactRequest) {
  TcpPeer proxy("127.0.0.1", [](PeerConnection& c) {
    c.read(3);
    c.send_bytes(bytes({5, 0}));
    c.read(10);
    c.send_bytes(kSuccess);
    // The echo also shows that the negotiation consumed the whole ten-byte reply: a leftover byte
    // would come back to the client ahead of "ping".
    std::string data = c.read(4);
    c.send_bytes(data);  // the tunnel echoes
  });
  Socket s;
  ASSERT_TRUE(connect_through(s, proxy.port(), "", "")) << s.error_text.c_str();
  ASSERT_TRUE(s.send("ping", 4));
  char buf[4];
  ASSERT_EQ(s.receive(buf, 4, RECEIVE_ALL), 4);
  EXPECT_EQ(std::string(buf, 4), "ping");
  s.close();
  proxy.stop();
  ASSERT_EQ(proxy.received().size(), 1u);
  EXPECT_EQ(proxy.received()[0], bytes({5, 1, 0}) + kRequest + "ping");
}

TEST(Socks5, UserPasswordExchange) {
  TcpPeer proxy("127.0.0.1", [](PeerConnection& c) {
    // With a user name the greeting grows from three bytes to four, since the password method is
    // offered beside the one without authentication.
    c.read(4);
    c.send_bytes(bytes({5, 2}));
    // Version, name length, "ab", password length, "cd": 7 bytes.
    c.read(1 + 1 + 2 + 1 + 2);
    c.send_bytes(bytes({1, 0}));
    c.read(10);
    c.send_bytes(kSuccess);
  });
  Socket s;
  ASSERT_TRUE(connect_through(s, proxy.port(), "ab", "cd")) << s.error_text.c_str();
  s.close();
  proxy.stop();
  EXPECT_EQ(proxy.received()[0],
            bytes({5, 2, 0, 2, 1, 2, 'a', 'b', 2, 'c', 'd'}) + kRequest);
}

TEST(Socks5, UserNameLengthLimit) {
  // The name's length is sent in one byte, so 255 is the longest that fits.
  for (int length : {255, 256}) {
    TcpPeer proxy("127.0.0.1", [](PeerConnection& c) {
      // For 256 characters the client leaves without a greeting, the read comes back short and the
      // script must end there.
      if (c.read(4).size() < 4) return;
      c.send_bytes(bytes({5, 0}));  // no authentication after all
      c.read(10);
      c.send_bytes(kSuccess);
    });
    Socket s;
    std::string user(length, 'u');
    bool ok = connect_through(s, proxy.port(), user.c_str(), "pw");
    s.close();
    proxy.stop();
    if (length == 255) {
      EXPECT_TRUE(ok) << s.error_text.c_str();
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(s.last_error, SOCKET_ERROR_PROXY_FAILED);
      EXPECT_STREQ(s.error_text.c_str(),
                   "The user name for the proxy server must not exceed 255 characters.");
      // One connection with no bytes in it: the length is checked after the proxy is reached but
      // before the greeting goes out.
      ASSERT_EQ(proxy.received().size(), 1u);
      EXPECT_EQ(proxy.received()[0], "") << "nothing was sent";
    }
  }
}

TEST(Socks5, FailureTexts) {
  struct Case {
    const char* name;
    std::string method_reply;
    std::string status_reply;  // after the request
    const char* user;
    const char* text;
  };
  // Reply code 2 has two texts, chosen by whether a user name was set. In the IPv6 row the client
  // needs 16 address bytes and 2 port bytes but gets 10, so it waits for 8 more until the
  // time-out; code 10060 then appears in the text while last_error stays the general proxy
  // failure.
  const Case cases[] = {
      {"reply 2 without user", bytes({5, 2 - 2}), bytes({5, 2}), "",
       "Proxy server error: user name/password required."},
      {"reply 2 with user", bytes({5, 0}), bytes({5, 2}), "u",
       "Proxy server error: connection not allowed by ruleset."},
      {"unknown reply code", bytes({5, 0}), bytes({5, 42}), "", "Proxy server error: code 42"},
      {"method 2 not offered", bytes({5, 2}), "", "",
       "Proxy server rejected our authentication methods."},
      {"method FF", bytes({5, 0xFF}), "", "", "Proxy server rejected our authentication methods."},
      {"unknown method", bytes({5, 7}), "", "u", "Proxy server rejected our authentication methods."},
      {"wrong version", bytes({4, 0}), "", "", "Proxy server returned incorrect version."},
      {"bound IPv6 cut after 10 of 18 bytes", bytes({5, 0}),
       bytes({5, 0, 0, 4}) + std::string(10, '\0'), "",
       "Failed to receive IP6 from proxy server, code 10060: timeout error waiting for response"},
      {"unknown bound address type", bytes({5, 0}), bytes({5, 0, 0, 9}), "",
       "Proxy server returned an invalid reply."},
      {"no method reply", "", "", "",
       "Failed to receive acknowledgement from proxy server, code 10060: timeout error waiting "
       "for response"},
  };
  for (const Case& c : cases) {
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    TcpPeer proxy("127.0.0.1", [&](PeerConnection& conn) {
      // Must equal the greeting's length, which depends on whether a user is set.
      conn.read(c.user[0] ? 4 : 3);
      if (!c.method_reply.empty()) conn.send_bytes(c.method_reply);
      if (!c.status_reply.empty()) {
        conn.read(10);
        conn.send_bytes(c.status_reply);
      }
      // Holding the connection open makes missing bytes show up as a time-out and not as a close.
      WaitForSingleObject(done, 10000);
    });
    Socket s;
    EXPECT_FALSE(connect_through(s, proxy.port(), c.user, "pw")) << c.name;
    SetEvent(done);
    EXPECT_EQ(s.last_error, SOCKET_ERROR_PROXY_FAILED) << c.name;
    EXPECT_STREQ(s.error_text.c_str(), c.text) << c.name;
    s.close();
    proxy.stop();
    CloseHandle(done);
  }
}

TEST(Socks5, DomainDestinationAndVersionZero) {
  TcpPeer proxy("127.0.0.1", [](PeerConnection& c) {
    c.read(3);
    c.send_bytes(bytes({5, 0}));
    // Seven fixed bytes (four of header, one length, two of port) and the nine letters of
    // "a.example".
    c.read(7 + 9);
    // The bound address comes back as a name, so the client has to use its length byte to find the
    // end of the reply.
    c.send_bytes(bytes({5, 0, 0, 3, 3, 'a', 'b', 'c', 0, 80}));
  });
  Socket s;
  s.remote_port = proxy.port();
  s.flags |= SOCKET_NO_GLOBAL_PROXY;
  IP_Address lo;
  lo.set(127, 0, 0, 1);
  ASSERT_TRUE(s.create() && s.connect(lo));
  SocksProxy settings;
  settings.version = 5;
  settings.destination.assign("a.example");
  settings.destination_port = 80;
  EXPECT_TRUE(s.socks5_negotiate(settings)) << s.error_text.c_str();
  s.close();
  proxy.stop();
  EXPECT_EQ(proxy.received()[0],
            bytes({5, 1, 0, 5, 1, 0, 3, 9}) + "a.example" + bytes({0, 80}));
  // Default settings ask for no negotiation. The socket is closed by now, so success here means
  // that nothing was exchanged.
  SocksProxy off;
  EXPECT_TRUE(s.socks5_negotiate(off));
}
