// TableControl sorting: the sort types' keys, directions and ties, the sort
// settings and header cycle, the cached keys, a fixed-seed run against a
// literal rebuild of the display order, and the collation corpus.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cwchar>
#include <random>
#include <string>
#include <vector>

#include "qx/core/codepage.h"
#include "qx/core/locale.h"
#include "qx/core/string.h"
#include "qx/core/wcstr.h"
#include "qx/stdcontrols/table_collation.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/window/window_settings.h"

namespace {

std::vector<int> order(const TableControl& t) { return std::vector<int>(t.positions.begin(), t.positions.end()); }

// The cell texts of column 0 in display order.
std::vector<std::string> shown(TableControl& t, int column = 0) {
  std::vector<std::string> out;
  for (int r : t.positions) {
    String s = t.cell_text(r, column);
    out.emplace_back(s.data ? s.data : "", s.length);
  }
  return out;
}

void fill(TableControl& t, const std::vector<const char*>& texts, int column = 0) {
  if (t.row_count() < static_cast<int>(texts.size())) t.add_rows(static_cast<int>(texts.size()) - t.row_count(), 0);
  for (size_t i = 0; i < texts.size(); ++i) t.cell_text_set(static_cast<int>(i), column, texts[i]);
}

using Texts = std::vector<std::string>;

TEST(TableSort, TextTypesAndDirections) {
  TableControl t;
  t.column_add("a", 0, 1.0);
  fill(t, {"b", "A", "a"});
  ASSERT_TRUE(t.sort_set(0, true, true));
  EXPECT_EQ(shown(t), (Texts{"A", "a", "b"}));
  ASSERT_TRUE(t.sort_set(0, false, true));
  EXPECT_EQ(shown(t), (Texts{"b", "a", "A"}));
  t.column_sort_type_set(0, sort_text_case);
  t.sort_set(0, true, true);
  EXPECT_EQ(shown(t), (Texts{"A", "a", "b"}));
  t.cell_text_set(0, 0, "B");
  t.sort(0);
  EXPECT_EQ(shown(t), (Texts{"A", "B", "a"}));
}

TEST(TableSort, NumericSizeAndUnknownTypes) {
  struct Case {
    int32_t type;
    std::vector<const char*> texts;
    Texts ascending;
  } cases[] = {
      {sort_numeric_blank_zero, {"", "abc", "-5", "12"}, {"-5", "", "abc", "12"}},
      {sort_numeric_blank_low, {" ", "-20000", "", "7"}, {"", "-20000", " ", "7"}},
      {sort_size_units, {"1 MB", "3.1 KB", "2000", "none"}, {"none", "2000", "3.1 KB", "1 MB"}},
      {9, {"c", "a", "b"}, {"c", "a", "b"}},  // a stored unknown type computes no key
      {sort_datetime, {"3/14/2021 10:00", "1/2/2020 09:00", "", "3/14/2021 09:00"},
       {"", "1/2/2020 09:00", "3/14/2021 09:00", "3/14/2021 10:00"}},
  };
  for (const Case& c : cases) {
    TableControl t;
    t.column_add("a", 0, 1.0);
    fill(t, c.texts);
    t.column_sort_type_store(0, c.type);
    ASSERT_TRUE(t.sort_set(0, true, true));
    EXPECT_EQ(shown(t), c.ascending) << "type " << c.type;
  }
}

TEST(TableSort, IntegerCheckboxAndValueWordColumns) {
  TableControl t;
  int number = t.column_add_integer("n", 0, 1.0, "");
  int check = t.column_add_checkbox("c", 0, 1.0);
  int word = t.column_add("w", 0, 1.0);
  t.add_rows(3, 0);
  t.cell_text_set(0, number, "5");
  t.cell_text_set(1, number, "");
  t.cell_text_set(2, number, "-3");
  t.column_sort_type_store(number, sort_numeric_blank_zero);
  t.sort_set(number, true, true);
  EXPECT_EQ(order(t), (std::vector<int>{2, 1, 0}));
  t.column_sort_type_set(number, sort_numeric_blank_low);
  EXPECT_EQ(order(t), (std::vector<int>{1, 2, 0}));

  t.cell_checked_set(2, check, true);
  t.sort_set(check, true, true);
  EXPECT_EQ(order(t)[0], 2);

  t.cell(0, word).value_set(30);
  t.cell(1, word).value_set(-10);
  t.cell(2, word).value_set(20);
  t.column_sort_type_store(word, sort_value_word);
  t.sort_set(word, true, true);
  EXPECT_EQ(order(t), (std::vector<int>{1, 2, 0}));
}

TEST(TableSort, SecondaryAndFallbackColumns) {
  TableControl t;
  t.column_add("a", 0, 1.0);
  t.column_add("b", 0, 1.0);
  fill(t, {"x", "x", "y", "x"}, 0);
  fill(t, {"3", "1", "0", "2"}, 1);
  t.sort_column = 0;
  t.sort2_column = 0;
  t.sort3_column = -1;
  t.sort(0);
  EXPECT_EQ(order(t), (std::vector<int>{0, 1, 3, 2}));  // one key, ties in storage order
  t.sort3_column = 1;
  t.sort(0);
  // The secondary runs ascending when the two direction bytes differ.
  EXPECT_EQ(order(t), (std::vector<int>{1, 3, 0, 2}));
  t.sort2_ascending = 1;
  t.sort(0);
  EXPECT_EQ(order(t), (std::vector<int>{0, 3, 1, 2}));
}

TEST(TableSort, HiddenAndPinnedRows) {
  TableControl t;
  t.column_add("a", 0, 1.0);
  fill(t, {"d", "a", "c", "b", "e"});
  t.row_hidden_set(1, true);
  t.row_hidden_set(4, true);
  t.pinned_row = 3;
  t.sort_set(0, true, true);
  EXPECT_EQ(shown(t), (Texts{"c", "d", "b", "a", "e"}));
  t.sort_set(0, false, true);
  EXPECT_EQ(shown(t), (Texts{"d", "c", "b", "e", "a"}));
  EXPECT_TRUE(t.invariants_hold());
}

TEST(TableSort, SortSetAndSortOff) {
  TableControl plain;
  plain.column_add("locked", COLUMN_NOT_SORTABLE, 1.0);
  plain.add_rows(2, 0);
  EXPECT_TRUE(plain.is_column_not_sortable(0));
  EXPECT_FALSE(plain.is_column_sortable(0));
  EXPECT_FALSE(plain.is_column_sortable(1));
  EXPECT_FALSE(plain.sort_set(0, true, true));
  EXPECT_EQ(plain.sort_column, -1);
}

class NotifyingTable : public TableControl {
 public:
  void sort_changed_notify() override { ++notes; }
  void feature_buttons_update() override { ++buttons; }
  int notes = 0;
  int buttons = 0;
};

TEST(TableSort, SortOffFlags) {
  struct Case {
    bool dual;
    uint32_t flags;
    int column;
    int ascending;
    int notes;
    int buttons;
  } cases[] = {
      {true, SORT_OFF_PROMOTE_SECONDARY, 1, 1, 1, 1},
      {true, SORT_OFF_KEEP_PRIMARY, 0, 0, 1, 1},
      {true, 0, -1, 1, 1, 1},
      {false, SORT_OFF_PROMOTE_SECONDARY, -1, 1, 1, 1},
      {false, SORT_OFF_KEEP_PRIMARY | SORT_OFF_NO_NOTIFY | SORT_OFF_NO_BUTTONS, -1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    NotifyingTable t;
    t.column_add("a", 0, 1.0);
    t.column_add("b", 0, 1.0);
    t.add_rows(2, 0);
    t.dual_sort = c.dual;
    t.sort_column = 0;
    t.sort_ascending = 0;
    t.sort2_column = 1;
    t.sort2_ascending = 0;
    t.buttons = 0;  // the new rows' update is not the sort's
    t.sort_off(c.flags);
    EXPECT_EQ(t.sort_column, c.column) << c.flags;
    EXPECT_EQ(t.sort_ascending, c.ascending) << c.flags;
    EXPECT_EQ(t.notes, c.notes) << c.flags;
    EXPECT_EQ(t.buttons, c.buttons) << c.flags;
    if (c.dual) {
      EXPECT_EQ(t.sort2_column, -1);
    }
  }
  NotifyingTable t;
  t.column_add("a", 0, 1.0);
  t.add_rows(1, 0);
  EXPECT_TRUE(t.sort_set(0, true, true));
  EXPECT_EQ(t.notes, 1);
  EXPECT_TRUE(t.sort_set(0, true, true));  // unchanged: no effect
  EXPECT_EQ(t.notes, 1);
}

int fake_setting(int index) { return 1000 + index; }

TEST(TableSort, HeaderCycleAndIndicators) {
  WindowSettingsAccess access;
  access.int_get = fake_setting;
  WindowSettingsAccess saved = window_settings_access_set(&access);
  NotifyingTable t;
  for (const char* name : {"A", "B", "C"}) t.column_add(name, 0, 1.0);
  fill(t, {"2", "1", "3"});
  t.row_hidden_set(0, true);
  // Without dual sort: ascending, descending, unsorted.
  EXPECT_TRUE(t.header_click(0));
  EXPECT_EQ(t.sort_column, 0);
  EXPECT_EQ(t.column(0)->header_image, 1079);
  EXPECT_TRUE(t.header_click(0));
  EXPECT_EQ(t.sort_ascending, 0);
  EXPECT_EQ(t.column(0)->header_image, 1080);
  EXPECT_TRUE(t.header_click(0));
  EXPECT_EQ(t.sort_column, -1);
  EXPECT_EQ(order(t), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(t.column(0)->header_image, 0);

  // With dual sort: A, B, B, B.
  t.dual_sort = 1;
  t.sort3_column = 2;
  t.header_click(0);
  EXPECT_EQ(t.sort_column, 0);
  EXPECT_EQ(t.sort_ascending, 1);
  t.header_click(1);
  EXPECT_EQ(t.sort_column, 1);
  EXPECT_EQ(t.sort_ascending, 1);
  EXPECT_EQ(t.sort2_column, 0);
  EXPECT_EQ(t.column(1)->header_image, 1079);
  EXPECT_EQ(t.column(0)->header_image, 1117);
  EXPECT_EQ(t.column(2)->header_image, 0);  // never the fallback column
  t.header_click(1);
  EXPECT_EQ(t.sort_ascending, 0);
  EXPECT_EQ(t.column(1)->header_image, 1080);
  EXPECT_EQ(t.column(0)->header_image, 1118);
  t.header_click(1);
  EXPECT_EQ(t.sort_column, 0);
  EXPECT_EQ(t.sort_ascending, 1);
  EXPECT_EQ(t.sort2_column, -1);
  EXPECT_EQ(t.column(0)->header_image, 1079);
  EXPECT_EQ(t.column(1)->header_image, 0);
  window_settings_access_set(&saved);
}

TEST(TableSort, CopySettingsAndTypeInfo) {
  TableControl a, b;
  for (TableControl* t : {&a, &b}) {
    t->column_add("x", 0, 1.0);
    t->column_add("y", 0, 1.0);
    t->add_rows(2, 0);
  }
  a.column_add("z", 0, 1.0);
  a.column_sort_type_store(1, sort_size_units);
  a.column_sort_type_store(2, sort_datetime);
  a.sort_column = 1;
  a.sort_ascending = 0;
  a.sort2_column = 0;
  a.sort3_column = 1;
  a.dual_sort = 1;
  b.copy_sort_settings(a);
  EXPECT_EQ(b.column_sort_type(1), sort_size_units);
  EXPECT_EQ(b.column_sort_type(2), 0);
  EXPECT_EQ(b.sort_column, 1);
  EXPECT_EQ(b.sort_ascending, 0);
  EXPECT_EQ(b.sort2_column, 0);
  EXPECT_EQ(b.sort3_column, 1);
  EXPECT_EQ(b.dual_sort, 1);
  EXPECT_FALSE(b.column_sort_type_store(1, sort_size_units));
  EXPECT_FALSE(b.column_sort_type_store(7, 1));

  int command = 0;
  int32_t type = -1;
  EXPECT_STREQ(table_sort_type_info(1, command, type), "Text (case sensitive)");
  EXPECT_EQ(command, 11441);
  EXPECT_EQ(type, sort_text_case);
  EXPECT_STREQ(table_sort_type_info(5, command, type), "Memory (e.g. 3.1 KB)");
  EXPECT_EQ(type, command - 11437);
  EXPECT_EQ(table_sort_type_info(6, command, type), nullptr);
  EXPECT_EQ(table_sort_type_info(-1, command, type), nullptr);
}

TEST(TableSort, OneEditRecomputesOneKey) {
  TableControl t;
  t.column_add("a", 0, 1.0);
  t.add_rows(100, 0);
  for (int r = 0; r < 100; ++r) t.cell_int32_set(r, 0, (r * 37) % 100);
  t.sort_set(0, true, true);
  long long before = t.sort_keys_computed();
  t.cell_text_set(50, 0, "zzz");
  t.sort(0);
  EXPECT_EQ(t.sort_keys_computed() - before, 1);
  t.sort_set(0, false, true);  // direction only: no key work
  EXPECT_EQ(t.sort_keys_computed() - before, 1);
  EXPECT_EQ(t.positions[0], 50);
}

// Keys are held only while a column sorts: added, inserted, moved and
// deleted rows keep the cache in step while it exists, and turning the sort
// off gives it back.
TEST(TableSort, KeysHeldOnlyWhileSorting) {
  TableControl t;
  t.column_add("a", 0, 1.0);
  t.column_add("b", 0, 1.0);
  t.add_rows(50, 0);
  for (int r = 0; r < 50; ++r) t.cell_int32_set(r, 0, (r * 7) % 50);
  t.column_sort_type_store(0, sort_numeric_blank_zero);
  EXPECT_EQ(t.sort_keys_held(), 0) << "an unsorted table holds no keys";
  ASSERT_TRUE(t.sort_set(0, true, true));
  EXPECT_EQ(t.sort_keys_held(), 50);
  t.dual_sort = 1;
  t.header_click(1);  // column 1 primary, column 0 secondary
  EXPECT_EQ(t.sort_keys_held(), 100);
  t.add_rows(2, 0);
  t.insert_row(3, 0);
  t.move_row(10, 20, 0);
  t.delete_rows(0, 4, 0);
  EXPECT_EQ(t.sort_keys_held(), 2 * t.row_count());
  EXPECT_TRUE(t.invariants_hold());
  t.sort_off(0);
  EXPECT_EQ(t.sort_column, -1);
  EXPECT_EQ(t.sort_keys_held(), 0);
  t.add_rows(5, 0);
  EXPECT_EQ(t.sort_keys_held(), 0);
  // Sorting again computes every key afresh and orders as before.
  ASSERT_TRUE(t.sort_set(0, true, true));
  EXPECT_EQ(t.sort_keys_held(), t.row_count());
  for (size_t p = 1; p < t.positions.size(); ++p) {
    String a = t.cell_text(t.positions[p - 1], 0), b = t.cell_text(t.positions[p], 0);
    EXPECT_LE(a.length ? a.to_int() : 0, b.length ? b.to_int() : 0) << p;
  }
}

// Cached keys were read under one code page and one day order: a change of
// either makes the next sort read the cells again.
TEST(TableSort, KeysFollowCodePageAndDayOrder) {
  TableControl t;
  t.column_add("a", 0, 1.0);
  fill(t, {"\xE9", "f"});  // e-acute in 1252, short i in 1251
  t.code_page = 1252;
  ASSERT_TRUE(t.sort_set(0, true, true));
  EXPECT_EQ(t.positions[0], 0);
  t.code_page = 1251;
  t.sort(0);
  EXPECT_EQ(t.positions[0], 1) << "a Cyrillic letter sorts after a Latin one";

  TableControl d;
  d.column_add("d", 0, 1.0);
  d.column_sort_type_set(0, sort_datetime);
  fill(d, {"01/02/2020", "02/01/2020"});
  locale_user_set(0x0409);  // month first
  ASSERT_TRUE(d.sort_set(0, true, true));
  EXPECT_EQ(d.positions[0], 0);
  locale_user_set(0x0809);  // day first
  d.sort(0);
  EXPECT_EQ(d.positions[0], 1);
  locale_user_set(0);
}

// ---- the literal rebuild ----

struct LiteralObject {
  int row;
  String key1, key2;
  double num1 = 0, num2 = 0;
};

int literal_compare_text(int type, const String& a, const String& b) {
  const wchar_t* pa = reinterpret_cast<const wchar_t*>(a.data);
  const wchar_t* pb = reinterpret_cast<const wchar_t*>(b.data);
  if (a.length == 0 || b.length == 0) return (a.length != 0) - (b.length != 0);
  if (type == sort_text_nocase) return compare_w_nocase_counted(pa, a.length_w(), pb, b.length_w());
  int n = std::min(a.length_w(), b.length_w());
  int r = compare_w(pa, pb, n);
  return r ? r : (a.length_w() > b.length_w()) - (a.length_w() < b.length_w());
}

void literal_key(TableControl& t, int row, int column, int type, String& key, double& num) {
  String text = t.cell_text(row, column);
  if (type == sort_text_nocase || type == sort_text_case) {
    key = t.cell_text_w(row, column);
  } else if (type == sort_numeric_blank_low && text.length == 0) {
    num = -1.7e308;
  } else {
    num = text.length ? text.to_double_from(0) : 0.0;
  }
}

// Steps 5 to 9 as written: keys for every row, a sort by the comparison
// rules, hidden rows moved behind the others one by one, the pinned row.
std::vector<int> literal_order(TableControl& t) {
  int rows = t.row_count();
  int primary = t.is_valid_column(t.sort_column) ? t.sort_column : -1;
  int secondary = t.sort2_column == t.sort_column ? (t.sort3_column == t.sort_column ? -1 : t.sort3_column)
                                                  : t.sort2_column;
  if (!t.is_valid_column(secondary)) secondary = -1;
  int type1 = t.column_sort_type(primary), type2 = t.column_sort_type(secondary);
  std::vector<LiteralObject> objects(rows);
  for (int r = 0; r < rows; ++r) {
    objects[r].row = r;
    if (primary < 0) continue;
    bool text1 = type1 == sort_text_nocase || type1 == sort_text_case;
    if (t.row(r).hidden()) {
      if (text1) objects[r].key1.assign_w(L"~");
      else objects[r].num1 = 1.7e308;
      continue;
    }
    literal_key(t, r, primary, type1, objects[r].key1, objects[r].num1);
    if (secondary >= 0) literal_key(t, r, secondary, type2, objects[r].key2, objects[r].num2);
  }
  if (primary >= 0) {
    bool desc1 = !t.sort_ascending, desc2 = t.sort_ascending == t.sort2_ascending;
    auto cmp = [&](const LiteralObject& a, const LiteralObject& b) {
      bool text1 = type1 == sort_text_nocase || type1 == sort_text_case;
      int r = text1 ? literal_compare_text(type1, a.key1, b.key1) : (a.num1 > b.num1) - (a.num1 < b.num1);
      if (r) return desc1 ? -r : r;
      if (secondary >= 0) {
        bool text2 = type2 == sort_text_nocase || type2 == sort_text_case;
        r = text2 ? literal_compare_text(type2, a.key2, b.key2) : (a.num2 > b.num2) - (a.num2 < b.num2);
        if (!r) r = (a.row > b.row) - (a.row < b.row);
        return desc2 ? -r : r;
      }
      r = (a.row > b.row) - (a.row < b.row);
      return desc1 ? -r : r;
    };
    std::sort(objects.begin(), objects.end(),
              [&](const LiteralObject& a, const LiteralObject& b) { return cmp(a, b) < 0; });
  }
  int n = rows;
  for (int i = 0; i < n;) {
    if (t.row(objects[i].row).hidden()) {
      LiteralObject moved = objects[i];
      objects.erase(objects.begin() + i);
      objects.push_back(moved);
      --n;
    } else {
      ++i;
    }
  }
  if (t.is_valid_row(t.pinned_row) && n > 0) {
    auto it = std::find_if(objects.begin(), objects.end(),
                           [&](const LiteralObject& o) { return o.row == t.pinned_row; });
    LiteralObject pinned = *it;
    objects.erase(it);
    objects.insert(objects.begin() + (n - 1), pinned);
  }
  std::vector<int> out;
  for (const LiteralObject& o : objects) out.push_back(o.row);
  return out;
}

TEST(TableSort, FixedSeedRunMatchesLiteralRebuild) {
  std::mt19937 rng(64);
  TableControl t;
  for (const char* name : {"a", "b", "c"}) t.column_add(name, 0, 1.0);
  t.add_rows(2000, 0);
  const char* words[] = {"apple", "Apple", "b\xe4r", "ss", "\xdf", "-5", "12", "", "3.5", "co-op", "coop", "Zed"};
  auto random_text = [&]() -> String {
    String s(words[rng() % 12]);
    if (rng() % 3 == 0) s.append(String::from_int(static_cast<int>(rng() % 50)));
    return s;
  };
  for (int r = 0; r < 2000; ++r)
    for (int c = 0; c < 3; ++c) t.cell_text_set(r, c, random_text());
  const int32_t types[] = {sort_text_nocase, sort_text_case, sort_numeric_blank_zero, sort_numeric_blank_low};
  for (int step = 0; step < 300; ++step) {
    switch (rng() % 6) {
      case 0:
      case 1:
        t.cell_text_set(static_cast<int>(rng() % 2000), static_cast<int>(rng() % 3), random_text());
        break;
      case 2:
        t.row_hidden_set(static_cast<int>(rng() % 2000), rng() % 2);
        break;
      case 3:
        t.pinned_row = rng() % 4 ? -1 : static_cast<int>(rng() % 2000);
        break;
      case 4:
        t.column_sort_type_store(static_cast<int>(rng() % 3), types[rng() % 4]);
        break;
      default:
        t.sort_column = static_cast<int>(rng() % 4) - 1;
        t.sort_ascending = rng() % 2;
        t.sort2_column = static_cast<int>(rng() % 4) - 1;
        t.sort2_ascending = rng() % 2;
        t.sort3_column = static_cast<int>(rng() % 4) - 1;
        break;
    }
    t.sort(0);
    ASSERT_EQ(order(t), literal_order(t)) << "step " << step;
    ASSERT_TRUE(t.invariants_hold());
  }
}

// A one-column table of `rows` texts, `text_of(row)`, sorted by both text
// types in both directions, each order checked against the literal rebuild.
// With `wide`, the texts are UTF-16 and so are the cells.
template <class TextOf>
void text_sorts_match_literal_rebuild(int rows, TextOf text_of, bool wide = false) {
  TableControl t;
  t.column_add("a", 0, 1.0);
  t.add_rows(rows, 0);
  for (int r = 0; r < rows; ++r) {
    if (wide)
      t.cell_text_w_set(r, 0, text_of(r));
    else
      t.cell_text_set(r, 0, text_of(r));
  }
  // Then again with every seventh row hidden and one row pinned.
  for (bool hidden_and_pinned : {false, true}) {
    if (hidden_and_pinned) {
      for (int r = 0; r < rows; r += 7) t.row_hidden_set(r, true);
      t.pinned_row = rows / 3;
    }
    for (int32_t type : {sort_text_nocase, sort_text_case}) {
      for (bool ascending : {true, false}) {
        SCOPED_TRACE(testing::Message() << type << " " << ascending << " " << hidden_and_pinned);
        t.column_sort_type_store(0, type);
        t.sort_column = 0;
        t.sort_ascending = ascending;
        t.sort(0);
        ASSERT_EQ(order(t), literal_order(t));
      }
    }
  }
}

// Mostly distinct texts whose keys share long beginnings or end where
// another goes on: the groups are told apart by their first key bytes, then
// by the whole keys.
TEST(TableSort, DistinctTextsWithSharedBeginningsMatchLiteralRebuild) {
  std::mt19937 rng(115);
  const char* stems[] = {"", "1", "10", "100000", "abcd", "ABCD", "abcdefgh", "abcdefghi", "abc d", "a-b", "\xe4" "bc"};
  text_sorts_match_literal_rebuild(3000, [&](int) {
    String s(stems[rng() % 11]);
    if (rng() % 4) s.append(String::from_int(static_cast<int>(rng() % 100000000)));
    if (rng() % 5 == 0) s.append(stems[rng() % 11]);
    return s;
  });
}

// Every text new to the sort: each row is a group of its own, and texts
// that differ only in case (different groups) still share a rank.
TEST(TableSort, EveryTextNewMatchesLiteralRebuild) {
  std::mt19937 rng(11);
  const int rows = 3000;
  std::vector<int> numbers(rows);
  for (int r = 0; r < rows; ++r) numbers[r] = r * 7919 % 100003;
  std::shuffle(numbers.begin(), numbers.end(), rng);
  text_sorts_match_literal_rebuild(rows, [&](int r) {
    // Every fifth row repeats an earlier row's number in the other case.
    int from = r % 5 == 0 ? r / 2 : r;
    String s((from % 2 == 0) == (from == r) ? "X" : "x");
    s.append(String::from_int(numbers[from]));
    return s;
  });
}

// Printable ASCII texts get short keys, others full ones, in one column:
// texts sharing their first eight or more characters (sixteen full-key
// bytes) are told apart by comparing a short key with a full one, in both
// the grouped sort (texts repeat) and the one where every text is new.
TEST(TableSort, ShortAndFullKeysMeetInOneColumn) {
  const char* tails[] = {"", "a", "A", "z", "\xe4", "\xe4z", "-", " ", "1", "\xdf", "ss", "\x7f", "a\nb", "Z9"};
  const int count = static_cast<int>(sizeof tails / sizeof tails[0]);
  for (const char* stem : {"abcdefgh", "ABCDEFGHijklmnop", "1234567"}) {
    SCOPED_TRACE(stem);
    std::mt19937 rng(7);
    text_sorts_match_literal_rebuild(600, [&](int) {
      String s(stem);
      s.append(tails[rng() % count]);
      return s;
    });
    text_sorts_match_literal_rebuild(600, [&](int r) {
      String s(stem);
      s.append(tails[r % count]);
      s.append(String::from_int(r));
      return s;
    });
  }
}

// Texts beyond ASCII whose keys share long beginnings (the same words
// before a number spelt in accented letters), in several scripts, with
// expansions, combining marks and ignorable characters among them: every
// row new, then texts repeating.
TEST(TableSort, NonAsciiTextsWithSharedBeginningsMatchLiteralRebuild) {
  const wchar_t* stems[] = {L"Z\u00fcrich-M\u00fcnchen ", L"z\u00fcrich-m\u00fcnchen ", L"Zurich-Munchen ",
                            L"\u6771\u4eac\u6771\u4eac\u6771\u4eac\u6771\u4eac", L"\u03b1\u03b2\u03b3\u03b4\u03b5\u03b6 \u0436",
                            L"caf\u00e9\u00ad cr\u00e8me br\u00fbl\u00e9e ", L"cafe\u0301 cre\u0300me ",
                            L"\u0e40\u0e01\u0e40\u0e01 ", L"Stra\u00dfe ", L"Strasse "};
  const wchar_t* tails[] = {L"", L"\u00e4", L"a", L"\u00df", L"ss", L"\u00ad", L"-", L"u\u0308", L"\u4e2d", L"\u0436",
                            L"\u00c5", L"'", L"\u200b"};
  const wchar_t digits[] = L"\u00e4\u00f6\u00fc\u00e9\u00e8\u00e0\u00e7\u00f1\u00df\u00f8";
  const int stem_count = static_cast<int>(sizeof stems / sizeof stems[0]);
  const int tail_count = static_cast<int>(sizeof tails / sizeof tails[0]);
  // Texts of every stem, and texts of one stem (every key then shares its
  // beginning), each mostly distinct and with few texts repeating.
  for (int repeat : {1, 7}) {
    for (bool one_stem : {false, true}) {
      SCOPED_TRACE(testing::Message() << repeat << (one_stem ? " one stem" : " every stem"));
      std::mt19937 rng(177);
      text_sorts_match_literal_rebuild(
          3000,
          [&](int) {
            std::wstring text = stems[one_stem ? 0 : rng() % stem_count];
            unsigned number = rng() % (repeat == 1 ? 100000000u : 20u);
            for (int d = 0; d < 6; ++d, number /= 10) text += digits[number % 10];
            text += tails[rng() % tail_count];
            String s;
            s.assign_w(text.c_str(), static_cast<int>(text.size()));
            return s;
          },
          true);
    }
  }
}

// Texts beyond ASCII sorted by a coded form of their keys (a byte per
// primary unit, then the diacritic bytes, what every key shares left out):
// keys that differ only in their diacritics, primary runs that end where
// another goes on, long runs of one letter that tie whole groups on their
// first sixteen coded bytes, texts that differ only in case, printable
// ASCII texts among them, a beginning shared by the first few hundred rows
// and not by a later one, and a column holding texts whose keys are the
// system's own. Every row new, then texts repeating.
TEST(TableSort, CodedNonAsciiKeysMatchLiteralRebuild) {
  // Letters of few primary weights, each with and without diacritics.
  const wchar_t letters[] = L"a\u00e4\u00e0\u00e1e\u00e9\u00e8o\u00f6\u00f8A\u00c4";
  const int letter_count = static_cast<int>(std::wcslen(letters));
  const wchar_t* middles[] = {L"", L"aaaaaaaaaaaaaaaaaaa", L"\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4",
                              L"\u00df\u00df\u00df\u00df\u00df\u00df\u00df\u00df\u00df"};
  // Stems met after the first rows: the same primary run with other
  // diacritics, a shorter one, another case, another script, ASCII.
  const wchar_t* late_stems[] = {L"Zurich-Munchen ", L"Z\u00fcrich-M\u00fc", L"Z\u00dcRICH-M\u00dcNCHEN ",
                                 L"\u03b1\u03b2\u03b3 ", L"Zurich ", L"Z\u00fcrich-M\u00fcnchen"};
  const wchar_t* system_keyed[] = {L"Z\u00fcrich-M\u00fcnchen cafe\u0301", L"Z\u00fcrich-M\u00fcnchen \u0e40\u0e01",
                                   L"Z\u00fcrich-M\u00fcnchen \u3042\u309d"};
  auto every_column = [&]() {
  for (int column : {0, 1, 2}) {
    for (int repeat : {1, 5}) {
      SCOPED_TRACE(testing::Message() << "column " << column << " repeat " << repeat);
      std::mt19937 rng(1777);
      std::vector<std::wstring> seen;
      text_sorts_match_literal_rebuild(
          3000,
          [&](int row) {
            if (repeat > 1 && !seen.empty() && rng() % repeat) {
              String s;
              const std::wstring& again = seen[rng() % seen.size()];
              s.assign_w(again.c_str(), static_cast<int>(again.size()));
              return s;
            }
            std::wstring text = L"Z\u00fcrich-M\u00fcnchen ";
            // Most rows begin alike (the first two thousand all do); the
            // last ones, and some others, not.
            if ((row >= 2000 && rng() % 16 == 0) || row >= 2970) text = late_stems[rng() % 6];
            if (column == 2 && rng() % 50 == 0) text = system_keyed[rng() % 3];
            if (column == 1 && rng() % 8 == 0) {
              // Printable ASCII: a short key among the coded ones.
              text = rng() % 2 ? L"Zurich-Munchen " : L"Zurich-Munchen a";
              for (int d = 0; d < 4; ++d) text += static_cast<wchar_t>(L'a' + rng() % 3);
            } else {
              text += middles[rng() % 4];
              int tail = static_cast<int>(rng() % (rng() % 2 ? 3 : 7));
              for (int d = 0; d < tail; ++d) text += letters[rng() % letter_count];
            }
            seen.push_back(text);
            String s;
            s.assign_w(text.c_str(), static_cast<int>(text.size()));
            return s;
          },
          true);
    }
  }
  };
  every_column();
  // Once more after the sort has read more characters than a byte can
  // code (a column of 400 ideographs): the codes are then those of the
  // units the first keys hold, and a key with another unit is sorted by
  // its own bytes.
  {
    SCOPED_TRACE("after 400 ideographs");
    text_sorts_match_literal_rebuild(
        400,
        [](int row) {
          String s;
          wchar_t text[2] = {static_cast<wchar_t>(0x4E00 + row * 37 % 400), L'\u00e4'};
          s.assign_w(text, 2);
          return s;
        },
        true);
    every_column();
  }
}

// Texts beyond ASCII whose first two thousand rows all begin alike, and
// later rows that do not hold to what those share: the same letters with
// other diacritics at the start, another diacritic where every first row
// has the same one after its beginning (on other letters), or none there.
// Letters of one primary weight keep such texts apart by their diacritics
// alone, and long runs of one letter tie groups past their first sixteen
// coded bytes.
TEST(TableSort, CodedKeysOfTextsLeavingTheFirstRowsBeginningMatchLiteralRebuild) {
  struct Case {
    const wchar_t* first_stem;   // the first rows' beginning
    const wchar_t* first_after;  // the letters one of which follows it ("": none)
    const wchar_t* late_stem;    // the later rows'
    const wchar_t* late_after;
  };
  const Case cases[] = {
      // Some first rows have no diacritic after the beginning; later rows
      // have the beginning's letters without theirs.
      {L"Z\u00fcrich-M\u00fcnchen ", L"", L"Zurich-Munchen ", L""},
      // Later rows begin with another letter, otherwise alike.
      {L"Z\u00fcrich-M\u00fcnchen ", L"", L"B\u00fcrich-M\u00fcnchen ", L""},
      // Every first row has a diaeresis right after the beginning; later
      // rows another diacritic there, or none, or no letter at all.
      {L"Z\u00fcrich-M\u00fcnchen ", L"\u00e4\u00f6\u00fc", L"Z\u00fcrich-M\u00fcnchen ", L"a\u00e0\u00f2"},
      {L"Z\u00fcrich-M\u00fcnchen ", L"\u00e4\u00f6\u00fc", L"Z\u00fcrich-M\u00fcnchen ", L""},
      {L"\u00e9t\u00e9 ", L"\u00e0\u00e8", L"\u00e9t\u00e9 ", L"\u00e1\u00e9"},
  };
  const wchar_t letters[] = L"a\u00e4\u00e0";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(&c - cases));
    std::mt19937 rng(1779);
    text_sorts_match_literal_rebuild(
        3000,
        [&](int row) {
          bool late = row >= 2000;
          std::wstring text = late ? c.late_stem : c.first_stem;
          std::wstring after = late ? c.late_after : c.first_after;
          if (!after.empty()) text += after[rng() % after.size()];
          if (rng() % 4 == 0) text += std::wstring(18, L'a');
          for (int d = 0, n = static_cast<int>(rng() % 9); d < n; ++d) text += letters[rng() % 3];
          String s;
          s.assign_w(text.c_str(), static_cast<int>(text.size()));
          return s;
        },
        true);
  }
}

// Texts beyond ASCII as the second sort column, under a first column of few
// texts (both UTF-16): each column's keys are read from its own cells.
TEST(TableSort, CodedKeysOfASecondColumnMatchLiteralRebuild) {
  const wchar_t* firsts[] = {L"\u00e9t\u00e9", L"ete", L"\u00c9T\u00c9", L"hiver"};
  const wchar_t letters[] = L"a\u00e4\u00e0e\u00e9\u00e8o\u00f6\u00df";
  std::mt19937 rng(1778);
  TableControl t;
  t.column_add("a", 0, 1.0);
  t.column_add("b", 0, 1.0);
  t.add_rows(1500, 0);
  for (int r = 0; r < 1500; ++r) {
    String first, second;
    first.assign_w(firsts[rng() % 4]);
    std::wstring text = L"M\u00fcnchen ";
    for (int d = 0, n = static_cast<int>(rng() % 5); d < n; ++d) text += letters[rng() % 9];
    second.assign_w(text.c_str(), static_cast<int>(text.size()));
    t.cell_text_w_set(r, 0, first);
    t.cell_text_w_set(r, 1, second);
  }
  for (int r = 0; r < 1500; r += 11) t.row_hidden_set(r, true);
  for (bool ascending : {true, false}) {
    for (bool ascending2 : {true, false}) {
      SCOPED_TRACE(testing::Message() << ascending << " " << ascending2);
      t.sort_column = 0;
      t.sort_ascending = ascending;
      t.sort2_column = 1;
      t.sort2_ascending = ascending2;
      t.sort(0);
      ASSERT_EQ(order(t), literal_order(t));
    }
  }
}

// ---- collation ----

TEST(TableSort, CollationCorpusIsAStrictWeakOrder) {
  const wchar_t* corpus[] = {L"ss",   L"\u00df", L"ssx",  L"\u00dfx", L"\u00e6", L"aex",  L"ae",   L"AE",
                             L"a",    L"A",      L"\u00e1", L"co-op", L"coop",  L"co'op", L"it's", L"its",
                             L"2",    L"10",     L"1",     L"",       L"\u4e2d", L"\u6587", L"\U0001F600",
                             L"\U0001F601", L"abc", L"abcd", L"Abc", L"ab"};
  std::vector<String> texts;
  for (const wchar_t* p : corpus) {
    String s;
    if (*p) s.assign_w(p);
    texts.push_back(s);
  }
  auto cmp = [](const String& a, const String& b) { return literal_compare_text(sort_text_nocase, a, b); };
  int n = static_cast<int>(texts.size());
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(cmp(texts[i], texts[i]), 0);
    for (int j = 0; j < n; ++j) {
      EXPECT_EQ(cmp(texts[i], texts[j]), -cmp(texts[j], texts[i])) << i << " " << j;
      for (int k = 0; k < n; ++k) {
        int ij = cmp(texts[i], texts[j]), jk = cmp(texts[j], texts[k]);
        if (ij <= 0 && jk <= 0) {
          EXPECT_LE(cmp(texts[i], texts[k]), 0) << i << " " << j << " " << k;
        }
      }
    }
  }
  // The table sorts the corpus into that order.
  TableControl t;
  t.column_add("a", 0, 1.0);
  t.add_rows(n, 0);
  for (int i = 0; i < n; ++i) t.cell_text_w_set(i, 0, texts[i]);
  t.sort_set(0, true, true);
  for (int p = 1; p < n; ++p) EXPECT_LE(cmp(texts[t.positions[p - 1]], texts[t.positions[p]]), 0) << p;
  EXPECT_EQ(t.positions[0], n - 9);  // the empty text first
}

