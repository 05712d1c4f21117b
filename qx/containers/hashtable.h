// HashTable<V, K>: chained hash table mapping keys K to values V (value type
// first), which also keeps every entry on one chain in insertion order.
//
// Each entry (Bucket) is the payload of a node of its bucket list, one of the
// Lists in the bucket Array; the bucket of a key is HashKey<K>::hash(key)
// modulo the bucket count. The chain runs from the oldest entry through next
// to the newest; it gives the walking order, removal at either end and
// least-recently-used caching (value_find_touch moves an entry to the newest
// end). Through the Collection interface the elements are the values, in
// chain order; operations that would add a value without a key end the
// program.
//
// Invariants: every entry is on the bucket list of its key's index and on the
// chain; count equals the length of the chain. A new table has no buckets
// and refuses insertions until clear(n) or init_capacity gives it some; the
// bucket count changes only through clear, init_capacity, rehash, copy_from
// and the Collection clear (which leaves no buckets). Rehashing moves nodes
// between lists: keys and values are never copied or reallocated.
#pragma once

#include <climits>
#include <cstdlib>
#include <type_traits>
#include <utility>

#include "qx/containers/array.h"
#include "qx/containers/hash_key.h"
#include "qx/containers/list.h"
#include "qx/containers/throng.h"
#include "qx/core/memory.h"
#include "qx/system/fatal.h"

template <class V, class K>
struct Bucket {
  K key{};
  List<Bucket>* list = nullptr;
  Bucket* next = nullptr;  // towards the newest entry
  Bucket* prev = nullptr;  // towards the oldest entry
  V value{};
};

template <class V, class K>
class HashTable : public Collection<V> {
 public:
  using Entry = Bucket<V, K>;
  using BucketList = List<Entry>;
  using Node = typename BucketList::Node;
  using Collection<V>::count;

  Array<BucketList> buckets;
  Entry* oldest = nullptr;  // first entry of the chain
  Entry* newest = nullptr;  // last entry of the chain

  HashTable() = default;
  HashTable(const HashTable& other) : Collection<V>() { copy_from(other); }
  HashTable& operator=(const HashTable& other) {
    if (this != &other) copy_from(other);
    return *this;
  }
  ~HashTable() override { free_bucket_array(); }

  int bucket_count() const { return buckets.count; }

  // ---- range-for, oldest to newest ----
  // `for (V& v : table)` walks the values, `for (Entry& e : table.entries())`
  // the entries themselves (for their keys). Like iterate_next the walk keeps
  // the entry after the current one, so removing the current entry
  // (remove_current) leaves it valid.
  template <class Element>
  class Walk {
   public:
    Walk(HashTable* owner, Entry* first)
        : owner_(owner), current_(first), next_(first ? first->next : nullptr) {}
    Element& operator*() const { return *get(); }
    Element* operator->() const { return get(); }
    Walk& operator++() {
      current_ = next_;
      if (current_) next_ = current_->next;
      return *this;
    }
    bool operator==(CollectionEnd) const { return current_ == nullptr; }
    bool remove_current() { return owner_->remove_bucket(current_); }

   private:
    HashTable* owner_;
    Entry* current_;
    Entry* next_;
    Element* get() const {
      if constexpr (std::is_same_v<std::remove_const_t<Element>, Entry>)
        return current_;
      else
        return &current_->value;
    }
  };
  template <class Element>
  struct Entries {
    HashTable* owner;
    Walk<Element> begin() const { return Walk<Element>(owner, owner->oldest); }
    CollectionEnd end() const { return {}; }
  };
  Walk<V> begin() { return Walk<V>(this, oldest); }
  Walk<const V> begin() const { return Walk<const V>(const_cast<HashTable*>(this), oldest); }
  CollectionEnd end() const { return {}; }
  Entries<Entry> entries() { return {this}; }
  Entries<const Entry> entries() const { return {const_cast<HashTable*>(this)}; }

  // The invariants, for tests and debug checks: the chain agrees in both
  // directions and with count, every entry is on the bucket list of its key,
  // and the bucket lists hold count entries in all.
  bool chain_sound() const {
    int n = 0;
    const Entry* prev = nullptr;
    for (const Entry* e = oldest; e; e = e->next) {
      if (e->prev != prev || ++n > count) return false;
      int i = bucket_index(e->key);
      if (i < 0 || e->list != buckets.data + i) return false;
      prev = e;
    }
    if (prev != newest || n != count) return false;
    int listed = 0;
    for (int i = 0; i < buckets.count; ++i) listed += buckets.data[i].count;
    return listed == count;
  }

