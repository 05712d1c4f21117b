// Shared set-up of the network tests: the system host lookup and the system
// DNS API replaced by fakes (the real ones ask outside servers), a settable
// clock, a settable tick, and DNS settings pointing at a loopback peer; the
// real peers' ports and the messages of their mail sink.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "qx/core/clock.h"
#include "qx/net/dns_client.h"
#include "qx/net/socket.h"

namespace net_test {

// NAME=VALUE lines of the fixture's ports file (QX_NET_PEERS); empty when the
// fixture did not run.
inline std::map<std::string, std::string> peer_values() {
  std::map<std::string, std::string> values;
  const char* path = getenv("QX_NET_PEERS");
  if (!path) return values;
  FILE* f = fopen(path, "r");
  if (!f) return values;
  char line[512];
  while (fgets(line, sizeof line, f)) {
    std::string s(line);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    size_t eq = s.find('=');
    if (eq != std::string::npos) values[s.substr(0, eq)] = s.substr(eq + 1);
  }
  fclose(f);
  return values;
}

// Every message file of the mail sink's maildir "new" folder (a host path,
// read through Wine's Z: drive), joined.
inline std::string sink_messages(const std::string& maildir) {
  std::string folder = "Z:" + maildir + "/new/";
  std::string all;
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((folder + "*").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return all;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    FILE* f = fopen((folder + found.cFileName).c_str(), "rb");
    if (!f) continue;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) all.append(buf, n);
    fclose(f);
  } while (FindNextFileA(h, &found));
  FindClose(h);
  return all;
}


// Names the fake system lookup knows; others are WSAHOST_NOT_FOUND.
// "missing.example" is WSANO_DATA.
inline std::map<std::string, std::string>& known_hosts() {
  static std::map<std::string, std::string> hosts{{"testhost", "127.0.0.1"}};
  return hosts;
}
inline int& lookup_calls() {
  static int calls = 0;
  return calls;
}
inline bool fake_lookup(const char* name, int* family, int* length, uint8_t address[4], int* error) {
  ++lookup_calls();
  std::string n(name);
  if (n == "missing.example") {
    *error = WSANO_DATA;
    return false;
  }
  auto it = known_hosts().find(n);
  if (it == known_hosts().end()) {
    // The local host's own name resolves to loopback.
    char self[100] = "";
    gethostname(self, 99);
    if (n != self) {
      *error = WSAHOST_NOT_FOUND;
      return false;
    }
    IP_Address a;
    a.set(127, 0, 0, 1);
    memcpy(address, a.bytes, 4);
  } else {
    IP_Address a;
    a.parse(it->second.c_str(), true);
    memcpy(address, a.bytes, 4);
  }
  *family = AF_INET;
  *length = 4;
  *error = 0;
  return true;
}

// The clock: a fixed UTC time plus offset_seconds.
inline int64_t& clock_offset_seconds() {
  static int64_t s = 0;
  return s;
}
inline void fake_clock(SYSTEMTIME* out) {
  SYSTEMTIME base{2026, 1, 4, 1, 12, 0, 0, 0};
  FILETIME ft;
  SystemTimeToFileTime(&base, &ft);
  uint64_t v = (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  v += static_cast<uint64_t>(clock_offset_seconds()) * 10000000ull;
  ft.dwLowDateTime = static_cast<DWORD>(v);
  ft.dwHighDateTime = static_cast<DWORD>(v >> 32);
  FileTimeToSystemTime(&ft, out);
}

// DNS settings of the tests: own resolver at 127.0.0.1 on the peer's port.
inline DNS_Settings& settings() {
  static DNS_Settings s = [] {
    DNS_Settings d;
    d.use_os_dns = false;
    d.auto_detect = false;
    d.addresses.assign("127.0.0.1");
    d.port = 53;
    d.timeout_ms = 3000;
    return d;
  }();
  return s;
}
inline void settings_source(DNS_Settings* out) { *out = settings(); }

inline long no_system_dns(const char*, unsigned short, unsigned long, void** records) {
  *records = nullptr;
  return 9003;  // the system API must not be reached in these tests
}
inline void no_free(void*) {}

inline bool install() {
  system_host_lookup_set(fake_lookup);
  clock_set(fake_clock, fake_clock);
  dns_settings_source_set(settings_source);
  dns_system_api_set(no_system_dns, no_free);
  return true;
}

// Installed before any test runs.
inline const bool installed = install();

}  // namespace net_test
