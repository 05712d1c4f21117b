// TableControl CSV export: the file's bytes per encoding (mark, separator,
// line end), quoting, storage order, hidden and selected rows, excluded
// columns, cell values, the dialog's answers and the messages, with the
// export dialog, the report and the message box answered by fakes.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "qx/core/string_stream.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/stdcontrols/table_export.h"
#include "qx/window/error_box.h"

namespace {

// A byte literal with its zero bytes.
template <size_t N>
std::string csv_bin(const char (&text)[N]) {
  // N counts the literal's own closing zero, which is left out; zeros inside are kept.
  // csv_bin("\0,") therefore gives 2 bytes.
  return std::string(text, N - 1);
}

// Takes the length from the String, since UTF-16 bytes hold zeros, and gives an empty result when
// data is null.
std::string csv_bytes_of(const String& s) { return std::string(s.data ? s.data : "", s.length); }

String csv_test_wide(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}

// Keeps the low byte of each unit, so it suits texts whose characters fit one byte, such as
// captions and messages.
std::string csv_test_narrow(const String& w) {
  std::string out;
  for (int i = 0; i < w.length_w(); ++i) out += static_cast<char>(w.c_str_w()[i]);
  return out;
}

// A ByteSink counting its writes.
struct CsvCountingSink : ByteSink {
  std::string bytes;
  int writes = 0;
  bool fail = false;
  bool write(const void* data, int n) override {
    // Counted before the failure answer, so a test can see how many times a broken sink was tried.
    ++writes;
    if (fail) return false;
    bytes.append(static_cast<const char*>(data), static_cast<size_t>(n));
    return true;
  }
};

// Columns "a" (text), "b" (text), "n" (integer, blank default), "c"
// (checkbox); rows: {"x", "y", 7, checked}, {"p,q", "", blank, not}.
void csv_table_make(TableControl& t) {
  t.column_add("a", 0, 1.0);
  t.column_add("b", 0, 1.0);
  // The blank default leaves this cell empty in row 1, which gets a text in column "a" and nothing
  // else.
  t.column_add_integer("n", 0, 1.0, TABLE_INT_BLANK);
  t.column_add_checkbox("c", 0, 1.0);
  t.add_rows(2, 0);
  t.cell_text_set(0, 0, "x");
  t.cell_text_set(0, 1, "y");
  t.cell_int_set(0, 2, 7);
  t.cell_checked_set(0, 3, true);
  t.cell_text_set(1, 0, "p,q");
}

struct CsvBodyCase {
  const char* name;
  int encoding;
  std::vector<int> columns;
  bool names;
  std::string expected;
};

// Checks the body alone: table_csv_write adds no byte order mark, as the utf8 case shows. A
// checked box is written as X, while an unchecked one and a blank integer are both empty fields,
// so the second row ends in three commas.
TEST(TableCsvExport, BodyBytesPerEncoding) {
  const CsvBodyCase cases[] = {
      {"ansi", TABLE_CSV_ANSI, {0, 1, 2, 3}, true, "a,b,n,c\r\nx,y,7,X\r\n\"p,q\",,,\r\n"},
      {"utf8", TABLE_CSV_UTF8, {0, 1}, true, "a,b\r\nx,y\r\n\"p,q\",\r\n"},
      {"utf16le", TABLE_CSV_UTF16LE, {0, 1}, false, csv_bin("x\0,\0y\0\r\0\n\0\"\0p\0,\0q\0\"\0,\0\r\0\n\0")},
      {"utf16be", TABLE_CSV_UTF16BE, {1}, true, csv_bin("\0b\0\r\0\n\0y\0\r\0\n\0\r\0\n")},
      {"no columns", TABLE_CSV_UTF8, {}, true, "\r\n\r\n\r\n"},
      {"no columns, no names", TABLE_CSV_ANSI, {}, false, "\r\n\r\n"},
  };
  // With no columns a line end is still written per line: three with the name line, two without
  // it.
  for (const CsvBodyCase& c : cases) {
    TableControl t;
    csv_table_make(t);
    TableCsvWrite request;
    request.encoding = c.encoding;
    request.columns = c.columns;
    request.names = c.names;
    request.code_page = 1252;
    CsvCountingSink sink;
    EXPECT_TRUE(table_csv_write(t, sink, request)) << c.name;
    EXPECT_EQ(sink.bytes, c.expected) << c.name;
  }
}

TEST(TableCsvExport, FramePerEncoding) {
  struct FrameCase {
    int encoding;
    std::string mark, separator, line_end;
  } cases[] = {
      {TABLE_CSV_ANSI, "", ",", "\r\n"},
      {TABLE_CSV_UTF8, "\xEF\xBB\xBF", ",", "\r\n"},
      {TABLE_CSV_UTF16LE, "\xFF\xFE", csv_bin(",\0"), csv_bin("\r\0\n\0")},
      {TABLE_CSV_UTF16BE, "\xFE\xFF", csv_bin("\0,"), csv_bin("\0\r\0\n")},
  };
  for (const FrameCase& c : cases) {
    // Separator and line end come already encoded, so the writer can copy them as bytes: a comma
    // is 2C 00 in UTF-16LE and 00 2C in UTF-16BE.
    TableCsvFrame f = table_csv_frame(c.encoding);
    EXPECT_EQ(csv_bytes_of(f.mark), c.mark) << c.encoding;
    EXPECT_EQ(csv_bytes_of(f.separator), c.separator) << c.encoding;
    EXPECT_EQ(csv_bytes_of(f.line_end), c.line_end) << c.encoding;
  }
}

// Quotes are put around a field that holds a quote, tab, semicolon, bar or line break, that begins
// or ends with a blank, or that begins with ' or #. A quote inside is doubled, so a"b becomes
// "a""b". A lone LF in a cell is written as CR LF.
TEST(TableCsvExport, QuotingAndConversion) {
  struct QuoteCase {
    const wchar_t* text;
    int encoding;
    std::string field;
  } cases[] = {
      {L"a\"b", TABLE_CSV_ANSI, "\"a\"\"b\""},
      {L"a\tb", TABLE_CSV_ANSI, "\"a\tb\""},
      {L"a;b", TABLE_CSV_ANSI, "\"a;b\""},
      {L"a|b", TABLE_CSV_ANSI, "\"a|b\""},
      {L" a", TABLE_CSV_ANSI, "\" a\""},
      {L"a ", TABLE_CSV_ANSI, "\"a \""},
      {L"'a", TABLE_CSV_ANSI, "\"'a\""},
      {L"#a", TABLE_CSV_ANSI, "\"#a\""},
      {L"a\nb", TABLE_CSV_ANSI, "\"a\r\nb\""},
      {L"\u20AC\u03A9", TABLE_CSV_ANSI, "\x80?"},
      {L"\u00E9", TABLE_CSV_UTF8, "\xC3\xA9"},
      {L"\u00E9", TABLE_CSV_UTF16BE, csv_bin("\0\xE9")},
  };
  for (const QuoteCase& c : cases) {
    TableControl t;
    t.column_add_w(L"h", 0, 1.0);
    t.add_rows(1, 0);
    // The cell holds UTF-16, so the request's encoding decides the bytes: in 1252 the euro sign is
    // 80 and the omega has no byte and turns into "?".
    t.cell_text_w_set(0, 0, csv_test_wide(c.text));
    TableCsvWrite request;
    request.encoding = c.encoding;
    request.columns = {0};
    request.names = false;
    request.code_page = 1252;
    CsvCountingSink sink;
    table_csv_write(t, sink, request);
    // Taken from the frame so that the cases can list the field alone, whatever the encoding.
    std::string line_end = csv_bytes_of(table_csv_frame(c.encoding).line_end);
    EXPECT_EQ(sink.bytes, c.field + line_end) << csv_test_narrow(csv_test_wide(c.text));
  }
}

TEST(TableCsvExport, NameLineKeepsLineBreaks) {
  TableControl t;
  t.column_add("two\nlines", 0, 1.0);
  TableCsvWrite request;
  request.columns = {0};
  request.code_page = 1252;
  CsvCountingSink sink;
  table_csv_write(t, sink, request);
  // The LF in a column name stays a single byte, unlike one in a cell; it still causes the quotes.
  // The table has no rows, so the name line is the whole output.
  EXPECT_EQ(sink.bytes, "\"two\nlines\"\r\n");
}

TEST(TableCsvExport, StorageOrderHiddenAndSelectedRows) {
  TableControl t;
  t.column_add("v", 0, 1.0);
  t.add_rows(4, 0);
  const char* texts[] = {"b", "d", "a", "c"};
  for (int r = 0; r < 4; ++r) t.cell_text_set(r, 0, texts[r]);
  // Sorting changes the display order alone. The export must still follow storage, b, d, c, with a
  // left out because its row is hidden.
  t.sort_set(0, false, false);
  t.multi_row_selection_mode_set();
  t.row_selected_set(1, true, 0);
  t.row_selected_set(2, true, 0);
  t.row_hidden_set(2, true);
  TableCsvWrite request;
  request.columns = {0};
  request.names = false;
  request.code_page = 1252;
  CsvCountingSink all;
  table_csv_write(t, all, request);
  EXPECT_EQ(all.bytes, "b\r\nd\r\nc\r\n");
  request.selected_only = true;
  CsvCountingSink selected;
  table_csv_write(t, selected, request);
  // Rows 1 and 2 are both selected, but row 2 is hidden, and being selected does not bring it
  // back.
  EXPECT_EQ(selected.bytes, "d\r\n");
}

TEST(TableCsvExport, BufferedWritesAndWriteFailure) {
  TableControl t;
  t.column_add("v", 0, 1.0);
  const int rows = 100000;
  t.add_rows(rows, 0);
  for (int r = 0; r < rows; ++r) t.cell_text_set(r, 0, "some text of a row");
  TableCsvWrite request;
  request.columns = {0};
  request.code_page = 1252;
  CsvCountingSink sink;
  ASSERT_TRUE(table_csv_write(t, sink, request));
  // A row takes 18 characters and CR LF, so the file has 100000 * 20 + 3 = 2000003 bytes. Divided
  // by 65536 that is 30, which allows 32 writes; writing row by row would need 100000.
  EXPECT_LE(sink.writes, static_cast<int>(sink.bytes.size() / 65536) + 2);
  CsvCountingSink failing;
  failing.fail = true;
  EXPECT_FALSE(table_csv_write(t, failing, request));
  // The first failed write ends the export, with no further attempt on the remaining rows.
  EXPECT_EQ(failing.writes, 1);
}

// ---- the whole export with its dialog, file and messages ----

struct CsvExportFakes {
  static inline TableCsvExportChoice seen;
  static inline bool answer = true;
  static inline std::vector<int> uncheck;
  static inline int encoding = 0;
  static inline bool names_checked = true;
  static inline std::vector<std::string> boxes;
  static inline std::vector<std::string> reports;
  // Plays the user of the dialog. It first copies what the export offered, so that tests can check
  // the offer apart from the answer.
  static bool ask(TableControl& table, TableCsvExportChoice& choice) {
    seen = choice;
    // These are places in the offered list, not column numbers of the table; the two differ once a
    // column is kept from export.
    for (int i : uncheck) choice.checked[i] = 0;
    choice.encoding = encoding;
    // The choice to leave out the names is made only when the dialog was asked to offer it.
    if ((choice.export_flags & TABLE_EXPORT_NAMES_OFFERED) && !names_checked)
      choice.export_flags |= TABLE_EXPORT_NO_NAMES;
    return answer;
  }
  // Records caption and text as one string and answers with the first button, so no test waits for
  // a click.
  static int box(const MessageBoxRequest& r) {
    boxes.push_back(csv_test_narrow(r.caption) + ": " + csv_test_narrow(r.text));
    return box_button_first;
  }
  static void report(FormWindow*, const String& path_w, const String& caption_w, const String&) {
    reports.push_back(csv_test_narrow(caption_w));
  }
};

class TableCsvExportFile : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    path_ = std::wstring(dir) + L"qx_table_export_test.csv";
    // The whole set of hooks is copied, so TearDown restores it in one assignment, including hooks
    // that this fixture does not replace.
    previous_hooks_ = dialog_hooks;
    dialog_hooks.table_csv_export_ask = CsvExportFakes::ask;
    dialog_hooks.export_result_report = CsvExportFakes::report;
    previous_box_ = message_box_hook_set(CsvExportFakes::box);
    CsvExportFakes::answer = true;
    CsvExportFakes::uncheck.clear();
    CsvExportFakes::encoding = 0;
    CsvExportFakes::names_checked = true;
    CsvExportFakes::boxes.clear();
    CsvExportFakes::reports.clear();
  }
  void TearDown() override {
    dialog_hooks = previous_hooks_;
    message_box_hook_set(previous_box_);
    // A test that wrote no file makes this call fail, which does no harm; otherwise the next test
    // would find the old file.
    DeleteFileW(path_.c_str());
  }
  String path() { return csv_test_wide(path_.c_str()); }
  std::string file_bytes() {
    std::string out;
    HANDLE h = CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // A word in place of an empty string, so that a file never created can be told from one
    // created with nothing in it.
    if (h == INVALID_HANDLE_VALUE) return "<missing>";
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(h, buffer, sizeof buffer, &n, nullptr) && n > 0) out.append(buffer, n);
    CloseHandle(h);
    return out;
  }
  std::wstring path_;
  DialogHooks previous_hooks_;
  MessageBoxRunner previous_box_ = nullptr;
};

