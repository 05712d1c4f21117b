// The row filter over a small table with 8-bit and UTF-16 cells: tables of
// filter texts and the rows they leave visible per mode, every error of
// the Conditional mode and of a regular expression (told in a box, no row
// changed), and the Filter Settings dialog driven through its controls.
#include <random>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/radio.h"
#include "qx/forms/table_filter.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/table_control.h"

namespace {

// Keeps the low byte of each UTF-16 unit. ASCII comes through unchanged, but U+0416 turns into the
// byte 0x16, so the result suits comparing ASCII messages and labelling traces, not comparing
// other texts.
std::string narrow_w(const String& s) {
  std::string out;
  for (int i = 0; i < s.length_w(); ++i) out += static_cast<char>(s.c_str_w()[i]);
  return out;
}

// Message box hook that joins caption and text into one string, so a single comparison covers
// both. The list is static and outlives a test; SetUp empties it, and the error cases empty it
// again before each filter.
struct FilterBoxes {
  static inline std::vector<std::string> seen;  // "caption|text"
  static int box(const MessageBoxRequest& r) {
    seen.push_back(narrow_w(r.caption) + "|" + narrow_w(r.text));
    return box_button_first;
  }
};

// Looks at the control's own disabled bit.
bool enabled(Control* c) { return !(c->flags & control_disabled); }

String wide(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}

// Gives each test a fresh five-row table and catches message boxes. Expected results are strings
// with one digit per row, so a case reads as filter text in, row pattern out.
class TableFilterTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    FilterBoxes::seen.clear();
    old_box_ = message_box_hook_set(FilterBoxes::box);
    // Column 0 holds the index texts "#1" to "#5". The filters in these tests mostly set
    // first_column to 1 to keep them out of the search.
    table.column_add("#", 0, 1.0);
    for (const char* name : {"City", "State", "Amount", "When", "Day"}) table.column_add(name, 0, 1.0);
    // City in UTF-16 cells, the rest 8-bit.
    const wchar_t* cities[] = {L"Kansas City", L"Kansas City", L"Wichit\u00e4", L"Boston", L"Computer Town"};
    // State, Amount and When, stored from column 2 on.
    const char* rows[][3] = {{"Missouri", "40", "2018/02/23 12:00:00"},
                             {"Kansas", "60", "2018/02/23 14:00:00"},
                             {"Kansas", "3", "2018/02/24 09:00:00"},
                             {"Massachusetts", "50", "2018/02/22 10:00:00"},
                             {"Oregon", "7.5", "2018/03/01 08:00:00"}};
    // Day: dates without a time of day.
    const char* days[] = {"2018-02-23", "2018-02-22", "2018-02-24", "2018/02/23", "2018-02-25"};
    table.add_rows(5, 0);
    for (int r = 0; r < 5; ++r) {
      table.cell_text_set(r, 0, ("#" + std::to_string(r + 1)).c_str());
      // Stored through the wide setter, so that the phrase search also runs over UTF-16 cells.
      table.cell_text_w_set(r, 1, wide(cities[r]));
      for (int c = 0; c < 3; ++c) table.cell_text_set(r, c + 2, rows[r][c]);
      table.cell_text_set(r, 5, days[r]);
    }
  }
  void TearDown() override {
    // Undone before the base class tears down, so the hook does not outlast the test.
    message_box_hook_set(old_box_);
    FormTest::TearDown();
  }

  std::string visible() {
    std::string out;
    for (int r = 0; r < table.row_count(); ++r) out += table.is_row_hidden(r) ? '0' : '1';
    return out;
  }
  // Applies the filter from every row shown; answers the visible rows.
  std::string apply(int mode, const wchar_t* text, int options = filter_ignore_case) {
    // Every row is shown first, so a case does not depend on what the case before it hid.
    for (int r = 0; r < table.row_count(); ++r) table.row_hidden_set(r, false);
    TableFilter f;
    f.active = true;
    f.mode = mode;
    f.options = options;
    f.first_column = 1;
    f.text.assign_w(text);
    // The answer is dropped, since a case matching all rows rightly changes nothing.
    f.table_filter_apply(table);
    return visible();
  }

  TableControl table;
  MessageBoxRunner old_box_ = nullptr;
};

