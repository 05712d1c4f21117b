// Provisional registry: an insertion-ordered array of pointers grown with
// realloc. A walk in progress keeps its place when entries are removed.
#include "qx/core/memory_releaser_registry.h"

#include <cstdlib>

namespace {

MemoryReleaser** entries = nullptr;
int entry_count = 0;
int entry_capacity = 0;
// Index of the entry being visited by the walk in progress, or -1.
int walk_index = -1;

int index_of(const MemoryReleaser* object) {
  for (int i = 0; i < entry_count; ++i)
    if (entries[i] == object) return i;
  return -1;
}

}  // namespace

void memory_releaser_registry_add(MemoryReleaser* object) {
  if (!object || index_of(object) >= 0) return;
  if (entry_count == entry_capacity) {
    int grown = entry_capacity ? entry_capacity * 2 : 64;
    void* p = std::realloc(entries, sizeof(MemoryReleaser*) * grown);
    if (!p) return;  // this releaser simply is not asked
    entries = static_cast<MemoryReleaser**>(p);
    entry_capacity = grown;
  }
  entries[entry_count++] = object;
}

void memory_releaser_registry_remove(MemoryReleaser* object) {
  int i = index_of(object);
  if (i < 0) return;
  for (int j = i + 1; j < entry_count; ++j) entries[j - 1] = entries[j];
  --entry_count;
  if (walk_index >= i) --walk_index;
}

bool memory_releaser_registry_contains(const MemoryReleaser* object) {
  return object && index_of(object) >= 0;
}

int memory_releaser_registry_count() { return entry_count; }

void memory_releaser_registry_walk(bool (*visit)(MemoryReleaser* object, void* context),
                                   void* context) {
  int outer = walk_index;  // walks do not nest in practice; keep it sound anyway
  for (walk_index = 0; walk_index < entry_count; ++walk_index) {
    if (!visit(entries[walk_index], context)) break;
  }
  walk_index = outer;
}

void memory_releaser_registry_forget_all() {
  // The array itself is kept for later registrations; the entries are
  // abandoned without being asked.
  entry_count = 0;
  walk_index = -1;
}
