// The text flow of a running topic on a 96-dpi bitmap canvas with Tahoma:
// where lines break (a table of texts and right limits), the kept items
// moving with a text that does not fit, horizontal and vertical alignment
// (a table of j and aligny), line spacing, tab stops, font and colour items
// only on change, the counters after two paragraphs, link text collected
// for the "i" target, and indexes that no longer lie in the rendition.
// Positions are expected from the selected font's own advances (A + B + C
// of each byte), for characters whose A and C are not negative and whose
// pairs have no kerning (checked first).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qx/help/nqf_document.h"
#include "qx/window/buffer_canvas.h"
#include "qx/window/draw_list.h"
#include "qx/window/font_data.h"

namespace nqf_text_flow_tests {
namespace {

std::string str(const String& s) { return std::string(s.c_str(), s.length); }

struct LaidRun {
  std::string text;
  int left, top;
};

class TextFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(canvas.memory_dc_create());
    doc.canvas_set(&canvas);
    doc.rendition = &list;
    doc.state_variables_init(0, false);
    doc.running_topic = 0;
    doc.state.face->string_set(String("Tahoma"));
    doc.state.il->int_set(0);
    doc.state.ir->int_set(0);
    right_set(400);
    doc.carriage_return();
    FontData* f = canvas.font_select(doc.font_build());
    ASSERT_NE(f, nullptr);
    // (A FontData is never copied: its tables are read while selected.)
    for (int c = 0; c < 256; ++c) abc[c] = f->abc[c];
    for (int c = 32; c < 127; ++c)
      for (int d = 32; d < 127; ++d)
        if (f->kerning_get(c, d) != 0) kerned.push_back(std::string{static_cast<char>(c), static_cast<char>(d)});
    font_height = f->height;
    canvas.font_restore();
    line = font_height + 1;  // the font's height plus the integer vertical scale
  }

  // The right limit R: available width - ir - right offset - 1.
  void right_set(int r) { doc.available_width = r + 1; }

  int adv(unsigned char c) const { return abc[c].a + abc[c].b + abc[c].c; }
  int width(const std::string& s) const {
    int w = 0;
    for (unsigned char c : s) w += adv(c);
    return w;
  }
  // The test's characters: no negative A or C, no kerning between them.
  void plain_characters(const std::string& chars) {
    for (unsigned char c : chars) {
      ASSERT_GE(abc[c].a, 0) << c;
      ASSERT_GE(abc[c].c, 0) << c;
      for (unsigned char d : chars)
        for (const std::string& pair : kerned)
          ASSERT_FALSE(pair[0] == static_cast<char>(c) && pair[1] == static_cast<char>(d)) << c << d;
    }
  }

  void flush(const char* text) {
    doc.pending_text.append(text);
    doc.text_flush();
  }

  std::vector<LaidRun> runs() {
    std::vector<LaidRun> out;
    for (DrawCommand& item : list.items)
      if (item.code == draw_text) out.push_back(LaidRun{str(item.text), item.rect.left, item.rect.top});
    return out;
  }
  std::vector<DrawCommand*> text_items() {
    std::vector<DrawCommand*> out;
    for (DrawCommand& item : list.items)
      if (item.code == draw_text) out.push_back(&item);
    return out;
  }
  std::string runs_text() {
    std::string out;
    for (const LaidRun& r : runs()) out += "[" + r.text + "@" + std::to_string(r.left) + "," + std::to_string(r.top) + "]";
    return out;
  }
  static std::string runs_text(const std::vector<LaidRun>& list) {
    std::string out;
    for (const LaidRun& r : list) out += "[" + r.text + "@" + std::to_string(r.left) + "," + std::to_string(r.top) + "]";
    return out;
  }

  BitmapCanvas canvas;
  DrawList list;
  NQFDocument doc;
  FontABC abc[256];
  std::vector<std::string> kerned;  // the kerned pairs of printable bytes
  int font_height = 0;
  int line = 0;
};

