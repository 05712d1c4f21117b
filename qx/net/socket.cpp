// Socket: create, bind, connect (directly or through SOCKS5), send in chunks,
// receive with a polling time-out.
#include "qx/net/socket.h"

#include "qx/net/dns_client.h"
#include "qx/net/socks_proxy.h"

namespace {

// A stream socket goes through create, an optional bind_local and then connect, which sets the
// state bits that send and receive_impl test first. Datagram sockets skip those bits and send to
// remote_address and remote_port. When connect, send or a receive fails, the reason is in
// last_error, and a receive may still return the bytes it got before the failure. The clock hook
// and the process-wide proxy are shared by the sockets of the process: connect consults the proxy,
// and receive_impl measures its time-out with net_tick.
SocksProxy g_global_proxy;
TickFunction g_tick = nullptr;

}  // namespace

// Returns the previous hook so that the caller can put it back later.
TickFunction net_tick_set(TickFunction tick) {
  TickFunction old = g_tick;
  g_tick = tick;
  return old;
}

uint32_t net_tick() { return g_tick ? g_tick() : GetTickCount(); }

void global_proxy_set(const SocksProxy* settings) {
  if (settings) g_global_proxy = *settings;
  else g_global_proxy = SocksProxy();
}

Socket::Socket() {
  // Windows Sockets must be started before ::socket can work. The result is not kept here, so a
  // failed WSAStartup shows up later as a failed create.
  sockets_startup();
  remote_address = local_host_address();
}

Socket::~Socket() {
  close();
  delete proxy;
}

void Socket::make_datagram(Socket& s) {
  s.flags |= SOCKET_DATAGRAM;
  s.protocol = IPPROTO_UDP;
}

bool Socket::create() {
  // Lets create be called again on the same object without leaking the earlier handle.
  close();
  handle = ::socket(family, (flags & SOCKET_DATAGRAM) ? SOCK_DGRAM : SOCK_STREAM, protocol);
  if (handle == INVALID_SOCKET) {
    last_error = WSAGetLastError();
    return false;
  }
  return true;
}

int Socket::close() {
  if (handle != INVALID_SOCKET) {
    ::shutdown(handle, SD_BOTH);
    ::closesocket(handle);
    handle = INVALID_SOCKET;
    state = 0;
    // Both cached sizes belong to the handle just closed; zero makes the next transfer ask the
    // system again.
    send_buffer_size = 0;
    receive_buffer_size = 0;
  }
  return 0;
}

// The port is given in host order and swapped here, while the address bytes are copied as they
// stand and so must already be in network order.
static sockaddr_in make_sockaddr(const IP_Address& a, int port) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(static_cast<u_short>(port));
  memcpy(&sa.sin_addr, a.bytes, 4);
  return sa;
}