  // ---- construction and sizing ----
  // Gives the table n empty bucket lists (none for n <= 0), dropping every
  // entry.
  void clear(int n) {
    if (n < 0) n = 0;
    buckets.reset(n);
    count = 0;
    oldest = newest = nullptr;
  }
  // Lazy set-up: (n + 1) x 1.25 buckets, unless the table already has some.
  bool init_capacity(int n) {
    if (buckets.count > 0) return false;
    clear(static_cast<int>((n + 1) * 1.25));
    return true;
  }
  void free_bucket_array() { buckets.clear(); }
  // Abandons every entry without freeing anything (last resort when memory
  // has run out).
  void forget_all() {
    buckets.zero_fields();
    oldest = newest = nullptr;
    count = 0;
  }
  // Takes over other's chain, bucket array and count; other is left empty.
  void take_from(HashTable& other) {
    if (&other == this) return;
    buckets.take_from(other.buckets);
    oldest = other.oldest;
    newest = other.newest;
    count = other.count;
    other.oldest = other.newest = nullptr;
    other.count = 0;
    other.clear();
  }

  // ---- lookup ----
  int bucket_index(const K& key) const {
    if (buckets.count <= 0) return INT_MIN;
    return static_cast<int>(HashKey<K>::hash(key) % static_cast<uint32_t>(buckets.count));
  }
  BucketList* bucket_for(const K& key) {
    int i = bucket_index(key);
    if (i < 0 || i >= buckets.count) return nullptr;
    return buckets.at(i);
  }
  Entry* bucket_find(const K& key) {
    BucketList* list = bucket_for(key);
    if (!list) return nullptr;
    for (Entry& e : *list)
      if (HashKey<K>::equal(e.key, key)) return &e;
    return nullptr;
  }
  Entry* bucket_find_int(K key) { return bucket_find(key); }
  V* value_find(const K& key) {
    Entry* e = bucket_find(key);
    return e ? &e->value : nullptr;
  }
  V* value_find_int(K key) { return value_find(key); }
  // Finds key and makes its entry the newest; *moved tells whether it moved.
  V* value_find_touch(const K& key, bool* moved = nullptr) {
    Entry* e = bucket_find(key);
    if (!e) return nullptr;
    bool m = touch(e);
    if (moved) *moved = m;
    return &e->value;
  }
  // Walks the entries themselves (for their keys), oldest first.
  Entry* bucket_iterate_first(CollectionPosition* cursor) {
    iterate_begin(cursor);
    return step(cursor, reinterpret_cast<Entry*>(cursor->next));
  }
  Entry* bucket_iterate_next(CollectionPosition* cursor) {
    return step(cursor, reinterpret_cast<Entry*>(cursor->next));
  }

  // ---- insertion and removal ----
  void link_bucket(BucketList* list, Entry* entry) {
    entry->list = list;
    entry->prev = newest;
    entry->next = nullptr;
    if (newest) newest->next = entry;
    ++count;
    newest = entry;
    if (!oldest) oldest = entry;
  }
  Entry* add_bucket(BucketList* list, const K& key) {
    Entry* e = list->add_new_node();
    e->key = key;
    link_bucket(list, e);
    return e;
  }
  // True when a new entry was made; false when an existing value was
  // replaced or the table has no buckets.
  bool set(const K& key, const V& value) {
    BucketList* list = bucket_for(key);
    if (!list) return false;
    for (Entry& e : *list) {
      if (HashKey<K>::equal(e.key, key)) {
        e.value = value;
        return false;
      }
    }
    add_bucket(list, key)->value = value;
    return true;
  }
  bool int_set(K key, const V& value) { return set(key, value); }
  // The entry for key, made with a default value when absent; null only when
  // the table has no buckets.
  Entry* bucket_find_or_add(const K& key) {
    BucketList* list = bucket_for(key);
    if (!list) return nullptr;
    for (Entry& e : *list)
      if (HashKey<K>::equal(e.key, key)) return &e;
    return add_bucket(list, key);
  }
  V* value_get_or_add_int(K key) {
    Entry* e = bucket_find_or_add(key);
    return e ? &e->value : nullptr;
  }
  bool remove_bucket(Entry* entry) {
    if (!entry) return false;
    unlink(entry);
    Node* node = entry->list ? entry->list->node_detach(entry) : nullptr;
    delete node;
    --count;
    return true;
  }
  V take_value(Entry* entry) {
    if (!entry) return CollectionDefault<V>::value();
    V v = std::move(entry->value);
    remove_bucket(entry);
    return v;
  }
  // Becomes a copy of other with (other's bucket count + 1) x 1.25 buckets,
  // entries in other's order.
  void copy_from(const HashTable& other) {
    if (&other == this) return;
    clear(static_cast<int>((other.buckets.count + 1) * 1.25));
    for (const Entry& e : other.entries()) set(e.key, e.value);
  }

