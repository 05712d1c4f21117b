// Scripted loopback peers for network tests: a TCP server and a UDP server on
// 127.0.0.x, each a thread that runs the test's script and records what came
// in and when. Header-only; link ws2_32.
//
// TcpPeer: listens on an exact loopback address; every accepted connection
// runs the script (a function given a PeerConnection: read exact counts or up
// to a marker, send, pause, close). UdpPeer: one socket on 127.0.0.2, which
// under Wine hears every loopback address; IP_PKTINFO tells which address a
// datagram was sent to, and the handler's answer (empty: silence) goes back
// to the sender.
#pragma once

#include <winsock2.h>
#include <mswsock.h>
#include <ws2tcpip.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class PeerConnection {
 public:
  explicit PeerConnection(SOCKET s) : sock(s) {}
  SOCKET sock;
  std::string received;  // everything read so far

  // Reads exactly n bytes (less when the client closes or 10 s pass).
  std::string read(int n) {
    std::string out;
    while (static_cast<int>(out.size()) < n) {
      if (!wait_readable(10000)) break;
      char buf[4096];
      int want = n - static_cast<int>(out.size());
      int r = recv(sock, buf, want < 4096 ? want : 4096, 0);
      if (r <= 0) break;
      out.append(buf, r);
    }
    received += out;
    return out;
  }
  // Reads until marker has arrived (inclusive); what came is returned.
  std::string read_until(const std::string& marker) {
    std::string out;
    while (out.find(marker) == std::string::npos) {
      if (!wait_readable(10000)) break;
      char c;
      int r = recv(sock, &c, 1, 0);
      if (r <= 0) break;
      out += c;
    }
    received += out;
    return out;
  }
  // Reads whatever arrives within ms.
  std::string read_for(int ms) {
    std::string out;
    DWORD start = GetTickCount();
    while (static_cast<int>(GetTickCount() - start) < ms) {
      if (!wait_readable(20)) continue;
      char buf[4096];
      int r = recv(sock, buf, sizeof buf, 0);
      if (r <= 0) break;
      out.append(buf, r);
    }
    received += out;
    return out;
  }
  bool send_bytes(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      int r = ::send(sock, bytes.data() + done, static_cast<int>(bytes.size() - done), 0);
      if (r <= 0) return false;
      done += r;
    }
    return true;
  }
  void pause(int ms) { Sleep(ms); }

 private:
  bool wait_readable(int ms) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(sock, &set);
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    return select(0, &set, nullptr, nullptr, &tv) > 0;
  }
};

inline void peer_wsa_start() {
  static bool started = [] {
    WSADATA d;
    WSAStartup(MAKEWORD(2, 2), &d);
    return true;
  }();
  (void)started;
}

class TcpPeer {
 public:
  using Script = std::function<void(PeerConnection&)>;

  // Listens on address:port (0: any free port).
  TcpPeer(const char* address, Script script, int port = 0) : script_(std::move(script)) {
    peer_wsa_start();
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<u_short>(port));
    inet_pton(AF_INET, address, &sa.sin_addr);
    bind(listener_, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    listen(listener_, 16);
    int len = sizeof sa;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&sa), &len);
    port_ = ntohs(sa.sin_port);
    thread_ = CreateThread(nullptr, 0, run, this, 0, nullptr);
  }
  ~TcpPeer() { stop(); }

  void stop() {
    if (!thread_) return;
    stopping_ = true;
    WaitForSingleObject(thread_, 30000);
    CloseHandle(thread_);
    thread_ = nullptr;
    closesocket(listener_);
  }
  int port() const { return port_; }
  int connections() const { return connections_; }
  // Everything every connection received, in order of connection.
  std::vector<std::string> received() {
    std::lock_guard<std::mutex> hold(mutex_);
    return received_;
  }

 private:
  static DWORD WINAPI run(void* self) {
    static_cast<TcpPeer*>(self)->loop();
    return 0;
  }
  void loop() {
    for (;;) {
      fd_set set;
      FD_ZERO(&set);
      FD_SET(listener_, &set);
      timeval tv{0, 20000};
      // Connections already waiting are served before stopping.
      if (select(0, &set, nullptr, nullptr, &tv) <= 0) {
        if (stopping_) break;
        continue;
      }
      SOCKET s = accept(listener_, nullptr, nullptr);
      if (s == INVALID_SOCKET) continue;
      ++connections_;
      PeerConnection c(s);
      script_(c);
      {
        std::lock_guard<std::mutex> hold(mutex_);
        received_.push_back(c.received);
      }
      shutdown(s, SD_SEND);
      closesocket(s);
    }
  }

  Script script_;
  SOCKET listener_ = INVALID_SOCKET;
  int port_ = 0;
  HANDLE thread_ = nullptr;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  std::mutex mutex_;
  std::vector<std::string> received_;
};