// The sort compares collation keys made once per cell: every pair of the
// corpus (case, accents, expansions, hyphen, apostrophe, digits, CJK,
// surrogates, empty, prefixes) gets the sign of the pairwise comparison.
TEST(TableSort, CollationKeysOrderAsThePairwiseComparison) {
  const wchar_t* corpus[] = {L"ss",   L"\u00df", L"ssx",  L"\u00dfx", L"\u00e6", L"aex",  L"ae",   L"AE",
                             L"a",    L"A",      L"\u00e1", L"co-op", L"coop",  L"co'op", L"it's", L"its",
                             L"2",    L"10",     L"1",     L"",       L"\u4e2d", L"\u6587", L"\U0001F600",
                             L"\U0001F601", L"abc", L"abcd", L"Abc", L"ab",   L"r\u00e9sum\u00e9", L"resume",
                             L"R\u00c9SUM\u00c9", L"a b", L"a-b", L"a_b", L"\u00c5ngstr\u00f6m", L"zebra"};
  const int n = static_cast<int>(sizeof corpus / sizeof corpus[0]);
  std::vector<String> keys(n);
  for (int i = 0; i < n; ++i) table_collation_key(corpus[i], static_cast<int>(std::wcslen(corpus[i])), keys[i]);
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      int pairwise = compare_w_nocase_counted(corpus[i], static_cast<int>(std::wcslen(corpus[i])), corpus[j],
                                              static_cast<int>(std::wcslen(corpus[j])));
      EXPECT_EQ(sign(table_collation_key_compare(keys[i], keys[j])), sign(pairwise)) << i << " " << j;
    }
  }
}

