// The command table walked against the expected rows, look-ups by name and
// id, the handler a topic's run calls, and the three property tables with
// their setters.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "qx/core/name_value_list.h"
#include "qx/core/string_stream.h"
#include "qx/help/nqf_commands.h"
#include "qx/help/nqf_document.h"
#include "qx/help/nqf_run.h"
#include "tests/help/nqf_compile_support.h"

namespace nqf_commands_tests {
namespace {

// Walks the table of help commands against a list of expected rows, then feeds short texts to the
// property setters and compares the fields they leave. The command rows belong to no single
// document: look-ups hand out pointers into one shared array, so a handler set through one of them
// stays until it is set again. The property tests parse a text into a name and value list, apply
// that list to a fresh topic, list record or table, and read the fields back. The last test parses
// width texts directly, without a list or a table.
struct Row {
  const char* name;
  int id;
  const char* signature;
  bool compiler_only;  // never gets a run-time handler
};

// Ids run from 1 without gaps, so the row with id n must stand at index n - 1 of the real table; a
// new command therefore goes at the end. Id 85 has an empty name and can be reached by id only.
const Row expected_rows[] = {
    {"b", 1, "b", false},          {"it", 2, "b", false},          {"ul", 3, "b", false},
    {"charset", 4, "n", false},    {"colorb", 5, "s", false},      {"colorf", 6, "s", false},
    {"face", 7, "s", false},       {"fs", 8, "n", false},          {"fsp", 9, "n", false},
    {"fsr", 10, "n", false},       {"strike", 11, "b", false},     {"hide", 12, "b", false},
    {"adjx", 13, "rn", false},     {"adjxy", 14, "rnrn", false},   {"adjy", 15, "rn", false},
    {"cr", 16, "", false},         {"ff", 17, "", false},          {"lb", 18, "", false},
    {"popxy", 19, "", false},      {"pushxy", 20, "nn", false},    {"setx", 21, "rn", false},
    {"setxy", 22, "rnrn", false},  {"sety", 23, "rn", false},      {"tab", 24, "", false},
    {"ih", 25, "n", false},        {"il", 26, "n", false},         {"ir", 27, "n", false},
    {"j", 28, "n", false},         {"ls", 29, "n", false},         {"para", 30, "", false},
    {"index", 31, "rs", false},    {"link", 32, "s", false},       {"topic", 33, "s", true},
    {"section", 34, "s", false},   {"toc", 35, "rs", false},       {"table", 36, "s*", false},
    {"tc", 37, "", true},          {"tr", 38, "", true},           {"tend", 39, "", true},
    {"add", 40, "v?", false},      {"and", 41, "vb", false},       {"div", 42, "v?", false},
    {"get", 43, "?", false},       {"kill", 44, "v", false},       {"mul", 45, "v?", false},
    {"neg", 46, "v", false},       {"or", 47, "vb", false},        {"set", 48, "v?", false},
    {"str", 49, "v", false},       {"sub", 50, "v?", false},       {"xor", 51, "vb", false},
    {"var", 52, "v?", false},      {"else", 53, "", false},        {"elseif", 54, "b", false},
    {"endif", 55, "", false},      {"if", 56, "b", false},         {"ifeq", 57, "??", false},
    {"ifge", 58, "??", false},     {"ifgt", 59, "??", false},      {"ifle", 60, "??", false},
    {"iflt", 61, "??", false},     {"ifne", 62, "??", false},      {"flush", 63, "", false},
    {"parse", 64, "rs", false},    {"bitmap", 65, "rnrnrnrs", false}, {"brush", 66, "ns", false},
    {"block", 67, "rnrnnn", false}, {"circle", 68, "rnnn", false}, {"disk", 69, "rnnn", false},
    {"ellipse", 70, "rnrnnn", false}, {"line", 71, "rnrnnn", false}, {"oval", 72, "rnrnnn", false},
    {"pen", 73, "n?n", false},     {"rect", 74, "rnrnnn", false},  {"list", 75, "ns", false},
    {"li", 76, "", false},         {"th", 77, "", true},           {"tf", 78, "", true},
    {"num", 79, "v", false},       {"const", 80, "v?", true},      {"load", 81, "s", true},
    {"linkcolor", 82, "s", false}, {"keep", 83, "b", false},       {"cellb", 84, "s", false},
    {"", 85, "n", false},          {"fontsel", 86, "vs*", false},  {"aligny", 87, "n", false},
};

TEST(NQFCommandTable, RowsInIdOrderWithNamesAndSignatures) {
  NQFDocument doc;
  // A fatal check, because the loop below indexes the real table by the expected ids and would
  // read past its end if that table were shorter.
  ASSERT_EQ(std::size(expected_rows), static_cast<size_t>(nqf_command_count));
  NQFCommandInfo* rows = nqf_command_rows();
  for (const Row& want : expected_rows) {
    SCOPED_TRACE(want.name);
    NQFCommandInfo& row = rows[want.id - 1];
    EXPECT_EQ(row.id, want.id);
    EXPECT_STREQ(row.name.c_str(), want.name);
    EXPECT_STREQ(row.signature, want.signature);
    // Comparing addresses shows that both look-ups return the table's own row and not a copy, so a
    // handler set through the pointer takes effect.
    EXPECT_EQ(nqf_command_by_id(want.id), &row);
    if (*want.name) {
      EXPECT_EQ(nqf_command_find(want.name), &row);
    }
  }
  // The end row.
  EXPECT_EQ(rows[nqf_command_count].signature, nullptr);
  // The array holds one element more than nqf_command_count; a null signature with an empty name
  // marks that end.
  EXPECT_TRUE(rows[nqf_command_count].name.is_empty());
}

TEST(NQFCommandTable, CompilerOnlyRowsNeverGetAHandler) {
  // Until the interpreter plugs its handlers in, every row is null; the
  // rows the compiler or `table` handle stay null for good.
  for (const Row& want : expected_rows) {
    // Rows without the flag are left unchecked, since their handler may be null or set, depending
    // on what has run earlier in the process.
    if (want.compiler_only) {
      EXPECT_EQ(nqf_command_by_id(want.id)->handler, nullptr) << want.name;
    }
  }
}

TEST(NQFCommandTable, LookupsAreExactAndBounded) {
  NQFDocument doc;
  // Case counts: "b" is row 1, yet "B" finds nothing, and no longer word such as "bold" matches by
  // its first letter.
  EXPECT_EQ(nqf_command_find("B"), nullptr);
  EXPECT_EQ(nqf_command_find("Table"), nullptr);
  EXPECT_EQ(nqf_command_find("bold"), nullptr);
  // Valid ids are 1 to 87, so 0 and 88 are the nearest ones outside on either side.
  EXPECT_EQ(nqf_command_by_id(0), nullptr);
  EXPECT_EQ(nqf_command_by_id(88), nullptr);
  EXPECT_EQ(nqf_command_by_id(-1), nullptr);
  // The setters report an id outside the table by returning false.
  EXPECT_FALSE(nqf_command_handler_set(0, nullptr));
  EXPECT_FALSE(nqf_command_compile_handler_set(88, nullptr));
}

// The handler set for a command is the one a topic's run calls where the
// command stands.
struct HandlerProbe {
  // Static because run is a static function and has no probe object to write to. The list outlives
  // a test, so it has to be cleared before each use.
  static inline std::vector<int> calls;
  static bool run(NQFDocument&, NQFCommandCall& call) {
    calls.push_back(call.id);
    return true;
  }
};

TEST(NQFCommandTable, ARunCallsTheHandlerSetForTheCommand) {
  NQFCommandInfo* row = nqf_command_by_id(nqf_cmd_flush);
  ASSERT_NE(row, nullptr);
  // The row is shared by all documents, so the former handler is kept and put back after the run.
  NQFCommandHandler before = row->handler;
  CompiledSource source("a\\flush b\\flush c");
  source.canvas.memory_dc_create();
  source.doc.available_width = 600;
  HandlerProbe::calls.clear();
  ASSERT_TRUE(nqf_command_handler_set(nqf_cmd_flush, HandlerProbe::run));
  // The topic is run only if the compile succeeded. A failure here does not leave the test, so the
  // line that restores the handler is still reached.
  EXPECT_TRUE(source.compile() && source.doc.topic_run(0, false));
  nqf_command_handler_set(nqf_cmd_flush, before);
  // The source holds two flush commands, so the probe must have been called twice, with the same
  // id each time.
  EXPECT_EQ(HandlerProbe::calls, (std::vector<int>{nqf_cmd_flush, nqf_cmd_flush}));
}

// ---- property tables ----

void parse_into(NameValueList& list, const char* text) {
  String s(text);
  // A fatal check inside a helper ends only the helper; the calling test is marked as failed but
  // goes on with whatever the list holds.
  ASSERT_EQ(list.parse_text(s), NAME_VALUE_OK) << text;
}

TEST(NQFPropertyTables, TopicPropertiesAndUnknownNames) {
  NQFDocument doc;
  NQFTopic topic;
  EXPECT_EQ(topic.bgcolor, 0xFFFFFF);
  NameValueList list;
  // Covers the ways a value can be written: a quoted colour, a number, a bare name that counts as
  // true, + for true and - for false. The unknown name colour must not disturb the properties
  // around it.
  parse_into(list, "bgcolor='255,0,0';jy=2;noprint;ofptoc=+;suppress=-;colour=5");
  nqf_topic_properties_apply(topic, list);
  // The text gives red, green, blue, while the stored number keeps red in the low byte, so 255,0,0
  // becomes 0x0000FF.
  EXPECT_EQ(topic.bgcolor, 0x0000FF);
  EXPECT_EQ(topic.jy, 2);
  EXPECT_TRUE(topic.noprint);
  EXPECT_TRUE(topic.ofptoc);
  EXPECT_FALSE(topic.suppress);
  EXPECT_EQ(nqf_topic_property_find(String("colour")), nullptr);
  EXPECT_NE(nqf_topic_property_find(String("bgcolor")), nullptr);
}

TEST(NQFPropertyTables, ListProperties) {
  NQFDocument doc;
  NQFListRecord record;
  // The default of 30 is checked first, so that the 4 read further down is known to come from the
  // text.
  EXPECT_EQ(record.spacing, 30);
  NameValueList list;
  parse_into(list, "bulletwidth=12;spacing=4;type=9");
  nqf_list_properties_apply(record, list);
  EXPECT_EQ(record.bullet_width, 12);
  EXPECT_EQ(record.spacing, 4);
  // The text asks for type 9, and the record must read back as nqf_list_bullets.
  EXPECT_EQ(record.type, nqf_list_bullets);
}

// Each case sets exactly one of the two member pointers, and that choice decides whether one
// number or four sides are compared.
struct SideCase {
  const char* text;
  int32_t NQFTable::*single;  // or null for a four-sided field
  int32_t (NQFTable::*sides)[4];
  int32_t want[4];  // left, top, right, bottom (single: want[0])
};

TEST(NQFPropertyTables, TableSidesMapAsNamed) {
  NQFDocument doc;
  // A name without a suffix sets all four sides, x sets left and right, y sets top and bottom; x1,
  // y1, x2 and y2 set left, top, right and bottom alone. So borderx=3 gives 3, 0, 3, 0. Colours
  // keep red in the low byte here too: '#FF0000' is stored as 0xFF.
  const SideCase cases[] = {
      {"border=3", nullptr, &NQFTable::border, {3, 3, 3, 3}},
      {"borderx=3", nullptr, &NQFTable::border, {3, 0, 3, 0}},
      {"bordery1=3", nullptr, &NQFTable::border, {0, 3, 0, 0}},
      {"borderx2=3", nullptr, &NQFTable::border, {0, 0, 3, 0}},
      {"bcolorx='#FF0000'", nullptr, &NQFTable::border_color, {0xFF, 0, 0xFF, 0}},
      {"bcolory2='0,255,0'", nullptr, &NQFTable::border_color, {0, 0, 0, 0xFF00}},
      {"margin=7", nullptr, &NQFTable::margin, {7, 7, 7, 7}},
      {"marginy=7", nullptr, &NQFTable::margin, {0, 7, 0, 7}},
      {"paddingx1=2", nullptr, &NQFTable::padding, {2, 0, 0, 0}},
      {"spacingy2=5", nullptr, &NQFTable::spacing, {0, 0, 0, 5}},
      {"nc=4", &NQFTable::column_count, nullptr, {4}},
      {"dividerx=6", &NQFTable::divider_x, nullptr, {6}},
      {"dividery=6", &NQFTable::divider_y, nullptr, {6}},
  };
  for (const SideCase& c : cases) {
    SCOPED_TRACE(c.text);
    // A new table for each case, so the sides a property does not name must still show their
    // default of 0.
    NQFTable table;
    NameValueList list;
    parse_into(list, c.text);
    nqf_table_properties_apply(table, list);
    if (c.single) {
      EXPECT_EQ(table.*c.single, c.want[0]);
    } else {
      for (int s = 0; s < 4; ++s) EXPECT_EQ((table.*c.sides)[s], c.want[s]) << "side " << s;
    }
  }
  NQFTable table;
  NameValueList list;
  // Each comma in widths starts another column, and each item is a width text of its own: 20-40%
  // gives column 1 a minimum of 20 and a maximum of 40 percent. A plain divider sets both
  // directions.
  parse_into(list, "divider=2;width='50%';widths='100,20-40%,3c'");
  nqf_table_properties_apply(table, list);
  EXPECT_EQ(table.divider_x, 2);
  EXPECT_EQ(table.divider_y, 2);
  EXPECT_EQ(table.width.min_percent, 50);
  EXPECT_EQ(table.width.max_percent, 50);
  ASSERT_EQ(table.columns.count, 3);
  EXPECT_EQ(table.columns.at(0)->width_spec.min_units, 100);
  EXPECT_EQ(table.columns.at(1)->width_spec.min_percent, 20);
  EXPECT_EQ(table.columns.at(1)->width_spec.max_percent, 40);
  EXPECT_EQ(table.columns.at(2)->width_spec.max_chars, 3);
}

TEST(NQFPropertyTables, TableRowCountAndWidthsLimit) {
  NQFDocument doc;
  const NQFTableProperty* rows = nqf_table_property_rows();
  // Looking up each row's name must lead back to that same row; two rows sharing a name would fail
  // here, as one look-up can return only one of them.
  for (int i = 0; i < nqf_table_property_count; ++i)
    EXPECT_EQ(nqf_table_property_find(rows[i].name), &rows[i]) << rows[i].name.c_str();
  std::string many;
  // Builds "1,1,1" and so on with 1100 items, to show that the setter stops adding columns at
  // nqf_widths_max.
  for (int i = 0; i < 1100; ++i) many += (i ? ",1" : "1");
  NQFTable table;
  Var v;
  v.cstr_set(many.c_str());
  nqf_table_property_find(String("widths"))->setter(table, v);
  EXPECT_EQ(table.columns.count, nqf_widths_max);
  NQFTable none;
  // An empty text adds no column at all, rather than one column with default limits.
  v.cstr_set("");
  nqf_table_property_find(String("widths"))->setter(none, v);
  EXPECT_EQ(none.columns.count, 0);
}

struct WidthCase {
  const char* text;
  NQFWidth want;
};

// Takes a lower and an upper limit for units, percent and characters in turn. A pair left open is
// 0 and INT_MAX for units, 0 and 100 for percent, 0 and 0 for characters.
NQFWidth width_of(int32_t min_u, int32_t max_u, int32_t min_p, int32_t max_p, int32_t min_c, int32_t max_c) {
  NQFWidth w;
  w.min_units = min_u;
  w.max_units = max_u;
  w.min_percent = min_p;
  w.max_percent = max_p;
  w.min_chars = min_c;
  w.max_chars = max_c;
  return w;
}

TEST(NQFWidthText, ItemsAndTheirLimits) {
  // One number sets both limits, "-80" only the upper and "10-" only the lower. Percentages are
  // cut at 100, so 140% becomes 100. With "10-c" the upper character limit stays 0, which is also
  // its default. Semicolons part items of different kinds, which add up in one width; after the
  // item x in "50;x;70" the 70 is not taken.
  const WidthCase cases[] = {
      {"", width_of(0, INT_MAX, 0, 100, 0, 0)},
      {"120", width_of(120, 120, 0, 100, 0, 0)},
      {"-80", width_of(0, 80, 0, 100, 0, 0)},
      {"40%", width_of(0, INT_MAX, 40, 40, 0, 0)},
      {"140%", width_of(0, INT_MAX, 100, 100, 0, 0)},
      {"12c", width_of(0, INT_MAX, 0, 100, 12, 12)},
      {"10-90", width_of(10, 90, 0, 100, 0, 0)},
      {"10-90%", width_of(0, INT_MAX, 10, 90, 0, 0)},
      {"3-8c", width_of(0, INT_MAX, 0, 100, 3, 8)},
      {"10-", width_of(10, INT_MAX, 0, 100, 0, 0)},
      {"10-%", width_of(0, INT_MAX, 10, 100, 0, 0)},
      {"10-c", width_of(0, INT_MAX, 0, 100, 10, 0)},
      {" 10-90% ; 5-c ;\r\n -300", width_of(0, 300, 10, 90, 5, 0)},
      {"50;x;70", width_of(50, 50, 0, 100, 0, 0)},
  };
  for (const WidthCase& c : cases) {
    SCOPED_TRACE(c.text);
    NQFWidth w;
    w.parse(c.text);
    EXPECT_EQ(w.min_units, c.want.min_units);
    EXPECT_EQ(w.max_units, c.want.max_units);
    EXPECT_EQ(w.min_percent, c.want.min_percent);
    EXPECT_EQ(w.max_percent, c.want.max_percent);
    EXPECT_EQ(w.min_chars, c.want.min_chars);
    EXPECT_EQ(w.max_chars, c.want.max_chars);
    // None of the texts sets a share, so it must keep its default of 100 throughout.
    EXPECT_EQ(w.share, 100);
  }
}

}  // namespace
}  // namespace nqf_commands_tests
