// Throng: the indexed container of plain values (integers, doubles, flags,
// pointers it does not own, handles, small plain records).
//
// The values live in one block from the C run-time heap with a gap in front
// of the first value, so the container grows and shrinks cheaply at both
// ends. Value i is data[front + i]. Whenever data is non-null:
// 0 <= front, front + count <= capacity. Values are copied, moved and
// discarded as raw bytes: no constructor or destructor runs, and a slot added
// without a value (add_new, insert_new_at, growth by count_set or reset)
// keeps whatever bytes the block held.
//
// Growth (throng_growth_capacity): by half while the block stays within 8 KB,
// by a fixed 8 KB worth of slots beyond. Every growth goes through the
// retrying reallocation of qx/core/memory.h; count_set_ok reports a failed
// allocation as false, the other operations raise the out-of-memory failure.
#pragma once

#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "qx/containers/vector.h"
#include "qx/core/memory.h"

// The capacity a Throng chooses for n values of the given size in bytes.
int throng_growth_capacity(int n, int element_size);

template <class T>
class Throng : public Vector<T> {
  static_assert(std::is_trivially_copyable_v<T>, "Throng holds plain values only");

 public:
  using Collection<T>::count;
  using Vector<T>::remove_first;
  using Vector<T>::remove_last;
  using Vector<T>::report_index_error;

  T* data = nullptr;
  int front = 0;
  int capacity = 0;

  Throng() = default;
  Throng(const Throng& other) : Vector<T>() { assign_from(other); }
  Throng& operator=(const Throng& other) {
    if (this != &other) {
      clear();
      assign_from(other);
    }
    return *this;
  }
  ~Throng() override { free_block(); }

  // ---- range-for, first to last (see IndexWalk) ----
  IndexWalk<Throng, T> begin() { return IndexWalk<Throng, T>(this); }
  IndexWalk<Throng, const T> begin() const {
    return IndexWalk<Throng, const T>(const_cast<Throng*>(this));
  }
  CollectionEnd end() const { return {}; }

  void clear() override {
    free_block();
    zero_fields();
  }
  void zero_fields() override {
    count = 0;
    data = nullptr;
    front = 0;
    capacity = 0;
  }

  T* at(int i) override {
    report_index_error(i);
    return data + front + i;
  }
  T* operator[](int i) override {
    report_index_error(i);
    return data + front + i;
  }
  T* get(int i) override { return this->in_range(i) ? data + front + i : nullptr; }

  T* add_new() override { return insert_new_at(count); }

  T* insert_new_at(int index) override {
    if (count >= capacity) {
      int grown = throng_growth_capacity(count + 1, sizeof(T));
      if (!data) front = (grown - count - 1) / 4;
      data = static_cast<T*>(realloc_or_throw(data, bytes(grown)));
      capacity = grown;
    }
    if (index >= count) {
      index = count;
      if (front + count >= capacity) {
        int f = clamp_front((capacity - count) / 8, capacity - count - 1);
        shift(f, 0, count);
        front = f;
      }
    } else if (index <= 0) {
      index = 0;
      if (front >= 1) {
        --front;
      } else {
        int f = clamp_front((capacity - count - 1) / 4, capacity - count - 1);
        shift(f + 1, 0, count);
        front = f;
      }
    } else if (front < 1 || (index >= count / 2 && front + count < capacity)) {
      std::memmove(data + front + index + 1, data + front + index, bytes(count - index));
    } else {
      std::memmove(data + front - 1, data + front, bytes(index));
      --front;
    }
    ++count;
    return data + front + index;
  }

  void reset(int n) override {
    if (n <= 0) {
      clear();
      return;
    }
    count = n;
    if (n <= capacity) {
      front = (capacity - n) / 2;
    } else {
      int c = n > 3 ? 2 * n : 6;
      data = static_cast<T*>(realloc_or_throw(data, bytes(c)));
      capacity = c;
      front = c / 4;
    }
  }

  bool count_set_ok(int n) override {
    if (n <= 0) {
      clear();
      return true;
    }
    int c = capacity;
    int d = throng_growth_capacity(n, sizeof(T));
    if (n > c) {
      void* p = realloc_retry(data, bytes(d));
      if (!p) {
        clear();
        return false;
      }
      data = static_cast<T*>(p);
      capacity = d;
    } else if (static_cast<long long>(c - d) * sizeof(T) >= 8192 || d > c) {
      void* p = realloc_retry(nullptr, bytes(d));
      if (p) {
        int f = (d - n) / 4;
        int keep = n < count ? n : count;
        if (keep > 0) std::memcpy(static_cast<T*>(p) + f, data + front, bytes(keep));
        std::free(data);
        data = static_cast<T*>(p);
        capacity = d;
        front = f;
      }
    }
    if (front + n > capacity) {
      int f = (capacity - n) / 4;
      if (count > 0 && f != front) shift(f, 0, count);
      front = f;
    }
    count = n;
    return true;
  }
  void count_set(int n) override {
    if (!count_set_ok(n)) throw_out_of_memory(static_cast<size_t>(n) * sizeof(T));
  }

