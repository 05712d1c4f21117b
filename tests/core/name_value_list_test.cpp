// NameValueList: parsing, the comma syntax, writing, lookups and the
// settings-store facet.
#include <gtest/gtest.h>

#include "qx/core/name_value_list.h"
#include "qx/core/string_stream.h"

namespace {

// Returns the result code of parse_text, 0 for success. Checking the text here covers each input
// that a test sends through this helper.
int parse(NameValueList& list, const char* text) {
  String s(text);
  int r = list.parse_text(s);
  EXPECT_TRUE(s.equals(text));  // the caller's text is kept
  return r;
}

String written(NameValueList& list) {
  String out;
  list.write(out);
  return out;
}

}  // namespace

TEST(NameValueList, ParseResults) {
  // count is the number of pairs kept when parsing stops. In "a=1 b=2" the pair a is stored before
  // error 4 is raised at b, and in "a=12abc" the number ends at 12, where a separator should
  // follow. Empty entries between separators are skipped, and a line break separates like a
  // semicolon.
  struct Case {
    const char* text;
    int result;
    int count;
  } cases[] = {
      {"", 0, 0},          {";;", 0, 0},          {" a = 1 ; b", 0, 2}, {"a=1 b=2", 4, 1},
      {"a=1\r\nb=2", 0, 2}, {"=1", 2, 0},          {"a=", 3, 0},         {"a=;", 3, 0},
      {"9a=1", 2, 0},      {"a=1;b=2;", 0, 2},    {"_x1=+", 0, 1},      {"a=12abc", 4, 1},
  };
  for (const Case& c : cases) {
    NameValueList list;
    EXPECT_EQ(parse(list, c.text), c.result) << c.text;
    EXPECT_EQ(list.count(), c.count) << c.text;
  }
  EXPECT_STREQ(name_value_error_text(0), "Success");
  EXPECT_STREQ(name_value_error_text(2), "Value name expected");
  EXPECT_STREQ(name_value_error_text(3), "Value expected after equal sign");
  EXPECT_STREQ(name_value_error_text(4), "Separator expected after value");
  // 1 and 5 are not codes the parser reports in the cases above, and both get the fallback text.
  EXPECT_STREQ(name_value_error_text(1), "!ERROR!");
  EXPECT_STREQ(name_value_error_text(5), "!ERROR!");
}

