// Var: setters and storage, getters, text forms, conversion, arithmetic,
// logic and comparison.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "qx/core/compare_ops.h"
#include "qx/core/var.h"

namespace {

// Checks how a Var stores, converts, prints, calculates and compares its value. A Var has a type
// and a storage kind, with separate members for integer, real, text and date/time, and the tests
// read these directly to see what a setter or operation left behind. The small builders here
// supply operands for the later tests. In arithmetic and logic the left Var is changed in place
// and the returned bool tells whether its type allows the operation, so several tests chain steps
// on one Var and each step depends on the one before.
Var text_var(const char* text) {
  Var v;
  v.cstr_set(text);
  return v;
}

Var int_var(int i) {
  Var v;
  v.int_set(i);
  return v;
}

Var bool_var(bool b) {
  Var v;
  v.bool_set(b);
  return v;
}

Var date_var(int y, int m, int d) {
  Var v;
  v.date_set(Date(y, m, d));
  return v;
}

}  // namespace

TEST(VarSetters, SetTypeAndStorageTogetherAndCutToTheirWidth) {
  struct Case {
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    void (*set)(Var&);
    VarType type;
    VarStorage storage;
    // The expected content of the signed 64-bit member, whatever the type: the largest unsigned
    // 64-bit value therefore appears as -1.
    int64_t integer;
  } cases[] = {
      {[](Var& v) { v.bool_set(true); }, VAR_BOOL, VAR_STORE_INTEGER, 1},
      {[](Var& v) { v.char_set(0x1FF); }, VAR_CHAR, VAR_STORE_INTEGER, -1},
      {[](Var& v) { v.byte_set(0x1FF); }, VAR_BYTE, VAR_STORE_INTEGER, 255},
      {[](Var& v) { v.int16_set(0x18000); }, VAR_INT16, VAR_STORE_INTEGER, -32768},
      {[](Var& v) { v.set_uint16(-1); }, VAR_UINT16, VAR_STORE_INTEGER, 65535},
      {[](Var& v) { v.int_set(-7); }, VAR_INT, VAR_STORE_INTEGER, -7},
      {[](Var& v) { v.uint32_set(0xFFFFFFFFu); }, VAR_UINT32, VAR_STORE_INTEGER, 0xFFFFFFFFll},
      {[](Var& v) { v.int64_set(INT64_MIN); }, VAR_INT64, VAR_STORE_INTEGER, INT64_MIN},
      {[](Var& v) { v.set_uint64(UINT64_MAX); }, VAR_UINT64, VAR_STORE_INTEGER, -1},
      {[](Var& v) { v.ip_address_set(0xC0A80001u); }, VAR_IP_ADDRESS, VAR_STORE_INTEGER, 0xC0A80001ll},
      {[](Var& v) { v.ternary_set(2); }, VAR_TERNARY, VAR_STORE_INTEGER, 2},
  };
  for (const Case& c : cases) {
    Var v;
    // Values too wide are cut to the low bits and then read by the type's sign: 0x1FF keeps 0xFF,
    // which is -1 as a char and 255 as a byte; 0x18000 keeps 0x8000, which is -32768 as a 16-bit
    // integer.
    c.set(v);
    EXPECT_EQ(v.type, c.type);
    EXPECT_EQ(v.storage, c.storage);
    EXPECT_EQ(v.integer, c.integer) << var_type_name(c.type);
  }
}

TEST(VarSetters, FreshVarIsNullWithNullDateAndTime) {
  Var v;
  EXPECT_EQ(v.type, VAR_NULL);
  EXPECT_EQ(v.storage, VAR_STORE_NONE);
  EXPECT_TRUE(v.str.is_empty());
  EXPECT_TRUE(v.datetime.date.is_null());
  // -1 in the fields marks a missing time; 0 would be midnight.
  EXPECT_EQ(v.datetime.time.hour, -1);
  EXPECT_EQ(v.datetime.time.second, -1);
}

