// HashTable and Bucket: hashing, bucket counts, setting and finding, the
// insertion-order chain, rehashing by moving nodes, and the refused
// Collection operations.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "qx/containers/hashtable.h"

using V = std::vector<int>;

namespace {

template <class Table>
V chain_values(Table& t) {
  V out;
  for (auto* e = t.oldest; e; e = e->next) out.push_back(static_cast<int>(e->value));
  return out;
}

// The chain must agree in both directions and with count (and the buckets
// with the chain).
template <class Table>
void expect_chain_sound(const Table& t) {
  EXPECT_TRUE(t.chain_sound());
}

// A value whose copy ends the program, as font data does.
struct Uncopyable {
  int value = 0;
  Uncopyable() = default;
  Uncopyable(const Uncopyable&) { internal_fatal_error("test_uncopyable", 1); }
  Uncopyable& operator=(const Uncopyable&) { internal_fatal_error("test_uncopyable", 2); }
};

// Holds the values 0 to n - 1 under keys from 1000 up, oldest first. clear fixes the exact number
// of buckets, without the headroom init_capacity adds, and has to precede set, which refuses
// entries while there are no buckets.
HashTable<int, int> table_of(int n, int buckets) {
  HashTable<int, int> t;
  t.clear(buckets);
  for (int i = 0; i < n; ++i) t.set(1000 + i, i);
  return t;
}

// sort_chain passes addresses of entry pointers, so one dereference reaches the entry. The
// subtraction cannot overflow with the small values used here.
int compare_values_descending(const void* a, const void* b) {
  auto* x = *static_cast<Bucket<int, int>* const*>(a);
  auto* y = *static_cast<Bucket<int, int>* const*>(b);
  return y->value - x->value;
}

}  // namespace

TEST(HashKeys, StringBytes) {
  EXPECT_EQ(hash_bytes("", 0), 0x79E2BC9Du);
  EXPECT_EQ(hash_bytes(nullptr, 5), 0x79E2BC9Du);
  EXPECT_EQ(HashKey<String>::hash(String()), 0x79E2BC9Du);
  const unsigned char text[] = {'a', 'b', 'c', 'd', 0xE9};
  // Full groups of four bytes are added as little-endian words, leftover bytes as signed values,
  // and then the length: 0xE9 counts as 233 - 256 = -23, and the length is 5.
  uint32_t word = 'a' | 'b' << 8 | 'c' << 16 | 'd' << 24;
  EXPECT_EQ(hash_bytes(text, 5), 0x79E2BC9Du + word - 23u + 5u);
  const unsigned char three[] = {0x80, 0x01, 0xFF};
  // There is no full word here, so each byte is added by itself: 0x80 gives -128, 0x01 gives 1 and
  // 0xFF gives -1, plus the length 3.
  EXPECT_EQ(hash_bytes(three, 3), 0x79E2BC9Du - 128u + 1u - 1u + 3u);
  String s("abcd\xE9");
  EXPECT_EQ(HashKey<String>::hash(s), hash_bytes(text, 5));
}

TEST(HashKeys, NumbersAndPointers) {
  EXPECT_EQ(HashKey<int>::hash(-1), 0xFFFFFFFFu);
  EXPECT_EQ(HashKey<unsigned>::hash(21u), 21u);
  // A 64-bit key folds to the sum of its halves: 3 + 4 = 7. For -1 the sum of two 0xFFFFFFFF wraps
  // to 0xFFFFFFFE, where an exclusive or would give 0.
  EXPECT_EQ(HashKey<unsigned long long>::hash(0x0000000300000004ull), 7u);
  EXPECT_EQ(HashKey<long long>::hash(-1LL), 0xFFFFFFFEu);
  float f = 1.5f;
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  EXPECT_EQ(HashKey<float>::hash(f), bits);
  // The two zeros compare equal but differ in their sign bit, so hashing the raw bits would make a
  // lookup of one miss the other.
  EXPECT_EQ(HashKey<double>::hash(0.0), HashKey<double>::hash(-0.0));
  int x;
  uintptr_t address = reinterpret_cast<uintptr_t>(&x);
  EXPECT_EQ(HashKey<int*>::hash(&x),
            sizeof(void*) == 4 ? static_cast<uint32_t>(address) : hash_fold64(address));
}