TEST(NameValueList, ValueKinds) {
  NameValueList list;
  // A backslash and two hex digits make one character. In \0Db just 0D is taken, giving a carriage
  // return, and the b stays text although it is a hex digit too.
  ASSERT_EQ(parse(list, " a = 1 ; b;t=+;f=-;n=-3;d=-3.0;e=.5;s='x;y';q='it\\'s';c='a\\0Db'"), 0);
  Var* a = list.find("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->type, VAR_INT64);
  EXPECT_EQ(a->integer, 1);
  // A name without a value counts as true, the same as +, while a lone - is false. A minus with
  // digits is a number, and the decimal point decides between VAR_INT64 and VAR_DOUBLE.
  EXPECT_EQ(list.find("b")->type, VAR_BOOL);
  EXPECT_TRUE(list.find("b")->to_bool());
  EXPECT_TRUE(list.find("t")->to_bool());
  EXPECT_EQ(list.find("f")->type, VAR_BOOL);
  EXPECT_FALSE(list.find("f")->to_bool());
  EXPECT_EQ(list.find("n")->type, VAR_INT64);
  EXPECT_EQ(list.find("n")->integer, -3);
  EXPECT_EQ(list.find("d")->type, VAR_DOUBLE);
  EXPECT_EQ(list.find("d")->real, -3.0);
  EXPECT_EQ(list.find("e")->real, 0.5);
  EXPECT_TRUE(list.find("s")->is_string_equal("x;y"));
  EXPECT_TRUE(list.find("q")->is_string_equal("it's"));
  EXPECT_TRUE(list.find("c")->is_string_equal("a\rb"));
  EXPECT_EQ(list.find("A"), nullptr);  // names are case-sensitive
}

TEST(NameValueList, UnclosedQuoteEndsAtTheEnd) {
  NameValueList list;
  // The end of the text closes an open quote without an error, unlike an open # date, which gives
  // error 3.
  EXPECT_EQ(parse(list, "a='open"), 0);
  EXPECT_TRUE(list.find("a")->is_string_equal("open"));
}

TEST(NameValueList, DatesBetweenDelimiters) {
  NameValueList list;
  ASSERT_EQ(parse(list, "d=#3/5/2024 10:20:30#;e=#not a date#"), 0);
  Var* d = list.find("d");
  EXPECT_EQ(d->type, VAR_DATETIME);
  EXPECT_EQ(d->datetime.date.compare(Date(2024, 3, 5)), 0);
  EXPECT_EQ(d->datetime.time.minute, 20);
  // A text that is no date does not stop the parsing: the pair is kept, with the date type.
  EXPECT_EQ(list.find("e")->type, VAR_DATETIME);
  EXPECT_EQ(parse(list, "x=#open"), 3);
}

TEST(NameValueList, OldDatesKeepTheirCentury) {
  NameValueList list;
  Var v;
  v.datetime_set(DateTime(Date(1960, 1, 5), TimeOfDay(13, 30, 0)));
  list.set("born", v);
  // The year is written with four digits, since 60 alone would leave the century open. 13:30 is
  // written as 1:30:00p and must come back as hour 13.
  String text = written(list);
  EXPECT_TRUE(text.equals("born=#1/5/1960 1:30:00p#")) << text.c_str();

  NameValueList back;
  ASSERT_EQ(parse(back, text.c_str()), 0);
  Var* b = back.find("born");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->datetime.date.year, 1960);
  EXPECT_EQ(b->datetime.date.compare(Date(1960, 1, 5)), 0);
  EXPECT_EQ(b->datetime.time.hour, 13);
}

TEST(NameValueList, SetReplacesOrAppends) {
  NameValueList list;
  Var x, y;
  x.cstr_set("x");
  y.cstr_set("y");
  // The result tells whether the name was new: true when the pair was added, false when it already
  // existed.
  EXPECT_TRUE(list.set("realm", x));
  EXPECT_FALSE(list.set("realm", y));
  EXPECT_TRUE(list.find("realm")->is_string_equal("y"));

  NameValueList comma;
  comma.use_comma_syntax();
  comma.set("realm", x);
  // In comma syntax a repeated name joins the texts with a space instead of replacing the first,
  // so x and y become "x y".
  EXPECT_FALSE(comma.set("realm", y));
  EXPECT_TRUE(comma.find("realm")->is_string_equal("x y"));
  Var empty;
  empty.cstr_set("");
  comma.set("realm", empty);  // an empty text replaces
  EXPECT_TRUE(comma.find("realm")->is_string_equal(""));
  EXPECT_EQ(comma.count(), 1);
}

TEST(NameValueList, CommaSyntax) {
  NameValueList list;
  list.use_comma_syntax();
  // Values may stand in double quotes or bare, the comma separates, and a backslash keeps an inner
  // quote from ending the value.
  ASSERT_EQ(parse(list, "qop=\"auth\",charset=utf-8,n=5, realm=\"a\\\"b\""), 0);
  EXPECT_TRUE(list.find("qop")->is_string_equal("auth"));
  EXPECT_TRUE(list.find("charset")->is_string_equal("utf-8"));
  EXPECT_TRUE(list.find("n")->is_string_equal("5"));  // raw values are never numbers
  EXPECT_TRUE(list.find("realm")->is_string_equal("a\"b"));

  NameValueList repeated;
  repeated.use_comma_syntax();
  // Repeated names in parsed text are joined just as with set.
  ASSERT_EQ(parse(repeated, "realm=\"x\",realm=\"y\""), 0);
  EXPECT_TRUE(repeated.find("realm")->is_string_equal("x y"));
}

