// The SOCKS5 exchange (no authentication or user name/password) on a socket
// connected to the proxy. Every failure leaves its text in error_text; the
// password never appears in any text.
#include "qx/net/socks_proxy.h"

#include "qx/net/socket.h"

namespace {

constexpr uint8_t kMethodNone = 0x00;
constexpr uint8_t kMethodUserPassword = 0x02;
constexpr uint8_t kMethodRejected = 0xFF;
constexpr uint8_t kCommandConnect = 0x01;
constexpr uint8_t kAddressIPv4 = 1;
constexpr uint8_t kAddressDomain = 3;
constexpr uint8_t kAddressIPv6 = 4;

const char* reply_text(int code, bool have_user) {
  switch (code) {
    case 1: return "general failure.";
    case 2: return have_user ? "connection not allowed by ruleset." : "user name/password required.";
    case 3: return "network unreachable.";
    case 4: return "host unreachable.";
    case 5: return "connection refused.";
    case 6: return "TTL expired.";
    case 7: return "command not supported.";
    case 8: return "address type not supported.";
    default: return nullptr;
  }
}

bool fail(Socket& s, const char* text) {
  s.error_text.assign(text);
  return false;
}

// A failure of the socket itself: what failed, with the socket's error.
bool fail_code(Socket& s, const char* what) {
  s.error_text.format_set("%s, code %d: %s", what, s.last_error, s.last_error_text().c_str());
  return false;
}

// The lengths the exchange can carry (one byte each) and a destination.
bool settings_check(Socket& s, const SocksProxy& settings) {
  if (settings.user.length > 255)
    return fail(s, "The user name for the proxy server must not exceed 255 characters.");
  if (settings.password.length > 255)
    return fail(s, "The password for the proxy server must not exceed 255 characters.");
  if (settings.destination.is_empty())
    return fail(s, "The proxy server's destination is not specified.");
  if (settings.destination.length > 255)
    return fail(s, "The proxy server's destination must not exceed 255 characters.");
  return true;
}

// Offers no authentication, and user name/password when a user is set; the
// proxy's choice goes to method.
bool method_choose(Socket& s, uint8_t version, bool have_user, uint8_t& method) {
  uint8_t greeting[4] = {version, 1, kMethodNone, kMethodUserPassword};
  if (have_user) greeting[1] = 2;
  if (!s.send(greeting, have_user ? 4 : 3))
    return fail_code(s, "Failed to send greeting to proxy server");
  uint8_t reply[2];
  if (s.receive(reply, 2, RECEIVE_ALL) < 2)
    return fail_code(s, "Failed to receive acknowledgement from proxy server");
  if (reply[0] != version) return fail(s, "Proxy server returned incorrect version.");
  // Only a method we offered is acceptable.
  if (reply[1] == kMethodRejected || (reply[1] != kMethodNone && !(have_user && reply[1] == kMethodUserPassword)))
    return fail(s, "Proxy server rejected our authentication methods.");
  method = reply[1];
  return true;
}

// The user name/password login; the sent bytes are wiped at once.
bool password_login(Socket& s, const SocksProxy& settings) {
  String auth;
  char* p = auth.length_set(3 + settings.user.length + settings.password.length);
  int k = 0;
  p[k++] = 0x01;
  p[k++] = static_cast<char>(settings.user.length);
  memcpy(p + k, settings.user.data, settings.user.length);
  k += settings.user.length;
  p[k++] = static_cast<char>(settings.password.length);
  if (settings.password.length) memcpy(p + k, settings.password.data, settings.password.length);
  bool sent = s.send(auth.data, auth.length);
  auth.fill(0);
  if (!sent) return fail_code(s, "Failed to send authentication to proxy server");
  uint8_t reply[2];
  if (s.receive(reply, 2, RECEIVE_ALL) < 2)
    return fail_code(s, "Failed to receive authentication from proxy server");
  if (reply[1] != 0) return fail(s, "The proxy server rejected the user name/password.");
  return true;
}

// CONNECT to the destination: a dotted IPv4 address as four bytes, any
// other name as a domain.
String connect_request(const SocksProxy& settings, uint8_t version) {
  String request;
  IP_Address dotted;
  bool is_ip = dotted.parse(settings.destination.c_str(), true);
  const char start[3] = {static_cast<char>(version), static_cast<char>(kCommandConnect), 0};
  request.append(start, 3);
  if (is_ip) {
    char head[5] = {static_cast<char>(kAddressIPv4)};
    memcpy(head + 1, dotted.bytes, 4);
    request.append(head, 5);
  } else {
    char head[2] = {static_cast<char>(kAddressDomain), static_cast<char>(settings.destination.length)};
    request.append(head, 2);
    request.append(settings.destination);
  }
  char port[2] = {static_cast<char>((settings.destination_port >> 8) & 0xFF),
                  static_cast<char>(settings.destination_port & 0xFF)};
  request.append(port, 2);
  return request;
}

// The proxy's answer to CONNECT: its status, then the bound address, read
// to its end so that nothing of it stays in the tunnel.
bool connect_reply_read(Socket& s, uint8_t version, bool have_user) {
  uint8_t reply[2];
  if (s.receive(reply, 2, RECEIVE_ALL) < 2)
    return fail_code(s, "Failed to receive status from proxy server");
  if (reply[0] != version) return fail(s, "Proxy server returned incorrect version.");
  if (reply[1] != 0) {
    const char* text = reply_text(reply[1], have_user);
    s.error_text.assign("Proxy server error: ");
    if (text) s.error_text.append(text);
    else s.error_text.append_format("code %d", reply[1]);
    return false;
  }
  if (s.receive(reply, 2, RECEIVE_ALL) < 2)
    return fail_code(s, "Failed to receive evaluation from proxy server");
  uint8_t rest[260];
  switch (reply[1]) {
    case kAddressIPv4:
      if (s.receive(rest, 6, RECEIVE_ALL) < 6) return fail_code(s, "Failed to receive IP4 from proxy server");
      break;
    case kAddressDomain: {
      if (s.receive(rest, 1, RECEIVE_ALL) < 1) return fail_code(s, "Failed to receive domain from proxy server");
      int n = rest[0] + 2;
      if (s.receive(rest, n, RECEIVE_ALL) < n) return fail_code(s, "Failed to receive domain from proxy server");
      break;
    }
    case kAddressIPv6:
      if (s.receive(rest, 18, RECEIVE_ALL) < 18) return fail_code(s, "Failed to receive IP6 from proxy server");
      break;
    default:
      // Unread bytes would otherwise stay in the tunnel.
      return fail(s, "Proxy server returned an invalid reply.");
  }
  return true;
}

}  // namespace

bool Socket::socks5_negotiate(SocksProxy& settings) {
  error_text.clear();
  if (settings.version == 0) return true;
  if (!settings_check(*this, settings)) return false;
  const uint8_t version = static_cast<uint8_t>(settings.version);
  const bool have_user = !settings.user.is_empty();
  uint8_t method = kMethodNone;
  if (!method_choose(*this, version, have_user, method)) return false;
  if (method == kMethodUserPassword && !password_login(*this, settings)) return false;
  String request = connect_request(settings, version);
  if (!send(request.data, request.length))
    return fail_code(*this, "Failed to send connection instructions to proxy server");
  return connect_reply_read(*this, version, have_user);
}