// One filter run and the rows it must leave. In options, bit 0 ignores case and bit 1 asks for
// whole words, so 3 means both.
struct RowCase {
  int mode;
  const wchar_t* text;
  int options;
  const char* rows;
};

// Simple mode looks in all searched columns: "kansas" hits rows 1 and 2 by City and rows 2 and 3
// by State, giving "11100". The text "put" is found inside "Computer Town", but not with options
// 3, as it is no whole word there. A text of blanks filters nothing. Regular expressions are tried
// on each cell by itself, so "^Kansas$" fits the State cells and not "Kansas City".
TEST_F(TableFilterTest, RowsLeftVisiblePerMode) {
  // In Advanced mode words side by side must all occur, and "|" binds more loosely: "kansas
  // |oregon missouri" means kansas, or oregon with missouri, hence "11100". In Conditional mode
  // "amount < 50" over 40, 60, 3, 50 and 7.5 gives "10101", and the comma in "1,000.5" groups
  // digits. A date without a time compares by day, so "When = #2018/02/23#" takes both 12:00 and
  // 14:00. With a time given, a date-only cell counts as midnight and is not after 13:00 of its
  // day.
  const RowCase cases[] = {
      // Simple: the whole text one phrase, in UTF-16 and 8-bit cells.
      {filter_mode_simple, L"kansas", 1, "11100"},
      {filter_mode_simple, L"Kansas", 0, "11100"},
      {filter_mode_simple, L"kansas", 0, "00000"},
      {filter_mode_simple, L"kansas city", 1, "11000"},
      {filter_mode_simple, L"put", 1, "00001"},
      {filter_mode_simple, L"put", 3, "00000"},
      {filter_mode_simple, L"\u00e4", 1, "00100"},
      {filter_mode_simple, L"oregon", 1, "00001"},
      {filter_mode_simple, L" \t\r\n ", 1, "11111"},
      {filter_mode_simple, L"", 1, "11111"},
      // The index column is not searched.
      {filter_mode_simple, L"#", 1, "00000"},
      // Advanced: words, quoted phrases, exclusion, alternatives.
      {filter_mode_advanced, L"kansas city", 1, "11000"},
      {filter_mode_advanced, L"city kansas", 1, "11000"},
      {filter_mode_advanced, L"\"kansas city\" -missouri", 1, "01000"},
      {filter_mode_advanced, L"wichit\u00e4 |boston", 1, "00110"},
      {filter_mode_advanced, L"wichit\u00e4|boston", 1, "00110"},
      {filter_mode_advanced, L"kansas |oregon missouri", 1, "11100"},
      {filter_mode_advanced, L"-kansas", 1, "00011"},
      {filter_mode_advanced, L"\"\" kansas", 1, "11100"},
      // A leading alternative follows a true start: every row.
      {filter_mode_advanced, L"|boston", 1, "11111"},
      {filter_mode_advanced, L" | boston kansas", 1, "11111"},
      // Regular Expression: caseless with bit 0.
      {filter_mode_regex, L"^W", 0, "00100"},
      {filter_mode_regex, L"^w", 0, "00000"},
      {filter_mode_regex, L"^w", 1, "00100"},
      {filter_mode_regex, L"^Kansas$", 0, "01100"},
      {filter_mode_regex, L"ton$", 1, "00010"},
      // Conditional: numbers, texts, dates and date-times.
      {filter_mode_conditional, L"amount < 50", 1, "10101"},
      {filter_mode_conditional, L"Amount >= 50", 1, "01010"},
      {filter_mode_conditional, L"amount =< 3", 1, "00100"},
      {filter_mode_conditional, L"amount=>60", 1, "01000"},
      {filter_mode_conditional, L"amount != 3", 1, "11011"},
      {filter_mode_conditional, L"amount < 1,000.5", 1, "11111"},
      {filter_mode_conditional, L"amount == 7.5", 1, "00001"},
      {filter_mode_conditional, L"State = \"Kansas\"", 1, "01100"},
      {filter_mode_conditional, L"State <> \"Kansas\"", 1, "10011"},
      {filter_mode_conditional, L"When > #2018/02/23 13:00:00#", 1, "01101"},
      {filter_mode_conditional, L"When = #2018/02/23#", 1, "11000"},
      {filter_mode_conditional, L"  When < #2018/02/23#  ", 1, "00010"},
      // Cells holding a date alone have that date (a null time: midnight).
      {filter_mode_conditional, L"Day = #2018/02/23#", 1, "10010"},
      {filter_mode_conditional, L"Day == #2018-02-23#", 1, "10010"},
      {filter_mode_conditional, L"Day < #2018/02/23#", 1, "01000"},
      {filter_mode_conditional, L"Day > #2018/02/23#", 1, "00101"},
      {filter_mode_conditional, L"Day <> #2018/02/23#", 1, "01101"},
      {filter_mode_conditional, L"Day >= #2018/02/24#", 1, "00101"},
      {filter_mode_conditional, L"Day <= #2018/02/23#", 1, "11010"},
      {filter_mode_conditional, L"Day > #2018/02/23 13:00:00#", 1, "00101"},
      {filter_mode_conditional, L"Day = #2018/02/23 00:00:00#", 1, "10010"},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(narrow_w(wide(c.text)) + " mode " + std::to_string(c.mode));
    EXPECT_EQ(apply(c.mode, c.text, c.options), c.rows);
  }
  // Every text above is valid, so no case may have raised a message.
  EXPECT_TRUE(FilterBoxes::seen.empty());
}

