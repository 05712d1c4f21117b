// The binary form of Var keeps every value: full years of dates (no
// two-digit expansion on the way back) and random values of every type.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "qx/core/string_stream.h"
#include "qx/core/var.h"

namespace {

// Sends Vars through their binary form and checks that type and value come back. round_trip writes
// to one stream, copies the bytes into a second and reads a Var from it; it succeeds only if the
// cursor ends at the last byte, so a reader that stops short fails too. The first test walks
// chosen years, the second feeds in 5000 values made by random_var.
bool round_trip(Var& v, Var& back) {
  StringStream out;
  if (!v.write_binary(out)) return false;
  StringStream in;
  in.text.assign(out.text.data, out.text.length);
  return back.read_binary(in) && in.cursor == in.text.length;
}

// The two ends of the 16-bit range, and values around 0 and 100, where a two-digit expansion would
// show: 50 has to come back as 50, not as 1950 or 2050.
const int kYears[] = {-32768, -5000, -1, 0, 50, 99, 100, 101, 2026, 32767};

}  // namespace

TEST(VarBinaryRoundTrip, DatesKeepTheirYear) {
  for (int year : kYears) {
    Var date, back;
    // February 28 exists in every year, so the same month and day serve for the whole list.
    date.date_set(Date(year, 2, 28));
    ASSERT_TRUE(round_trip(date, back)) << year;
    EXPECT_EQ(VAR_DATE, back.type) << year;
    EXPECT_EQ(year, back.datetime.date.year);
    EXPECT_EQ(2, back.datetime.date.month) << year;
    EXPECT_EQ(28, back.datetime.date.day) << year;
    EXPECT_TRUE(back.datetime.time.is_null()) << year;
    // And again: nothing drifts from one save to the next.
    Var twice;
    // The second pass starts from the Var that was read, not from the one that was set, so a
    // reader that leaves a slightly different state behind is caught here.
    ASSERT_TRUE(round_trip(back, twice)) << year;
    EXPECT_EQ(year, twice.datetime.date.year);

    Var stamp, stamp_back;
    stamp.datetime_set(DateTime(Date(year, 12, 31), TimeOfDay(23, 59, 58)));
    ASSERT_TRUE(round_trip(stamp, stamp_back)) << year;
    EXPECT_EQ(VAR_DATETIME, stamp_back.type) << year;
    EXPECT_EQ(year, stamp_back.datetime.date.year);
    EXPECT_EQ(12, stamp_back.datetime.date.month) << year;
    EXPECT_EQ(31, stamp_back.datetime.date.day) << year;
    EXPECT_EQ(0, stamp_back.datetime.time.compare(TimeOfDay(23, 59, 58))) << year;
    EXPECT_TRUE(stamp_back.equals(stamp)) << year;
  }
  // A null date and a date/time with a missing time stay so.
  Var null_date, back;
  // Without an argument date_set makes a date Var whose date is null.
  null_date.date_set();
  ASSERT_TRUE(round_trip(null_date, back));
  EXPECT_TRUE(back.datetime.date.is_null());
  Var no_time;
  // Three times -1 is the missing time. Year 50 beside it shows that the date half is kept by
  // itself.
  no_time.datetime_set(DateTime(Date(50, 1, 1), TimeOfDay(-1, -1, -1)));
  ASSERT_TRUE(round_trip(no_time, back));
  EXPECT_EQ(50, back.datetime.date.year);
  EXPECT_TRUE(back.datetime.time.is_null());
}