// Printable ASCII keys are composed without the system, and must be the
// system's own bytes: fixed-seed texts of every printable character,
// lengths 1 to 40, against LCMapStringW with the keys' flags.
TEST(TableSort, ComposedAsciiKeysAreTheSystemKeys) {
  EXPECT_TRUE(table_collation_ascii_composed()) << "the system's keys of ASCII texts changed shape";
  std::mt19937 random(20261216);
  for (int round = 0; round < 20000; ++round) {
    wchar_t text[40];
    int count = 1 + static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) text[i] = static_cast<wchar_t>(0x20 + random() % 95);
    char composed[table_collation_key_stack_bytes];
    char system[table_collation_key_stack_bytes];
    int a = table_collation_key_into(text, count, composed, sizeof composed);
    int b = LCMapStringW(LOCALE_INVARIANT, LCMAP_SORTKEY | NORM_IGNORECASE | SORT_STRINGSORT, text, count,
                         reinterpret_cast<wchar_t*>(system), sizeof system);
    ASSERT_EQ(a, b) << std::string(text, text + count);
    ASSERT_EQ(std::string(composed, a), std::string(system, b)) << std::string(text, text + count);
    // The same text as 8-bit bytes gives the same key.
    std::string bytes(text, text + count);
    char from_bytes[table_collation_key_stack_bytes];
    int c = table_collation_ascii_key_into(bytes.data(), count, from_bytes, sizeof from_bytes);
    ASSERT_EQ(std::string(from_bytes, c), std::string(system, b)) << bytes;
  }
  // Bytes that are not printable ASCII, or no room: no key from the bytes.
  struct NotComposed {
    const char* bytes;
    int size;
  };
  char key[table_collation_key_stack_bytes];
  for (NotComposed c : {NotComposed{"caf\xe9", 4}, NotComposed{"a\r\nb", 4}, NotComposed{"tab\there", 8},
                        NotComposed{"\x7f", 1}, NotComposed{"", 0}})
    EXPECT_EQ(table_collation_ascii_key_into(c.bytes, c.size, key, sizeof key), 0) << c.bytes;
  EXPECT_EQ(table_collation_ascii_key_into("abc", 3, key, 6), 0);
  EXPECT_TRUE(codepage_keeps_ascii(1252));
  EXPECT_TRUE(codepage_keeps_ascii(65001));
  EXPECT_FALSE(codepage_keeps_ascii(50220));  // an escape form: ASCII bytes change meaning
}

