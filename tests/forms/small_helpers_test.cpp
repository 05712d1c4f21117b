// The small value, comparison, list and settings helpers, case by case.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qx/containers/list.h"
#include "qx/containers/number_helpers.h"
#include "qx/core/compare_ops.h"
#include "qx/core/name_value_list.h"
#include "qx/core/string_lists.h"

namespace {

// Feeds small free functions and the bool settings store known inputs and compares exact results.
// The comparison and wrap tests loop over rows of a case struct, so a new case is one more row.
// The list test carries one list through its calls, so its steps depend on their order.
struct CompareCase {
  int op, a, b;
  bool expected;
};

TEST(SmallHelpers, CompareOpInt) {
  // Ops 7 and 0 expect false although 1 equals 1 and 1 is below 2.
  const CompareCase cases[] = {
      {COMPARE_LESS_EQUAL, 5, 5, true}, {COMPARE_GREATER_EQUAL, 5, 5, true}, {7, 1, 1, false},
      {COMPARE_EQUAL, 2, 2, true},      {COMPARE_NOT_EQUAL, 2, 2, false},    {COMPARE_LESS, 1, 2, true},
      {COMPARE_GREATER, 1, 2, false},   {0, 1, 2, false},
  };
  for (const CompareCase& c : cases)
    EXPECT_EQ(compare_op_int(c.op, c.a, c.b), c.expected) << c.op << " " << c.a << " " << c.b;
}

struct WrapCase {
  int index, count, expected;
  bool wrapped;
};

TEST(SmallHelpers, WrapIndexGoesToTheOtherEnd) {
  // An index several places past the end still goes to 0: 9 with count 4 gives 0, where 9 % 4
  // would give 1.
  const WrapCase cases[] = {{-1, 4, 3, true}, {4, 4, 0, true}, {2, 4, 2, false}, {9, 4, 0, true}, {-5, 4, 3, true}};
  for (const WrapCase& c : cases) {
    int i = c.index;
    EXPECT_EQ(wrap_index(i, c.count), c.wrapped) << c.index;
    EXPECT_EQ(i, c.expected) << c.index;
  }
}

TEST(SmallHelpers, Numbers) {
  EXPECT_EQ(safe_divide(7, 0), 0.0);
  EXPECT_EQ(safe_divide(7, 2), 3.5);
  float x = -1.f, lo = 0.f, hi = 10.f;
  EXPECT_EQ(&clamp_float(x, lo, hi), &lo);
  EXPECT_EQ(x, 0.f);
  x = 11.f;
  EXPECT_EQ(&clamp_float(x, lo, hi), &hi);
  EXPECT_EQ(x, 10.f);
  x = 5.f;
  // In range the result still refers to hi, so the returned reference does not tell whether x was
  // changed.
  EXPECT_EQ(&clamp_float(x, lo, hi), &hi);
  EXPECT_EQ(x, 5.f);
  EXPECT_EQ(max_double(1.5, 2.5), 2.5);
  double a = 1.0;
  EXPECT_EQ(max_double_in_place(a, 3.0), 3.0);
  // The call before raised a to 3.0, so 2.0 loses.
  EXPECT_EQ(max_double_in_place(a, 2.0), 3.0);
}

std::vector<std::string> texts(List<String>& list) {
  std::vector<std::string> out;
  for (auto it = list.begin(); it != list.end(); ++it) out.emplace_back((*it).c_str(), (*it).length);
  return out;
}

TEST(SmallHelpers, ExactDuplicates) {
  List<String> list;
  for (const char* t : {"a", "b", "a", "c", "b", "A"}) list.add(String(t));
  List<String> dups;
  EXPECT_EQ(collect_duplicate_strings(list, dups), 2);
  EXPECT_EQ(texts(dups), (std::vector<std::string>{"a", "b"}));
  // Index 3 is c's place before the removal below, which shifts it to 2.
  EXPECT_EQ(index_of_string(list, String("c")), 3);
  EXPECT_EQ(index_of_string(list, String("d")), -1);
  EXPECT_EQ(remove_duplicate_strings(list), 2);
  EXPECT_EQ(texts(list), (std::vector<std::string>{"a", "b", "c", "A"}));
}

TEST(SmallHelpers, ReadAndWriteBoolKeepTheDirection) {
  NameValueList values;
  SettingsStore& store = values.store;
  store.writing = false;
  EXPECT_TRUE(store.write_bool("On", true));
  EXPECT_FALSE(store.writing);
  store.writing = true;
  bool v = false;
  EXPECT_TRUE(store.read_bool("On", v));
  EXPECT_TRUE(v);
  EXPECT_TRUE(store.writing);
  // Starts as true, so a missing key that stored false would show.
  bool untouched = true;
  EXPECT_FALSE(store.read_bool("Missing", untouched));
  EXPECT_TRUE(untouched);
}

}  // namespace
