// External address cache: the public host name and address of each local
// adapter, learnt from the maker's address-echo page at most once a day per
// adapter and kept in "external_ips.dat" in the framework's shared folder.
//
// File: one line per entry, "local,address,host name,yyyy/mm/dd HH:ii:ss",
// local empty for 0.0.0.0; lines end in CR LF. Values holding ",", CR or LF
// are never stored (the request counts as failed), so every written line
// reads back. After one failed request no other is made in the run.
#pragma once

#include <cstdint>

#include "qx/containers/hashtable.h"
#include "qx/core/date.h"
#include "qx/core/string.h"
#include "qx/core/url.h"

struct ExternalIP {
  IP_Address local;
  String address;
  String host_name;
  DateTime looked_up;

  // More than 86,400 seconds since looked_up.
  bool is_stale() const;
  String to_line() const;
};

class ExternalIP_Cache {
 public:
  HashTable<ExternalIP, uint32_t> entries;  // key: local address, first octet highest
  String path;
  bool loaded = false;
  bool changed = false;

  void load();
  // The entry of an adapter, asking the page when it is missing or stale.
  bool lookup(const uint8_t local[4], ExternalIP* out);
  void save();
};

// The process-wide cache (saved by the program at exit).
ExternalIP_Cache& external_ip_cache();
// Under the process-wide lock: host_name, or the address when it is empty.
bool external_public_name(const uint8_t local[4], String& out);
// Folder of "external_ips.dat"; the program sets its shared folder at
// start-up. Empty: the cache lives in memory only.
void external_ip_folder_set(const String& folder);
// Forgets the cache and the failed-page flag (a fresh run, for tests).
void external_ip_cache_reset();