TEST(VarSetters, TextAndIntegerConstructorsAsTheirSetters) {
  Var text(String("abc"));
  EXPECT_EQ(text.type, VAR_STRING);
  EXPECT_EQ(text.str, String("abc"));
  // A text Var too starts with its unused date part null.
  EXPECT_TRUE(text.datetime.date.is_null());
  Var number(int32_t{-7});
  Var set;
  set.int_set(-7);
  EXPECT_EQ(number.type, set.type);
  EXPECT_EQ(number.integer, -7);
  EXPECT_EQ(number.storage, set.storage);
}

TEST(VarSetters, TextSettersCopyTakeAndFill) {
  Var v;
  String s("hello");
  v.string_set(s);
  EXPECT_EQ(v.type, VAR_STRING);
  EXPECT_TRUE(v.str.equals("hello"));
  EXPECT_EQ(v.str.capacity, 7);  // exactly the text and its terminator

  // The length decides, not the terminator: only three of the six characters are taken.
  v.text_set("abcdef", 3);
  EXPECT_TRUE(v.str.equals("abc"));

  v.string_w_set(L"wide");
  EXPECT_TRUE(v.str.equals_w(L"wide"));

  String taken("moved");
  v.take_string(taken);
  EXPECT_TRUE(v.str.equals("moved"));
  // The text is handed over rather than copied, so the source ends up empty.
  EXPECT_TRUE(taken.is_empty());

  v.int_set(3);
  // The Var is already a string at this point, and the returned reference is its own text, so what
  // is appended to it becomes the value.
  String& buffer = v.empty_string_set();
  buffer.append("x", 1);
  EXPECT_TRUE(v.is_string_equal("x"));

  v.clear();
  EXPECT_EQ(v.type, VAR_NULL);
  // clear also gives up the text buffer; it does not just set the type.
  EXPECT_EQ(v.str.data, nullptr);
}

TEST(VarSetters, DateAndTimeSettersFillTheOtherPartWithNull) {
  Var v;
  v.date_set(Date(2024, 3, 5));
  EXPECT_EQ(v.type, VAR_DATE);
  EXPECT_EQ(v.storage, VAR_STORE_DATETIME);
  EXPECT_EQ(v.datetime.time.hour, -1);

  v.time_set(10, 20, 30);
  EXPECT_EQ(v.type, VAR_TIME);
  // The date set above is gone: setting a time nulls the other half instead of keeping an old one.
  EXPECT_TRUE(v.datetime.date.is_null());
  EXPECT_EQ(v.datetime.time.minute, 20);

  v.datetime_set(2024, 3, 5, 1, 2, 3);
  EXPECT_EQ(v.type, VAR_DATETIME);
  EXPECT_EQ(v.datetime.date.year, 2024);
  // The setter taking six numbers has to fill in the day number as well, not only year, month and
  // day.
  EXPECT_EQ(v.datetime.date.day_number, Date(2024, 3, 5).day_number);
  EXPECT_EQ(v.datetime.time.second, 3);
}

TEST(VarTypeName, NamesAndError) {
  EXPECT_STREQ(var_type_name(VAR_NULL), "null");
  EXPECT_STREQ(var_type_name(VAR_UINT16), "unsigned small integer");
  EXPECT_STREQ(var_type_name(VAR_DATETIME), "date/time");
  EXPECT_STREQ(var_type_name(VAR_IP_ADDRESS), "IP address");
  EXPECT_STREQ(var_type_name(VAR_TERNARY), "ternary");
  // A number outside the enum gets a fixed text, so the name can be printed without a check first.
  EXPECT_STREQ(var_type_name(static_cast<VarType>(18)), "!ERROR!");
}

