#include <gtest/gtest.h>

#include "container_kinds.h"

std::vector<ContainerKind> growable_container_kinds() {
  return {
      {"Throng", make_filled<Throng<int>>},
      {"Array", make_filled<Array<int>>},
      {"List", make_filled<List<int>>},
      {"FrontTrimList", make_filled<FrontTrimList<int>>},
  };
}

std::vector<ContainerKind> all_container_kinds() { return growable_container_kinds(); }
