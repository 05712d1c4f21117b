/*
 * Checks the spelling of numbers as English words and as ordinals against tables of expected
 * texts. Amounts are doubles whose style argument decides what happens to the fraction. The
 * ordinal functions exist as a String result and as a version that fills a caller's buffer, and
 * the tables run both over the same rows so that they cannot drift apart. Further tests cover
 * infinities, very large amounts, INT_MIN and a buffer that is too small.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "qx/core/number_words.h"

namespace {

struct AmountCase {
  double x;
  // 0 drops the fraction, 1 gives hundredths, 2 names halves and eighths, 3 reads the number as a
  // year and -1 spells the decimals digit by digit.
  int style;
  const char* words;
};

TEST(AmountToWords, Table) {
  // In style 2 a fraction that is no eighth falls back to thousandths, so 7.3 gives 300/1000, and
  // one too small for that vanishes, as in 7.000001. Style 3 splits into pairs, 19 and 84, with
  // "Oh" before a single digit; 2000, 2005 and the five-digit 12345 are read in the ordinary way.
  const AmountCase cases[] = {
      {0, 0, "Zero"},
      {-5, 0, "Negative Five"},
      {19, 0, "Nineteen"},
      {40, 0, "Forty"},
      {99, 0, "Ninety Nine"},
      {100, 0, "One Hundred"},
      {1001, 0, "One Thousand One"},
      {1000000, 0, "One Million"},
      {2000200, 0, "Two Million Two Hundred"},
      {123456789, 0, "One Hundred Twenty Three Million Four Hundred Fifty Six Thousand Seven "
                     "Hundred Eighty Nine"},
      {12.75, 0, "Twelve"},
      {123.45, 1, "One Hundred Twenty Three and 45/100"},
      {123, 1, "One Hundred Twenty Three and No/100"},
      {0.5, 1, "Zero and 50/100"},
      {7.5, 2, "Seven and One Half"},
      {7.125, 2, "Seven and One Eighth"},
      {7.875, 2, "Seven and Seven Eighths"},
      {7.3, 2, "Seven and 300/1000"},
      {7, 2, "Seven"},
      {7.000001, 2, "Seven"},
      {2.05, -1, "Two Point Zero Five"},
      {3, -1, "Three Point Zero"},
      {0.125, -1, "Zero Point One Two Five"},
      {1984, 3, "Nineteen Eighty Four"},
      {1905, 3, "Nineteen Oh Five"},
      {2010, 3, "Twenty Ten"},
      {2000, 3, "Two Thousand"},
      {2005, 3, "Two Thousand Five"},
      {1900, 3, "Nineteen Hundred"},
      {2100, 3, "Twenty One Hundred"},
      {950, 3, "Nine Fifty"},
      {50, 3, "Fifty"},
      {12345, 3, "Twelve Thousand Three Hundred Forty Five"},
  };
  for (const AmountCase& c : cases) {
    EXPECT_STREQ(amount_to_words(c.x, c.style).c_str(), c.words) << c.x << " style " << c.style;
  }
}

TEST(AmountToWords, HugeAndNonFiniteValuesDoNotCrash) {
  EXPECT_STREQ(amount_to_words(HUGE_VAL, 0).c_str(), "");
  EXPECT_STREQ(amount_to_words(NAN, 1).c_str(), "");
  // Million is the largest unit, so it is repeated: 2e12 is two million times a million.
  EXPECT_STREQ(amount_to_words(2e12, 0).c_str(), "Two Million Million");
  String big = amount_to_words(1.234567890123e300, 0);
  // Compares just the first 11 characters, the length of "One Million", as the full text is very
  // long.
  EXPECT_EQ(std::strncmp(big.c_str(), "One Million", 11), 0);
}

// Only the last word takes the ordinal form: 21 is "Twenty First" and 112 ends in "Twelfth".
TEST(OrdinalWords, Table) {
  const struct {
    int n;
    const char* words;
  } cases[] = {
      {1, "First"},
      {2, "Second"},
      {3, "Third"},
      {9, "Ninth"},
      {10, "Tenth"},
      {11, "Eleventh"},
      {12, "Twelfth"},
      {13, "Thirteenth"},
      {20, "Twentieth"},
      {21, "Twenty First"},
      {40, "Fortieth"},
      {99, "Ninety Ninth"},
      {100, "One Hundredth"},
      {101, "One Hundred First"},
      {112, "One Hundred Twelfth"},
      {113, "One Hundred Thirteenth"},
      {120, "One Hundred Twentieth"},
      {1000, "One Thousandth"},
      {-3, "Negative Third"},
      {0, "Zeroth"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(String::from_ordinal_words(c.n).c_str(), c.words) << c.n;
    char buffer[160];
    // The returned length does not count the terminating zero.
    EXPECT_EQ(ordinal_words(c.n, buffer, sizeof buffer), (int)std::strlen(c.words));
    EXPECT_STREQ(buffer, c.words);
  }
}

TEST(OrdinalWords, ExtremesFitAndSmallBuffersAreCut) {
  char buffer[160];
  // The magnitude 2147483648 does not fit in an int, so the sign cannot simply be flipped in that
  // type.
  int n = ordinal_words(INT_MIN, buffer, sizeof buffer);
  EXPECT_LT(n, 160);
  EXPECT_STREQ(buffer,
               "Negative Two Thousand One Hundred Forty Seven Million Four Hundred Eighty Three "
               "Thousand Six Hundred Forty Eighth");
  char small[6];
  // The result is the full length of "Twenty First", although only five characters and the
  // terminator fit. A result not below the buffer size therefore tells the caller that the text
  // was cut.
  EXPECT_EQ(ordinal_words(21, small, sizeof small), 12);
  EXPECT_STREQ(small, "Twent");
}

// Numbers ending in 11, 12 or 13 take "th", also above a hundred, as 111 does; otherwise the last
// digit decides, so 122 gives "122nd". A negative number gets "th" here even for -1.
TEST(OrdinalNumber, Table) {
  const struct {
    int n;
    const char* text;
  } cases[] = {{1, "1st"},     {2, "2nd"},     {3, "3rd"},     {4, "4th"},   {11, "11th"},
               {12, "12th"},   {13, "13th"},   {20, "20th"},   {21, "21st"}, {22, "22nd"},
               {23, "23rd"},   {111, "111th"}, {112, "112th"}, {122, "122nd"},
               {1001, "1001st"}, {0, "0th"},   {-1, "-1th"}};
  for (const auto& c : cases) {
    EXPECT_STREQ(String::from_ordinal_number(c.n).c_str(), c.text) << c.n;
    char buffer[16];
    ordinal_suffix_text(c.n, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, c.text);
  }
}

}  // namespace
