// Test support: every container kind behind the Collection interface, made
// from a list of ints, so one table of cases can run over all of them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "qx/containers/array.h"
#include "qx/containers/list.h"
#include "qx/containers/throng.h"

struct ContainerKind {
  const char* name;
  std::unique_ptr<Collection<int>> (*make)(const std::vector<int>& values);
};

template <class C>
std::unique_ptr<Collection<int>> make_filled(const std::vector<int>& values) {
  auto c = std::make_unique<C>();
  for (int v : values) c->add(v);
  return c;
}

// The values in walk order.
inline std::vector<int> contents(Collection<int>& c) {
  std::vector<int> out;
  CollectionIterator<int> it(&c);
  while (it.next()) out.push_back(*it.current);
  return out;
}

inline std::vector<int> contents_backwards(Collection<int>& c) {
  std::vector<int> out;
  CollectionIterator<int> it;
  it.init_at_end(&c);
  while (it.prev()) out.push_back(*it.current);
  return out;
}

std::vector<ContainerKind> all_container_kinds();
// Kinds whose Collection operations may add elements (all but HashTable).
std::vector<ContainerKind> growable_container_kinds();

inline std::string kind_name(const ::testing::TestParamInfo<ContainerKind>& info) {
  return info.param.name;
}