bool Socket::bind_local(const IP_Address& address) {
  // Stored before any check, so it is kept even when the bind fails; connect also passes it to
  // dns_resolve for the proxy host.
  local_address = address;
  if (handle == INVALID_SOCKET) {
    last_error = WSAENOTSOCK;
    return false;
  }
  // With local_port at its default of 0 the system picks a free port, which local_endpoint can
  // then report.
  sockaddr_in sa = make_sockaddr(local_address, local_port);
  if (::bind(handle, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    last_error = WSAGetLastError();
    state &= ~SOCKET_BOUND;
    return false;
  }
  state |= SOCKET_BOUND;
  return true;
}

bool Socket::connect(const IP_Address& address) {
  remote_address = address;
  if (handle == INVALID_SOCKET) {
    last_error = WSAENOTSOCK;
    return false;
  }
  if (remote_port == -1) {
    last_error = WSAEINVAL;
    return false;
  }
  // The socket's own proxy wins over the process-wide one, and version 0 in the chosen settings
  // means a direct connection.
  SocksProxy* use = proxy;
  if (!use && !(flags & SOCKET_NO_GLOBAL_PROXY)) use = &g_global_proxy;
  if (use && use->version == 0) use = nullptr;
  // Only the address dialled changes for a proxy; remote_address and remote_port keep the real
  // destination, which the negotiation needs below.
  IP_Address target = remote_address;
  int target_port = remote_port;
  if (use) {
    IP_Address proxy_address;
    int code = dns_resolve(use->host.c_str(), &proxy_address, 0, &local_address);
    if (code != 0) {
      error_text.format_set("Failed to resolve the proxy server, code %d: %s", code,
                            dns_error_text(code));
      last_error = SOCKET_ERROR_PROXY_FAILED;
      return false;
    }
    target = proxy_address;
    target_port = use->port;
  }
  sockaddr_in sa = make_sockaddr(target, target_port);
  if (::connect(handle, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    last_error = WSAGetLastError();
    state &= ~(SOCKET_CAN_RECEIVE | SOCKET_CAN_SEND);
    return false;
  }
  state |= SOCKET_CAN_RECEIVE | SOCKET_CAN_SEND;
  if (use) {
    use->destination = remote_address.to_string();
    if (use->destination.is_empty()) use->destination.assign("0.0.0.0");
    use->destination_port = remote_port;
    if (!socks5_negotiate(*use)) {
      last_error = SOCKET_ERROR_PROXY_FAILED;
      // The TCP connection to the proxy itself stands at this point, so the bits are taken back to
      // keep send and receive from using it. The handle stays open until close.
      state &= ~(SOCKET_CAN_RECEIVE | SOCKET_CAN_SEND);
      return false;
    }
  }
  return true;
}

bool Socket::send(const void* bytes, int length) {
  // INT_MAX is the default length and means that the text's own length is measured, without its
  // final NUL.
  if (bytes && length == INT_MAX) length = static_cast<int>(strlen(static_cast<const char*>(bytes)));
  if (!bytes || length <= 0) {
    last_error = WSAEINVAL;
    return false;
  }
  bool datagram = (flags & SOCKET_DATAGRAM) != 0;
  if (!datagram && !(state & SOCKET_CAN_SEND)) {
    last_error = WSAENOTCONN;
    return false;
  }
  if (send_buffer_size <= 0) {
    int v = 0;
    int len = sizeof v;
    if (handle == INVALID_SOCKET ||
        getsockopt(handle, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<char*>(&v), &len) != 0 ||
        v <= 0)
      v = 4096;
    send_buffer_size = v;
  }
  // The send buffer size caps each call. With a size of 8192, 10000 bytes go out as 8192 and then
  // 1808; on a datagram socket these are two separate datagrams.
  int chunk = send_buffer_size;
  bool shrunk = false;
  const char* p = static_cast<const char*>(bytes);
  int remaining = length;
  sockaddr_in to = make_sockaddr(remote_address, remote_port);
  while (remaining > 0) {
    int n = remaining < chunk ? remaining : chunk;
    int r = datagram ? ::sendto(handle, p, n, 0, reinterpret_cast<sockaddr*>(&to), sizeof to)
                     : ::send(handle, p, n, 0);
    // The system may accept fewer bytes than offered, so progress follows r and not n.
    if (r > 0) {
      p += r;
      remaining -= r;
      continue;
    }
    last_error = WSAGetLastError();
    if (last_error == WSAEWOULDBLOCK) {
      Sleep(10);
      continue;
    }
    // Tried once per call: the same bytes are offered again in pieces of at most 4096. Zeroing
    // send_buffer_size makes the next send read the size anew.
    if (last_error == WSAENOBUFS && !shrunk && chunk > 4096) {
      shrunk = true;
      chunk = 4096;
      send_buffer_size = 0;
      if (option_set(SO_SNDBUF, 4096)) {
        last_error = WSAENOBUFS;
        continue;
      }
      // A failed option_set has overwritten last_error, so the code that explains the failed send
      // is put back.
      last_error = WSAENOBUFS;
    }
    // These codes mean that the connection or network is gone, so the handle is closed; last_error
    // survives close. After other errors only sending is barred, and a stream can still read what
    // has arrived.
    switch (last_error) {
      case WSAENETDOWN: case WSAENETRESET: case WSAECONNABORTED: case WSAECONNRESET:
      case WSAETIMEDOUT: case WSAEHOSTUNREACH:
        close();
        break;
      default:
        state &= ~SOCKET_CAN_SEND;
    }
    return false;
  }
  return true;
}

// Caches the system's receive buffer size as the cap for one recvfrom call, with 4096 when it
// cannot be read.
int Socket::chunk_receive_limit() {
  if (receive_buffer_size <= 0) {
    int v = 0;
    int len = sizeof v;
    if (handle == INVALID_SOCKET ||
        getsockopt(handle, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<char*>(&v), &len) != 0 ||
        v <= 0)
      v = 4096;
    receive_buffer_size = v;
  }
  return receive_buffer_size;
}

int Socket::receive(void* destination, int max, int flags_in) {
  return receive_impl(destination, max, flags_in);
}

int Socket::receive_string(String& destination, int max, int flags_in) {
  return receive_impl(&destination, max, flags_in | RECEIVE_STRING);
}

// Loops between counting the waiting bytes, reading them and sleeping. It returns the number of
// bytes stored; last_error, zeroed before the loop, tells why a result is short or zero.
int Socket::receive_impl(void* destination, int max, int rflags) {
  if (!destination) {
    last_error = WSAEINVAL;
    return 0;
  }
  String* text = (rflags & RECEIVE_STRING) ? static_cast<String*>(destination) : nullptr;
  // Done before max is checked, so a call rejected for its range still leaves the text empty.
  if (text && !(rflags & RECEIVE_APPEND)) text->clear();
  if (max < 1 || max > RECEIVE_MAX) {
    last_error = WSAEINVAL;
    return 0;
  }
  bool datagram = (flags & SOCKET_DATAGRAM) != 0;
  if (!datagram && !(state & SOCKET_CAN_RECEIVE)) {
    last_error = WSAENOTCONN;
    return 0;
  }
  last_error = 0;
  // Taken once and not renewed when data arrives, so timeout_ms covers the whole call.
  uint32_t start = net_tick();
  int limit = chunk_receive_limit();
  int pause = 10;
  int total = 0;
  int remaining = max;
  char* out = text ? nullptr : static_cast<char*>(destination);
  int recv_flags = ((rflags & RECEIVE_PEEK) ? MSG_PEEK : 0) | ((rflags & RECEIVE_OOB) ? MSG_OOB : 0);
  for (;;) {
    int n = bytes_waiting();
    if (n < 0) return total;
    if (n > 0) {
      int size = n;
      if (size > remaining) size = remaining;
      if (size > limit) size = limit;
      char* target;
      int old_len = 0;
      if (text) {
        old_len = text->length;
        target = text->try_append_space(size);
        if (!target) {
          last_error = ERROR_NOT_ENOUGH_MEMORY;
          return total;
        }
      } else {
        target = out;
      }
      sockaddr_in from{};
      int from_len = sizeof from;
      int got = ::recvfrom(handle, target, size, recv_flags, reinterpret_cast<sockaddr*>(&from),
                           &from_len);
      if (got < 0) {
        last_error = WSAGetLastError();
        // The buffer was filled, so size bytes count as received, while last_error keeps
        // WSAEMSGSIZE to tell the caller about the cut.
        got = 0;
        // A datagram larger than the buffer arrives cut.
        if (datagram && last_error == WSAEMSGSIZE) got = size;
      }
      if (datagram && from_len >= static_cast<int>(sizeof from)) {
        memcpy(from_address.bytes, &from.sin_addr, 4);
        from_port = ntohs(from.sin_port);
      }
      // Cuts the reserved space back to what arrived; after a failed read this restores the
      // earlier length.
      if (text) text->length_set(old_len + got);
      if (got > 0) {
        total += got;
        // Without RECEIVE_ALL the loop goes on only while a read took less than was waiting. With
        // 100000 waiting, max 200000 and limit 65536, it reads 65536, then 34464, and returns
        // 100000.
        if ((rflags & RECEIVE_ALL) || got < n) {
          remaining -= got;
          if (remaining > 0) {
            pause = 10;
            if (out) out += got;
            continue;
          }
        }
        return total;
      }
      if (last_error != 0) return total;
      continue;
    }
    if (rflags & RECEIVE_NO_WAIT) return total;
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is
    // 32 ms.
    if (static_cast<int32_t>(net_tick() - start) >= timeout_ms) {
      last_error = WSAETIMEDOUT;
      return total;
    }
    if (datagram || (state & SOCKET_CAN_RECEIVE)) {
      // Asked only when nothing is waiting, so bytes sent before the peer closed are delivered
      // first.
      if (peer_closed()) {
        last_error = WSAECONNRESET;
        return total;
      }
    } else {
      if (last_error == 0) last_error = WSAENOTCONN;
      return total;
    }
    Sleep(pause);
    // Pauses grow from 10 to 60 ms, which keeps short waits quick and long ones cheap; new data
    // sets them back to 10.
    if (pause < 60) pause += 5;
  }
}

bool Socket::peer_closed() {
  if (handle == 0) return true;
  if (flags & SOCKET_DATAGRAM) return false;
  if (handle == INVALID_SOCKET) return true;
  fd_set set;
  FD_ZERO(&set);
  FD_SET(handle, &set);
  timeval zero{0, 0};
  // The zero time-out makes this a poll. Not readable means that no close has been seen, so the
  // peer counts as connected.
  if (::select(0, &set, nullptr, nullptr, &zero) <= 0) return false;
  char byte;
  // Peeking leaves the byte for the next receive. On a readable stream a result of 0 means that
  // the peer has finished sending.
  int r = ::recv(handle, &byte, 1, MSG_PEEK);
  if (r == 0) return true;
  if (r < 0) {
    int e = WSAGetLastError();
    return e == WSAENETRESET || e == WSAECONNABORTED || e == WSAECONNRESET || e == WSAEINVAL;
  }
  return false;
}

// Returns -1 on failure, apart from 0 for nothing waiting. A failed query also clears
// SOCKET_CAN_RECEIVE, so later stream receives stop with WSAENOTCONN.
int Socket::bytes_waiting() {
  if (!(flags & SOCKET_DATAGRAM) && !(state & SOCKET_CAN_RECEIVE)) {
    last_error = WSAENOTCONN;
    return -1;
  }
  u_long n = 0;
  if (handle == INVALID_SOCKET || ioctlsocket(handle, FIONREAD, &n) != 0) {
    last_error = handle == INVALID_SOCKET ? WSAENOTSOCK : WSAGetLastError();
    state &= ~SOCKET_CAN_RECEIVE;
    return -1;
  }
  return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

// Either pointer may be null when that part is not wanted; last_error is left alone on failure.
bool Socket::local_endpoint(IP_Address* address, int* port) {
  if (handle == INVALID_SOCKET) return false;
  sockaddr_in sa{};
  int len = sizeof sa;
  if (getsockname(handle, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return false;
  if (address) memcpy(address->bytes, &sa.sin_addr, 4);
  if (port) *port = ntohs(sa.sin_port);
  return true;
}

bool Socket::option_get(int option, int* value) {
  if (handle == INVALID_SOCKET) {
    last_error = WSAENOTSOCK;
    return false;
  }
  int len = sizeof(int);
  if (getsockopt(handle, SOL_SOCKET, option, reinterpret_cast<char*>(value), &len) != 0) {
    last_error = WSAGetLastError();
    return false;
  }
  return true;
}

bool Socket::option_set(int option, int value) {
  if (handle == INVALID_SOCKET) {
    last_error = WSAENOTSOCK;
    return false;
  }
  if (setsockopt(handle, SOL_SOCKET, option, reinterpret_cast<const char*>(&value), sizeof value) !=
      0) {
    last_error = WSAGetLastError();
    return false;
  }
  return true;
}

String Socket::last_error_text() const { return socket_error_text(last_error); }

// For 10054 this gives "code 10054: connection closed by remote host"; for 0 it is empty, and a
// code without text gives just the number.
String Socket::error_description() const {
  String out;
  if (last_error != 0) out.format_set("code %d", last_error);
  String text = last_error_text();
  if (!text.is_empty()) {
    out.append(": ");
    out.append(text);
  }
  return out;
}

// The socket owns a copy of the settings. Null or version 0 drops it, after which connect falls
// back to the process-wide proxy unless SOCKET_NO_GLOBAL_PROXY is set.
void Socket::proxy_set(const SocksProxy* settings) {
  if (settings && settings->version != 0) {
    if (!proxy) proxy = new SocksProxy;
    *proxy = *settings;
  } else {
    delete proxy;
    proxy = nullptr;
  }
}
