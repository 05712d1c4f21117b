// List: the doubly linked list, and FrontTrimList, whose truncate keeps the
// last elements instead of the first.
//
// Each element (payload) lives inside its node {prev, next, payload}; a node
// can be unlinked and relinked in constant time and stays where it is while
// other nodes come and go. The List owns its nodes and payloads. Invariants:
// count equals the number of nodes reachable from head; head->prev and
// tail->next are null; an empty List has count 0 and null head and tail.
//
// Answers the 34 operations of Collection; walking positions hold node
// references. Every HashTable keeps its buckets as Lists of Bucket entries.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "qx/containers/collection.h"
#include "qx/core/random.h"

template <class T>
class List : public Collection<T> {
 public:
  struct Node {
    Node* prev = nullptr;
    Node* next = nullptr;
    T payload{};
  };

  using Collection<T>::count;
  Node* head = nullptr;
  Node* tail = nullptr;

  List() = default;
  List(const List& other) : Collection<T>() { assign_from(other); }
  List& operator=(const List& other) {
    if (this != &other) assign_from(other);
    return *this;
  }
  ~List() override { clear(); }

  // The range-for walk, head to tail. Like iterate_next it keeps the node
  // after the current one, so removing the current node (remove_current)
  // leaves the walk valid.
  template <class Element>
  class Walk {
   public:
    Walk(List* owner, Node* first) : owner_(owner), current_(first), next_(first ? first->next : nullptr) {}
    Element& operator*() const { return current_->payload; }
    Element* operator->() const { return &current_->payload; }
    Walk& operator++() {
      current_ = next_;
      if (current_) next_ = current_->next;
      return *this;
    }
    bool operator==(CollectionEnd) const { return current_ == nullptr; }
    bool remove_current() { return owner_->free_node(current_); }

   private:
    List* owner_;
    Node* current_;
    Node* next_;
  };
  Walk<T> begin() { return Walk<T>(this, head); }
  Walk<const T> begin() const { return Walk<const T>(const_cast<List*>(this), head); }
  CollectionEnd end() const { return {}; }

  // ---- node level ----
  T* add_new_node(Node** out = nullptr) {
    Node* node = new Node;
    push_back_node(node);
    if (out) *out = node;
    return &node->payload;
  }
  T* add_new_node_front() {
    Node* node = new Node;
    node->next = head;
    if (head) head->prev = node;
    ++count;
    head = node;
    if (!tail) tail = node;
    return &node->payload;
  }
  void push_back_node(Node* node) {
    node->next = nullptr;
    node->prev = tail;
    if (tail) tail->next = node;
    ++count;
    tail = node;
    if (!head) head = node;
  }
  // Unlinks node (not freed, its own links left as they were); returns its
  // previous node.
  Node* node_unlink(Node* node) {
    if (!node) return nullptr;
    if (node->prev)
      node->prev->next = node->next;
    else
      head = node->next;
    if (node->next)
      node->next->prev = node->prev;
    else
      tail = node->prev;
    --count;
    return node->prev;
  }
  bool free_node(Node* node) {
    if (!node) return false;
    node_unlink(node);
    delete node;
    return true;
  }
  // Finds the node holding the payload at that address and unlinks it
  // without freeing it; null when no node matches.
  Node* node_detach(const T* payload) {
    for (Node* n = head; n; n = n->next) {
      if (&n->payload == payload) {
        node_unlink(n);
        return n;
      }
    }
    return nullptr;
  }
  Node* node_first(CollectionPosition* p) {
    if (!head) return nullptr;
    set(p, head, head->next, nullptr);
    return head;
  }
  Node* node_last(CollectionPosition* p) {
    if (!tail) return nullptr;
    set(p, tail, nullptr, tail->prev);
    return tail;
  }
  Node* node_next(CollectionPosition* p) {
    Node* n = node(p->next);
    if (!n) return nullptr;
    set(p, n, n->next, n->prev);
    return n;
  }
  Node* node_prev(CollectionPosition* p) {
    Node* n = node(p->previous);
    if (!n) return nullptr;
    set(p, n, n->next, n->prev);
    return n;
  }
  // Unlinks the node and relinks it as the head; false for null or a node
  // already first.
  bool move_to_front(Node* node) {
    if (!node || node == head) return false;
    node_unlink(node);
    node->prev = nullptr;
    node->next = head;
    if (head) head->prev = node;
    head = node;
    if (!tail) tail = node;
    ++count;
    return true;
  }
  // Orders the nodes by compare(a, b) of their payloads (negative: a goes
  // first), keeping equal payloads in their order; the nodes are relinked,
  // never copied. Nothing for fewer than two nodes.
  template <class Compare>
  void sort(Compare compare) {
    if (count < 2) return;
    std::vector<Node*> nodes;
    nodes.reserve(static_cast<size_t>(count));
    for (Node* n = head; n; n = n->next) nodes.push_back(n);
    std::stable_sort(nodes.begin(), nodes.end(),
                     [&compare](const Node* a, const Node* b) { return compare(a->payload, b->payload) < 0; });
    Node* previous = nullptr;
    for (Node* n : nodes) {
      n->prev = previous;
      if (previous) previous->next = n;
      previous = n;
    }
    previous->next = nullptr;
    head = nodes.front();
    tail = nodes.back();
  }
  // Becomes a copy of other, payload by payload.
  void assign_from(const List& other) {
    if (&other == this) return;
    clear();
    for (Node* n = other.head; n; n = n->next) *add_new_node() = n->payload;
  }

