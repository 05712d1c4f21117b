// The memory-releaser registry over its HashTable: registration order, one
// entry per object, removal during a release round, and the last resort that
// abandons every entry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "qx/core/memory.h"
#include "qx/core/memory_releaser_registry.h"

namespace {

std::vector<int> asked;

struct Recorder : MemoryReleaser {
  int id;
  bool frees;
  Recorder* victim = nullptr;  // unregistered (destroyed) when asked
  Recorder(int id, bool frees) : id(id), frees(frees) {}
  bool release() override {
    asked.push_back(id);
    if (victim) {
      delete victim;
      victim = nullptr;
    }
    return frees;
  }
};

int failures_left = 0;
void* failing_realloc(void* block, size_t size) {
  if (failures_left > 0) {
    --failures_left;
    return nullptr;
  }
  return std::realloc(block, size);
}

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { asked.clear(); }
  void TearDown() override {
    realloc_hook_set(nullptr);
    failures_left = 0;
  }
};

}  // namespace

TEST_F(RegistryTest, RegistersOncePerObjectAndForgetsOnDestruction) {
  int before = memory_releaser_registry_count();
  {
    Recorder a(1, false);
    EXPECT_TRUE(memory_releaser_registry_contains(&a));
    EXPECT_EQ(memory_releaser_registry_count(), before + 1);
    MemoryReleaser::register_object(&a);
    EXPECT_EQ(memory_releaser_registry_count(), before + 1);
    Recorder b(2, false);
    MemoryReleaser::unregister(&b);
    MemoryReleaser::unregister(&b);  // unknown now: ignored
    EXPECT_FALSE(memory_releaser_registry_contains(&b));
    EXPECT_EQ(memory_releaser_registry_count(), before + 1);
    MemoryReleaser::unregister(nullptr);
    EXPECT_FALSE(memory_releaser_registry_contains(nullptr));
  }
  EXPECT_EQ(memory_releaser_registry_count(), before);
}

TEST_F(RegistryTest, ReleasersAreAskedInRegistrationOrderBetweenRetries) {
  // Many releasers, so the 63 bucket lists are shared and the order can only
  // come from the chain; thousands, as a table of many edit boxes makes, so
  // that the table grows its bucket lists on the way.
  for (int n : {150, 3000}) {
    SCOPED_TRACE(n);
    asked.clear();
    std::vector<Recorder*> all;
    for (int i = 0; i < n; ++i) all.push_back(new Recorder(i, i == 0));
    // Re-registering keeps the original place.
    MemoryReleaser::register_object(all[0]);
    for (Recorder* r : all) ASSERT_TRUE(memory_releaser_registry_contains(r));
    realloc_hook_set(failing_realloc);
    failures_left = 2;
    void* p = realloc_retry(nullptr, 64);
    realloc_hook_set(nullptr);
    ASSERT_NE(p, nullptr);
    std::free(p);
    ASSERT_EQ(asked.size(), 2u * n);  // two full rounds, none stopped early
    for (int i = 0; i < 2 * n; ++i) ASSERT_EQ(asked[i], i % n) << i;
    for (Recorder* r : all) delete r;
  }
}

TEST_F(RegistryTest, ReleasersMayUnregisterOthersDuringARound) {
  Recorder* a = new Recorder(1, false);
  Recorder* b = new Recorder(2, false);
  Recorder* c = new Recorder(3, true);
  a->victim = b;  // a destroys the releaser that would be asked next
  EXPECT_TRUE(release_memory_reserves());
  EXPECT_EQ(asked, (std::vector<int>{1, 3}));
  delete a;
  delete c;
}

TEST_F(RegistryTest, ThrowOutOfMemoryWithoutHandlerEmptiesTheRegistry) {
  Recorder* a = new Recorder(1, true);
  NewHandler previous = new_handler_set(nullptr);
  EXPECT_THROW(throw_out_of_memory(1000), std::bad_alloc);
  new_handler_set(previous);
  EXPECT_EQ(memory_releaser_registry_count(), 0);
  EXPECT_FALSE(memory_releaser_registry_contains(a));
  EXPECT_FALSE(release_memory_reserves());  // nobody left to ask
  EXPECT_TRUE(asked.empty());
  delete a;  // finds nothing to remove

  Recorder b(2, true);  // a releaser made afterwards registers again
  EXPECT_TRUE(memory_releaser_registry_contains(&b));
  EXPECT_TRUE(release_memory_reserves());
  EXPECT_EQ(asked, std::vector<int>{2});
}