TEST(VarText, NumbersAndReals) {
  struct Case {
    double value;
    const char* text;
  } reals[] = {{1.5, "1.5"}, {2.0, "2"}, {0.1234567, "0.123457"}, {-0.0, "0"}, {-2.25, "-2.25"}};
  // Reals are shortened for display: 0.1234567 is rounded to 0.123457, a whole number loses its
  // point, and negative zero loses its sign.
  for (const Case& c : reals) {
    Var v;
    v.double_set(c.value);
    EXPECT_STREQ(v.to_string().c_str(), c.text) << c.value;
  }
  EXPECT_STREQ(int_var(1234567).to_string().c_str(), "1234567");
  Var u;
  // The same 64 bits are printed by type: all ones give 18446744073709551615 here and -1 for the
  // signed type below.
  u.set_uint64(UINT64_MAX);
  EXPECT_STREQ(u.to_string().c_str(), "18446744073709551615");
  Var s;
  s.int64_set(-1);
  EXPECT_STREQ(s.to_string().c_str(), "-1");
  EXPECT_STREQ(Var().to_string().c_str(), "");
}

TEST(VarText, DatesWithAndWithoutParts) {
  Var d = date_var(1960, 1, 5);
  EXPECT_STREQ(d.to_string().c_str(), "1/5/1960");

  Var dt;
  dt.datetime_set(DateTime(Date(2024, 3, 5), TimeOfDay(9, 5, 7)));
  EXPECT_STREQ(dt.to_string().c_str(), "3/5/2024 09:05:07");
  // With one half missing, the space between date and time has to go too.
  dt.datetime.time.set_null();
  EXPECT_STREQ(dt.to_string().c_str(), "3/5/2024");
  dt.datetime.time.set(9, 5, 7);
  dt.datetime.date.set_null();
  EXPECT_STREQ(dt.to_string().c_str(), "09:05:07");
  dt.datetime.time.set_null();
  EXPECT_STREQ(dt.to_string().c_str(), "");

  Var t;
  t.time_set(23, 59, 0);
  EXPECT_STREQ(t.to_string().c_str(), "23:59:00");
  // Without arguments time_set makes a missing time, whose text is empty rather than 00:00:00.
  t.time_set();
  EXPECT_STREQ(t.to_string().c_str(), "");
}

TEST(VarText, DateTextReadsBackAsTheSameDate) {
  // The text form keeps four digits, so an old date stays in its century.
  Var d = date_var(1960, 1, 5);
  Var back = text_var(d.to_string().c_str());
  back.convert(VAR_DATE);
  EXPECT_EQ(back.datetime.date.year, 1960);
  EXPECT_TRUE(back.equals(d));
}

TEST(VarText, TextCacheIntoGetAndWide) {
  Var v = int_var(42);
  // c_str writes the text into str and returns it, while the type stays an integer. Text in str
  // therefore does not mean that the Var is a string.
  EXPECT_STREQ(v.c_str(), "42");
  EXPECT_TRUE(v.str.equals("42"));  // the cache
  EXPECT_EQ(v.type, VAR_INT);

  Var s = text_var("moved out");
  String out("old");
  // For a string Var the text is moved out: the old content of the target is replaced, and the
  // source stays a string but is empty.
  s.text_into_get(out);
  EXPECT_TRUE(out.equals("moved out"));
  EXPECT_EQ(s.type, VAR_STRING);
  EXPECT_TRUE(s.str.is_empty());

  String w;
  // The same target is used for each call, so leftovers from a longer earlier text would show.
  int_var(-12).text_w_get(w);
  EXPECT_TRUE(w.equals_w(L"-12"));
  Var r;
  r.double_set(0.5);
  r.text_w_get(w);
  EXPECT_TRUE(w.equals_w(L"0.5"));
  date_var(2024, 3, 5).text_w_get(w);
  EXPECT_TRUE(w.equals_w(L"3/5/2024"));

  Var b = int_var(7);
  // Unlike c_str this changes the Var itself: the integer 7 becomes the string "7", and the caller
  // may edit it.
  String& buffer = b.as_string_buffer();
  EXPECT_EQ(b.type, VAR_STRING);
  EXPECT_TRUE(buffer.equals("7"));
}

