// DNS_Client: resolve, mail_servers and the own resolver's query (UDP with
// retransmission and server rotation, TCP for truncated answers).
#include "qx/net/dns_client.h"

#include <cstdlib>

#include "qx/containers/array.h"

// RtlGenRandom (advapi32): the system's cryptographic generator.
extern "C" BOOLEAN WINAPI SystemFunction036(PVOID buffer, ULONG length);

namespace {

constexpr int kReceiveMax = 16384;
// Longest wait of one receive, so that query_once gets to its resend, time-out and abort checks
// about three times a second.
constexpr int kUdpPollMs = 333;

// Reads two bytes in network order: 0x12 0x34 gives 0x1234. The caller makes sure both bytes
// exist.
uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

// 1..0xFFFE from the system's generator.
uint16_t new_query_id() {
  uint32_t r = 0;
  if (!SystemFunction036(&r, sizeof r)) r = GetTickCount() ^ (GetCurrentThreadId() << 16);
  // The remainder is 0..0xFFFD, so adding 1 leaves out both 0 and 0xFFFF.
  return static_cast<uint16_t>(r % 0xFFFE + 1);
}

// Null becomes an empty name. The converted name serves as both the cache key and the name asked
// for.
void host_to_ascii(const char* name, String& out) {
  out.assign(name ? name : "");
  idn_to_ascii_str(out, CP_ACP, 0);
}

// Lowest preference first, as MX records demand; equal preferences go by the bytes of the name and
// then the shorter one, which makes the order repeatable.
int compare_mx(const void* a, const void* b) {
  const DNS_Response* x = static_cast<const DNS_Response*>(a);
  const DNS_Response* y = static_cast<const DNS_Response*>(b);
  if (x->preference != y->preference) return x->preference < y->preference ? -1 : 1;
  int n = x->text.length < y->text.length ? x->text.length : y->text.length;
  int c = n > 0 ? memcmp(x->text.data, y->text.data, n) : 0;
  if (c != 0) return c;
  return x->text.length - y->text.length;
}

// "a.example;b.example" becomes "a.example"; a text without a semicolon stays as it is.
void cut_at_first(String& text) {
  for (int i = 0; i < text.length; ++i)
    if (text.data[i] == ';') {
      text.length_set(i);
      return;
    }
}

}  // namespace

DNS_Client::DNS_Client() {
  Socket::make_datagram(socket);
  DNS_Settings s = dns_settings();
  timeout_ms = s.timeout_ms;
  use_os_dns = s.use_os_dns;
  int port = s.port < 1 || s.port > 65535 ? 53 : s.port;
  // The configured port goes with the configured addresses; detected servers are asked on 53. A
  // port outside 1..65535 also gives 53.
  socket.remote_port = s.auto_detect ? 53 : port;
  if (s.auto_detect) {
    name_servers = dns_registry_servers();
  } else {
    const char* p = s.addresses.c_str();
    while (*p) {
      const char* line_end = p;
      while (*line_end && *line_end != '\r' && *line_end != '\n') ++line_end;
      const char* q = p;
      while (q < line_end && (*q == ' ' || *q == '\t')) ++q;
      // The address list has one or more comma-separated addresses to a line; a line starting with
      // ';' is skipped, and so is a piece that does not parse.
      if (q < line_end && *q != ';') {
        String line;
        line.assign(q, static_cast<int>(line_end - q));
        const char* part = line.c_str();
        for (;;) {
          const char* comma = strchr(part, ',');
          String piece;
          piece.assign(part, comma ? static_cast<int>(comma - part) : INT_MAX);
          piece.trim_left(" \t");
          piece.trim_right(" \t");
          IP_Address a;
          if (a.parse(piece.c_str(), true)) name_servers.add(a);
          if (!comma) break;
          part = comma + 1;
        }
      }
      p = line_end;
      while (*p == '\r' || *p == '\n') ++p;
    }
  }
  // A failure here is not final: query_once tries again when the handle is invalid.
  socket.create();
}

void DNS_Client::name_servers_set(const Array<IP_Address>& list) { name_servers = list; }

