// TableControl CSV import: as new columns and as new rows (by name and
// through the mapping dialog), the character-set choice, skipped records,
// comment lines, empty files, the window's hooks and the progress, with the
// dialogs, the progress window and the message box answered by fakes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "editbox_fixture.h"
#include "qx/core/string_stream.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/stdcontrols/stdcontrols_install.h"
#include "qx/stdcontrols/table_export.h"
#include "qx/system/ini_settings_store.h"
#include "qx/system/shell_dialogs.h"

namespace {

// Each UTF-16 unit is cut to its low byte, so this is exact for Latin-1 text alone. U+03A9 would
// come out as byte A9, which is why the tests with other characters compare c_str_w()[0] instead.
std::string import_test_narrow(const String& w) {
  std::string out;
  for (int i = 0; i < w.length_w(); ++i) out += static_cast<char>(w.c_str_w()[i]);
  return out;
}

// The array reference keeps the literal's full size N, and N - 1 drops just the closing zero. Zero
// bytes inside survive, where a plain const char* conversion would stop at the first one: the
// UTF-16 literal in the CharacterSet test begins with a zero byte and would become empty.
template <size_t N>
std::string import_bin(const char (&text)[N]) {
  return std::string(text, N - 1);
}

// Answers and records for the dialog hooks. The state is static because the fakes are static
// functions with no object to reach, so it outlives a test and the fixture has to call clear()
// before each one.
struct ImportFakes {
  static inline std::vector<std::string> log;
  static inline std::vector<std::string> boxes;
  static inline bool charset_answer = true;
  static inline int charset_code_page = 0;
  // -1 makes the import end without adding anything; 1 imports the file as new columns.
  static inline int choice_answer = -1;
  static inline std::vector<std::vector<int>> mappings;  // one answer per run; empty: cancel
  static inline bool reset = false;
  // progress_set counts from 1, so -1 matches no step and the import runs to its end.
  static inline int abort_after_steps = -1;
  static inline int steps = 0;
  static inline std::vector<double> fractions;

