// Loading CSV text into the cell store: every cell equals the field the CSV
// reader gives for it, plain fields of an adopted image are not copied, the
// index column numbers the rows, and a text read in pieces gives the cells
// of the same text read whole.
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

// The length is given, so zero bytes, such as the high halves of UTF-16 units, stay in the result.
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
  // String::length counts bytes, not UTF-16 units, so it is the right size for the byte string.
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
  // UTF-8 text bound for 8-bit cells is read as ANSI, so the reader passes its bytes through
  // unconverted. That is what the cells hold, since adopted fields point straight into the text.
  int read_format = format == TEXT_UTF8 && !utf16_cells ? TEXT_ANSI : format;
  int row = 0;
  while (csv_read_fields(s, fields, read_format, 0, set, nullptr)) {
    // Guards the store from being asked for a row it lacks when the reader finds more records than
    // the loader did.
    ASSERT_LT(row, store.row_count());
    String number;
    // Column 0 is the index column and counts from 1, so row 0 reads "1".
    store.text_8bit(row, 0, CODEPAGE_WINDOWS_1252, number);
    EXPECT_EQ(bytes_of(number.data, number.length), std::to_string(row + 1));
    for (int c = 0; c < fields.count; c++) {
      // Field c lies in column c + 1, behind the index column.
      TableTextView v = store.text(row, c + 1);
      const String& f = *fields.at(c);
      EXPECT_EQ(v.utf16, utf16_cells);
      EXPECT_EQ(bytes_of(v.bytes, v.size), bytes_of(f.data, f.length)) << "row " << row << " field " << c;
    }
    // A record with fewer fields than the widest one leaves its remaining columns empty, not
    // missing.
    for (int c = fields.count + 1; c < store.column_count(); c++) EXPECT_EQ(store.text(row, c).size, 0);
    row++;
  }
  // The loop catches missing rows; this catches rows the loader made beyond the reader's records.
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
    // True where the text already has the cells' encoding, so that plain fields can point into it.
    // A conversion leaves nothing to adopt.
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
    // The options name no separator, so the loader has to find it in the text.
    EXPECT_EQ(r.separator, ';');
    EXPECT_EQ(r.format, c.format);
    EXPECT_GT(r.rows, 1);
    EXPECT_EQ(c.adopts, r.adopted_fields > 0);
    // Even an adopting load copies some fields: a doubled quote mark has to be collapsed, so the
    // field's bytes differ from the image.
    EXPECT_GT(r.copied_fields, 0);
    if (c.utf16_cells && c.format == TEXT_UTF16LE) {
      expect_cells_match_reader(store, c.text, c.format, true, ';');
    } else if (c.utf16_cells) {
      expect_cells_match_reader(store, c.text, TEXT_UTF8, true, ';');
    } else if (c.format == TEXT_UTF8) {
      expect_cells_match_reader(store, c.text, TEXT_UTF8, false, ';');
    } else {
      // The reader helper would hand TEXT_UTF16LE on unchanged and compare wide fields with
      // narrowed cells, so this case is checked by hand. Cell (1, 2) is the second field of "c;d",
      // behind the index column.
      EXPECT_EQ(r.rows, 2);
      TableTextView v = store.text(1, 2);
      EXPECT_EQ(bytes_of(v.bytes, v.size), "d");
    }
  }
}

TEST(TableStoreLoad, AdoptedFieldsLieInTheImage) {
  TableCellStore store;
  String image("a,bb,\"c\"\"d\",\"e\"\r\n");
  // The address is taken before the load and compared after it, so the image's buffer must reach
  // the store without being moved or reallocated.
  const char* lies = image.data;
  TableStoreLoadOptions o;
  o.index_column = false;
  TableStoreLoadResult r;
  ASSERT_TRUE(table_store_load_csv(store, image, o, &r));
  // a, bb and e are adopted. Only c"d is copied, because its doubled quote mark becomes a single
  // one.
  EXPECT_EQ(r.adopted_fields, 3);
  EXPECT_EQ(r.copied_fields, 1);
  EXPECT_EQ(store.text(0, 0).bytes, lies);
  EXPECT_EQ(store.text(0, 1).bytes, lies + 2);
  EXPECT_EQ(bytes_of(store.text(0, 2).bytes, store.text(0, 2).size), "c\"d");
  // Counting from 0, the quote mark that opens the last field is byte 12, so e is byte 13.
  EXPECT_EQ(store.text(0, 3).bytes, lies + 13) << "inside its quote marks";
  EXPECT_EQ(store.text(0, 3).size, 1);
  // Four fields give four columns, as the index column is turned off.
  EXPECT_EQ(store.column_count(), 4);
}

