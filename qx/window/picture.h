// Picture: a bitmap bound to a resource, with cached renderings. Only the
// record and its empty construction live here so far; loading, rendering and
// the caches come with the bitmap code.
#pragma once

#include <cstdint>

class Picture {
 public:
  Picture() = default;
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  virtual ~Picture() = default;

  int32_t width = 0;
  int32_t height = 0;
  int32_t pending_base = 5;       // the field before the pending resource
  int32_t pending_resource = -1;  // -1: none
  int32_t pending_kind = 0;

  void pending_clear() {
    pending_base = 5;
    pending_resource = -1;
    pending_kind = 0;
  }
  bool is_empty() const { return width <= 0; }
};