  static void clear() {
    log.clear();
    boxes.clear();
    charset_answer = true;
    charset_code_page = 0;
    choice_answer = -1;
    mappings.clear();
    reset = false;
    abort_after_steps = -1;
    steps = 0;
    fractions.clear();
  }
  static int box(const MessageBoxRequest& r) {
    boxes.push_back(import_test_narrow(r.text));
    return box_button_first;
  }
  // The code page offered is logged before it is overwritten, so a test can see what the import
  // proposed. The answer is written even when the fake reports a cancel.
  static bool charset(FormWindow*, int& code_page) {
    log.push_back("charset " + std::to_string(code_page));
    code_page = charset_code_page;
    return charset_answer;
  }
  static int choice(FormWindow*, const String& title, const String& message, const String& first,
                    const String& second) {
    log.push_back("choice " + import_test_narrow(title) + ": " + import_test_narrow(message));
    return choice_answer;
  }
  // Logs the mapping the import proposes, then replaces it with the next queued answer. Each run
  // uses up one answer, so a mapping the import rejects is followed by the next in the queue, and
  // an empty queue cancels, which ends the repetition.
  static bool mapping(TableControl&, TableImportMapping& m) {
    std::string start = "mapping";
    for (int k : m.map) start += " " + std::to_string(k);
    log.push_back(start);
    if (mappings.empty()) return false;
    m.map = mappings.front();
    mappings.erase(mappings.begin());
    m.reset = reset;
    return true;
  }
  // The handle is the address of steps, just to have a non-null value; the fakes that receive it
  // do not look through it.
  static DialogProgress* progress_show(FormWindow*, const wchar_t* title, const wchar_t* text, uint32_t) {
    std::string title_text, text_text;
    for (const wchar_t* p = title; *p; ++p) title_text += static_cast<char>(*p);
    for (const wchar_t* p = text; *p; ++p) text_text += static_cast<char>(*p);
    log.push_back("progress " + title_text + " / " + text_text);
    return reinterpret_cast<DialogProgress*>(&steps);
  }
  // True once the user aborted.
  static bool progress_set(DialogProgress*, double fraction) {
    // The fraction is recorded before the abort is decided, so the aborting step is counted too:
    // with abort_after_steps at 2, two fractions are kept and the second call returns true.
    fractions.push_back(fraction);
    return ++steps == abort_after_steps;
  }
  static void progress_hide(DialogProgress*) { log.push_back("progress hidden"); }
  static void progress_close(DialogProgress*) { log.push_back("progress closed"); }
};

// A window whose hooks log their arguments and return a switch the test sets. True from a take_
// switch means the window has dealt with the operation and the table does no more; true from veto
// stops the import at its beginning.
class ImportWindow : public FormWindow {
 public:
  bool veto = false;
  bool take_file = false;
  bool take_command = false;
  bool take_export = false;
  bool csv_export_hook(Control*, uint32_t& field_flags, int& encoding, int separator, const String& line_end) override {
    ImportFakes::log.push_back("csv export encoding " + std::to_string(encoding) + ", separator " +
                               std::to_string(separator) + ", line end " + std::to_string(line_end.length));
    // Changed through the reference, so it matters when the hook returns false and the table goes
    // on to write the file itself.
    field_flags |= 0x20;
    return take_export;
  }
  bool import_command_hook(Control*) override { return take_command; }
  bool import_hook(Control*, const String& path_w, int64_t file_size, uint32_t& import_flags, int& code_page) override {
    // The log line is built before the flag below is added, so it shows the flags as the caller
    // gave them.
    ImportFakes::log.push_back("file of " + std::to_string(file_size) + " bytes, flags " +
                               std::to_string(import_flags) + ", code page " + std::to_string(code_page));
    // Matching by name spares the import the mapping dialog, whose fake would cancel when no
    // answer is queued.
    import_flags |= TABLE_IMPORT_BY_NAME;
    return take_file;
  }
  bool import_begin_hook(Control*) override {
    ImportFakes::log.push_back("begin");
    return veto;
  }
  void import_done_hook(Control*) override { ImportFakes::log.push_back("done"); }
  void row_count_changed(Control*, int old_count) override {
    ImportFakes::log.push_back("row count was " + std::to_string(old_count));
  }
};

class TableImport : public EditboxTest {
 protected:
  // The current hooks are copied before any is replaced, so that TearDown can put them all back,
  // including those a single test replaces later. The table gets its window last, once the fakes
  // are ready to answer.
  void SetUp() override {
    EditboxTest::SetUp();
    stdcontrols_install();
    ImportFakes::clear();
    previous_hooks_ = dialog_hooks;
    dialog_hooks.import_charset_ask = ImportFakes::charset;
    dialog_hooks.two_choice_ask = ImportFakes::choice;
    dialog_hooks.import_mapping_ask = ImportFakes::mapping;
    dialog_hooks.progress_show = ImportFakes::progress_show;
    dialog_hooks.progress_set = ImportFakes::progress_set;
    dialog_hooks.progress_hide = ImportFakes::progress_hide;
    dialog_hooks.progress_close = ImportFakes::progress_close;
    previous_box_ = message_box_hook_set(ImportFakes::box);
    open(w);
    table.window_set(&w);
  }
  // Undoes SetUp in reverse: the table lets go of the window first, then the message box runner
  // and the hooks are restored, and the base fixture is taken down last.
  void TearDown() override {
    table.window_set(nullptr);
    message_box_hook_set(previous_box_);
    dialog_hooks = previous_hooks_;
    EditboxTest::TearDown();
  }
  void columns(std::initializer_list<const char*> names) {
    for (const char* n : names) table.column_add(n, 0, 1.0);
  }
  // Takes the length from the string, not from a terminator, so files with zero bytes arrive
  // whole. The same length is passed as the total size, against which progress is measured.
  void import(const std::string& bytes, uint32_t flags, int code_page = 0) {
    StringStream s;
    s.text.assign(bytes.data(), static_cast<int>(bytes.size()));
    table.import_csv(s, static_cast<int64_t>(bytes.size()), flags, code_page);
  }
  // Joins the column's cells with bars. Empty cells stay visible: five rows with the last two
  // empty give "1|2|3||".
  std::string column_texts(int column) {
    std::string out;
    for (int r = 0; r < table.row_count(); ++r) out += (r ? "|" : "") + import_test_narrow(table.cell_text_w(r, column));
    return out;
  }
  ImportWindow w;
  TableControl table;
  DialogHooks previous_hooks_;
  MessageBoxRunner previous_box_ = nullptr;
};

// With both flags the character-set question, the skipped-record report and the progress window
// stay away. The mapping dialog, its error boxes and the rows-or-columns question still appear.
constexpr uint32_t quiet_no_progress = TABLE_IMPORT_QUIET | TABLE_IMPORT_NO_PROGRESS;

TEST_F(TableImport, AsNewColumnsFillsFromRowZero) {
  // The file has three records. With five rows present they fill rows 0 to 2 and the count stays
  // 5; with one row present the table grows to 3.
  struct ColumnsCase {
    int rows_before;
    int rows_after;
  } cases[] = {{5, 5}, {1, 3}};
  for (const ColumnsCase& c : cases) {
    table.clear_all();
    columns({"old"});
    table.add_rows(c.rows_before, 0);
    table.import_mode = TABLE_IMPORT_AS_COLUMNS;
    import("h1,h2\r\n1,a\r\n2,b\r\n3,c\r\n", quiet_no_progress);
    ASSERT_EQ(table.column_count(), 3);
    EXPECT_EQ(import_test_narrow(table.column_name_w(1)), "h1");
    EXPECT_EQ(table.row_count(), c.rows_after);
    // One bar for each row beyond the third: 5 rows give "1|2|3||", 3 rows give "1|2|3".
    std::string expected = "1|2|3" + std::string(c.rows_after - 3, '|');
    EXPECT_EQ(column_texts(1), expected) << c.rows_before;
  }
}

// A file of many columns imported as new columns beside rows already
// there: their cells are made in one step and every value lands in its
// column.
TEST_F(TableImport, ManyColumnsBesideRowsAlreadyThere) {
  // The one old column is column 0, so field i of the file lands in column i + 1: c2999 is column
  // 3000, and 3001 columns exist in all. The values go to row 0 and leave the other 29 rows empty
  // in the new columns.
  columns({"old"});
  table.add_rows(30, 0);
  table.import_mode = TABLE_IMPORT_AS_COLUMNS;
  std::string names, values;
  for (int i = 0; i < 3000; ++i) {
    names += (i ? ",c" : "c") + std::to_string(i);
    values += (i ? "," : "") + std::to_string(i);
  }
  import(names + "\r\n" + values + "\r\n", TABLE_IMPORT_NO_PROGRESS);
  ASSERT_EQ(table.column_count(), 3001);
  EXPECT_TRUE(ImportFakes::boxes.empty());
  EXPECT_EQ(table.row_count(), 30);
  EXPECT_EQ(import_test_narrow(table.column_name_w(3000)), "c2999");
  EXPECT_EQ(import_test_narrow(table.cell_text_w(0, 3000)), "2999");
  EXPECT_EQ(import_test_narrow(table.cell_text_w(1, 3000)), "");
}

// Generated files (fixed seed) of a few rows and columns imported as new
// columns beside generated rows: every name and value lands in its column
// and row, the rows already there keep theirs.
TEST_F(TableImport, GeneratedFilesImportedAsColumnsLandWhereTheyBelong) {
  // The raw generator output is taken with % and not through a distribution, because the standard
  // fixes the engine's sequence but not that of the distributions. The same rounds therefore run
  // with any library.
  std::mt19937 random(173);
  for (int round = 0; round < 40; ++round) {
    table.clear_all();
    const int old_columns = 1 + static_cast<int>(random() % 3);
    for (int k = 0; k < old_columns; ++k) table.column_add(("old" + std::to_string(k)).c_str(), 0, 1.0);
    const int rows_before = static_cast<int>(random() % 6);
    table.add_rows(rows_before, 0);
    for (int r = 0; r < rows_before; ++r) table.cell_text_set(r, 0, ("kept" + std::to_string(r)).c_str());
    const int columns_in_file = 1 + static_cast<int>(random() % 40);
    const int data_rows = 1 + static_cast<int>(random() % 5);
    std::string file;
    for (int i = 0; i < columns_in_file; ++i) file += (i ? ",n" : "n") + std::to_string(i);
    file += "\r\n";
    for (int r = 0; r < data_rows; ++r) {
      // r * 100 + i differs for each cell, since i stays below 40: row 4, field 39 is 439. A value
      // put in a wrong row or column cannot pass for the right one.
      for (int i = 0; i < columns_in_file; ++i) file += (i ? "," : "") + std::to_string(r * 100 + i);
      file += "\r\n";
    }
    SCOPED_TRACE("round " + std::to_string(round));
    table.import_mode = TABLE_IMPORT_AS_COLUMNS;
    import(file, quiet_no_progress);
    ASSERT_EQ(table.column_count(), old_columns + columns_in_file);
    // The import starts at row 0 and adds rows only when the file has more records than the table
    // has rows: 2 rows and 5 records give 5, 5 rows and 2 records stay 5.
    ASSERT_EQ(table.row_count(), std::max(rows_before, data_rows));
    for (int r = 0; r < rows_before; ++r)
      ASSERT_EQ(import_test_narrow(table.cell_text_w(r, 0)), "kept" + std::to_string(r));
    for (int i = 0; i < columns_in_file; ++i) {
      ASSERT_EQ(import_test_narrow(table.column_name_w(old_columns + i)), "n" + std::to_string(i));
      for (int r = 0; r < data_rows; ++r)
        ASSERT_EQ(import_test_narrow(table.cell_text_w(r, old_columns + i)), std::to_string(r * 100 + i));
    }
  }
}

// The same file is imported twice: a UTF-8 mark, then the bytes CE A9, which are U+03A9. The first
// column's name goes through a code page and is expected as "?"; the flag set in between makes the
// second column UTF-16, so its name keeps the character.
TEST_F(TableImport, ColumnNamesUtf16OnlyWithTheTopFlag) {
  table.import_mode = TABLE_IMPORT_AS_COLUMNS;
  import("\xEF\xBB\xBF\xCE\xA9\r\n1\r\n", quiet_no_progress);
  table.import_column_flags = static_cast<int32_t>(TABLE_IMPORT_COLUMNS_UTF16);
  import("\xEF\xBB\xBF\xCE\xA9\r\n1\r\n", quiet_no_progress);
  ASSERT_EQ(table.column_count(), 2);
  EXPECT_FALSE(table.is_column_utf16(0));
  EXPECT_EQ(import_test_narrow(table.column_name_w(0)), "?");
  EXPECT_EQ(table.column_name_w(1).c_str_w()[0], L'\u03A9');
}

// The first line sets the number of fields, here two. The record of three is left out whole, not
// cut short, and reading goes on with 6,7 in the next row. With the quiet flag the skip happens
// without a box.
TEST_F(TableImport, BadRecordSkippedAndReported) {
  columns({"a", "b"});
  import("a,b\r\n1,2\r\n3,4,5\r\n6,7\r\n", TABLE_IMPORT_BY_NAME | TABLE_IMPORT_NO_PROGRESS);
  EXPECT_EQ(column_texts(0), "1|6");
  EXPECT_EQ(column_texts(1), "2|7");
  EXPECT_EQ(ImportFakes::boxes,
            std::vector<std::string>{"1 records were skipped because their number of fields differs from the first line."});
  ImportFakes::boxes.clear();
  import("a,b\r\n3,4,5\r\n", quiet_no_progress | TABLE_IMPORT_BY_NAME);
  EXPECT_TRUE(ImportFakes::boxes.empty());
}

TEST_F(TableImport, CharacterSet) {
  columns({"v"});
  // A UTF-8 file with a mark asks nothing.
  import("\xEF\xBB\xBFv\r\n\xC3\xA9\r\n", TABLE_IMPORT_BY_NAME | TABLE_IMPORT_NO_PROGRESS);
  // rfind with position 0 matches at the start only, so this asks whether the first entry begins
  // with "charset". Other entries, such as that of the begin hook, are allowed.
  EXPECT_TRUE(ImportFakes::log.empty() || ImportFakes::log[0].rfind("charset", 0) != 0);
  EXPECT_EQ(table.cell_text_w(0, 0).c_str_w()[0], L'\u00E9');
  // The alternate set 1201 reads UTF-16 big endian.
  ImportFakes::log.clear();
  // The file below has no mark and the import is not quiet, so the question is asked, and this
  // answer replaces the code page 0 passed in.
  ImportFakes::charset_code_page = 1201;
  import(import_bin("\0v\0\r\0\n\0x\0\r\0\n"), TABLE_IMPORT_BY_NAME | TABLE_IMPORT_NO_PROGRESS, 0);
  EXPECT_EQ(ImportFakes::log[0], "charset 0");
  // The first row's text stands on both sides, so only the second row is really compared: the new
  // record came in as "x" below the one already there.
  EXPECT_EQ(column_texts(0), import_test_narrow(table.cell_text_w(0, 0)) + "|x");
  // Cancelled: nothing read.
  ImportFakes::charset_answer = false;
  import("v\r\ny\r\n", TABLE_IMPORT_BY_NAME | TABLE_IMPORT_NO_PROGRESS);
  // The two rows come from the two imports above; the cancelled one adds none.
  EXPECT_EQ(table.row_count(), 2);
}

// Fields are matched by header name, not position: field 0 goes to column 1, field 2 to column 0,
// and "zz" has no column, so its value is dropped.
TEST_F(TableImport, ByNameIgnoresUnknownColumns) {
  columns({"a", "b"});
  import("b,zz,a\r\n1,2,3\r\n", quiet_no_progress | TABLE_IMPORT_BY_NAME);
  EXPECT_EQ(column_texts(0), "3");
  EXPECT_EQ(column_texts(1), "1");
}

TEST_F(TableImport, MappingDialogChecksAndReruns) {
  columns({"a", "b"});
  // Three answers for one import: the first maps both fields to column 0, the second maps none.
  // Each is refused with a box, even though the import is quiet, and the dialog runs again until
  // the third passes.
  ImportFakes::mappings = {{0, 0}, {-1, -1}, {1, -1}};
  import("b,x\r\n1,2\r\n", quiet_no_progress);
  EXPECT_EQ(ImportFakes::boxes, (std::vector<std::string>{"Two Import Columns cannot map to the same Table Column.",
                                                          "You must choose at least one column to import."}));
  ASSERT_GE(ImportFakes::log.size(), 3u);
  // The proposal is made from the names: "b" is table column 1 and "x" has no match, hence -1.
  EXPECT_EQ(ImportFakes::log[0], "mapping 1 -1");
  EXPECT_EQ(column_texts(1), "1");
  EXPECT_EQ(column_texts(0), "");
  // Cancelled: nothing changes.
  import("b,x\r\n5,6\r\n", quiet_no_progress);
  EXPECT_EQ(table.row_count(), 1);
}

TEST_F(TableImport, ResetEmptiesFirst) {
  columns({"a"});
  table.add_rows(3, 0);
  table.rect_set(Rect(10, 10, 300, 200));
  table.shown_set(true);
  table.focus_cell_set(2, 0, TABLE_FOCUS_NO_EDITOR);
  // Without the focus on row 2 the last check would prove nothing: the reset leaves one row, so
  // the focus has to move from a row that no longer exists to row 0.
  ASSERT_EQ(table.focus_row, 2);
  ImportFakes::mappings = {{0}};
  ImportFakes::reset = true;
  import("a\r\nnew\r\n", quiet_no_progress);
  EXPECT_EQ(column_texts(0), "new");
  EXPECT_EQ(table.focus_row, 0);
}

// Lines starting with # are passed over both before the header and between records, so the header
// is still found on the second line. An empty file gets a box and a vetoed import gets none, and
// both leave the one row alone.
TEST_F(TableImport, CommentLinesEmptyFileAndVeto) {
  columns({"a"});
  import("# note\r\na\r\n#skipped\r\n1\r\n", quiet_no_progress | TABLE_IMPORT_BY_NAME);
  EXPECT_EQ(column_texts(0), "1");
  import("", TABLE_IMPORT_BY_NAME | TABLE_IMPORT_NO_PROGRESS);
  EXPECT_EQ(ImportFakes::boxes,
            std::vector<std::string>{"The CSV data does not contain column names on the first line."});
  EXPECT_EQ(table.row_count(), 1);
  w.veto = true;
  import("a\r\n2\r\n", quiet_no_progress | TABLE_IMPORT_BY_NAME);
  EXPECT_EQ(table.row_count(), 1);
}

// With no choice made nothing is imported. As new columns, the file's "a" becomes a second column
// beside the existing "a", although the by-name flag is given.
TEST_F(TableImport, AskRowsOrColumns) {
  columns({"a"});
  table.import_mode = TABLE_IMPORT_ASK;
  import("a\r\n1\r\n", quiet_no_progress | TABLE_IMPORT_BY_NAME);
  EXPECT_EQ(ImportFakes::log[0],
            "choice Import From CSV File: Would you like to import the CSV file as new rows, or as new columns?");
  EXPECT_EQ(table.row_count(), 0);
  ImportFakes::choice_answer = 1;
  import("a\r\n1\r\n", quiet_no_progress | TABLE_IMPORT_BY_NAME);
  EXPECT_EQ(table.column_count(), 2);
}

TEST_F(TableImport, HooksProgressAndAbort) {
  columns({"a"});
  table.add_rows(2, 0);
  std::string file = "a\r\n";
  for (int i = 0; i < 600; ++i) file += std::to_string(i) + "\r\n";
  ImportFakes::abort_after_steps = 2;
  // Entries left by preparing the table must not mix with the import's, as the whole log is
  // compared below.
  ImportFakes::log.clear();
  import(file, TABLE_IMPORT_QUIET | TABLE_IMPORT_BY_NAME);
  // Rows 2..601 are targets; the progress steps at 256 and 512, the
  // second aborts after that row was stored.
  EXPECT_EQ(table.row_count(), 513);
  EXPECT_EQ(ImportFakes::fractions.size(), 2u);
  EXPECT_GT(ImportFakes::fractions[0], 0.0);
  // The order the window can rely on: begin comes after the progress window is shown, and that
  // window is hidden before the row count and done are reported, but closed only after them. An
  // aborted import still goes through all of these.
  EXPECT_EQ(ImportFakes::log, (std::vector<std::string>{"progress Import From CSV File / Importing...", "begin",
                                                         "progress hidden", "row count was 2", "done",
                                                         "progress closed"}));
  // The abort must not leave drawing suspended, or the table would stay unpainted.
  EXPECT_EQ(table.drawing_suspended, 0);
  EXPECT_EQ(table.redraw_immediately, 1);
  // A total size of 0 gives progress 0.
  ImportFakes::fractions.clear();
  ImportFakes::abort_after_steps = -1;
  StringStream s;
  s.text.assign("a\r\n1\r\n", 6);
  table.clear_all();
  columns({"a"});
  // With 256 rows present the single record goes to row 256, which is a progress step, so exactly
  // one fraction is recorded.
  table.add_rows(256, 0);
  table.import_csv(s, 0, TABLE_IMPORT_QUIET | TABLE_IMPORT_BY_NAME, 0);
  EXPECT_EQ(ImportFakes::fractions, std::vector<double>{0.0});
}

TEST_F(TableImport, UnopenableFile) {
  columns({"a"});
  String path;
  path.assign_w(L"Q:\\no such folder\\in.csv");
  EXPECT_FALSE(table.import_csv_file(path, 0));
  ASSERT_EQ(ImportFakes::boxes.size(), 1u);
  // Only the beginning is compared; what follows the line break is left open.
  EXPECT_EQ(ImportFakes::boxes[0].rfind("Failed to open import file \"Q:\\no such folder\\in.csv\".\r\n", 0), 0u);
  EXPECT_FALSE(table.import_csv_file(path, TABLE_IMPORT_QUIET));
  EXPECT_EQ(ImportFakes::boxes.size(), 1u);
}

// -1 means a field that is not imported, and it may repeat: {-1, -1} is refused for choosing
// nothing, not as a duplicate. A table column may appear once, wherever the repeat stands, and
// nullptr means the mapping is usable.
TEST(TableImportMapping, Check) {
  TableImportMapping m;
  m.map = {0, 1, 0};
  EXPECT_STREQ(table_import_mapping_error(m), "Two Import Columns cannot map to the same Table Column.");
  m.map = {-1, -1};
  EXPECT_STREQ(table_import_mapping_error(m), "You must choose at least one column to import.");
  m.map = {-1, 2};
  EXPECT_EQ(table_import_mapping_error(m), nullptr);
}

}  // namespace

