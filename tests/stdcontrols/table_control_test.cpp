// TableControl: a new table's defaults, rows and columns with their defaults,
// the typed cell values, the display order and the sort settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qx/core/string.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/stdcontrols_install.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/window/window_settings.h"
#include "tests/support/string_copies.h"

namespace {

String w(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}

// A table counting its notifications and repaints.
class CountingTable : public TableControl {
 public:
  // The row and column are ignored because the tests check how often a notice came, not for which
  // cell.
  void cell_changed_notify(int, int) override { ++changed; }
  void sort_changed_notify() override { ++sort_changes; }
  void feature_buttons_update() override { ++button_updates; }
  // Keeps the row numbers in call order, so a test can require one repaint of one row and would
  // see a doubled or stray one.
  void row_repaint(int row) override { repainted_rows.push_back(row); }
  int changed = 0;
  int sort_changes = 0;
  int button_updates = 0;
  std::vector<int> repainted_rows;
};

// positions maps a place on screen to a storage row: {0, 2, 3, 4, 1} means that storage row 1 is
// shown last.
std::vector<int> order(const TableControl& t) { return std::vector<int>(t.positions.begin(), t.positions.end()); }

TEST(TableControl, NewTableDefaults) {
  TableControl t;
  EXPECT_EQ(t.kind, control_kind_table);
  EXPECT_EQ(t.row_count(), 0);
  EXPECT_EQ(t.column_count(), 0);
  EXPECT_TRUE(t.positions.empty());
  EXPECT_EQ(t.visible_row_count, 0);
  EXPECT_EQ(t.grid_width_cache, TABLE_GRID_WIDTH_NONE);
  uint32_t base = control_fills_row_height | control_wants_double_clicks | control_remembers_child_focus;
  // Masking with base lets the table carry further flags without failing here; the check is that
  // these three are set.
  EXPECT_EQ(t.flags & base, base);
  EXPECT_EQ(t.flags2 & (control2_no_focus_colors | control2_no_focus_dimming),
            control2_no_focus_colors | control2_no_focus_dimming);
  EXPECT_EQ(t.background_element, element_table_background);
  EXPECT_EQ(t.text_element, element_table_text);
  EXPECT_EQ(t.horizontal_range_min, 0);
  EXPECT_EQ(t.horizontal_range_max, 10000);
  // The horizontal bar spans that range before any layout, its page step a
  // tenth of it.
  ASSERT_NE(t.horizontal_bar(), nullptr);
  EXPECT_FALSE(t.horizontal_bar()->is_vertical());
  EXPECT_EQ(t.horizontal_bar()->minimum, 0);
  EXPECT_EQ(t.horizontal_bar()->maximum, 10000);
  EXPECT_EQ(t.horizontal_bar()->page_step, 1000);
  EXPECT_EQ(t.horizontal_bar()->line_step, 100);
  // -1 stands for no sort column, while the direction still starts as ascending. Deleting the sort
  // column later brings back this same pair of values.
  EXPECT_EQ(t.sort_column, -1);
  EXPECT_EQ(t.sort_ascending, 1);
  EXPECT_EQ(t.default_row_data, TABLE_ROW_DATA_NONE);
  // The hooks answer false and do nothing.
  String out;
  uint32_t field_flags = 0;
  int encoding = 0;
  EXPECT_FALSE(t.corner_clicked());
  // export_cell_hook takes its arguments by reference so that an override can replace them, which
  // is why named strings are needed here.
  String separator(","), line_end("\r\n");
  EXPECT_FALSE(t.export_cell_hook(field_flags, encoding, separator, line_end));
  EXPECT_FALSE(t.row_drag_text_get(0, 0, out));
  EXPECT_FALSE(t.column_participates_query(0, 0));
  EXPECT_EQ(t.editor_get(), nullptr);
  EXPECT_FALSE(t.sort(0));  // no rows
}

TEST(TableControl, FiveRowsOnThreeColumns) {
  TableControl t;
  for (const char* name : {"a", "b", "c"}) t.column_add(name, 0, 1.0);
  const TableColumn* col = t.column(1);
  ASSERT_NE(col, nullptr);
  EXPECT_EQ(col->type, table_column_text);
  // A record starts at 100 pixels; an added column takes its width from its weight.
  EXPECT_EQ(TableColumn().width, 100);
  EXPECT_EQ(col->width, t.column_ratio_width(1));
  EXPECT_EQ(col->selected_row, -1);
  EXPECT_EQ(col->code_page, 65001);
  EXPECT_STREQ(col->file_filter, "All Files (*.*)");
  // An ASSERT, because the checks below read these five rows and would mean nothing without them.
  ASSERT_EQ(t.add_rows(5, 0), 0);
  EXPECT_EQ(t.row_count(), 5);
  // The columns were added before there was a row, and the cell store must still have grown with
  // them.
  EXPECT_EQ(t.store().column_count(), 3);
  EXPECT_EQ(t.visible_row_count, 5);
  EXPECT_EQ(order(t), (std::vector<int>{0, 1, 2, 3, 4}));
  for (int r = 0; r < 5; ++r) {
    TableRow row = t.row(r);
    EXPECT_EQ(row.data(), TABLE_ROW_DATA_NONE);
    EXPECT_EQ(row.text_color(), TABLE_ROW_NO_COLOR);
    // Nothing has been sorted or hidden yet, so the display place equals the storage row.
    EXPECT_EQ(row.position(), r);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(t.cell(r, c).flags(), 0u);
  }
  EXPECT_TRUE(t.invariants_hold());
  // Bad indexes answer empty, false or 0.
  EXPECT_EQ(t.column(3), nullptr);
  // The table has rows 0 to 4 and columns 0 to 2, so row 5 and column 3 are the first indexes past
  // the end and -1 is the one before the start.
  EXPECT_FALSE(t.cell_text_set(5, 0, "x"));
  EXPECT_EQ(t.cell_text(0, -1).length, 0);
  EXPECT_EQ(t.cell_int(9, 9), 0);
  // cell() hands back an object even for a bad row; exists() is how a caller tells that there is
  // no cell behind it.
  EXPECT_FALSE(t.cell(7, 0).exists());
}

// ---- typed cell values ----

class TableCells : public ::testing::Test {
 protected:
  // Adds one column per kind of value and keeps the returned indexes for the tests. The code page
  // is asserted because the byte literals in the tests, such as \xe9 for é, hold for 1252 alone.
  void SetUp() override {
    text = t.column_add("text", 0, 1.0);
    multi = t.column_add("multi", COLUMN_MULTI_LINE, 1.0);
    check = t.column_add_checkbox("check", 0, 1.0);
    number = t.column_add_integer("number", 0, 1.0, "");
    t.add_rows(5, 0);
    ASSERT_EQ(t.code_page_get(), 1252);
  }
  CountingTable t;
  int text = 0, multi = 0, check = 0, number = 0;
};

// Text given to an integer column is parsed when it is stored: value() shows the stored number and
// cell_text formats it back. An empty text is stored as blank and reads back empty, while "abc"
// has no leading digits and becomes a real 0.
TEST_F(TableCells, IntegerColumnParsesLeadingNumberAndBlank) {
  struct Case {
    const char* text;
    intptr_t value;
    const char* back;
  } cases[] = {
      {"42abc", 42, "42"},
      {"", TABLE_INT_BLANK, ""},
      {"  -17", -17, "-17"},
      {"4294967338", 2147483647, "2147483647"},  // saturates, never wraps
      {"-99999999999999", -2147483647, "-2147483647"},
      {"abc", 0, "0"},
  };
  // 4294967338 is 2^32 + 42, so a 32-bit wrap would give 42; the expected 2147483647 proves the
  // limit is applied instead. The lower limit is -2147483647, one above the smallest 32-bit int.
  for (const Case& c : cases) {
    ASSERT_TRUE(t.cell_text_set(0, number, c.text)) << c.text;
    EXPECT_EQ(t.cell(0, number).value(), c.value) << c.text;
    EXPECT_EQ(narrow(t.cell_text(0, number)), c.back) << c.text;
  }
  // In a text column the number is worked out on reading: grouping commas are passed over and
  // parsing ends at the space, giving 1234567.
  t.cell_text_set(1, text, "1,234,567 apples");
  EXPECT_EQ(t.cell_int(1, text), 1234567);
  t.cell_text_set(1, text, "99999999999");
  EXPECT_EQ(t.cell_int(1, text), 2147483647);
  // The integer setter keeps the low 32 bits, where parsing a text stops at the limit: 0x100000005
  // is 2^32 + 5 and is stored as 5.
  EXPECT_TRUE(t.cell_int_set(2, number, 0x100000005LL));
  EXPECT_EQ(t.cell_int(2, number), 5);
}

TEST_F(TableCells, CheckboxTextsAndSetters) {
  // No text was ever stored here; both text forms are derived from the check state, "0" for
  // unchecked and "1" for checked.
  EXPECT_EQ(narrow(t.cell_text(0, check)), "0");
  EXPECT_EQ(wide(t.cell_text_w(0, check)), L"0");
  EXPECT_TRUE(t.cell_checked_set(0, check, true));
  EXPECT_EQ(narrow(t.cell_text(0, check)), "1");
  EXPECT_EQ(wide(t.cell_text_w(0, check)), L"1");
  EXPECT_FALSE(t.cell_checked_set(0, check, true));  // unchanged
  EXPECT_FALSE(t.cell_checked_set(0, text, true));   // not a checkbox
  // The refused call on a text cell must not leave a check flag behind.
  EXPECT_EQ(t.cell(0, text).flags(), 0u);
  struct Case {
    const wchar_t* text;
    bool checked;
  } cases[] = {{L" No ", false}, {L"yes", true}, {L"0", false}, {L"", false},
               {L"false", false}, {L"X", true}, {L"  ", false}, {L"1", true}};
  // Blanks around the text are dropped and case is ignored, so " No " unchecks like "false". The
  // cases share one cell, and the setter answers true even when the state stays as it was, as with
  // "" after "0"; cell_checked_set answers false then.
  for (const Case& c : cases) {
    EXPECT_TRUE(t.cell_value_w_set(1, check, w(c.text)));
    EXPECT_EQ(t.is_cell_checked(1, check), c.checked) << wide(w(c.text)).size();
  }
  // A change by the user marks the control changed and notifies.
  t.flags2 &= ~control2_changed_mark;
  EXPECT_TRUE(t.cell_checked_change(2, check, true));
  EXPECT_EQ(t.changed, 1);
  EXPECT_TRUE(t.flags2 & control2_changed_mark);
  // Repeating the same change answers false and sends no second notice, so handlers run once per
  // real change.
  EXPECT_FALSE(t.cell_checked_change(2, check, true));
  EXPECT_EQ(t.changed, 1);
}

// Checking the cell in row_disable_column sets CELL_DISABLED on the other cells of that row, and
// unchecking it clears the flag again. Neighbouring rows are untouched.
TEST_F(TableCells, RowDisableColumn) {
  t.row_disable_column = check;
  EXPECT_TRUE(t.cell_checked_set(3, check, true));
  // Three cells change their flag, yet the row is repainted once.
  EXPECT_EQ(t.repainted_rows, std::vector<int>{3});
  for (int c : {text, multi, number}) {
    EXPECT_TRUE(t.cell(3, c).flags() & CELL_DISABLED);
    EXPECT_FALSE(t.is_cell_enabled(3, c));
    EXPECT_TRUE(t.is_cell_enabled(2, c));
  }
  EXPECT_EQ(t.redraw_immediately, 1);
  EXPECT_TRUE(t.cell_checked_set(3, check, false));
  for (int c : {text, multi, number}) EXPECT_TRUE(t.is_cell_enabled(3, c));
}

TEST_F(TableCells, TextsAndEncodings) {
  // A number put in a text column is stored with grouping commas, in the form that cell_int can
  // read back.
  EXPECT_TRUE(t.cell_int64_set(0, text, 1234567));
  EXPECT_EQ(narrow(t.cell_text(0, text)), "1,234,567");
  // A column without COLUMN_MULTI_LINE turns the CR LF pair into a single space; the multi column
  // below keeps both bytes.
  t.cell_text_set(1, text, "a\r\nb");
  EXPECT_EQ(narrow(t.cell_text(1, text)), "a b");
  t.cell_text_set(1, multi, "a\r\nb");
  EXPECT_EQ(narrow(t.cell_text(1, multi)), "a\r\nb");
  // One cell becomes UTF-16; its neighbours stay 8-bit.
  EXPECT_TRUE(t.cell_text_w_set(2, text, w(L"\u00e9t\u00e9 \u4e2d")));
  EXPECT_TRUE(t.is_cell_utf16(2, text));
  EXPECT_FALSE(t.is_cell_utf16(3, text));
  // Reading as 8-bit converts a copy: é has the byte E9 in 1252, the last character has none and
  // becomes "?". The raw text on the next line shows that the cell itself lost nothing.
  EXPECT_EQ(narrow(t.cell_text(2, text)), "\xe9t\xe9 ?");
  EXPECT_EQ(wide(t.cell_text_raw(2, text)), L"\u00e9t\u00e9 \u4e2d");
  // An 8-bit setter on a UTF-16 cell converts.
  t.cell_text_set(2, text, "caf\xe9");
  // The cell keeps its encoding and the incoming bytes are converted to it, so a later 8-bit text
  // does not turn it back.
  EXPECT_TRUE(t.is_cell_utf16(2, text));
  EXPECT_EQ(wide(t.cell_text_w(2, text)), L"caf\u00e9");
  // Swapping a UTF-16 and an 8-bit cell converts both.
  t.cell_text_set(3, text, "na\xefve");
  EXPECT_TRUE(t.swap_cells(2, text, 3, text));
  // The texts change places but the encodings stay: row 2 remains UTF-16 and row 3 remains 8-bit,
  // each holding the other's text converted.
  EXPECT_TRUE(t.is_cell_utf16(2, text));
  EXPECT_FALSE(t.is_cell_utf16(3, text));
  EXPECT_EQ(wide(t.cell_text_w(2, text)), L"na\u00efve");
  EXPECT_EQ(narrow(t.cell_text(3, text)), "caf\xe9");
  // These swaps answer false: a cell with itself, a text with a checkbox, and two checkbox cells
  // that are both unchecked.
  EXPECT_FALSE(t.swap_cells(3, text, 3, text));
  EXPECT_FALSE(t.swap_cells(3, text, 3, check));
  EXPECT_FALSE(t.swap_cells(3, check, 4, check));
  // A counted text keeps its zero byte.
  EXPECT_TRUE(t.cell_text_set(4, multi, String::from_concat("a", nullptr)));
  String zero;
  // The length of 3 is needed, since reading the literal up to its first zero would store "a"
  // alone.
  zero.assign("a\0b", 3);
  t.cell_text_set(4, multi, zero);
  EXPECT_EQ(t.cell_text_ptr(4, multi).size, 3);
}

// The text a cell shows where it lies: a cell holding an edit box gives the
// box's own text (8-bit or UTF-16), a cell holding any other control none,
// whatever text was stored in the cell beside it.
TEST(TableCellTextView, HeldControlsAnswerForTheirCells) {
  stdcontrols_install();
  TableControl t;
  int edits = t.column_add_control("edits", control_kind_editbox, 1.0);
  int buttons = t.column_add_control("buttons", control_kind_button, 1.0);
  int plain = t.column_add("plain", 0, 1.0);
  t.add_rows(2, 0);
  // The lookup can give null and so can as_editbox for another kind of control; passing null on
  // lets the ASSERT below fail the test instead of crashing it.
  auto* box = static_cast<EditboxControl*>(t.cell_control(0, edits) ? t.cell_control(0, edits)->as_editbox() : nullptr);
  ASSERT_NE(box, nullptr);
  ASSERT_NE(t.cell_control(0, buttons), nullptr);
  // TableCell::text_set gives the text to the control and stores it too.
  ASSERT_TRUE(t.cell(0, edits).text_set(String("typed"), true));
  ASSERT_TRUE(t.cell(0, buttons).text_set(String("caption"), true));
  ASSERT_TRUE(t.cell_text_set(0, plain, "stored"));
  struct Case {
    int row, column;
    std::string bytes;
    bool utf16;
  };
  const Case cases[] = {
      {0, edits, "typed", false}, {0, buttons, "", false}, {0, plain, "stored", false},
      {1, buttons, "", false},    {5, plain, "", false},
  };
  // Row 1's button was never given a text, and row 5 lies past the two rows. Both give size 0 with
  // a pointer that is not null, so callers may build a string from the view without a check.
  for (const Case& c : cases) {
    TableTextView v = t.cell_text_ptr(c.row, c.column);
    ASSERT_NE(v.bytes, nullptr);
    EXPECT_EQ(std::string(v.bytes, static_cast<size_t>(v.size)), c.bytes) << c.row << "," << c.column;
    EXPECT_EQ(v.utf16, c.utf16) << c.row << "," << c.column;
  }
  // A UTF-16 edit box gives its units.
  box->unicode_set();
  box->text_set_w(L"\u00e9t\u00e9");
  TableTextView v = t.cell_text_ptr(0, edits);
  EXPECT_TRUE(v.utf16);
  // unit_count() counts UTF-16 units, 3 for this text, so it pairs with units() and not with
  // bytes.
  EXPECT_EQ(std::wstring(v.units(), static_cast<size_t>(v.unit_count())), L"\u00e9t\u00e9");
}

TEST_F(TableCells, DatesGlyphsPicturesAndReset) {
  DateTime with_time;
  ASSERT_TRUE(with_time.parse("3/14/2021 10:20:30", false));
  EXPECT_TRUE(t.cell_datetime_set(0, text, with_time));
  EXPECT_NE(t.cell_text(0, text).length, 0);
  DateTime back = t.cell_datetime(0, text);
  EXPECT_FALSE(back.is_null());
  // Date, hour and minute must survive the round trip through the cell; the seconds are not
  // compared.
  EXPECT_EQ(back.date.days_between(with_time.date), 0);
  EXPECT_EQ(back.time.hour, 10);
  EXPECT_EQ(back.time.minute, 20);
  DateTime date_only = with_time;
  date_only.time = TimeOfDay();
  EXPECT_TRUE(t.cell_datetime_set(0, text, date_only));
  EXPECT_EQ(t.cell_text(0, text).length, 0);
  t.cell_text_set(0, text, "abc");
  // A text that is no date gives a null DateTime whose hour is -1, so it can't be mistaken for
  // midnight.
  EXPECT_EQ(t.cell_datetime(0, text).time.hour, -1);
  EXPECT_TRUE(t.cell_datetime(0, text).is_null());

  // This int lends its address as a picture handle; the test compares the pointer and never has it
  // drawn.
  int picture = 0;
  EXPECT_TRUE(t.cell_picture_set(1, text, &picture));
  EXPECT_EQ(t.cell(1, text).picture(), &picture);
  // A glyph and a picture exclude each other: setting one clears the other's flag, and picture()
  // then answers null instead of passing off the glyph's value as a pointer.
  EXPECT_TRUE(t.cell_glyph_set(1, text, 7));
  EXPECT_EQ(t.cell(1, text).flags() & (CELL_GLYPH | CELL_PICTURE), CELL_GLYPH);
  EXPECT_EQ(t.cell(1, text).picture(), nullptr);
  EXPECT_TRUE(t.cell_picture_set(1, text, &picture));
  EXPECT_EQ(t.cell(1, text).flags() & (CELL_GLYPH | CELL_PICTURE), CELL_PICTURE);
  // A pointer fits the value word.
  EXPECT_EQ(reinterpret_cast<intptr_t>(&picture), t.cell(1, text).value());

  // Resetting: a new row's checkbox is checked only with the column flag.
  EXPECT_TRUE(t.reset_cell(2, check, true));
  EXPECT_FALSE(t.is_cell_checked(2, check));
  // The flag is read when a cell is reset, so setting it on a column that already has rows takes
  // effect at the next reset.
  t.column(check)->flags |= COLUMN_CHECKED_DEFAULT;
  EXPECT_TRUE(t.reset_cell(2, check, true));
  EXPECT_TRUE(t.is_cell_checked(2, check));
  // Defaults are kept as text for both kinds of column; the integer column parses "12" when a cell
  // takes it.
  t.column(number)->default_text = String("12");
  t.column(text)->default_text = String("dflt");
  t.reset_cell(2, number, false);
  t.reset_cell(2, text, false);
  EXPECT_EQ(t.cell_int(2, number), 12);
  EXPECT_EQ(narrow(t.cell_text(2, text)), "dflt");
  EXPECT_FALSE(t.reset_cell(9, text, false));
  // The table had rows 0 to 4, so the new one is row 5, and it must pick up all three defaults
  // without a reset_cell call.
  t.add_rows(1, 0);
  EXPECT_TRUE(t.is_cell_checked(5, check));
  EXPECT_EQ(narrow(t.cell_text(5, text)), "dflt");
  EXPECT_EQ(t.cell_int(5, number), 12);
  EXPECT_TRUE(t.cell_marked_set(5, text, true));
  EXPECT_TRUE(t.cell(5, text).flags() & CELL_MARKED);
}

TEST_F(TableCells, VarExchange) {
  Var v;
  t.cell_checked_set(0, check, true);
  EXPECT_TRUE(t.cell_value_get(0, check, v));
  // A checked cell goes out as "X" in a Var, though cell_text gives "1" for it.
  EXPECT_EQ(narrow(v.to_string()), "X");
  t.cell_text_set(0, number, "");
  EXPECT_TRUE(t.cell_value_get(0, number, v));
  // A blank integer becomes a null Var, so that it stays distinct from 0.
  EXPECT_EQ(v.type, VAR_NULL);
  v.int_set(77);
  EXPECT_TRUE(t.cell_value_set(1, number, v));
  EXPECT_EQ(t.cell_int(1, number), 77);
  // A UTF-16 cell exchanges its text in the column's code page (UTF-8).
  t.cell_text_w_set(2, text, w(L"\u00e9"));
  EXPECT_TRUE(t.cell_value_get(2, text, v));
  EXPECT_EQ(narrow(v.to_string()), "\xc3\xa9");
  // The bytes C3 BC are one UTF-8 character, ü, and the line break becomes a space because this
  // column is not multi-line.
  v.cstr_set("\xc3\xbc\r\nx");
  EXPECT_TRUE(t.cell_value_set(2, text, v));
  EXPECT_EQ(wide(t.cell_text_w(2, text)), L"\u00fc x");
  EXPECT_TRUE(t.cell_value_copy(2, text, 3, text));
  // The target cell is 8-bit, so the copied ü arrives as the single byte FC of code page 1252, not
  // as the two bytes it had in the Var.
  EXPECT_EQ(narrow(t.cell_text(3, text)), "\xfc x");
  EXPECT_TRUE(t.cell_value_copy(0, check, 4, check));
  EXPECT_TRUE(t.is_cell_checked(4, check));
  EXPECT_FALSE(t.cell_value_get(9, text, v));
}

// ---- display order ----

TEST(TableOrder, HidingPinningAndColumnRemoval) {
  TableControl t;
  for (const char* name : {"a", "b", "c", "d"}) t.column_add(name, 0, 1.0);
  t.add_rows(5, 0);
  ASSERT_TRUE(t.row_hidden_set(1, true));
  t.sort(0);
  // The cells are all empty, so nothing sets the rows apart and they keep their storage order.
  // Hidden row 1 moves behind the visible ones, which makes visible_row_count the place where the
  // hidden part begins.
  EXPECT_EQ(order(t), (std::vector<int>{0, 2, 3, 4, 1}));
  EXPECT_EQ(t.visible_row_count, 4);
  EXPECT_TRUE(t.invariants_hold());

  TableControl p;
  p.column_add("a", 0, 1.0);
  p.add_rows(4, 0);
  // The pinned row leaves its sorted place and goes last, so row 0 ends up behind 1, 2 and 3.
  p.pinned_row = 0;
  p.sort(0);
  EXPECT_EQ(order(p), (std::vector<int>{1, 2, 3, 0}));

  // With columns 0 to 3, deleting column 2 moves the sort column from 3 to 2; it must follow its
  // column, not its number.
  t.sort_column = 3;
  EXPECT_TRUE(t.delete_column(2));
  EXPECT_EQ(t.sort_column, 2);
  // Set to descending first, so that the return to 1 can be seen when the second deletion removes
  // the sort column itself.
  t.sort_ascending = 0;
  EXPECT_TRUE(t.delete_column(2));
  EXPECT_EQ(t.sort_column, -1);
  EXPECT_EQ(t.sort_ascending, 1);
  EXPECT_EQ(t.store().column_count(), 2);
}

}  // namespace