  // Rebuilds with (n + 1) x 1.25 buckets; n <= 0 chooses the size from the
  // load and leaves a table that is neither crowded nor far too large alone.
  void rehash(int n) {
    int b = buckets.count;
    int c = count;
    if (n <= 0) {
      if (c < 4 * b && (b < 400 || b < 16 * c)) return;
      n = static_cast<int>(c * 1.6);
      if (n < 16) n = 16;
    }
    if (n == b) return;
    HashTable rebuilt;
    rebuilt.clear(static_cast<int>((n + 1) * 1.25));
    Entry* e = oldest;
    while (e) {
      Entry* following = e->next;
      BucketList* target = rebuilt.bucket_for(e->key);
      if (target) {
        Node* node = e->list->node_detach(e);
        target->push_back_node(node);
        rebuilt.link_bucket(target, e);
      } else {
        rebuilt.set(e->key, e->value);
      }
      e = following;
    }
    oldest = newest = nullptr;
    count = 0;
    take_from(rebuilt);
  }
  // Rehashes to count x factor when more than load entries share a bucket
  // on average.
  bool grow_if_loaded(int load, double factor) {
    if (static_cast<long long>(buckets.count) * load >= count) return false;
    double target = count * factor;
    int n = static_cast<int>(target);
    if (n < target) ++n;
    rehash(n);
    return true;
  }

  // ---- reordering the chain ----
  bool move_after(Entry* entry, Entry* other) {
    if (!entry || !other || entry == other) return false;
    if (other->next == entry) return true;
    unlink(entry);
    entry->prev = other;
    entry->next = other->next;
    if (other->next)
      other->next->prev = entry;
    else
      newest = entry;
    other->next = entry;
    return true;
  }
  bool move_after_key(Entry* entry, const K& key) { return move_after(entry, bucket_find(key)); }
  bool move_newer(Entry* entry) {
    if (!entry || !entry->next) return false;
    return move_after(entry, entry->next);
  }
  bool move_older(Entry* entry) {
    if (!entry || !entry->prev) return false;
    Entry* older = entry->prev;
    return move_after(older, entry);
  }
  void move_to_first(Entry* entry) {
    if (!entry || entry == oldest) return;
    unlink(entry);
    entry->prev = nullptr;
    entry->next = oldest;
    if (oldest) oldest->prev = entry;
    oldest = entry;
    if (!newest) newest = entry;
  }
  // Sorts the chain; compare receives two pointers to entry pointers.
  void sort_chain(CollectionCompare compare) {
    if (count < 2) return;
    Throng<Entry*> order;
    for (Entry& e : entries()) order.add(&e);
    order.sort(compare);
    Entry* prev = nullptr;
    for (int i = 0; i < order.count; ++i) {
      Entry* e = *order.at(i);
      e->prev = prev;
      e->next = nullptr;
      if (prev)
        prev->next = e;
      else
        oldest = e;
      prev = e;
    }
    newest = prev;
  }
  // Sorts a table with String keys by key, ignoring ASCII case.
  void sort_by_key(bool descending) {
    sort_chain(descending ? compare_keys_descending : compare_keys_ascending);
  }

