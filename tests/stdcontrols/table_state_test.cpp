// TableControl saved state and column text forms: the sort encodings and
// their loading (bad values refused), widths, hidden columns, display
// options, the order and conditions of the keys, both directions through a
// name=value list and an INI file; alignments and sort types as text.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "qx/core/name_value_list.h"
#include "qx/core/var.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/system/ini_settings_store.h"
#include "tests/support/scratch_folder.h"

namespace {

// A null data pointer is replaced by "", since building a std::string from null is undefined. The
// length comes from the String itself, so the text is not cut at an embedded zero.
std::string text_of(const String& s) { return std::string(s.data ? s.data : "", s.length); }

// A named table of three text columns and four rows.
void table_make(TableControl& t, const char* name = "Grid1") {
  // A null name leaves the table unnamed, which the nameless test relies on. Otherwise the name
  // becomes the prefix of each saved key, as in "Grid1Sort".
  if (name) t.name_set(name);
  for (const char* c : {"a", "b", "c"}) t.column_add(c, 0, 1.0);
  t.add_rows(4, 0);
  // Column 0 holds four different texts, so sorting by it gives one definite order. Column 2 holds
  // only "x" and "y", so sorting by it leaves ties.
  const char* texts[4][3] = {{"d", "2", "x"}, {"b", "4", "y"}, {"a", "1", "x"}, {"c", "3", "y"}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) t.cell_text_set(r, c, texts[r][c]);
}

// INT_MIN marks a missing key. No test expects it as a stored value, so a missing key can't pass
// for a real one.
int stored_int(NameValueList& list, const char* name) {
  Var* v = list.find(name);
  return v ? v->to_int() : INT_MIN;
}

std::string stored_text(NameValueList& list, const char* name) {
  const String* s = list.text_get(name);
  return s ? text_of(*s) : std::string("<none>");
}

// Loading and saving share state_save, and the store's writing flag picks the direction. Clearing
// the flag here lets a list that was just written be read back.
void load_from(TableControl& t, NameValueList& list) {
  list.store.writing = false;
  t.state_save(list.store);
}

// A literal 0 picks this overload, because int is an exact match while a null pointer would need a
// conversion.
void put(NameValueList& list, const char* name, int v) { list.set(name, Var(v)); }
void put(NameValueList& list, const char* name, const char* text) {
  Var v;
  v.cstr_set(text);
  list.set(name, v);
}

// The encoding is the column plus one, negated for descending, with 0 for no sort. Column 2
// descending gives -(2 + 1) = -3. The added one is what lets column 0 carry a sign.
TEST(TableState, SortEncodings) {
  struct Case {
    int column;
    bool ascending;
    int expected;
  };
  const Case cases[] = {{-1, true, 0}, {0, true, 1}, {0, false, -1}, {2, false, -3}, {1, true, 2}};
  for (const Case& c : cases) {
    TableControl t;
    table_make(t);
    // The fields are set directly, not through sort_set, so only the encoding is exercised.
    t.sort_column = c.column;
    t.sort_ascending = c.ascending;
    EXPECT_EQ(t.sort_value(), c.expected) << c.column << " " << c.ascending;
  }
  TableControl t;
  table_make(t);
  t.sort_column = 0;
  t.sort2_column = 1;
  t.sort2_ascending = 1;
  EXPECT_EQ(t.sort2_value(), 2);
  t.sort2_ascending = 0;
  EXPECT_EQ(t.sort2_value(), -2);
  // Column 7 does not exist in a table of three, so the secondary encodes as 0, the same as no
  // secondary.
  t.sort2_column = 7;
  EXPECT_EQ(t.sort2_value(), 0);
  t.sort2_column = 1;
  // The secondary column is valid again here, so the 0 comes solely from there being no primary.
  t.sort_column = -1;
  EXPECT_EQ(t.sort2_value(), 0);
}

TEST(TableState, SortSavedAndLoaded) {
  TableControl saved;
  table_make(saved);
  ASSERT_TRUE(saved.sort_set(2, false, true));
  NameValueList list;
  list.store.writing = true;
  EXPECT_TRUE(saved.state_save(list.store));
  EXPECT_EQ(stored_int(list, "Grid1Sort"), -3);
  EXPECT_EQ(list.find("Grid1Sort2"), nullptr);  // without dual sorting

  TableControl loaded;
  table_make(loaded);
  load_from(loaded, list);
  // Checking the fields alone would not show that the rows were sorted again. The check on
  // positions[0] does: the table is filled with an "x" row first, and a "y" row must have moved to
  // the front.
  EXPECT_EQ(loaded.sort_column, 2);
  EXPECT_EQ(loaded.sort_ascending, 0);
  // Descending by "x","y": the y rows first.
  EXPECT_EQ(text_of(loaded.cell_text(loaded.positions[0], 2)), "y");
  EXPECT_TRUE(loaded.invariants_hold());
}

TEST(TableState, SortValuesOutsideTheTableAreRefused) {
  // With three columns the valid values run from -3 to 3, so 4 and -4 are the nearest bad ones.
  // INT_MIN has no positive counterpart in int, so it can't simply be negated to find the column.
  const int bad[] = {INT_MIN, INT_MAX, 4, -4, 1000, -1000};
  for (int v : bad) {
    TableControl t;
    table_make(t);
    // Starting from a sort on column 1 shows that a refused value leaves the current sort in place
    // instead of clearing it.
    ASSERT_TRUE(t.sort_set(1, true, true));
    NameValueList list;
    put(list, "Grid1Sort", v);
    load_from(t, list);
    EXPECT_EQ(t.sort_column, 1) << v;
    EXPECT_EQ(t.sort_ascending, 1) << v;
  }
  // An unsortable column is refused as well.
  TableControl t;
  t.name_set("Grid1");
  t.column_add("a", 0, 1.0);
  t.column_add("p", COLUMN_NOT_SORTABLE, 1.0);
  ASSERT_TRUE(t.sort_set(0, true, false));
  NameValueList list;
  // The value 2 decodes to column 1, which exists, so only COLUMN_NOT_SORTABLE can cause the
  // refusal.
  put(list, "Grid1Sort", 2);
  load_from(t, list);
  EXPECT_EQ(t.sort_column, 0);
}

TEST(TableState, SortZeroPromotesTheSecondaryWithDualSort) {
  TableControl t;
  table_make(t);
  // Dual sorting has to be on before the clicks, so that the second click moves column 1 to
  // secondary instead of dropping it.
  t.dual_sort = 1;
  ASSERT_TRUE(t.header_click(1));
  ASSERT_TRUE(t.header_click(0));  // primary 0, secondary 1
  ASSERT_EQ(t.sort2_column, 1);
  NameValueList list;
  put(list, "Grid1Sort", 0);
  put(list, "Grid1Sort2", t.sort2_value());
  load_from(t, list);
  EXPECT_EQ(t.sort_column, 1);
  EXPECT_EQ(t.sort2_column, -1);
}

TEST(TableState, Sort2OnlyWhenDualSortWasOnBeforeTheLoad) {
  // The stored Grid1DualSort turns dual sorting on in both passes, but the secondary key counts
  // only if it was on already. A caller who wants both keys back must set dual_sort before
  // loading.
  for (bool dual_before : {false, true}) {
    TableControl t;
    table_make(t);
    t.table_flags |= TABLE_DUAL_SORT_OPTION;
    t.dual_sort = dual_before;
    NameValueList list;
    put(list, "Grid1Sort", 1);
    // -3 stands for column 2, descending.
    put(list, "Grid1Sort2", -3);
    list.set("Grid1DualSort", Var(1));
    load_from(t, list);
    EXPECT_EQ(t.dual_sort, 1);
    EXPECT_EQ(t.sort_column, 0);
    EXPECT_EQ(t.sort2_column, dual_before ? 2 : -1) << dual_before;
    if (dual_before) {
      EXPECT_EQ(t.sort2_ascending, 0);
    }
  }
  // A bad secondary is refused without arithmetic on it.
  TableControl t;
  table_make(t);
  t.dual_sort = 1;
  NameValueList list;
  put(list, "Grid1Sort2", INT_MIN);
  load_from(t, list);
  EXPECT_EQ(t.sort2_column, -1);
}

TEST(TableState, Widths) {
  struct Case {
    const char* text;
    bool restored_flag;
    std::vector<int> widths;  // empty: from the weights
  };
  // A full list is applied, with 5 raised to 10. A list with too few entries is dropped and the
  // widths come from the column weights, though the flag stays set. Empty text clears the flag and
  // leaves the widths at 77.
  const Case cases[] = {
      {"120,5,200", true, {120, 10, 200}},
      {"120,80", true, {}},
      {"", false, {77, 77, 77}},
  };
  for (const Case& c : cases) {
    TableControl t;
    table_make(t);
    for (int col = 0; col < 3; ++col) t.column(col)->width = 77;
    // The flag is set beforehand so that the empty text can be seen to clear it.
    t.table_flags |= TABLE_WIDTHS_RESTORED;
    NameValueList list;
    put(list, "Grid1Widths", c.text);
    load_from(t, list);
    EXPECT_EQ((t.table_flags & TABLE_WIDTHS_RESTORED) != 0, c.restored_flag) << c.text;
    if (!c.widths.empty()) {
      for (int col = 0; col < 3; ++col) EXPECT_EQ(t.column_width(col), c.widths[col]) << c.text << " " << col;
    } else {
      // A second table supplies the expected widths, so the test does not depend on the actual
      // numbers that the weights produce.
      TableControl weights;
      table_make(weights);
      weights.column_widths_from_ratios(0);
      for (int col = 0; col < 3; ++col) EXPECT_EQ(t.column_width(col), weights.column_width(col)) << col;
    }
  }
  TableControl t;
  table_make(t);
  t.column(0)->width = 120;
  t.column(1)->width = 80;
  t.column(2)->width = 200;
  String text;
  t.column_widths_text(text);
  EXPECT_EQ(text_of(text), "120,80,200");
  NameValueList list;
  list.store.writing = true;
  t.state_save(list.store);
  EXPECT_EQ(stored_text(list, "Grid1Widths"), "120,80,200");
  t.save_widths = 0;
  // A fresh list is needed, because the earlier one still holds the widths key.
  NameValueList none;
  none.store.writing = true;
  t.state_save(none.store);
  EXPECT_EQ(none.find("Grid1Widths"), nullptr);
  TableControl empty;
  // The string still holds "120,80,200" from above, so this also shows that old text is replaced
  // when there are no columns.
  empty.column_widths_text(text);
  EXPECT_EQ(text_of(text), "");
}

TEST(TableState, HiddenColumns) {
  TableControl t;
  table_make(t);
  t.table_flags |= TABLE_HIDE_COLUMNS_MENU;
  t.column(1)->hidden = 1;
  t.column(2)->hidden = 1;
  NameValueList list;
  // Two entries for three columns are applied as far as they go, and column 2 keeps its hidden
  // state. A short width list, by contrast, is not applied at all.
  put(list, "Grid1Hide", "1,0");
  load_from(t, list);
  EXPECT_EQ(t.column(0)->hidden, 1);
  EXPECT_EQ(t.column(1)->hidden, 0);
  EXPECT_EQ(t.column(2)->hidden, 1);

  NameValueList saved;
  saved.store.writing = true;
  t.state_save(saved.store);
  EXPECT_EQ(stored_text(saved, "Grid1Hide"), "1,0,1");
  // Without the menu flag the key is not written, even though columns are still hidden.
  t.table_flags &= ~TABLE_HIDE_COLUMNS_MENU;
  NameValueList none;
  none.store.writing = true;
  t.state_save(none.store);
  EXPECT_EQ(none.find("Grid1Hide"), nullptr);
}

TEST(TableState, OptionsAndTheirConditions) {
  struct Case {
    uint32_t flags;
    bool tab_saved;
    bool dual_saved;
  };
  const Case cases[] = {{0, true, false},
                        {TABLE_NO_TAB_THROUGH_OPTION, false, false},
                        {TABLE_DUAL_SORT_OPTION, true, true}};
  for (const Case& c : cases) {
    TableControl t;
    table_make(t);
    // Plain assignment drops flags from elsewhere, so each case depends on its own flags alone.
    t.table_flags = c.flags;
    t.alt_rows_mode = 2;
    t.row_divider_mode = 0;
    t.tab_through_cells = 1;
    NameValueList list;
    list.store.writing = true;
    t.state_save(list.store);
    EXPECT_EQ(stored_int(list, "Grid1AltRows"), 2);
    EXPECT_EQ(stored_int(list, "Grid1Grid"), 0);
    EXPECT_EQ(list.find("Grid1TabThru") != nullptr, c.tab_saved) << c.flags;
    EXPECT_EQ(list.find("Grid1DualSort") != nullptr, c.dual_saved) << c.flags;
  }
  TableControl t;
  table_make(t);
  NameValueList list;
  put(list, "Grid1AltRows", 0);
  put(list, "Grid1Grid", 2);
  list.set("Grid1TabThru", Var(1));
  load_from(t, list);
  EXPECT_EQ(t.alt_rows_mode, 0);
  EXPECT_EQ(t.row_divider_mode, 2);
  EXPECT_EQ(t.tab_through_cells, 1);
  // Missing keys keep the current values.
  NameValueList empty;
  // The values 0 and 2 come from the previous load, so this load must leave them alone.
  load_from(t, empty);
  EXPECT_EQ(t.alt_rows_mode, 0);
  EXPECT_EQ(t.row_divider_mode, 2);
}

TEST(TableState, NamelessTableSavesNothing) {
  TableControl t;
  table_make(t, nullptr);
  NameValueList list;
  list.store.writing = true;
  EXPECT_FALSE(t.state_save(list.store));
  // The key names start with the table's name, so without one the save reports false and leaves
  // the list empty.
  EXPECT_EQ(list.table.count, 0);
}

TEST(TableState, RoundTripThroughAnIniFile) {
  ScratchFolder folder;
  String file(folder.file_ansi("state.ini").c_str());
  TableControl saved;
  table_make(saved);
  saved.table_flags |= TABLE_HIDE_COLUMNS_MENU | TABLE_DUAL_SORT_OPTION;
  saved.dual_sort = 1;
  ASSERT_TRUE(saved.header_click(2));
  ASSERT_TRUE(saved.header_click(2));  // descending by 2
  // The primary now encodes as 1 and the secondary as -3, so the round trip covers both signs.
  ASSERT_TRUE(saved.header_click(0));  // ascending by 0, then 2
  saved.column(0)->width = 60;
  saved.column(1)->width = 70;
  saved.column(2)->width = 80;
  saved.column(1)->hidden = 1;
  saved.alt_rows_mode = 2;
  {
    // The block ends the writing store's life before a second store opens the same file.
    INI_SettingsStore store(file);
    store.set_path("Tables");
    store.writing = true;
    EXPECT_TRUE(saved.state_save(store));
  }
  TableControl loaded;
  table_make(loaded);
  loaded.table_flags |= TABLE_HIDE_COLUMNS_MENU | TABLE_DUAL_SORT_OPTION;
  // This must come before the load, or the stored secondary would be ignored.
  loaded.dual_sort = 1;
  INI_SettingsStore store(file);
  store.set_path("Tables");
  store.writing = false;
  EXPECT_TRUE(loaded.state_save(store));
  EXPECT_EQ(loaded.sort_value(), saved.sort_value());
  EXPECT_EQ(loaded.sort2_value(), saved.sort2_value());
  EXPECT_EQ(loaded.column_width(1), 70);
  EXPECT_EQ(loaded.column(1)->hidden, 1);
  EXPECT_EQ(loaded.alt_rows_mode, 2);
  EXPECT_NE(loaded.table_flags & TABLE_WIDTHS_RESTORED, 0u);
  EXPECT_EQ(loaded.positions, saved.positions);
}

TEST(TableTextForms, Alignments) {
  struct Case {
    const char* text;
    bool answer;
    std::vector<int> codes;
  };
  const int L = TABLE_ALIGN_LEFT, C = TABLE_ALIGN_CENTRE, R = TABLE_ALIGN_RIGHT;
  const Case cases[] = {
      {"", false, {C, C, C}},
      {"0,2", false, {C, C, C}},
      {"0,2,1", true, {L, R, C}},
      {"0,7,1", true, {L, C, C}},
      {"2,-1,0", true, {R, C, L}},
  };
  for (const Case& c : cases) {
    TableControl t;
    table_make(t);
    // Each column starts centred. A short list changes none of them and answers false, while an
    // unknown code such as 7 or -1 reads back as centre without stopping the other entries.
    for (int col = 0; col < 3; ++col) t.column(col)->alignment_set(C);
    EXPECT_EQ(t.alignments_from_text(String(c.text)), c.answer) << c.text;
    for (int col = 0; col < 3; ++col) EXPECT_EQ(t.column_alignment(col), c.codes[col]) << c.text << " " << col;
  }
  TableControl t;
  table_make(t);
  t.alignments_from_text(String("1,0,2"));
  EXPECT_EQ(text_of(t.alignments_to_text()), "1,0,2");
  // Columns outside the table read as left-aligned, and setting one answers false.
  EXPECT_EQ(t.column_alignment(-1), TABLE_ALIGN_LEFT);
  EXPECT_EQ(t.column_alignment(3), TABLE_ALIGN_LEFT);
  EXPECT_FALSE(t.column_alignment_set(5, TABLE_ALIGN_RIGHT));
  EXPECT_TRUE(t.column_alignment_set(0, TABLE_ALIGN_RIGHT));
  EXPECT_EQ(t.column_alignment(0), TABLE_ALIGN_RIGHT);
}

TEST(TableTextForms, SortTypesStoredUncheckedWithoutResorting) {
  TableControl t;
  table_make(t);
  ASSERT_TRUE(t.sort_set(0, true, true));
  std::vector<int32_t> before(t.positions.begin(), t.positions.end());
  // Two entries for three columns are refused as a whole, so all the types stay 0.
  t.sort_types_from_text(String("1,2"));
  EXPECT_EQ(text_of(t.sort_types_to_text()), "0,0,0");
  t.sort_types_from_text(String("3,42,-5"));
  EXPECT_EQ(t.column(0)->sort_type, 3);
  EXPECT_EQ(t.column(1)->sort_type, 42);
  EXPECT_EQ(t.column(2)->sort_type, -5);
  EXPECT_EQ(text_of(t.sort_types_to_text()), "3,42,-5");
  // The row order matches the copy taken before the types changed, so storing a type does not sort
  // the rows again.
  EXPECT_EQ(std::vector<int32_t>(t.positions.begin(), t.positions.end()), before);
}

TEST(TableTextForms, ColumnCellsWithoutAWindow) {
  TableControl t;
  table_make(t);
  EXPECT_FALSE(t.column_cells_redraw(0));
  Rect r;
  EXPECT_FALSE(t.column_cells_rect(3, r));
  // The left and right edges come from this header button. The top is one below its bottom, 20 + 1
  // = 21, and the bottom is that of inner_rect, 150.
  t.header_button(1)->rect = Rect(50, 0, 90, 20);
  t.inner_rect = Rect(0, 0, 200, 150);
  ASSERT_TRUE(t.column_cells_rect(1, r));
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.right, 90);
  EXPECT_EQ(r.top, 21);
  EXPECT_EQ(r.bottom, 150);
}

}  // namespace