TEST(HashTableSizing, BucketCounts) {
  HashTable<int, int> t;
  EXPECT_FALSE(t.set(1, 10));  // no buckets yet: refused
  EXPECT_EQ(t.count, 0);
  EXPECT_EQ(t.bucket_find_or_add(1), nullptr);
  EXPECT_EQ(t.value_find(1), nullptr);
  // The bucket count is (n + 1) * 1.25 rounded down: 11 * 1.25 = 13.75 gives 13, and for the 12
  // further down 13 * 1.25 = 16.25 gives 16.
  EXPECT_TRUE(t.init_capacity(10));
  EXPECT_EQ(t.bucket_count(), 13);
  EXPECT_TRUE(t.set(1, 10));
  // True means a new entry was made. False can mean that an existing value was replaced, as here,
  // or that a table without buckets refused the entry.
  EXPECT_FALSE(t.set(1, 11));
  EXPECT_EQ(*t.value_find(1), 11);
  EXPECT_EQ(t.count, 1);
  EXPECT_FALSE(t.init_capacity(100));
  EXPECT_EQ(t.bucket_count(), 13);
  HashTable<int, int> u;
  u.init_capacity(12);
  EXPECT_EQ(u.bucket_count(), 16);
  u.clear(-4);
  EXPECT_EQ(u.bucket_count(), 0);
}