TEST_F(TextFlowTest, WhereLinesBreak) {
  // ('/' has a negative A in Tahoma; it is never a text's first byte here,
  // where its whole advance counts.)
  plain_characters("abcdefghiklnostw -");
  struct Case {
    const char* name;
    const char* text;
    int right;
    std::vector<LaidRun> expected;
  };
  const int H = line;
  const Case cases[] = {
      {"a word longer than the line breaks just before the overflowing byte", "abcdefgh",
       width("abcde") + adv('f') / 2, {{"abcde", 0, 0}, {"fgh", 0, H}}},
      {"never before the first byte of a line", "abc", 1, {{"a", 0, 0}, {"b", 0, H}, {"c", 0, 2 * H}}},
      {"a blank at the limit never opens a line", "aaaa aaaa", width("aaaa"),
       {{"aaaa ", 0, 0}, {"aaaa", 0, H}}},
      {"after a slash", "oo/oo", width("oo/") + adv('o') / 2, {{"oo/", 0, 0}, {"oo", 0, H}}},
      {"after a hyphen", "known-well", width("known-") + adv('w') / 2, {{"known-", 0, 0}, {"well", 0, H}}},
      {"and/or wraps after the slash", "this and/or", width("this and/") + adv('o') / 2,
       {{"this and/", 0, 0}, {"or", 0, H}}},
      {"everything fits", "abc def", 400, {{"abc def", 0, 0}}},
  };
  for (const Case& c : cases) {
    list.clear();
    doc.carriage_return();
    doc.state.cy->int_set(0);
    right_set(c.right);
    flush(c.text);
    EXPECT_EQ(runs_text(), runs_text(c.expected)) << c.name;
    for (DrawCommand* item : text_items()) {
      EXPECT_EQ(item->widths.count, item->text_length()) << c.name;
      EXPECT_EQ(item->rect.height(), H) << c.name;
      EXPECT_EQ(item->rect.right, item->rect.left + item->widths_sum(item->widths.count)) << c.name;
    }
  }
}

TEST_F(TextFlowTest, ATextWithoutBreakPointMovesWithTheKeptItems) {
  plain_characters("abc ");
  // "b" fits after "aaaa cc", "bb" does not; "cc" and "bbb" fit a line.
  right_set(width("aaaa cc") + adv('b') + adv('b') / 2);
  flush("aaaa ");
  flush("cc");
  flush("bbb");
  // The kept item ("cc", recorded after the blank) moves to the next line
  // with the text; the next item starts one unit right of its right edge.
  const int P = width("cc") + 1;
  std::vector<LaidRun> expected = {{"aaaa ", 0, 0}, {"cc", 0, line}, {"bbb", P, line}};
  EXPECT_EQ(runs_text(), runs_text(expected));
  EXPECT_EQ(doc.state.cx->to_int(), P + width("bbb"));
  EXPECT_EQ(doc.state.linechar->to_int(), 3 - 1) << "the byte that moved the text is not counted";
  EXPECT_EQ(doc.kept_item, -1);
}

TEST_F(TextFlowTest, LineAlignment) {
  plain_characters("ab ");
  // "ab ab ab " fits, with room to spare, and "a" after it does not.
  const int R = width("ab ab ab ") + adv('a') / 2;
  struct Case {
    int j, aligny;
    int right;  // 0: R
    const char* text;
    // Lines' left edges and whether the first line ends at R.
    std::vector<int> lefts;
    bool first_ends_at_r;
  } cases[] = {
      {0, 0, 0, "ab ab ab ab", {0, 0}, false},
      {1, 0, 0, "ab ab ab ab", {(R - width("ab ab ab ")) / 2, (R - width("ab")) / 2}, false},
      {2, 0, 0, "ab ab ab ab", {R - width("ab ab ab "), R - width("ab")}, false},
      {3, 0, 0, "ab ab ab ab", {0, 0}, true},
      {4, 0, 0, "ab ab ab ab", {0, 0}, true},
      // Nothing to spread over: lines of one character, a line without
      // blanks.
      {3, 0, 1, "ab", {0, 0}, false},
      {4, 0, width("ababab") + adv('a') / 2, "abababababab", {0, 0}, false},
      {7, 0, 0, "ab ab ab ab", {0, 0}, false},
  };
  for (const Case& c : cases) {
    list.clear();
    doc.carriage_return();
    doc.state.cy->int_set(0);
    doc.state.j->int_set(c.j);
    doc.state.aligny->int_set(c.aligny);
    right_set(c.right ? c.right : R);
    doc.pending_text.append(c.text);
    doc.paragraph_end();
    std::vector<DrawCommand*> items = text_items();
    ASSERT_EQ(items.size(), c.lefts.size()) << "j " << c.j << " " << c.text;
    for (size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i]->rect.left, c.lefts[i]) << "j " << c.j << " line " << i;
      EXPECT_EQ(items[i]->widths_sum(items[i]->widths.count) + items[i]->rect.left, items[i]->rect.right)
          << "j " << c.j << " line " << i << ": one width per byte, summing to the run";
    }
    const int natural = width(str(items[0]->text));
    if (c.first_ends_at_r) {
      EXPECT_EQ(items[0]->rect.right, R) << "j " << c.j;
      EXPECT_GT(items[0]->widths_sum(items[0]->widths.count), natural);
      // The paragraph's last line keeps its natural spacing.
      EXPECT_EQ(items.back()->widths_sum(items.back()->widths.count), width(str(items.back()->text)));
      if (c.j == 4) {
        for (int k = 0; k < items[0]->text_length() - 1; ++k) {
          if (items[0]->text.data[k] == ' ') continue;
          EXPECT_EQ(*items[0]->widths.at(k), adv(static_cast<unsigned char>(items[0]->text.data[k])))
                << "only blanks widen";
        }
      }
    } else {
      EXPECT_EQ(items[0]->widths_sum(items[0]->widths.count), natural) << "j " << c.j << " " << c.text;
    }
  }
}

