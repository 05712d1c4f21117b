// NQFDocument in memory: a new document, reset after changes, topic
// look-ups and anchors, the keyword tables' keys, constants, the built-in
// state variables at 96 dpi, tab stops, and the state references through
// the growth of the variable table.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "qx/help/nqf_document.h"
#include "qx/window/buffer_canvas.h"

namespace nqf_document_tests {
namespace {

TEST(NQFDocument, NewDocumentState) {
  NQFDocument doc;
  EXPECT_TRUE(doc.empty);
  EXPECT_EQ(doc.topics.count, 0);
  EXPECT_EQ(doc.canvas, nullptr);
  EXPECT_EQ(doc.rendition, nullptr);
  EXPECT_EQ(doc.running_topic, -1);
  // The width starts at the lowest 32-bit integer, -2147483648; the cast lets its bits be compared
  // with the unsigned literal.
  EXPECT_EQ(static_cast<uint32_t>(doc.available_width), 0x80000000u);
  EXPECT_EQ(doc.source_offset, -1);
  EXPECT_EQ(doc.last_command_id, -1);
  EXPECT_EQ(doc.current_text_color, 0);
  EXPECT_EQ(doc.current_back_color, -1);
  EXPECT_STREQ(doc.default_font.face.c_str(), "Arial");
  EXPECT_EQ(doc.default_font.size, 10.0);
  EXPECT_EQ(doc.default_left_indent, 30);
  EXPECT_EQ(doc.default_right_indent, 30);
  EXPECT_EQ(doc.topic_stream(0), nullptr);
  EXPECT_EQ(doc.topic_links(0), nullptr);
}

TEST(NQFDocument, ResetRestoresStartingValuesWhateverWasSet) {
  NQFDocument doc;
  StringStream source;
  doc.source = &source;
  doc.topics.add_new();
  // This points into a topic that reset removes, so reset has to clear it as well or it would be
  // left dangling. The state references set up below are pointers into the variable table and need
  // the same.
  doc.current_stream = &doc.topics.at(0)->code;
  doc.empty = false;
  doc.default_font = FontSpec("Courier New", 24.0);
  doc.default_left_indent = 5;
  doc.default_right_indent = 7;
  doc.index_keyword_add(String("Key"), 0);
  doc.toc_entry_add(String("Entry"), 0);
  doc.section_add(String("Sec"), 0);
  doc.link_stack.add_new();
  doc.constant_set(String("c"), Var(1));
  doc.state_variables_init(0, false);
  doc.reset();
  EXPECT_TRUE(doc.empty);
  EXPECT_EQ(doc.source, nullptr);
  EXPECT_EQ(doc.current_stream, nullptr);
  EXPECT_STREQ(doc.default_font.face.c_str(), "Arial");
  EXPECT_EQ(doc.default_font.size, 10.0);
  EXPECT_EQ(doc.default_left_indent, 30);
  EXPECT_EQ(doc.default_right_indent, 30);
  EXPECT_EQ(doc.topics.count, 0);
  EXPECT_EQ(doc.index_keywords.count, 0);
  EXPECT_EQ(doc.toc_entries.count, 0);
  EXPECT_EQ(doc.sections.count, 0);
  EXPECT_EQ(doc.link_stack.count, 0);
  EXPECT_EQ(doc.variables.count, 0);
  EXPECT_EQ(doc.constants.count, 0);
  EXPECT_EQ(doc.state.cx, nullptr);
  EXPECT_EQ(doc.constant_find(String("c")), nullptr);
}

TEST(NQFDocument, TopicLookupsAndAnchors) {
  NQFDocument doc;
  doc.topics.add_new();
  doc.topics.add_new();
  EXPECT_EQ(doc.topic_stream(-1), nullptr);
  EXPECT_EQ(doc.topic_stream(0), &doc.topics.at(0)->code);
  EXPECT_EQ(doc.topic_links(1), &doc.topics.at(1)->links);
  EXPECT_EQ(doc.topic_stream(2), nullptr);
  EXPECT_FALSE(doc.topic_anchor_add("i:", String("Printing"), 10));  // no topic runs
  doc.running_topic = 1;
  EXPECT_TRUE(doc.topic_anchor_add("i:", String("Printing"), 10));
  // An anchor set twice keeps one entry and the later position, 25. The key is the prefix and the
  // text together with A-Z lowered, so the look-up below uses i:printing.
  EXPECT_TRUE(doc.topic_anchor_add("i:", String("Printing"), 25));
  NQFTopic* topic = doc.topics.at(1);
  EXPECT_EQ(topic->anchors.count, 1);
  int32_t* y = topic->anchor_find(String("i:printing"));
  ASSERT_NE(y, nullptr);
  EXPECT_EQ(*y, 25);
  EXPECT_EQ(topic->anchors.bucket_count(), static_cast<int>((nqf_topic_anchor_buckets + 1) * 1.25));
}

TEST(NQFDocument, TablesAreKeyedByTextWithAsciiLowerCased) {
  NQFDocument doc;
  NQFSection* s = doc.section_add(String("Intro \xC4"), 2);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->first_topic, 2);
  EXPECT_EQ(s->last_topic, INT_MAX);
  EXPECT_EQ(s->start_position, 0);
  EXPECT_EQ(s->end_position, 0);
  EXPECT_STREQ(s->name.c_str(), "Intro \xC4");
  EXPECT_EQ(doc.section_find(String("INTRO \xC4")), s);
  EXPECT_EQ(doc.section_find(String("intro \xE4")), nullptr);  // only A-Z fold
  // Adding a name that differs only in case returns the first entry unchanged: topic 5 is ignored
  // and first_topic stays 2. section_find folds the name it is given, while value_find below is
  // handed the folded key itself.
  EXPECT_EQ(doc.section_add(String("intro \xC4"), 5), s);     // found, not added
  EXPECT_EQ(s->first_topic, 2);
  EXPECT_EQ(doc.sections.value_find(String("intro \xC4")), s);
  NQFIndexKeyword* k = doc.index_keyword_add(String("Printing"), 1);
  EXPECT_EQ(doc.index_keyword_find(String("PRINTING")), k);
  EXPECT_STREQ(k->keyword.c_str(), "Printing");
  NQFTOCKeyword* t = doc.toc_entry_add(String("Getting Started"), 3);
  EXPECT_EQ(doc.toc_entry_find(String("getting started")), t);
  EXPECT_EQ(t->topic, 3);
  doc.keyword_tables_prepare();
  EXPECT_EQ(doc.sections.count, 0);
  EXPECT_EQ(doc.sections.bucket_count(), nqf_keyword_buckets);
}

// Unlike the keyword tables, constants keep the case of their names as part of the key, so Max and
// max differ. Setting a name again replaces its value: 10 becomes 11.
TEST(NQFDocument, ConstantsAreFoundByExactName) {
  NQFDocument doc;
  doc.constant_set(String("Max"), Var(10));
  doc.constant_set(String("Max"), Var(11));
  ASSERT_NE(doc.constant_find(String("Max")), nullptr);
  EXPECT_EQ(doc.constant_find(String("Max"))->to_int(), 11);
  EXPECT_EQ(doc.constant_find(String("max")), nullptr);
}

// ---- state variables ----

struct StartCase {
  const char* name;
  VarType type;
  // One double can hold the expected value of int, bool and double variables alike; since 0 would
  // fit several of them, the type is compared separately.
  double value;
};

TEST(NQFStateVariables, StartingValuesAt96Dpi) {
  BitmapCanvas canvas;
  ASSERT_TRUE(canvas.memory_dc_create());
  // The tab distances below hold for this resolution, so a canvas with another one stops the test
  // here with a clear reason.
  ASSERT_EQ(canvas.dpi_get().cy, 96) << "the measured canvas DPI";
  NQFDocument doc;
  doc.canvas_set(&canvas);
  doc.variables.init_capacity(nqf_variable_capacity);
  // Set before the state variables to show that preparing them leaves a document's own variables
  // in the table.
  doc.variables.set(String("mine"), Var(String("kept")));
  doc.state_variables_init(4, true);
  // At 96 dpi the default tab distance is 48, half an inch, and tab n starts at 48 * (n + 1): tab3
  // is 192 and tab9 is 480. The font size is held as 20 times its value, so 10.0 gives 200.
  const StartCase cases[] = {
      {"aligny", VAR_INT, 0},     {"b", VAR_BOOL, 0},         {"charset", VAR_INT, 0},
      {"cellb", VAR_INT, -1},     {"colorb", VAR_INT, -1},    {"colorf", VAR_INT, 0},
      {"cx", VAR_INT, 0},         {"cy", VAR_INT, 0},         {"fs", VAR_DOUBLE, 200.0},
      {"hide", VAR_BOOL, 0},      {"ih", VAR_INT, 0},         {"il", VAR_INT, 30},
      {"ir", VAR_INT, 30},        {"it", VAR_BOOL, 0},        {"j", VAR_INT, 0},
      {"linkcolor", VAR_INT, 0x8000}, {"ls", VAR_DOUBLE, 1.0}, {"printing", VAR_BOOL, 1},
      {"strike", VAR_BOOL, 0},    {"tabd", VAR_INT, 48},      {"tabi", VAR_INT, 0},
      {"tab0", VAR_INT, 48},      {"tab3", VAR_INT, 192},     {"tab9", VAR_INT, 480},
      {"ul", VAR_BOOL, 0},        {"doctopic", VAR_INT, 4},   {"docpara", VAR_INT, 0},
      {"docline", VAR_INT, 0},    {"docchar", VAR_INT, 0},    {"topicpara", VAR_INT, 0},
      {"topicline", VAR_INT, 0},  {"topicchar", VAR_INT, 0},  {"paraline", VAR_INT, 0},
      {"parachar", VAR_INT, 0},   {"linechar", VAR_INT, 0},
  };
  for (const StartCase& c : cases) {
    Var* v = doc.variables.value_find(String(c.name));
    ASSERT_NE(v, nullptr) << c.name;
    EXPECT_EQ(v->type, c.type) << c.name;
    EXPECT_EQ(v->to_double(), c.value) << c.name;
  }
  EXPECT_STREQ(doc.state.face->c_str(), "Arial");
  int rows = 0;
  // The 33 rows leave out the tab stops, which are added separately in the count below. The list
  // above covers 32 of the rows; face, being a text, is checked on its own.
  nqf_state_variable_rows(&rows);
  EXPECT_EQ(rows, 33);
  EXPECT_EQ(doc.variables.count, rows + nqf_tab_stops + 1);  // and "mine"
  EXPECT_STREQ(doc.variables.value_find(String("mine"))->c_str(), "kept");
  EXPECT_TRUE(doc.state_refs_sound());
  EXPECT_EQ(doc.state.tab[3], doc.variables.value_find(String("tab3")));
}

TEST(NQFStateVariables, StartFromTheDocumentDefaults) {
  NQFDocument doc;
  doc.default_font = FontSpec("Verdana", 12.0);
  doc.default_left_indent = 11;
  doc.default_right_indent = 12;
  doc.state_variables_init(0, false);
  EXPECT_STREQ(doc.state.face->c_str(), "Verdana");
  EXPECT_EQ(doc.state.fs->to_double(), 240.0);
  EXPECT_EQ(doc.state.il->to_int(), 11);
  EXPECT_EQ(doc.state.ir->to_int(), 12);
  EXPECT_FALSE(doc.state.printing->to_bool());
  // A second preparation resets what a topic changed.
  doc.state.cx->int_set(500);
  doc.state.b->bool_set(true);
  // The first argument becomes doctopic. The values set above return to their starting ones, so
  // nothing carries over from one topic to the next.
  doc.state_variables_init(1, false);
  EXPECT_EQ(doc.state.cx->to_int(), 0);
  EXPECT_FALSE(doc.state.b->to_bool());
  EXPECT_EQ(doc.state.doctopic->to_int(), 1);
}

TEST(NQFStateVariables, ReferencesSurviveTableGrowth) {
  NQFDocument doc;
  doc.state_variables_init(0, false);
  Var* cx = doc.state.cx;
  int buckets = doc.variables.bucket_count();
  char name[16];
  for (int i = 0; i < 200; ++i) {
    snprintf(name, sizeof name, "v%d", i);
    doc.variables.set(String(name), Var(i));
  }
  doc.variables.rehash(400);
  EXPECT_GT(doc.variables.bucket_count(), buckets);
  // The 33 rows and 10 tab stops make 43 variables, and the loop adds 200.
  EXPECT_EQ(doc.variables.count, 243);
  EXPECT_TRUE(doc.state_refs_sound());
  // doc.state holds pointers to values inside the table, so growth may rearrange the buckets but
  // must not move the values. Setting 77 by name and reading it through the reference shows that
  // both reach the same object.
  EXPECT_EQ(doc.state.cx, cx);
  doc.variables.value_find(String("cx"))->int_set(77);
  EXPECT_EQ(doc.state.cx->to_int(), 77);
  // A built-in that a document turned into text still reads as a number.
  doc.variables.value_find(String("cy"))->cstr_set("12");
  EXPECT_EQ(doc.state.cy->to_int(), 12);
}

struct TabCase {
  int32_t cx;
  int32_t tabi;
  int32_t tabd;
  int32_t want_cx;
  int32_t want_tabi;
};

// The search starts at stop tabi and takes the first stop right of cx; cx moves there and tabi
// becomes that stop's number plus one. Past tab9, stop n lies at tab9 + (n - 9) * tabd. For cx
// 2000, tabi 12 and tabd 100, tab9 is 1000, stop 19 lies at 2000 and is passed over, and stop 20
// gives 2100 and tabi 21.
TEST(NQFStateVariables, NextTabStop) {
  const TabCase cases[] = {
      {0, 0, 48, 48, 1},        // the first stop
      {48, 0, 48, 96, 2},       // a stop at cx is not right of it
      {100, 0, 48, 144, 3},
      {10, 2, 48, 144, 3},      // from tabi on
      {10, -4, 48, 48, 1},      // a negative tabi counts as 0
      {500, 0, 48, 528, 11},    // beyond tab9: tab9 + tabd
      {0, 12, 100, 1300, 13},   // tabi 12: tab9 + 3 x tabd
      {2000, 12, 100, 2100, 21},
  };
  for (const TabCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "cx " << c.cx << " tabi " << c.tabi << " tabd " << c.tabd);
    NQFDocument doc;
    doc.state_variables_init(0, false);
    doc.state.tabd->int_set(c.tabd);
    // The stops are variables apart from tabd, so both are set to make a regular row: tabd 100
    // gives 100 to 1000.
    for (int i = 0; i < nqf_tab_stops; ++i) doc.state.tab[i]->int_set(c.tabd * (i + 1));
    doc.state.cx->int_set(c.cx);
    doc.state.tabi->int_set(c.tabi);
    EXPECT_TRUE(doc.tab_stop_next());
    EXPECT_EQ(doc.state.cx->to_int(), c.want_cx);
    EXPECT_EQ(doc.state.tabi->to_int(), c.want_tabi);
  }
  NQFDocument bare;
  EXPECT_FALSE(bare.tab_stop_next());  // no state variables yet
  NQFDocument flat;
  flat.state_variables_init(0, false);
  // With tabd 0 the stops past tab9 all fall on tab9, so a search that merely stepped onward would
  // never get past cx 1000. The call must notice this and give up.
  flat.state.tabd->int_set(0);
  flat.state.cx->int_set(1000);
  EXPECT_FALSE(flat.tab_stop_next());  // no stop lies right: nothing moves
  EXPECT_EQ(flat.state.cx->to_int(), 1000);
}

}  // namespace
}  // namespace nqf_document_tests
