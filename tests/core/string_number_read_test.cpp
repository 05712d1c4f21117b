// Text to numbers: positions, whole-text parsing, sizes, yes/no words.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "qx/core/number_text.h"
#include "qx/core/string.h"

namespace {

// Pins how the String number readers and parse_bool treat signs, positions, digit commas and input
// that holds no number. Where a reader takes a pointer to a position, the tests pass one variable
// through a run of calls, so an expectation starts where the last call left it unless the test
// sets it again. The helper turns an ASCII literal into two-byte text for the readers with _w in
// their names, which must give the same kind of result as the narrow ones.
String wide(const char* p) {
  String s;
  s.assign_widened(p);
  return s;
}

}  // namespace

TEST(ReadInt, PositionsSignsAndFailure) {
  String s("-42x");
  int pos = 0;
  EXPECT_EQ(s.read_int(&pos), -42);
  EXPECT_EQ(pos, 3);
  pos = 5;
  // INT_MIN reports a start outside the text and leaves pos as it was, while a valid start with no
  // digit gives 0, as at 'x' below.
  EXPECT_EQ(s.read_int(&pos), INT_MIN);
  EXPECT_EQ(pos, 5);
  pos = -1;
  EXPECT_EQ(s.read_int(&pos), INT_MIN);
  pos = 3;  // 'x': no digit
  EXPECT_EQ(s.read_int(&pos), 0);
  EXPECT_EQ(pos, 3);
  EXPECT_EQ(s.read_int(nullptr), -42);

  String sign("+x");
  pos = 0;
  EXPECT_EQ(sign.read_int(&pos), 0);
  EXPECT_EQ(pos, 1);  // after the sign

  // Wide positions count characters, not bytes: the minus is at 2 and the read ends at 4. That
  // equals the length, so the next read already fails.
  String w = wide("12-7");
  pos = 2;
  EXPECT_EQ(w.read_int_w(&pos), -7);
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(w.read_int_w(&pos), INT_MIN);
}

TEST(ReadInt, Pairs) {
  int a = 0, b = 0, pos = 0;
  String s("  12 x -3 ");
  EXPECT_TRUE(s.read_int_pair(a, b, 'x', &pos));
  EXPECT_EQ(a, 12);
  EXPECT_EQ(b, -3);
  // The 3 is at index 8, so pos stops right behind it and the trailing blank is not consumed.
  EXPECT_EQ(pos, 9);

  pos = 0;
  EXPECT_FALSE(String("12,3").read_int_pair(a, b, 'x', &pos));
  pos = 0;
  EXPECT_FALSE(String("12 x ").read_int_pair(a, b, 'x', &pos));  // second runs off the end
  pos = 0;
  EXPECT_FALSE(String("12").read_int_pair(a, b, 'x', &pos));
}

TEST(ReadDouble, FractionSignAndFailure) {
  int pos = 0;
  String s("-3.25;");
  EXPECT_DOUBLE_EQ(s.read_double(&pos), -3.25);
  EXPECT_EQ(pos, 5);
  pos = 0;
  double z = String("-0").read_double(&pos);
  EXPECT_EQ(z, 0.0);
  // -0.0 compares equal to 0.0, so the sign bit has to be checked by itself.
  EXPECT_TRUE(std::signbit(z));
  pos = 6;
  EXPECT_EQ(s.read_double(&pos), -1.7e308);
  pos = 0;
  EXPECT_DOUBLE_EQ(String(".5").read_double(&pos), 0.5);
  pos = 0;
  EXPECT_DOUBLE_EQ(String("6000000000").read_double(&pos), 6e9);  // no 32-bit wrap
  pos = 0;
  EXPECT_DOUBLE_EQ(wide("1.5x").read_double_w(&pos), 1.5);
  EXPECT_EQ(pos, 3);
}

TEST(ToNumber, WholeTextAndFromStart) {
  EXPECT_EQ(String("123abc").to_int(), 123);
  EXPECT_EQ(String(" 12").to_int(), 0);  // no whitespace skipping
  EXPECT_EQ(String("-8").to_int(), -8);
  EXPECT_EQ(String().to_int(), 0);
  EXPECT_EQ(String("1,234").to_int(), 1);
  // Given a start index, to_int looks ahead for a number and reads through its commas; the call
  // without one stops at the first comma, as "1,234" shows above.
  EXPECT_EQ(String("total: 1,234,567 rows").to_int(0), 1234567);
  EXPECT_EQ(String("a-5").to_int(1), -5);
  EXPECT_EQ(String("none").to_int(0), 0);
  EXPECT_EQ(String("12 34").to_int(2), 34);
  EXPECT_EQ(wide("77").to_int_w(), 77);
  EXPECT_EQ(wide("id 4,096").to_int_w_from(0), 4096);

  EXPECT_EQ(String("-9000000000").to_int64(), -9000000000LL);
  EXPECT_EQ(String("18446744073709551615").to_uint64(), UINT64_MAX);
  EXPECT_EQ(String("-5").to_uint64(), 0u);  // no sign accepted
  EXPECT_EQ(String("x 9,000,000,000").to_int64_from(0), 9000000000LL);

  EXPECT_DOUBLE_EQ(String("ab3.5").to_double_at(2), 3.5);
  EXPECT_EQ(String("3.5").to_double_at(3), 0.0);
  EXPECT_DOUBLE_EQ(String("t = - 1,234.5").to_double_from(0), -1234.5);
  EXPECT_DOUBLE_EQ(wide("v: 2.25").to_double_w_at(0), 2.25);
  EXPECT_EQ(String("nothing").to_double_from(0), 0.0);
}

// Units are powers of 1024, so 1.5 MB is 1.5 * 1048576 = 1572864. Blank text gives the failure
// value -1.7e308, text without a number gives 0, and a lone "k" is not taken as a unit.
TEST(SizeWithUnits, UnitsAndFailure) {
  struct Case {
    const char* in;
    double out;
  } cases[] = {
      {"1.5 MB", 1572864.0}, {"10 kbytes", 10240.0}, {"", -1.7e308},     {"   ", -1.7e308},
      {"2gb", 2147483648.0}, {" 1 TB", 1099511627776.0}, {"7 bytes", 7.0}, {"abc", 0.0},
      {"3 k", 3.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(String(c.in).parse_size_with_units(), c.out) << c.in;
    EXPECT_DOUBLE_EQ(wide(c.in).parse_size_with_units_w(), c.out) << c.in;
  }
}

// The false words match as a whole after trimming and without regard to case, so "nope" and "00"
// count as true, like other unknown text.
TEST(ParseBool, Words) {
  const char* no[] = {"", "  ", "0", "n", "No", " NO ", "f", "False", "\tfalse\r\n"};
  const char* yes[] = {"yes", "1", "x", "true", "nope", "00"};
  for (const char* t : no) EXPECT_FALSE(parse_bool(String(t))) << t;
  for (const char* t : yes) EXPECT_TRUE(parse_bool(String(t))) << t;
}
