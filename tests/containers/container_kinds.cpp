/*
 * Pairs each container name with a factory that fills it from a list of ints, the full list being
 * the growable kinds plus HashTable, which needs keys of its own.
 */
#include <gtest/gtest.h>

#include "container_kinds.h"
#include "qx/containers/deque.h"
#include "qx/containers/hashtable.h"

namespace {

// Values under the keys 100, 101, ... in insertion order.
std::unique_ptr<Collection<int>> make_table(const std::vector<int>& values) {
  auto t = std::make_unique<HashTable<int, int>>();
  // A new table has no buckets and its set stores nothing then, so this must come before the loop.
  t->init_capacity(static_cast<int>(values.size()));
  int key = 100;
  for (int v : values) t->set(key++, v);
  return t;
}

}  // namespace

std::vector<ContainerKind> growable_container_kinds() {
  return {
      {"Throng", make_filled<Throng<int>>},  {"Array", make_filled<Array<int>>},
      {"Deque", make_filled<Deque<int>>},    {"List", make_filled<List<int>>},
      {"FrontTrimList", make_filled<FrontTrimList<int>>},
  };
}

std::vector<ContainerKind> all_container_kinds() {
  std::vector<ContainerKind> kinds = growable_container_kinds();
  kinds.push_back({"HashTable", make_table});
  return kinds;
}
