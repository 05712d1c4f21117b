// What the DNS client takes from its surroundings: the settings source, the
// system DNS API (loaded at run time), the name servers found in the
// registry, and the DNS codes with their texts.
#include "qx/net/dns_client.h"

#include <windns.h>

namespace {

// While this is null, dns_settings returns a default-constructed DNS_Settings.
DNS_SettingsSource g_settings_source = nullptr;

// ---- system DNS API ----
DnsQueryFunction g_query = nullptr;
// Both pointers come as a pair, from dns_system_api_set or from api_ready, since a record list has
// to be released by the API that made it.
DnsFreeFunction g_free = nullptr;
bool g_api_looked_up = false;
bool g_api_missing = false;

using DnsQueryA_Fn = DNS_STATUS(WINAPI*)(PCSTR, WORD, DWORD, PIP4_ARRAY, PDNS_RECORD*, PVOID*);
using DnsFree_Fn = VOID(WINAPI*)(PVOID, DNS_FREE_TYPE);
DnsQueryA_Fn g_system_query = nullptr;
DnsFree_Fn g_system_free = nullptr;

// Adapts the system function to DnsQueryFunction. It may run only after api_ready has filled
// g_system_query.
long call_system_query(const char* name, unsigned short type, unsigned long options, void** records) {
  return g_system_query(name, type, options, nullptr, reinterpret_cast<PDNS_RECORD*>(records),
                        nullptr);
}
void call_system_free(void* records) { g_system_free(records, DnsFreeRecordList); }

// Prefers functions that are already installed and otherwise tries the DLL once. A failed attempt
// is remembered in g_api_missing, so later calls return false without loading again. The DLL is
// never unloaded, which keeps the two pointers valid.
bool api_ready() {
  if (g_query && g_free) return true;
  if (!g_api_looked_up) {
    g_api_looked_up = true;
    HMODULE dll = LoadLibraryA("dnsapi.dll");
    if (dll) {
      g_system_query = reinterpret_cast<DnsQueryA_Fn>(
          reinterpret_cast<void*>(GetProcAddress(dll, "DnsQuery_A")));
      g_system_free =
          reinterpret_cast<DnsFree_Fn>(reinterpret_cast<void*>(GetProcAddress(dll, "DnsFree")));
    }
    g_api_missing = !g_system_query || !g_system_free;
    if (!g_api_missing) {
      g_query = call_system_query;
      g_free = call_system_free;
    }
  }
  return !g_api_missing && g_query && g_free;
}

// ---- registry scan ----
HKEY g_root = HKEY_LOCAL_MACHINE;
// The lock is created on first use, and C++ runs the initializer of a local static exactly once.
// It guards g_root, g_scanned, g_scan_tick and g_scan_servers.
CRITICAL_SECTION* scan_lock() {
  static CRITICAL_SECTION lock;
  static bool ready = [] {
    InitializeCriticalSection(&lock);
    return true;
  }();
  (void)ready;
  return &lock;
}
bool g_scanned = false;
uint32_t g_scan_tick = 0;
Array<IP_Address> g_scan_servers;

// Asks for the size first and then for the data. If the key cannot be opened, out keeps its old
// contents, while a later failure clears it, so out counts only after a true result. Empty values
// and those of 65536 bytes or more are refused.
bool read_value(HKEY root, const char* path, const char* value, String& out, bool binary = false) {
  HKEY key;
  if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD type = 0, size = 0;
  bool ok = false;
  if (RegQueryValueExA(key, value, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && size > 0 &&
      size < 65536) {
    char* p = out.length_set(static_cast<int>(size));
    if (RegQueryValueExA(key, value, nullptr, &type, reinterpret_cast<BYTE*>(p), &size) ==
        ERROR_SUCCESS) {
      out.length_set(static_cast<int>(size));
      // The registry's size for a text value normally includes the terminating null. Binary data
      // may contain zero bytes and keeps the exact size.
      if (!binary) out.sync_length();
      ok = true;
    }
  }
  RegCloseKey(key);
  if (!ok) out.clear();
  return ok;
}

void append_value(String& text, const String& value) {
  if (value.is_empty()) return;
  text.append(value);
  text.append(" ", 1);
}

// Collects text from several registry places into one string, then splits it into distinct
// addresses. Addresses keep the order in which the places were read, so the order of the reads
// sets the order of the servers.
void scan_registry(Array<IP_Address>& servers) {
  String text, value;
  if (read_value(g_root, "System\\CurrentControlSet\\Services\\VxD\\MSTCP", "EnableDNS", value) &&
      value.equals("1") &&
      read_value(g_root, "System\\CurrentControlSet\\Services\\VxD\\MSTCP", "NameServer", value))
    append_value(text, value);
  if (read_value(g_root, "System\\CurrentControlSet\\Services\\VxD\\DHCP\\DhcpInfo00", "OptionInfo",
                 value, true)) {
    // The value is a run of options: a code byte, a length byte, then the data. Code 0 is a single
    // byte without a length. An option that would pass the end stops the walk, and what was found
    // before it is kept.
    const uint8_t* p = reinterpret_cast<const uint8_t*>(value.data);
    int n = value.length, i = 0;
    while (i < n) {
      int code = p[i];
      if (code == 0) {
        ++i;
        continue;
      }
      if (i + 1 >= n) break;
      int len = p[i + 1];
      if (i + 2 + len > n) break;
      if (code == 6)
        for (int k = 0; k + 4 <= len; k += 4) {
          IP_Address a;
          memcpy(a.bytes, p + i + 2 + k, 4);
          if (!a.is_unset()) append_value(text, a.to_string());
        }
      i += 2 + len;
    }
  }
  if (read_value(g_root, "System\\CurrentControlSet\\Services\\Tcpip\\Parameters", "DhcpNameServer",
                 value))
    append_value(text, value);
  bool blank = true;
  for (int i = 0; i < text.length; ++i)
    if (!isspace(static_cast<unsigned char>(text.data[i]))) blank = false;
  // The per-interface keys are read only when the places above gave nothing but white space.
  if (blank) {
    const char* base = "System\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces";
    HKEY key;
    if (RegOpenKeyExA(g_root, base, 0, KEY_READ, &key) == ERROR_SUCCESS) {
      char sub[256];
      for (DWORD i = 0;; ++i) {
        // RegEnumKeyExA overwrites size with the length of the name, so it must be set to the full
        // buffer again on each turn.
        DWORD size = sizeof sub;
        if (RegEnumKeyExA(key, i, sub, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
          break;
        String path = String::from_concat(base, "\\", sub, nullptr);
        if (read_value(g_root, path.c_str(), "NameServer", value)) append_value(text, value);
        if (read_value(g_root, path.c_str(), "DhcpNameServer", value)) append_value(text, value);
      }
      RegCloseKey(key);
    }
  }
  servers.clear();
  const char* p = text.c_str();
  // The tests of *p in the loops below matter because strchr also finds the terminating null of
  // its set, which would carry the skipping loop past the end of the text.
  while (*p) {
    while (*p && strchr(" ,;\r\n", *p)) ++p;
    const char* start = p;
    while (*p && !strchr(" ,;\r\n", *p)) ++p;
    // An empty part occurs only after trailing separators, when *p is already null, so the outer
    // loop ends.
    if (p == start) continue;
    String part;
    part.assign(start, static_cast<int>(p - start));
    IP_Address a;
    if (!a.parse(part.c_str(), true) || a.is_unset()) continue;
    // A repeated address keeps its first place: A, B, A gives A, B.
    bool seen = false;
    for (int i = 0; i < servers.count; ++i)
      if (memcmp(servers.data[i].bytes, a.bytes, 4) == 0) seen = true;
    if (!seen) servers.add(a);
  }
}

}  // namespace

DNS_SettingsSource dns_settings_source_set(DNS_SettingsSource source) {
  DNS_SettingsSource old = g_settings_source;
  g_settings_source = source;
  return old;
}

DNS_Settings dns_settings() {
  DNS_Settings s;
  if (g_settings_source) g_settings_source(&s);
  return s;
}

// The functions work only as a pair: if either is null, both are dropped and the lookup state is
// reset, so the next query tries the system DLL again.
void dns_system_api_set(DnsQueryFunction query, DnsFreeFunction free_list) {
  g_query = query;
  g_free = free_list;
  if (!query || !free_list) {
    g_query = nullptr;
    g_free = nullptr;
    g_api_looked_up = false;
    g_api_missing = false;
  }
}

// Clearing g_scanned makes the next dns_registry_servers call read the new root at once. The
// handle is stored, not duplicated, so it must stay open while it is in use here.
void dns_registry_root_set(HKEY root) {
  EnterCriticalSection(scan_lock());
  g_root = root ? root : HKEY_LOCAL_MACHINE;
  g_scanned = false;
  LeaveCriticalSection(scan_lock());
}

Array<IP_Address> dns_registry_servers() {
  EnterCriticalSection(scan_lock());
  // A scan that found no servers is kept as well, because g_scanned and not the list's count tells
  // whether one was made.
  if (!g_scanned || net_tick() - g_scan_tick >= 3600000) {
    scan_registry(g_scan_servers);
    g_scanned = true;
    g_scan_tick = net_tick();
  }
  // The copy is made under the lock, since another thread's scan may rewrite the shared list.
  Array<IP_Address> copy = g_scan_servers;
  LeaveCriticalSection(scan_lock());
  return copy;
}

// Returns the system's code, which dns_error_from_system turns into a client code. The 120 for an
// absent API and the 8257 for no usable record both become 31 there.
int dns_system_query(const char* name, int type, Array<DNS_Response>& out, int flags) {
  out.clear();
  if (!api_ready()) return 120;
  // SPF policies are looked up as TXT records. The result still carries the type asked for, and
  // the TXT case below keeps only texts that contain "v=spf".
  unsigned short wire = static_cast<unsigned short>(type == DNS_TYPE_SPF ? DNS_TYPE_TXT : type);
  PDNS_RECORD records = nullptr;
  long code;
  code = g_query(name, wire, (flags & DNS_SYSTEM_BYPASS_CACHE) ? DNS_QUERY_BYPASS_CACHE : 0,
                 reinterpret_cast<void**>(&records));
  for (PDNS_RECORD r = records; r; r = r->pNext) {
    // The list can hold records of other types, such as the aliases met on the way to an address.
    if (r->wType != wire) continue;
    DNS_Response resp;
    resp.type = type;
    resp.ttl = r->dwTtl;
    bool keep = true;
    switch (wire) {
      case DNS_TYPE_A: {
        IP_Address a;
        // The address lies in memory in network order, so on a little-endian machine its first
        // octet is the lowest byte of the number.
        a.set_u32_le(r->Data.A.IpAddress);
        resp.address = a;
        resp.text = a.to_string();
        break;
      }
      case DNS_TYPE_NS:
      case DNS_TYPE_PTR:
        resp.text.assign(r->Data.PTR.pNameHost ? r->Data.PTR.pNameHost : "");
        keep = !resp.text.is_empty();
        if (wire == DNS_TYPE_NS && (flags & DNS_SYSTEM_LOWER)) resp.text.to_lower_ascii();
        break;
      case DNS_TYPE_MX:
        resp.text.assign(r->Data.MX.pNameExchange ? r->Data.MX.pNameExchange : "");
        resp.preference = r->Data.MX.wPreference;
        keep = !resp.text.is_empty() && !resp.text.equals(".") && !resp.text.equals("dev.null") &&
               !resp.text.equals("localhost");
        if (flags & DNS_SYSTEM_LOWER) resp.text.to_lower_ascii();
        break;
      case DNS_TYPE_TXT:
        for (DWORD i = 0; i < r->Data.TXT.dwStringCount; ++i)
          if (r->Data.TXT.pStringArray[i]) resp.text.append(r->Data.TXT.pStringArray[i]);
        if (type == DNS_TYPE_SPF) keep = strstr(resp.text.c_str(), "v=spf") != nullptr;
        break;
      default:
        break;
    }
    if (!keep) continue;
    out.add(resp);
    // Without DNS_SYSTEM_ALL the first record that passes its filter ends the search; rejected
    // records do not count.
    if (!(flags & DNS_SYSTEM_ALL)) break;
  }
  if (code == 0 && out.count == 0) code = 8257;
  // The list is released only here because the names and strings read in the loop belong to it.
  if (records) g_free(records);
  return static_cast<int>(code);
}

const char* dns_error_text(int code) {
  // The code is the index, so the order is fixed and a new text belongs at the end. The table
  // covers 0 to 33; the two adjacent literals near the end form the single entry 29.
  static const char* const texts[] = {
      "Success",
      "Unable to create socket",
      "Unable to connect to server",
      "Unable to send request",
      "No information available for the domain",
      "Unable to fetch response",
      "Unable to fetch response",
      "Unable to fetch response",
      "Invalid domain requested",
      "The DNS server returned an invalid Request ID",
      "The DNS server returned an invalid Response Code",
      "The DNS server returned an invalid Question Count",
      "The DNS server returned a different domain",
      "The DNS server returned an invalid response",
      "Format error in request",
      "The DNS server was unable to process the request due to an internal error",
      "Domain does not exist",
      "Function not implemented",
      "The DNS server has refused to provide information",
      "The DNS server did not respond with an adequate number of bytes",
      "No DNS server is set",
      "Timeout waiting for DNS server to respond",
      "The DNS server returned an invalid Answer Count",
      "DNS query aborted by the user",
      "A TXT record is not in legal format",
      "A name that should not exist, does exist",
      "An RRset that should not exist, does exist",
      "An RRset that should exist does not",
      "The server is not authoritative for the zone",
      "A name used in the Prerequisite or Update Section is not within the zone denoted by the "
      "Zone Section",
      "The DNS server refused a TCP connection",
      "An unknown error occurred.",
      "The connection was reset by the remote host",
      "There is no Internet connection.",
  };
  if (code < 0 || code >= static_cast<int>(sizeof texts / sizeof texts[0])) return "Unknown";
  return texts[code];
}

// The ranges match rcode_to_dns: 9001 to 9005 give 14 to 18 and 9006 to 9010 give 25 to 29, so
// 9003 becomes 16, just as response code 3 does.
int dns_error_from_system(int code) {
  if (code == 0) return 0;
  if (code == 123 || code == 9556 || code == 9560) return 8;
  if (code == 1460) return 21;
  if (code >= 9001 && code <= 9005) return 14 + (code - 9001);
  if (code >= 9006 && code <= 9010) return 25 + (code - 9006);
  if (code == 9501) return 4;
  if (code == 9852) return 33;
  if (code == 10054) return 32;
  return 31;
}

// By the table above these are an invalid domain, a missing domain, an unimplemented function, no
// server set and no connection. A timeout (21) or an empty answer (4) is not permanent.
bool dns_error_is_permanent(int code) {
  return code == 8 || code == 16 || code == 17 || code == 20 || code == 33;
}

// Empty parts are dropped, so ";a;;b" gives a and b. Blanks around a part are not trimmed here.
void dns_host_list_split(const char* text, Array<String>& out) {
  out.clear();
  if (!text) return;
  const char* p = text;
  for (;;) {
    const char* semi = strchr(p, ';');
    String part;
    part.assign(p, semi ? static_cast<int>(semi - p) : INT_MAX);
    if (!part.is_empty()) out.add(part);
    if (!semi) break;
    p = semi + 1;
  }
}
