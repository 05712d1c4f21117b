// Sockets: the one TCP and UDP transport of the network clients.
//
// A Socket is a stream (TCP) or datagram (UDP) endpoint over Windows Sockets
// with its own last-error code, a receive time-out, an optional local adapter
// to bind to and an optional SOCKS5 proxy for stream connections. Receiving
// polls the count of waiting bytes and sleeps between polls, so no call
// blocks beyond the time-out. Besides the object: the process-wide start-up
// of Windows Sockets, the local host name and address, host lookup through
// the system with a 60-second memory of names that do not exist, and the
// texts of socket error codes.
//
// Invariants: handle is INVALID_SOCKET exactly when no system socket is open;
// state bits 1 and 2 are set only by a successful connect and cleared by
// close; receive never reads more than max bytes.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

#include <climits>
#include <cstdint>

#include "qx/core/byte_stream.h"
#include "qx/core/string.h"
#include "qx/core/url.h"

struct SocksProxy;

// Socket::flags
constexpr uint32_t SOCKET_DATAGRAM = 2;   // UDP socket
constexpr uint32_t SOCKET_NO_GLOBAL_PROXY = 4;  // never use the process-wide proxy

// Socket::state
constexpr uint32_t SOCKET_CAN_RECEIVE = 1;
constexpr uint32_t SOCKET_CAN_SEND = 2;
constexpr uint32_t SOCKET_BOUND = 4;

// Socket::receive flags
constexpr int RECEIVE_NO_WAIT = 1;      // return at once when nothing is waiting
constexpr int RECEIVE_ALL = 2;          // wait until max bytes have arrived
constexpr int RECEIVE_STRING = 4;       // the destination is a String that grows
constexpr int RECEIVE_APPEND = 8;       // with RECEIVE_STRING: append to its text
constexpr int RECEIVE_PEEK = 0x10;      // the bytes stay waiting
constexpr int RECEIVE_OOB = 0x20;       // out-of-band data

constexpr int RECEIVE_MAX = 1048576;

// Framework codes beside the Windows Sockets ones.
constexpr int SOCKET_ERROR_PROXY_FAILED = -2;
constexpr int SOCKET_ERROR_NOT_BOUND = -3;

class Socket : public ByteSink {
 public:
  SOCKET handle = INVALID_SOCKET;
  uint32_t flags = 0;
  uint32_t state = 0;
  int32_t last_error = 0;
  IP_Address remote_address;  // the local host's address at construction
  IP_Address local_address;
  int32_t remote_port = -1;
  int32_t local_port = 0;
  uint16_t protocol = IPPROTO_TCP;
  uint16_t family = AF_INET;
  int32_t timeout_ms = 30000;
  int32_t receive_buffer_size = 0;
  int32_t send_buffer_size = 0;
  SocksProxy* proxy = nullptr;  // owned
  String error_text;
  // Sender of the last datagram received (datagram sockets).
  IP_Address from_address;
  int32_t from_port = -1;

  Socket();
  ~Socket() override;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  // The datagram form: flags SOCKET_DATAGRAM, protocol UDP.
  static void make_datagram(Socket& s);

  bool create();
  int close();
  bool bind_local(const IP_Address& address);
  bool connect(const IP_Address& address);
  // length INT_MAX: a NUL-terminated text.
  bool send(const void* bytes, int length = INT_MAX);
  bool write(const void* data, int n) override { return n == 0 || send(data, n); }
  int receive(void* destination, int max, int flags);
  int receive_string(String& destination, int max, int flags);
  bool peer_closed();
  int bytes_waiting();
  bool local_endpoint(IP_Address* address, int* port);
  bool option_get(int option, int* value);
  bool option_set(int option, int value);
  String last_error_text() const;  // socket_error_text(last_error)
  String error_description() const;
  void proxy_set(const SocksProxy* settings);
  // The SOCKS5 exchange on a socket connected to the proxy.
  bool socks5_negotiate(SocksProxy& settings);

 private:
  int receive_impl(void* destination, int max, int flags);
  int chunk_receive_limit();
};

// Process-wide start-up: 0 started with the local address found; 1
// WSAStartup failed; 3, 4, 5 the local host name did not resolve, resolved to
// another family, or to an address that is not 4 bytes long.
int sockets_startup();
const char* local_host_name();
IP_Address local_host_address();

bool host_lookup_system(const char* name, IP_Address* out);
// Forgets every name of the 60-second failure memory.
void host_failure_memory_clear();

inline bool is_error(int code) { return code != 0; }
String socket_error_text(int code);

// The system host lookup behind host_lookup_system and sockets_startup
// (gethostbyname by default). Fills family, length and the first address;
// returns false with *error set (WSANO_DATA, WSAHOST_NOT_FOUND...) on
// failure. Tests install their own: the real one asks outside servers.
using SystemHostLookup = bool (*)(const char* name, int* family, int* length,
                                  uint8_t address[4], int* error);
SystemHostLookup system_host_lookup_set(SystemHostLookup lookup);  // null: the system's

// The process-wide proxy, consulted by connect for sockets without their own
// (version 0: none).
void global_proxy_set(const SocksProxy* settings);

// Milliseconds for time-outs and caches (GetTickCount by default).
using TickFunction = uint32_t (*)();
TickFunction net_tick_set(TickFunction tick);  // null: GetTickCount
uint32_t net_tick();
