// The small routines kept with the controls: the order of name records and
// the lowering setters.
#include <gtest/gtest.h>

#include "qx/controls/control_helpers.h"

namespace {

TextPair pair(const char* name, const wchar_t* display) {
  TextPair p;
  p.name.assign(name);
  if (display) p.display_name_w.assign_w(display);
  return p;
}

int sign(int v) { return (v > 0) - (v < 0); }

TEST(TextPairCompare, DisplayNamesDecideWhenTheFirstHasOne) {
  struct Case {
    TextPair a, b;
    int expected;
  };
  const Case cases[] = {
      // Names only, without case.
      {pair("apple", nullptr), pair("Banana", nullptr), -1},
      {pair("APPLE", nullptr), pair("apple", nullptr), 0},
      // The first has a display name: display names decide, even against
      // an empty one.
      {pair("zz", L"alpha"), pair("aa", L"Beta"), -1},
      {pair("zz", L"ALPHA"), pair("aa", L"alpha"), 0},
      {pair("aa", L"alpha"), pair("bb", nullptr), 1},
      // Only the second has one: the names decide.
      {pair("aa", nullptr), pair("bb", L"zeta"), -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.a.name.c_str());
    EXPECT_EQ(sign(text_pair_compare(k.a, k.b)), k.expected);
  }
}

TEST(MinSetters, LowerOnlyAndAnswerAsTold) {
  uint32_t u = 10;
  EXPECT_EQ(min_unsigned_set(u, 0xFFFFFFFFu), 0xFFFFFFFFu);
  EXPECT_EQ(u, 10u);
  EXPECT_EQ(min_unsigned_set(u, 3), 3u);
  EXPECT_EQ(u, 3u);
  double d = 2.5;
  EXPECT_EQ(min_double_set(d, 7.0), 2.5);
  EXPECT_EQ(min_double_set(d, -1.0), -1.0);
  EXPECT_EQ(d, -1.0);
}

}  // namespace
