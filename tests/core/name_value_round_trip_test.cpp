// Name=value lists read back what they wrote: integers beyond the 64-bit
// range, times without a date, full years, and random values of every kind
// the text form carries.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "qx/core/name_value_list.h"

namespace {

// The check is a non-fatal EXPECT because the fatal ASSERT macros cannot be used in a function
// that returns a value. After a failed parse the lookup still runs, so callers test the result for
// null themselves before using it.
Var* parsed(NameValueList& list, const char* text) {
  String s(text);
  EXPECT_EQ(list.parse_text(s), NAME_VALUE_OK) << text;
  return list.find("x");
}

String written(NameValueList& list) {
  String out;
  list.write(out);
  return out;
}

}  // namespace

// The rows sit on both sides of each int64 limit. The choice between integer and double must go by
// value and not by length: "+00000000000000000000042" has 23 digits and is still the integer 42.
TEST(NameValueRoundTrip, IntegersBeyondTheRangeReadAsDoubles) {
  struct Case {
    const char* text;
    // Decides which of the two fields below is compared; the other one is left at 0.
    int type;
    double value;  // doubles
    int64_t integer;
  } cases[] = {
      {"x=99999999999999999999", VAR_DOUBLE, 99999999999999999999.0, 0},
      {"x=9223372036854775808", VAR_DOUBLE, 9223372036854775808.0, 0},
      {"x=-9223372036854775809", VAR_DOUBLE, -9223372036854775809.0, 0},
      {"x=100000000000000000000", VAR_DOUBLE, 1e20, 0},
      {"x=9223372036854775807", VAR_INT64, 0, INT64_MAX},
      {"x=-9223372036854775808", VAR_INT64, 0, INT64_MIN},
      {"x=+00000000000000000000042", VAR_INT64, 0, 42},
      {"x=-0", VAR_INT64, 0, 0},
  };
  for (const Case& c : cases) {
    NameValueList list;
    Var* x = parsed(list, c.text);
    ASSERT_NE(x, nullptr) << c.text;
    EXPECT_EQ(c.type, x->type) << c.text;
    // The type check above carries the weight for -9223372036854775809: its nearest double is
    // -2^63, the same number as INT64_MIN, so the value alone would not tell the two readings
    // apart.
    if (c.type == VAR_DOUBLE)
      EXPECT_EQ(c.value, x->to_double()) << c.text;
    else
      EXPECT_EQ(c.integer, x->to_int64()) << c.text;
  }
  // A large whole double is written without its point and reads back as it was.
  NameValueList list;
  Var big;
  // 1e20 lies past INT64_MAX (about 9.2e18), which is what brings its digits back as a double. A
  // whole double inside the range comes back as VAR_INT64, as KeptForms shows with -3.
  big.double_set(1e20);
  list.set("x", big);
  EXPECT_STREQ("x=100000000000000000000", written(list).c_str());
  NameValueList back;
  Var* x = parsed(back, written(list).c_str());
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(VAR_DOUBLE, x->type);
  EXPECT_EQ(1e20, x->to_double());
}

