// Number parsing under the flags word.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "qx/core/parse_number.h"

TEST(ParseInt, CursorWithSkipsAndComma) {
  const char* text = " 12 , 7";
  const char* p = text;
  EXPECT_EQ(parse_int_at(&p, PARSE_SKIP_LEADING | PARSE_SKIP_TRAILING | PARSE_EAT_COMMA), 12);
  EXPECT_STREQ(p, "7");
  EXPECT_EQ(parse_int_at(&p, PARSE_SKIP_LEADING | PARSE_SKIP_TRAILING | PARSE_EAT_COMMA), 7);
  EXPECT_EQ(*p, 0);
  int pos = 0;
  EXPECT_EQ(parse_int_at_index(text, PARSE_SKIP_LEADING | PARSE_SKIP_TRAILING | PARSE_EAT_COMMA, pos), 12);
  EXPECT_EQ(pos, 6);
  pos = -1;
  EXPECT_EQ(parse_int_at_index(text, PARSE_SKIP_LEADING | PARSE_SKIP_TRAILING | PARSE_EAT_COMMA, pos), 0);
  EXPECT_EQ(parse_int_at_index(nullptr, PARSE_FAIL_MARKER, pos), 0);
}

TEST(ParseInt, TableOfCases) {
  struct Case {
    const char* text;
    unsigned flags;
    int expected;
    int consumed;  // bytes the cursor advanced
  } cases[] = {
      {"1,234", 0, 1, 1},
      {"1,234", 0x20, 1234, 5},
      {",", 0x20, 0, 0},
      {",", 0x28, INT_MIN, 0},
      {",5", 0x20, 5, 2},
      {"abc", 0, 0, 0},
      {"abc", 0x8, INT_MIN, 0},
      {"+5", 0, 5, 2},
      {"+5", 0x4, 0, 0},
      {"-5", 0x4, 0, 0},
      {"- 5", 0, 0, 1},
      {"  -42x", 0x1, -42, 5},
      {"  -42x", 0x0, 0, 0},
      {"7  ", 0x2, 7, 3},
      {"7 ,", 0x10, 7, 1},   // comma only right after the number without 0x2
      {"7,  8", 0x10, 7, 2}, // no whitespace skip after the comma without 0x2
      {"2147483648", 0, INT_MIN, 10},
      {"4294967297", 0, 1, 10},
      {"-2147483648", 0, INT_MIN, 11},
      // Saturating (0x80): digit runs of any length stop at the limits,
      // never wrap and never give the blank INT_MIN.
      {"4294967338", 0x80, INT_MAX, 10},
      {"2147483647", 0x80, INT_MAX, 10},
      {"2147483648", 0x80, INT_MAX, 10},
      {"-2147483648", 0x80, -INT_MAX, 11},
      {"-99999999999999999999999", 0x80, -INT_MAX, 24},
      {"  1,234,567,890,123x", 0xA1, INT_MAX, 19},
      {"42abc", 0x80, 42, 2},
      {"abc", 0x88, INT_MIN, 0},
  };
  for (const Case& c : cases) {
    const char* p = c.text;
    EXPECT_EQ(parse_int_at(&p, c.flags), c.expected) << c.text << " flags " << c.flags;
    EXPECT_EQ(p - c.text, c.consumed) << c.text << " flags " << c.flags;
  }
  EXPECT_EQ(parse_int(nullptr, PARSE_FAIL_MARKER), INT_MIN);
  const char** no_cursor = nullptr;
  EXPECT_EQ(parse_int_at(no_cursor, 0), 0);
  EXPECT_EQ(parse_int_w(L" -9,9", PARSE_SKIP_LEADING | PARSE_THOUSANDS), -99);
  EXPECT_EQ(parse_int_w(L"x", PARSE_FAIL_MARKER), INT_MIN);
  EXPECT_EQ(parse_int_w(L"-4294967338", PARSE_SATURATE), -INT_MAX);
}

TEST(ParseInt64, WidthAndMarker) {
  EXPECT_EQ(parse_int64_flags("abc", PARSE_FAIL_MARKER), -2147483648LL);
  EXPECT_EQ(parse_int64_flags("abc", 0), 0);
  EXPECT_EQ(parse_int64("-9000000000"), -9000000000LL);
  EXPECT_EQ(parse_int64("9223372036854775808"), INT64_MIN);  // wraps
  EXPECT_EQ(parse_int64(nullptr), 0);
  EXPECT_EQ(parse_int64_flags("1,000,000,000,000", PARSE_THOUSANDS), 1000000000000LL);
}

TEST(ParseDouble, TableOfCases) {
  struct Case {
    const char* text;
    unsigned flags;
    double expected;
  } cases[] = {
      {"3.25", 0, 3.25},   {"1e3", 0, 1.0},       {"x", 0x8, -1.7e308}, {"x", 0, 0.0},
      {".5", 0, 0.5},      {".", 0, 0.0},         {"- 5", 0x40, -5.0},  {"- 5", 0, 0.0},
      {"1,234.5", 0x20, 1234.5}, {"1,234.5", 0, 1.0}, {"+2.5", 0x4, 0.0}, {" \t7.", 0x1, 7.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(parse_double(c.text, c.flags), c.expected) << c.text;
  }
  double z = parse_double("-0", 0);
  EXPECT_EQ(z, 0.0);
  EXPECT_TRUE(std::signbit(z));
  const char* p = "2.5e";
  EXPECT_DOUBLE_EQ(parse_double_at(&p, 0), 2.5);
  EXPECT_STREQ(p, "e");
  p = "  - 5";
  EXPECT_DOUBLE_EQ(parse_double_at(&p, PARSE_SKIP_LEADING | PARSE_FAIL_MARKER), -1.7e308);
  EXPECT_STREQ(p, " 5");  // after the skipped blanks and the sign
  EXPECT_DOUBLE_EQ(parse_double_w(L"-12.125 ", 0), -12.125);
  EXPECT_DOUBLE_EQ(parse_double(nullptr, PARSE_FAIL_MARKER), -1.7e308);
}

TEST(ParseHex, DigitsAndHelpers) {
  EXPECT_EQ(parse_hex("1aF"), 0x1AF);
  EXPECT_EQ(parse_hex("  1a"), 0);
  EXPECT_EQ(parse_hex(nullptr), 0);
  EXPECT_EQ(parse_hex("FFFFFFFF"), -1);
  const char* p = " g";
  EXPECT_EQ(parse_hex_at(&p, PARSE_SKIP_LEADING | PARSE_FAIL_MARKER), -1);
  EXPECT_STREQ(p, "g");
  int pos = 2;
  EXPECT_EQ(parse_hex_at_index("xx 7f  z", PARSE_SKIP_LEADING | PARSE_SKIP_TRAILING, pos), 0x7F);
  EXPECT_EQ(pos, 7);
  EXPECT_EQ(hex_digit_char(11), 'B');
  EXPECT_EQ(hex_char_value('f'), 15);
  EXPECT_EQ(hex_char_value('C'), 12);
  EXPECT_EQ(hex_pair_value('4', 'a'), 0x4A);
  EXPECT_EQ(hex_pair_value('4', 'g'), -1);
  EXPECT_EQ(count_decimals("3.1415"), 4);
  EXPECT_EQ(count_decimals("3.x"), 0);
  EXPECT_EQ(count_decimals("31"), 0);
  EXPECT_EQ(count_decimals(nullptr), 0);
}
