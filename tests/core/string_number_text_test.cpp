// Numbers to text: integers, grouping, hexadecimal, floating point, sizes.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "qx/core/number_text.h"
#include "qx/core/string.h"

namespace {

// Pins the exact characters that integer, hexadecimal, floating-point and size formatting produce.
// Both helpers copy a String by its stored length instead of stopping at a terminator, so a wrong
// length fails the comparison; the wide one halves the length because it counts bytes and a wide
// character takes two. The expected texts in the tables are narrow, and the loops widen them so
// that one row checks both widths. Digit grouping is tested on its own first and then through the
// integer, floating-point and size forms that use it.
std::string text(const String& s) { return std::string(s.c_str(), s.length); }

std::wstring wtext(const String& s) { return std::wstring(s.c_str_w(), s.length / 2); }

}  // namespace

TEST(IntegerText, SignedUnsignedAndWideForms) {
  EXPECT_EQ(text(String::from_int(0)), "0");
  EXPECT_EQ(text(String::from_int(-42)), "-42");
  // INT_MIN has no positive counterpart in int, so a conversion that simply negated the value
  // would overflow here.
  EXPECT_EQ(text(String::from_int(INT_MIN)), "-2147483648");
  EXPECT_EQ(text(String::from_int(INT_MAX)), "2147483647");
  EXPECT_EQ(text(String::from_int64(INT64_MIN)), "-9223372036854775808");
  EXPECT_EQ(text(String::from_uint64(UINT64_MAX)), "18446744073709551615");
  EXPECT_EQ(wtext(String::from_int_w(-7)), L"-7");
  EXPECT_EQ(wtext(String::from_int64_w(1234567890123LL)), L"1234567890123");
  EXPECT_EQ(wtext(String::from_uint64_w(UINT64_MAX)), L"18446744073709551615");

  String s("n=");
  s.append_int(15);
  s.append_int64(-3);
  EXPECT_EQ(text(s), "n=15-3");
  // int_set replaces the whole text, where the append calls before it added to the end.
  s.int_set(99);
  EXPECT_EQ(text(s), "99");

  String w;
  w.int_w_set(12);
  w.append_int_w(-3);
  EXPECT_EQ(wtext(w), L"12-3");
}

// The grouped run starts at the first digit and ends at the first character that is neither digit
// nor comma. In "-12345.678" that is 12345, so the fraction stays as it is. A run of four digits
// is grouped only when the flag is set, and text without digits keeps its commas.
TEST(GroupThousands, RuleFromFirstDigitToIntegerEnd) {
  struct Case {
    const char* in;
    bool four;
    const char* out;
  } cases[] = {
      {"1234567", false, "1,234,567"},
      {"1234", false, "1234"},
      {"1234", true, "1,234"},
      {"123", true, "123"},
      {"12345", false, "12,345"},
      {"123456", false, "123,456"},
      {"-12345.678", false, "-12,345.678"},
      {"1,2,3,4,5", false, "12,345"},   // old commas go first
      {"size: 9876543 bytes", false, "size: 9,876,543 bytes"},
      {"no digits, here", false, "no digits, here"},
      {"12 apples 3.5", false, "12 apples 3.5"},  // the integer part is the digit run
      {"", false, ""},
  };
  for (const Case& c : cases) {
    String s(c.in);
    s.group_thousands(c.four);
    EXPECT_EQ(text(s), c.out) << c.in;

    String w;
    w.assign_widened(c.in);
    w.group_thousands_w(c.four);
    String expect;
    expect.assign_widened(c.out);
    EXPECT_TRUE(w.equals(expect)) << c.in;
  }
  EXPECT_EQ(text(String::from_int64_grouped(-1234567)), "-1,234,567");
  EXPECT_EQ(text(String::from_int64_grouped(1234)), "1234");
  EXPECT_EQ(wtext(String::from_int64_grouped_w(12345)), L"12,345");
}

// The allocation-free form writes what from_int64_grouped makes, at every
// length of digits and sign.
TEST(IntegerText, GroupedIntoBufferMatchesGroupedString) {
  // The values sit on both sides of each change in form: 999 and 1000 differ in length, 9999 and
  // 10000 in grouping. INT64_MIN needs the most room, with 19 digits, 6 commas and a sign making
  // 26 characters.
  std::vector<int64_t> values = {0, 1, -1, 999, 1000, 9999, 10000, -10000, 99999, 100000, 999999, 1000000,
                                 1234567, -1234567, INT64_MAX, INT64_MIN, INT64_MIN + 1};
  // The last pass pushes 10^17 and leaves p at 10^18, which still fits. One more pass would end by
  // computing 10^19, which overflows int64_t.
  for (int64_t p = 1, k = 0; k < 18; k++, p *= 10) {
    values.push_back(p);
    values.push_back(p - 1);
    values.push_back(-p);
    values.push_back(p * 7 + 3);
  }
  for (int64_t v : values) {
    char buf[INT64_GROUPED_BUFFER];
    int n = int64_grouped_text(buf, v);
    // A fatal check, because the next line reads n characters from buf and must not run past its
    // end.
    ASSERT_LE(n, INT64_GROUPED_BUFFER);
    EXPECT_EQ(std::string(buf, static_cast<size_t>(n)), text(String::from_int64_grouped(v))) << v;
  }
}