namespace {

// A random value of a random type; dates within the 16-bit year range,
// times valid or missing.
void random_var(std::mt19937_64& random, Var& v) {
  // These bits make the value, and the next draw picks the type, so the two do not depend on each
  // other.
  uint64_t bits = random();
  // 18 kinds: cases 0 to 16, with 17 falling to the default.
  switch (random() % 18) {
    case 0: v.clear(); break;
    case 1: v.bool_set(bits & 1); break;
    case 2: v.char_set(static_cast<int>(bits)); break;
    case 3: v.byte_set(static_cast<int>(bits)); break;
    case 4: v.int16_set(static_cast<int>(bits)); break;
    case 5: v.set_uint16(static_cast<int>(bits)); break;
    case 6: v.int_set(static_cast<int32_t>(bits)); break;
    case 7: v.uint32_set(static_cast<uint32_t>(bits)); break;
    case 8: v.int64_set(static_cast<int64_t>(bits)); break;
    case 9: v.set_uint64(bits); break;
    case 10: {
      float f;
      uint32_t b = static_cast<uint32_t>(bits);
      // Copying the raw bits reaches floats that arithmetic would seldom give, such as infinities,
      // denormals and negative zero.
      std::memcpy(&f, &b, 4);
      v.float_set(f != f ? 0.5f : f);  // NaN equals nothing
      break;
    }
    case 11: {
      double d;
      std::memcpy(&d, &bits, 8);
      // Only a NaN differs from itself. It is replaced because the equals check in the test could
      // not hold for it.
      v.double_set(d != d ? -0.25 : d);
      break;
    }
    case 12: {
      String text;
      // About one text in eight may have up to 399 bytes, which passes the 255 that a one-byte
      // length can hold; the others stay below 20, and empty ones occur.
      int n = static_cast<int>(random() % (random() % 8 == 0 ? 400 : 20));
      for (int i = 0; i < n; ++i) {
        // Any byte may come, zero included, so it is appended with an explicit length.
        char c = static_cast<char>(random());
        text.append(&c, 1);
      }
      v.string_set(text);
      break;
    }
    case 13:
    case 14: {
      // The low 16 bits as a signed number: 0xFFFF gives year -1.
      int year = static_cast<int16_t>(bits);
      int month = 1 + static_cast<int>(random() % 12);
      // Days 1 to 28 are valid in every month; a third of the draws then use the month's real
      // length, so that 29, 30 and 31 occur as well.
      int day = 1 + static_cast<int>(random() % 28);
      if (random() % 3 == 0) day = 1 + static_cast<int>(random() % ::days_in_month(month, year));
      // Bit 20 lies above the 16 bits used for the year, so the choice between date and date/time
      // is not tied to it.
      if ((bits >> 20) % 2 == 0)
        v.date_set(Date(year, month, day));
      else
        v.datetime_set(DateTime(Date(year, month, day),
                                random() % 5 == 0 ? TimeOfDay(-1, -1, -1)
                                                  : TimeOfDay(static_cast<int>(random() % 24),
                                                              static_cast<int>(random() % 60),
                                                              static_cast<int>(random() % 60))));
      break;
    }
    case 15: v.time_set(static_cast<int>(random() % 24), static_cast<int>(random() % 60),
                        static_cast<int>(random() % 60)); break;
    case 16: v.ip_address_set(static_cast<uint32_t>(bits)); break;
    default: v.ternary_set(static_cast<int>(bits % 3)); break;
  }
}

}  // namespace

TEST(VarBinaryRoundTrip, RandomValuesOfEveryType) {
  // The seed is fixed, so the index printed on a failure leads to the same value in the next run.
  std::mt19937_64 random(51);
  for (int i = 0; i < 5000; ++i) {
    Var v, back;
    random_var(random, v);
    ASSERT_TRUE(round_trip(v, back)) << i << " type " << v.type;
    EXPECT_EQ(v.type, back.type) << i;
    EXPECT_TRUE(back.equals(v)) << i << " type " << v.type << " text " << v.text().c_str();
    // Dates, times and date/times share this storage. Their date fields are compared one by one,
    // so the check does not rest on equals alone.
    if (v.storage == VAR_STORE_DATETIME) {
      EXPECT_EQ(v.datetime.date.year, back.datetime.date.year) << i;
      EXPECT_EQ(v.datetime.date.month, back.datetime.date.month) << i;
      EXPECT_EQ(v.datetime.date.day, back.datetime.date.day) << i;
    }
  }
}
