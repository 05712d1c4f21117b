// Saving a CSV document: files in the writer's own form read into a table
// with the CSV reader and written back byte for byte (encodings, marks,
// newlines, line breaks inside cells, comments, no column names), storage
// order under a sort, lost characters, and the file steps with their
// failures (through the fault seam and a target held without sharing).
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/csv_backup.h"
#include "editor/csv_load_table.h"
#include "editor/csv_save.h"
#include "qx/containers/deque.h"
#include "qx/core/codepage.h"
#include "qx/core/memory.h"
#include "qx/core/csv_reader.h"
#include "qx/core/string_stream.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/stdcontrols/table_list_editor.h"
#include "qx/system/file.h"
#include "qx/system/file_errors.h"
#include "qx/system/path_text.h"
#include "tests/support/scratch_folder.h"

namespace {

// A byte literal with its zero bytes.
template <size_t N>
std::string save_bin(const char (&text)[N]) {
  // N counts the literal's closing zero as well, so N - 1 drops that one byte and keeps zeros
  // inside the text. For "a\0b" N is 4 and the string gets 3 bytes.
  return std::string(text, N - 1);
}

// 8-bit text as UTF-16 LE or BE bytes.
std::string save_utf16(const std::string& text, bool big_endian) {
  // Each byte becomes one code unit whose high byte is zero, so E9 turns into U+00E9: E9 00
  // little-endian, 00 E9 big-endian. That agrees with code page 1252 for ASCII and A0 to FF, but
  // not for bytes such as 80, which is the euro sign there.
  std::string out;
  for (char c : text) {
    if (big_endian) out += '\0';
    out += c;
    if (!big_endian) out += '\0';
  }
  return out;
}

String save_wide(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}

// Keeps the written bytes in memory and accepts each write, so a false result from csv_save_write
// can't come from this sink.
struct SaveSinkBytes : ByteSink {
  std::string bytes;
  bool write(const void* data, int n) override {
    bytes.append(static_cast<const char*>(data), static_cast<size_t>(n));
    return true;
  }
};

// A document as the loader leaves it: column 0 the row numbers, the data
// columns after it, UTF-16 cells unless the code page is 0, comments in
// UTF-16 (the leading ones, each row's kept lines, the trailing ones).
struct SaveDoc {
  TableControl table;
  CSV_FormatOptions options;
  char separator = ',';
  // Read by load() when it adds the columns, so it has to be set before that call.
  bool loader_columns = false;  // columns with the loader's flags (and their entry lists)
  String leading, trailing;

  // With code page 0 the cells stay 8-bit and go through cell_text_set; with another code page
  // they go through cell_text_w_set.
  bool unicode() const { return options.code_page != 0; }

  // Comments are held in UTF-16 even when the cells are 8-bit, so ANSI input is converted here for
  // code page 0 too. In the other formats the reader's text is taken as UTF-16 already.
  String comment_text(const String& read, int format) const {
    String out;
    if (format == TEXT_ANSI) multibyte_to_wide_str(read, out, options.code_page);
    else out = read;
    return out;
  }

  // Unlike comment_text(), this leaves the text alone when the code page is 0, because those cells
  // are stored as 8-bit. Conversion is needed just for an ANSI file with a code page, such as
  // 1252, whose cells are UTF-16.
  String cell_text(const String& field, int format) const {
    if (!unicode() || format != TEXT_ANSI) return field;
    String out;
    multibyte_to_wide_str(field, out, options.code_page);
    return out;
  }