const IP_Address& DNS_Client::take_server() {
  // name_servers_set may have installed a shorter list, so the index is checked before each use.
  // The list must not be empty; query_once returns 20 before it gets here with none.
  if (next_server < 0 || next_server >= name_servers.count) next_server = 0;
  return name_servers.data[next_server++];
}

int dns_resolve(const char* name, IP_Address* out, int flags, const IP_Address* local_adapter) {
  DNS_Client client;
  // Early enough although the constructor has created the socket, because query_once binds it
  // later.
  if (local_adapter) client.local_address = *local_adapter;
  return client.resolve(name, out, flags);
}

// Tries the cheap answers first: localhost, then a dotted address, neither of which touches the
// cache. After that the system way asks first and uses the cache as a fallback, while the own
// resolver reads the cache first. Returns 0 on success.
int DNS_Client::resolve(const char* name, IP_Address* out, int flags) {
  if (!name) name = "";
  if (_stricmp(name, "localhost") == 0) {
    out->set(127, 0, 0, 1);
    return 0;
  }
  IP_Address dotted;
  if (dotted.parse(name, true)) {
    *out = dotted;
    return 0;
  }
  String ascii;
  host_to_ascii(name, ascii);
  if (system_way()) {
    if (host_lookup_system(ascii.c_str(), out)) {
      if (!(flags & DNS_NO_CACHE_STORE)) dns_address_cache_put(ascii.c_str(), *out);
      return 0;
    }
    // Read at once, since later calls may change the thread's last error.
    int error = WSAGetLastError();
    // After a failed lookup an entry of any age is better than none.
    if (!(flags & DNS_NO_CACHE_READ) && dns_address_cache_get(ascii.c_str(), out, true)) return 0;
    switch (error) {
      case -1: return 31;
      case WSAETIMEDOUT: return 21;
      // An unknown host gives 16 when the name is well formed and 8 when it is not.
      case WSAHOST_NOT_FOUND: return is_valid_host_name(ascii, 0) ? 16 : 8;
      default: return 4;
    }
  }
  *out = IP_Address();
  if (!(flags & DNS_NO_CACHE_READ) && dns_address_cache_get(ascii.c_str(), out, false)) return 0;
  DNS_QueryResult result;
  int code = query(DNS_TYPE_A, ascii.c_str(), result);
  if (code != 0) return code;
  // An answer may hold other record types beside the address, so the first usable A record is
  // taken.
  for (int i = 0; i < result.records.count; ++i) {
    const DNS_Response& r = result.records.data[i];
    if (r.type == DNS_TYPE_A && !r.address.is_unset()) {
      *out = r.address;
      if (!(flags & DNS_NO_CACHE_STORE)) dns_address_cache_put(ascii.c_str(), *out);
      return 0;
    }
  }
  return 4;
}

// The system's MX records joined; see dns_system.cpp for the query itself.
static int system_mx_join(const char* domain, String& out, int flags, uint32_t* ttl) {
  Array<DNS_Response> records;
  int sys_flags = DNS_SYSTEM_ALL | ((flags & DNS_MX_LOWER) ? DNS_SYSTEM_LOWER : 0) |
                  ((flags & DNS_NO_CACHE_READ) ? DNS_SYSTEM_BYPASS_CACHE : 0);
  int code = dns_system_query(domain, DNS_TYPE_MX, records, sys_flags);
  if (code == 120) return code;
  out.clear();
  if (records.count == 0) {
    // 8257 replaces a zero code here, so that an empty result is not taken for success.
    if (flags & DNS_MX_FAIL_EMPTY) return code == 0 ? 8257 : code;
    out.assign(domain);
    return 0;
  }
  records.sort(compare_mx);
  // The joined list is good for only as long as its shortest-lived record: 300 and 60 give 60.
  uint32_t smallest = records.data[0].ttl;
  for (int i = 0; i < records.count; ++i) {
    if (!(flags & DNS_MX_ALL) && i > 0) break;
    if (i > 0) out.append(";", 1);
    out.append(records.data[i].text);
    if (records.data[i].ttl < smallest) smallest = records.data[i].ttl;
  }
  if (ttl) *ttl = (flags & DNS_MX_ALL) ? smallest : records.data[0].ttl;
  if (code == 0 && out.is_empty()) return 8257;
  return code;
}

