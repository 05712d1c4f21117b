// TableCellStore against a literal model (one String per cell, one record
// per row): a fixed-seed run of cell, row, column, adoption and compaction
// operations, compared after every step in every text form, flag and value.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qx/core/codepage.h"
#include "qx/core/string.h"
#include "qx/stdcontrols/table_cell_store.h"

namespace {

// Puts a TableCellStore and a plain model built from vectors through the same random operations
// and stops at the first step after which they differ. Each call of step() draws an operation,
// applies it to both sides and returns its name; same() then reads the whole store back, with the
// two expected_ functions supplying the converted texts. The random choices come from one seeded
// generator, so a failing seed and step number can be run again. A new operation has to change
// both sides within one step.
constexpr int kCodepage = CODEPAGE_WINDOWS_1252;

struct ModelCell {
  std::string bytes;
  // Kept apart from the flags because setting a text changes the encoding but must leave the other
  // flags alone; same() joins the two before it compares.
  bool utf16 = false;
  uint32_t flags = 0;  // without CELL_UTF16
  intptr_t value = 0;
};

struct ModelRow {
  std::vector<ModelCell> cells;
  // The defaults of this record must equal what the store gives a new row, since rows_insert()
  // below adds default records to the model.
  int32_t data = TABLE_ROW_DATA_NONE;
  bool hidden = false;
  bool selected = false;
  uint32_t color = TABLE_ROW_NO_COLOR;
  std::string text;
};

struct Model {
  // Counted separately because the row vectors cannot tell the number of columns while there are
  // no rows.
  int columns = 0;
  std::vector<ModelRow> rows;
};

// A fixed-seed generator (the same sequence on every platform).
struct Lcg {
  uint64_t state;
  explicit Lcg(uint64_t seed) : state(seed) {}
  uint32_t next() {
    // The product wraps modulo 2^64 by design. The low bits of such a generator repeat after short
    // periods, so the top 31 are returned, and a result is always below 2^31.
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>(state >> 33);
  }
  // Gives 0 to n - 1. For n of zero or less it gives 0 and leaves the generator where it was.
  int below(int n) { return n > 0 ? static_cast<int>(next() % static_cast<uint32_t>(n)) : 0; }
};

std::string bytes_of(const String& s) {
  return s.length > 0 ? std::string(s.data, static_cast<size_t>(s.length)) : std::string();
}

// 8-bit text with zero bytes, line breaks, quotes and bytes above 127.
std::string random_8bit(Lcg& g) {
  static const char kPool[] = {'a', 'b', 'Z', ' ', ',', '"', '\r', '\n', 0, '\xE9', '\xFF', '7'};
  // A quarter of the texts are empty. The others have 1 to 12 bytes, or 1 to 300 in one case out
  // of eight.
  int n = g.below(4) == 0 ? 0 : 1 + g.below(g.below(8) == 0 ? 300 : 12);
  std::string s;
  for (int i = 0; i < n; i++) s += kPool[g.below(sizeof kPool)];
  return s;
}

// UTF-16 units, as bytes: ASCII, zero, Latin, CJK and a surrogate pair.
std::string random_utf16(Lcg& g) {
  static const uint16_t kPool[] = {'x', 'Y', ' ', 0, 0xE9, 0x20AC, 0x6771, 0xD83D, 0xDE00, '\n'};
  int n = g.below(4) == 0 ? 0 : 1 + g.below(10);
  std::string s;
  for (int i = 0; i < n; i++) {
    // Units are drawn one at a time, so halves of the surrogate pair also turn up alone or in the
    // wrong order.
    uint16_t u = kPool[g.below(sizeof kPool / sizeof kPool[0])];
    // Low byte first, the order of wchar_t on Windows: 0x20AC becomes AC 20.
    s += static_cast<char>(u & 0xFF);
    s += static_cast<char>(u >> 8);
  }
  return s;
}

intptr_t random_value(Lcg& g) {
  switch (g.below(4)) {
    case 0: return 0;
    case 1: return static_cast<intptr_t>(INT32_MIN);
    case 2: return static_cast<intptr_t>(g.next());
    default: return static_cast<intptr_t>((static_cast<uint64_t>(g.next()) << 32) | g.next());
  }
}

// What the store's text forms must give for a model cell.
std::string expected_8bit(const ModelCell& c) {
  if (!c.utf16) return c.bytes;
  String out;
  // The division drops an odd last byte, which appears when flags_set() marks an 8-bit text as
  // UTF-16: 7 bytes count as 3 units.
  wide_to_multibyte(reinterpret_cast<const wchar_t*>(c.bytes.data()), static_cast<int>(c.bytes.size() / 2),
                    out, kCodepage);
  return bytes_of(out);
}

std::string expected_w(const ModelCell& c) {
  // Only whole units are expected: 3 bytes give 3 / 2 * 2 = 2.
  if (c.utf16) return c.bytes.substr(0, c.bytes.size() / 2 * 2);
  String out;
  multibyte_to_wide(c.bytes.data(), static_cast<int>(c.bytes.size()), out, kCodepage);
  return bytes_of(out);
}

::testing::AssertionResult same(const TableCellStore& s, const Model& m) {
  if (!s.invariants_hold()) return ::testing::AssertionFailure() << "invariants broken";
  // Must come before the loops, which index the model's rows by the store's row count.
  if (s.row_count() != static_cast<int>(m.rows.size()) || s.column_count() != m.columns)
    return ::testing::AssertionFailure() << "shape " << s.row_count() << "x" << s.column_count();
  // One buffer serves all cells and text forms, so a form that failed to replace the earlier
  // contents would show up as a mismatch.
  String out;
  for (int r = 0; r < s.row_count(); r++) {
    const ModelRow& row = m.rows[r];
    if (s.row_data(r) != row.data || s.row_hidden(r) != row.hidden ||
        s.row_selected(r) != row.selected || s.row_text_color(r) != row.color ||
        bytes_of(s.row_text(r)) != row.text)
      return ::testing::AssertionFailure() << "row fields of row " << r;
    for (int c = 0; c < m.columns; c++) {
      const ModelCell& cell = row.cells[c];
      TableTextView v = s.text(r, c);
      std::string raw(v.bytes, static_cast<size_t>(v.size));
      if (raw != cell.bytes || v.utf16 != cell.utf16)
        return ::testing::AssertionFailure() << "text of " << r << "," << c;
      s.text_raw(r, c, out);
      if (bytes_of(out) != cell.bytes) return ::testing::AssertionFailure() << "raw " << r << "," << c;
      s.text_8bit(r, c, kCodepage, out);
      if (bytes_of(out) != expected_8bit(cell))
        return ::testing::AssertionFailure() << "8-bit text of " << r << "," << c;
      s.text_w(r, c, kCodepage, out);
      if (bytes_of(out) != expected_w(cell))
        return ::testing::AssertionFailure() << "UTF-16 text of " << r << "," << c;
      uint32_t flags = cell.flags | (cell.utf16 ? uint32_t{CELL_UTF16} : 0u);
      if (s.flags(r, c) != flags || s.value(r, c) != cell.value)
        return ::testing::AssertionFailure() << "flags or value of " << r << "," << c;
    }
  }
  return ::testing::AssertionSuccess();
}

// One random operation on both.
class StoreRun {
 public:
  // Keeps references only: store and model must outlive the run and start out equal, as two empty
  // ones do.
  StoreRun(TableCellStore& s, Model& m, uint64_t seed) : s_(s), m_(m), g_(seed) {}

