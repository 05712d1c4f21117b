// Number parsing under the flags word.
#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <random>
#include <string>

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

namespace {

std::wstring widened(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// Both the 8-bit and the UTF-16 parser read the text to exactly `expected`
// (the same bits, so that -0 and 0 differ) and consume all of it.
void expect_reads_exactly(const std::string& text, double expected, unsigned flags = 0) {
  const char* p = text.c_str();
  double got = parse_double_at(&p, flags);
  EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0)
      << text.substr(0, 60) << ": " << std::setprecision(17) << got << " instead of " << expected;
  EXPECT_EQ(*p, 0) << text.substr(0, 60);
  std::wstring wide = widened(text);
  const wchar_t* w = wide.c_str();
  double got_w = parse_double_w_at(&w, flags);
  EXPECT_EQ(std::memcmp(&got_w, &expected, sizeof got_w), 0) << text.substr(0, 60) << " (UTF-16)";
  EXPECT_EQ(*w, 0) << text.substr(0, 60) << " (UTF-16)";
}

// The shortest plain decimal text (no exponent) that reads back as x.
std::string shortest_text(double x) {
  char buffer[1200];
  std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed);
  return std::string(buffer, r.ptr);
}

}  // namespace

// Texts whose nearest double a digit-by-digit sum misses: amounts with two
// decimals, 17 significant digits, halfway cases, and the ends of the range.
TEST(ParseDouble, HardCasesAreCorrectlyRounded) {
  struct Case {
    std::string text;
    double expected;
  };
  const Case cases[] = {
      {"15455.63", 15455.63},
      {"49756.26", 49756.26},
      {"3715.49", 3715.49},
      {"0.1", 0.1},
      {"0.3", 0.3},
      {"0.30000000000000004", 0.30000000000000004},
      {"123456789012345678", 123456789012345678.0},
      {"1.7976931348623157", 1.7976931348623157},
      {"4.9406564584124654", 4.9406564584124654},
      {"2.2250738585072014", 2.2250738585072014},
      {"98765.432109876543", 98765.432109876543},
      {"9007199254740993", 9007199254740992.0},  // halfway: to even
      {"9007199254740995", 9007199254740996.0},
      {"9007199254740993.00000000000000000000001", 9007199254740994.0},  // just above halfway
      {"1.00000000000000011102230246251565404236316680908203125", 1.0},  // 1 + 2^-53: to even
      {"1.00000000000000011102230246251565404236316680908203126", 1.0000000000000002},
      {"0." + std::string(323, '0') + "5", 5e-324},   // rounds up to the smallest subnormal
      {"0." + std::string(323, '0') + "2", 0.0},      // below half of it
      {"0." + std::string(400, '0') + "1", 0.0},
      {shortest_text(DBL_MAX), DBL_MAX},
      {"1" + std::string(309, '0'), DBL_MAX},         // beyond the range: the largest finite
      {std::string(320, '9') + ".5", DBL_MAX},
      {"-" + std::string(320, '9') + ".5", -DBL_MAX},
      {"-15455.63", -15455.63},
      {"000000000000000000000000000015455.630000000000000000000000000", 15455.63},
      {"1" + std::string(40, '0') + "." + std::string(40, '0'), 1e40},
  };
  for (const Case& c : cases) expect_reads_exactly(c.text, c.expected);
  // Thousands separators and the blanks after the sign change nothing.
  expect_reads_exactly("15,455.63", 15455.63, PARSE_THOUSANDS);
  expect_reads_exactly("123,456,789,012,345,678", 123456789012345678.0, PARSE_THOUSANDS);
  expect_reads_exactly("-  49756.26", -49756.26, PARSE_SPACE_AFTER_SIGN);
}

// Random doubles over the whole range come back from their shortest text,
// and random amounts with two decimals read to the double whose shortest
// text is the amount itself.
TEST(ParseDouble, RandomRoundTrip) {
  std::mt19937_64 random(57);
  for (int i = 0; i < 20000; ++i) {
    uint64_t bits = random();
    double x;
    std::memcpy(&x, &bits, sizeof x);
    if (!std::isfinite(x)) continue;
    std::string text = shortest_text(x);
    const char* p = text.c_str();
    double back = parse_double_at(&p, 0);
    ASSERT_EQ(std::memcmp(&back, &x, sizeof x), 0) << text.substr(0, 80);
    ASSERT_EQ(*p, 0);
  }
  for (int i = 0; i < 20000; ++i) {
    uint64_t cents = random() % 100000000000ull;
    char text[40];
    std::snprintf(text, sizeof text, "%llu.%02llu", static_cast<unsigned long long>(cents / 100),
                  static_cast<unsigned long long>(cents % 100));
    std::string expected = text;
    while (expected.back() == '0') expected.pop_back();
    if (expected.back() == '.') expected.pop_back();
    double x = parse_double(text);
    ASSERT_EQ(shortest_text(x), expected) << text;
    std::wstring wide = widened(text);
    ASSERT_EQ(parse_double_w(wide.c_str()), x) << text;
  }
}
