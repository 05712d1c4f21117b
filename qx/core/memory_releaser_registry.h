// The process-wide registry of memory releasers, in registration order.
//
// A HashTable keyed by the releasers' addresses (qx/containers/hashtable.h),
// usable from the first static initialiser on and never destroyed. Releasers
// may unregister themselves or others while the registry is being walked.
#pragma once

class MemoryReleaser;

void memory_releaser_registry_add(MemoryReleaser* object);     // once per object
void memory_releaser_registry_remove(MemoryReleaser* object);  // unknown ignored
bool memory_releaser_registry_contains(const MemoryReleaser* object);
int memory_releaser_registry_count();
// Calls visit on every entry in registration order; visit returning false
// stops the walk.
void memory_releaser_registry_walk(bool (*visit)(MemoryReleaser* object, void* context),
                                   void* context);
// Empties the registry without asking or freeing anything.
void memory_releaser_registry_forget_all();
