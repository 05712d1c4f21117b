// Memory releasers and the release round that asks them all.
#include "qx/core/memory.h"
#include "qx/core/memory_releaser_registry.h"
#include "qx/system/fatal.h"

namespace {

constexpr int max_release_calls = 50000;

// Counts the calls to release_memory_reserves, whether or not they freed anything.
int release_calls = 0;
bool low_memory = false;

struct ReleaseRound {
  bool freed = false;
};

bool ask_releaser(MemoryReleaser* object, void* context) {
  auto* round = static_cast<ReleaseRound*>(context);
  try {
    // One success is enough: later releasers that free nothing leave the flag set, and so does a
    // later throw.
    if (object->release()) round->freed = true;
  } catch (...) {
    return false;  // a releaser that throws ends the round
  }
  return true;
}

}  // namespace

MemoryReleaser::MemoryReleaser() { register_object(this); }

// The registry is keyed by address, so a copy needs an entry of its own.
MemoryReleaser::MemoryReleaser(const MemoryReleaser&) { register_object(this); }

MemoryReleaser::~MemoryReleaser() { unregister(this); }

bool MemoryReleaser::release() { internal_fatal_error("qx_core", 939); }

void MemoryReleaser::register_object(MemoryReleaser* object) {
  memory_releaser_registry_add(object);
}

void MemoryReleaser::unregister(MemoryReleaser* object) {
  memory_releaser_registry_remove(object);
}

// Runs one round over the registry and tells whether any releaser freed something. Calls 1 to
// 50000 ask the releasers; from call 50001 on it returns false at once, which stops callers that
// retry while this succeeds. The low-memory flag stays set until low_memory_flag_set clears it.
bool release_memory_reserves() {
  low_memory = true;
  ++release_calls;
  if (release_calls > max_release_calls) {
    release_calls = max_release_calls + 1;  // stays above the limit, never wraps
    return false;
  }
  ReleaseRound round;
  memory_releaser_registry_walk(ask_releaser, &round);
  return round.freed;
}

int release_call_count() { return release_calls; }

bool low_memory_flag() { return low_memory; }

void low_memory_flag_set(bool value) { low_memory = value; }