// Writing settles on one form: a 12-hour clock with a single letter, so "8:30:00 pm" is hour 20
// and comes out as "8:30:00p", while 12:00:00a is hour 0. The other rows are already in that form
// and must come back letter for letter.
TEST(NameValueRoundTrip, DatesAndTimesReadBackAsWritten) {
  struct Case {
    const char* text;     // read first
    const char* written;  // what the list writes of it
    // INT_MIN can mark a missing date because 0 and -5000 are years that the table itself uses.
    int year, month, day;  // year INT_MIN: no date
    int hour, minute, second;  // -1: no time
  } cases[] = {
      {"x=#8:30:00 pm#", "x=#8:30:00p#", INT_MIN, 0, 0, 20, 30, 0},
      {"x=#12:00:00a#", "x=#12:00:00a#", INT_MIN, 0, 0, 0, 0, 0},
      {"x=#1/1/-5000#", "x=#1/1/-5000#", -5000, 1, 1, -1, -1, -1},
      {"x=#2/29/2024#", "x=#2/29/2024#", 2024, 2, 29, -1, -1, -1},
      {"x=#1/1/0050#", "x=#1/1/0050#", 50, 1, 1, -1, -1, -1},
      {"x=#1/1/0000 1:02:03p#", "x=#1/1/0000 1:02:03p#", 0, 1, 1, 13, 2, 3},
      {"x=#12/31/32767 11:59:59p#", "x=#12/31/32767 11:59:59p#", 32767, 12, 31, 23, 59, 59},
      {"x=#1/5/1960 1:30:00p#", "x=#1/5/1960 1:30:00p#", 1960, 1, 5, 13, 30, 0},
      {"x=##", "x=##", INT_MIN, 0, 0, -1, -1, -1},
  };
  for (const Case& c : cases) {
    NameValueList list;
    Var* x = parsed(list, c.text);
    ASSERT_NE(x, nullptr) << c.text;
    String text = written(list);
    EXPECT_STREQ(c.written, text.c_str()) << c.text;
    // Read, written, read again: the same value both times.
    for (int pass = 0; pass < 2; ++pass) {
      ASSERT_EQ(VAR_DATETIME, x->type) << c.text;
      const DateTime& dt = x->datetime;
      if (c.year == INT_MIN) {
        EXPECT_TRUE(dt.date.is_null()) << c.text;
      } else {
        EXPECT_EQ(c.year, dt.date.year) << c.text << " pass " << pass;
        EXPECT_EQ(c.month, dt.date.month) << c.text;
        EXPECT_EQ(c.day, dt.date.day) << c.text;
      }
      if (c.hour < 0) {
        EXPECT_TRUE(dt.time.is_null()) << c.text;
      } else {
        EXPECT_EQ(0, dt.time.compare(TimeOfDay(c.hour, c.minute, c.second))) << c.text;
      }
      NameValueList again;
      x = parsed(again, text.c_str());
      ASSERT_NE(x, nullptr);
      text = written(again);
      EXPECT_STREQ(c.written, text.c_str()) << c.text;
      list.clear();
      list.set("x", *x);
    }
  }
  // Years written with one or two digits are still expanded.
  NameValueList list;
  // Only a lower bound is checked, so the century chosen is left open. The contrast is with "0050"
  // in the table, which stays year 50: the writer has to pad early years to four digits or they
  // would change when read.
  Var* x = parsed(list, "x=#1/1/50#");
  ASSERT_NE(x, nullptr);
  EXPECT_GT(x->datetime.date.year, 1900);
}

TEST(NameValueRoundTrip, KeptForms) {
  // A whole double is written without its point and reads back as an
  // integer; doubles keep six decimals; the comma syntax reads text.
  NameValueList list;
  Var v;
  v.double_set(-3.0);
  list.set("x", v);
  EXPECT_STREQ("x=-3", written(list).c_str());
  NameValueList back;
  Var* x = parsed(back, "x=-3");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(VAR_INT64, x->type);
  EXPECT_EQ(-3, x->to_int64());

  NameValueList six;
  // The seventh decimal is rounded, not cut off: 0.1234567 becomes 0.123457. This is why the
  // random doubles further down are limited to six decimals.
  v.double_set(0.1234567);
  six.set("x", v);
  EXPECT_STREQ("x=0.123457", written(six).c_str());

  NameValueList comma;
  // The syntax is chosen before parsing, since it decides that the comma ends a value. The same
  // twenty digits that give a double in the first test stay a string here, with no digit lost.
  comma.use_comma_syntax();
  String text("x=99999999999999999999,y=5");
  ASSERT_EQ(NAME_VALUE_OK, comma.parse_text(text));
  EXPECT_EQ(VAR_STRING, comma.find("x")->type);
  EXPECT_STREQ("99999999999999999999", comma.find("x")->text().c_str());
}