  // ---- Collection ----
  V* add(const V&) override { internal_fatal_error("qx_core", 8817); }
  V* add_copy(const V*) override { internal_fatal_error("qx_core", 8816); }
  V* adopt(V* p) override {
    if (!p) return nullptr;
    V* e = add(*p);
    delete p;
    return e;
  }
  void add_all(const Collection<V>&) override { internal_fatal_error("qx_core", 8818); }
  void add_repeat(const V& v, int n) override {
    for (int i = 0; i < n; ++i) add(v);
  }
  void copy_to(V* destination) override {
    int k = 0;
    for (const V& v : *this) destination[k++] = v;
  }
  // Drops every entry and the buckets too (unlike clear(n)).
  void clear() override {
    buckets.clear();
    count = 0;
    oldest = newest = nullptr;
  }
  bool remove_at_position(CollectionPosition* cursor) override {
    Entry* e = entry(cursor->current);
    if (!e) return false;
    remove_bucket(e);
    cursor->current = 0;
    return true;
  }
  int remove_first(int n) override {
    int removed = 0;
    while (removed < n && remove_first()) ++removed;
    return removed;
  }
  bool remove_first() override { return remove_bucket(oldest); }
  int remove_last(int n) override {
    int removed = 0;
    while (removed < n && remove_last()) ++removed;
    return removed;
  }
  bool remove_last() override { return remove_bucket(newest); }
  V* first() override { return value_of(oldest); }
  V* last() override { return value_of(newest); }
  V* random() override {
    if (count <= 1) return first();
    Entry* e = nth(random_below(count));
    return value_of(e);
  }
  V* at_position(const CollectionPosition* cursor) override {
    return value_of(entry(cursor->current));
  }
  V* iterate_first(CollectionPosition* cursor) override {
    if (!oldest) return nullptr;
    return value_of(bucket_iterate_first(cursor));
  }
  V* iterate_last(CollectionPosition* cursor) override {
    if (!newest) return nullptr;
    iterate_begin_reverse(cursor);
    return iterate_prev(cursor);
  }
  V* iterate_next(CollectionPosition* cursor) override {
    return value_of(step(cursor, entry(cursor->next)));
  }
  V* peek_next(const CollectionPosition* cursor) override { return value_of(entry(cursor->next)); }
  bool iterate_begin(CollectionPosition* cursor) override {
    set_cursor(cursor, nullptr, oldest, nullptr);
    return count != 0;
  }
  bool iterate_begin_reverse(CollectionPosition* cursor) override {
    set_cursor(cursor, nullptr, nullptr, newest);
    return count != 0;
  }
  V* iterate_prev(CollectionPosition* cursor) override {
    return value_of(step(cursor, entry(cursor->previous)));
  }
  V* peek_prev(const CollectionPosition* cursor) override {
    return value_of(entry(cursor->previous));
  }
  // Keeps the n newest entries; n <= 0 drops all but keeps the buckets.
  int truncate(int n) override {
    if (n <= 0) {
      int c = count;
      clear(buckets.count);
      return c;
    }
    return remove_first(count - n);
  }
  V* prepend_copy(const V*) override { internal_fatal_error("qx_core", 8819); }
  V* prepend(const V&) override { internal_fatal_error("qx_core", 8820); }
  V* prepend_adopt(V* p) override {
    if (!p) return nullptr;
    V* e = prepend(*p);
    delete p;
    return e;
  }
  void prepend_all(const Collection<V>&) override { internal_fatal_error("qx_core", 8821); }
  V take_at_position(CollectionPosition* cursor) override {
    Entry* e = entry(cursor->current);
    if (!e) return CollectionDefault<V>::value();
    cursor->current = 0;  // it would stand on a freed entry; the walk goes on
    return take_value(e);
  }
  V take_random() override {
    if (count <= 0) return CollectionDefault<V>::value();
    return take_value(nth(random_below(count)));
  }
  bool rotate_left(int) override { internal_fatal_error("qx_core", 8822); }
  bool rotate_right(int) override { internal_fatal_error("qx_core", 8823); }

 private:
  static Entry* entry(intptr_t word) { return reinterpret_cast<Entry*>(word); }
  static V* value_of(Entry* e) { return e ? &e->value : nullptr; }
  static void set_cursor(CollectionPosition* p, Entry* current, Entry* next, Entry* previous) {
    p->current = reinterpret_cast<intptr_t>(current);
    p->next = reinterpret_cast<intptr_t>(next);
    p->previous = reinterpret_cast<intptr_t>(previous);
  }
  // Makes e current, copying its neighbours into the cursor; null leaves the
  // cursor as it was.
  static Entry* step(CollectionPosition* p, Entry* e) {
    if (!e) return nullptr;
    set_cursor(p, e, e->next, e->prev);
    return e;
  }
  // Takes entry off the chain; its own links are left as they were.
  void unlink(Entry* e) {
    if (e->prev)
      e->prev->next = e->next;
    else
      oldest = e->next;
    if (e->next)
      e->next->prev = e->prev;
    else
      newest = e->prev;
  }
  bool touch(Entry* e) {
    if (!e->next) return false;
    unlink(e);
    e->prev = newest;
    newest->next = e;
    e->next = nullptr;
    newest = e;
    return true;
  }
  Entry* nth(int i) {
    Entry* e = oldest;
    while (e && i-- > 0) e = e->next;
    return e;
  }
  static int compare_keys_ascending(const void* a, const void* b) {
    return (*static_cast<Entry* const*>(a))->key.compare_nocase((*static_cast<Entry* const*>(b))->key);
  }
  static int compare_keys_descending(const void* a, const void* b) {
    return compare_keys_ascending(b, a);
  }
};

// A HashTable that gives memory back when memory runs out: it keeps only its
// newest entry.
template <class V, class K>
class ReleasingHashTable : public HashTable<V, K>, public MemoryReleaser {
 public:
  bool release() override { return this->keep_last(1) > 0; }
};
