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

}  // namespace

bool Socket::socks5_negotiate(SocksProxy& settings) {
  error_text.clear();
  if (settings.version == 0) return true;
  auto fail_code = [this](const char* what) {
    error_text.format_set("%s, code %d: %s", what, last_error, last_error_text().c_str());
    return false;
  };
  auto fail = [this](const char* text) {
    error_text.assign(text);
    return false;
  };
  if (settings.user.length > 255)
    return fail("The user name for the proxy server must not exceed 255 characters.");
  if (settings.password.length > 255)
    return fail("The password for the proxy server must not exceed 255 characters.");
  if (settings.destination.is_empty())
    return fail("The proxy server's destination is not specified.");
  if (settings.destination.length > 255)
    return fail("The proxy server's destination must not exceed 255 characters.");

  const uint8_t version = static_cast<uint8_t>(settings.version);
  const bool have_user = !settings.user.is_empty();
  uint8_t greeting[4] = {version, 1, kMethodNone, kMethodUserPassword};
  if (have_user) greeting[1] = 2;
  if (!send(greeting, have_user ? 4 : 3))
    return fail_code("Failed to send greeting to proxy server");

  uint8_t reply[2];
  if (receive(reply, 2, RECEIVE_ALL) < 2)
    return fail_code("Failed to receive acknowledgement from proxy server");
  if (reply[0] != version) return fail("Proxy server returned incorrect version.");
  // Only a method we offered is acceptable.
  if (reply[1] == kMethodRejected || (reply[1] != kMethodNone && !(have_user && reply[1] == kMethodUserPassword)))
    return fail("Proxy server rejected our authentication methods.");

  if (reply[1] == kMethodUserPassword) {
    String auth;
    char* p = auth.length_set(3 + settings.user.length + settings.password.length);
    int k = 0;
    p[k++] = 0x01;
    p[k++] = static_cast<char>(settings.user.length);
    memcpy(p + k, settings.user.data, settings.user.length);
    k += settings.user.length;
    p[k++] = static_cast<char>(settings.password.length);
    if (settings.password.length) memcpy(p + k, settings.password.data, settings.password.length);
    bool sent = send(auth.data, auth.length);
    auth.fill(0);
    if (!sent) return fail_code("Failed to send authentication to proxy server");
    if (receive(reply, 2, RECEIVE_ALL) < 2)
      return fail_code("Failed to receive authentication from proxy server");
    if (reply[1] != 0) return fail("The proxy server rejected the user name/password.");
  }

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
  if (!send(request.data, request.length))
    return fail_code("Failed to send connection instructions to proxy server");

  if (receive(reply, 2, RECEIVE_ALL) < 2)
    return fail_code("Failed to receive status from proxy server");
  if (reply[0] != version) return fail("Proxy server returned incorrect version.");
  if (reply[1] != 0) {
    const char* text = reply_text(reply[1], have_user);
    error_text.assign("Proxy server error: ");
    if (text) error_text.append(text);
    else error_text.append_format("code %d", reply[1]);
    return false;
  }
  if (receive(reply, 2, RECEIVE_ALL) < 2)
    return fail_code("Failed to receive evaluation from proxy server");
  uint8_t rest[260];
  switch (reply[1]) {
    case kAddressIPv4:
      if (receive(rest, 6, RECEIVE_ALL) < 6) return fail_code("Failed to receive IP4 from proxy server");
      break;
    case kAddressDomain: {
      if (receive(rest, 1, RECEIVE_ALL) < 1) return fail_code("Failed to receive domain from proxy server");
      int n = rest[0] + 2;
      if (receive(rest, n, RECEIVE_ALL) < n) return fail_code("Failed to receive domain from proxy server");
      break;
    }
    case kAddressIPv6:
      if (receive(rest, 18, RECEIVE_ALL) < 18) return fail_code("Failed to receive IP6 from proxy server");
      break;
    default:
      // Unread bytes would otherwise stay in the tunnel.
      return fail("Proxy server returned an invalid reply.");
  }
  return true;
}
