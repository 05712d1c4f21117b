// Collection: the one virtual interface of every framework container, and
// CollectionIterator, which walks any container through it.
//
// Elements are handed out by address: a T* points at the element as it lives
// inside the container and stays valid until the container next changes its
// storage. Null means "none". Only the take_* operations hand an element out
// of the container (by value; Deque::take_first/take_last hand out the owned
// pointer).
//
// The interface keeps its operations in one fixed order. Linked containers
// (List, HashTable) implement the 34 operations declared here; the indexed
// containers (Throng, Array, Deque) derive from Vector (qx/containers/vector.h),
// which adds the index-based operations.
//
// A walk keeps its state in a CollectionPosition {current, next, previous}
// that only the container fills and reads: signed indexes for the indexed
// containers (outside [0, count) means none), node or entry references for
// the linked ones (null means none). Removing the element a position stands
// on through remove_at_position keeps the walk valid in both directions.
//
// Every container walks forward with range-for (`for (auto& x : c)`), in the
// order of iterate_first/iterate_next: index order for the indexed ones, node
// order for List, insertion order for HashTable. Through a Collection<T>& the
// walk uses the interface's own walk operations; each container's begin()
// walks it directly. A walk's iterator can remove the element it stands on
// (remove_current) and then goes on with the one after it, as
// remove_at_position does; any other change during a walk behaves as it
// does for the iterate_next walk of that container.
//
// Nothing here takes a lock: a container is used by one thread at a time.
#pragma once

#include <climits>
#include <cstdint>
#include <utility>

struct CollectionPosition {
  intptr_t current;
  intptr_t next;
  intptr_t previous;
};

// qsort convention: receives the addresses of two stored entries.
using CollectionCompare = int (*)(const void* a, const void* b);

// The value the take_* operations yield when there is nothing to take. Zero
// (value-initialised) unless a type specialises it (Color yields -1).
template <class T>
struct CollectionDefault {
  static T value() { return T(); }
};

// The end of every range-for walk over a container: a walk ends when it
// stands on no element.
struct CollectionEnd {};

template <class T, class Element = T>
class CollectionWalk;

template <class T>
class Collection {
 public:
  int count = 0;

  Collection() = default;
  Collection(const Collection&) : count(0) {}
  Collection& operator=(const Collection&) { return *this; }
  virtual ~Collection() = default;

  virtual T* add(const T& v) = 0;
  virtual T* add_copy(const T* v) = 0;
  virtual T* adopt(T* p) = 0;
  virtual void add_all(const Collection& other) = 0;
  virtual void add_repeat(const T& v, int n) = 0;
  virtual void copy_to(T* destination) = 0;
  virtual void clear() = 0;
  virtual bool remove_at_position(CollectionPosition* p) = 0;
  virtual int remove_first(int n) = 0;
  virtual bool remove_first() = 0;
  virtual int remove_last(int n) = 0;
  virtual bool remove_last() = 0;
  virtual T* first() = 0;
  virtual T* last() = 0;
  virtual T* random() = 0;
  virtual T* at_position(const CollectionPosition* p) = 0;
  virtual T* iterate_first(CollectionPosition* p) = 0;
  virtual T* iterate_last(CollectionPosition* p) = 0;
  virtual T* iterate_next(CollectionPosition* p) = 0;
  virtual T* peek_next(const CollectionPosition* p) = 0;
  virtual bool iterate_begin(CollectionPosition* p) = 0;
  virtual bool iterate_begin_reverse(CollectionPosition* p) = 0;
  virtual T* iterate_prev(CollectionPosition* p) = 0;
  virtual T* peek_prev(const CollectionPosition* p) = 0;
  virtual int truncate(int n) = 0;
  // Keeps the last n elements; returns how many were removed.
  virtual int keep_last(int n) { return remove_first(count - n); }
  virtual T* prepend_copy(const T* v) = 0;
  virtual T* prepend(const T& v) = 0;
  virtual T* prepend_adopt(T* p) = 0;
  virtual void prepend_all(const Collection& other) = 0;
  virtual T take_at_position(CollectionPosition* p) = 0;
  virtual T take_random() = 0;
  virtual bool rotate_left(int k) = 0;
  virtual bool rotate_right(int k) = 0;

  // ---- written against the interface ----
  // The range-for walk through the interface, first to last.
  CollectionWalk<T> begin() { return CollectionWalk<T>(this); }
  CollectionWalk<T, const T> begin() const {
    return CollectionWalk<T, const T>(const_cast<Collection*>(this));
  }
  CollectionEnd end() const { return {}; }