// The return value tells whether the visibility of some row changed, not whether the filter
// matched anything.
TEST_F(TableFilterTest, AnswersWhetherARowChangedAndShowsAllWhenInactive) {
  TableFilter f;
  f.active = true;
  f.first_column = 1;
  f.text.assign_w(L"kansas");
  EXPECT_TRUE(f.table_filter_apply(table));
  EXPECT_EQ(visible(), "11100");
  // The same filter again finds the rows already as it wants them, so it answers false.
  EXPECT_FALSE(f.table_filter_apply(table));
  f.active = false;
  // Switching the filter off shows the two hidden rows again, which counts as a change.
  EXPECT_TRUE(f.table_filter_apply(table));
  EXPECT_EQ(visible(), "11111");
  // Rows before first_row are left alone.
  f.active = true;
  // Filtering now starts at the fourth row; rows 4 and 5 have no "kansas" and are hidden, which
  // makes the answer true.
  f.first_row = 3;
  EXPECT_TRUE(f.table_filter_apply(table));
  EXPECT_EQ(visible(), "11100");
}

TEST_F(TableFilterTest, DefaultsAfterConstruction) {
  TableFilter f;
  EXPECT_FALSE(f.active);
  EXPECT_EQ(f.mode, 0);
  // Only bit 0 is set: a new filter ignores case and also finds parts of words.
  EXPECT_EQ(f.options, 1);
  EXPECT_EQ(f.first_row, 0);
  EXPECT_EQ(f.first_column, 0);
  EXPECT_EQ(f.width, 23);
  EXPECT_TRUE(f.text.is_empty());
}