TEST(VarGetters, FromText) {
  // The number getters pass over leading text to the first number, and a comma between digits is
  // dropped: "12,345" is 12345.
  EXPECT_EQ(text_var("abc 42").to_int(), 42);
  EXPECT_EQ(text_var("12,345").to_int(), 12345);
  EXPECT_EQ(text_var("x").to_int(), 0);
  // Only the strict form tells "no number" from a real 0, by returning INT_MIN.
  EXPECT_EQ(text_var("x").to_int_strict(), INT_MIN);
  EXPECT_EQ(text_var("17").to_int_strict(), 17);
  // As a char, text gives the code of its first character ('7' is 55); as a byte it is parsed as a
  // number.
  EXPECT_EQ(text_var("7").to_char(), 55);
  EXPECT_EQ(text_var("7").to_byte(), 7);
  EXPECT_EQ(text_var("").to_char(), 0);
  EXPECT_EQ(text_var("300").to_byte(), 300 & 0xFF);
  // Cut to 16 bits: 70000 - 65536 = 4464.
  EXPECT_EQ(text_var("70000").to_int16(), static_cast<int16_t>(70000));
  EXPECT_EQ(text_var("4000000000").to_uint32(), 4000000000u);
  EXPECT_EQ(text_var("x 9000000000").to_int64(), 9000000000ll);
  EXPECT_DOUBLE_EQ(text_var("a 1,234.5").to_double(), 1234.5);
  EXPECT_TRUE(text_var("yes").to_bool());
  // Neither case nor the blanks around the word matter.
  EXPECT_FALSE(text_var(" No ").to_bool());
  EXPECT_FALSE(text_var("").to_bool());
}

TEST(VarGetters, Ternary) {
  // Only the exact texts "0" and "2" give those states. Everything else tried here falls to 1,
  // even "00" and "no".
  EXPECT_EQ(text_var("0").to_ternary(), 0);
  EXPECT_EQ(text_var("2").to_ternary(), 2);
  for (const char* t : {"00", "no", "", "1"}) EXPECT_EQ(text_var(t).to_ternary(), 1) << t;
  EXPECT_EQ(int_var(2).to_ternary(), 2);
  Var r;
  r.double_set(0.0);
  // A real zero gives 1, not 0, and so does a null Var.
  EXPECT_EQ(r.to_ternary(), 1);
  EXPECT_EQ(Var().to_ternary(), 1);
}

TEST(VarGetters, FromRealsNeverTrap) {
  Var v;
  // Reals are cut towards zero: -2.9 gives -2, where rounding down would give -3.
  v.double_set(-2.9);
  EXPECT_EQ(v.to_int(), -2);
  EXPECT_EQ(v.to_int64(), -2);
  v.double_set(std::numeric_limits<double>::quiet_NaN());
  // Results for NaN and for values out of range are not checked; the calls only have to return.
  v.to_int();
  v.to_int64();
  v.to_uint64();
  v.double_set(1e300);
  v.to_int();
  v.to_uint32();
  v.to_int64();
  // This lies above the signed 64-bit maximum (about 9.2e18) but below the unsigned one (about
  // 1.84e19), so a conversion by way of int64 would fail.
  v.double_set(1.8e19);
  EXPECT_EQ(v.to_uint64(), 18000000000000000000ull);
}