  T* first_if_any() { return count > 0 ? first() : nullptr; }

  // Position (from 0) of the first element equal to *v; -1 when none.
  int index_of(const T* v) {
    if (!v) return -1;
    CollectionPosition p;
    int i = 0;
    for (T* e = iterate_first(&p); e; e = iterate_next(&p), ++i)
      if (*e == *v) return i;
    return -1;
  }

  // Removes the first element equal to *p; false when none.
  bool remove_element(const T* p);

  // Sets every element to *v.
  void fill_bytes(const T* v);

  // Moves the element at `from` to position `to`, the elements between
  // shifting by one; false unless both are valid positions (true without a
  // change when they are equal).
  bool move_to(int from, int to);

  // Stores the last element in *out and removes it; false when empty.
  bool pop_last(T* out) {
    if (count <= 0) return false;
    *out = *last();
    return remove_last();
  }
  T pop_last_value() {
    if (count <= 0) return CollectionDefault<T>::value();
    T v = *last();
    remove_last();
    return v;
  }
};

template <class T>
class CollectionIterator {
 public:
  Collection<T>* owner = nullptr;
  CollectionPosition position = {-1, 0, -1};
  T* current = nullptr;

  CollectionIterator() = default;
  explicit CollectionIterator(Collection<T>* c) : owner(c) {
    if (c) c->iterate_begin(&position);
  }

  // Rebinds for a backward walk (prev) starting after the last element.
  void init_at_end(Collection<T>* c) {
    owner = nullptr;
    current = nullptr;
    owner = c;
    if (c) c->iterate_begin_reverse(&position);
  }

  bool next() {
    if (!owner) return false;
    current = owner->iterate_next(&position);
    return current != nullptr;
  }
  bool prev() {
    if (!owner) return false;
    current = owner->iterate_prev(&position);
    return current != nullptr;
  }
  // Removes the element the iterator stands on; the walk stays valid, but
  // current must not be used until the next step.
  bool remove_current() {
    if (!owner) return false;
    return owner->remove_at_position(&position);
  }
};

// A forward walk through the Collection interface: iterate_begin, then
// iterate_next at every step.
template <class T, class Element>
class CollectionWalk {
 public:
  explicit CollectionWalk(Collection<T>* c) : owner_(c) {
    if (!c) return;
    c->iterate_begin(&position_);
    current_ = c->iterate_next(&position_);
  }
  Element& operator*() const { return *current_; }
  Element* operator->() const { return current_; }
  CollectionWalk& operator++() {
    current_ = owner_->iterate_next(&position_);
    return *this;
  }
  bool operator==(CollectionEnd) const { return current_ == nullptr; }
  // Removes the element the walk stands on; it must not be used again, and
  // the next step goes to the element after it.
  bool remove_current() { return owner_->remove_at_position(&position_); }

 private:
  Collection<T>* owner_;
  CollectionPosition position_ = {-1, 0, -1};
  T* current_ = nullptr;
};

template <class T>
bool Collection<T>::remove_element(const T* p) {
  if (!p) return false;
  CollectionIterator<T> it(this);
  while (it.next())
    if (*it.current == *p) return it.remove_current();
  return false;
}

template <class T>
bool Collection<T>::move_to(int from, int to) {
  if (from < 0 || from >= count || to < 0 || to >= count) return false;
  if (from == to) return true;
  // Walks from the lower position to the higher one by swaps: forward the
  // moved element is carried along; backward each passed element is parked
  // in the moved element's old place, which ends holding the last of them.
  int low = from < to ? from : to;
  CollectionPosition p;
  T* e = iterate_first(&p);
  for (int i = 0; i < low; ++i) e = iterate_next(&p);
  if (from < to) {
    for (int i = from; i < to; ++i) {
      T* next = iterate_next(&p);
      std::swap(*e, *next);
      e = next;
    }
    return true;
  }
  CollectionPosition q;
  T* moved = iterate_first(&q);
  for (int i = 0; i < from; ++i) moved = iterate_next(&q);
  for (int i = to; i < from; ++i) {
    std::swap(*e, *moved);
    e = iterate_next(&p);
  }
  return true;
}

template <class T>
void Collection<T>::fill_bytes(const T* v) {
  if (!v) return;
  T value = *v;
  CollectionIterator<T> it(this);
  while (it.next()) *it.current = value;
}