TEST(HexText, PaddingAndDigits) {
  // The second argument is a minimum width: 255 is padded to four digits, while ABCDEF is not cut
  // to two, and zero still gives one digit.
  EXPECT_EQ(text(String::from_hex64(255, 4)), "00FF");
  EXPECT_EQ(text(String::from_hex64(0, 0)), "0");
  EXPECT_EQ(text(String::from_hex64(0xABCDEF, 2)), "ABCDEF");
  EXPECT_EQ(text(String::from_hex64(UINT64_MAX, 0)), "FFFFFFFFFFFFFFFF");

  uint32_t v = 0x12AB34CD;
  // The filler shows which bytes are written: the fourth must still be 'x' after three digits.
  char buf[5] = "xxxx";
  format_hex_digits(&v, buf, 3);
  EXPECT_EQ(std::string(buf, 4), "4CDx");  // three lowest digits, no terminator
  // Three digits are 12 bits, and 0x12AB34CD shifted right by 12 is 0x12AB3, so a further call
  // would go on with the next higher digits.
  EXPECT_EQ(v, 0x12AB3u);                  // consumed
}

TEST(DoubleText, PrecisionAndStripping) {
  struct Case {
    double x;
    int precision;
    const char* out;
  } cases[] = {
      {-0.0, -1, "0"},      {3.0, -1, "3"},          {2.5, -1, "2.5"},   {2.5, 3, "2.500"},
      {100.0, -1, "100"},   {-0.0, 2, "0.00"},       {0.125, -1, "0.125"}, {1.0 / 3, -1, "0.333333"},
      {-2.75, 0, "-3"},     {1e20, -1, "100000000000000000000"},
  };
  for (const Case& c : cases) {
    String s;
    s.double_set(c.x, c.precision);
    EXPECT_EQ(text(s), c.out) << c.x << " " << c.precision;
    String w;
    w.double_w_set(c.x, c.precision);
    String expect;
    expect.assign_widened(c.out);
    EXPECT_TRUE(w.equals(expect)) << c.x;
  }
  EXPECT_EQ(text(String::from_double_grouped(-12345.678, -1)), "-12,345.678");
  EXPECT_EQ(text(String::from_double_grouped(1234, -1)), "1234");
  EXPECT_EQ(wtext(String::from_double_grouped_w(1234567.5, 1)), L"1,234,567.5");
  String a("x=");
  a.append_double(0.5, -1);
  EXPECT_EQ(text(a), "x=0.5");
  // A huge precision is cut to the 512-byte buffer, never overflowing it.
  String big;
  big.double_set(1.0, 2000);
  // The full text would need 2002 characters; 511 remain because one byte of the buffer goes to
  // the terminator.
  EXPECT_EQ(big.length, 511);
}

// The unit is chosen from the size before rounding: 1048575 is below 1 MB, so it stays in KB and
// its 1023.999 rounds up to 1024.00. A negative size is written as bytes from its low 32 bits,
// read as signed.
TEST(SizeText, ShortForm) {
  struct Case {
    int64_t size;
    const char* out;
  } cases[] = {
      {0, "0 bytes"},
      {1023, "1023 bytes"},
      {1024, "1.00 KB"},
      {1536, "1.50 KB"},
      {1048575, "1024.00 KB"},
      {1048576, "1.00 MB"},
      {int64_t(1) << 30, "1.00 GB"},
      {int64_t(1) << 40, "1.00 TB"},
      {-5, "-5 bytes"},
      {-(int64_t(1) << 32) + 7, "7 bytes"},  // low 32 bits
  };
  for (const Case& c : cases) {
    char buf[FORMAT_SIZE_SHORT_BUFFER];
    EXPECT_STREQ(format_size_short(c.size, buf), c.out) << c.size;
    EXPECT_EQ(text(format_size_short_string(c.size)), c.out);
    String w = format_size_short_w(c.size);
    String expect;
    expect.assign_widened(c.out);
    EXPECT_TRUE(w.equals(expect)) << c.size;
  }
  // 123456 / 1024 is 120.5625, so the full text would be "120.56 KB"; six bytes hold five of its
  // characters and the terminator.
  char tiny[6];
  format_size_short(123456, tiny, sizeof tiny);
  EXPECT_STREQ(tiny, "120.5");  // cut to the buffer, terminated
}

// The long form groups like from_int64_grouped: a four-digit count stays
// ungrouped, so 1024 gives "1024 bytes".
TEST(SizeText, LongForm) {
  EXPECT_EQ(text(format_size_long(1024)), "1024 bytes");
  // The short form in parentheses appears from 1025 on, since at exactly 1024 the text is still
  // the plain count.
  EXPECT_EQ(text(format_size_long(1025)), "1025 bytes (1.00 KB)");
  EXPECT_EQ(text(format_size_long(12345)), "12,345 bytes (12.06 KB)");
  EXPECT_EQ(text(format_size_long(5)), "5 bytes");
  EXPECT_EQ(wtext(format_size_long_w(1048576)), L"1,048,576 bytes (1.00 MB)");
}
