// The two process-wide DNS caches: host name -> address, mail domain -> its
// ";"-separated exchanger list. Keys are lower-cased names of 1..98
// characters; entries are fresh for an hour; at most 2,500 entries each, the
// least recently used dropped first. Both give their memory back when memory
// runs out (only when their lock is free at that moment).
#include "qx/containers/hashtable.h"
#include "qx/core/memory.h"
#include "qx/net/dns_client.h"

namespace {

struct DNS_Cache_Data {
  uint32_t stored_tick = 0;
  IP_Address address;
  String text;
};

class DNS_Cache : public MemoryReleaser {
 public:
  CRITICAL_SECTION lock;
  HashTable<DNS_Cache_Data, String> table;

  DNS_Cache() {
    InitializeCriticalSection(&lock);
    MemoryReleaser::register_object(this);
  }
  ~DNS_Cache() override {
    MemoryReleaser::unregister(this);
    DeleteCriticalSection(&lock);
  }

  bool release() override {
    if (!TryEnterCriticalSection(&lock)) return false;
    bool freed = table.count > 0;
    table.clear();
    LeaveCriticalSection(&lock);
    return freed;
  }

  // The key: the name lower-cased in a 100-byte buffer; names of 99 bytes
  // and more (or empty) are neither stored nor found.
  static bool key_of(const char* name, String& key) {
    if (!name) return false;
    size_t n = strlen(name);
    if (n < 1 || n > 98) return false;
    key.assign(name, static_cast<int>(n));
    key.to_lower_ascii();
    return true;
  }

  bool get(const char* name, DNS_Cache_Data& out, bool any_age) {
    String key;
    if (!key_of(name, key)) return false;
    EnterCriticalSection(&lock);
    DNS_Cache_Data* d = table.value_find_touch(key);
    bool hit = d && (any_age || net_tick() - d->stored_tick < DNS_CACHE_FRESH_MS);
    if (hit) out = *d;
    LeaveCriticalSection(&lock);
    return hit;
  }

  void put(const char* name, const DNS_Cache_Data& data) {
    String key;
    if (!key_of(name, key)) return;
    EnterCriticalSection(&lock);
    table.init_capacity(DNS_CACHE_MAX);
    if (auto* e = table.bucket_find(key)) table.remove_bucket(e);
    table.set(key, data);
    while (table.count > DNS_CACHE_MAX) table.remove_bucket(table.oldest);
    LeaveCriticalSection(&lock);
  }

  void forget(const char* name) {
    String key;
    if (!key_of(name, key)) return;
    EnterCriticalSection(&lock);
    if (auto* e = table.bucket_find(key)) table.remove_bucket(e);
    LeaveCriticalSection(&lock);
  }
};

DNS_Cache& address_cache() {
  static DNS_Cache cache;
  return cache;
}

DNS_Cache& mx_cache() {
  static DNS_Cache cache;
  return cache;
}

}  // namespace

bool dns_address_cache_get(const char* name, IP_Address* out, bool any_age) {
  DNS_Cache_Data d;
  if (!address_cache().get(name, d, any_age)) return false;
  *out = d.address;
  return true;
}

void dns_address_cache_put(const char* name, const IP_Address& address) {
  if (address.is_unset()) return;
  DNS_Cache_Data d;
  d.stored_tick = net_tick();
  d.address = address;
  address_cache().put(name, d);
}

bool dns_mx_cache_get(const char* domain, String& out, bool any_age) {
  DNS_Cache_Data d;
  if (!mx_cache().get(domain, d, any_age)) return false;
  out = d.text;
  return true;
}

void dns_mx_cache_put(const char* domain, const String& text) {
  if (text.is_empty()) return;
  DNS_Cache_Data d;
  d.stored_tick = net_tick();
  d.text = text;
  mx_cache().put(domain, d);
}

void dns_cache_forget(const char* name) { address_cache().forget(name); }

void dns_caches_clear() {
  for (DNS_Cache* c : {&address_cache(), &mx_cache()}) {
    EnterCriticalSection(&c->lock);
    c->table.clear();
    LeaveCriticalSection(&c->lock);
  }
}

int dns_address_cache_count() {
  DNS_Cache& c = address_cache();
  EnterCriticalSection(&c.lock);
  int n = c.table.count;
  LeaveCriticalSection(&c.lock);
  return n;
}