// ---- the commands' file dialogs and the remembered paths ----

struct FileDialogFake {
  static inline std::vector<std::string> seen;
  static inline std::wstring answer;
  // Stands in for the system's file dialog: logs the texts it was given in one line and, unless
  // the answer is empty, which means cancelled, writes the answer as the chosen path.
  static BOOL run(OPENFILENAMEW* d, bool save) {
    // The filter is a list of strings separated by zeros. Building a wstring from the pointer
    // stops at the first, so the log holds the description without its pattern.
    std::wstring filter(d->lpstrFilter ? d->lpstrFilter : L"");
    std::wstring line = std::wstring(save ? L"save " : L"open ") + (d->lpstrTitle ? d->lpstrTitle : L"") + L" | " +
                        filter + L" | " + (d->lpstrDefExt ? d->lpstrDefExt : L"") + L" | " +
                        (d->lpstrInitialDir ? d->lpstrInitialDir : L"") + d->lpstrFile;
    seen.push_back(std::string(line.begin(), line.end()));
    if (answer.empty()) return FALSE;
    // i runs up to and including size() so that the terminator is copied too; the caller's buffer
    // still holds the starting path and a shorter answer would otherwise keep its tail.
    for (size_t i = 0; i <= answer.size(); ++i) d->lpstrFile[i] = answer.c_str()[i];
    return TRUE;
  }
};