// Gives the exchangers in order of preference, separated by ";", or just the first without
// DNS_MX_ALL. A cache hit leaves *ttl untouched, so the caller should set it beforehand.
int DNS_Client::mail_servers(const char* domain_in, String& out, int flags, uint32_t* ttl) {
  String domain;
  host_to_ascii(domain_in, domain);
  out.clear();
  if (system_way()) {
    // The full list is always requested because it goes into the cache; it is cut for this caller
    // after that.
    int code = system_mx_join(domain.c_str(), out, flags | DNS_MX_ALL, ttl);
    // 120 means the system API is missing; the own resolver below takes over.
    if (code != 120) {
      if (code == 0) {
        if (!(flags & DNS_NO_CACHE_STORE)) dns_mx_cache_put(domain.c_str(), out);
        if (!(flags & DNS_MX_ALL)) cut_at_first(out);
        if (flags & DNS_MX_LOWER) out.to_lower_ascii();
        return 0;
      }
      if (!(flags & DNS_NO_CACHE_READ) && dns_mx_cache_get(domain.c_str(), out, true)) {
        if (!(flags & DNS_MX_ALL)) cut_at_first(out);
        return 0;
      }
      out.clear();
      return dns_error_from_system(code);
    }
  }
  if (!(flags & DNS_NO_CACHE_READ) && dns_mx_cache_get(domain.c_str(), out, false)) {
    if (!(flags & DNS_MX_ALL)) cut_at_first(out);
    return 0;
  }
  DNS_QueryResult result;
  int code = query(DNS_TYPE_MX, domain.c_str(), result);
  // Code 4 goes on to the empty-list handling below, where the domain itself can serve as its mail
  // host.
  if (code != 0 && code != 4) return code;
  Array<DNS_Response> mx;
  for (int i = 0; i < result.records.count; ++i) {
    const DNS_Response& r = result.records.data[i];
    if (r.type == DNS_TYPE_MX && !r.text.is_empty()) mx.add(r);
  }
  mx.sort(compare_mx);
  bool first = true;
  for (int i = 0; i < mx.count; ++i) {
    const DNS_Response& r = mx.data[i];
    if (first && ttl) *ttl = r.ttl;
    first = false;
    if (r.text.equals("dev.null") || r.text.equals("localhost")) continue;
    if (!out.is_empty()) out.append(";", 1);
    out.append(r.text);
  }
  if (out.is_empty()) {
    if (flags & DNS_MX_FAIL_EMPTY) return 4;
    out = domain;
  }
  // Stored before the cut, or a later caller with DNS_MX_ALL would get a single host from the
  // cache.
  if (!(flags & DNS_NO_CACHE_STORE)) dns_mx_cache_put(domain.c_str(), out);
  if (!(flags & DNS_MX_ALL)) cut_at_first(out);
  if (flags & DNS_MX_LOWER) out.to_lower_ascii();
  return 0;
}

int DNS_Client::query(int type, const char* name, DNS_QueryResult& result) {
  // One start time covers all attempts, so retries do not extend the time-out.
  uint32_t start = net_tick();
  int server_failures = 0;
  for (;;) {
    result.records.clear();
    int code = query_once(type, name, result, start);
    // Code 15 is retried twice and returned the third time; code 30, a refused TCP connection, is
    // retried as long as time remains.
    bool again = (code == 15 && ++server_failures <= 2) || code == 30;
    if (!again) return code;
    socket.close();
    int remaining = timeout_ms - static_cast<int32_t>(net_tick() - start);
    // With 30000 ms allowed and 29850 gone, 150 remain: too few for the pause, so the last code is
    // returned.
    if (remaining < 200) return code;
    Sleep(200);
  }
}

