// Sorting a whole collection: objects by their own comparison
// (sort_by_compare: `a.compare(b)`, through the pointer for a collection of
// pointers) and pointers to ints by the values they point to
// (sort_ints_indirect). Both keep equal elements in their order and write
// the sorted elements back in place.
#pragma once

#include <algorithm>
#include <type_traits>
#include <vector>

#include "qx/containers/collection.h"

namespace collection_sort_detail {

template <class T>
std::vector<T> elements_of(Collection<T>& c) {
  std::vector<T> out;
  out.reserve(static_cast<size_t>(c.count > 0 ? c.count : 0));
  CollectionPosition p;
  for (T* e = c.iterate_first(&p); e; e = c.iterate_next(&p)) out.push_back(*e);
  return out;
}

template <class T>
void elements_put(Collection<T>& c, const std::vector<T>& items) {
  CollectionPosition p;
  size_t i = 0;
  for (T* e = c.iterate_first(&p); e && i < items.size(); e = c.iterate_next(&p)) *e = items[i++];
}

template <class T>
int compare_objects(const T& a, const T& b) {
  if constexpr (std::is_pointer_v<T>) {
    if (!a || !b) return (a != nullptr) - (b != nullptr);
    return a->compare(*b);
  } else {
    return a.compare(b);
  }
}

}  // namespace collection_sort_detail

template <class T>
void sort_by_compare(Collection<T>& c, bool descending) {
  std::vector<T> items = collection_sort_detail::elements_of(c);
  std::stable_sort(items.begin(), items.end(), [descending](const T& a, const T& b) {
    int r = collection_sort_detail::compare_objects(a, b);
    return descending ? r > 0 : r < 0;
  });
  collection_sort_detail::elements_put(c, items);
}

// A null pointer sorts before every value.
template <class Int>
void sort_ints_indirect(Collection<Int*>& c, bool descending) {
  std::vector<Int*> items = collection_sort_detail::elements_of(c);
  std::stable_sort(items.begin(), items.end(), [descending](const Int* a, const Int* b) {
    if (!a || !b) return descending ? (a && !b) : (!a && b);
    return descending ? *a > *b : *a < *b;
  });
  collection_sort_detail::elements_put(c, items);
}