// Keys of texts beyond printable ASCII are composed from their
// characters' weights where that gives the system's own bytes, and are the
// system's otherwise: fixed-seed texts over letters with and without
// diacritics in several scripts, expansions, combining marks, ignorable,
// reordered and conjoining characters, iteration marks and surrogates,
// against LCMapStringW with the keys' flags.
TEST(TableSort, ComposedKeysBeyondAsciiAreTheSystemKeys) {
  const wchar_t pool[] = {L'a', L'A', L'z', L'Z', L' ', L'-', L'\'', L'1', 0x00e4, 0x00c4, 0x00e9, 0x00e8, 0x00df,
                          0x00e6, 0x00c5, 0x00f8, 0x00ad, 0x00a0, 0x0131, 0x0301, 0x0308, 0x03b1, 0x03b2, 0x0436,
                          0x0416, 0x05d0, 0x0627, 0x064b, 0x0e40, 0x0e01, 0x3042, 0x30fc, 0x309d, 0x6771, 0x4eac,
                          0x3005, 0x1100, 0x1161, 0xac00, 0x200b, 0x2019, 0x20ac, 0xff21, 0xd83d, 0xde00, 0x0009,
                          0x1e9e, 0x01c4, 0x2126, 0x212b, 0xfb01};
  const int pool_size = static_cast<int>(sizeof pool / sizeof pool[0]);
  std::mt19937 random(20261218);
  for (int round = 0; round < 20000; ++round) {
    wchar_t text[30];
    int count = 1 + static_cast<int>(random() % 30);
    // Most texts keep to a few characters, so that pairs of them meet.
    int first = static_cast<int>(random() % pool_size), span = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < count; ++i)
      text[i] = random() % 4 ? pool[(first + random() % span) % pool_size] : pool[random() % pool_size];
    char composed[table_collation_key_stack_bytes];
    char system[table_collation_key_stack_bytes];
    int a = table_collation_key_into(text, count, composed, sizeof composed);
    int b = LCMapStringW(LOCALE_INVARIANT, LCMAP_SORTKEY | NORM_IGNORECASE | SORT_STRINGSORT, text, count,
                         reinterpret_cast<wchar_t*>(system), sizeof system);
    ASSERT_EQ(a, b) << round;
    ASSERT_EQ(std::string(composed, a), std::string(system, b)) << round;
  }
}