TEST(TableStoreLoad, RefusesAStoreWithColumns) {
  TableCellStore store;
  // The loader makes the columns itself, so a store that already has one is refused.
  store.columns_insert(0, 1);
  String image("a\r\n");
  EXPECT_FALSE(table_store_load_csv(store, image, TableStoreLoadOptions(), nullptr));
}

// A text given in pieces of at most `chunk` bytes, whatever the loader asks
// for; after `fail_after` bytes (when not negative) the source fails.
struct PieceSource {
  const std::string* text;
  size_t at = 0;
  int chunk = 1;
  long long fail_after = -1;
};

// Follows the loader's read contract: a negative result is a failure, 0 is the end of the text,
// and any other count may be less than was asked for.
int piece_read(void* context, char* buffer, int size) {
  auto& p = *static_cast<PieceSource*>(context);
  // Tested before copying, so a failing call hands over no bytes and leaves the position alone.
  if (p.fail_after >= 0 && static_cast<long long>(p.at) >= p.fail_after) return -1;
  size_t n = p.text->size() - p.at;
  if (n > static_cast<size_t>(size)) n = static_cast<size_t>(size);
  // The count is the smallest of what is left, what was asked for and the chunk.
  if (n > static_cast<size_t>(p.chunk)) n = static_cast<size_t>(p.chunk);
  std::memcpy(buffer, p.text->data() + p.at, n);
  p.at += n;
  return static_cast<int>(n);
}

bool load_pieces(TableCellStore& store, const std::string& text, int chunk, const TableStoreLoadOptions& o,
                 TableStoreLoadResult& r, bool length_known) {
  // The source holds a pointer to this local, which is enough because the load is finished before
  // the function returns.
  PieceSource p{&text, 0, chunk};
  TableStoreLoadSource source;
  source.read = piece_read;
  source.context = &p;
  // -1 stands for a length not known beforehand.
  source.length = length_known ? static_cast<long long>(text.size()) : -1;
  return table_store_load_csv_pieces(store, source, o, &r);
}

void expect_same_cells(const TableCellStore& whole, const TableCellStore& pieces) {
  // The sizes must agree first, since the loops below index both stores by the whole one's counts.
  ASSERT_EQ(pieces.row_count(), whole.row_count());
  ASSERT_EQ(pieces.column_count(), whole.column_count());
  for (int row = 0; row < whole.row_count(); row++)
    for (int c = 0; c < whole.column_count(); c++) {
      TableTextView a = whole.text(row, c), b = pieces.text(row, c);
      ASSERT_EQ(b.utf16, a.utf16) << "row " << row << " column " << c;
      ASSERT_EQ(bytes_of(b.bytes, b.size), bytes_of(a.bytes, a.size)) << "row " << row << " column " << c;
    }
  EXPECT_TRUE(pieces.invariants_hold());
}

// Records whose fields cross any piece boundary: quoted fields with line
// breaks and doubled quote marks, CR LF pairs, multi-byte UTF-8, blank
// lines, a zero byte inside quotes; more than the records read before the
// rows are reserved by estimate.
std::string boundary_text() {
  std::string t = kText + "\r\n";
  const char* words[] = {"plain", "\"two\r\nlines\"", "\"say \"\"hi\"\"\"", "Z\xC3\xBCrich",
                         "\"\xE6\x97\xA5\xE6\x9C\xAC;\xF0\x9F\x98\x80\"", "", " x ", "\"\"", "\"a\nb\rc\""};
  for (int r = 0; r < 300; r++) {
    // Three to five fields in turn, so the records differ in length.
    for (int c = 0; c < 3 + r % 3; c++) {
      if (c) t += ";";
      // Over nine rows the first field takes each of the nine words once, as 7 and 9 share no
      // factor. Row 1 starts with word 7, and its next field is word (7 + 3) % 9 = 1.
      t += words[(r * 7 + c * 3) % 9];
    }
    // Rows 0, 50, 100 and so on end in two line breaks, other multiples of 7 in a bare LF, and the
    // rest in CR LF.
    t += r % 50 == 0 ? "\r\n\r\n" : r % 7 == 0 ? "\n" : "\r\n";
  }
  return t;
}

