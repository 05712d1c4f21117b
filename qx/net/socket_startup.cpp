// Process-wide Windows Sockets start-up, the local host name and address, and
// host lookup through the system with a 60-second memory of missing names.
#include <cstdlib>

#include "qx/containers/hashtable.h"
#include "qx/core/clock.h"
#include "qx/net/socket.h"

namespace {

// Starts Windows Sockets once and keeps the outcome, host name and address for later callers.
// Lookups accept dotted addresses directly, then consult the failure memory, then ask the system
// or an installed replacement. The memory is shared under a lock, which is released while the
// lookup itself runs.
int g_startup = 6;  // 6 = not yet started
char g_host_name[100] = "";
// Filled only when start-up ends with 0; otherwise it keeps its initial value.
IP_Address g_host_address;
SystemHostLookup g_lookup = nullptr;

// Missing names: lower-cased name -> UTC time in milliseconds when the system
// said the name does not exist. Oldest first on the chain.
struct FailureMemory {
  CRITICAL_SECTION lock;
  HashTable<uint64_t, String> names;
  FailureMemory() { InitializeCriticalSection(&lock); }
  ~FailureMemory() { DeleteCriticalSection(&lock); }
};

FailureMemory& failures() {
  // Built on first use, so the critical section is ready before anyone enters it.
  static FailureMemory memory;
  return memory;
}

constexpr uint64_t kFailureMemoryMs = 60000;

uint64_t now_ms() {
  SYSTEMTIME st;
  clock_utc_time(&st);
  FILETIME ft;
  SystemTimeToFileTime(&st, &ft);
  uint64_t v = (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  // FILETIME counts steps of 100 ns, so 10000 of them make one millisecond.
  return v / 10000;
}

bool system_lookup(const char* name, int* family, int* length, uint8_t address[4], int* error) {
  WSASetLastError(0);
  hostent* h = gethostbyname(name);
  if (!h) {
    *error = WSAGetLastError();
    return false;
  }
  *family = h->h_addrtype;
  *length = h->h_length;
  if (h->h_addrtype == AF_INET && h->h_length == 4 && h->h_addr_list && h->h_addr_list[0])
    memcpy(address, h->h_addr_list[0], 4);
  *error = 0;
  return true;
}

bool call_lookup(const char* name, int* family, int* length, uint8_t address[4], int* error) {
  return (g_lookup ? g_lookup : system_lookup)(name, family, length, address, error);
}

void cleanup_at_exit() { WSACleanup(); }

}  // namespace

SystemHostLookup system_host_lookup_set(SystemHostLookup lookup) {
  SystemHostLookup old = g_lookup;
  g_lookup = lookup;
  return old;
}

int sockets_startup() {
  // Later calls return the first outcome, failures included, without trying again.
  if (g_startup != 6) return g_startup;
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
    g_startup = 1;
    return g_startup;
  }
  // Registered only after WSAStartup succeeded, so that WSACleanup has a start to match. Results 3
  // to 5 come after this point and leave Windows Sockets usable.
  atexit(cleanup_at_exit);
  if (gethostname(g_host_name, 99) != 0) g_host_name[0] = 0;
  g_host_name[99] = 0;
  int family = 0, length = 0, error = 0;
  uint8_t address[4] = {0, 0, 0, 0};
  if (!call_lookup(g_host_name, &family, &length, address, &error)) g_startup = 3;
  else if (family != AF_INET) g_startup = 4;
  else if (length != 4) g_startup = 5;
  else {
    memcpy(g_host_address.bytes, address, 4);
    g_startup = 0;
  }
  return g_startup;
}

const char* local_host_name() {
  sockets_startup();
  return g_host_name;
}

IP_Address local_host_address() {
  sockets_startup();
  return g_host_address;
}

void host_failure_memory_clear() {
  FailureMemory& m = failures();
  EnterCriticalSection(&m.lock);
  m.names.clear();
  LeaveCriticalSection(&m.lock);
}

bool host_lookup_system(const char* name, IP_Address* out) {
  IP_Address dotted;
  if (name && dotted.parse(name, true)) {
    *out = dotted;
    return true;
  }
  if (!name || !*name) {
    WSASetLastError(WSAEINVAL);
    return false;
  }
  sockets_startup();
  String key(name);
  // Host names ignore case, so differently cased spellings share one entry.
  key.to_lower_ascii();
  FailureMemory& m = failures();
  uint64_t now = now_ms();
  EnterCriticalSection(&m.lock);
  if (uint64_t* when = m.names.value_find(key)) {
    // A name stored at 1000000 is refused up to 1059999; at 1060000 the entry is removed and the
    // system is asked again.
    if (now - *when < kFailureMemoryMs) {
      LeaveCriticalSection(&m.lock);
      WSASetLastError(WSANO_DATA);
      return false;
    }
    m.names.remove_bucket(m.names.bucket_find(key));
  }
  // The lookup can take seconds, and holding the lock would stall lookups of other names.
  LeaveCriticalSection(&m.lock);
  WSASetLastError(0);
  int family = 0, length = 0, error = 0;
  uint8_t address[4] = {0, 0, 0, 0};
  if (call_lookup(key.c_str(), &family, &length, address, &error)) {
    if (family == AF_INET && length == 4) {
      memcpy(out->bytes, address, 4);
      if (out->is_unset()) return false;
      return true;
    }
    // A lookup that succeeded with another family may report error 0, so a code is supplied for
    // the caller.
    WSASetLastError(error ? error : WSAEPFNOSUPPORT);
    return false;
  }
  WSASetLastError(error);
  // Other failures, such as a server that did not answer, are not remembered, so the next call
  // asks again.
  if (error == WSANO_DATA) {
    EnterCriticalSection(&m.lock);
    // Expired names are dropped from the old end, stopping at the first one still fresh.
    while (m.names.oldest && now - m.names.oldest->value >= kFailureMemoryMs)
      m.names.remove_bucket(m.names.oldest);
    m.names.init_capacity(25);
    m.names.set(key, now);
    // Keeps chains short: with 25 buckets, the 101st name makes the table grow to 62.
    if (m.names.bucket_count() > 0 && m.names.count > 4 * m.names.bucket_count())
      m.names.rehash(static_cast<int>(m.names.bucket_count() * 2.5));
    LeaveCriticalSection(&m.lock);
  }
  return false;
}
