// Memory exhaustion: memory releasers and retrying allocation.
//
// Objects that hold memory they can give back and rebuild later derive from
// MemoryReleaser. When an allocation fails, the allocation paths ask every
// registered releaser (in registration order) to give memory back and try
// again; only when nothing more can be freed is the failure reported, by the
// installed new-handler (normally the out-of-memory report, which ends the
// program with exit code 1) or else by std::bad_alloc.
//
// Process-wide state, used from the user-interface thread without a lock:
// the releaser registry, the count of release rounds (at most 50,000 rounds
// ask anybody in the life of the process), the low-memory flag (set by every
// round, never cleared) and the advice text of the report.
#pragma once

#include <cstddef>

class MemoryReleaser {
 public:
  MemoryReleaser();
  virtual ~MemoryReleaser();
  MemoryReleaser(const MemoryReleaser&);
  MemoryReleaser& operator=(const MemoryReleaser&) { return *this; }

  // Gives memory back; true when something was freed. Every concrete
  // releaser overrides it: the base is a fatal invariant check.
  virtual bool release();

  // Adds an object to the registry (once); removes it (unknown ones ignored).
  static void register_object(MemoryReleaser* object);
  static void unregister(MemoryReleaser* object);
};

// Asks every registered releaser to give memory back; true when any did.
bool release_memory_reserves();
// Number of release_memory_reserves calls so far.
int release_call_count();

// Reallocation of the C run-time heap with up to 100 attempts, the releasers
// asked between them. Null on failure; the old block then stays valid.
void* realloc_retry(void* block, size_t size);
// Reallocation with retries through the new-handler; never returns null.
void* realloc_or_throw(void* block, size_t size);
// Raises the out-of-memory condition for an allocation of size bytes.
[[noreturn]] void throw_out_of_memory(size_t size);

// The framework's new-handler: 1 asks the caller to retry the allocation.
// It is also called by the global operator new when malloc fails.
using NewHandler = int (*)(size_t size);
NewHandler new_handler_set(NewHandler handler);  // returns the previous one
NewHandler new_handler_get();
// Calls the installed handler; 0 when none is installed or it declines.
int call_new_handler(size_t size);

int core_out_of_memory_handler(size_t size);
void install_core_out_of_memory_handler();

void out_of_memory_advice_set(const char* text);  // the caller keeps it alive
void out_of_memory_advice_default_set();
const char* out_of_memory_advice_get();

bool low_memory_flag();
void low_memory_flag_set(bool value);

// Test seam: every reallocation of realloc_retry and realloc_or_throw goes
// through this hook when one is installed (null restores plain realloc).
using ReallocHook = void* (*)(void* block, size_t size);
ReallocHook realloc_hook_set(ReallocHook hook);  // returns the previous one