TEST(TableStoreLoad, PiecesGiveTheCellsOfTheWholeText) {
  struct Case {
    const char* name;
    std::string text;
    bool utf16_cells;
  } cases[] = {
      {"UTF-8 to 8-bit cells", boundary_text(), false},
      {"UTF-8 with mark to UTF-16 cells", "\xEF\xBB\xBF" + boundary_text(), true},
      {"UTF-16LE to UTF-16 cells", "\xFF\xFE" + utf16le(boundary_text()), true},
      {"UTF-16LE to 8-bit cells", "\xFF\xFE" + utf16le("a;b\r\nc;\"d\r\n\"\"e\"\r\n"), false},
      {"no line break at the end", "a;\"b\r\n", false},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableStoreLoadOptions o;
    bool marked = !c.text.empty() && (c.text[0] == '\xEF' || c.text[0] == '\xFF');
    o.format = marked ? -1 : TEXT_UTF8;
    o.utf16_cells = c.utf16_cells;
    o.codepage = CODEPAGE_WINDOWS_1252;
    TableCellStore whole;
    String image = string_of(c.text);
    TableStoreLoadResult rw;
    // The whole load is the reference; each piecewise load below must give the same cells and the
    // same result values.
    ASSERT_TRUE(table_store_load_csv(whole, image, o, &rw));
    // chunk limits what the source gives per call and piece is the size set for the loader, so the
    // pairs cover short reads as well as small requests. A chunk of 1 parts every CR from its LF
    // and every multi-byte character.
    for (int chunk : {1, 2, 3, 4, 5, 7, 11, 16, 64, 1 << 20}) {
      SCOPED_TRACE(chunk);
      for (int piece : {1, 8, 1 << 20}) {
        TableStoreLoadOptions op = o;
        op.piece_size = piece;
        TableCellStore pieces;
        TableStoreLoadResult rp;
        // The length is withheld for piece size 8, so loads with a known and an unknown length
        // both run.
        ASSERT_TRUE(load_pieces(pieces, c.text, chunk, op, rp, piece != 8));
        EXPECT_EQ(rp.separator, rw.separator);
        EXPECT_EQ(rp.format, rw.format);
        EXPECT_EQ(rp.rows, rw.rows);
        EXPECT_EQ(rp.columns, rw.columns);
        EXPECT_EQ(rp.adopted_fields, 0);
        // There is no whole image to point into, so fields the whole load adopted are counted as
        // copied here.
        EXPECT_EQ(rp.copied_fields, rw.adopted_fields + rw.copied_fields);
        expect_same_cells(whole, pieces);
      }
    }
  }
}

TEST(TableStoreLoad, PiecesKeepOnlyTheFieldsBytes) {
  std::string text = boundary_text();
  TableCellStore store;
  TableStoreLoadOptions o;
  o.piece_size = 64;
  TableStoreLoadResult r;
  ASSERT_TRUE(load_pieces(store, text, 64, o, r, true));
  TableStoreCounters k = store.counters();
  EXPECT_GT(k.text_live, 0);
  // Only the unused end of each full block, shorter than the longest field.
  EXPECT_LE(k.text_dead, k.blocks * 32LL) << "no separators, quote marks or line breaks stay";
}

TEST(TableStoreLoad, AFailingSourceFailsTheLoad) {
  std::string text = boundary_text();
  // Chunks of 100 bytes with the limit at 1000: if the loader asks for at least 100 each time, ten
  // reads succeed and the eleventh returns -1.
  PieceSource p{&text, 0, 100, 1000};
  TableStoreLoadSource source;
  source.read = piece_read;
  source.context = &p;
  TableCellStore store;
  EXPECT_FALSE(table_store_load_csv_pieces(store, source, TableStoreLoadOptions(), nullptr));
  TableCellStore with_columns;
  with_columns.columns_insert(0, 1);
  // source still points at p, so rewinding it and lifting the limit leaves the existing column as
  // the only reason to refuse.
  p.at = 0;
  p.fail_after = -1;
  EXPECT_FALSE(table_store_load_csv_pieces(with_columns, source, TableStoreLoadOptions(), nullptr));
}

}  // namespace
