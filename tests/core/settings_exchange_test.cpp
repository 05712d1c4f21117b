// Typed exchange of values with a settings store.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "qx/core/var.h"
#include "qx/system/settings_store.h"

namespace {

// Keeps values by name; reading a missing name fails, as the registry does.
class MapStore : public SettingsStore {
 public:
  std::map<std::string, Var> values;
  // One call serves both directions, chosen by the writing flag. A failed read returns before
  // value is touched, so the typed functions can leave the caller's variable alone.
  bool exchange(const char* name, Var& value) override {
    if (writing) {
      values[name] = value;
      return true;
    }
    auto it = values.find(name);
    if (it == values.end()) return false;
    value = it->second;
    return true;
  }
  // Looking up an unknown name adds an empty Var under it, after which a read of that name would
  // succeed. Use this for names already written.
  const Var& at(const char* name) { return values[name]; }
  void put_text(const char* name, const char* text) { values[name].cstr_set(text); }
};

}  // namespace

TEST(SettingsExchange, BoolAndInt) {
  MapStore store;
  store.writing = true;
  bool flag = true;
  int number = -42;
  EXPECT_TRUE(store.exchange_bool("Flag", &flag));
  EXPECT_TRUE(store.exchange_int("Number", &number));
  EXPECT_EQ(store.at("Flag").type, VAR_BOOL);
  EXPECT_EQ(store.at("Number").type, VAR_INT);

  store.writing = false;
  // Both variables are overwritten first, so the values checked below can come only from the
  // store.
  flag = false;
  number = 0;
  EXPECT_TRUE(store.exchange_bool("Flag", &flag));
  EXPECT_TRUE(flag);
  EXPECT_TRUE(store.exchange_int("Number", &number));
  EXPECT_EQ(number, -42);

  bool missing = true;
  EXPECT_FALSE(store.exchange_bool("Missing", &missing));
  // A missing name leaves the variable as it was, so a caller can set its default before the
  // exchange.
  EXPECT_TRUE(missing);
  int missing_int = 7;
  EXPECT_FALSE(store.exchange_int("Missing", &missing_int));
  EXPECT_EQ(missing_int, 7);
  String text("kept");
  EXPECT_FALSE(store.exchange_string("Missing", text));
  EXPECT_TRUE(text.equals("kept"));
}

TEST(SettingsExchange, IntList) {
  MapStore store;
  store.writing = true;
  int values[3] = {1, -2, 30};
  store.exchange_int_list("List", values, 3);
  EXPECT_TRUE(store.at("List").is_string_equal("1,-2,30"));
  // A count of 0 is written as empty text.
  store.exchange_int_list("Empty", values, 0);
  EXPECT_TRUE(store.at("Empty").is_string_equal(""));

  store.writing = false;
  int read[3] = {9, 9, 9};
  store.exchange_int_list("List", read, 3);
  EXPECT_EQ(read[0], 1);
  EXPECT_EQ(read[1], -2);
  EXPECT_EQ(read[2], 30);

  struct Case {
    const char* text;
    // The number of items decides first: "4,x,6" has three, so it is taken and the unreadable item
    // becomes 0. With two or four items nothing is stored, not even the items that would fit.
    int expected[3];
  } cases[] = {
      {"4,x,6", {4, 0, 6}},
      {"4,5", {9, 9, 9}},      // wrong count: unchanged
      {"4,5,6,7", {9, 9, 9}},
      {"", {9, 9, 9}},
  };
  for (const Case& c : cases) {
    store.put_text("List", c.text);
    int r[3] = {9, 9, 9};
    store.exchange_int_list("List", r, 3);
    for (int i = 0; i < 3; i++) EXPECT_EQ(r[i], c.expected[i]) << c.text << " " << i;
  }
  int r[3] = {9, 9, 9};
  store.exchange_int_list("Missing", r, 3);
  EXPECT_EQ(r[0], 9);
}

TEST(SettingsExchange, WideTextTravelsAsUtf8) {
  MapStore store;
  store.writing = true;
  // The last character takes two UTF-16 units, a surrogate pair, and has to become one four-byte
  // UTF-8 sequence.
  const wchar_t original[] = L"Stra\u00DFe \u4E2D\u6587 \U0001F600";
  String text;
  text.assign_w(original);
  EXPECT_TRUE(store.exchange_string_w("Wide", text));
  // The literal is split after \x9F because the "e" that follows would otherwise be read as
  // another hex digit.
  EXPECT_TRUE(store.at("Wide").is_string_equal("Stra\xC3\x9F" "e \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80"));

  store.writing = false;
  String back;
  EXPECT_TRUE(store.exchange_string_w("Wide", back));
  EXPECT_TRUE(back.equals_w(original));

  String untouched;
  untouched.assign_w(L"keep");
  EXPECT_FALSE(store.exchange_string_w("Missing", untouched));
  EXPECT_TRUE(untouched.equals_w(L"keep"));
}

TEST(SettingsExchange, EscapedText) {
  MapStore store;
  store.writing = true;
  Var v;
  v.cstr_set("a\tb\r\nc\\d");
  EXPECT_TRUE(store.exchange_escaped("Text", v));
  // Control characters become a backslash and two hex digits, so tab is \09 and the line break
  // \0D\0A. A backslash is doubled so that it cannot be taken for the start of such a code.
  EXPECT_TRUE(store.at("Text").is_string_equal("a\\09b\\0D\\0Ac\\\\d"));
  EXPECT_TRUE(v.is_string_equal("a\tb\r\nc\\d"));  // the caller's Var is unchanged
  Var n;
  n.int_set(5);
  EXPECT_TRUE(store.exchange_escaped("Number", n));
  // A Var that holds no text passes through unescaped and keeps its type.
  EXPECT_EQ(store.at("Number").type, VAR_INT);

  store.writing = false;
  Var back;
  EXPECT_TRUE(store.exchange_escaped("Text", back));
  EXPECT_TRUE(back.is_string_equal("a\tb\r\nc\\d"));
  Var number;
  EXPECT_TRUE(store.exchange_escaped("Number", number));
  EXPECT_EQ(number.integer, 5);
  Var missing;
  EXPECT_FALSE(store.exchange_escaped("Missing", missing));
}

// Blanks at either end are written as \20 (a line store trims them), those
// inside stay as they are.
TEST(SettingsExchange, EscapedTextKeepsItsEdgeBlanks) {
  struct Case {
    const char* text;
    const char* stored;
  } cases[] = {
      {"e ", "e\\20"},
      {"  lead", "\\20\\20lead"},
      {" a b ", "\\20a b\\20"},
      {"   ", "\\20\\20\\20"},
      {"\t x\t", "\\09 x\\09"},
      {"a\\ ", "a\\\\\\20"},
      {"plain", "plain"},
      {"", ""},
  };
  for (const Case& c : cases) {
    MapStore store;
    store.writing = true;
    Var v;
    v.cstr_set(c.text);
    EXPECT_TRUE(store.exchange_escaped("Text", v));
    EXPECT_TRUE(store.at("Text").is_string_equal(c.stored)) << c.text;
    // The same store is read back, so every escaped form must also decode to the exact original.
    store.writing = false;
    Var back;
    EXPECT_TRUE(store.exchange_escaped("Text", back));
    EXPECT_TRUE(back.is_string_equal(c.text)) << c.text;
  }
}
