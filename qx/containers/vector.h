// Vector: the base of the indexed containers (Throng, Array, Deque).
//
// Adds the index-based operations to the Collection interface and defines,
// once for all indexed containers, the operations written on top of at, get,
// remove_at, remove_range, count_set, insert_new_at and swap (walking,
// first/last/random, truncate, removal at the ends, reverse ...).
//
// at and operator[] check the index: one outside [0, count) ends the program
// with "Vector<type>[index]\r\nmax_index = count - 1", the element type named
// as C++ source spells it. get answers a bad index with null instead.
// Operations an indexed container cannot perform (take_first/take_last on
// Throng and Array) end the program with the internal fatal error.
#pragma once

#include <typeinfo>

#include "qx/containers/collection.h"
#include "qx/core/random.h"
#include "qx/system/fatal.h"

// Reports a bad index of a Vector whose element type has the given
// type-information name (demangled for the report). Never returns.
[[noreturn]] void vector_index_error(const char* type_name, int index, int count);
// The element type's name as C++ source spells it ("int", "String", ...),
// from a type-information name; writes at most size bytes with a zero.
void vector_type_name(const char* type_name, char* out, int size);

// The range-for walk of an indexed container (Throng, Array, Deque): by
// index, first to last, reading the count at every step so that a walk over
// a container that shrinks ends cleanly. remove_current removes the element
// the walk stands on (remove_at) and the next step goes to the one after it.
template <class Container, class Element>
class IndexWalk {
 public:
  explicit IndexWalk(Container* c) : owner_(c) {}
  // Container::get is named so that the call needs no virtual dispatch.
  Element& operator*() const { return *owner_->Container::get(index_); }
  Element* operator->() const { return owner_->Container::get(index_); }
  IndexWalk& operator++() {
    ++index_;
    return *this;
  }
  bool operator==(CollectionEnd) const { return index_ >= owner_->count; }
  int index() const { return index_; }
  bool remove_current() {
    if (!owner_->remove_at(index_)) return false;
    --index_;
    return true;
  }

 private:
  Container* owner_;
  int index_ = 0;
};

template <class T>
class Vector : public Collection<T> {
 public:
  using Collection<T>::count;
  using Collection<T>::remove_first;
  using Collection<T>::remove_last;

  virtual T* at(int i) = 0;
  virtual void reset(int n) = 0;
  virtual bool remove_range(int first, int last) = 0;
  virtual bool remove_at(int i) { return remove_range(i, i); }
  virtual T* add_new() = 0;
  virtual void zero_fields() = 0;
  virtual T* insert_copy(int index, const T* v) {
    if (!v) return insert_new_at(index);
    return insert(index, *v);
  }
  virtual T* insert(int index, const T& v) {
    T copy(v);  // v may live inside this container
    T* e = insert_new_at(index);
    *e = std::move(copy);
    return e;
  }
  virtual T* insert_new_at(int index) = 0;
  virtual T* take_first() { internal_fatal_error("qx_core", 4442); }
  virtual T* take_last() { internal_fatal_error("qx_core", 4443); }
  virtual T* operator[](int i) { return at(i); }
  virtual T* get(int i) = 0;
  virtual T take_at(int i) {
    if (i < 0 || i >= count) return CollectionDefault<T>::value();
    T v = std::move(*at(i));
    remove_at(i);
    return v;
  }
  virtual void reverse() {
    for (int i = 0; i < count - 1 - i; ++i) swap(i, count - 1 - i);
  }
  virtual void count_set(int n) = 0;
  virtual bool count_set_ok(int n) {
    count_set(n);
    return true;
  }
  virtual bool move(int from, int to) = 0;
  virtual bool move_back(int from, int to) = 0;
  virtual void sort(CollectionCompare compare) = 0;
  virtual void sort_range(CollectionCompare compare, int first, int last) = 0;
  virtual bool swap(int i, int j) = 0;

  // ---- the index check ----
  void report_index_error(int i) const {
    if (i < 0 || i >= count) vector_index_error(typeid(T).name(), i, count);
  }