TEST_F(TableFilterTest, ErrorsAreToldAndChangeNoRow) {
  // Among the less obvious cases, a lone "!" is no operator, February 30 is refused although its
  // form is right, and a minus sign does not start a number. The column name "%s%n%d" must come
  // back in the message letter for letter, which shows it is not read as a format string.
  struct ErrorCase {
    int mode;
    const wchar_t* text;
    const char* box;
  } cases[] = {
      {filter_mode_conditional, L"= 5", "Conditional Filter|The filter must begin with the column name."},
      {filter_mode_conditional, L"amount 5",
       "Conditional Filter|A conditional operator must follow the column name.  Examples:  = < > <= >= <>"},
      {filter_mode_conditional, L"amount ! 5",
       "Conditional Filter|A conditional operator must follow the column name.  Examples:  = < > <= >= <>"},
      {filter_mode_conditional, L"State = \"Kansas", "Conditional Filter|No terminating quote mark found."},
      {filter_mode_conditional, L"When > #2018/02/23", "Conditional Filter|No terminating # found."},
      {filter_mode_conditional, L"When > #2018/02/30#", "Conditional Filter|The date is not valid syntax."},
      {filter_mode_conditional, L"When > #soon#", "Conditional Filter|The date is not valid syntax."},
      {filter_mode_conditional, L"amount < -5",
       "Conditional Filter|Number, quoted string, or date enclosed in #'s expected."},
      {filter_mode_conditional, L"amount <",
       "Conditional Filter|Number, quoted string, or date enclosed in #'s expected."},
      {filter_mode_conditional, L"amount < 5 x", "Conditional Filter|No more characters expected."},
      {filter_mode_conditional, L"Price < 5", "Conditional Filter|The column \"Price\" does not exist."},
      {filter_mode_conditional, L"%s%n%d < 5", "Conditional Filter|The column \"%s%n%d\" does not exist."},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(narrow_w(wide(c.text)));
    // Emptied per case, so the comparison below also proves that exactly one box came up.
    FilterBoxes::seen.clear();
    // One row is hidden beforehand, so "11101" afterwards shows that the failed filter neither hid
    // a row nor brought this one back.
    table.row_hidden_set(3, true);
    TableFilter f;
    f.active = true;
    f.mode = c.mode;
    f.first_column = 1;
    f.text.assign_w(c.text);
    EXPECT_FALSE(f.table_filter_apply(table));
    EXPECT_EQ(visible(), "11101");
    EXPECT_EQ(FilterBoxes::seen, std::vector<std::string>{c.box});
  }
}

TEST_F(TableFilterTest, RegexThatDoesNotCompileIsToldWithTheCompilersMessage) {
  table.row_hidden_set(3, true);
  TableFilter f;
  f.active = true;
  f.mode = filter_mode_regex;
  // An opening bracket without its closing one does not compile as a regular expression.
  f.text.assign_w(L"[");
  EXPECT_FALSE(f.table_filter_apply(table));
  EXPECT_EQ(visible(), "11101");
  ASSERT_EQ(FilterBoxes::seen.size(), 1u);
  // rfind with position 0 is a test for the start of the string. The code and the message behind
  // it come from the regex compiler and are left open.
  EXPECT_EQ(FilterBoxes::seen[0].rfind("Error|Error in regular expression.\r\n\r\nCode ", 0), 0u) << FilterBoxes::seen[0];
}

// ---- phrases in 8-bit cells ----

// A table of 8-bit cells in one code page; the rows a Simple or Advanced
// filter leaves visible.
std::string bytes_filtered(int code_page, const std::vector<std::string>& cells, int mode, const wchar_t* text,
                           int options = 0) {
  // A table without an index column, so the filter's default first_column of 0 already covers the
  // text.
  TableControl t;
  // Decides how the bytes of the cells are read as characters.
  t.code_page = code_page;
  t.column_add("Text", 0, 1.0);
  t.add_rows(static_cast<int>(cells.size()), 0);
  for (size_t r = 0; r < cells.size(); ++r) {
    String cell;
    // Takes pointer and length, so the bytes go in as they are, including those above 0x7F.
    cell.assign(cells[r].data(), static_cast<int>(cells[r].size()));
    t.cell_text_set(static_cast<int>(r), 0, cell);
  }
  TableFilter f;
  f.active = true;
  f.mode = mode;
  f.options = options;
  f.text.assign_w(text);
  f.table_filter_apply(t);
  std::string out;
  for (int r = 0; r < t.row_count(); ++r) out += t.is_row_hidden(r) ? '0' : '1';
  return out;
}

