// The registry is a HashTable keyed by the releasers' addresses, with 63
// bucket lists at first and more as releasers register (every edit box has
// one, so a table of many columns registers thousands); its insertion-order
// chain is the order in which releasers
// are asked. It is built on first use (the first releaser may register while
// the static initialisers run) in storage that is never destroyed, so that
// releasers destroyed at exit can still unregister.
#include "qx/core/memory_releaser_registry.h"

#include <cstdint>
#include <new>

#include "qx/containers/hashtable.h"

namespace {

using Registry = HashTable<MemoryReleaser*, uintptr_t>;

constexpr int registry_bucket_count = 63;

alignas(Registry) unsigned char registry_storage[sizeof(Registry)];
Registry* registry_table = nullptr;  // constant-initialised: usable at any time
// The entry the walk in progress visits next; removing it advances the walk.
Registry::Entry* walk_next = nullptr;

Registry& registry() {
  if (!registry_table) {
    registry_table = new (registry_storage) Registry();
    registry_table->clear(registry_bucket_count);
  }
  return *registry_table;
}

uintptr_t key_of(const MemoryReleaser* object) { return reinterpret_cast<uintptr_t>(object); }

// The core's static initialiser that creates the registry.
struct CreateRegistry {
  CreateRegistry() { registry(); }
} create_registry;

}  // namespace

void memory_releaser_registry_add(MemoryReleaser* object) {
  if (!object) return;
  Registry& table = registry();
  // After forget_all the abandoned entries stay abandoned; releasers that
  // register later get a fresh table.
  if (table.bucket_count() == 0) table.clear(registry_bucket_count);
  if (table.set(key_of(object), object)) table.grow_if_loaded(4, 2.0);
}

void memory_releaser_registry_remove(MemoryReleaser* object) {
  if (!object) return;
  Registry& table = registry();
  Registry::Entry* entry = table.bucket_find(key_of(object));
  if (!entry) return;
  if (entry == walk_next) walk_next = entry->next;
  table.remove_bucket(entry);
}

bool memory_releaser_registry_contains(const MemoryReleaser* object) {
  return object && registry().bucket_find(key_of(object)) != nullptr;
}

int memory_releaser_registry_count() { return registry().count; }

void memory_releaser_registry_walk(bool (*visit)(MemoryReleaser* object, void* context),
                                   void* context) {
  Registry& table = registry();
  Registry::Entry* outer = walk_next;  // walks do not nest in practice; stay sound anyway
  for (Registry::Entry* e = table.oldest; e; e = walk_next) {
    walk_next = e->next;
    if (!visit(e->value, context)) break;
  }
  walk_next = outer;
}

void memory_releaser_registry_forget_all() {
  registry().forget_all();
  walk_next = nullptr;
}