TEST(NameValueList, RawValuesEndAtTheLineEnd) {
  NameValueList list;
  list.raw_values = true;
  // A raw value runs to the end of the line, so the semicolon belongs to it. Quotes around a value
  // are still removed.
  ASSERT_EQ(parse(list, "a=one; two\r\nb='q'"), 0);
  EXPECT_TRUE(list.find("a")->is_string_equal("one; two"));
  EXPECT_TRUE(list.find("b")->is_string_equal("q"));
}

TEST(NameValueList, WriteAndReadBack) {
  NameValueList list;
  Var v;
  v.int_set(-7);
  list.set("i", v);
  v.bool_set(true);
  list.set("t", v);
  v.bool_set(false);
  list.set("f", v);
  v.double_set(2.5);
  list.set("r", v);
  v.cstr_set("it's\r\n;");
  list.set("s", v);
  String out = written(list);
  // Inside the quotes, the quote gets a backslash and CR and LF become \0D and \0A. The semicolon
  // can stay as it is, because the quotes protect it.
  EXPECT_TRUE(out.equals("i=-7;t=+;f=-;r=2.5;s='it\\'s\\0D\\0A;'")) << out.c_str();

  NameValueList back;
  ASSERT_EQ(parse(back, out.c_str()), 0);
  EXPECT_EQ(back.find("i")->integer, -7);
  EXPECT_TRUE(back.find("t")->to_bool());
  EXPECT_FALSE(back.find("f")->to_bool());
  EXPECT_EQ(back.find("r")->real, 2.5);
  EXPECT_TRUE(back.find("s")->is_string_equal("it's\r\n;"));

  String prefix("x=1;");
  // The text already ends in a semicolon, so the first pair follows directly.
  list.write(prefix);  // appends; no doubled separator
  EXPECT_TRUE(prefix.starts_with("x=1;i=-7;"));
}

TEST(NameValueList, WriteStopsAtTheFirstNull) {
  NameValueList list;
  Var v;
  v.int_set(1);
  list.set("a", v);
  list.set("b", Var());
  list.set("c", v);
  // The pair c has a value but comes after the null, so it is left out too.
  EXPECT_TRUE(written(list).equals("a=1"));
}

TEST(NameValueList, QuotingOnlyWhenNeeded) {
  NameValueList list;
  // Without the setting, only texts that would be misread get quotes: a bare x;y would end at the
  // semicolon.
  list.always_quote = false;
  Var v;
  v.cstr_set("plain");
  list.set("a", v);
  v.cstr_set("x;y");
  list.set("b", v);
  EXPECT_TRUE(written(list).equals("a=plain;b='x;y'"));
}

TEST(NameValueList, TypedLookups) {
  NameValueList list;
  // 4000000000 is above the largest int but fits uint32_t, so it shows that the value is not cut
  // to a signed 32-bit number on the way.
  ASSERT_EQ(parse(list, "b=+;c='A';u=4000000000;i=-5;t=2;s='text'"), 0);
  bool b = false;
  char c = 0;
  uint32_t u = 0;
  int i = 0, t = 0;
  EXPECT_TRUE(list.bool_get("b", &b));
  EXPECT_TRUE(b);
  EXPECT_TRUE(list.get_char("c", &c));
  EXPECT_EQ(c, 'A');
  EXPECT_TRUE(list.get_uint32("u", &u));
  EXPECT_EQ(u, 4000000000u);
  EXPECT_TRUE(list.get_int("i", &i));
  EXPECT_EQ(i, -5);
  EXPECT_TRUE(list.get_ternary("t", &t));
  EXPECT_EQ(t, 2);
  String s("old");
  EXPECT_TRUE(list.get_string("s", s));
  EXPECT_TRUE(s.equals("text"));
  ASSERT_NE(list.text_get("i"), nullptr);
  // The stored value is a number, and text_get delivers it as text.
  EXPECT_TRUE(list.text_get("i")->equals("-5"));

  int untouched = 99;
  EXPECT_FALSE(list.get_int("missing", &untouched));
  // A failed lookup leaves the caller's variable alone, so a default can be put there beforehand.
  EXPECT_EQ(untouched, 99);
  EXPECT_EQ(list.text_get("missing"), nullptr);
  EXPECT_FALSE(list.get_string("missing", s));
  EXPECT_TRUE(s.equals("text"));
  EXPECT_EQ(list.count(), 6);  // lookups never add
}