TEST_F(TextFlowTest, VerticalAlignmentNextToATallItem) {
  plain_characters("ab");
  struct Case {
    int aligny, top;
  } cases[] = {{0, 0}, {1, 60 - line}, {2, (60 - line) / 2}, {5, 0}};
  for (const Case& c : cases) {
    list.clear();
    doc.carriage_return();
    doc.state.cy->int_set(0);
    doc.state.aligny->int_set(c.aligny);
    list.box_add(Rect(0, 0, 49, 59));
    doc.state.cx->int_set(50);
    doc.line_start = false;
    flush("ab");
    doc.paragraph_end();
    std::vector<DrawCommand*> items = text_items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->rect.top, c.top) << "aligny " << c.aligny;
    EXPECT_EQ(list.at(0)->rect.top, 0) << "the tall item stays";
    EXPECT_EQ(doc.state.cy->to_int(), 60) << "the line is as tall as its tallest item";
  }
}

TEST_F(TextFlowTest, LineSpacingAndTabStops) {
  doc.state.ls->double_set(1.5);
  doc.state.cy->int_set(0);
  doc.line_feed(15);
  EXPECT_EQ(doc.state.cy->to_int(), 23);
  EXPECT_EQ(doc.state.docline->to_int(), 1);
  EXPECT_EQ(doc.state.topicline->to_int(), 1);
  EXPECT_EQ(doc.state.paraline->to_int(), 1);

  const int tab9 = doc.state.tab[9]->to_int();
  doc.state.tabd->int_set(100);
  doc.state.tabi->int_set(12);
  doc.state.cx->int_set(tab9 + 250);
  doc.pending_text.append("x");
  doc.tab_next();
  EXPECT_EQ(doc.state.cx->to_int(), tab9 + 300);
  EXPECT_EQ(doc.state.tabi->to_int(), 13);
  EXPECT_EQ(runs().size(), 1u) << "the pending text was laid out first";
}

TEST_F(TextFlowTest, FontAndColourItemsOnlyOnChange) {
  auto codes = [this]() {
    std::string out;
    for (DrawCommand& item : list.items) out += std::to_string(item.code) + " ";
    return out;
  };
  doc.text_flush();
  EXPECT_EQ(list.count(), 0) << "an empty flush records nothing";
  EXPECT_EQ(canvas.font_states.count, 0) << "and selects no font";
  flush("a");
  flush("b");
  EXPECT_EQ(codes(), "1 100 100 ");
  FontSpec first = list.at(0)->font_spec();
  EXPECT_EQ(str(first.face), "Tahoma");
  EXPECT_DOUBLE_EQ(first.size, 10.0);
  EXPECT_EQ(first.style, 0u);
  doc.state.b->bool_set(true);
  doc.state.it->bool_set(true);
  doc.state.ul->bool_set(true);
  doc.state.strike->bool_set(true);
  doc.state.fs->double_set(5000);
  flush("c");
  EXPECT_EQ(list.at(3)->code, draw_font);
  EXPECT_EQ(list.at(3)->font_spec().style, 1u | 2u | 4u | 16u);
  EXPECT_DOUBLE_EQ(list.at(3)->font_spec().size, 200.0) << "sizes stop at 200 points";
  doc.state.fs->double_set(10);
  doc.font_apply();
  EXPECT_DOUBLE_EQ(list.at(list.count() - 1)->font_spec().size, 2.0) << "and at 2";
  const int before = list.count();
  doc.state.colorf->int_set(0xFF);
  flush("d");
  doc.state.colorb->int_set(0xFFFF00);
  flush("e");
  flush("f");
  std::string tail;
  for (int i = before; i < list.count(); ++i) tail += std::to_string(list.at(i)->code) + " ";
  EXPECT_EQ(tail, "3 100 2 100 100 ");
  EXPECT_EQ(canvas.font_states.count, 0) << "the canvas font is restored after each flush";
}