TEST(VarGetters, FromDates) {
  Var d = date_var(2024, 3, 5);
  // As an integer a date is its day number, while as a real it gives 0.
  EXPECT_EQ(d.to_int(), Date(2024, 3, 5).day_number);
  EXPECT_EQ(d.to_int64(), Date(2024, 3, 5).day_number);
  EXPECT_TRUE(d.to_bool());
  EXPECT_EQ(d.to_double(), 0.0);
  Var null_date;
  null_date.date_set();
  EXPECT_FALSE(null_date.to_bool());
  Var dt;
  dt.datetime_set(DateTime(Date(2024, 3, 5), TimeOfDay()));
  EXPECT_FALSE(dt.to_bool());  // the time is missing

  // An integer day number becomes a date for the integer types only.
  Var n = int_var(Date(2000, 1, 1).day_number);
  EXPECT_EQ(n.to_date().compare(Date(2000, 1, 1)), 0);
  Var small;
  small.int16_set(5);
  EXPECT_TRUE(small.to_date().is_null());

  // Year-first text is read as well as the month/day/year form that to_string writes.
  EXPECT_EQ(text_var("2024-03-05").to_date().compare(Date(2024, 3, 5)), 0);
  TimeOfDay t = text_var("2024-03-05 10:20:30").to_time();
  EXPECT_EQ(t.hour, 10);
  EXPECT_EQ(t.second, 30);
  EXPECT_TRUE(text_var("no time").to_time().is_null());
  // An integer can become a date but not a date/time, although it is a valid day number for
  // to_date.
  EXPECT_TRUE(int_var(1).to_datetime().is_null());

  // "yy" prints the full four-digit year. For a Var that is no date the result is empty.
  EXPECT_STREQ(d.format_date("yy-mm-dd").c_str(), "2024-03-05");
  EXPECT_STREQ(int_var(1).format_date("yy").c_str(), "");
}

TEST(VarTests, IsEmptyAndEquality) {
  EXPECT_TRUE(Var().is_empty());
  EXPECT_TRUE(int_var(0).is_empty());
  EXPECT_FALSE(int_var(3).is_empty());
  EXPECT_TRUE(text_var("").is_empty());
  Var dt;
  dt.datetime_set(DateTime(Date(2024, 3, 5), TimeOfDay()));
  // A date/time without its time counts as empty, which agrees with to_bool returning false for
  // it.
  EXPECT_TRUE(dt.is_empty());

  // equals wants the same type on both sides, while text_equals compares only the printed forms,
  // so 1 and "1" differ in the first and match in the second.
  EXPECT_FALSE(int_var(1).equals(text_var("1")));
  EXPECT_TRUE(int_var(1).text_equals(text_var("1")));
  EXPECT_FALSE(int_var(1).text_differs(text_var("1")));
  Var two_true = bool_var(true);
  // Truth values compare by being non-zero, not by the stored number, so 2 equals 1 here.
  two_true.integer = 2;
  EXPECT_TRUE(two_true.equals(bool_var(true)));
  EXPECT_TRUE(Var().equals(Var()));
  Var nan;
  nan.double_set(std::numeric_limits<double>::quiet_NaN());
  EXPECT_FALSE(nan.equals(nan));
  EXPECT_TRUE(date_var(2024, 3, 5).equals(date_var(2024, 3, 5)));
  EXPECT_TRUE(text_var("a").is_string_equal("a"));
  EXPECT_FALSE(text_var("a").is_string_equal("A"));
  // The text of this Var would match, but only string Vars pass this test.
  EXPECT_FALSE(int_var(1).is_string_equal("1"));
}

TEST(VarConvert, Targets) {
  // One Var goes through all the conversions below, each starting from the result of the last:
  // text, integer, text, real, ternary, null.
  Var v = text_var("42");
  v.convert(VAR_INT);
  EXPECT_EQ(v.type, VAR_INT);
  EXPECT_EQ(v.integer, 42);
  v.convert(VAR_STRING);
  EXPECT_TRUE(v.is_string_equal("42"));
  v.convert(VAR_DOUBLE);
  EXPECT_EQ(v.real, 42.0);
  v.convert(VAR_TERNARY);
  // Any real becomes ternary 1, so the 42 is lost.
  EXPECT_EQ(v.integer, 1);
  v.convert(VAR_NULL);
  EXPECT_EQ(v.type, VAR_NULL);

  Var same = int_var(5);
  same.convert(VAR_UINT64);  // kept as it is
  EXPECT_EQ(same.type, VAR_INT);
  // 30 is not a type; the call changes nothing.
  same.convert(static_cast<VarType>(30));
  EXPECT_EQ(same.type, VAR_INT);

  Var u = text_var("65535");
  u.convert(VAR_UINT16);
  // A reading through the signed 16-bit type would give -1 here.
  EXPECT_EQ(u.integer, 65535);

  Var b;
  b.from_text_set("no", VAR_BOOL);
  EXPECT_EQ(b.type, VAR_BOOL);
  EXPECT_EQ(b.integer, 0);

  Var d;
  d.from_text_set("3/5/2024", VAR_DATE);
  EXPECT_EQ(d.type, VAR_DATE);
  EXPECT_EQ(d.datetime.date.compare(Date(2024, 3, 5)), 0);
}