  bool remove_range(int first, int last) override {
    if (first < 0) first = 0;
    if (last > count - 1) last = count - 1;
    int k = last - first + 1;
    if (k < 1) return false;
    if (k >= count) {
      clear();
      return true;
    }
    if (first == 0) {
      front += k;
    } else if (last >= count - 1) {
      // the range reaches the end: nothing moves
    } else if (first <= count - last) {
      std::memmove(data + front + k, data + front, bytes(first));
      front += k;
    } else {
      std::memmove(data + front + first, data + front + last + 1, bytes(count - last - 1));
    }
    count -= k;
    return true;
  }

  bool rotate_left(int k) override {
    if (count < 1) return false;
    if (count == 1) return true;
    if (k < 0) return rotate_right(-k);
    if (k >= count) k %= count;
    if (k == 0) return false;
    if (capacity - front - count < k) {
      int c = throng_growth_capacity(count, sizeof(T));
      T* block = static_cast<T*>(realloc_or_throw(nullptr, bytes(c)));
      int f = (c - count) / 4;
      std::memcpy(block + f, data + front + k, bytes(count - k));
      std::memcpy(block + f + count - k, data + front, bytes(k));
      std::free(data);
      data = block;
      capacity = c;
      front = f;
    } else {
      std::memmove(data + front + count, data + front, bytes(k));
      front += k;
    }
    return true;
  }

  bool rotate_right(int k) override {
    if (count < 1) return false;
    if (count == 1) return true;
    if (k < 0) return rotate_left(-k);
    if (k >= count) k %= count;
    if (k == 0) return false;
    if (front < k) {
      int c = 2 * count;
      T* block = static_cast<T*>(realloc_or_throw(nullptr, bytes(c)));
      int f = count / 4;
      std::memcpy(block + f, data + front + count - k, bytes(k));
      std::memcpy(block + f + k, data + front, bytes(count - k));
      std::free(data);
      data = block;
      capacity = c;
      front = f;
    } else {
      std::memmove(data + front - k, data + front + count - k, bytes(k));
      front -= k;
    }
    return true;
  }

  bool move(int from, int to) override {
    if (from >= to || count <= 1 || !this->in_range(from) || !this->in_range(to)) return false;
    T saved = data[front + from];
    std::memmove(data + front + from, data + front + from + 1, bytes(to - from));
    data[front + to] = saved;
    return true;
  }
  bool move_back(int from, int to) override {
    if (from >= to || count <= 1 || !this->in_range(from) || !this->in_range(to)) return false;
    T saved = data[front + to];
    std::memmove(data + front + from + 1, data + front + from, bytes(to - from));
    data[front + from] = saved;
    return true;
  }

  void sort(CollectionCompare compare) override {
    if (count > 0) std::qsort(data + front, count, sizeof(T), compare);
  }
  void sort_range(CollectionCompare compare, int first, int last) override {
    if (first < 0) first = 0;
    if (last > count - 1) last = count - 1;
    if (first < last) std::qsort((*this)[first], last - first + 1, sizeof(T), compare);
  }
  bool swap(int i, int j) override {
    if (!this->in_range(i) || !this->in_range(j) || i == j) return false;
    T t = data[front + i];
    data[front + i] = data[front + j];
    data[front + j] = t;
    return true;
  }

  // Copies another Throng into this one, which is expected to be empty.
  void assign_from(const Throng& other) {
    if (other.count <= 0) return;
    count = other.count;
    capacity = throng_growth_capacity(count, sizeof(T));
    data = static_cast<T*>(realloc_or_throw(data, bytes(capacity)));
    front = (capacity - count) / 4;
    std::memcpy(data + front, other.data + other.front, bytes(count));
  }

 private:
  static size_t bytes(int n) { return static_cast<size_t>(n) * sizeof(T); }
  static int clamp_front(int f, int hi) {
    if (f > hi) f = hi;
    if (f < 0) f = 0;
    return f;
  }
  // Moves n values starting at value from to start at slot to_slot.
  void shift(int to_slot, int from, int n) {
    if (n > 0) std::memmove(data + to_slot, data + front + from, bytes(n));
  }
  void free_block() {
    if (data) std::free(data);
  }
};
