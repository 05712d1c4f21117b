// Loading CSV text into the cell store: every cell equals the field the CSV
// reader gives for it, plain fields of an adopted image are not copied, and
// the index column numbers the rows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "qx/containers/deque.h"
#include "qx/core/codepage.h"
#include "qx/core/csv_reader.h"
#include "qx/core/string.h"
#include "qx/core/string_stream.h"
#include "qx/stdcontrols/table_cell_store.h"
#include "qx/stdcontrols/table_store_load.h"

namespace {

std::string bytes_of(const char* p, int n) { return std::string(p, static_cast<size_t>(n)); }

String string_of(const std::string& s) {
  String out;
  out.assign(s.data(), static_cast<int>(s.size()));
  return out;
}

// UTF-16LE bytes of UTF-8 text.
std::string utf16le(const std::string& utf8) {
  String wide;
  multibyte_to_wide(utf8.data(), static_cast<int>(utf8.size()), wide, CODEPAGE_UTF8);
  return bytes_of(wide.data, wide.length);
}

// The fields the reader gives, in the cells' encoding.
void expect_cells_match_reader(const TableCellStore& store, const std::string& text, int format,
                               bool utf16_cells, char separator) {
  StringStream s;
  s.text = string_of(text);
  stream_text_format(s);
  Deque<String> fields;
  const char set[2] = {separator, 0};
  int read_format = format == TEXT_UTF8 && !utf16_cells ? TEXT_ANSI : format;
  int row = 0;
  while (csv_read_fields(s, fields, read_format, 0, set, nullptr)) {
    ASSERT_LT(row, store.row_count());
    String number;
    store.text_8bit(row, 0, CODEPAGE_WINDOWS_1252, number);
    EXPECT_EQ(bytes_of(number.data, number.length), std::to_string(row + 1));
    for (int c = 0; c < fields.count; c++) {
      TableTextView v = store.text(row, c + 1);
      const String& f = *fields.at(c);
      EXPECT_EQ(v.utf16, utf16_cells);
      EXPECT_EQ(bytes_of(v.bytes, v.size), bytes_of(f.data, f.length)) << "row " << row << " field " << c;
    }
    for (int c = fields.count + 1; c < store.column_count(); c++) EXPECT_EQ(store.text(row, c).size, 0);
    row++;
  }
  EXPECT_EQ(row, store.row_count());
  EXPECT_TRUE(store.invariants_hold());
}

const std::string kText =
    "id;name;note\r\n"
    "1; plain ;\"quoted; with separator\"\r\n"
    "2;\"two\r\nlines\";\"say \"\"hi\"\"\"\r\n"
    "\r\n"
    "3;Z\xC3\xBCrich;\"zero\0inside\"\r\n"
    "4;short\n"
    "5;a;b;extra;fields";

TEST(TableStoreLoad, CellsMatchTheReaderInEachEncoding) {
  struct Case {
    const char* name;
    std::string text;
    int format;
    bool utf16_cells;
    bool adopts;
  } cases[] = {
      {"UTF-8 to 8-bit cells", std::string(kText.data(), kText.size()), TEXT_UTF8, false, true},
      {"UTF-8 with mark to UTF-16 cells", "\xEF\xBB\xBF" + kText, TEXT_UTF8, true, false},
      {"UTF-16LE to UTF-16 cells", "\xFF\xFE" + utf16le(kText), TEXT_UTF16LE, true, true},
      {"UTF-16LE to 8-bit cells", "\xFF\xFE" + utf16le("a;b\r\nc;d\r\n"), TEXT_UTF16LE, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableCellStore store;
    String image = string_of(c.text);
    TableStoreLoadOptions o;
    bool marked = c.text[0] == '\xEF' || c.text[0] == '\xFF';
    o.format = marked ? -1 : c.format;  // a marked text is recognised by its mark
    o.utf16_cells = c.utf16_cells;
    o.codepage = CODEPAGE_WINDOWS_1252;
    TableStoreLoadResult r;
    ASSERT_TRUE(table_store_load_csv(store, image, o, &r));
    EXPECT_EQ(r.separator, ';');
    EXPECT_EQ(r.format, c.format);
    EXPECT_GT(r.rows, 1);
    EXPECT_EQ(c.adopts, r.adopted_fields > 0);
    EXPECT_GT(r.copied_fields, 0);
    if (c.utf16_cells && c.format == TEXT_UTF16LE) {
      expect_cells_match_reader(store, c.text, c.format, true, ';');
    } else if (c.utf16_cells) {
      expect_cells_match_reader(store, c.text, TEXT_UTF8, true, ';');
    } else if (c.format == TEXT_UTF8) {
      expect_cells_match_reader(store, c.text, TEXT_UTF8, false, ';');
    } else {
      EXPECT_EQ(r.rows, 2);
      TableTextView v = store.text(1, 2);
      EXPECT_EQ(bytes_of(v.bytes, v.size), "d");
    }
  }
}

TEST(TableStoreLoad, AdoptedFieldsLieInTheImage) {
  TableCellStore store;
  String image("a,bb,\"c\"\"d\",\"e\"\r\n");
  const char* lies = image.data;
  TableStoreLoadOptions o;
  o.index_column = false;
  TableStoreLoadResult r;
  ASSERT_TRUE(table_store_load_csv(store, image, o, &r));
  EXPECT_EQ(r.adopted_fields, 3);
  EXPECT_EQ(r.copied_fields, 1);
  EXPECT_EQ(store.text(0, 0).bytes, lies);
  EXPECT_EQ(store.text(0, 1).bytes, lies + 2);
  EXPECT_EQ(bytes_of(store.text(0, 2).bytes, store.text(0, 2).size), "c\"d");
  EXPECT_EQ(store.text(0, 3).bytes, lies + 13) << "inside its quote marks";
  EXPECT_EQ(store.text(0, 3).size, 1);
  EXPECT_EQ(store.column_count(), 4);
}

TEST(TableStoreLoad, RefusesAStoreWithColumns) {
  TableCellStore store;
  store.columns_insert(0, 1);
  String image("a\r\n");
  EXPECT_FALSE(table_store_load_csv(store, image, TableStoreLoadOptions(), nullptr));
}

}  // namespace
