// Network-resource enumeration (see net_resources.h).
#include "qx/system/net_resources.h"

#include <cstring>

namespace {

DWORD open_enum_system(DWORD scope, DWORD type, DWORD usage, NETRESOURCEA* parent, HANDLE* out) {
  return WNetOpenEnumA(scope, type, usage, parent, out);
}
DWORD enum_resource_system(HANDLE handle, DWORD* count, void* buffer, DWORD* size) {
  return WNetEnumResourceA(handle, count, buffer, size);
}
DWORD close_enum_system(HANDLE handle) { return WNetCloseEnum(handle); }

// With all three members null, each call falls through to the system's function.
NetEnumHooks hooks = {};

void assign_text(String& out, const char* text) {
  if (text)
    out.assign(text);
  else
    out.clear();
}

// An empty text goes back as null, so the system sees a missing name and not a blank one. fill
// turns null into empty, which makes the round trip consistent.
char* text_or_null(String& text) { return text.is_empty() ? nullptr : text.data; }

}  // namespace

NetEnumHooks net_enum_hooks_set(const NetEnumHooks& h) {
  NetEnumHooks previous = hooks;
  hooks = h;
  return previous;
}

void NetResource::fill(const NETRESOURCEA& resource) {
  scope = resource.dwScope;
  type = resource.dwType;
  display_type = resource.dwDisplayType;
  usage = resource.dwUsage;
  assign_text(local_name, resource.lpLocalName);
  assign_text(remote_name, resource.lpRemoteName);
  assign_text(comment, resource.lpComment);
  assign_text(provider, resource.lpProvider);
  // The copied bytes still hold text pointers into the system's buffer, which the next batch
  // overwrites. They must not be followed; as_parent replaces all four first.
  raw.assign(reinterpret_cast<const char*>(&resource), (int)sizeof resource);
  filled = true;
}

NETRESOURCEA* NetResource::as_parent() {
  // A record that was never filled has no raw bytes yet and gets a zeroed block of the right size.
  if (raw.length != (int)sizeof(NETRESOURCEA)) {
    raw.length_exact_set((int)sizeof(NETRESOURCEA));
    std::memset(raw.data, 0, sizeof(NETRESOURCEA));
  }
  // The result stays usable only while this record neither moves nor changes its texts.
  auto* r = reinterpret_cast<NETRESOURCEA*>(raw.data);
  r->dwScope = scope;
  r->dwType = type;
  r->dwDisplayType = display_type;
  r->dwUsage = usage;
  r->lpLocalName = text_or_null(local_name);
  r->lpRemoteName = text_or_null(remote_name);
  r->lpComment = text_or_null(comment);
  r->lpProvider = text_or_null(provider);
  return r;
}

bool net_resource_is_container(const NetResource& record) {
  return (record.usage & RESOURCEUSAGE_CONTAINER) != 0;
}

bool enumerate_network_resources(Collection<NetResource>& out, unsigned flags, NETRESOURCEA* parent) {
  if (out.count > 0) return true;
  HANDLE handle = nullptr;
  DWORD result = (hooks.open_enum ? hooks.open_enum : open_enum_system)(RESOURCE_GLOBALNET, RESOURCETYPE_ANY, 0,
                                                                         parent, &handle);
  if (result != NO_ERROR || !handle) return false;
  auto enum_resource = hooks.enum_resource ? hooks.enum_resource : enum_resource_system;
  // The records lie at the start of the buffer: never take more than fit.
  const DWORD fit = NET_ENUM_BUFFER_SIZE / sizeof(NETRESOURCEA);
  // Worked sizes: a NETRESOURCEA takes 32 bytes in a 32-bit build, so 16384 / 32 = 512 fit; with
  // 64-bit pointers it takes 48, so 341 fit and that becomes the limit.
  const DWORD most = fit < (DWORD)NET_ENUM_MAX_ENTRIES ? fit : (DWORD)NET_ENUM_MAX_ENTRIES;
  // One buffer per level (a recursive listing must not overwrite the
  // batch being walked); the heap block is aligned for the pointers.
  String block;
  char* buffer = block.length_exact_set(NET_ENUM_BUFFER_SIZE);
  // The batch limit ends the loop even if the enumerator never reports its end.
  for (uint32_t batch = 0; batch < NET_ENUM_MAX_BATCHES; ++batch) {
    std::memset(buffer, 0, NET_ENUM_BUFFER_SIZE);
    // Minus one asks for as many entries as fit. The call overwrites count and size, so both are
    // set again for each batch.
    DWORD count = (DWORD)-1;
    DWORD size = NET_ENUM_BUFFER_SIZE;
    result = enum_resource(handle, &count, buffer, &size);
    // The normal end, ERROR_NO_MORE_ITEMS, and a real failure both leave here; records already
    // added stay in the collection.
    if (result != NO_ERROR && result != ERROR_MORE_DATA) break;
    if (count == 0 || count == (DWORD)-1) break;
    if (count > most) count = most;
    for (DWORD i = 0; i < count; ++i) {
      NETRESOURCEA entry;
      std::memcpy(&entry, buffer + i * sizeof(NETRESOURCEA), sizeof entry);
      // This pointer is good only until the next add to the same collection. The recursion below
      // adds to the record's own children, so it does not disturb it.
      NetResource* record = out.add(NetResource());
      record->fill(entry);
      if ((flags & NET_ENUM_RECURSIVE) && net_resource_is_container(*record)) {
        // Marked before descending, so the record counts as asked even if its own listing cannot
        // be opened.
        record->children_listed = true;
        enumerate_network_resources(record->children, flags, record->as_parent());
      }
    }
  }
  // Closing the handle may change the last error, which the caller reads as the reason the listing
  // ended.
  DWORD error = GetLastError();
  (hooks.close_enum ? hooks.close_enum : close_enum_system)(handle);
  SetLastError(error);
  return true;
}

bool enumerate_network_children(Collection<NetResource>& out, unsigned flags, NetResource* parent) {
  if (!parent) return enumerate_network_resources(out, flags, nullptr);
  if (parent->children_listed) return true;
  parent->children_listed = true;
  return enumerate_network_resources(out, flags, parent->as_parent());
}