TEST_F(TableCsvExportFile, WholeFilePerEncoding) {
  // The mark is a separate literal where an "a" follows it, because \xBF and \xFE would otherwise
  // take the next hex letters into the same escape.
  struct FileCase {
    int encoding;
    std::string bytes;
  } cases[] = {
      {TABLE_CSV_ANSI, "a,b\r\nx,y\r\n"},
      {TABLE_CSV_UTF8, "\xEF\xBB\xBF" "a,b\r\nx,y\r\n"},
      {TABLE_CSV_UTF16LE, csv_bin("\xFF\xFE" "a\0,\0b\0\r\0\n\0x\0,\0y\0\r\0\n\0")},
      {TABLE_CSV_UTF16BE, csv_bin("\xFE\xFF\0a\0,\0b\0\r\0\n\0x\0,\0y\0\r\0\n")},
  };
  for (const FileCase& c : cases) {
    TableControl t;
    t.column_add("a", 0, 1.0);
    t.column_add("b", 0, 1.0);
    t.add_rows(1, 0);
    t.cell_text_set(0, 0, "x");
    t.cell_text_set(0, 1, "y");
    CsvExportFakes::encoding = c.encoding;
    t.export_csv(path(), TABLE_EXPORT_DIALOG_FLAGS);
    EXPECT_EQ(file_bytes(), c.bytes) << c.encoding;
    // The encoding chosen in the dialog is kept in the table and becomes the one preselected next
    // time.
    EXPECT_EQ(t.value_text_encoding, c.encoding);
  }
  // One success report for each of the four files, and no message box.
  EXPECT_EQ(CsvExportFakes::reports, std::vector<std::string>(4, "Export To CSV File"));
  EXPECT_TRUE(CsvExportFakes::boxes.empty());
}

