// DNS client: host names to IPv4 addresses and mail domains to their mail
// exchangers, through the system or through the own resolver (DNS over UDP
// with retransmission and server rotation, TCP for truncated answers), with
// two process-wide caches (addresses and mail-server lists).
//
// Invariants: query ids come from the system's cryptographic generator and
// lie in 1..0xFFFE; an answer counts only when it comes from a server asked
// in the current attempt, on the DNS port, with the query's id, name and
// type; every field, label and pointer read from an answer lies inside the
// message (else code 13 or the name ends); names stop at 255 bytes; at most
// 99 compression pointers are followed. Cache keys are 1..98 characters.
#pragma once

#include <cstdint>

#include "qx/containers/array.h"
#include "qx/core/string.h"
#include "qx/core/url.h"
#include "qx/net/socket.h"

// (done, total, text or null, user) -> true to abort.
using ProgressCallback = bool (*)(int64_t done, int64_t total, const char* text, void* user);

struct DNS_Response {
  int32_t type = 0;
  int32_t preference = 0;
  String text;
  IP_Address address;
  uint32_t ttl = 0;
  String text2;
  uint32_t serial = 0, refresh = 0, retry = 0, expire = 0, minimum = 0;
};

struct DNS_QueryResult {
  int32_t max_records = 200;
  Array<DNS_Response> records;
};

// Record types
constexpr int DNS_TYPE_A = 1;
constexpr int DNS_TYPE_NS = 2;
constexpr int DNS_TYPE_CNAME = 5;
constexpr int DNS_TYPE_SOA = 6;
constexpr int DNS_TYPE_PTR = 12;
constexpr int DNS_TYPE_MX = 15;
constexpr int DNS_TYPE_TXT = 16;
constexpr int DNS_TYPE_SPF = 99;

// Header flag bits of a message: an answer, and an answer cut short.
constexpr uint16_t DNS_FLAG_RESPONSE = 0x8000;
constexpr uint16_t DNS_FLAG_TRUNCATED = 0x0200;

// DNS_Client::resolve flags
constexpr int DNS_NO_CACHE_READ = 1;
constexpr int DNS_NO_CACHE_STORE = 2;
// DNS_Client::mail_servers flags (besides the two above)
constexpr int DNS_MX_ALL = 4;
constexpr int DNS_MX_FAIL_EMPTY = 8;
constexpr int DNS_MX_LOWER = 0x10;

// dns_system_query flags
constexpr int DNS_SYSTEM_BYPASS_CACHE = 1;
constexpr int DNS_SYSTEM_ALL = 4;
constexpr int DNS_SYSTEM_LOWER = 0x10;

// The five settings the client reads, from a source the program installs
// (the framework settings); without one, the defaults below.
struct DNS_Settings {
  int timeout_ms = 30000;
  int port = 53;
  String addresses;  // "DNS_Address"
  bool use_os_dns = true;
  bool auto_detect = true;
};
using DNS_SettingsSource = void (*)(DNS_Settings* out);
DNS_SettingsSource dns_settings_source_set(DNS_SettingsSource source);  // null: defaults
DNS_Settings dns_settings();

class DNS_Client {
 public:
  Socket socket;  // datagram form
  int32_t timeout_ms = 30000;
  Array<IP_Address> name_servers;
  int32_t next_server = 0;
  ProgressCallback abort_callback = nullptr;
  void* callback_user = nullptr;
  IP_Address local_address;
  bool use_os_dns = true;

  DNS_Client();
  void port_set(int port) { socket.remote_port = port; }
  void name_servers_set(const Array<IP_Address>& list);

  int resolve(const char* name, IP_Address* out, int flags);
  int mail_servers(const char* domain, String& out, int flags, uint32_t* ttl);
  int query(int type, const char* name, DNS_QueryResult& result);
  int query_once(int type, const char* name, DNS_QueryResult& result, uint32_t start);

 private:
  bool system_way() const { return use_os_dns || name_servers.count == 0; }
  const IP_Address& take_server();
  int ask_over_tcp(const String& message, String& answer);
};

int dns_resolve(const char* name, IP_Address* out, int flags, const IP_Address* local_adapter);
const char* dns_error_text(int code);
int dns_error_from_system(int system_code);
bool dns_error_is_permanent(int code);
void dns_host_list_split(const char* text, Array<String>& out);

// One query through the system DNS API (loaded at run time); the system's
// code, 120 when the API is missing.
int dns_system_query(const char* name, int type, Array<DNS_Response>& out, int flags);

// ---- wire format (dns_message.cpp) ----
// The query message; false (code 8) for an illegal name: an empty label,
// one over 63 bytes, or a name over 255 bytes on the wire.
bool dns_build_query(String& out, uint16_t id, const char* name, int type);
// Reads an answer into result; a DNS code. asked_name/asked_type must be
// echoed by the question section.
int dns_read_answer(const uint8_t* msg, int length, DNS_QueryResult& result);
// Reads a name from pos (compression followed); *pos advances past it.
bool dns_read_name(const uint8_t* msg, int length, int* pos, String& out);
// True when the answer's question section echoes name and type.
bool dns_answer_echoes(const uint8_t* msg, int length, const char* name, int type);

// ---- caches (dns_cache.cpp) ----
// Fresh entries only unless any_age; true on a hit.
bool dns_address_cache_get(const char* name, IP_Address* out, bool any_age);
void dns_address_cache_put(const char* name, const IP_Address& address);
bool dns_mx_cache_get(const char* domain, String& out, bool any_age);
void dns_mx_cache_put(const char* domain, const String& text);
void dns_cache_forget(const char* name);
void dns_caches_clear();
int dns_address_cache_count();
constexpr uint32_t DNS_CACHE_FRESH_MS = 3600000;
constexpr int DNS_CACHE_MAX = 2500;

// ---- seams ----
// The system DNS API: DnsQuery_A and DnsFree, looked up in dnsapi.dll unless
// a test installs its own. query gets (name, wire type, options, &records)
// and returns the system's code.
using DnsQueryFunction = long (*)(const char* name, unsigned short type, unsigned long options,
                                  void** records);
using DnsFreeFunction = void (*)(void* records);
void dns_system_api_set(DnsQueryFunction query, DnsFreeFunction free_list);
// Root key of the name-server registry scan (HKEY_LOCAL_MACHINE by default);
// also forgets the last scan.
void dns_registry_root_set(HKEY root);
// The name servers from the registry scan (reused for an hour).
Array<IP_Address> dns_registry_servers();
