// Live-object registry: a hash table of address -> kind bits.
#include "qx/window/live_objects.h"

#include "qx/containers/hashtable.h"

namespace {

using LiveTable = HashTable<uint32_t, const void*>;

// Keeps one process-wide hash table from object address to a mask of kind bits, built on first
// use. Entering ORs bits in, leaving clears them, and queries compare the mask without touching
// the object.
LiveTable& live_table() {
  static LiveTable* table = [] {
    auto* t = new LiveTable;
    t->init_capacity(256);
    return t;
  }();
  return *table;
}

}  // namespace

void live_object_enter(const void* object, uint32_t kind) {
  if (!object) return;
  LiveTable& table = live_table();
  LiveTable::Entry* e = table.bucket_find_or_add(object);
  e->value |= kind;
  table.grow_if_loaded(4, 2.0);
}

void live_object_leave(const void* object, uint32_t kind) {
  if (!object) return;
  LiveTable& table = live_table();
  LiveTable::Entry* e = table.bucket_find(object);
  if (!e) return;
  e->value &= ~kind;
  // The address goes with its last bit: 0x3 less 0x2 leaves 0x1, still registered.
  if (e->value == 0) table.remove_bucket(e);
}

bool live_object_is(const void* object, uint32_t kind) {
  if (!object) return false;
  const uint32_t* bits = live_table().value_find(object);
  // Every requested bit must be set.
  return bits && (*bits & kind) == kind;
}

int live_object_count() { return live_table().count; }
