// OwnedPtr<T>: a pointer holder that either owns (and destroys) its object
// or borrows it.
//
// States: empty (ptr null, owns true), owning (ptr set, owns true) and
// borrowing (ptr set, owns false). reset returns to empty, destroying the
// object only when owning; a pointer stored straight into ptr afterwards is
// therefore owned. Destroying the holder is reset.
//
// Copying depends on the copy policy, by default OwnedPtrTraits<T>:
//   - copyable: copy and assignment are assign_from (an owned object is
//     cloned, a borrowed one shared);
//   - no_copy_construction: assignment is assign_from, copy construction is
//     a fatal error (qx_core, 10707);
//   - refused (the default, for holders of polymorphic objects): a copy
//     starts empty, assignment is a fatal error (qx_core, 10622).
// Element types specialise OwnedPtrTraits for their own destruction, cloning
// and policy.
#pragma once

#include "qx/system/fatal.h"

enum class OwnedPtrCopy { copyable, no_copy_construction, refused };

template <class T>
struct OwnedPtrTraits {
  static constexpr OwnedPtrCopy copy_policy = OwnedPtrCopy::refused;
  static void destroy(T* p) { delete p; }
  // A copy of *source, or a default object for null.
  static T* clone(const T* source) { return source ? new T(*source) : new T(); }
};

template <class T, OwnedPtrCopy policy = OwnedPtrTraits<T>::copy_policy>
class OwnedPtr {
 public:
  T* ptr = nullptr;
  bool owns = true;

  OwnedPtr() = default;
  OwnedPtr(const OwnedPtr& other) {
    if constexpr (policy == OwnedPtrCopy::copyable)
      assign_from(other);
    else if constexpr (policy == OwnedPtrCopy::no_copy_construction)
      internal_fatal_error("qx_core", 10707);
  }
  OwnedPtr& operator=(const OwnedPtr& other) {
    if constexpr (policy == OwnedPtrCopy::refused) internal_fatal_error("qx_core", 10622);
    if (this != &other) assign_from(other);
    return *this;
  }
  ~OwnedPtr() { reset(); }

  T* get() const { return ptr; }
  T* operator->() const { return ptr; }
  T& operator*() const { return *ptr; }

  void reset() {
    if (ptr && owns) OwnedPtrTraits<T>::destroy(ptr);
    ptr = nullptr;
    owns = true;
  }
  // Points at p without ever freeing it.
  T* assign_borrowed(T* p) {
    reset();
    owns = false;
    ptr = p;
    return p;
  }
  // Takes ownership of p.
  T* adopt(T* p) {
    reset();
    ptr = p;
    return p;
  }
  // Owns a new copy of *source (a default object for null).
  T* clone_from(const T* source) {
    T* copy = OwnedPtrTraits<T>::clone(source);  // before reset: source may be ptr
    reset();
    ptr = copy;
    return copy;
  }
  // Takes other's state: empty, an owned clone, or the same borrowed object.
  T* assign_from(const OwnedPtr& other) {
    if (&other == this) return ptr;
    if (!other.ptr) {
      reset();
      return nullptr;
    }
    if (other.owns) return clone_from(other.ptr);
    return assign_borrowed(other.ptr);
  }
};