  // ---- Collection ----
  T* add(const T& v) override {
    T* e = add_new_node();
    *e = v;
    return e;
  }
  T* add_copy(const T* v) override {
    T* e = add_new_node();
    if (v) *e = *v;
    return e;
  }
  T* adopt(T* p) override {
    if (!p) return nullptr;
    T* e = add(*p);
    delete p;
    return e;
  }
  void add_all(const Collection<T>& other) override {
    auto& o = const_cast<Collection<T>&>(other);
    int n = o.count;
    CollectionPosition p;
    T* e = o.iterate_first(&p);
    for (int i = 0; e && i < n; ++i, e = o.iterate_next(&p)) add_copy(e);
  }
  void add_repeat(const T& v, int n) override {
    for (int i = 0; i < n; ++i) add(v);
  }
  void copy_to(T* destination) override {
    int k = 0;
    for (Node* n = head; n; n = n->next) destination[k++] = n->payload;
  }
  void clear() override {
    Node* n = head;
    while (n) {
      Node* next = n->next;
      delete n;
      n = next;
    }
    count = 0;
    head = nullptr;
    tail = nullptr;
  }
  bool remove_at_position(CollectionPosition* p) override {
    Node* n = node(p->current);
    if (!n) return false;
    free_node(n);
    p->current = 0;
    return true;
  }
  int remove_first(int n) override {
    int removed = 0;
    while (removed < n && remove_first()) ++removed;
    return removed;
  }
  bool remove_first() override { return free_node(head); }
  int remove_last(int n) override {
    int removed = 0;
    while (removed < n && remove_last()) ++removed;
    return removed;
  }
  bool remove_last() override { return free_node(tail); }
  T* first() override { return head ? &head->payload : nullptr; }
  T* last() override { return tail ? &tail->payload : nullptr; }
  T* random() override {
    if (count <= 1) return first();
    Node* n = nth(random_below(count));
    return n ? &n->payload : nullptr;
  }
  T* at_position(const CollectionPosition* p) override { return payload(node(p->current)); }
  T* iterate_first(CollectionPosition* p) override { return payload(node_first(p)); }
  T* iterate_last(CollectionPosition* p) override { return payload(node_last(p)); }
  T* iterate_next(CollectionPosition* p) override { return payload(node_next(p)); }
  T* peek_next(const CollectionPosition* p) override { return payload(node(p->next)); }
  bool iterate_begin(CollectionPosition* p) override {
    set(p, nullptr, head, nullptr);
    return count != 0;
  }
  bool iterate_begin_reverse(CollectionPosition* p) override {
    set(p, nullptr, nullptr, tail);
    return count != 0;
  }
  T* iterate_prev(CollectionPosition* p) override { return payload(node_prev(p)); }
  T* peek_prev(const CollectionPosition* p) override { return payload(node(p->previous)); }
  // Keeps the first n nodes; returns how many were removed.
  int truncate(int n) override { return remove_last(count - n); }
  T* prepend_copy(const T* v) override {
    T* e = add_new_node_front();
    if (v) *e = *v;
    return e;
  }
  T* prepend(const T& v) override {
    T* e = add_new_node_front();
    *e = v;
    return e;
  }
  T* prepend_adopt(T* p) override {
    if (!p) return nullptr;
    T* e = prepend(*p);
    delete p;
    return e;
  }
  void prepend_all(const Collection<T>& other) override {
    auto& o = const_cast<Collection<T>&>(other);
    int n = o.count;
    CollectionPosition p;
    T* e = o.iterate_last(&p);
    for (int i = 0; e && i < n; ++i, e = o.iterate_prev(&p)) prepend_copy(e);
  }
  T take_at_position(CollectionPosition* p) override {
    Node* n = node(p->current);
    if (!n) return CollectionDefault<T>::value();
    T v = std::move(n->payload);
    free_node(n);
    p->current = 0;
    return v;
  }
  T take_random() override {
    if (count <= 0) return CollectionDefault<T>::value();
    int i = random_below(count);
    CollectionIterator<T> it(this);
    for (int k = 0; k <= i; ++k) it.next();
    T v = std::move(*it.current);
    it.remove_current();
    return v;
  }
  bool rotate_left(int n) override {
    if (count < 2 || n == 0) return false;
    if (n < 0) return rotate_right(-n);
    n %= count;
    for (int i = 0; i < n; ++i) {
      Node* old_head = head;
      head = old_head->next;
      head->prev = nullptr;
      old_head->prev = tail;
      old_head->next = nullptr;
      tail->next = old_head;
      tail = old_head;
    }
    return true;
  }
  bool rotate_right(int n) override {
    if (count < 2 || n == 0) return false;
    if (n < 0) return rotate_left(-n);
    n %= count;
    for (int i = 0; i < n; ++i) {
      Node* old_tail = tail;
      tail = old_tail->prev;
      tail->next = nullptr;
      old_tail->next = head;
      old_tail->prev = nullptr;
      head->prev = old_tail;
      head = old_tail;
    }
    return true;
  }

 protected:
  static Node* node(intptr_t word) { return reinterpret_cast<Node*>(word); }
  static T* payload(Node* n) { return n ? &n->payload : nullptr; }
  static void set(CollectionPosition* p, Node* current, Node* next, Node* previous) {
    p->current = reinterpret_cast<intptr_t>(current);
    p->next = reinterpret_cast<intptr_t>(next);
    p->previous = reinterpret_cast<intptr_t>(previous);
  }
  Node* nth(int i) {
    Node* n = head;
    while (n && i-- > 0) n = n->next;
    return n;
  }
};

// A List whose truncate removes from the front, keeping the last n.
template <class T>
class FrontTrimList : public List<T> {
 public:
  using List<T>::List;
  int truncate(int n) override { return this->remove_first(this->count - n); }
};
