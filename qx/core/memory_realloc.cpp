// Retrying reallocation and the out-of-memory condition.
#include <cstdlib>
#include <new>

#include "qx/core/memory.h"
#include "qx/core/memory_releaser_registry.h"

namespace {

constexpr int max_attempts = 100;

ReallocHook realloc_hook = nullptr;

void* heap_realloc(void* block, size_t size) {
  if (size == 0) size = 1;  // realloc(p, 0) would free the caller's block
  if (ReallocHook hook = realloc_hook) return hook(block, size);
  return std::realloc(block, size);
}

}  // namespace

ReallocHook realloc_hook_set(ReallocHook hook) {
  ReallocHook previous = realloc_hook;
  realloc_hook = hook;
  return previous;
}

// On failure each pass asks the releasers and tries again only if one reported freeing something,
// up to 100 attempts. The new-handler isn't involved, so the caller must handle null.
void* realloc_retry(void* block, size_t size) {
  for (int attempt = 1;; ++attempt) {
    if (void* p = heap_realloc(block, size)) return p;
    if (!release_memory_reserves() || attempt >= max_attempts) return nullptr;
  }
}

// Unlike realloc_retry, this goes through the installed handler, whose zero answer ends the loop.
void* realloc_or_throw(void* block, size_t size) {
  for (int attempt = 1;; ++attempt) {
    if (void* p = heap_realloc(block, size)) return p;
    // With the registry emptied, a handler that asks the releasers finds none left.
    if (attempt == max_attempts) memory_releaser_registry_forget_all();
    if (call_new_handler(size) == 0 || attempt >= max_attempts) throw_out_of_memory(size);
  }
}

void throw_out_of_memory(size_t size) {
  memory_releaser_registry_forget_all();
  // The answer is ignored, because the throw follows whenever the handler returns.
  call_new_handler(size);
  throw std::bad_alloc();
}