  // Reads the bytes as the document's file.
  void load(const std::string& bytes) {
    int format = csv_save_text_format(options.code_page);
    StringStream in;
    in.text.append(bytes.data(), static_cast<int>(bytes.size()));
    // Starts reading behind the byte order mark, 3 bytes for UTF-8 and 2 for UTF-16, so that it
    // doesn't end up in the first column name. The mark isn't checked for: unless no_bom is set,
    // the test's bytes must begin with it.
    if (format != TEXT_ANSI && !options.no_bom) in.cursor = csv_save_mark(format).length;
    // The value 2 is what switches these options on here; 0 leaves the flag out.
    uint32_t flags = (options.comments == 2 ? CSV_COMMENTS : 0u) | (options.backslash == 2 ? CSV_BACKSLASH : 0u);
    char separators[2] = {separator, 0};
    std::vector<std::vector<String>> records;
    std::vector<String> kept;
    Deque<String> fields;
    String comments;
    // The comment lines gathered on the way to a record are stored in kept under that record's
    // index. They are cleared after each record, so what is left when the read fails at the end
    // are the lines after the last record, which become the trailing comments.
    while (csv_read_fields(in, fields, format, flags, separators, &comments)) {
      records.emplace_back();
      for (const String& f : fields) records.back().push_back(f);
      kept.push_back(comment_text(comments, format));
      comments.clear();
    }
    trailing = comment_text(comments, format);
    // The column setup below reads records[0]. A failed ASSERT returns from load() alone; the
    // calling test goes on with a table that has no columns.
    ASSERT_FALSE(records.empty());
    size_t first_row = 0;
    // Column 0 takes the row numbers, which shifts the data: field c of a record lies in table
    // column c + 1 from here on.
    table.column_add("#", 0, 1.0);
    for (size_t c = 0; c < records[0].size(); ++c) {
      // Without column names the first record is data, so the columns get invented names: "1", "2"
      // and so on in 8-bit, "n" in UTF-16. A round trip also shows that the save keeps these names
      // out of the file.
      String name = options.no_names == 2 ? String::from_int(static_cast<int>(c) + 1) : records[0][c];
      if (unicode()) {
        String w = options.no_names == 2 ? save_wide(L"n") : cell_text(name, format);
        table.column_add_w(w.c_str_w(), loader_columns ? csv_column_flags_utf16 : COLUMN_UTF16 | COLUMN_MULTI_LINE,
                           1.0);
      } else {
        table.column_add(name.c_str(), loader_columns ? csv_column_flags_8bit : COLUMN_MULTI_LINE, 1.0);
      }
    }
    // Lines before the header are the document's leading comments. Without a header they stay with
    // row 0 instead: "#c\n1\n2\n#t\n" gives row 0 the "#c" line, leaves leading empty and puts
    // "#t" in trailing.
    if (options.no_names != 2) {
      leading = kept[0];
      first_row = 1;
    }
    int rows = static_cast<int>(records.size() - first_row);
    table.add_rows(rows, 0);
    for (int r = 0; r < rows; ++r) {
      const std::vector<String>& record = records[first_row + r];
      // A record shorter than the header leaves its remaining cells unset.
      for (size_t c = 0; c < record.size(); ++c) {
        if (unicode()) table.cell_text_w_set(r, static_cast<int>(c) + 1, cell_text(record[c], format));
        else table.cell_text_set(r, static_cast<int>(c) + 1, record[c]);
      }
      if (!kept[first_row + r].is_empty()) table.row_string_set(r, kept[first_row + r]);
    }
  }

  // The source points into this document and copies only the separator, so the document must
  // outlive it. Options or cells changed after load() are seen by the next save, which several
  // tests rely on.
  CSV_SaveSource source() {
    CSV_SaveSource s;
    s.table = &table;
    s.options = &options;
    s.separator = separator;
    s.leading_comments = &leading;
    s.trailing_comments = &trailing;
    return s;
  }