  // ---- shared index-based implementations ----
  bool remove_at_position(CollectionPosition* p) override {
    if (!remove_at(static_cast<int>(p->current))) return false;
    p->next -= 1;
    p->current = -1;
    return true;
  }
  int remove_first(int n) override {
    if (n > count) n = count;
    return remove_range(0, n - 1) ? n : 0;
  }
  bool remove_first() override { return remove_at(0); }
  int remove_last(int n) override {
    if (n > count) n = count;
    if (n <= 0) return 0;
    return remove_range(count - n, count - 1) ? n : 0;
  }
  bool remove_last() override { return remove_at(count - 1); }
  T* first() override { return count > 0 ? at(0) : nullptr; }
  T* last() override { return count > 0 ? at(count - 1) : nullptr; }
  T* random() override {
    if (count <= 1) return first();
    int i = random_below(count);
    return in_range(i) ? at(i) : nullptr;
  }
  T* at_position(const CollectionPosition* p) override {
    return in_range(p->current) ? at(static_cast<int>(p->current)) : nullptr;
  }
  T* iterate_first(CollectionPosition* p) override {
    if (count == 0) return nullptr;
    *p = {0, 1, -1};
    return at(0);
  }
  T* iterate_last(CollectionPosition* p) override {
    if (count == 0) return nullptr;
    *p = {count - 1, INT_MAX, count - 2};
    return at(count - 1);
  }
  T* iterate_next(CollectionPosition* p) override {
    intptr_t a = p->next;
    p->current = a;
    if (!in_range(a)) return nullptr;
    p->next = a + 1;
    p->previous = a - 1;
    return at(static_cast<int>(a));
  }
  T* peek_next(const CollectionPosition* p) override {
    return in_range(p->next) ? at(static_cast<int>(p->next)) : nullptr;
  }
  bool iterate_begin(CollectionPosition* p) override {
    *p = {-1, 0, -1};
    return count != 0;
  }
  bool iterate_begin_reverse(CollectionPosition* p) override {
    *p = {-1, count, count - 1};
    return count != 0;
  }
  T* iterate_prev(CollectionPosition* p) override {
    intptr_t a = p->previous;
    p->current = a;
    if (!in_range(a)) return nullptr;
    p->next = a + 1;
    p->previous = a - 1;
    return at(static_cast<int>(a));
  }
  T* peek_prev(const CollectionPosition* p) override {
    return in_range(p->previous) ? at(static_cast<int>(p->previous)) : nullptr;
  }
  // Keeps the first n elements; a negative n empties the container and
  // returns more than the count.
  int truncate(int n) override {
    int c = count;
    if (c - n <= 0) return 0;
    count_set(n);
    return c - n;
  }
  T take_at_position(CollectionPosition* p) override {
    int i = static_cast<int>(p->current);
    p->current = -1;
    return take_at(i);
  }
  T take_random() override {
    if (count <= 0) return CollectionDefault<T>::value();
    return take_at(random_below(count));
  }

  // ---- generic forms, overridden where a container has a faster one ----
  T* add(const T& v) override {
    T copy(v);  // v may live inside this container
    T* e = add_new();
    *e = std::move(copy);
    return e;
  }
  T* add_copy(const T* v) override {
    if (!v) return add_new();
    return add(*v);
  }
  T* adopt(T* p) override {
    if (!p) return nullptr;
    T* e = add(*p);
    delete p;
    return e;
  }
  T* prepend_adopt(T* p) override {
    if (!p) return nullptr;
    T* e = prepend(*p);
    delete p;
    return e;
  }
  T* prepend_copy(const T* v) override {
    if (!v) return insert_new_at(0);
    return prepend(*v);
  }
  T* prepend(const T& v) override { return insert(0, v); }
  void add_all(const Collection<T>& other) override {
    auto& o = const_cast<Collection<T>&>(other);
    int n = o.count;
    CollectionPosition p;
    T* e = o.iterate_first(&p);
    for (int i = 0; e && i < n; ++i, e = o.iterate_next(&p)) add_copy(e);
  }
  void prepend_all(const Collection<T>& other) override {
    auto& o = const_cast<Collection<T>&>(other);
    int n = o.count;
    CollectionPosition p;
    T* e = o.iterate_last(&p);
    for (int i = 0; e && i < n; ++i, e = o.iterate_prev(&p)) prepend_copy(e);
  }
  void add_repeat(const T& v, int n) override {
    if (n <= 0) return;
    T copy(v);
    int c = count;
    count_set(c + n);
    for (int i = c; i < count; ++i) *(*this)[i] = copy;
  }
  void copy_to(T* destination) override {
    CollectionPosition p;
    int k = 0;
    for (T* e = iterate_first(&p); e; e = iterate_next(&p)) destination[k++] = *e;
  }

  // ---- non-virtual helpers ----
  T* at_or_null(int i) { return in_range(i) ? at(i) : nullptr; }

  // Moves the element at from to position to; false unless both are inside
  // [0, count).
  bool move_to(int from, int to) {
    if (!in_range(from) || !in_range(to)) return false;
    if (from == to) return true;
    if (from < to)
      move(from, to);
    else
      move_back(to, from);
    return true;
  }

  void shuffle() {
    if (count < 2) return;
    for (int i = 0; i < count; ++i) swap(i, random_below(count));
  }

 protected:
  bool in_range(intptr_t i) const { return i >= 0 && i < count; }
};
