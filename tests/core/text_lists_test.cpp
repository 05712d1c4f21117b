// Splitting into containers, extracting numbers and sorting Strings.
#include <gtest/gtest.h>

#include "qx/containers/list.h"
#include "qx/containers/throng.h"
#include "qx/core/string.h"
#include "qx/core/text_lists.h"
#include "tests/support/string_literals.h"

TEST(TextLists, SplitCStr) {
  List<String> pieces;
  EXPECT_EQ(split_cstr("a,,b", ',', pieces), 3);
  // The gap between two separators is a piece of its own.
  ASSERT_EQ(pieces.count, 3);
  const char* expected[] = {"a", "", "b"};
  int i = 0;
  for (const String& s : pieces) EXPECT_STREQ(s.c_str(), expected[i++]);
  List<String> more;
  EXPECT_EQ(split_cstr("x,", ',', more), 2);  // the empty last piece counts
  EXPECT_STREQ(more.last()->c_str(), "");
  // Empty and null text yield no pieces at all, not one empty piece.
  EXPECT_EQ(split_cstr("", ',', more), 0);
  EXPECT_EQ(split_cstr(nullptr, ',', more), 0);
  EXPECT_EQ(split_cstr("abc", ';', more), 1);
  EXPECT_STREQ(more.last()->c_str(), "abc");
}

TEST(TextLists, SplitVersion) {
  Throng<int> numbers;
  char letter = 'z';
  // The missing number before the first dot counts as 0, and the letter after the last number is
  // returned separately.
  split_version(".5.12b", numbers, &letter);
  ASSERT_EQ(numbers.count, 3);
  EXPECT_EQ(*numbers.at(0), 0);
  EXPECT_EQ(*numbers.at(1), 5);
  EXPECT_EQ(*numbers.at(2), 12);
  EXPECT_EQ(letter, 'b');
  numbers.clear();
  // Without a letter the output is set to 0, so the 'b' from the call before must not remain.
  split_version("10", numbers, &letter);
  EXPECT_EQ(numbers.count, 1);
  EXPECT_EQ(letter, 0);
}

TEST(TextLists, ExtractNumbers) {
  // A '-' directly before a digit is always taken as a sign, so "3-4" gives 3 and -4. The '-' in
  // "-x" has no digits and is ignored.
  String s("x=12, y=-7; z 3-4 and -x");
  Throng<int> ints;
  EXPECT_EQ(s.extract_ints(ints), 4);
  const int expected[] = {12, -7, 3, -4};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(*ints.at(i), expected[i]);
  // Digits may be missing on either side of the point: ".5" and "7." both count.
  String d("a .5 and -2.25, -.5 end 7.");
  Throng<double> doubles;
  EXPECT_EQ(d.extract_doubles(doubles), 4);
  const double values[] = {0.5, -2.25, -0.5, 7.0};
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(*doubles.at(i), values[i]);
  EXPECT_EQ(String().extract_ints(ints), 0);
}

TEST(TextLists, SortStrings) {
  String a("beta"), b("Alpha"), c("alpha"), d("Beta"), e("alpha");
  Throng<String*> list;
  // The list holds pointers, so sorting reorders those and leaves the Strings in place; they have
  // to outlive the list.
  for (String* s : {&a, &b, &c, &d, &e}) list.add(s);
  sort_strings(list, false);
  // Case-insensitive first, exact order among equals, then slot order.
  EXPECT_STREQ((*list.at(0))->c_str(), "Alpha");
  EXPECT_STREQ((*list.at(1))->c_str(), "alpha");
  EXPECT_STREQ((*list.at(2))->c_str(), "alpha");
  EXPECT_STREQ((*list.at(3))->c_str(), "Beta");
  EXPECT_STREQ((*list.at(4))->c_str(), "beta");
  sort_strings(list, true);
  EXPECT_STREQ((*list.at(0))->c_str(), "beta");
  EXPECT_STREQ((*list.at(4))->c_str(), "Alpha");

  String w1 = wide(L"\x3b2"), w2 = wide(L"\x391"), w3 = wide(L"\x3b1");
  Throng<String*> wl;
  for (String* s : {&w1, &w2, &w3}) wl.add(s);
  sort_strings_w(wl, false);
  // Comparing addresses shows which String landed in each slot, not merely equal text.
  EXPECT_EQ(*wl.at(2), &w1);  // beta after both alphas
  EXPECT_EQ(*wl.at(0), &w2);  // upper-case alpha first by code unit
  sort_strings_w(wl, true);
  EXPECT_EQ(*wl.at(0), &w1);
}