TEST_F(TableCsvExportFile, DialogChoices) {
  TableControl t;
  t.column_add("a", 0, 1.0);
  t.column_add("hidden from export", COLUMN_NO_CSV_EXPORT, 1.0);
  t.column_add("b", 0, 1.0);
  t.add_rows(2, 0);
  t.cell_text_set(0, 0, "1");
  t.cell_text_set(0, 2, "2");
  t.cell_text_set(1, 0, "3");
  t.value_text_encoding = TABLE_CSV_UTF8;
  // The offered columns, the selected-rows option only with a selected row
  // in mode 2, the encoding as preselected.
  CsvExportFakes::encoding = TABLE_CSV_ANSI;
  // Place 0 in the offer is column "a", so column 2 alone is written: "2" for the first row and an
  // empty line for the second.
  CsvExportFakes::uncheck = {0};
  CsvExportFakes::names_checked = false;
  t.export_csv(path(), TABLE_EXPORT_DIALOG_FLAGS);
  ASSERT_EQ(CsvExportFakes::seen.columns, (std::vector<int>{0, 2}));
  // names_w runs parallel to the offered columns, so its entry 1 belongs to column 2 of the table.
  EXPECT_EQ(csv_test_narrow(CsvExportFakes::seen.names_w[1]), "b");
  EXPECT_FALSE(CsvExportFakes::seen.selected_only_offered);
  EXPECT_TRUE(CsvExportFakes::seen.encoding_offered);
  EXPECT_EQ(CsvExportFakes::seen.encoding, TABLE_CSV_UTF8);
  EXPECT_EQ(file_bytes(), "2\r\n\r\n");
  t.multi_row_selection_mode_set();
  t.row_selected_set(1, true, 0);
  // With the encoding fixed the dialog does not offer it. The fake still answers ANSI, and that
  // answer must be ignored: the table's setting stays, and the file begins with the UTF-16LE mark.
  t.table_flags |= TABLE_EXPORT_ENCODING_FIXED;
  t.value_text_encoding = TABLE_CSV_UTF16LE;
  t.export_csv(path(), TABLE_EXPORT_DIALOG_FLAGS);
  EXPECT_TRUE(CsvExportFakes::seen.selected_only_offered);
  EXPECT_FALSE(CsvExportFakes::seen.encoding_offered);
  EXPECT_EQ(t.value_text_encoding, TABLE_CSV_UTF16LE);
  EXPECT_EQ(file_bytes().substr(0, 2), "\xFF\xFE");
}