// Adds to the import fixture a settings file of its own in the temporary folder and a fake for the
// file dialogs, so that remembered paths can be set and read without touching the real settings.
class TableExportCommands : public TableImport {
 protected:
  void SetUp() override {
    TableImport::SetUp();
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    temp_ = dir;
    ini_ = temp_ + L"qx_table_export_test.ini";
    // A file left by an interrupted run would supply old paths to the first dialog.
    DeleteFileW(ini_.c_str());
    String ini;
    ini.assign_w(ini_.c_str());
    ini.to_multibyte(CP_ACP);
    previous_ini_ = ini_settings_default_file();
    ini_settings_default_file_set(ini);
    previous_runner_ = file_dialog_runner_set(FileDialogFake::run);
    FileDialogFake::seen.clear();
    FileDialogFake::answer.clear();
    // Returning false cancels the export after the path is chosen, so no file is written. The base
    // fixture saved the hooks before this and restores them.
    dialog_hooks.table_csv_export_ask = [](TableControl&, TableCsvExportChoice&) {
      ImportFakes::log.push_back("export dialog");
      return false;
    };
  }
  void TearDown() override {
    file_dialog_runner_set(previous_runner_);
    ini_settings_default_file_set(previous_ini_);
    DeleteFileW(ini_.c_str());
    TableImport::TearDown();
  }
  std::string stored(const char* key) {
    char buffer[MAX_PATH] = "";
    std::string ini(ini_.begin(), ini_.end());
    // The default is empty, so a missing key and an empty one read the same.
    GetPrivateProfileStringA("Table", key, "", buffer, MAX_PATH, ini.c_str());
    return buffer;
  }
  void store(const char* key, const std::string& value) {
    std::string ini(ini_.begin(), ini_.end());
    WritePrivateProfileStringA("Table", key, value.c_str(), ini.c_str());
  }
  std::wstring temp_, ini_;
  String previous_ini_;
  FileDialogRunner previous_runner_ = nullptr;
};

