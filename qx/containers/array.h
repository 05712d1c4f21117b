// Array: the indexed container with an exactly sized block.
//
// The block always holds exactly count elements (data is null exactly when
// count is 0), so every change of the count builds a new block and element
// addresses are valid only until the next such change. Class elements are
// constructed and destroyed (array new and delete); elements are moved
// between blocks by assignment. Used for the bucket lists of every HashTable,
// table-cell rows and other element sets whose size is fixed once set.
//
// Allocation failures run the out-of-memory handling of the global operator
// new and raise the out-of-memory failure out of the operation.
#pragma once

#include <cstdlib>
#include <utility>

#include "qx/containers/vector.h"

template <class T>
class Array : public Vector<T> {
 public:
  using Collection<T>::count;
  using Vector<T>::remove_first;
  using Vector<T>::remove_last;
  using Vector<T>::report_index_error;

  T* data = nullptr;

  Array() = default;
  Array(const Array& other) : Vector<T>() { copy_from(other); }
  Array& operator=(const Array& other) {
    if (this != &other) copy_from(other);
    return *this;
  }
  ~Array() override { delete[] data; }

  // ---- range-for, first to last (see IndexWalk) ----
  IndexWalk<Array, T> begin() { return IndexWalk<Array, T>(this); }
  IndexWalk<Array, const T> begin() const {
    return IndexWalk<Array, const T>(const_cast<Array*>(this));
  }
  CollectionEnd end() const { return {}; }

  void clear() override {
    delete[] data;
    data = nullptr;
    count = 0;
  }
  void zero_fields() override {
    count = 0;
    data = nullptr;
  }

  T* at(int i) override {
    report_index_error(i);
    return data + i;
  }
  T* operator[](int i) override {
    report_index_error(i);
    return data + i;
  }
  T* get(int i) override { return this->in_range(i) ? data + i : nullptr; }

  T* add_new() override {
    count_set(count + 1);
    return data + count - 1;
  }

  void add_all(const Collection<T>& other) override {
    auto& o = const_cast<Collection<T>&>(other);
    int n = o.count;
    if (n <= 0) return;
    int c = count;
    count_set(c + n);
    CollectionPosition p;
    T* e = o.iterate_first(&p);
    for (int i = 0; e && i < n; ++i, e = o.iterate_next(&p)) data[c + i] = *e;
  }

  void add_repeat(const T& v, int n) override {
    if (n <= 0) return;
    T copy(v);
    int c = count;
    count_set(c + n);
    for (int i = c; i < count; ++i) data[i] = copy;
  }

  void prepend_all(const Collection<T>& other) override {
    auto& o = const_cast<Collection<T>&>(other);
    int n = o.count;
    if (n <= 0) return;
    T* block = new T[count + n]();
    CollectionPosition p;
    T* e = o.iterate_first(&p);
    for (int i = 0; e && i < n; ++i, e = o.iterate_next(&p)) block[i] = *e;
    for (int i = 0; i < count; ++i) block[n + i] = data[i];
    replace_block(block, count + n);
  }

  void count_set(int n) override {
    if (n == count) return;
    if (n <= 0) {
      clear();
      return;
    }
    T* block = new T[n]();
    int keep = n < count ? n : count;
    for (int i = 0; i < keep; ++i) block[i] = data[i];
    replace_block(block, n);
  }

  void reset(int n) override {
    clear();
    if (n <= 0) return;
    data = new T[n]();
    count = n;
  }

  T* insert_new_at(int index) override {
    if (index < 0) index = 0;
    if (index > count) index = count;
    add_new();
    T kept(data[count - 1]);
    for (int j = count - 1; j > index; --j) data[j] = data[j - 1];
    data[index] = kept;
    return data + index;
  }

  bool remove_range(int first, int last) override {
    if (first < 0) first = 0;
    if (last > count - 1) last = count - 1;
    if (last < first) return false;
    int m = count - (last - first + 1);
    if (m <= 0) {
      clear();
      return true;
    }
    T* block = new T[m]();
    int k = 0;
    for (int i = 0; i < first; ++i) block[k++] = data[i];
    for (int i = last + 1; i < count; ++i) block[k++] = data[i];
    replace_block(block, m);
    return true;
  }

  bool rotate_left(int k) override { return rotate(k, true); }
  bool rotate_right(int k) override { return rotate(k, false); }

  bool move(int from, int to) override {
    if (from < 0) from = 0;
    if (to > count - 1) to = count - 1;
    if (from >= to) return false;
    T saved(data[from]);
    for (int i = from + 1; i <= to; ++i) data[i - 1] = data[i];
    data[to] = saved;
    return true;
  }
  bool move_back(int from, int to) override {
    if (from < 0) from = 0;
    if (to > count - 1) to = count - 1;
    if (from >= to) return false;
    T saved(data[to]);
    for (int i = to - 1; i >= from; --i) data[i + 1] = data[i];
    data[from] = saved;
    return true;
  }

  // Sorts by exchanging elements as raw bytes.
  void sort(CollectionCompare compare) override {
    if (count > 1) std::qsort(static_cast<void*>(data), count, sizeof(T), compare);
  }
  void sort_range(CollectionCompare compare, int first, int last) override {
    if (first < 0) first = 0;
    if (last > count - 1) last = count - 1;
    if (first < last) std::qsort(static_cast<void*>(data + first), last - first + 1, sizeof(T), compare);
  }
  bool swap(int i, int j) override {
    if (!this->in_range(i) || !this->in_range(j) || i == j) return false;
    using std::swap;
    swap(data[i], data[j]);
    return true;
  }

  // Becomes a copy of any collection, element by element in walk order.
  void copy_from(const Collection<T>& other) {
    auto& o = const_cast<Collection<T>&>(other);
    int n = o.count;
    reset(n);
    CollectionIterator<T> it(&o);
    for (int i = 0; i < n && it.next(); ++i) data[i] = *it.current;
  }

  // Takes over other's block; other is left empty.
  void take_from(Array& other) {
    if (&other == this) return;
    clear();
    count = other.count;
    data = other.data;
    other.zero_fields();
  }

 private:
  void replace_block(T* block, int n) {
    delete[] data;
    data = block;
    count = n;
  }
  bool rotate(int k, bool left) {
    if (count <= 1) return false;
    k %= count;
    if (k <= 0) return false;
    T* block = new T[count]();
    for (int i = 0; i < count; ++i)
      block[i] = data[left ? (k + i) % count : (count - k + i) % count];
    replace_block(block, count);
    return true;
  }
};
