// Tables, lists and saved positions of running help topics, on a 96-dpi
// bitmap canvas: column widths resolved and spread as numbers; the walk over
// a table's records (uneven rows, header only, nested tables, 1,030 cells,
// a missing `tend`, damaged records); a small table's rectangles, dividers,
// borders and cell backgrounds in the rendition; list markers and their
// numbers; saved positions and their underflow.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "qx/help/nqf_blocks.h"
#include "qx/help/nqf_run.h"
#include "tests/help/nqf_compile_support.h"

namespace nqf_blocks_tests {
namespace {

// Compiles short help sources, runs their first topic on a memory canvas and reads positions,
// colours and order back from the resulting draw list. BlockDoc does this for whole topics; Walked
// stops earlier and applies only nqf_table_walk to the compiled records, and the width tests call
// the numeric functions with no document at all. Expected coordinates are worked out from the
// indent, the table's settings and measured text heights, so they do not depend on a particular
// font. Rectangles include their right and bottom edges, which explains the many + 1 and - 1
// terms.
constexpr int page_width = 600;
constexpr int default_indent = 30;

std::string marker(const std::string& message) { return "<--- NQF ERROR: " + message + " --->"; }

// A document compiled from source, ready to run on a memory canvas.
struct BlockDoc : CompiledSource {
  explicit BlockDoc(const std::string& text) : CompiledSource(text) {
    // The canvas and the width have to be in place before the topic runs, as text is measured on
    // the one and table columns are spread over the other.
    canvas.memory_dc_create();
    doc.available_width = page_width;
  }
  // Runs only what compiled. A true result does not mean an error-free topic: errors found while
  // running show up as marker text in the rendition.
  bool run(bool printing = false) { return compile() && doc.topic_run(0, printing); }