TEST_F(TableExportCommands, CsvExportDialogStartsFromAndStoresTheLastPath) {
  std::string temp(temp_.begin(), temp_.end());
  store("ExportFP", temp + "old.csv");
  FileDialogFake::answer = temp_ + L"new.csv";
  table.export_csv_dialog();
  ASSERT_EQ(FileDialogFake::seen.size(), 1u);
  EXPECT_EQ(FileDialogFake::seen[0], std::string("save Export To CSV File | CSV Files (*.csv) | csv | ") + temp + "old.csv");
  // The path is remembered as soon as the file dialog is confirmed, although the export dialog
  // after it was cancelled.
  EXPECT_EQ(stored("ExportFP"), temp + "new.csv");
  EXPECT_EQ(ImportFakes::log, std::vector<std::string>{"export dialog"});
  // Cancelled: nothing stored, no export dialog.
  FileDialogFake::answer.clear();
  table.export_csv_dialog();
  EXPECT_EQ(stored("ExportFP"), temp + "new.csv");
  EXPECT_EQ(ImportFakes::log.size(), 1u);
}

TEST_F(TableExportCommands, HtmlExportDialog) {
  std::string temp(temp_.begin(), temp_.end());
  table.column_add("a", 0, 1.0);
  FileDialogFake::answer = temp_ + L"qx_table_export_test.htm";
  EXPECT_TRUE(table.export_html_dialog(0, nullptr, 0, nullptr, 0x1));
  ASSERT_EQ(FileDialogFake::seen.size(), 1u);
  EXPECT_EQ(FileDialogFake::seen[0], "save Export To HTML File | HTML Files (*.htm;*.html) | htm | ");
  EXPECT_EQ(stored("ExportHTMLFP"), temp + "qx_table_export_test.htm");
  // HTML exports remember their path under a key of their own and leave the CSV one alone.
  EXPECT_EQ(stored("ExportFP"), "");
  FileDialogFake::answer.clear();
  EXPECT_FALSE(table.export_html_dialog(0, nullptr, 0, nullptr, 0x1));
  DeleteFileW((temp_ + L"qx_table_export_test.htm").c_str());
}