namespace {

// One random value of a kind the text form keeps: 64-bit integers, doubles
// with at most six decimals (not whole), large whole doubles outside the
// integer range, booleans, texts of any bytes, date/times with or without
// either part.
void random_value(std::mt19937_64& random, Var& v) {
  // These bits are drawn ahead of the kind, and the branches draw more as they need them. The
  // number of draws therefore differs by kind, and a change to one branch alters the values that
  // follow it in the sequence.
  uint64_t bits = random();
  switch (random() % 7) {
    case 0:
      // The shift by 0 to 63 spreads the sizes. Without it nearly all integers would have 17 to 19
      // digits; a shift of 63 leaves just 0 or -1.
      v.int64_set(static_cast<int64_t>(bits) >> (random() % 64));
      break;
    case 1: {
      // Counts millionths from -1e14 up to just below 1e14, so the double lies within 100 million
      // of zero and has at most 14 or 15 significant digits, few enough for six decimals to
      // restore it exactly.
      int64_t micro = static_cast<int64_t>(bits % 200000000000000ULL) - 100000000000000LL;
      // A whole double would be written without a point and read back as an integer, which
      // same_value() rejects. For example 5000000 would give 5.0; one more millionth makes it
      // 5.000001.
      if (micro % 1000000 == 0) micro += 1;
      v.double_set(static_cast<double>(micro) / 1e6);
      break;
    }
    case 2: {
      // The factor has at most ten binary places and is scaled by 2^64 or more, so the result is
      // always whole and always outside the int64 range. The largest exponent is 263, far below
      // the limit of a double.
      double whole = std::ldexp(1.0 + static_cast<double>(bits % 1000) / 1024.0,
                                64 + static_cast<int>(random() % 200));
      v.double_set(random() % 2 ? whole : -whole);
      break;
    }
    case 3:
      v.bool_set(bits & 1);
      break;
    case 4: {
      String text;
      int n = static_cast<int>(random() % 30);
      for (int i = 0; i < n; ++i) {
        // Any byte may come up, including zero, quotes and separators. The explicit length passes
        // a zero byte on like the others, where a C string would end at it.
        char c = static_cast<char>(random());
        text.append(&c, 1);
      }
      v.string_set(text);
      break;
    }
    default: {
      int year = static_cast<int16_t>(bits);
      // A quarter of the years are redrawn from -100 to 99, since the full 16-bit range would
      // seldom hit the short years that depend on padding.
      if (random() % 4 == 0) year = static_cast<int>(random() % 200) - 100;
      int month = 1 + static_cast<int>(random() % 12);
      // The day depends on the month and the year, so both are settled first; February 29 can then
      // appear only in a leap year.
      int day = 1 + static_cast<int>(random() % ::days_in_month(month, year));
      Date date(year, month, day);
      TimeOfDay time(static_cast<int>(random() % 24), static_cast<int>(random() % 60),
                     static_cast<int>(random() % 60));
      // Shape 0 keeps both parts, 1 drops the date, 2 drops the time and 3 drops both.
      int shape = static_cast<int>(random() % 4);
      if (shape == 1) date = Date();
      if (shape == 2) time = TimeOfDay(-1, -1, -1);
      if (shape == 3) {
        date = Date();
        time = TimeOfDay(-1, -1, -1);
      }
      v.datetime_set(DateTime(date, time));
      break;
    }
  }
}

// Compares a written value with the one read back. The first argument is the original, and its
// storage decides which rule applies.
bool same_value(const Var& a, const Var& b) {
  if (a.storage == VAR_STORE_DATETIME) {
    if (b.type != VAR_DATETIME) return false;
    const DateTime &x = a.datetime, &y = b.datetime;
    // Both sides must lack the same parts before any field is looked at. After this line, a null
    // date or time in x means that y lacks it too.
    if (x.date.is_null() != y.date.is_null() || x.time.is_null() != y.time.is_null()) return false;
    if (!x.date.is_null() && (x.date.year != y.date.year || x.date.month != y.date.month ||
                              x.date.day != y.date.day))
      return false;
    return x.time.is_null() || x.time.compare(y.time) == 0;
  }
  // Exact comparison, with no tolerance. The storage check also fails a double that came back as
  // an integer of equal value.
  if (a.storage == VAR_STORE_REAL) return b.storage == VAR_STORE_REAL && a.real == b.real;
  return a.type == b.type && a.equals(b);
}

}  // namespace

TEST(NameValueRoundTrip, RandomValuesSurviveWriteAndRead) {
  // The fixed seed makes a failing round repeatable.
  std::mt19937_64 random(1131);
  for (int round = 0; round < 30; ++round) {
    NameValueList list;
    std::vector<Var> values(100);
    for (size_t i = 0; i < values.size(); ++i) {
      random_value(random, values[i]);
      list.set(("v" + std::to_string(i)).c_str(), values[i]);
    }
    String text = written(list);
    NameValueList back;
    String copy(text);
    ASSERT_EQ(NAME_VALUE_OK, back.parse_text(copy)) << text.c_str();
    // A text whose bytes broke out of its value would add or swallow entries, which shows here
    // before the values are compared.
    ASSERT_EQ(list.count(), back.count());
    for (size_t i = 0; i < values.size(); ++i) {
      Var* got = back.find(("v" + std::to_string(i)).c_str());
      ASSERT_NE(got, nullptr) << i;
      EXPECT_TRUE(same_value(values[i], *got))
          << "round " << round << " value " << i << ": wrote " << values[i].text().c_str()
          << ", read " << got->text().c_str() << " (type " << got->type << ")";
    }
    String again = written(back);
    // Writing what was read must give the identical text. This also fixes the order of the
    // entries, which the lookups by name above would not notice.
    EXPECT_TRUE(again.equals(text)) << text.c_str() << "\n" << again.c_str();
  }
}