int DNS_Client::query_once(int type, const char* name, DNS_QueryResult& result, uint32_t start) {
  size_t name_length = name ? strlen(name) : 0;
  // The shortest name accepted has four characters, such as "a.bc".
  if (name_length < 4 || name_length > 255) return 8;
  String message;
  uint16_t id = new_query_id();
  if (!dns_build_query(message, id, name, type)) return 8;
  if (name_servers.count == 0) return 20;
  if (socket.handle == INVALID_SOCKET) {
    if (!socket.create()) return 1;
  }
  // A fixed port of our own would make answers easier to forge.
  if (!(socket.state & SOCKET_BOUND)) {
    socket.local_port = 0;
    socket.bind_local(local_address);
  }
  socket.timeout_ms = kUdpPollMs;
  const int port = socket.remote_port;
  Array<IP_Address> asked;
  // Sends fall due at about 0, 1000, 3000 and 6000 ms after the first, as the gap grows by a
  // second each time; each goes to the next server in turn.
  uint32_t next_due = 0;
  uint32_t gap = 1000;
  uint32_t first_send = net_tick();
  String answer;
  for (;;) {
    if (net_tick() - first_send >= next_due) {
      socket.remote_address = take_server();
      if (!socket.send(message.data, message.length)) return 3;
      // Earlier servers stay on the list, so a late answer from one of them still counts.
      asked.add(socket.remote_address);
      next_due += gap;
      gap += 1000;
      Sleep(10);
    }
    int n = socket.receive_string(answer, kReceiveMax, 0);
    // 12 bytes is the DNS header, so the id and flags can be read. Time-outs and errors fall
    // through to the checks below.
    if (n >= 12) {
      const uint8_t* m = reinterpret_cast<const uint8_t*>(answer.data);
      bool from_asked = false;
      for (int i = 0; i < asked.count; ++i)
        if (memcmp(asked.data[i].bytes, socket.from_address.bytes, 4) == 0) from_asked = true;
      // A datagram that fails a test is ignored and the wait goes on; it does not end the query.
      bool ours = from_asked && socket.from_port == port && (be16(m + 2) & DNS_FLAG_RESPONSE) &&
                  be16(m) == id && dns_answer_echoes(m, n, name, type);
      if (ours) {
        if (be16(m + 2) & DNS_FLAG_TRUNCATED) {
          String tcp_answer;
          int code = ask_over_tcp(message, tcp_answer);
          if (code != 0) return code;
          return dns_read_answer(reinterpret_cast<const uint8_t*>(tcp_answer.data),
                                 tcp_answer.length, result);
        }
        return dns_read_answer(m, n, result);
      }
    }
    uint32_t elapsed = net_tick() - start;
    if (static_cast<int32_t>(elapsed) >= timeout_ms) return 21;
    if (abort_callback && abort_callback(elapsed, timeout_ms, nullptr, callback_user)) return 23;
    Sleep(10);
  }
}

int DNS_Client::ask_over_tcp(const String& message, String& answer) {
  Socket tcp;
  tcp.remote_port = socket.remote_port;
  tcp.flags |= SOCKET_NO_GLOBAL_PROXY;
  tcp.timeout_ms = timeout_ms;
  if (!tcp.create()) return 1;
  if (!local_address.is_unset()) tcp.bind_local(local_address);
  // This takes the next server in the rotation, not necessarily the one that sent the truncated
  // answer. A refusal gives 30, which makes query start again; other failures give 2 and end it.
  if (!tcp.connect(take_server())) return tcp.last_error == WSAECONNREFUSED ? 30 : 2;
  if (abort_callback && abort_callback(0, timeout_ms, nullptr, callback_user)) return 23;
  String framed;
  // DNS over TCP puts the length before the message, high byte first: 300 bytes give 0x01 0x2C.
  const char length_bytes[2] = {static_cast<char>((message.length >> 8) & 0xFF),
                                static_cast<char>(message.length & 0xFF)};
  framed.append(length_bytes, 2);
  framed.append(message);
  if (!tcp.send(framed.data, framed.length)) return 3;
  uint8_t head[2];
  if (tcp.receive(head, 2, RECEIVE_ALL) < 2) return 5;
  int length = be16(head);
  // Anything shorter than a DNS header cannot be an answer.
  if (length < 12) return 19;
  if (tcp.receive_string(answer, length, RECEIVE_ALL) < length) return 6;
  return 0;
}