// Import has no remembered path of its own here: it starts from the one the CSV export stored. The
// empty answer cancels, so no file is needed.
TEST_F(TableExportCommands, ImportDialogOpensFromTheExportPath) {
  std::string temp(temp_.begin(), temp_.end());
  store("ExportFP", temp + "old.csv");
  table.import_csv_dialog();
  ASSERT_EQ(FileDialogFake::seen.size(), 1u);
  EXPECT_EQ(FileDialogFake::seen[0], std::string("open Import From CSV File | CSV Files (*.csv) | csv | ") + temp + "old.csv");
}

TEST_F(TableExportCommands, ImportFileAndItsHooks) {
  columns({"a"});
  std::wstring path = temp_ + L"qx_table_import_test.csv";
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  WriteFile(h, "a\r\n1\r\n2\r\n", 10, &n, nullptr);
  // The file was opened with no sharing, so it has to be closed before the import can open it.
  CloseHandle(h);
  String path_w;
  path_w.assign_w(path.c_str());
  w.take_file = true;
  EXPECT_TRUE(table.import_csv_file(path_w, TABLE_IMPORT_NO_PROGRESS | TABLE_IMPORT_QUIET));
  EXPECT_EQ(ImportFakes::log, std::vector<std::string>{"file of 10 bytes, flags 17, code page 0"});
  EXPECT_EQ(table.row_count(), 0);
  // The table now reads the file itself. The mapping dialog is not needed, because the hook added
  // the by-name flag.
  w.take_file = false;
  EXPECT_TRUE(table.import_csv_file(path_w, TABLE_IMPORT_NO_PROGRESS | TABLE_IMPORT_QUIET));
  EXPECT_EQ(column_texts(0), "1|2");
  // The window may take the whole command.
  w.take_command = true;
  table.import_csv_dialog();
  EXPECT_TRUE(FileDialogFake::seen.empty());
  DeleteFileW(path.c_str());
}

