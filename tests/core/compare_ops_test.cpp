// The comparisons by operator code: one table of codes over the four typed
// forms (reals, dates, dates with times, texts) and the written forms of
// the operators.
#include <gtest/gtest.h>

#include "qx/core/compare_ops.h"
#include "qx/core/date.h"
#include "qx/core/string.h"

namespace {

struct OpCase {
  int op;
  bool less;     // a op b with a < b
  bool equal;    // a op a
  bool greater;  // b op a
};

constexpr OpCase op_cases[] = {
    {1, false, true, false}, {2, true, false, true},  {3, true, true, false}, {4, false, true, true},
    {5, true, false, false}, {6, false, false, true}, {0, false, false, false}, {7, false, false, false},
    {-1, false, false, false},
};

TEST(CompareOps, EveryFormAnswersByTheCode) {
  const double n1 = 1.5, n2 = 2.25;
  const Date d1(2018, 2, 23), d2(2018, 3, 1);
  const DateTime t1(Date(2018, 2, 23), TimeOfDay(13, 0, 0)), t2(Date(2018, 2, 23), TimeOfDay(13, 0, 1));
  const String s1("Apple"), s2("Banana");
  for (const OpCase& c : op_cases) {
    SCOPED_TRACE(c.op);
    EXPECT_EQ(compare_op(c.op, &n1, &n2), c.less);
    EXPECT_EQ(compare_op(c.op, &n1, &n1), c.equal);
    EXPECT_EQ(compare_op(c.op, &n2, &n1), c.greater);
    EXPECT_EQ(compare_op_date(c.op, &d1, &d2), c.less);
    EXPECT_EQ(compare_op_date(c.op, &d1, &d1), c.equal);
    EXPECT_EQ(compare_op_date(c.op, &d2, &d1), c.greater);
    EXPECT_EQ(compare_op_datetime(c.op, &t1, &t2), c.less);
    EXPECT_EQ(compare_op_datetime(c.op, &t1, &t1), c.equal);
    EXPECT_EQ(compare_op_datetime(c.op, &t2, &t1), c.greater);
    EXPECT_EQ(compare_op_string(c.op, &s1, &s2), c.less);
    EXPECT_EQ(compare_op_string(c.op, &s1, &s1), c.equal);
    EXPECT_EQ(compare_op_string(c.op, &s2, &s1), c.greater);
  }
}

TEST(CompareOps, WrittenFormsGiveTheirCodes) {
  struct Form {
    const char* text;
    int op;
    int used;
  } forms[] = {{"=", 1, 1},  {"==", 1, 2}, {"<>", 2, 2},  {"!=", 2, 2}, {"<=", 3, 2}, {"=<", 3, 2},
               {">=", 4, 2}, {"=>", 4, 2}, {"<", 5, 1},   {">", 6, 1},  {"!", 0, 0},  {"", 0, 0},
               {"<<", 5, 1}, {"=<=", 3, 2}, {"x=", 0, 0}};
  for (const Form& f : forms) {
    int used = -1;
    EXPECT_EQ(compare_op_code(f.text, used), f.op) << f.text;
    EXPECT_EQ(used, f.used) << f.text;
  }
}

}  // namespace