namespace {

// The line syntax of skin surfaces: raw values, quoted only when needed.
void raw_syntax(NameValueList& list) {
  list.raw_values = true;
  list.always_quote = false;
  list.line_breaks_separate = false;
  list.value_codec = 0;
  list.value_codec_flags = 0;
}

Var double_var(double x) {
  Var v;
  v.double_set(x);
  return v;
}

}  // namespace

TEST(NameValueRoundTrip, NumbersBeyondTheRangeStayReadable) {
  // DBL_MAX has 309 digits before the point, so 320 nines are beyond any finite double and must
  // read as the limit.
  const std::string huge = std::string(320, '9') + ".5";
  for (bool raw : {false, true}) {
    NameValueList list;
    if (raw) raw_syntax(list);
    String text(("a=7;k=" + huge + ";m=-" + huge + ";b=2.5").c_str());
    ASSERT_EQ(NAME_VALUE_OK, list.parse_text(text)) << raw;
    EXPECT_EQ(DBL_MAX, list.find("k")->to_double()) << raw;
    EXPECT_EQ(-DBL_MAX, list.find("m")->to_double()) << raw;
    // Written and read again twice: every value survives unchanged.
    for (int round = 0; round < 2; ++round) {
      NameValueList copy;
      if (raw) raw_syntax(copy);
      // Going through to_double() stores even the 7 as a double, so this list holds doubles only.
      for (const char* name : {"a", "k", "m", "b"}) copy.set(name, double_var(list.find(name)->to_double()));
      String out = written(copy);
      // An infinity would be printed as "inf". None of the four names contains these letters, so a
      // match could only come from a value.
      EXPECT_EQ(nullptr, std::strstr(out.c_str(), "inf")) << out.c_str();
      NameValueList back;
      if (raw) raw_syntax(back);
      ASSERT_EQ(NAME_VALUE_OK, back.parse_text(out)) << out.c_str();
      EXPECT_EQ(7.0, back.find("a")->to_double());
      EXPECT_EQ(DBL_MAX, back.find("k")->to_double());
      EXPECT_EQ(-DBL_MAX, back.find("m")->to_double());
      EXPECT_EQ(2.5, back.find("b")->to_double());
    }
  }
}

// Infinities turn into the largest finite double of their sign, while a NaN leaves no entry at
// all. Only the list read back is examined, so the test does not fix whether set() or write() does
// this.
TEST(NameValueRoundTrip, InfinitiesAreCappedAndNotANumberLeftOut) {
  NameValueList list;
  list.set("a", double_var(1.5));
  list.set("p", double_var(std::numeric_limits<double>::infinity()));
  list.set("n", double_var(-std::numeric_limits<double>::infinity()));
  list.set("q", double_var(std::nan("")));
  Var three;
  three.int64_set(3);
  // Set after the NaN, to show that leaving out an entry does not disturb the one behind it.
  list.set("b", three);
  String out = written(list);
  NameValueList back;
  ASSERT_EQ(NAME_VALUE_OK, back.parse_text(out)) << out.c_str();
  EXPECT_EQ(1.5, back.find("a")->to_double());
  EXPECT_EQ(DBL_MAX, back.find("p")->to_double());
  EXPECT_EQ(-DBL_MAX, back.find("n")->to_double());
  EXPECT_EQ(nullptr, back.find("q"));
  EXPECT_EQ(3, back.find("b")->to_int64());
}

// A long digit run (a surface's brightness) reads to its nearest double and
// keeps it through any number of saves.
TEST(NameValueRoundTrip, LongDigitRunsDoNotDrift) {
  // Doubles of this size are 16 apart, so the nearest one is 123456789012345680. The first save
  // may change the last digits to that, but the value must then stay put.
  String text("bright=123456789012345678");
  for (int round = 0; round < 3; ++round) {
    NameValueList list;
    raw_syntax(list);
    ASSERT_EQ(NAME_VALUE_OK, list.parse_text(text));
    EXPECT_EQ(123456789012345678.0, list.find("bright")->to_double()) << text.c_str();
    NameValueList copy;
    raw_syntax(copy);
    copy.set("bright", double_var(list.find("bright")->to_double()));
    // The saved text is the input of the next round, so an error in one save would carry over into
    // the following ones.
    text = written(copy);
  }
}
