// RDynamo<T>: a counted reference block that shares one object between its
// owner (a table that keeps the block in place) and any number of holders.
//
// acquire adds one reference and, with create_on_acquire, makes an empty
// object when the block holds none; release removes one and, with
// delete_at_zero, destroys the object when the count reaches 0 or below (an
// empty block stays empty). The block itself is never freed by release: it
// lives where its owner put it, and holders keep a pointer to it with one
// reference each (dynamo_hold).
#pragma once

#include <cstdint>

#include "qx/containers/owned_ptr.h"

template <class T>
class RDynamo {
 public:
  OwnedPtr<T> object;
  int32_t count = 0;
  bool create_on_acquire = false;
  bool delete_at_zero = false;

  RDynamo() = default;
  RDynamo(const RDynamo&) = delete;
  RDynamo& operator=(const RDynamo&) = delete;

  T* get() const { return object.ptr; }

  void acquire() {
    ++count;
    if (create_on_acquire && !object.ptr) object.adopt(new T());
  }
  void release() {
    --count;
    if (count <= 0 && delete_at_zero) object.reset();
  }
};

// Stores block into the holder: what the holder held is released, the new
// block gains one reference (null holds nothing).
template <class T>
void dynamo_hold(RDynamo<T>*& holder, RDynamo<T>* block) {
  if (block) block->acquire();
  if (holder) holder->release();
  holder = block;
}
