// Deque<T>: the indexed container of objects it owns through pointers.
//
// A block of capacity pointer slots holds the elements from slot front on,
// with a gap in front so that both ends stay cheap. Element i is
// *data[front + i]. Whenever data is non-null: 0 <= count and
// front + count <= capacity. The Deque creates its elements with new (T's
// default constructor), copies values into them by assignment and deletes
// them; take_first and take_last are the only operations that hand an owned
// pointer back to the caller. Operations that delete elements skip null
// slots. When the block changes only pointers move, never the objects, so
// element addresses survive growth.
//
// Growth (grow_for): a block for n elements has n + n/2 slots with n/4 free
// in front; a request for more than 500 elements far below the capacity
// (under a quarter) shrinks the block. Removing never shrinks it.
#pragma once

#include <cstdlib>
#include <cstring>
#include <utility>

#include "qx/containers/vector.h"
#include "qx/core/memory.h"

template <class T>
class Deque : public Vector<T> {
 public:
  using Collection<T>::count;
  using Vector<T>::remove_first;
  using Vector<T>::remove_last;
  using Vector<T>::report_index_error;

  int front = 0;
  int capacity = 0;
  T** data = nullptr;

  Deque() = default;
  Deque(const Deque& other) : Vector<T>() { assign_from(other); }
  Deque& operator=(const Deque& other) {
    if (this != &other) {
      clear();
      assign_from(other);
    }
    return *this;
  }
  ~Deque() override { clear(); }

  // ---- range-for, first to last (see IndexWalk) ----
  IndexWalk<Deque, T> begin() { return IndexWalk<Deque, T>(this); }
  IndexWalk<Deque, const T> begin() const {
    return IndexWalk<Deque, const T>(const_cast<Deque*>(this));
  }
  CollectionEnd end() const { return {}; }

  // ---- particular to Deque ----
  // Prepares the block for n elements.
  void grow_for(int n) {
    int c = capacity;
    if (n > c || (n > 500 && n < c / 4)) {
      int slots = n + n / 2;
      T** block = static_cast<T**>(realloc_or_throw(nullptr, bytes(slots)));
      int f = n / 4;
      int keep = n < count ? n : count;
      if (keep > 0) std::memcpy(block + f, data + front, bytes(keep));
      std::free(data);
      data = block;
      capacity = slots;
      front = f;
    } else if (front + n > c) {
      int f = (c - n) / 2;
      if (count > 0) std::memmove(data + f, data + front, bytes(count));
      front = f;
    }
  }

  // Inserts p (taking ownership) before position index, clamped into
  // [0, count]; returns p.
  T* insert_at(int index, T* p) {
    if (index < 0) index = 0;
    if (index > count) index = count;
    if (count < capacity) {
      int half = (capacity - count) / 2;
      if (front <= half) {
        std::memmove(data + front + index + 1, data + front + index, bytes(count - index));
      } else {
        if (index > 0) std::memmove(data + front - 1, data + front, bytes(index));
        --front;
      }
    } else {
      grow_for(count + 1);
      std::memmove(data + front + index + 1, data + front + index, bytes(count - index));
    }
    ++count;
    data[front + index] = p;
    return p;
  }

  void zero_fields() override {
    count = 0;
    front = 0;
    capacity = 0;
    data = nullptr;
  }

  // ---- Collection ----
  T* add(const T& v) override {
    T* e = add_new();
    *e = v;
    return e;
  }
  T* add_copy(const T* v) override {
    T* e = add_new();
    if (v) *e = *v;
    return e;
  }
  // Stores p itself; a null p adds nothing.
  T* adopt(T* p) override {
    if (!p) return nullptr;
    return insert_at(count, p);
  }
  void add_all(const Collection<T>& other) override {
    auto& o = const_cast<Collection<T>&>(other);
    int n = o.count;
    if (n <= 0) return;
    int c = count;
    count_set(c + n);
    CollectionPosition p;
    T* e = o.iterate_first(&p);
    for (int i = 0; e && i < n; ++i, e = o.iterate_next(&p)) *data[front + c + i] = *e;
  }
  void add_repeat(const T& v, int n) override {
    if (n <= 0) return;
    int c = count;
    count_set(c + n);
    for (int i = c; i < count; ++i) *data[front + i] = v;
  }
  void clear() override {
    if (!data) return;
    for (int i = 0; i < count; ++i) delete data[front + i];
    std::free(data);
    zero_fields();
  }
  T* prepend_copy(const T* v) override {
    T* e = insert_new_at(0);
    if (v) *e = *v;
    return e;
  }
  T* prepend(const T& v) override {
    T* e = insert_new_at(0);
    *e = v;
    return e;
  }
  T* prepend_adopt(T* p) override {
    if (!p) return nullptr;
    return insert_at(0, p);
  }
  void prepend_all(const Collection<T>& other) override {
    int n = other.count;
    if (n <= 0) return;
    add_all(other);
    rotate_right(n);
  }
  bool rotate_left(int k) override { return rotate(k, true); }
  bool rotate_right(int k) override { return rotate(k, false); }