// A phrase the code page lacks occurs in no 8-bit cell (its "?" is not a
// literal "?"), and in a double-byte code page a phrase is found only
// where a character starts (never in a trail byte).
TEST_F(TableFilterTest, PhrasesInEightBitCellsAreSearchedByCharacters) {
  // In code page 932 U+30BD is the two bytes 83 5C, and 5C alone is the backslash. A search by
  // bytes would find "\\" in all three cells; by characters it is in the last two only, giving
  // "011", and "-\\" gives the reverse, "100". In 1252 U+0416 has no byte: searching for it finds
  // nothing, excluding it keeps every row, and "?" matches just the cell with a real question
  // mark.
  struct Case {
    int code_page;
    int mode;
    const wchar_t* text;
    const char* rows;
  } cases[] = {
      {1252, filter_mode_simple, L"\u0416", "000"},
      {1252, filter_mode_simple, L"a\u0416b", "000"},
      {1252, filter_mode_simple, L"?", "100"},
      {1252, filter_mode_advanced, L"-\u0416", "111"},
      {1252, filter_mode_advanced, L"\u0416 |plain", "010"},
      {932, filter_mode_simple, L"\\", "011"},
      {932, filter_mode_simple, L"\u30BD", "100"},
      {932, filter_mode_simple, L"\u30BD\\", "000"},
      {932, filter_mode_simple, L"x\u30BD", "100"},
      {932, filter_mode_advanced, L"-\\", "100"},
      {932, filter_mode_simple, L"\u30BE", "000"},
  };
  const std::vector<std::string> cells_1252 = {"a?b", "plain", "\xE9t\xE9"};
  // The first cell is x followed by U+30BD, so its last byte looks like a backslash without being
  // one.
  const std::vector<std::string> cells_932 = {"x\x83\x5C", "a\\b", "\\"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code_page) + " " + narrow_w(wide(c.text)));
    EXPECT_EQ(bytes_filtered(c.code_page, c.code_page == 932 ? cells_932 : cells_1252, c.mode, c.text), c.rows);
  }
}

// Generated cells and phrases (fixed seed) from characters of both code
// pages, some that the code page lacks: a row is visible exactly when the
// phrase occurs in the cell's characters.
TEST_F(TableFilterTest, GeneratedPhrasesMatchTheCellsCharacters) {
  // One character as a UTF-16 unit and as bytes in both code pages; a null pointer means that the
  // code page lacks it.
  struct Char {
    const wchar_t* unit;
    const char* bytes_932;
    const char* bytes_1252;
  };
  const Char chars[] = {{L"a", "a", "a"},           {L"\\", "\\", "\\"},          {L"?", "?", "?"},
                        {L"\u30BD", "\x83\x5C", nullptr}, {L"\u3042", "\x82\xA0", nullptr}, {L"\u00E9", nullptr, "\xE9"},
                        {L"\u0416", nullptr, nullptr},    {L"@", "@", "@"}};
  // The standard fixes the numbers mt19937 yields for a seed, and taking them with % avoids the
  // library's distributions, whose results may differ. A failing round therefore comes back the
  // same on the next run.
  std::mt19937 random(173);
  for (int round = 0; round < 150; ++round) {
    const int code_page = round % 2 ? 932 : 1252;
    std::vector<std::string> cells;
    std::vector<std::wstring> cells_w;
    for (int r = 0; r < 12; ++r) {
      std::string cell;
      std::wstring cell_w;
      // Zero to six characters, so empty cells occur too.
      const int n = static_cast<int>(random() % 7);
      for (int i = 0; i < n; ++i) {
        const Char& c = chars[random() % (sizeof chars / sizeof chars[0])];
        const char* bytes = code_page == 932 ? c.bytes_932 : c.bytes_1252;
        // A character the code page lacks is left out of both forms, which keeps the bytes and the
        // expected text in step.
        if (!bytes) continue;
        cell += bytes;
        cell_w += c.unit;
      }
      cells.push_back(cell);
      cells_w.push_back(cell_w);
    }
    std::wstring phrase;
    // At least one character, because an empty phrase would filter nothing and leave every row
    // visible.
    const int n = 1 + static_cast<int>(random() % 3);
    // Unlike the cells, the phrase may hold characters the code page lacks; then no cell contains
    // it and every row is expected hidden.
    for (int i = 0; i < n; ++i) phrase += chars[random() % (sizeof chars / sizeof chars[0])].unit;
    std::string expected;
    // The expected rows come from a search in UTF-16, where each of these characters is one unit,
    // so a match cannot start inside a character.
    for (const std::wstring& w : cells_w) expected += w.find(phrase) != std::wstring::npos ? '1' : '0';
    SCOPED_TRACE(std::to_string(code_page) + " phrase " + narrow_w(wide(phrase.c_str())));
    // Runs with options 0, since find distinguishes case as well. The first wrong round ends the
    // test.
    ASSERT_EQ(bytes_filtered(code_page, cells, filter_mode_simple, phrase.c_str()), expected);
  }
}