struct UdpDatagram {
  std::string bytes;
  std::string to_address;  // the loopback address it was sent to
  DWORD tick;              // GetTickCount when it arrived
};

class UdpPeer {
 public:
  // Answer for a datagram; empty: no answer.
  using Handler = std::function<std::string(const UdpDatagram&)>;

  explicit UdpPeer(Handler handler) : handler_(std::move(handler)) {
    peer_wsa_start();
    sock_ = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    DWORD on = 1;
    setsockopt(sock_, IPPROTO_IP, IP_PKTINFO, reinterpret_cast<const char*>(&on), sizeof on);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.2", &sa.sin_addr);
    bind(sock_, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    int len = sizeof sa;
    getsockname(sock_, reinterpret_cast<sockaddr*>(&sa), &len);
    port_ = ntohs(sa.sin_port);
    GUID id = WSAID_WSARECVMSG;
    DWORD bytes = 0;
    WSAIoctl(sock_, SIO_GET_EXTENSION_FUNCTION_POINTER, &id, sizeof id, &recvmsg_,
             sizeof recvmsg_, &bytes, nullptr, nullptr);
    thread_ = CreateThread(nullptr, 0, run, this, 0, nullptr);
  }
  ~UdpPeer() { stop(); }
  void stop() {
    if (!thread_) return;
    stopping_ = true;
    WaitForSingleObject(thread_, 30000);
    CloseHandle(thread_);
    thread_ = nullptr;
    closesocket(sock_);
  }
  int port() const { return port_; }
  std::vector<UdpDatagram> received() {
    std::lock_guard<std::mutex> hold(mutex_);
    return received_;
  }
  // Sends bytes to the client from this peer's socket.
  void send_to(const std::string& bytes, const sockaddr_in& to) {
    sendto(sock_, bytes.data(), static_cast<int>(bytes.size()), 0,
           reinterpret_cast<const sockaddr*>(&to), sizeof to);
  }

 private:
  static DWORD WINAPI run(void* self) {
    static_cast<UdpPeer*>(self)->loop();
    return 0;
  }
  void loop() {
    for (;;) {
      fd_set set;
      FD_ZERO(&set);
      FD_SET(sock_, &set);
      timeval tv{0, 20000};
      if (select(0, &set, nullptr, nullptr, &tv) <= 0) {
        if (stopping_) break;
        continue;
      }
      char buf[65536];
      char control[256];
      sockaddr_in from{};
      WSABUF data{sizeof buf, buf};
      WSAMSG msg{};
      msg.name = reinterpret_cast<sockaddr*>(&from);
      msg.namelen = sizeof from;
      msg.lpBuffers = &data;
      msg.dwBufferCount = 1;
      msg.Control = WSABUF{sizeof control, control};
      DWORD got = 0;
      if (!recvmsg_ || recvmsg_(sock_, &msg, &got, nullptr, nullptr) != 0) continue;
      UdpDatagram d;
      d.bytes.assign(buf, got);
      d.tick = GetTickCount();
      for (WSACMSGHDR* c = WSA_CMSG_FIRSTHDR(&msg); c; c = WSA_CMSG_NXTHDR(&msg, c)) {
        if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
          IN_PKTINFO* info = reinterpret_cast<IN_PKTINFO*>(WSA_CMSG_DATA(c));
          char text[32];
          inet_ntop(AF_INET, &info->ipi_addr, text, sizeof text);
          d.to_address = text;
        }
      }
      {
        std::lock_guard<std::mutex> hold(mutex_);
        received_.push_back(d);
      }
      last_from_ = from;
      std::string answer = handler_(d);
      if (!answer.empty()) send_to(answer, from);
    }
  }

 public:
  sockaddr_in last_from_{};

 private:
  Handler handler_;
  SOCKET sock_ = INVALID_SOCKET;
  int port_ = 0;
  LPFN_WSARECVMSG recvmsg_ = nullptr;
  HANDLE thread_ = nullptr;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::vector<UdpDatagram> received_;
};