  T* at(int i) override {
    report_index_error(i);
    return data[front + i];
  }
  T* operator[](int i) override {
    report_index_error(i);
    return data[front + i];
  }
  void reset(int n) override {
    clear();
    count_set(n);
  }
  bool remove_range(int first, int last) override {
    if (first < 0) first = 0;
    if (last > count - 1) last = count - 1;
    if (last < first) return false;
    int k = last - first + 1;
    if (k == count) {
      clear();
      return true;
    }
    for (int i = first; i <= last; ++i) delete data[front + i];
    if (first < count - k - first) {
      std::memmove(data + front + k, data + front, bytes(first));
      front += k;
    } else {
      std::memmove(data + front + first, data + front + last + 1, bytes(count - last - 1));
    }
    count -= k;
    return true;
  }
  T* add_new() override {
    count_set(count + 1);
    return data[front + count - 1];
  }
  T* insert_copy(int index, const T* v) override {
    T* e = insert_new_at(index);
    if (v) *e = *v;
    return e;
  }
  T* insert(int index, const T& v) override {
    T* e = insert_new_at(index);
    *e = v;
    return e;
  }
  T* insert_new_at(int index) override { return insert_at(index, new T()); }
  // Hands the first element to the caller, who then owns it.
  T* take_first() override {
    if (count <= 0) return nullptr;
    T* p = data[front];
    ++front;
    --count;
    return p;
  }
  T* take_last() override {
    if (count <= 0) return nullptr;
    --count;
    return data[front + count];
  }
  T* get(int i) override { return this->in_range(i) ? data[front + i] : nullptr; }
  void count_set(int n) override {
    if (n <= 0) {
      clear();
      return;
    }
    if (n > count) {
      grow_for(n);
      while (count < n) {
        data[front + count] = new T();
        ++count;
      }
    } else {
      for (int i = n; i < count; ++i) delete data[front + i];
      count = n;
    }
  }
  bool move(int from, int to) override {
    if (from < 0) from = 0;
    if (to > count - 1) to = count - 1;
    if (from >= to) return false;
    T* taken = data[front + from];
    std::memmove(data + front + from, data + front + from + 1, bytes(to - from));
    data[front + to] = taken;
    return true;
  }
  bool move_back(int from, int to) override {
    if (from < 0) from = 0;
    if (to > count - 1) to = count - 1;
    if (from >= to) return false;
    T* taken = data[front + to];
    std::memmove(data + front + from + 1, data + front + from, bytes(to - from));
    data[front + from] = taken;
    return true;
  }
  // compare receives two pointers to element pointers (T**).
  void sort(CollectionCompare compare) override {
    if (count > 1) std::qsort(data + front, count, sizeof(T*), compare);
  }
  void sort_range(CollectionCompare compare, int first, int last) override {
    if (first < 0) first = 0;
    if (last > count - 1) last = count - 1;
    if (first < last) std::qsort(data + front + first, last - first + 1, sizeof(T*), compare);
  }
  bool swap(int i, int j) override {
    if (!this->in_range(i) || !this->in_range(j) || i == j) return false;
    std::swap(data[front + i], data[front + j]);
    return true;
  }

  // Builds this Deque as a deep copy of another indexed collection. The
  // target is expected to be empty: its fields are overwritten.
  void assign_from(const Vector<T>& other) {
    auto& o = const_cast<Vector<T>&>(other);
    count = o.count;
    if (count <= 0) {
      count = 0;
      front = 0;
      capacity = 0;
      data = nullptr;
      return;
    }
    int n = count;
    count = 0;  // counts the elements made so far
    capacity = n + n / 2;
    data = static_cast<T**>(realloc_or_throw(nullptr, bytes(capacity)));
    front = n / 4;
    for (int i = 0; i < n; ++i) {
      T* e = new T();
      data[front + i] = e;
      ++count;
      *e = *o.at(i);
    }
  }

 private:
  static size_t bytes(int n) { return static_cast<size_t>(n) * sizeof(T*); }
  bool rotate(int k, bool left) {
    if (count < 2 || k <= 0) return false;
    k %= count;
    int slots = count + count / 2;
    T** block = static_cast<T**>(realloc_or_throw(nullptr, bytes(slots)));
    int f = count / 4;
    int head = left ? k : count - k;  // the element that becomes the first
    std::memcpy(block + f, data + front + head, bytes(count - head));
    std::memcpy(block + f + count - head, data + front, bytes(head));
    std::free(data);
    data = block;
    capacity = slots;
    front = f;
    return true;
  }
};
