// Network-resource enumeration: the domains, servers and shares below a
// parent, listed through the Windows networking functions (WNet) into a
// tree of NetResource records, one level at a time or recursively, with a
// mark on each record whose children have been asked for.
//
// Errors end a listing quietly: what was listed stays, and the caller reads
// the system's last error for the reason. The order is the system's.
#pragma once

#include <windows.h>

#include <winnetwk.h>

#include <cstdint>

#include "qx/containers/list.h"
#include "qx/core/string.h"

enum : unsigned {
  NET_ENUM_RECURSIVE = 0x1,  // descend into containers
};

enum : uint32_t {
  NET_ENUM_MAX_BATCHES = 500,
  NET_ENUM_BUFFER_SIZE = 16384,
  NET_ENUM_MAX_ENTRIES = 512,  // per batch (and never more than fit the buffer)
};

struct NetResource {
  bool filled = false;
  bool children_listed = false;
  uint32_t scope = 0;
  uint32_t type = 0;
  uint32_t display_type = 0;
  uint32_t usage = 0;
  String local_name;
  String remote_name;
  String comment;
  String provider;
  // A copy of the system's NETRESOURCEA; as_parent() points its four texts
  // into the Strings above before it is handed back to the system.
  String raw;
  List<NetResource> children;

  // Copies the fields and texts of one system record; sets filled.
  void fill(const NETRESOURCEA& resource);
  // The raw record with its texts pointing into this record's Strings (null
  // for an empty text); rebuilt at every call, since records move.
  NETRESOURCEA* as_parent();
};

// Usage has RESOURCEUSAGE_CONTAINER.
bool net_resource_is_container(const NetResource& record);

// Appends the resources below `parent` (null: the top of the network). A
// collection that holds entries already answers true without asking. False
// when the enumeration cannot be opened.
bool enumerate_network_resources(Collection<NetResource>& out, unsigned flags, NETRESOURCEA* parent);
// The children of a record into `out` (normally the record's own children;
// a null record lists the top of the network); a record whose children were
// listed answers true at once.
bool enumerate_network_children(Collection<NetResource>& out, unsigned flags, NetResource* parent);

// Seams over WNetOpenEnumA, WNetEnumResourceA and WNetCloseEnum; a null
// member keeps the system's. Returns the previous set.
struct NetEnumHooks {
  DWORD (*open_enum)(DWORD scope, DWORD type, DWORD usage, NETRESOURCEA* parent, HANDLE* out);
  DWORD (*enum_resource)(HANDLE handle, DWORD* count, void* buffer, DWORD* size);
  DWORD (*close_enum)(HANDLE handle);
};
NetEnumHooks net_enum_hooks_set(const NetEnumHooks& hooks);
