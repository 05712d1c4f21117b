// TableControl list cells: entry values of cells in columns whose list
// editor holds entries, the Var exchange by the list's storage mode in both
// encodings, and resetting a cell to the editor's default value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/stdcontrols/table_list_editor.h"
#include "tests/support/string_copies.h"

namespace {

String w(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}

// A list of three entries: "Red" 10 "r", "Green" 20 "g", "Bl\u00fc" (UTF-16 only) 30 "b".
class ListDouble : public TableEntryList {
 public:
  int count() override { return 3; }
  int storage_mode() override { return mode; }
  int find_text(const String& text) override {
    String t(text);
    t.to_wide(1252);
    return find_text_w(t);
  }
  int find_text_w(const String& text) override {
    for (int i = 0; i < 3; ++i)
      if (wide(text_w(i)) == wide(text)) return i;
    return -1;
  }
  int find_value(int value) override {
    for (int i = 0; i < 3; ++i)
      if (values[i] == value) return i;
    return -1;
  }
  int find_data(const String& data) override {
    for (int i = 0; i < 3; ++i)
      if (narrow(data) == datas[i]) return i;
    return -1;
  }
  bool has_text(int i) override { return i == 0 || i == 1; }
  bool has_text_w(int i) override { return i == 2; }
  String text(int i) override { return i >= 0 && i < 2 ? String(i == 0 ? "Red" : "Green") : String(); }
  String text_w(int i) override {
    if (i == 2) return w(L"Bl\u00fc");
    String s = text(i);
    s.to_wide(1252);
    return s;
  }
  int value(int i) override { return i >= 0 && i < 3 ? values[i] : 0; }
  String data(int i) override { return i >= 0 && i < 3 ? String(datas[i]) : String(); }
  int mode = table_list_index;
  int values[3] = {10, 20, 30};
  const char* datas[3] = {"r", "g", "b"};
};

ListDouble the_list;

TableListEditorHooks list_hooks() {
  TableListEditorHooks h;
  h.create = [](uint32_t) -> Control* { return new EditboxControl(); };
  h.list_get = [](Control*) -> TableEntryList* { return &the_list; };
  return h;
}

class TableListCells : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = table_list_editor_hooks_set(list_hooks());
    the_list.mode = table_list_index;
    c = t.column_add("colour", 0, 1.0);
    wc = t.column_add("wide", COLUMN_UTF16, 1.0);
    t.add_rows(3, 0);
  }
  void TearDown() override { table_list_editor_hooks_set(previous_); }
  TableListEditorHooks previous_;
  TableControl t;
  int c = 0, wc = 0;
};

TEST_F(TableListCells, ValuesAndTexts) {
  t.cell_text_set(0, c, "Green");
  EXPECT_EQ(t.cell_list_value(0, c), 20);
  t.cell_text_set(1, c, "Purple");
  EXPECT_EQ(t.cell_list_value(1, c), -1);
  EXPECT_EQ(t.cell_list_value(0, 9), -1);
  EXPECT_TRUE(t.cell_list_value_set(1, c, 30));
  EXPECT_TRUE(t.is_cell_utf16(1, c));  // the entry has UTF-16 text only
  EXPECT_EQ(wide(t.cell_text_w(1, c)), L"Bl\u00fc");
  EXPECT_EQ(t.cell_list_value(1, c), 30);
  EXPECT_FALSE(t.cell_list_value_set(1, c, 99));
  EXPECT_TRUE(t.cell_list_text_w_set(2, wc, w(L"Red")));
  EXPECT_EQ(wide(t.cell_text_w(2, wc)), L"Red");
  EXPECT_FALSE(t.cell_list_text_w_set(2, wc, w(L"red?")));
  // A column without a list.
  TableListEditorHooks none;
  table_list_editor_hooks_set(none);
  EXPECT_EQ(t.cell_list_value(0, c), -1);
  EXPECT_FALSE(t.cell_list_value_set(0, c, 10));
}

TEST_F(TableListCells, VarExchangeByStorageMode) {
  struct Case {
    int mode;
    const char* given;  // what is set through the Var
    const char* stored; // the cell text that results
    const char* back;   // what the Var reads back
    const wchar_t* back_w;
  } cases[] = {
      {table_list_index, "1", "Green", "1", L"1"},
      {table_list_value, "10", "Red", "10", L"10"},
      {table_list_value, "Green", "Green", "20", L"20"},  // not a number: looked up by text
      {table_list_data, "g", "Green", "g", L"g"},
      {table_list_text, "Anything", "Anything", "Anything", L"Anything"},
  };
  for (const Case& k : cases) {
    the_list.mode = k.mode;
    t.cell_text_set(0, c, "");
    ASSERT_TRUE(t.cell_value_set(0, c, Var(String(k.given)))) << k.given;
    EXPECT_EQ(narrow(t.cell_text(0, c)), k.stored) << k.given;
    Var back;
    ASSERT_TRUE(t.cell_value_get(0, c, back));
    EXPECT_EQ(narrow(back.to_string()), k.back) << k.given;
    String text_w;
    ASSERT_TRUE(t.cell_value_text_w(0, c, text_w));
    EXPECT_EQ(wide(text_w), k.back_w) << k.given;
    // The UTF-16 form through the UTF-16 column.
    t.cell_text_w_set(1, wc, String());
    ASSERT_TRUE(t.cell_value_w_set(1, wc, text_w));
    EXPECT_EQ(narrow(t.cell_text(1, wc)), k.stored) << k.given;
    EXPECT_TRUE(t.is_cell_utf16(1, wc));
  }
  // "X" stands for the value 1 in mode 1.
  the_list.mode = table_list_value;
  the_list.values[1] = 1;
  t.cell_value_set(2, c, Var(String("X")));
  EXPECT_EQ(narrow(t.cell_text(2, c)), "Green");
  the_list.values[1] = 20;
  // A designation that finds no entry stores nothing.
  t.cell_value_set(2, c, Var(String("77")));
  EXPECT_EQ(narrow(t.cell_text(2, c)), "Green");
}

TEST_F(TableListCells, ResetTakesTheEditorDefault) {
  the_list.mode = table_list_value;
  t.column(c)->column_editor->default_value = Var(20);
  t.column(wc)->column_editor->default_value = Var(30);
  int first = t.add_rows(2, 0);
  EXPECT_EQ(narrow(t.cell_text(first, c)), "Green");
  EXPECT_EQ(wide(t.cell_text_w(first + 1, wc)), L"Bl\u00fc");
  EXPECT_TRUE(t.is_cell_utf16(first, wc));
  the_list.mode = table_list_index;
  t.column(c)->column_editor->default_value = Var(0);
  t.column(c)->default_text = String("Green");
  EXPECT_TRUE(t.reset_cell(first, c, false));  // the default text comes after the entry
  EXPECT_EQ(narrow(t.cell_text(first, c)), "Green");
  t.column(c)->default_text = String();
  EXPECT_TRUE(t.reset_cell(first, c, true));
  EXPECT_EQ(narrow(t.cell_text(first, c)), "Red");
}

}  // namespace