  std::string step() {
    int rows = static_cast<int>(m_.rows.size());
    int op = g_.below(100);
    // The cell operations need at least one row and one column. Without columns 92 leads to
    // columns_insert(); without rows 80 leads to rows_insert(). Columns run out only at the start,
    // because removal never goes below two.
    if (m_.columns == 0) op = 92;  // grow first
    else if (rows == 0) op = 80;
    // The distance between two thresholds is the chance in percent: 30 for an 8-bit text, 12 for a
    // UTF-16 one.
    if (op < 30) return text_8bit();
    if (op < 42) return text_utf16();
    if (op < 50) return flags();
    if (op < 56) return value();
    if (op < 60) return copy_or_swap();
    if (op < 66) return row_fields();
    if (op < 70) return adopt();
    if (op < 72) {
      EXPECT_TRUE(s_.compact());
      return "compact";
    }
    // The shape wanders within a few dozen rows and a handful of columns.
    if (op < 80) return rows_remove();
    // Above 60 rows an insertion turns into a removal. As one insertion adds at most 40 rows, the
    // table never exceeds 100.
    if (op < 88) return rows > 60 ? rows_remove() : rows_insert();
    if (op < 92) return row_move_or_swap();
    if (op < 96) return m_.columns < 7 ? columns_insert() : columns_remove_or_swap();
    return columns_remove_or_swap();
  }

 private:
  TableCellStore& s_;
  Model& m_;
  Lcg g_;