  // Saves into memory. The flag is handed back through lost when the caller passes a pointer; it
  // starts false, so it comes back true just when the writer set it.
  std::string save(bool* lost = nullptr) {
    SaveSinkBytes sink;
    bool lost_here = false;
    EXPECT_TRUE(csv_save_write(sink, source(), &lost_here));
    if (lost) *lost = lost_here;
    return sink.bytes;
  }
};

// One file and the options it is read and written under. For comments, no_names and backslash, 2
// means on and 0 off, as load() tests them.
struct RoundTripCase {
  const char* name;
  int code_page;
  bool no_bom;
  const char* newline;
  char separator;
  int comments;
  int no_names;
  int backslash;
  bool delimit;
  std::string bytes;
};

std::vector<RoundTripCase> round_trip_cases() {
  // Covers the three reasons for quoting: a line break, the separator and quote marks in the cell.
  // The cell say "hi" is written as "say ""hi""", with the inner marks doubled, and the lone LF in
  // the first quoted cell must not turn into the file's CR LF.
  const std::string utf16_body = "h,g\r\n1,\"a\nb\"\r\n\"x,y\",\"say \"\"hi\"\"\"\r\n";
  return {
      {"ANSI, CR LF", 0, false, "\r\n", ',', 0, 0, 0, false, "a,b\r\n1,2\r\n\"3,4\",\r\n"},
      {"ANSI, LF inside a CR LF file", 0, false, "\r\n", ',', 0, 0, 0, false, "h\r\n\"a\nb\"\r\n\"c\r\nd\"\r\n"},
      {"code page 1252, LF", 1252, false, "\n", ',', 0, 0, 0, false, "n\xE9,m\n\xE9t\xE9,\"x\r\ny\"\n"},
      {"code page 1252, CR", 1252, false, "\r", ';', 0, 0, 0, false, "a;b\r\x80;\"c;d\"\r"},
      {"UTF-8 with mark", 65001, false, "\r\n", ',', 0, 0, 0, false,
       "\xEF\xBB\xBFh1,h2\r\n\xC3\xA9,\"a\r\nb\"\r\n\xE4\xB8\x80,\r\n"},
      {"UTF-8 without mark", 65001, true, "\r\n", '\t', 0, 0, 0, false, "h1\th2\r\n\xC3\xA9\t\"a\tb\"\r\n"},
      {"UTF-16 LE", 1200, false, "\r\n", ',', 0, 0, 0, false, "\xFF\xFE" + save_utf16(utf16_body, false)},
      {"UTF-16 LE without mark", 1200, true, "\n", ',', 0, 0, 0, false, save_utf16("h\n\"a\r\nb\"\n", false)},
      {"UTF-16 BE", 1201, false, "\r\n", ',', 0, 0, 0, false, "\xFE\xFF" + save_utf16(utf16_body, true)},
      {"UTF-16 BE, LF CR", 1201, false, "\n\r", '|', 0, 0, 0, false, "\xFE\xFF" + save_utf16("a|b\n\r1|2\n\r", true)},
      {"comments", 0, false, "\r\n", ',', 2, 0, 0, false,
       "#lead\r\nh,g\r\n#kept one\r\n#kept two\r\n1,2\r\n3,4\r\n#trail\r\n"},
      {"comments in UTF-16 BE", 1201, false, "\r\n", ',', 2, 0, 0, false,
       "\xFE\xFF" + save_utf16("#lead\r\nh\r\n#kept\r\n1\r\n#trail\r\n", true)},
      {"no column names", 0, false, "\r\n", ',', 0, 2, 0, false, "1,2\r\n3,4\r\n"},
      {"no column names, comments", 65001, false, "\n", ',', 2, 2, 0, false, "\xEF\xBB\xBF#c\n1\n2\n#t\n"},
      {"backslash escapes", 0, false, "\r\n", ',', 0, 0, 2, false, "h\r\na\\\\b\r\n"},
      {"every field quoted", 0, false, "\r\n", ',', 0, 0, 0, true, "\"h\",\"g\"\r\n\"1\",\"\"\r\n"},
      {"header only", 0, false, "\r\n", ',', 0, 0, 0, false, "a,b\r\n"},
  };
}

TEST(CsvSave, RoundTripsByteForByte) {
  for (const RoundTripCase& c : round_trip_cases()) {
    SaveDoc doc;
    doc.options.code_page = c.code_page;
    doc.options.no_bom = c.no_bom;
    doc.options.newline = String(c.newline);
    doc.options.comments = c.comments;
    doc.options.no_names = c.no_names;
    doc.options.backslash = c.backslash;
    doc.options.delimit = c.delimit;
    doc.separator = c.separator;
    doc.load(c.bytes);
    // Starts as the opposite of the expected value, so the check below passes only if save() has
    // really stored a result.
    bool lost = true;
    EXPECT_EQ(doc.save(&lost), c.bytes) << c.name;
    EXPECT_FALSE(lost) << c.name;
  }
}

// Columns as the loader adds them carry an entry list (their drop-down
// editor's); their cells are plain texts all the same, read where they
// lie: the save is byte for byte and takes no String per cell.
int save_reallocs = 0;
// Counts the call and passes it on, so memory behaves as usual while the hook is set. The hook
// takes no user pointer, which is why the count is a global.
void* counting_realloc(void* block, size_t size) {
  ++save_reallocs;
  return std::realloc(block, size);
}

TEST(CsvSave, LoaderColumnsWithEntryListsReadInPlace) {
  // The cells' editors, as the program's start gives them.
  TableListEditorHooks previous_editors = table_list_editor_hooks();
  // Installed before the tables are built and put back at the end of the test, since the hooks are
  // shared by the whole process.
  combobox_table_hooks_install();
  // 600 rows of two fields make 1200 cells. The limit of 600 / 4 = 150 reallocations leaves room
  // for growing buffers, but a String for each cell, or even one for each row, would go past it.
  const int rows = 600;
  std::string bytes = "h,g\r\n";
  for (int r = 0; r < rows; ++r) bytes += "row" + std::to_string(r) + ",\"x,y\"\r\n";
  for (int code_page : {0, 65001}) {
    SCOPED_TRACE(code_page);
    SaveDoc doc;
    doc.loader_columns = true;
    doc.options.code_page = code_page;
    doc.options.no_bom = true;
    doc.load(bytes);
    // Makes sure the column really carries an entry list; without one the test would pass without
    // touching the case it is meant for.
    ASSERT_NE(doc.table.column_list(1), nullptr);
    save_reallocs = 0;
    // Set around the save alone, so the many allocations of load() don't count, and put back
    // before the checks run.
    ReallocHook previous = realloc_hook_set(counting_realloc);
    std::string saved = doc.save();
    realloc_hook_set(previous);
    EXPECT_EQ(saved, bytes);
    EXPECT_LT(save_reallocs, rows / 4);
  }
  table_list_editor_hooks_set(previous_editors);
}

TEST(CsvSave, CommentsOffLeaveKeptLinesOut) {
  SaveDoc doc;
  doc.options.comments = 2;
  doc.load("#lead\r\nh\r\n#kept\r\n1\r\n#trail\r\n");
  // Switched off after loading: the table and the document still hold the comment lines, so it is
  // the save that has to leave them out.
  doc.options.comments = 0;
  EXPECT_EQ(doc.save(), "h\r\n1\r\n");
}

TEST(CsvSave, MarkAndSeparatorDefaults) {
  // Separator 0 writes commas; an empty newline writes CR LF.
  SaveDoc doc;
  doc.options.code_page = 65001;
  // The literal is split after the mark because a hex escape takes in the hex digits that follow
  // it, and the "a" of "a,b" would be read as part of \xBF.
  doc.load("\xEF\xBB\xBF" "a,b\r\n1,2\r\n");
  doc.separator = 0;
  doc.options.newline = String();
  EXPECT_EQ(doc.save(), "\xEF\xBB\xBF" "a,b\r\n1,2\r\n");
}

TEST(CsvSave, RowsInStorageOrderUnderASort) {
  SaveDoc doc;
  doc.load("v\r\nb\r\nc\r\na\r\n");
  doc.table.sort_set(1, true, true);
  // Position 0 shows storage row 2, the "a", which proves that the sort took effect. Otherwise the
  // save below would match without testing anything.
  EXPECT_EQ(doc.table.row_at_position(0), 2);
  EXPECT_EQ(doc.save(), "v\r\nb\r\nc\r\na\r\n");
}

// Cells read where they lie and converted only where the encodings differ:
// 8-bit cells in the table's code page into every encoding, empty fields, a
// lone empty field written as two quote marks, the numbers of an integer
// column.
TEST(CsvSave, EightBitCellsIntoEveryEncoding) {
  // The second row is two empty fields, hence a bare comma. E9 is é in code page 1252, so it stays
  // E9 for code page 0, becomes C3 A9 in UTF-8 and U+00E9 in UTF-16.
  const std::string body = "h,n\r\n\xE9t\xE9,7\r\n,\r\n";
  // A row with one empty field would otherwise be a blank line, so it has to be written with its
  // quote marks.
  const std::string lone = "h\r\n\"\"\r\n";
  struct Case {
    int code_page;
    std::string bytes;
  } cases[] = {
      {0, body},
      {65001, "\xEF\xBB\xBFh,n\r\n\xC3\xA9t\xC3\xA9,7\r\n,\r\n"},
      {1200, "\xFF\xFE" + save_utf16(body, false)},
      {1201, "\xFE\xFF" + save_utf16(body, true)},
  };
  for (const Case& c : cases) {
    SaveDoc doc;
    doc.options.code_page = c.code_page;
    // The columns are added without COLUMN_UTF16, so the writer must take the encoding of the
    // cells from the table and that of the file from the options.
    doc.table.code_page = 1252;
    doc.table.column_add("#", 0, 1.0);
    doc.table.column_add("h", COLUMN_MULTI_LINE, 1.0);
    int n = doc.table.column_add("n", 0, 1.0);
    // The cell holds the number 7 rather than text, and the writer has to turn it into the digit.
    // The second row's cell in this column is set to empty text and must come out as an empty
    // field, not as 0.
    doc.table.column(n)->type = table_column_integer;
    doc.table.add_rows(2, 0);
    doc.table.cell_text_set(0, 1, "\xE9t\xE9");
    doc.table.cell_int32_set(0, 2, 7);
    doc.table.cell_text_set(1, 2, "");
    EXPECT_EQ(doc.save(), c.bytes) << c.code_page;
  }
  SaveDoc doc;
  doc.table.column_add("#", 0, 1.0);
  doc.table.column_add("h", COLUMN_MULTI_LINE, 1.0);
  doc.table.add_rows(1, 0);
  EXPECT_EQ(doc.save(), lone);
}

// Saving into code page 1252. The euro sign fits as byte 80, while U+4E00 has no place there,
// becomes "?" and sets the flag. U+0005 sets the flag too, although its byte 05 is written
// unchanged.
TEST(CsvSave, LostCharacters) {
  struct LostCase {
    const wchar_t* cell;
    bool lost;
    std::string written;
  } cases[] = {
      {L"\u00E9t\u00E9", false, "\xE9t\xE9"},
      {L"\u20AC", false, "\x80"},
      {L"a\u4E00b", true, "a?b"},
      {L"\u0005", true, "\x05"},
  };
  for (const LostCase& c : cases) {
    SaveDoc doc;
    doc.options.code_page = 1252;
    doc.load("h\r\nx\r\n");
    doc.table.cell_text_w_set(0, 1, save_wide(c.cell));
    bool lost = !c.lost;
    EXPECT_EQ(doc.save(&lost), "h\r\n" + c.written + "\r\n") << c.written;
    EXPECT_EQ(lost, c.lost) << c.written;
  }
  // Nothing is lost in UTF-8.
  SaveDoc doc;
  doc.options.code_page = 65001;
  doc.load("\xEF\xBB\xBFh\r\nx\r\n");
  doc.table.cell_text_w_set(0, 1, save_wide(L"\u4E00"));
  bool lost = true;
  EXPECT_EQ(doc.save(&lost), "\xEF\xBB\xBFh\r\n\xE4\xB8\x80\r\n");
  EXPECT_FALSE(lost);
}

// 600 rows hold two full groups of 256, and the 88 left over bring no further tick. A tick for row
// 0 as well would give 3.
TEST(CsvSave, SpinnerTicksEvery256Rows) {
  SaveDoc doc;
  std::string bytes = "v\r\n";
  for (int i = 0; i < 600; ++i) bytes += "r\r\n";
  doc.load(bytes);
  int ticks = 0;
  CSV_SaveSource source = doc.source();
  // A lambda without captures converts to a plain function pointer, so the counter has to travel
  // through tick_user.
  source.tick = [](void* user) { ++*static_cast<int*>(user); };
  source.tick_user = &ticks;
  SaveSinkBytes sink;
  // The lost flag is optional: a null pointer is accepted by the writer.
  ASSERT_TRUE(csv_save_write(sink, source, nullptr));
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(sink.bytes, bytes);
}

// ---- the file steps ----

std::vector<std::pair<int, int>> save_fault_asks;
// The step and index at which save_fault reports a failure; FaultGuard sets both.
int save_fault_step = 0;
int save_fault_index = 0;

// Notes each question, also those it answers with false, so a test can see afterwards how far the
// save went. In the write step index 0 is the header and 1 the first row.
bool save_fault(int step, int index) {
  save_fault_asks.emplace_back(step, index);
  return step == save_fault_step && index == save_fault_index;
}

// A scratch folder with an existing target and a document to save over it. scratch must be
// declared before target, whose initializer uses it. old_bytes differs from what the document
// saves, so an untouched target can be told from a replaced one.
struct SavePlace {
  ScratchFolder scratch;
  std::wstring target = scratch.file(L"doc.csv");
  const std::string old_bytes = "old,file\r\n";
  SaveDoc doc;
  CSV_SaveTarget where;