TEST(NameValueList, StandsInForASettingsStore) {
  NameValueList list;
  SettingsStore& store = list.store;
  // The list is flat, so moving to a root, entering a key and removing one are all refused.
  EXPECT_FALSE(store.go_root());
  EXPECT_FALSE(store.enter("x"));
  EXPECT_FALSE(store.remove("x"));
  // A path is accepted only without a backslash, as there are no levels below the list.
  EXPECT_TRUE(store.set_path("no separator"));
  EXPECT_FALSE(store.set_path("a\\"));

  // One exchange call serves both directions: with writing set it stores the variable in the list,
  // otherwise it fills the variable from it.
  store.writing = true;
  int width = 640;
  EXPECT_TRUE(store.exchange_int("Width", &width));
  String name("Ada");
  EXPECT_TRUE(store.exchange_string("Name", name));
  EXPECT_EQ(list.count(), 2);

  store.writing = false;
  int read = 0;
  EXPECT_TRUE(store.exchange_int("Width", &read));
  EXPECT_EQ(read, 640);
  Var missing;
  missing.int_set(3);
  EXPECT_TRUE(store.exchange("Nothing", missing));  // absent: untouched, still true
  EXPECT_EQ(missing.integer, 3);
}

TEST(NameValueList, WritesInInsertionOrder) {
  NameValueList list;
  String expected;
  for (int i = 49; i >= 0; i--) {
    Var v;
    v.int_set(i);
    // 7 and 50 share no factor, so the 50 names are all different but come in mixed order: 49
    // gives k43 and 48 gives k36. Output sorted by name would not match.
    String name = String::from_format("k%d", i * 7 % 50);
    list.set(name.c_str(), v);
    if (expected.length > 0) expected += ";";
    expected.append_format("%s=%d", name.c_str(), i);
  }
  EXPECT_EQ(list.count(), 50);
  EXPECT_TRUE(written(list).equals(expected));
  list.clear();
  EXPECT_EQ(list.count(), 0);
  // Looking up a name after clear shows that lookups forget the pairs too, not just the count.
  EXPECT_EQ(list.find("k0"), nullptr);
}

TEST(NameValueList, CommaSyntaxWritesOnePairOfQuotes) {
  NameValueList list;
  list.use_comma_syntax();
  // The values cover a plain word, the separator itself, inner quotes and a leading space, each of
  // which must survive the way back.
  const char* values[][2] = {{"qop", "auth"}, {"realm", "a,b"}, {"note", "say \"hi\""}, {"pad", " x"}};
  for (auto& nv : values) {
    Var v;
    v.cstr_set(nv[1]);
    list.set(nv[0], v);
  }
  String out = written(list);
  // The inner quotes are escaped with a backslash, and the pairs are joined by commas instead of
  // semicolons.
  EXPECT_TRUE(out.equals("qop=\"auth\",realm=\"a,b\",note=\"say \\\"hi\\\"\",pad=\" x\"")) << out.c_str();

  NameValueList back;
  // The reading list needs the same syntax as the writing one, or the commas would not separate
  // the pairs.
  back.use_comma_syntax();
  ASSERT_EQ(parse(back, out.c_str()), 0);
  for (auto& nv : values) {
    ASSERT_NE(back.find(nv[0]), nullptr) << nv[0];
    EXPECT_TRUE(back.find(nv[0])->is_string_equal(nv[1])) << nv[0];
  }
}