  // Needs a row to exist: with none it would still answer 0, which is no valid index. step() sees
  // to that.
  int any_row() { return g_.below(static_cast<int>(m_.rows.size())); }
  int any_column() { return g_.below(m_.columns); }

  std::string text_8bit() {
    int r = any_row(), c = any_column();
    std::string t = random_8bit(g_);
    EXPECT_TRUE(s_.text_set(r, c, t.data(), static_cast<int>(t.size()), false));
    m_.rows[r].cells[c].bytes = t;
    m_.rows[r].cells[c].utf16 = false;
    return "text_set 8-bit";
  }
  std::string text_utf16() {
    int r = any_row(), c = any_column();
    std::string t = random_utf16(g_);
    EXPECT_TRUE(s_.text_set(r, c, t.data(), static_cast<int>(t.size()), true));
    m_.rows[r].cells[c].bytes = t;
    m_.rows[r].cells[c].utf16 = true;
    return "text_set UTF-16";
  }
  std::string flags() {
    int r = any_row(), c = any_column();
    uint32_t f = g_.next() & CELL_FLAG_MASK;
    EXPECT_TRUE(s_.flags_set(r, c, f));
    // flags_set() replaces the encoding mark along with the other flags but converts nothing, so
    // the model's bytes stay as they are.
    m_.rows[r].cells[c].flags = f & ~CELL_UTF16;
    m_.rows[r].cells[c].utf16 = (f & CELL_UTF16) != 0;
    return "flags_set";
  }
  std::string value() {
    int r = any_row(), c = any_column();
    intptr_t v = random_value(g_);
    EXPECT_TRUE(s_.value_set(r, c, v));
    m_.rows[r].cells[c].value = v;
    return "value_set";
  }
  std::string copy_or_swap() {
    int r1 = any_row(), c1 = any_column(), r2 = any_row(), c2 = any_column();
    ModelCell& a = m_.rows[r1].cells[c1];
    ModelCell& b = m_.rows[r2].cells[c2];
    if (g_.below(2)) {
      EXPECT_TRUE(s_.cells_swap(r1, c1, r2, c2));
      std::swap(a, b);
      return "cells_swap";
    }
    EXPECT_TRUE(s_.cell_copy(r1, c1, r2, c2));
    // Copying a cell onto itself must change nothing; without this test a control cell would lose
    // its flag and value in the model.
    if (&a != &b) {
      b = a;
      if (b.flags & CELL_CONTROL) {
        // The value of a control cell is owned by that cell, so the copy gets the text but neither
        // the flag nor the value.
        b.flags &= ~CELL_CONTROL;
        b.value = 0;
      }
    }
    return "cell_copy";
  }
  std::string row_fields() {
    int r = any_row();
    ModelRow& row = m_.rows[r];
    switch (g_.below(5)) {
      case 0:
        row.data = static_cast<int32_t>(g_.next());
        EXPECT_TRUE(s_.row_data_set(r, row.data));
        return "row_data_set";
      case 1:
        row.hidden = !row.hidden;
        EXPECT_TRUE(s_.row_hidden_set(r, row.hidden));
        return "row_hidden_set";
      case 2:
        row.selected = !row.selected;
        EXPECT_TRUE(s_.row_selected_set(r, row.selected));
        return "row_selected_set";
      case 3:
        row.color = g_.below(2) ? TABLE_ROW_NO_COLOR : (g_.next() & 0xFFFFFF);
        EXPECT_TRUE(s_.row_text_color_set(r, row.color));
        return "row_text_color_set";
      default: {
        row.text = g_.below(2) ? std::string() : random_8bit(g_);
        String t;
        t.assign(row.text.data(), static_cast<int>(row.text.size()));
        EXPECT_TRUE(s_.row_text_set(r, t));
        return "row_text_set";
      }
    }
  }
  // An image of a few fields, some of which cells refer to where they lie.
  std::string adopt() {
    std::string image;
    std::vector<std::string> fields;
    int n = 1 + g_.below(6);
    bool utf16 = g_.below(2) != 0;
    for (int i = 0; i < n; i++) {
      fields.push_back(utf16 ? random_utf16(g_) : random_8bit(g_));
      image += fields.back();
      // The explicit length of 2 keeps the zero byte. A two-byte separator also keeps each UTF-16
      // field at an even offset, which text_refer() requires.
      image += utf16 ? std::string("\x2C\0", 2) : std::string(",");
    }
    String block;
    block.assign(image.data(), static_cast<int>(image.size()));
    // The store takes the block over and leaves it empty; cells can refer into it by offset until
    // image_adopt_end().
    int handle = s_.image_adopt(block);
    EXPECT_GE(handle, 0);
    EXPECT_TRUE(block.is_empty());
    int offset = 0;
    for (const std::string& f : fields) {
      if (g_.below(3)) {
        int r = any_row(), c = any_column();
        EXPECT_TRUE(s_.text_refer(r, c, handle, offset, static_cast<int>(f.size()), utf16));
        m_.rows[r].cells[c].bytes = f;
        m_.rows[r].cells[c].utf16 = utf16;
      }
      // Moves on for skipped fields too. With 8-bit fields of 2 and 1 bytes the offsets are 0 and
      // 3.
      offset += static_cast<int>(f.size()) + (utf16 ? 2 : 1);
    }
    s_.image_adopt_end();
    return "image_adopt";
  }
  std::string rows_remove() {
    int at = any_row();
    // Covers zero rows up to all that follow: with 5 rows and at = 3, n is 0, 1 or 2.
    int n = g_.below(static_cast<int>(m_.rows.size()) - at + 1);
    // Half the removals leave a gap, which later reads, writes and changes
    // of shape see through; some close it again.
    bool gapped = g_.below(2) != 0;
    EXPECT_TRUE(gapped ? s_.rows_remove_gapped(at, n) : s_.rows_remove(at, n));
    m_.rows.erase(m_.rows.begin() + at, m_.rows.begin() + at + n);
    if (gapped && g_.below(3) == 0) {
      s_.gap_close();
      return "rows_remove_gapped, gap_close";
    }
    return gapped ? "rows_remove_gapped" : "rows_remove";
  }
  std::string rows_insert() {
    int at = g_.below(static_cast<int>(m_.rows.size()) + 1);
    int n = 1 + g_.below(g_.below(10) == 0 ? 40 : 3);
    EXPECT_TRUE(s_.rows_insert(at, n));
    ModelRow fresh;
    fresh.cells.resize(static_cast<size_t>(m_.columns));
    m_.rows.insert(m_.rows.begin() + at, static_cast<size_t>(n), fresh);
    return "rows_insert";
  }
  std::string row_move_or_swap() {
    int a = any_row(), b = any_row();
    if (g_.below(2)) {
      EXPECT_TRUE(s_.rows_swap(a, b));
      std::swap(m_.rows[a], m_.rows[b]);
      return "rows_swap";
    }
    EXPECT_TRUE(s_.row_move(a, b));
    // The row is copied before the erase, and b is its index after the move: moving row 0 of A B C
    // D to 2 gives B C A D.
    ModelRow moved = m_.rows[a];
    m_.rows.erase(m_.rows.begin() + a);
    m_.rows.insert(m_.rows.begin() + b, moved);
    return "row_move";
  }
  std::string columns_insert() {
    int at = g_.below(m_.columns + 1);
    int n = 1 + g_.below(2);
    EXPECT_TRUE(s_.columns_insert(at, n));
    for (ModelRow& row : m_.rows) row.cells.insert(row.cells.begin() + at, static_cast<size_t>(n), ModelCell());
    m_.columns += n;
    return "columns_insert";
  }
  std::string columns_remove_or_swap() {
    int a = any_column(), b = any_column();
    // Removal needs three columns, so at least two always remain.
    if (g_.below(2) || m_.columns < 3) {
      EXPECT_TRUE(s_.columns_swap(a, b));
      for (ModelRow& row : m_.rows) std::swap(row.cells[a], row.cells[b]);
      return "columns_swap";
    }
    EXPECT_TRUE(s_.columns_remove(a, 1));
    for (ModelRow& row : m_.rows) row.cells.erase(row.cells.begin() + a);
    m_.columns--;
    return "columns_remove";
  }
};

TEST(TableCellStoreModel, FixedSeedRunMatchesOneStringPerCell) {
  for (uint64_t seed : {1u, 2u, 3u}) {
    TableCellStore s;
    s.compact_minimum_set(seed == 1 ? 0 : 256);  // compactions happen often
    Model m;
    StoreRun run(s, m, seed);
    for (int i = 0; i < 10000; i++) {
      std::string op = run.step();
      // Stops at the first difference, since the steps after it would only repeat the damage.
      ASSERT_TRUE(same(s, m)) << "seed " << seed << ", step " << i << " (" << op << ")";
    }
    // Makes sure that the comparisons really covered texts moved by a compaction.
    EXPECT_GT(s.counters().compactions, 0) << "seed " << seed;
  }
}

}  // namespace