// Short keys of printable ASCII texts stand for the full keys: expanded
// they are the system's keys, and two of them compare as the full keys do
// (fixed-seed texts of every printable character, many sharing beginnings).
TEST(TableSort, ShortAsciiKeysOrderAsTheFullKeys) {
  ASSERT_TRUE(table_collation_short_keys()) << "the system's keys of ASCII texts changed shape";
  std::mt19937 random(20261217);
  auto random_text = [&]() {
    std::string text(random() % 3 ? "Ab1" : "");
    int count = static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i) text += static_cast<char>(0x20 + random() % 95);
    return text;
  };
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  for (int round = 0; round < 20000; ++round) {
    std::string a = random_text(), b = round % 4 ? random_text() : a.substr(0, a.size() / 2);
    if (round % 7 == 0 && !b.empty()) b[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(b[0])));
    String full_a, full_b;
    std::wstring wa(a.begin(), a.end()), wb(b.begin(), b.end());
    table_collation_key(wa.c_str(), static_cast<int>(wa.size()), full_a);
    table_collation_key(wb.c_str(), static_cast<int>(wb.size()), full_b);
    if (a.empty() || b.empty()) continue;
    char short_a[64], short_b[64], from_units[64], expanded[128];
    int na = table_collation_short_key_into(a.data(), static_cast<int>(a.size()), short_a, sizeof short_a);
    int nb = table_collation_short_key_into(b.data(), static_cast<int>(b.size()), short_b, sizeof short_b);
    ASSERT_EQ(na, static_cast<int>(a.size()) + 1) << a;
    ASSERT_EQ(table_collation_short_key_into(wa.c_str(), static_cast<int>(wa.size()), from_units, sizeof from_units),
              na);
    ASSERT_EQ(std::string(from_units, na), std::string(short_a, na)) << a;
    int full_size = table_collation_short_key_expand(short_a, na, expanded, sizeof expanded);
    ASSERT_EQ(std::string(expanded, full_size), std::string(full_a.data, full_a.length)) << a;
    int r = std::memcmp(short_a, short_b, static_cast<size_t>(std::min(na, nb)));
    int short_order = r ? sign(r) : sign(na - nb);
    ASSERT_EQ(short_order, sign(table_collation_key_compare(full_a, full_b))) << a << " | " << b;
  }
  // Only part of a full key asked for: its length, and the bytes that fit.
  char key[8], part[4];
  int n = table_collation_short_key_into("abc", 3, key, sizeof key);
  String full;
  table_collation_key(L"abc", 3, full);
  EXPECT_EQ(table_collation_short_key_expand(key, n, part, sizeof part), full.length);
  EXPECT_EQ(std::string(part, 4), std::string(full.data, 4));
  // Not printable ASCII, or no room: no short key.
  for (const char* text : {"caf\xe9", "a\r\nb", "tab\there", "\x7f"})
    EXPECT_EQ(table_collation_short_key_into(text, static_cast<int>(std::strlen(text)), key, sizeof key), 0) << text;
  EXPECT_EQ(table_collation_short_key_into("abc", 3, key, 3), 0);
  EXPECT_EQ(table_collation_short_key_into(L"\u00e9t\u00e9", 3, key, sizeof key), 0);
}

}  // namespace