TEST(VarArithmetic, Add) {
  Var n;
  // A null Var takes over the type and value of the operand, so a sum can start from a fresh Var.
  EXPECT_TRUE(n.add(text_var("copied")));
  EXPECT_TRUE(n.is_string_equal("copied"));

  Var b = bool_var(true);
  EXPECT_FALSE(b.add(int_var(1)));
  // A refused operation leaves the left side as it was.
  EXPECT_EQ(b.integer, 1);

  Var i = int_var(5);
  // The operand is read with the getter for the left type, so "x 10" counts as 10 and the sum is
  // 15.
  EXPECT_TRUE(i.add(text_var("x 10")));
  EXPECT_EQ(i.integer, 15);
  EXPECT_EQ(i.type, VAR_INT);

  Var s = text_var("a");
  // On a string, add joins texts: "a" and 1 give "a1".
  EXPECT_TRUE(s.add(int_var(1)));
  EXPECT_TRUE(s.is_string_equal("a1"));

  Var d = date_var(2024, 2, 28);
  // 2024 is a leap year, so three days after February 28 pass over the 29th and end on March 2.
  EXPECT_TRUE(d.add(int_var(3)));
  EXPECT_EQ(d.datetime.date.compare(Date(2024, 3, 2)), 0);
  EXPECT_FALSE(d.add(bool_var(true)));
  // Text is refused even when it holds a number; only the integer operand is accepted here.
  EXPECT_FALSE(d.add(text_var("1")));
  EXPECT_TRUE(d.subtract(int_var(3)));
  EXPECT_EQ(d.datetime.date.compare(Date(2024, 2, 28)), 0);
}

TEST(VarArithmetic, SubtractMultiplyDivide) {
  Var i = int_var(7);
  EXPECT_TRUE(i.divide(text_var("2")));
  EXPECT_EQ(i.integer, 3);
  Var j = int_var(7);
  // Dividing by zero reports success and leaves the value, so the return value does not reveal it.
  EXPECT_TRUE(j.divide(int_var(0)));
  EXPECT_EQ(j.integer, 7);
  Var k;
  k.int64_set(INT64_MIN);
  // The true quotient, 2^63, does not fit a signed 64-bit integer, and the plain machine division
  // would trap on x86.
  EXPECT_TRUE(k.divide(int_var(-1)));  // no trap

  Var b = bool_var(true);
  EXPECT_TRUE(b.multiply(int_var(5)));
  EXPECT_EQ(b.type, VAR_BOOL);
  // The product is stored as it is, not reduced to 1, so a bool Var may hold any non-zero integer
  // for true.
  EXPECT_EQ(b.integer, 5);
  EXPECT_TRUE(b.to_bool());
  EXPECT_FALSE(b.divide(int_var(5)));
  EXPECT_FALSE(b.subtract(int_var(1)));

  Var r;
  r.double_set(1.0);
  EXPECT_TRUE(r.divide(int_var(4)));
  EXPECT_EQ(r.real, 0.25);
  EXPECT_TRUE(r.divide(int_var(0)));
  EXPECT_EQ(r.real, 0.25);
  EXPECT_TRUE(r.subtract(text_var("1")));
  EXPECT_EQ(r.real, -0.75);

  Var s = text_var("3");
  // Multiplying and dividing read the text as a number and write the result back as text: 3 * 1.5
  // gives "4.5", and halved it is "2.25".
  EXPECT_TRUE(s.multiply(text_var("1.5")));
  EXPECT_TRUE(s.is_string_equal("4.5"));
  EXPECT_TRUE(s.divide(int_var(0)));
  EXPECT_TRUE(s.is_string_equal("4.5"));
  EXPECT_TRUE(s.divide(int_var(2)));
  EXPECT_TRUE(s.is_string_equal("2.25"));
  // Text cannot be subtracted from, though it can be added to, multiplied and divided.
  EXPECT_FALSE(s.subtract(int_var(1)));

  Var none;
  // Only add accepts a null left side; the other three refuse it.
  EXPECT_FALSE(none.subtract(int_var(1)));
  EXPECT_FALSE(none.multiply(int_var(1)));
  EXPECT_FALSE(none.divide(int_var(1)));
  Var d = date_var(2024, 1, 1);
  EXPECT_FALSE(d.multiply(int_var(2)));
}