// Both fields hold the same bytes, so the difference comes from the columns alone: the UTF-16 one
// keeps U+03A9, the other converts it to its code page and is expected to hold "?".
TEST_F(TableImport, Utf16CellsTakeUtf16AndOthersTheirCodePage) {
  table.column_add_w(L"u", COLUMN_UTF16, 1.0);
  table.column_add("b", 0, 1.0);
  import("\xEF\xBB\xBFu,b\r\n\xCE\xA9,\xCE\xA9\r\n", quiet_no_progress | TABLE_IMPORT_BY_NAME);
  ASSERT_EQ(table.row_count(), 1);
  ASSERT_TRUE(table.is_cell_utf16(0, 0));
  EXPECT_EQ(table.cell_text_w(0, 0).c_str_w()[0], L'\u03A9');
  EXPECT_EQ(import_test_narrow(table.cell_text_w(0, 1)), "?");
}

struct OverlayFake {
  static inline std::vector<std::string> calls;
  static inline int spinner = 0;
  static DialogSpinner* start(FormWindow*) {
    calls.push_back("shown");
    return reinterpret_cast<DialogSpinner*>(&spinner);
  }
  static void stop(DialogSpinner*) { calls.push_back("hidden"); }
};

// The overlay is shown and hidden once around the writing. It stays away when flag 0x4 is passed,
// and for a table that has no window to cover.
TEST_F(TableImport, HtmlBusyOverlayOnlyOverAWindowWithoutModalChild) {
  dialog_hooks.busy_spinner_start = OverlayFake::start;
  dialog_hooks.busy_spinner_stop = OverlayFake::stop;
  OverlayFake::calls.clear();
  columns({"a"});
  StringStream out;
  ASSERT_TRUE(table.write_html(out, 0, 0, nullptr, 0, 2));
  EXPECT_EQ(OverlayFake::calls, (std::vector<std::string>{"shown", "hidden"}));
  OverlayFake::calls.clear();
  table.write_html(out, 0, 0, nullptr, 0x4, 2);
  EXPECT_TRUE(OverlayFake::calls.empty());
  TableControl alone;
  alone.write_html(out, 0, 0, nullptr, 0, 2);
  EXPECT_TRUE(OverlayFake::calls.empty());
}

