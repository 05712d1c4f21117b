// Reopening what was saved: a document loaded from a small file (kept in
// tests/editor/data) and written by the save reads back with the same
// options into the same names, cells and encoding; the header pass and the
// rows pass agree on where the first record ends.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/csv_load_table.h"
#include "editor/csv_load_text.h"
#include "editor/csv_save.h"
#include "qx/core/byte_stream.h"
#include "qx/stdcontrols/table_control.h"

namespace {

struct EditorTestFile {
  const char* name;
  const unsigned char* bytes;
  int size;
};
#include "editor_test_data.inc"

std::string data_file(const char* name) {
  for (const EditorTestFile& f : kEditorTestFiles)
    if (std::strcmp(f.name, name) == 0) return std::string(reinterpret_cast<const char*>(f.bytes), f.size);
  ADD_FAILURE() << "no test file " << name;
  return std::string();
}

std::string bytes_of(const String& s) { return s.length > 0 ? std::string(s.data, s.length) : std::string(); }

struct BytesSink : ByteSink {
  std::string bytes;
  bool write(const void* data, int n) override {
    bytes.append(static_cast<const char*>(data), static_cast<size_t>(n));
    return true;
  }
};

// A document as the loader leaves it, before the main window's steps.
struct Doc {
  CSV_FormatOptions options;
  CSV_LoadText text;
  CSV_LoadRows rows;
  TableControl table;
  CSV_HeaderResult result = csv_header_ok;

  void load(const std::string& bytes) {
    String all;
    all.assign(bytes.data(), static_cast<int>(bytes.size()));
    result = csv_load_header(all, options, CSV_LoadDefaults(), nullptr, text);
    if (result != csv_header_ok) return;
    table.column_add("#", 0x4121D09, 1.0);
    csv_load_columns(table, text, 1);
    if (options.no_names != 2) csv_duplicate_name_warnings(text, rows.warnings);
    csv_load_rows(table, text, options, CSV_LoadDefaults(), nullptr, rows);
  }

  std::string save() {
    CSV_SaveSource source;
    source.table = &table;
    source.options = &options;
    source.separator = text.separator;
    BytesSink sink;
    EXPECT_TRUE(csv_save_write(sink, source, nullptr));
    return sink.bytes;
  }

  // The names (unless generated), then every row, each field as stored.
  std::vector<std::vector<std::string>> picture() const {
    std::vector<std::vector<std::string>> out;
    auto& t = const_cast<TableControl&>(table);
    if (options.no_names != 2) {
      out.emplace_back();
      for (int c = 1; c < t.column_count(); c++) out.back().push_back(bytes_of(t.column(c)->header_text));
    }
    for (int r = 0; r < t.row_count(); r++) {
      out.emplace_back();
      for (int c = 1; c < t.column_count(); c++) out.back().push_back(bytes_of(t.cell_text_raw(r, c)));
    }
    return out;
  }
};

// Saves the document and opens the saved bytes again with its options.
void expect_reopens_the_same(Doc& first, const std::string& saved) {
  Doc again;
  again.options = first.options;
  again.load(saved);
  ASSERT_EQ(again.result, csv_header_ok);
  EXPECT_EQ(again.options.code_page, first.options.code_page);
  EXPECT_EQ(again.options.no_bom, first.options.no_bom);
  EXPECT_EQ(again.text.cells_utf16, first.text.cells_utf16);
  EXPECT_EQ(again.picture(), first.picture());
  EXPECT_TRUE(again.rows.warnings.empty());
}

using Rows = std::vector<std::vector<std::string>>;

}  // namespace

// Without column names the first record is data: a line break in one of its
// cells is no reason to refuse the file; with names it still is.
TEST(CsvReopen, FirstRecordWithLineBreakWithoutNames) {
  std::string file = data_file("no_names_line_break.csv");
  Doc doc;
  doc.options.no_names = 2;
  doc.load(file);
  ASSERT_EQ(doc.result, csv_header_ok);
  EXPECT_EQ(doc.picture(), (Rows{{"\"a\n", "x"}, {"1", "2"}}));
  EXPECT_EQ(bytes_of(doc.options.newline), "\n");
  std::string saved = doc.save();
  EXPECT_EQ(saved, file);
  expect_reopens_the_same(doc, saved);

  Doc named;
  named.options.no_names = 0;
  named.load(file);
  EXPECT_EQ(named.result, csv_header_invalid);
}

// A quote the header pass finds open up to the end of the text: the first
// record ends where the rows pass ends it, with and without column names.
TEST(CsvReopen, HeaderAndRowsPassesAgreeOnAQuoteOpenToTheEnd) {
  std::string file = data_file("quote_open_to_end.csv");
  struct Case {
    int no_names;
    Rows picture;
  };
  const Case cases[] = {
      {0, {{"a", "b\""}, {"1", "2"}}},
      {2, {{"a", "b\""}, {"1", "2"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.no_names);
    Doc doc;
    doc.options.no_names = c.no_names;
    doc.load(file);
    ASSERT_EQ(doc.result, csv_header_ok);
    EXPECT_EQ(doc.text.separator, ',');
    EXPECT_EQ(doc.picture(), c.picture);
    EXPECT_TRUE(doc.rows.warnings.empty());
    EXPECT_EQ(bytes_of(doc.options.newline), "\n");
  }
  // A quote closed before the end still reads the first record tracking
  // quotes: its line break makes the names invalid.
  Doc closed;
  closed.options.no_names = 0;
  closed.load("a,\"b\n1\",2\n3,4\n");
  EXPECT_EQ(closed.result, csv_header_invalid);
}

// A first field that would begin the saved file with a byte-order mark's
// bytes (after blank lines the save does not keep, or as the first cell of
// a file without names) is written quoted: the file reopens in its own
// encoding with the same names and rows.
TEST(CsvReopen, FirstFieldWithMarkBytesReopensAsSaved) {
  struct Case {
    const char* file;
    int no_names;
    int code_page;
    const char* first;  // the first field as stored
  };
  const Case cases[] = {
      {"blank_line_then_utf8_mark.csv", 0, 0, "\xEF\xBB\xBFx"},
      {"blank_line_then_utf16le_mark.csv", 0, 0, "\xFF\xFEx"},
      {"blank_lines_then_utf16be_mark.csv", 0, 0, "\xFE\xFFx"},
      {"no_names_first_cell_mark.csv", 2, 0, "\xFF\xFE" "ab"},
      {"blank_line_then_feff_utf16le_no_bom.csv", 0, 1200, "\xFF\xFEx\0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Doc doc;
    doc.options.no_names = c.no_names;
    doc.options.code_page = c.code_page;
    doc.options.code_page_given = c.code_page != 0;
    doc.load(data_file(c.file));
    ASSERT_EQ(doc.result, csv_header_ok);
    EXPECT_EQ(doc.options.code_page, c.code_page);
    Rows picture = doc.picture();
    ASSERT_EQ(picture.size(), 2u);
    ASSERT_EQ(picture[0].size(), 2u);
    size_t first_size = c.code_page == 1200 ? 4 : std::strlen(c.first);
    EXPECT_EQ(picture[0][0], std::string(c.first, first_size));
    std::string saved = doc.save();
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved[0], '"');
    expect_reopens_the_same(doc, saved);
  }
}