TEST(VarLogic, AndOrXorNotNegate) {
  Var i = int_var(5);
  // The result replaces the left value as 0 or 1, and the next step uses it: 5 and 0 give 0, 0 or
  // yes gives 1, 1 xor true gives 0.
  EXPECT_TRUE(i.logical_and(int_var(0)));
  EXPECT_EQ(i.integer, 0);
  EXPECT_TRUE(i.logical_or(text_var("yes")));
  EXPECT_EQ(i.integer, 1);
  EXPECT_TRUE(i.logical_xor(bool_var(true)));
  EXPECT_EQ(i.integer, 0);

  Var r;
  r.double_set(2.0);
  EXPECT_TRUE(r.logical_and(int_var(1)));
  // The result is the truth value 1.0, not the old 2.0.
  EXPECT_EQ(r.real, 1.0);
  Var s = text_var("x");
  // The truth value is written back in the left type, here as the text "1".
  EXPECT_TRUE(s.logical_or(int_var(0)));
  EXPECT_TRUE(s.is_string_equal("1"));
  Var none;
  EXPECT_FALSE(none.logical_and(int_var(1)));

  Var b = bool_var(true);
  EXPECT_TRUE(b.logical_not());
  EXPECT_EQ(b.integer, 0);
  Var n = int_var(3);
  EXPECT_TRUE(n.logical_not());  // negates
  EXPECT_EQ(n.integer, -3);
  Var f;
  f.double_set(0.0);
  EXPECT_TRUE(f.negate());
  // Negative zero equals zero under ==, so only the sign bit shows that it was negated.
  EXPECT_TRUE(std::signbit(f.real));
  EXPECT_FALSE(text_var("1").negate());
  EXPECT_FALSE(Var().negate());
  Var t;
  // A ternary refuses negation although it is stored as an integer: the type decides, not the
  // storage.
  t.ternary_set(1);
  EXPECT_FALSE(t.negate());
}

TEST(VarCompare, NullAgainstOthers) {
  Var n;
  // Against a value that is not null, greater holds but greater-or-equal does not, so for null the
  // two cannot be derived from one ordering.
  EXPECT_TRUE(n.compare_op(COMPARE_GREATER, int_var(0)));
  EXPECT_FALSE(n.compare_op(COMPARE_GREATER_EQUAL, int_var(0)));
  EXPECT_TRUE(n.compare_op(COMPARE_EQUAL, Var()));
  EXPECT_FALSE(n.compare_op(COMPARE_NOT_EQUAL, Var()));
  EXPECT_TRUE(n.compare_op(COMPARE_LESS_EQUAL, Var()));
  // 7 is no comparison code, and the answer is false even for two nulls.
  EXPECT_FALSE(n.compare_op(7, Var()));
}