TEST_F(TableCsvExportFile, CancelledAndUncreatable) {
  TableControl t;
  t.column_add("a", 0, 1.0);
  CsvExportFakes::answer = false;
  t.export_csv(path(), TABLE_EXPORT_DIALOG_FLAGS);
  // Cancelling must end the export before the file is created, not leave an empty one.
  EXPECT_EQ(file_bytes(), "<missing>");
  CsvExportFakes::answer = true;
  t.export_csv(csv_test_wide(L"Q:\\no such folder\\x.csv"), TABLE_EXPORT_DIALOG_FLAGS);
  ASSERT_EQ(CsvExportFakes::boxes.size(), 1u);
  // Searching backwards from position 0 finds a match at the start alone, so this tests the
  // beginning of the message and leaves the rest open.
  EXPECT_EQ(CsvExportFakes::boxes[0].rfind("Export To CSV File: Failed to create export file \"Q:\\no such folder\\x.csv\".\r\n", 0), 0u)
      << CsvExportFakes::boxes[0];
  EXPECT_TRUE(CsvExportFakes::reports.empty());
}

// A table whose cell hook writes the file itself.
struct CsvHookTable : TableControl {
  // Answering true tells the export that the rows are dealt with, so it writes none itself.
  bool export_cell_hook(uint32_t& field_flags, int& encoding, String& separator, String& line_end) override {
    return true;
  }
};