  SavePlace() {
    ScratchFolder::write(target, old_bytes);
    doc.load("a,b\r\n1,2\r\n3,4\r\n");
    String target_w;
    target_w.assign_w(target.c_str());
    where.path = path_from_wide(target_w);
  }
  // Builds a new source for each call, so edits made to the table between two saves reach the
  // second one.
  int save(CSV_SaveOutcome& outcome) { return csv_save_to_path(where, doc.source(), outcome); }
  std::wstring message(const CSV_SaveOutcome& outcome) {
    return std::wstring(outcome.message.c_str_w(), outcome.message.length_w());
  }
};

// Clears the earlier questions, then turns the fault on for its own lifetime. The destructor also
// runs when an ASSERT leaves the test early, so the hook doesn't reach into later tests. It sets
// the hook to null, not to an earlier one, so guards shouldn't be nested.
struct FaultGuard {
  FaultGuard(int step, int index) {
    save_fault_asks.clear();
    save_fault_step = step;
    save_fault_index = index;
    csv_save_fault_hook_set(save_fault);
  }
  ~FaultGuard() { csv_save_fault_hook_set(nullptr); }
};

TEST(CsvSaveFile, FailuresLeaveTheTargetWhole) {
  struct FailCase {
    const char* name;
    int step, index, status;
    std::wstring message_start;
  } cases[] = {
      {"create", CSV_SAVE_STEP_CREATE, 0, CSV_SAVE_CREATE_FAILED, L"Failed to create the CSV file.\r\n\r\n"},
      {"header", CSV_SAVE_STEP_WRITE, 0, CSV_SAVE_WRITE_FAILED, L"Failed to write the CSV file."},
      {"a row", CSV_SAVE_STEP_WRITE, 1, CSV_SAVE_WRITE_FAILED, L"Failed to write the CSV file."},
      {"flush", CSV_SAVE_STEP_FLUSH, 0, CSV_SAVE_WRITE_FAILED, L"Failed to write the CSV file."},
      {"replace", CSV_SAVE_STEP_REPLACE, 0, CSV_SAVE_REPLACE_FAILED, L"Failed to replace the file.\r\n\r\n"},
  };
  for (const FailCase& c : cases) {
    SavePlace p;
    FaultGuard guard(c.step, c.index);
    CSV_SaveOutcome outcome;
    EXPECT_EQ(p.save(outcome), c.status) << c.name;
    EXPECT_EQ(outcome.status, c.status) << c.name;
    EXPECT_EQ(p.message(outcome).substr(0, c.message_start.size()), c.message_start) << c.name;
    // Create and replace failures must have more text after the blank line: for "create" the start
    // is 34 characters, so at least 35 are needed. Write failures may end with the sentence
    // itself, hence the 1 taken off.
    EXPECT_GT(p.message(outcome).size(), c.message_start.size() - (c.status == CSV_SAVE_WRITE_FAILED ? 1 : 0))
        << c.name;
    EXPECT_EQ(ScratchFolder::read(p.target), p.old_bytes) << c.name;
    // Besides keeping the old target, a failed save must not leave a file of its own in the
    // folder, whichever step it failed in.
    EXPECT_EQ(p.scratch.names(), std::vector<std::wstring>{L"doc.csv"}) << c.name;
  }
}

TEST(CsvSaveFile, FailedHeaderWritesNoRowAndFailedRowGoesOn) {
  {
    SavePlace p;
    FaultGuard guard(CSV_SAVE_STEP_WRITE, 0);
    CSV_SaveOutcome outcome;
    p.save(outcome);
    for (const auto& ask : save_fault_asks) {
      if (ask.first == CSV_SAVE_STEP_WRITE) {
        // Once the header has failed, no row may be asked about, so 0 is the highest index
        // allowed.
        EXPECT_LE(ask.second, 0);
      }
    }
  }
  SavePlace p;
  FaultGuard guard(CSV_SAVE_STEP_WRITE, 1);
  CSV_SaveOutcome outcome;
  p.save(outcome);
  bool later_row_asked = false;
  // The document has two rows, written as indexes 1 and 2. Seeing index 2 after index 1 failed
  // shows that the loop over the rows isn't cut short.
  for (const auto& ask : save_fault_asks) later_row_asked |= ask.first == CSV_SAVE_STEP_WRITE && ask.second == 2;
  EXPECT_TRUE(later_row_asked);
}

TEST(CsvSaveFile, TargetHeldWithoutSharing) {
  SavePlace p;
  p.where.backups = true;
  String folder;
  folder.assign_w(p.scratch.file(L"Backups").c_str());
  p.where.backups_folder_w = folder;
  // Share mode 0 keeps others from opening the file while the handle is open, so the save gets as
  // far as the replace and fails there for real, without the fault hook.
  HANDLE held = CreateFileW(p.target.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  CSV_SaveOutcome outcome;
  EXPECT_EQ(p.save(outcome), CSV_SAVE_REPLACE_FAILED);
  // Closed before the target is read back, because the read would run into the same sharing block.
  CloseHandle(held);
  EXPECT_EQ(p.message(outcome).substr(0, 31), L"Failed to replace the file.\r\n\r\n");
  EXPECT_EQ(ScratchFolder::read(p.target), p.old_bytes);
  std::vector<std::wstring> names = p.scratch.names();
  // The Backups folder may or may not have been made before the failure; both are accepted, and
  // the comparison looks at the rest.
  names.erase(std::remove(names.begin(), names.end(), L"Backups"), names.end());
  EXPECT_EQ(names, std::vector<std::wstring>{L"doc.csv"});
}

TEST(CsvSaveFile, SavesReplaceReleaseTheLockAndBackUpOnce) {
  SavePlace p;
  p.where.backups = true;
  std::wstring backups = p.scratch.file(L"Backups");
  p.where.backups_folder_w.assign_w(backups.c_str());
  File lock;
  ASSERT_EQ(lock.open_w(p.target.c_str(), FOPEN_EXISTING | FOPEN_WIDE_NAME), FILE_OK);
  p.where.lock = &lock;
  CSV_SaveOutcome outcome;
  ASSERT_EQ(p.save(outcome), CSV_SAVE_DONE);
  // The document's own open handle would stand in the way of the replace, so the save has to close
  // it through where.lock.
  EXPECT_FALSE(lock.is_open());
  EXPECT_FALSE(outcome.lost);
  EXPECT_EQ(ScratchFolder::read(p.target), "a,b\r\n1,2\r\n3,4\r\n");
  String name;
  String target_w;
  target_w.assign_w(p.target.c_str());
  backup_name_for_path(target_w, name);
  std::wstring stem = backups + L"\\" + std::wstring(name.data, name.data + name.length);
  // The backup holds what the save replaced, not what it wrote.
  EXPECT_EQ(ScratchFolder::read(stem + L".bk0"), p.old_bytes);
  // Unchanged saves make no further generation; a change moves ".bk0" up.
  p.where.lock = nullptr;
  // The first of these two saves replaces "1,2" while ".bk0" holds "old,file"; they differ, so the
  // old text moves to ".bk1". The second finds ".bk0" equal to the file it replaces and adds
  // nothing.
  ASSERT_EQ(p.save(outcome), CSV_SAVE_DONE);
  ASSERT_EQ(p.save(outcome), CSV_SAVE_DONE);
  EXPECT_EQ(ScratchFolder::read(stem + L".bk0"), "a,b\r\n1,2\r\n3,4\r\n");
  EXPECT_EQ(ScratchFolder::read(stem + L".bk1"), p.old_bytes);
  EXPECT_FALSE(ScratchFolder::exists(stem + L".bk2"));
  // A changed document: ".bk0" already holds what the save replaces; the
  // next save moves it up.
  p.doc.table.cell_text_set(0, 1, "9");
  ASSERT_EQ(p.save(outcome), CSV_SAVE_DONE);
  EXPECT_FALSE(ScratchFolder::exists(stem + L".bk2"));
  // Now the file being replaced has "9,2" and ".bk0" has "1,2", so each generation moves up by one
  // and "old,file" ends in ".bk2".
  ASSERT_EQ(p.save(outcome), CSV_SAVE_DONE);
  EXPECT_EQ(ScratchFolder::read(stem + L".bk0"), "a,b\r\n9,2\r\n3,4\r\n");
  EXPECT_EQ(ScratchFolder::read(stem + L".bk1"), "a,b\r\n1,2\r\n3,4\r\n");
  EXPECT_EQ(ScratchFolder::read(stem + L".bk2"), p.old_bytes);
  // The two entries are doc.csv and the Backups folder, so four saves have left nothing else
  // behind.
  EXPECT_EQ(p.scratch.names().size(), 2u);
}

TEST(CsvSaveFile, NewTargetWithoutBackups) {
  // No file is put at the target first, so the save has to create it, with no old version to
  // replace or back up. The lock and backup settings keep their defaults.
  ScratchFolder scratch;
  SaveDoc doc;
  doc.load("x\r\n1\r\n");
  CSV_SaveTarget where;
  String target_w;
  target_w.assign_w(scratch.file(L"new.csv").c_str());
  where.path = path_from_wide(target_w);
  CSV_SaveOutcome outcome;
  ASSERT_EQ(csv_save_to_path(where, doc.source(), outcome), CSV_SAVE_DONE);
  EXPECT_EQ(ScratchFolder::read(scratch.file(L"new.csv")), "x\r\n1\r\n");
  EXPECT_EQ(scratch.names(), std::vector<std::wstring>{L"new.csv"});
}

}  // namespace