TEST(HashTableSizing, RehashMovesNodes) {
  HashTable<int, int> t = table_of(100, 16);
  std::vector<Bucket<int, int>*> before;
  for (auto* e = t.oldest; e; e = e->next) before.push_back(e);
  // With 0 the size follows the count: 100 entries ask for 1.6 * 100 = 160, and (160 + 1) * 1.25 =
  // 201.25 gives 201.
  t.rehash(0);
  EXPECT_EQ(t.bucket_count(), 201);
  std::vector<Bucket<int, int>*> after;
  for (auto* e = t.oldest; e; e = e->next) after.push_back(e);
  EXPECT_EQ(after, before);  // the same entries, in the same order
  expect_chain_sound(t);
  for (int i = 0; i < 100; ++i) {
    auto* e = t.bucket_find(1000 + i);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->value, i);
    // Moving an entry must also redirect its list pointer to the new bucket; the chain order alone
    // would not reveal a stale one.
    EXPECT_EQ(e->list, t.buckets.at(t.bucket_index(1000 + i)));
  }
  int total = 0;
  for (int b = 0; b < t.bucket_count(); ++b) total += t.buckets.at(b)->count;
  EXPECT_EQ(total, 100);

  HashTable<int, int> small = table_of(10, 16);
  // 10 entries ask for 1.6 * 10 = 16, no more than the buckets already there, so nothing is
  // rebuilt.
  small.rehash(0);
  EXPECT_EQ(small.bucket_count(), 16);
  small.rehash(16);  // n = 16 equals the bucket count
  EXPECT_EQ(small.bucket_count(), 16);
  small.rehash(30);
  EXPECT_EQ(small.bucket_count(), 38);
  EXPECT_EQ(chain_values(small), (V{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

  HashTable<int, int> sparse = table_of(30, 400);  // 400 buckets, below 16 x 30
  sparse.rehash(0);
  EXPECT_EQ(sparse.bucket_count(), 400);
  // For 20 entries the limit is 16 * 20 = 320, which 401 passes. The new size starts from 1.6 * 20
  // = 32, and 33 * 1.25 = 41.25 gives 41.
  HashTable<int, int> huge = table_of(20, 401);
  huge.rehash(0);  // at least 400 buckets and 16 times the count: shrinks
  EXPECT_EQ(huge.bucket_count(), static_cast<int>((32 + 1) * 1.25));
}

TEST(HashTableSizing, RehashNeverCopiesValues) {
  HashTable<Uncopyable, int> t;
  t.clear(4);
  // bucket_find_or_add makes the value inside the new entry and the loop writes only its int
  // member, so filling the table needs no copy either.
  for (int i = 0; i < 100; ++i) t.bucket_find_or_add(i)->value.value = i;
  t.rehash(0);  // a copy would end the program
  EXPECT_EQ(t.bucket_count(), 201);
  EXPECT_EQ(t.value_find(42)->value, 42);
  EXPECT_EQ(t.count, 100);
}

TEST(HashTableSizing, GrowIfLoaded) {
  HashTable<int, int> t;
  t.init_capacity(12);
  for (int i = 0; i < 64; ++i) t.set(i, i);
  EXPECT_FALSE(t.grow_if_loaded(4, 2.5));  // 16 x 4 >= 64
  t.set(64, 64);
  EXPECT_TRUE(t.grow_if_loaded(4, 2.5));  // 65 x 2.5 = 162.5 -> 163
  EXPECT_EQ(t.bucket_count(), static_cast<int>((163 + 1) * 1.25));
}

TEST(HashTableCopy, CopyFromKeepsOrder) {
  HashTable<int, int> t = table_of(5, 16);
  t.value_find_touch(1000);  // order 1, 2, 3, 4, 0
  HashTable<int, int> c;
  // The source's bucket count serves as the capacity request, so each copy is roomier: 16 gives 17
  // * 1.25 = 21.25, hence 21, and copying that gives 22 * 1.25 = 27.5, hence 27.
  c.copy_from(t);
  EXPECT_EQ(c.bucket_count(), 21);
  EXPECT_EQ(chain_values(c), (V{1, 2, 3, 4, 0}));
  HashTable<int, int> d(c);
  EXPECT_EQ(chain_values(d), (V{1, 2, 3, 4, 0}));
  EXPECT_EQ(d.bucket_count(), 27);
  d = t;
  EXPECT_EQ(chain_values(d), (V{1, 2, 3, 4, 0}));
  expect_chain_sound(d);
}

TEST(HashTableEntries, ChainOrderAndRemoval) {
  // The value type comes first and the key type second, so this maps String keys to int values.
  HashTable<int, String> t;
  t.init_capacity(10);
  EXPECT_TRUE(t.set(String("k1"), 1));
  EXPECT_TRUE(t.set(String("k2"), 2));
  EXPECT_TRUE(t.set(String("k3"), 3));
  EXPECT_FALSE(t.set(String("k1"), 10));  // keeps its place on the chain
  EXPECT_EQ(chain_values(t), (V{10, 2, 3}));
  EXPECT_EQ(*t.first(), 10);
  EXPECT_EQ(*t.last(), 3);
  EXPECT_EQ(*t.value_find(String("k2")), 2);
  EXPECT_EQ(t.value_find(String("k4")), nullptr);
  EXPECT_TRUE(t.remove_first());
  EXPECT_EQ(t.value_find(String("k1")), nullptr);
  EXPECT_EQ(t.count, 2);
  EXPECT_FALSE(t.remove_bucket(nullptr));
  // Taking a value also removes its entry, and a null entry yields 0 instead of failing.
  EXPECT_EQ(t.take_value(t.bucket_find(String("k3"))), 3);
  EXPECT_EQ(t.take_value(nullptr), 0);
  EXPECT_EQ(chain_values(t), V{2});
  CollectionPosition cursor;
  auto* e = t.bucket_iterate_first(&cursor);
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->key == "k2");
  EXPECT_EQ(t.bucket_iterate_next(&cursor), nullptr);
  expect_chain_sound(t);
}

TEST(HashTableEntries, SharedBucketsAndFindOrAdd) {
  HashTable<int, int> t;
  t.clear(16);
  // With 16 buckets the keys 5, 21 and 37 all leave remainder 5, so they share one bucket list and
  // are told apart by key.
  t.int_set(5, 50);
  t.int_set(21, 210);
  EXPECT_EQ(t.bucket_index(5), 5);
  EXPECT_EQ(t.bucket_index(21), 5);
  EXPECT_EQ(t.buckets.at(5)->count, 2);
  EXPECT_EQ(*t.value_find_int(5), 50);
  EXPECT_EQ(*t.value_find_int(21), 210);
  EXPECT_EQ(t.bucket_find_int(37), nullptr);
  // A missing key gets an entry with a zero value; asking again must return the same address and
  // add nothing.
  int* v = t.value_get_or_add_int(37);
  EXPECT_EQ(*v, 0);
  EXPECT_EQ(t.value_get_or_add_int(37), v);
  EXPECT_EQ(t.count, 3);
  HashTable<int, int> none;
  EXPECT_EQ(none.bucket_index(5), INT_MIN);
  EXPECT_EQ(none.bucket_for(5), nullptr);
}

TEST(HashTableEntries, TruncateKeepsTheNewest) {
  HashTable<int, int> t = table_of(3, 16);
  // Entries leave from the oldest end and the result is how many went: 3 - 1 = 2, leaving the
  // value 2.
  EXPECT_EQ(t.truncate(1), 2);
  EXPECT_EQ(chain_values(t), V{2});
  EXPECT_EQ(t.truncate(0), 1);
  EXPECT_EQ(t.count, 0);
  EXPECT_EQ(t.bucket_count(), 16);  // buckets stay
  EXPECT_TRUE(t.set(1, 1));
  t.clear();  // the Collection clear leaves no buckets
  EXPECT_EQ(t.bucket_count(), 0);
  EXPECT_FALSE(t.set(1, 1));
}

TEST(HashTableChain, TouchAndMoves) {
  HashTable<int, int> t = table_of(3, 16);  // values 0, 1, 2
  bool moved = false;
  EXPECT_EQ(*t.value_find_touch(1000, &moved), 0);
  EXPECT_TRUE(moved);
  EXPECT_EQ(chain_values(t), (V{1, 2, 0}));
  EXPECT_EQ(*t.value_find_touch(1000, &moved), 0);
  EXPECT_FALSE(moved);
  EXPECT_EQ(t.value_find_touch(5), nullptr);

  auto* e0 = t.bucket_find(1000);
  auto* e1 = t.bucket_find(1001);
  auto* e2 = t.bucket_find(1002);
  EXPECT_TRUE(t.move_after(e1, e2));  // 2, 1, 0
  EXPECT_EQ(chain_values(t), (V{2, 1, 0}));
  EXPECT_TRUE(t.move_after(e1, e2));  // already there
  // Being in place already counts as success, but an entry cannot follow itself and null is
  // refused.
  EXPECT_FALSE(t.move_after(e1, e1));
  EXPECT_FALSE(t.move_after(nullptr, e1));
  EXPECT_TRUE(t.move_after_key(e2, 1000));  // 1, 0, 2
  EXPECT_EQ(chain_values(t), (V{1, 0, 2}));
  EXPECT_EQ(t.newest, e2);
  // The single-step moves return false at their own end of the chain and otherwise exchange the
  // entry with one neighbour.
  EXPECT_FALSE(t.move_newer(e2));
  EXPECT_TRUE(t.move_newer(e1));  // 0, 1, 2
  EXPECT_EQ(chain_values(t), (V{0, 1, 2}));
  EXPECT_FALSE(t.move_older(e0));
  EXPECT_TRUE(t.move_older(e2));  // 0, 2, 1
  EXPECT_EQ(chain_values(t), (V{0, 2, 1}));
  t.move_to_first(e1);
  EXPECT_EQ(chain_values(t), (V{1, 0, 2}));
  t.move_to_first(e1);
  t.move_to_first(nullptr);
  expect_chain_sound(t);

  t.sort_chain(compare_values_descending);
  EXPECT_EQ(chain_values(t), (V{2, 1, 0}));
  expect_chain_sound(t);
  EXPECT_EQ(*t.value_find(1001), 1);  // the buckets are untouched
}

TEST(HashTableChain, SortByKeyIgnoresCase) {
  HashTable<int, String> t;
  t.init_capacity(10);
  t.set(String("beta"), 2);
  t.set(String("Gamma"), 3);
  t.set(String("ALPHA"), 1);
  // The flag asks for descending order. Comparing with case would give ALPHA, Gamma, beta, since
  // capitals sort before small letters, and so the values 1, 3, 2.
  t.sort_by_key(false);
  EXPECT_EQ(chain_values(t), (V{1, 2, 3}));
  t.sort_by_key(true);
  EXPECT_EQ(chain_values(t), (V{3, 2, 1}));
  expect_chain_sound(t);
  EXPECT_EQ(*t.value_find(String("ALPHA")), 1);
}

TEST(HashTableCollection, WalkRemoveAndTake) {
  HashTable<int, int> t = table_of(4, 16);
  CollectionIterator<int> it(&t);
  // Removing inside the loop must leave the iterator able to go on, even when the removed entry,
  // 3, is the last one.
  while (it.next())
    if (*it.current % 2 == 1) it.remove_current();
  EXPECT_EQ(chain_values(t), (V{0, 2}));
  int out[2];
  t.copy_to(out);
  EXPECT_EQ(out[1], 2);
  // With nothing to add, these calls return quietly; given an element, the same operations end the
  // program.
  EXPECT_EQ(t.adopt(nullptr), nullptr);
  EXPECT_EQ(t.prepend_adopt(nullptr), nullptr);
  t.add_repeat(1, 0);
  EXPECT_EQ(t.count, 2);
}

TEST(HashTableReleaser, KeepsOnlyTheNewest) {
  ReleasingHashTable<int, int> t;
  t.clear(16);
  // The result tells whether anything was removed, so an empty table and one with a single entry
  // both give false.
  EXPECT_FALSE(t.release());
  t.set(1, 1);
  EXPECT_FALSE(t.release());
  t.set(2, 2);
  t.set(3, 3);
  EXPECT_TRUE(t.release());
  EXPECT_EQ(t.count, 1);
  EXPECT_EQ(*t.first(), 3);
}

TEST(HashTableDeathTest, RefusedCollectionOperations) {
  // A refused call ends the process, so EXPECT_EXIT runs it in a child and the loop can go on.
  // adopt and add_repeat report the same number as add, and prepend_adopt that of prepend.
  struct Case {
    void (*call)(HashTable<int, int>&);
    const char* line;
  } cases[] = {
      {[](HashTable<int, int>& t) { int v = 1; t.add_copy(&v); }, "8816"},
      {[](HashTable<int, int>& t) { t.add(1); }, "8817"},
      {[](HashTable<int, int>& t) { t.adopt(new int(1)); }, "8817"},
      {[](HashTable<int, int>& t) { t.add_repeat(1, 1); }, "8817"},
      {[](HashTable<int, int>& t) { t.add_all(t); }, "8818"},
      {[](HashTable<int, int>& t) { t.prepend_copy(nullptr); }, "8819"},
      {[](HashTable<int, int>& t) { t.prepend(1); }, "8820"},
      {[](HashTable<int, int>& t) { t.prepend_adopt(new int(1)); }, "8820"},
      {[](HashTable<int, int>& t) { t.prepend_all(t); }, "8821"},
      {[](HashTable<int, int>& t) { t.rotate_left(1); }, "8822"},
      {[](HashTable<int, int>& t) { t.rotate_right(1); }, "8823"},
  };
  for (const Case& c : cases) {
    HashTable<int, int> t = table_of(2, 16);
    EXPECT_EXIT(c.call(t), ::testing::ExitedWithCode(1),
                std::string("Module: qx_core\r\nLine: ") + c.line)
        << c.line;
  }
}

TEST(HashTableChain, SoundnessCheckFindsEachBrokenInvariant) {
  struct Case {
    const char* what;
    void (*spoil)(HashTable<int, int>& t);
  };
  const Case cases[] = {
      {"nothing", [](HashTable<int, int>&) {}},
      {"a back link", [](HashTable<int, int>& t) { t.oldest->next->prev = nullptr; }},
      {"the newest end", [](HashTable<int, int>& t) { t.newest = t.newest->prev; }},
      {"the count", [](HashTable<int, int>& t) { t.count += 1; }},
      {"a cycle", [](HashTable<int, int>& t) { t.newest->next = t.oldest; }},
      {"an entry's bucket", [](HashTable<int, int>& t) {
         // Either branch picks a bucket other than the entry's own, and with 7 buckets data + 1
         // exists.
         t.oldest->list = t.oldest->list == t.buckets.data ? t.buckets.data + 1 : t.buckets.data;
       }},
  };
  for (const Case& c : cases) {
    HashTable<int, int> t = table_of(5, 7);
    ASSERT_TRUE(t.chain_sound());
    Bucket<int, int>* saved[] = {t.oldest->next->prev, t.newest, t.newest->next};
    List<Bucket<int, int>>* saved_list = t.oldest->list;
    int saved_count = t.count;
    c.spoil(t);
    // Only the first case spoils nothing, so chain_sound must be true there and false for the
    // others. Comparing the pointers is enough because both come from the same array.
    EXPECT_EQ(t.chain_sound(), c.what == cases[0].what) << c.what;
    // Mend it so the table can be destroyed.
    t.oldest->next->prev = saved[0];
    // newest has to be restored before its next is written: while it still points one entry back,
    // the null would cut the last entry off the chain.
    t.newest = saved[1];
    t.newest->next = saved[2];
    t.oldest->list = saved_list;
    t.count = saved_count;
    EXPECT_TRUE(t.chain_sound()) << c.what;
  }
}