// ---- Filter Settings ----

struct DialogSeen {
  bool focus_first = false;
  std::vector<bool> radios;
  bool case_checked = false, whole_checked = false, case_enabled = false, whole_enabled = false,
       auto_enabled = false;
  std::string width;
  bool has_help = false;
};

// For tests that drive the settings dialog through the static start_script.
class FilterSettingsTest : public TableFilterTest {
 protected:
  void TearDown() override {
    // The script is static and would otherwise run in dialogs opened by later tests.
    FilterSettingsDialog::start_script = nullptr;
    TableFilterTest::TearDown();
  }
};

TEST_F(FilterSettingsTest, PresetsFromTheFilterAndEnabledStatesFollowTheChoices) {
  // The case box is usable except in Conditional mode, whole words only in Simple and Advanced.
  // Auto complete does not depend on the mode: it is disabled just when dont_remember is set.
  struct Case {
    int mode;
    int options;
    bool dont_remember;
    bool case_enabled, whole_enabled, auto_enabled;
  } cases[] = {
      {filter_mode_simple, 1, false, true, true, true},
      {filter_mode_advanced, 2, true, true, true, false},
      {filter_mode_regex, 0, false, true, false, true},
      {filter_mode_conditional, 3, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    TableFilter f;
    f.mode = c.mode;
    f.options = c.options;
    f.width = 31;
    f.dont_remember = c.dont_remember;
    // The script captures nothing, so it hands its findings to the test through a static.
    static DialogSeen seen;
    // Reset per case, since radios is appended to and would still hold the four values of the case
    // before.
    seen = DialogSeen();
    FilterSettingsDialog::start_script = [](FilterSettingsDialog& d) {
      // The focus is expected on the first radio whichever mode is checked.
      seen.focus_first = d.form.focus_control == d.mode_radios[0];
      for (RadioControl* r : d.mode_radios) seen.radios.push_back(r->is_checked());
      seen.case_checked = d.case_box->is_checked();
      seen.whole_checked = d.whole_word_box->is_checked();
      seen.case_enabled = enabled(d.case_box);
      seen.whole_enabled = enabled(d.whole_word_box);
      seen.auto_enabled = enabled(d.auto_complete_box);
      // Kept in a variable so that the text is still alive while its characters are copied.
      const String w = d.width_box->text_get();
      seen.width.assign(w.c_str(), w.length);
      d.command_post(form_command_cancel);
    };
    EXPECT_FALSE(f.edit_settings(nullptr, nullptr, String(), "filter settings"));
    EXPECT_TRUE(seen.focus_first);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(seen.radios[i], i == c.mode) << i;
    // The case box is the reverse of bit 0, while the whole-word box follows bit 1. Options 2 thus
    // checks both boxes, and options 1 neither.
    EXPECT_EQ(seen.case_checked, (c.options & 1) == 0);
    EXPECT_EQ(seen.whole_checked, (c.options & 2) != 0);
    EXPECT_EQ(seen.case_enabled, c.case_enabled);
    EXPECT_EQ(seen.whole_enabled, c.whole_enabled);
    EXPECT_EQ(seen.auto_enabled, c.auto_enabled);
    EXPECT_EQ(seen.width, "31");
    // Cancel changed nothing.
    EXPECT_EQ(f.mode, c.mode);
    EXPECT_EQ(f.options, c.options);
    EXPECT_EQ(f.width, 31);
  }
}

TEST_F(FilterSettingsTest, ChoicesChangeTheStatesAndOkStoresThem) {
  TableFilter f;
  // Both start with the opposite of the expected value, so the test fails if the script does not
  // run.
  static bool whole_after_regex = true, auto_after_dont = true;
  FilterSettingsDialog::start_script = [](FilterSettingsDialog& d) {
    d.mode_radios[filter_mode_regex]->check_set(true, 0);
    // Read right after the radio changes, because a later choice enables the box again: Advanced
    // mode allows whole words.
    whole_after_regex = enabled(d.whole_word_box);
    d.mode_radios[filter_mode_advanced]->check_set(true, 0);
    d.case_box->check_set(true, 0);
    d.whole_word_box->check_set(true, 0);
    d.dont_remember_box->check_set(true, 0);
    auto_after_dont = enabled(d.auto_complete_box);
    d.width_box->text_set("40");
    d.command_post(form_command_ok);
  };
  EXPECT_TRUE(f.edit_settings(nullptr, nullptr, String(), "filter settings"));
  EXPECT_FALSE(whole_after_regex);
  EXPECT_FALSE(auto_after_dont);
  EXPECT_EQ(f.mode, filter_mode_advanced);
  // Checking the case box cleared the default bit 0 and the whole-word box set bit 1, so only
  // filter_whole_word is left.
  EXPECT_EQ(f.options, filter_whole_word);
  EXPECT_EQ(f.width, 40);
  EXPECT_TRUE(f.dont_remember);
  // Choosing not to remember also stores auto_complete as off.
  EXPECT_FALSE(f.auto_complete);
}

TEST_F(FilterSettingsTest, HelpOnlyWithAHelpFile) {
  for (bool with_file : {false, true}) {
    TableFilter f;
    static bool has_help = false;
    FilterSettingsDialog::start_script = [](FilterSettingsDialog& d) {
      // A static is initialised only once, so the flag is cleared for each of the two runs.
      has_help = false;
      for (int i = 0; i < d.form.count(); ++i) {
        Control* c = d.form.control_at(i);
        // control_at may yield null here; an empty caption then stands in and does not match.
        const String caption = c ? c->text_get() : String();
        if (std::string(caption.c_str(), caption.length) == "Help") has_help = true;
      }
      d.command_post(form_command_cancel);
    };
    f.edit_settings(nullptr, nullptr, with_file ? String("tabrellex.qxh") : String(), "filter settings");
    EXPECT_EQ(has_help, with_file);
  }
}

// Each mode's examples stand beside its radio, in one column with the other
// modes' examples: an example's label starts no lower than its mode's line
// and stays clear of the modes before and after it, and every label has the
// same left edge, right of the radios' own.
TEST_F(FilterSettingsTest, ExamplesStandBesideTheirModesInOneColumn) {
  struct Example {
    int mode;
    int left, top, bottom;
  };
  static std::vector<Example> examples;
  static Rect radios[4];
  // The list is static and filled by appending, so it starts out empty here.
  examples.clear();
  FilterSettingsDialog::start_script = [](FilterSettingsDialog& d) {
    // Lays the controls out before their rectangles are read.
    d.arrange();
    for (int i = 0; i < 4; ++i) radios[i] = d.mode_radios[i]->rect;
    for (int i = 0; i < d.form.count(); ++i) {
      Control* c = d.form.control_at(i);
      const String t = c ? c->text_get() : String();
      std::string text(t.c_str(), t.length);
      if (text.find("Example:") == std::string::npos) continue;
      // Tells an example's mode by a word in its text: "kansas" for 1, "aeiou" for 2, otherwise 3.
      // Mode 0 is not produced, so radios[e.mode - 1] below stays within the array.
      int mode = text.find("kansas") != std::string::npos ? 1 : text.find("aeiou") != std::string::npos ? 2 : 3;
      examples.push_back({mode, c->rect.left, c->rect.top, c->rect.bottom});
    }
    d.command_post(form_command_cancel);
  };
  TableFilter f;
  f.edit_settings(nullptr, nullptr, String(), "filter settings");
  // An assertion, because the loop compares every label with examples[0].
  ASSERT_GE(examples.size(), 3u);
  for (const Example& e : examples) {
    SCOPED_TRACE(e.mode);
    EXPECT_GT(e.top, radios[e.mode - 1].bottom) << "beside the mode before";
    EXPECT_LE(e.top, radios[e.mode].bottom) << "below its mode";
    // Mode 3 is the last of the four radios and has none after it to stay clear of.
    if (e.mode < 3) {
      EXPECT_LT(e.bottom, radios[e.mode + 1].top) << "beside the next mode";
    }
    EXPECT_EQ(e.left, examples[0].left) << "out of the examples' column";
    EXPECT_GT(e.left, radios[e.mode].left) << "not beside its mode";
  }
}

}  // namespace