// A table whose cell hook writes its rows with a colon and LF.
struct CsvFrameHookTable : TableControl {
  // Answering false leaves the writing to the table, which then uses the separator and line end
  // set here.
  bool export_cell_hook(uint32_t& field_flags, int& encoding, String& separator, String& line_end) override {
    separator.assign(":", 1);
    line_end.assign("\n", 1);
    return false;
  }
};

TEST_F(TableCsvExportFile, CellHookSetsSeparatorAndLineEnd) {
  CsvFrameHookTable t;
  t.column_add("a", 0, 1.0);
  t.column_add("b", 0, 1.0);
  t.add_rows(2, 0);
  t.cell_text_set(0, 0, "x");
  t.cell_text_set(0, 1, "p:q");
  t.cell_text_set(1, 0, "y,z");
  t.export_csv(path(), TABLE_EXPORT_DIALOG_FLAGS);
  // A field holding the separator is quoted, as is one with a comma.
  EXPECT_EQ(file_bytes(), "a:b\nx:\"p:q\"\n\"y,z\":\n");
}

TEST_F(TableCsvExportFile, CellHookTakesTheWriting) {
  CsvHookTable t;
  t.column_add("a", 0, 1.0);
  CsvExportFakes::encoding = TABLE_CSV_UTF8;
  t.export_csv(path(), TABLE_EXPORT_DIALOG_FLAGS);
  // The mark is in the file although the hook wrote nothing, so a hook that writes its own rows
  // must not add a second one.
  EXPECT_EQ(file_bytes(), "\xEF\xBB\xBF");
  // The export reports neither success nor failure once the hook has taken over, so telling the
  // user is left to the hook.
  EXPECT_TRUE(CsvExportFakes::reports.empty());
  EXPECT_TRUE(CsvExportFakes::boxes.empty());
}

}  // namespace