TEST_F(TableExportCommands, WindowCsvExportHook) {
  columns({"a"});
  table.add_rows(1, 0);
  table.cell_text_set(0, 0, "x");
  ImportFakes::log.clear();
  dialog_hooks.table_csv_export_ask = [](TableControl&, TableCsvExportChoice& choice) {
    choice.encoding = TABLE_CSV_UTF16LE;
    return true;
  };
  std::wstring path = temp_ + L"qx_table_export_hook.csv";
  String path_w;
  path_w.assign_w(path.c_str());
  w.take_export = true;
  table.export_csv(path_w, 0);
  // 44 is the comma. The line end's length is in bytes of the chosen encoding: CR and LF take two
  // each in UTF-16, so 4.
  EXPECT_EQ(ImportFakes::log, std::vector<std::string>{"csv export encoding 2, separator 44, line end 4"});
  WIN32_FILE_ATTRIBUTE_DATA data{};
  ASSERT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data));
  // The hook took the export over, so the file holds just the two-byte mark written before it was
  // called.
  EXPECT_EQ(data.nFileSizeLow, 2u);
  // Not taken: the hook's field flags (quote every field) are the writer's.
  w.take_export = false;
  dialog_hooks.export_result_report = [](FormWindow*, const String&, const String&, const String&) {};
  table.export_csv(path_w, 0);
  ASSERT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data));
  // The mark takes 2 bytes. The header "a" and the cell "x" are each three characters with their
  // quotes, plus CR and LF: 5 characters of 2 bytes, so 2 + 10 + 10 = 22.
  EXPECT_EQ(data.nFileSizeLow, 2u + 2 * (3 + 2) + 2 * (3 + 2));
  DeleteFileW(path.c_str());
}

// The answer is empty, so each dialog is cancelled and nothing is written or read; the titles show
// which command each number starts, in the order of the loop.
TEST_F(TableExportCommands, MenuCommandsOpenTheirFileDialogs) {
  for (int command : {11347, 11324, 11297}) EXPECT_TRUE(table.menu_command(command));
  ASSERT_EQ(FileDialogFake::seen.size(), 3u);
  EXPECT_EQ(FileDialogFake::seen[0].rfind("save Export To CSV File", 0), 0u);
  EXPECT_EQ(FileDialogFake::seen[1].rfind("save Export To HTML File", 0), 0u);
  EXPECT_EQ(FileDialogFake::seen[2].rfind("open Import From CSV File", 0), 0u);
}