TEST_F(TextFlowTest, CountersAfterTwoParagraphs) {
  doc.pending_text.append("one two");
  doc.paragraph_end();
  doc.pending_text.append("three");
  doc.paragraph_end();
  struct Counter {
    const char* name;
    Var* var;
    int value;
  } counters[] = {{"docpara", doc.state.docpara, 2},     {"topicpara", doc.state.topicpara, 2},
                  {"paraline", doc.state.paraline, 0},   {"parachar", doc.state.parachar, 0},
                  {"docline", doc.state.docline, 2},     {"topicline", doc.state.topicline, 2},
                  {"docchar", doc.state.docchar, 12},    {"topicchar", doc.state.topicchar, 12},
                  {"linechar", doc.state.linechar, 0},   {"cx", doc.state.cx, 0},
                  {"cy", doc.state.cy, 2 * line}};
  for (const Counter& c : counters) EXPECT_EQ(c.var->to_int(), c.value) << c.name;
  int marks = 0;
  for (DrawCommand& item : list.items) marks += item.code == draw_marker_break;
  EXPECT_EQ(marks, 2);
  // The list items' variant does nothing on an empty paragraph.
  doc.paragraph_end_list();
  EXPECT_EQ(doc.state.docpara->to_int(), 2);
  doc.pending_text.append("x");
  doc.paragraph_end_list();
  EXPECT_EQ(doc.state.docpara->to_int(), 3);
}

TEST_F(TextFlowTest, IndentsAndLinkText) {
  doc.state.il->int_set(20);
  doc.state.ih->int_set(7);
  doc.left_offset = 3;
  right_set(width("abcd") + 30);
  EXPECT_EQ(doc.right_limit(), width("abcd") + 30);
  EXPECT_EQ(doc.text_width(), width("abcd") + 30 - 20 - 3);
  NQFOpenLink* link = doc.link_stack.add_new();
  link->target = String("i");
  flush("abcd abcd");
  std::vector<LaidRun> got = runs();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].left, 3 + 20 + 7) << "the first line of a paragraph takes ih";
  EXPECT_EQ(got[1].left, 3 + 20);
  EXPECT_EQ(str(link->text), "abcd abcd");
  link->target = String("x");
  flush("e");
  EXPECT_EQ(str(link->text), "abcd abcd");
}

TEST_F(TextFlowTest, HighBytesAndStaleIndexes) {
  flush("\xE9\xFF");
  std::vector<DrawCommand*> items = text_items();
  ASSERT_EQ(items.size(), 1u);
  ASSERT_EQ(items[0]->widths.count, 2);
  EXPECT_GT(*items[0]->widths.at(0), 0);
  EXPECT_GT(*items[0]->widths.at(1), 0);
  // Indexes past the rendition count as none.
  doc.kept_item = 999;
  doc.line_start_item = 999;
  doc.keep_limit = 999;
  doc.state.j->int_set(3);
  right_set(5);
  flush("abc");
  doc.line_end();
  doc.line_start_item = 999;
  EXPECT_EQ(doc.line_height(), font_height) << "no items: the attribute font's height";
  for (DrawCommand* item : text_items()) EXPECT_EQ(item->widths.count, item->text_length());
  // Without a running topic nothing is laid out.
  const int count = list.count();
  doc.running_topic = -1;
  flush("zzz");
  EXPECT_EQ(list.count(), count);
}

TEST_F(TextFlowTest, ExtremeDocumentValuesSaturate) {
  // Values a document sets for itself: sums stop at the integer range.
  doc.state.il->int_set(INT32_MAX - 5);
  doc.state.ih->int_set(INT32_MAX);
  doc.state.ir->int_set(INT32_MIN);
  doc.state.ls->double_set(1e300);
  doc.state.j->int_set(3);
  flush("abc def");
  doc.paragraph_end();
  EXPECT_EQ(doc.line_indent(), INT32_MAX);
  EXPECT_EQ(doc.right_limit(), INT32_MAX);
  EXPECT_EQ(doc.state.cy->to_int(), INT32_MAX);
  for (DrawCommand* item : text_items()) {
    EXPECT_LE(item->rect.left, item->rect.right);
    EXPECT_EQ(item->widths.count, item->text_length());
  }
  // Without an available width no topic is laid out.
  const int count = list.count();
  doc.available_width = INT_MIN;
  flush("x");
  EXPECT_EQ(list.count(), count);
}

}  // namespace
}  // namespace nqf_text_flow_tests
