// External address cache: loading, the page request and saving.
#include "qx/net/external_ip_cache.h"

#include <cmath>
#include <cstdio>

#include "qx/net/http_client.h"
#include "qx/net/maker_endpoints.h"
#include "qx/system/file_ops.h"
#include "qx/system/path_parts.h"

namespace {

// Keeps the public address and host name of each local adapter, in memory and in a text file.
// lookup() loads the file on first use, answers from an entry that is still fresh, and otherwise
// asks the echo page through http_fetch(); a new answer marks the cache as changed, and save()
// then writes the whole table. The table, g_page_unavailable and g_folder are shared by the whole
// process. external_public_name() and external_ip_cache_reset() take the lock; load(), lookup()
// and save() take none, so a direct caller must keep other threads out.
constexpr int64_t kFreshSeconds = 86400;
constexpr const char* kDatePattern = "yy/mm/dd HH:ii:ss";  // four-digit year

bool g_page_unavailable = false;
String g_folder;

CRITICAL_SECTION* name_lock() {
  static CRITICAL_SECTION lock;
  // The initializer of a function-local static runs once even when threads arrive together, so the
  // section is ready before anyone enters it.
  static bool ready = [] {
    InitializeCriticalSection(&lock);
    return true;
  }();
  (void)ready;
  return &lock;
}

uint32_t key_of(const uint8_t o[4]) {
  return (static_cast<uint32_t>(o[0]) << 24) | (static_cast<uint32_t>(o[1]) << 16) |
         (static_cast<uint32_t>(o[2]) << 8) | o[3];
}

bool parse_when(const String& text, DateTime& out) {
  int y, mo, d, h, mi, s;
  char tail;
  // The extra %c catches trailing text: "2024/05/06 07:08:09" converts six items, the same text
  // with an "x" behind it seven, and is refused.
  if (sscanf(text.c_str(), "%d/%d/%d %d:%d:%d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
    return false;
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 ||
      s > 59)
    return false;
  out.date.set_expanded(y, mo, d);
  out.time.set(h, mi, s);
  return true;
}

// The rest of the line after label, trimmed; false when label is absent.
bool value_after(const String& text, const char* label, String& out) {
  const char* p = strstr(text.c_str(), label);
  if (!p) return false;
  p += strlen(label);
  const char* end = p;
  while (*end && *end != '\r' && *end != '\n') ++end;
  out.assign(p, static_cast<int>(end - p));
  out.trim_left(" \t");
  out.trim_right(" \t");
  return true;
}

bool storable(const String& v) {
  for (int i = 0; i < v.length; ++i)
    if (v.data[i] == ',' || v.data[i] == '\r' || v.data[i] == '\n') return false;
  return true;
}

}  // namespace

bool ExternalIP::is_stale() const {
  return DateTime::now().seconds_between(looked_up) > kFreshSeconds;
}

String ExternalIP::to_line() const {
  String line = local.to_string();
  line.append(",");
  line.append(address);
  line.append(",");
  line.append(host_name);
  line.append(",");
  line.append(looked_up.format(kDatePattern));
  return line;
}

void ExternalIP_Cache::load() {
  if (loaded) return;
  // Set before the file is read, so a missing file is not tried again at each lookup. The path is
  // built here too: a folder set later has no effect until external_ip_cache_reset().
  loaded = true;
  changed = false;
  if (path.is_empty() && !g_folder.is_empty())
    path = path_join(g_folder, String("external_ips.dat"));
  String text;
  if (!path.is_empty()) file_load(path, text);
  entries.clear();
  int lines = 0;
  for (int i = 0; i < text.length; ++i)
    if (text.data[i] == '\n') ++lines;
  if (text.is_empty()) return;
  // One more than the line feeds, for a last line without one.
  entries.init_capacity(lines + 1);
  const char* p = text.c_str();
  while (*p) {
    const char* end = p;
    while (*end && *end != '\r' && *end != '\n') ++end;
    String line;
    line.assign(p, static_cast<int>(end - p));
    p = end;
    while (*p == '\r' || *p == '\n') ++p;
    String fields[5];
    int count = 0;
    const char* q = line.c_str();
    for (;;) {
      const char* comma = strchr(q, ',');
      // Fields past the fifth are counted but not kept, so a line with too many commas stays
      // inside the array and fails the count test below.
      if (count < 5) fields[count].assign(q, comma ? static_cast<int>(comma - q) : INT_MAX);
      ++count;
      if (!comma) break;
      q = comma + 1;
    }
    if (count != 4) continue;
    ExternalIP e;
    if (!fields[0].is_empty() && !e.local.parse(fields[0].c_str(), true)) continue;
    if (!parse_when(fields[3], e.looked_up)) continue;
    e.address = fields[1];
    e.host_name = fields[2];
    uint32_t key = key_of(e.local.bytes);
    if (entries.value_find(key)) continue;  // the first line wins
    entries.set(key, e);
  }
}

bool ExternalIP_Cache::lookup(const uint8_t local[4], ExternalIP* out) {
  load();
  uint32_t key = key_of(local);
  ExternalIP* entry = entries.value_find(key);
  if (entry && !entry->is_stale()) {
    *out = *entry;
    return true;
  }
  const String page = maker_endpoints().address_echo;
  // With no page to ask, a stale entry is still handed out; false means there is no entry at all.
  if (g_page_unavailable || page.is_empty()) {
    if (entry) *out = *entry;
    return entry != nullptr;
  }
  IP_Address adapter;
  memcpy(adapter.bytes, local, 4);
  String text;
  int status = http_fetch(page, &text, 0, nullptr, nullptr, nullptr, nullptr,
                          adapter.is_unset() ? nullptr : &adapter);
  String host_name, address;
  if (status == 200 && value_after(text, "Your host name: ", host_name) &&
      value_after(text, "Your IP address: ", address) &&
      (!host_name.is_empty() || !address.is_empty())) {
    if (!storable(host_name) || !storable(address)) {
      g_page_unavailable = true;  // a value the file cannot hold
    } else {
      changed = true;
      entries.init_capacity(25);
      // With 25 buckets, 101 entries exceed 4 * 25, and the table is rehashed for ceil(252.5) =
      // 253.
      if (entries.count > 4 * entries.bucket_count())
        entries.rehash(static_cast<int>(std::ceil(2.5 * entries.count)));
      ExternalIP fresh;
      fresh.local = adapter;
      fresh.address = address;
      fresh.host_name = host_name;
      fresh.looked_up = DateTime::now();
      entries.set(key, fresh);
      *out = fresh;
      return true;
    }
  } else if (status != 200) {
    g_page_unavailable = true;
  }
  // Nothing was stored on the way here, so this finds at most the stale entry from before the
  // request.
  entry = entries.value_find(key);
  if (entry) *out = *entry;
  return entry != nullptr;
}

void ExternalIP_Cache::save() {
  // Without a new answer from the page the file is left untouched.
  if (!changed || path.is_empty() || entries.count == 0) return;
  String text;
  CollectionPosition p;
  for (auto* e = entries.bucket_iterate_first(&p); e; e = entries.bucket_iterate_next(&p)) {
    text.append(e->value.to_line());
    text.append("\r\n");
  }
  file_save(path, text);  // a failed write stays silent
}

ExternalIP_Cache& external_ip_cache() {
  static ExternalIP_Cache cache;
  return cache;
}

bool external_public_name(const uint8_t local[4], String& out) {
  // Held through the page request as well, so a second caller for the same adapter waits and then
  // finds the entry the first one stored.
  EnterCriticalSection(name_lock());
  ExternalIP e;
  bool found = external_ip_cache().lookup(local, &e);
  if (found) out = e.host_name.is_empty() ? e.address : e.host_name;
  LeaveCriticalSection(name_lock());
  return found;
}

void external_ip_folder_set(const String& folder) { g_folder = folder; }

void external_ip_cache_reset() {
  EnterCriticalSection(name_lock());
  ExternalIP_Cache& c = external_ip_cache();
  c.entries.clear();
  c.path.clear();
  c.loaded = false;
  c.changed = false;
  g_page_unavailable = false;
  LeaveCriticalSection(name_lock());
}