TEST(VarCompare, ByThisStorage) {
  // The left side decides how both are compared. With an integer there, "9" is read as a number
  // and 10 is greater; as text, "10" would sort first.
  EXPECT_TRUE(int_var(10).compare_op(COMPARE_GREATER, text_var("9")));
  EXPECT_TRUE(int_var(10).compare_op(COMPARE_EQUAL, text_var("x 10")));
  // Text compares as text: "10" sorts before "9".
  EXPECT_TRUE(text_var("10").compare_op(COMPARE_LESS, int_var(9)));
  Var r;
  r.double_set(1.5);
  EXPECT_TRUE(r.compare_op(COMPARE_LESS, int_var(2)));
  Var d = date_var(2024, 3, 5);
  // The text is parsed into a date/time first. The later day wins, though the left side has no
  // time.
  EXPECT_TRUE(d.compare_op(COMPARE_GREATER, text_var("2024-03-04 00:00:00")));
  EXPECT_FALSE(int_var(1).compare_op(0, int_var(1)));
}

TEST(CompareOps, CodesOverEveryKind) {
  struct Case {
    int op;
    bool less, equal, greater;  // results for a<b, a==b, a>b
  } cases[] = {
      {COMPARE_EQUAL, false, true, false},        {COMPARE_NOT_EQUAL, true, false, true},
      {COMPARE_LESS_EQUAL, true, true, false},    {COMPARE_GREATER_EQUAL, false, true, true},
      {COMPARE_LESS, true, false, false},         {COMPARE_GREATER, false, false, true},
      {0, false, false, false},                   {7, false, false, false},
  };
  double one = 1, two = 2;
  // abc is a prefix of abcd, and abcd sorts before abd because c comes before d at the third
  // character, although it is longer.
  String a("abc"), abcd("abcd"), b("abd");
  // Both fall on the same day, so the time has to decide.
  DateTime early(Date(2024, 1, 1), TimeOfDay(1, 0, 0)), late(Date(2024, 1, 1), TimeOfDay(2, 0, 0));
  // The last two rows hold codes outside the valid range, 0 and 7, which give false for every
  // order of the operands.
  for (const Case& c : cases) {
    EXPECT_EQ(compare_op(c.op, &one, &two), c.less) << c.op;
    EXPECT_EQ(compare_op(c.op, &one, &one), c.equal) << c.op;
    EXPECT_EQ(compare_op(c.op, &two, &one), c.greater) << c.op;
    EXPECT_EQ(compare_op_int64(c.op, -5, 3), c.less) << c.op;
    EXPECT_EQ(compare_op_int64(c.op, 3, 3), c.equal) << c.op;
    EXPECT_EQ(compare_op_string(c.op, &a, &abcd), c.less) << c.op;  // prefix first
    EXPECT_EQ(compare_op_string(c.op, &abcd, &b), c.less) << c.op;
    EXPECT_EQ(compare_op_string(c.op, &a, &a), c.equal) << c.op;
    EXPECT_EQ(compare_op_string(c.op, &b, &a), c.greater) << c.op;
    EXPECT_EQ(compare_op_datetime(c.op, &early, &late), c.less) << c.op;
    EXPECT_EQ(compare_op_datetime(c.op, &late, &late), c.equal) << c.op;
  }
  String empty;
  EXPECT_TRUE(compare_op_string(COMPARE_EQUAL, &empty, &empty));
  EXPECT_TRUE(compare_op_string(COMPARE_GREATER, &a, &empty));
  double nan = std::numeric_limits<double>::quiet_NaN();
  // A NaN is unordered, so of the codes 1 to 6 only "not equal" may hold.
  for (int op = 1; op <= 6; op++) EXPECT_EQ(compare_op(op, &nan, &one), op == COMPARE_NOT_EQUAL);
  // As a signed char 0xE9 would be -23 and sort before z (122); as an unsigned byte it is 233 and
  // sorts after it.
  String high("\xE9"), low("z");
  EXPECT_TRUE(compare_op_string(COMPARE_GREATER, &high, &low));  // unsigned bytes
}