  // Filled by topic_run, so it is read after run(). The DrawCommand pointers returned by the
  // lookups point into this list, which lets index_of turn them back into places in the drawing
  // order.
  DrawList& list() { return doc.topic_get(0)->rendition; }
  std::string visible() {
    std::string out;
    for (DrawCommand& item : list().items)
      if (item.is_text()) out += std_text(item.text);
    return out;
  }
  // The first text run of exactly this text, or null.
  DrawCommand* text(const std::string& t) {
    for (DrawCommand& item : list().items)
      if (item.is_text() && std_text(item.text) == t) return &item;
    return nullptr;
  }
  int index_of(const DrawCommand* item) { return list().index_of(item); }
  std::vector<DrawCommand*> of_code(int code) {
    std::vector<DrawCommand*> out;
    for (DrawCommand& item : list().items)
      if (item.code == code) out.push_back(&item);
    return out;
  }
  int var(const char* name) { return doc.variables.value_find(String(name))->to_int(); }
};

// Every get text of a stream, joined.
std::string stream_text(StringStream& s) {
  std::string out;
  for (const SeenRecord& r : records_of(s))
    if (r.id == nqf_cmd_get) out += r.text(0);
  return out;
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// ---- widths ----

struct SpreadCase {
  const char* name;
  std::vector<const char*> widths;  // one width text per column
  // The width that percentages refer to: 25% of 2000 is 500.
  int available;
  // The sum the columns are shrunk or grown towards, as far as their limits allow.
  int table_width;
  // Units per character for widths ending in c: 10c at 76 is 760.
  double char_size;
  std::vector<int> expected;
};

// In the last two cases there is nothing to spread, so each column falls to its minimum. A fixed
// width such as 10c is its own minimum and keeps its 760 even then. Equal shares must add up
// exactly, so the third column of "shares spread exactly" gets 340 beside two of 330.
const SpreadCase spread_cases[] = {
    // A quarter, 50 to 200 units, ten characters: only the middle column
    // moves, so the table ends narrower than its width ...
    {"three columns, room to spare", {"25%", "50-200", "10c"}, 2000, 2000, 76, {500, 200, 760}},
    // ... or wider.
    {"three columns, too little room", {"25%", "50-200", "10c"}, 1000, 1000, 76, {250, 50, 760}},
    // 500 + 500 shrink by 300 each; the first stops at its minimum, the
    // second takes the rest in the next round.
    {"shrinking in two rounds", {"300-", ""}, 1000, 400, 76, {300, 100}},
    {"growing up to the table width", {"-100", ""}, 1000, 1000, 76, {100, 900}},
    {"shares spread exactly", {"", "", ""}, 1000, 1000, 76, {330, 330, 340}},
    {"no room: minimums", {"50-", "10c", ""}, -40, 0, 76, {50, 760, 0}},
    {"a table width of 0: minimums", {"30-%", "20"}, 1000, 0, 76, {300, 20}},
};

class Spread : public ::testing::TestWithParam<SpreadCase> {};

TEST_P(Spread, ColumnWidths) {
  const SpreadCase& c = GetParam();
  NQFTable table;
  for (const char* w : c.widths) table.columns.add_new()->width_spec.parse(w);
  nqf_columns_spread(table, c.available, c.table_width, c.char_size);
  std::vector<int> got;
  for (NQFColumn& column : table.columns) got.push_back(column.width);
  // The whole vector is compared at once, so a failure prints all the widths next to each other.
  EXPECT_EQ(got, c.expected);
}

// The case names contain spaces and commas, which gtest does not accept in test names, so the
// index is used instead.
INSTANTIATE_TEST_SUITE_P(Table, Spread, ::testing::ValuesIn(spread_cases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(TableWidths, ResolvedWithTheirLimits) {
  struct Case {
    const char* text;
    // The percentage a column starts from when its text gives only limits; the limits then correct
    // it. "5-8c" with share 10 starts at 100 and is raised to its minimum 5 * 76 = 380, while
    // "-80" with share 50 starts at 500 and is cut to 80.
    int share;
    int width, min, max;
  } cases[] = {
      {"30%", 50, 300, 300, 300},           // fixed at 30 %
      {"30-%", 50, 500, 300, 1000},         // only a 30 % minimum
      {"", 100, 1000, 0, 1000},             // a new width takes everything
      {"10c", 50, 760, 760, 760},           // 76 units a character at fs 200
      {"5-8c", 10, 380, 380, 608},
      {"50-200", 50, 200, 50, 200},
      {"-80", 50, 80, 0, 80},
      {"20-40%", 10, 200, 200, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    NQFWidth w;
    w.parse(c.text);
    const NQFWidthLimits l = nqf_width_resolve(w, c.share, 1000, nqf_char_per_fs * 200);
    EXPECT_EQ(l.width, c.width);
    EXPECT_EQ(l.min, c.min);
    EXPECT_EQ(l.max, c.max);
  }
}

// ---- the walk ----

// The records of a compiled source, walked as the body of a table.
struct Walked {
  CompiledSource source;
  NQFTable table;
  // Starts at a value no walk can produce, so a walk that leaves it unset is noticed.
  int32_t widest = -1;
  bool ok = false;
  // Belongs to the document in source and is usable only as long as this object lives.
  StringStream* stream = nullptr;

  explicit Walked(const std::string& text) : source(text) {
    source.canvas.memory_dc_create();
    EXPECT_TRUE(source.compile());
    stream = source.doc.topic_stream(0);
    if (!stream) return;
    // The walk reads from the cursor onwards, so it is set to the first record. If the topic has
    // no stream, ok stays false.
    stream->cursor = 0;
    ok = nqf_table_walk(*stream, table, widest);
  }
  std::vector<int> row_sizes() {
    std::vector<int> out;
    for (NQFRow& r : table.rows) out.push_back(r.cells.count);
    return out;
  }
  std::string cell(int row, int c) { return stream_text(table.rows.at(row)->cells.at(c)->content); }
  // What follows the walk in the stream.
  std::string rest() {
    StringStream tail;
    // Copies the bytes after the cursor into a stream of its own, so that reading them leaves the
    // walked stream's cursor where the walk stopped.
    tail.text.assign_exact(stream->text.data + stream->cursor, stream->text.length - stream->cursor);
    return stream_text(tail);
  }
};

TEST(TableWalk, UnevenRowsAndWhatFollows) {
  // A cell's text stands before its `tc`, which closes it. The `tr` at the very start adds no
  // empty row: three rows come out, not four.
  Walked w("\\tr A\\tc B\\tc\\tr C\\tc D\\tc E\\tc F\\tc G\\tc\\tr H\\tc I\\tc J\\tc\\tend After");
  ASSERT_TRUE(w.ok);
  EXPECT_EQ(w.row_sizes(), (std::vector<int>{2, 5, 3}));
  EXPECT_EQ(w.widest, 5);
  EXPECT_EQ(w.cell(1, 4), "G");
  EXPECT_EQ(w.rest(), "After");
  EXPECT_FALSE(w.table.has_header);
}

TEST(TableWalk, HeaderAndFooterCells) {
  Walked header_only("H1\\th H2\\th H3\\th\\tend");
  ASSERT_TRUE(header_only.ok);
  // Header texts go to the columns, not to a row, yet they count towards the widest row.
  EXPECT_TRUE(header_only.table.has_header);
  EXPECT_EQ(header_only.table.rows.count, 0);
  EXPECT_EQ(header_only.widest, 3);
  EXPECT_EQ(stream_text(header_only.table.columns.at(2)->header), "H3");

  // A body cell after a header restarts at index 0; a footer run too.
  Walked all("H1\\th H2\\th A\\tc B\\tc F1\\tf\\tend");
  ASSERT_TRUE(all.ok);
  EXPECT_EQ(all.row_sizes(), (std::vector<int>{2}));
  EXPECT_EQ(all.cell(0, 0), "A");
  EXPECT_TRUE(all.table.has_footer);
  EXPECT_EQ(stream_text(all.table.columns.at(0)->footer), "F1");
  EXPECT_EQ(all.widest, 2);

  // A header cell in the middle of the body ends the current row, so C opens a second one.
  Walked two_rows("A\\tc B\\tc H\\th C\\tc\\tend");
  EXPECT_EQ(two_rows.row_sizes(), (std::vector<int>{2, 1}));
}

TEST(TableWalk, NestedTableStaysWholeInItsCell) {
  Walked w("A\\tc\\table\"\" x\\tc y\\tc\\tr z\\tc\\tend\\tc B\\tc\\tend After");
  ASSERT_TRUE(w.ok);
  EXPECT_EQ(w.row_sizes(), (std::vector<int>{3}));
  // The inner `tc`, `tr` and `tend` are kept as content and do not split the outer table. The `tc`
  // that closes the outer cell is not part of the list.
  std::vector<int> ids;
  for (const SeenRecord& r : records_of(w.table.rows.at(0)->cells.at(1)->content)) ids.push_back(r.id);
  EXPECT_EQ(ids, (std::vector<int>{nqf_cmd_table, nqf_cmd_get, nqf_cmd_tc, nqf_cmd_get, nqf_cmd_tc, nqf_cmd_tr,
                                   nqf_cmd_get, nqf_cmd_tc, nqf_cmd_tend}));
  EXPECT_EQ(w.cell(0, 2), "B");
  EXPECT_EQ(w.rest(), "After");
}

// The surplus cells are still read, so the walk reaches `tend` and succeeds; they are just not
// stored. Header cells obey the same limit and cannot create more columns either.
TEST(TableWalk, CellsBeyondTheLimitAreDropped) {
  Walked w(repeat("x\\tc ", 1030) + "\\tend");
  ASSERT_TRUE(w.ok);
  EXPECT_EQ(w.row_sizes(), (std::vector<int>{nqf_table_cells_max}));
  EXPECT_EQ(w.widest, nqf_table_cells_max);
  Walked headers(repeat("h\\th ", 1030) + "\\tend");
  EXPECT_EQ(headers.widest, nqf_table_cells_max);
  EXPECT_EQ(headers.table.columns.count, nqf_table_cells_max);
}

TEST(TableWalk, MissingEndAndDamagedRecords) {
  // C is never closed by a `tc`, so it makes no cell, and the walk uses up the stream to its end.
  Walked open("A\\tc B\\tc C");
  ASSERT_TRUE(open.ok);
  EXPECT_EQ(open.row_sizes(), (std::vector<int>{2}));
  EXPECT_FALSE(open.stream->more());

  // A record cut short inside the table fails the walk.
  Walked cut("A\\tc B\\tc");
  String& text = cut.stream->text;
  // Takes one byte off the last `tc` record. The constructor has already walked the whole stream,
  // so the second walk needs a rewound cursor and a fresh table.
  text.length_set(text.length - 1);
  NQFTable table;
  int32_t widest = 0;
  cut.stream->cursor = 0;
  EXPECT_FALSE(nqf_table_walk(*cut.stream, table, widest));
}

// ---- tables laid out ----

TEST(Tables, RectanglesDividersAndBorders) {
  BlockDoc d("\\table\"border=2;bcolor='0,0,255';divider=1;padding=3;margin=5;widths='100,200'\""
             " H1\\th H2\\th\\tr A\\tc B\\tc\\tr C\\tc D\\tc\\tr F1\\tf F2\\tf\\tend After");
  ASSERT_TRUE(d.run());
  // Margin 5 and then border 2 are added to the indent of 30: left is 35, inner 37, and the rows
  // start at 7.
  const int left = default_indent + 5, top = 5, inner = left + 2, rows_top = top + 2;
  DrawCommand* h1 = d.text("H1");
  ASSERT_NE(h1, nullptr);
  const int line = h1->rect.height();
  // Text height, padding above and below, and the divider, which lies on the row's last pixel
  // line.
  const int row = line + 3 + 3 + 1;
  struct Place {
    const char* text;
    int x, y;
  } places[] = {
      {"H1", inner + 3, rows_top + 3},           {"H2", inner + 100 + 3, rows_top + 3},
      {"A", inner + 3, rows_top + row + 3},       {"B", inner + 103, rows_top + row + 3},
      {"C", inner + 3, rows_top + 2 * row + 3},   {"D", inner + 103, rows_top + 2 * row + 3},
      {"F1", inner + 3, rows_top + 3 * row + 3},  {"F2", inner + 103, rows_top + 3 * row + 3},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.text);
    DrawCommand* t = d.text(p.text);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rect.left, p.x);
    EXPECT_EQ(t->rect.top, p.y);
  }
  const int rows_bottom = rows_top + 4 * row;
  // Row dividers below the header and both body rows (a footer follows),
  // none below the footer; one column divider.
  std::vector<DrawCommand*> lines = d.of_code(draw_line);
  ASSERT_EQ(lines.size(), 4u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(lines[i]->rect.top, rows_top + (i + 1) * row - 1);
    EXPECT_EQ(lines[i]->rect.left, inner);
    EXPECT_EQ(lines[i]->rect.right, inner + 299);
  }
  // The column divider takes the last pixel of the first column, 100 wide, and runs the full
  // height of the rows.
  EXPECT_EQ(lines[3]->rect, Rect(inner + 99, rows_top, inner + 99, rows_bottom - 1));
  // Black pens of the divider thickness, the pen before put back.
  std::vector<DrawCommand*> pens = d.of_code(draw_pen);
  // Two pen items for each of the four lines: one sets the divider's pen, the other restores the
  // previous one.
  ASSERT_EQ(pens.size(), 8u);
  EXPECT_EQ(pens[0]->value2, 0);
  EXPECT_EQ(pens[0]->value3, 1);
  // Borders: the top first, then left, right and bottom after the rows.
  std::vector<DrawCommand*> fills = d.of_code(draw_fill);
  ASSERT_EQ(fills.size(), 4u);
  EXPECT_EQ(fills[0]->rect, Rect(left, top, inner + 300 + 1, top + 1));
  EXPECT_LT(d.index_of(fills[0]), d.index_of(h1));
  // The side borders span just the rows, because the top and bottom borders run the full width and
  // fill the corners.
  EXPECT_EQ(fills[1]->rect, Rect(left, rows_top, left + 1, rows_bottom - 1));
  EXPECT_EQ(fills[2]->rect, Rect(inner + 300, rows_top, inner + 301, rows_bottom - 1));
  EXPECT_EQ(fills[3]->rect, Rect(left, rows_bottom, inner + 301, rows_bottom + 1));
  // bcolor is written as red, green, blue, while the stored colour is 0xBBGGRR, so '0,0,255'
  // becomes 0xFF0000.
  for (DrawCommand* f : fills) EXPECT_EQ(f->value2, 0xFF0000);
  // The position is below the bottom border and margin, on a new line.
  DrawCommand* after = d.text("After");
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->rect.top, rows_bottom + 2 + 5);
  EXPECT_EQ(after->rect.left, default_indent);
  EXPECT_EQ(d.doc.table_stack.count, 0);
}

TEST(Tables, NoFooterNoDividerBelowTheLastRow) {
  BlockDoc d("\\table\"dividery=2;widths='50,50'\" A\\tc B\\tc\\tr C\\tc D\\tc\\tend");
  ASSERT_TRUE(d.run());
  EXPECT_EQ(d.of_code(draw_line).size(), 1u);
  // Negative sizes act as 0: no lines, no borders, and the text starts right at the indent.
  BlockDoc none("\\table\"border=-3;divider=-1;padding=-4;spacing=-2\" A\\tc B\\tc\\tr C\\tc\\tend");
  ASSERT_TRUE(none.run());
  EXPECT_TRUE(none.of_code(draw_line).empty());
  EXPECT_TRUE(none.of_code(draw_fill).empty());
  EXPECT_EQ(none.text("A")->rect.left, default_indent);
}

TEST(Tables, CellBackgroundsCoverTheCellBoxBehindTheContent) {
  BlockDoc d("\\table\"widths='100,100,100';dividerx=4\",\"\",\"\\cellb\"\"0,255,0\"\"\""
             "\\cellb\"255,0,0\"\\link\"t\" A\\link\\tc B\\tc\\cellb\"\" C\\lb C2\\tc\\tend");
  ASSERT_TRUE(d.run());
  std::vector<DrawCommand*> fills = d.of_code(draw_fill);
  ASSERT_EQ(fills.size(), 2u);
  DrawCommand* a = d.text("A");
  DrawCommand* c2 = d.text("C2");
  // A background is as tall as its row, and that height comes from the third cell, laid out later.
  // Yet the fill has to stand before its own cell's text in the list, or it would paint over it.
  const int row_bottom = c2->rect.bottom;  // the tallest cell: two lines
  // Columns are 100 wide and the divider takes 4, so the fill covers 96 pixels, from 0 to 95.
  EXPECT_EQ(fills[0]->rect, Rect(default_indent, 0, default_indent + 95, row_bottom));
  EXPECT_EQ(fills[0]->value2, 0x0000FF);
  EXPECT_LT(d.index_of(fills[0]), d.index_of(a));
  // The second column's markup colours its cell green.
  EXPECT_EQ(fills[1]->rect, Rect(default_indent + 100, 0, default_indent + 195, row_bottom));
  EXPECT_EQ(fills[1]->value2, 0x00FF00);
  EXPECT_LT(d.index_of(fills[1]), d.index_of(d.text("B")));
  // The link still covers its text after the fills went in before it.
  NQFLink* link = d.doc.link_at(0, Point(a->rect.left + 1, a->rect.top + 1));
  ASSERT_NE(link, nullptr);
  // A link refers to its items by index, so putting a fill in front must move those indexes along.
  // Without that, last_item would no longer point at the text.
  EXPECT_EQ(d.list().at(link->last_item)->code, draw_text);
}

TEST(Tables, StartBelowTheCurrentLine) {
  BlockDoc d("Before\\table\"widths='50'\" A\\tc\\tend After");
  ASSERT_TRUE(d.run());
  // The table does not continue the line of "Before": it starts one pixel below it, at the indent,
  // and "After" gets a new line in the same way.
  EXPECT_EQ(d.text("A")->rect.top, d.text("Before")->rect.bottom + 1);
  EXPECT_EQ(d.text("A")->rect.left, default_indent);
  EXPECT_EQ(d.text("After")->rect.top, d.text("A")->rect.bottom + 1);
}

// The print engine lays topics out with `printing` on: tables and lists
// come out the same.
TEST(Tables, PrintingLaysOutTheSame) {
  const std::string source =
      "\\table\"border=2;divider=1\" H\\th\\tr A\\tc B\\tc F\\tf\\tend\r\n\\list2\r\nOne\r\n\\li Two\r\n\\list0";
  BlockDoc shown(source), printed(source);
  ASSERT_TRUE(shown.run(false));
  ASSERT_TRUE(printed.run(true));
  // Asserted, because the loop reads both lists with the same index.
  ASSERT_EQ(shown.list().count(), printed.list().count());
  for (int i = 0; i < shown.list().count(); ++i) {
    EXPECT_EQ(shown.list().at(i)->code, printed.list().at(i)->code) << i;
    EXPECT_EQ(shown.list().at(i)->rect, printed.list().at(i)->rect) << i;
  }
}

struct TableRunCase {
  const char* name;
  std::string source;
  std::string visible;
};

// Where only a marker is expected, the D after the table is missing on purpose: such an error ends
// the topic. The space behind a command belongs to the command, so it does not appear in the
// visible text.
const TableRunCase table_run_cases[] = {
    {"nc cuts the cells beyond its columns", "\\table\"nc=2\" A\\tc B\\tc C\\tc\\tend D", "ABD"},
    {"no columns", "\\table\"\"\\tend D", marker("Table cannot have 0 columns.")},
    {"nc 0", "\\table\"nc=0\" A\\tc\\tend D", marker("Table cannot have 0 columns.")},
    {"a syntax error is marked in the text", "\\table\"border=;nc=2\" A\\tc\\tend D",
     marker("Illegal table specification \"border= <-- Value expected after equal sign --> ;nc=2\"")},
    {"unknown names are ignored", "\\table\"shade=4\" A\\tc\\tend D", "AD"},
    {"a missing tend ends with the stream", "\\table\"\" A\\tc B\\tc C", "AB"},
    {"a nested table runs inside its cell", "\\table\"\" A\\tc\\table\"\" x\\tc y\\tc\\tend\\tc\\tend D",
     "AxyD"},
    {"a false branch lays nothing out", "\\if- \\table\"border=1\" A\\tc\\tend\\endif D", "D"},
    {"header only", "\\table\"\" H1\\th H2\\th\\tend D", "H1H2D"},
};

class TableRuns : public ::testing::TestWithParam<TableRunCase> {};

TEST_P(TableRuns, ShowTheirText) {
  BlockDoc d(GetParam().source);
  ASSERT_TRUE(d.run());
  EXPECT_EQ(d.visible(), GetParam().visible);
}

INSTANTIATE_TEST_SUITE_P(Table, TableRuns, ::testing::ValuesIn(table_run_cases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(Tables, UnevenRowsGiveTheWidestColumnCount) {
  BlockDoc d("\\table\"\" A\\tc B\\tc\\tr C\\tc D\\tc E\\tc F\\tc G\\tc\\tr H\\tc I\\tc J\\tc\\tend");
  ASSERT_TRUE(d.run());
  // Five columns of about a fifth of the text width each; the missing
  // cells of the shorter rows are empty.
  const int fifth = (page_width - 1 - default_indent - default_indent) / 5;
  // Compared with the second row, the only one that has a cell in every column; nullptr marks a
  // cell the first row lacks.
  const char* columns[][3] = {{"A", "C", "H"}, {"B", "D", "I"}, {nullptr, "E", "J"}};
  for (auto& column : columns)
    for (const char* t : column)
      if (t) {
        EXPECT_EQ(d.text(t)->rect.left, d.text(column[1])->rect.left) << t;
      }
  const int span = d.text("G")->rect.left - d.text("C")->rect.left;
  EXPECT_GE(span, 4 * fifth);
  EXPECT_LE(span, 4 * (fifth + 1));
  EXPECT_GT(d.text("G")->rect.left, d.text("F")->rect.left);
}

TEST(Tables, ThousandsOfCellsAreCut) {
  BlockDoc d("\\table\"\" " + repeat("x\\tc ", 1030) + "\\tend");
  ASSERT_TRUE(d.run());
  EXPECT_EQ(d.visible(), repeat("x", nqf_table_cells_max));
}

TEST(Tables, NestingPastTheLimitFails) {
  std::string source = "bottom";
  // Wraps the text from the inside out, so "bottom" ends up 40 tables deep. It must not be shown,
  // and the tables already open must leave the stack when the error stops the run.
  for (int i = 0; i < 40; ++i) source = "\\table\"\" " + source + "\\tc\\tend";
  BlockDoc d(source + " D");
  ASSERT_TRUE(d.run());
  const std::string seen = d.visible();
  EXPECT_NE(seen.find(marker("Commands are nested too deeply.")), std::string::npos);
  EXPECT_EQ(seen.find("bottom"), std::string::npos);
  EXPECT_EQ(d.doc.table_stack.count, 0);
}

// Each prefix of the compiled records runs as a topic of its own, from no bytes up to all of them.
// A cut may fall inside a record or between nested tables, and still the run has to return true
// and leave no table on the stack.
TEST(Tables, CutAtEveryOffsetStopsCleanly) {
  BlockDoc whole("\\table\"border=1;divider=1\",\"\\b+\" H\\th A\\tc\\table\"\" x\\tc\\tend\\tc\\tr B\\tc F\\tf\\tend");
  ASSERT_TRUE(whole.compile());
  const String full = whole.doc.topic_stream(0)->text;
  for (int n = 0; n <= full.length; ++n) {
    // Nothing is compiled here: the topic added below becomes topic 0 and receives its records
    // directly.
    BlockDoc d("");
    NQFTopic* topic = d.doc.topics.add_new();
    topic->code.text.assign_exact(full.data, n);
    EXPECT_TRUE(d.doc.topic_run(0, false));
    EXPECT_EQ(d.doc.table_stack.count, 0);
  }
}

// ---- lists ----

TEST(Lists, NumbersCountPerList) {
  // `list2` also opens the first item, and `li` each further one. After the inner list ends with
  // `list0`, the outer one goes on from its own count with 2.
  BlockDoc d("\\list2\r\nA\r\n\\list2\r\nB\r\n\\li C\r\n\\list0\r\n\\li D\r\n\\li E\r\n\\list0\r\nAfter");
  ASSERT_TRUE(d.run());
  std::vector<std::string> runs;
  for (DrawCommand& item : d.list().items)
    if (item.is_text()) runs.push_back(std_text(item.text));
  EXPECT_EQ(runs, (std::vector<std::string>{"1.  ", "A", "1.  ", "B", "2.  ", "C", "2.  ", "D", "3.  ", "E",
                                            "After"}));
  DrawCommand* one = d.text("1.  ");
  DrawCommand* a = d.text("A");
  EXPECT_EQ(one->rect.left, default_indent);
  const int bullet = a->rect.left - default_indent;
  EXPECT_GT(bullet, 0);
  // The number's box is as wide as the marker column, so the item text begins right behind it.
  EXPECT_EQ(one->rect.width(), bullet);
  EXPECT_EQ(one->rect.top, a->rect.top);
  // The nested list's markers start at the outer list's text.
  EXPECT_EQ(d.text("B")->rect.left, default_indent + 2 * bullet);
  EXPECT_EQ(d.text("After")->rect.left, default_indent);
  // Ending the last list restores the left indent variable as well.
  EXPECT_EQ(d.var("il"), default_indent);
  EXPECT_EQ(d.doc.list_stack.count, 0);
  // Item spacing: 30 above every item.
  EXPECT_EQ(a->rect.top, 30);
  EXPECT_EQ(d.text("B")->rect.top, a->rect.bottom + 1 + 30);
}

TEST(Lists, BulletIsASquareBlackDiscInItsBox) {
  BlockDoc d("\\list1,\"spacing=0\"\r\nA\r\n\\li B\r\n\\list0");
  ASSERT_TRUE(d.run());
  std::vector<DrawCommand*> bullets = d.of_code(draw_bullet);
  ASSERT_EQ(bullets.size(), 2u);
  DrawCommand* a = d.text("A");
  const int width = a->rect.left - default_indent;  // the font's height
  const Rect r = bullets[0]->rect;
  EXPECT_EQ(r.width(), r.height());
  // The disc measures 0.4 of the marker width and is centred in a square of that width. The
  // tolerance of 1 allows for rounding to whole pixels.
  EXPECT_NEAR(r.width(), width * 0.4, 1.0);
  EXPECT_NEAR((r.left + r.right) / 2.0, default_indent + width / 2.0, 1.0);
  EXPECT_NEAR((r.top + r.bottom) / 2.0, a->rect.top + width / 2.0, 1.0);
  EXPECT_EQ(bullets[0]->value2, 0);
  EXPECT_EQ(bullets[1]->rect.top - r.top, d.text("B")->rect.top - a->rect.top);
}

TEST(Lists, WidthsErrorsAndOtherTypes) {
  BlockDoc given("\\list1,\"bulletwidth=100;spacing=7\"\r\nA\r\n\\list0");
  ASSERT_TRUE(given.run());
  EXPECT_EQ(given.text("A")->rect.left, default_indent + 100);
  EXPECT_EQ(given.text("A")->rect.top, 7);

  // A list type without a marker neither draws anything nor indents its text.
  BlockDoc other("\\list3\r\nA\r\n\\list0");
  ASSERT_TRUE(other.run());
  EXPECT_EQ(other.text("A")->rect.left, default_indent);
  EXPECT_TRUE(other.of_code(draw_bullet).empty());
  EXPECT_EQ(other.visible(), "A");

  // An end without a list is marked and the topic goes on, whereas the bad specification below
  // stops it before A is shown.
  BlockDoc end("\\list0 A");
  ASSERT_TRUE(end.run());
  EXPECT_EQ(end.visible(), marker("Unexpected end of list") + "A");

  BlockDoc bad("\\list1,\"spacing=4 bulletwidth=2\" A");
  ASSERT_TRUE(bad.run());
  EXPECT_EQ(bad.visible(),
            marker("Illegal list specification \"spacing=4  <-- Separator expected after value --> bulletwidth=2\""));
  EXPECT_EQ(bad.doc.list_stack.count, 0);

  BlockDoc open("\\list1\r\nA");
  ASSERT_TRUE(open.run());
  EXPECT_EQ(open.visible(), "A" + marker("Unclosed \\list command."));
}

TEST(Lists, ALinkOnTheMarkersLineStartsAfterIt) {
  BlockDoc d("\\list2\r\n\\link\"t\" A\\link\r\n\\list0");
  ASSERT_TRUE(d.run());
  NQFTopic* topic = d.doc.topic_get(0);
  ASSERT_EQ(topic->links.count, 1);
  // The number and the link share a line, and a link covers a range of items. If that range took
  // in the number, pointing at it would find the link.
  const int first = topic->links.at(0)->first_item;
  EXPECT_GT(first, d.index_of(d.text("1.  ")));
  DrawCommand* number = d.text("1.  ");
  EXPECT_EQ(d.doc.link_at(0, Point(number->rect.left + 1, number->rect.top + 1)), nullptr);
}

TEST(Lists, ListInsideATableCell) {
  BlockDoc d("\\table\"widths='200,200'\" X\\tc\\list1\r\nA\r\n\\list0\\tc\\tend");
  ASSERT_TRUE(d.run());
  ASSERT_EQ(d.of_code(draw_bullet).size(), 1u);
  EXPECT_EQ(d.of_code(draw_bullet)[0]->rect.left > default_indent + 200, true);
  EXPECT_GT(d.text("A")->rect.left, d.of_code(draw_bullet)[0]->rect.right);
}

// ---- saved positions ----

TEST(Positions, PushMovesAndPopReturns) {
  BlockDoc d("X\\pushxy200,100 A\\popxy B\\pushxy C\\popxy D");
  ASSERT_TRUE(d.run());
  DrawCommand* x = d.text("X");
  DrawCommand* a = d.text("A");
  DrawCommand* b = d.text("B");
  // The position returns to the end of X, not to the line start. A `pushxy` without numbers only
  // saves, so C follows B directly.
  EXPECT_EQ(a->rect.left, 200);
  EXPECT_EQ(a->rect.top, 100);
  EXPECT_EQ(b->rect.left, x->rect.right);
  EXPECT_EQ(b->rect.top, x->rect.top);
  EXPECT_EQ(d.text("C")->rect.left, b->rect.right);
  EXPECT_EQ(d.doc.position_stack.count, 0);

  // With a single number only x moves; the line stays the same.
  BlockDoc only_x("X\\pushxy250 A\\popxy");
  ASSERT_TRUE(only_x.run());
  EXPECT_EQ(only_x.text("A")->rect.left, 250);
  EXPECT_EQ(only_x.text("A")->rect.top, only_x.text("X")->rect.top);
}

TEST(Positions, PopWithoutPushLeavesThePosition) {
  BlockDoc d("\\sety40 A\\popxy B");
  ASSERT_TRUE(d.run());
  EXPECT_EQ(d.visible(),
            "A" + marker("The \"popxy\" command was called more times than the \"pushxy\" command.") + "B");
  DrawCommand* a = d.text("A");
  EXPECT_EQ(a->rect.top, 40);
  // Other draw items may lie between A and the marker's text, so the loop steps over them to the
  // next text run. That run must start where A ended, as a `popxy` with nothing saved changes no
  // position.
  DrawCommand* next = d.list().at(d.index_of(a) + 1);
  while (!next->is_text()) next = d.list().at(d.index_of(next) + 1);
  EXPECT_EQ(next->rect.left, a->rect.right);
  EXPECT_EQ(next->rect.top, 40);
}

}  // namespace
}  // namespace nqf_blocks_tests
