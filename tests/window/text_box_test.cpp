/*
 * Tests how a text box breaks text into lines, measures characters, answers position lookups,
 * keeps its layout through edits and paints the result. The fixture's font makes each character 10
 * pixels wide, so expected widths and breaks can be worked out by hand. Layout is done on demand:
 * setters and short edits drop it, and a query such as line_count builds it again, so the tests
 * ask for the count before they read the line records. Edit tests compare the box with a second
 * one laid out from scratch, and paint tests read back the text runs recorded by a canvas.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "font_test_support.h"
#include "qx/window/canvas.h"
#include "qx/window/text_box.h"
#include "qx/window/text_box_paint.h"

namespace {

// A box on a memory-DC canvas whose font measures every character 10 px.
struct BoxFixture : ::testing::Test {
  // The order of the members matters. The fake font is in place before the canvas and the box are
  // made, and since destruction runs backwards, the box goes before the canvas it points to.
  FakeFontScope fake;
  DibCanvas dib{50, 50};
  TextBox box;
  BoxFixture() { box.canvas_set(&dib.canvas); }

  // Gives the shown text of a line, without its line break or the spaces dropped at a wrap.
  std::string line(int i) {
    String t = box.line_text(i);
    return std::string(t.c_str(), t.length);
  }
};

// The wrap width is in pixels: at 10 per character, 45 leaves room for four characters. INT_MAX
// turns wrapping off.
struct LineCase {
  const char* text;
  int wrap;
  std::vector<std::string> lines;
};

}  // namespace

// CR, LF, CR LF and LF CR each count as one break, and a break at the end adds an empty line. With
// width 35 an overlong word is cut after three characters. With width 5 not even one fits, yet
// each line still takes one, so the layout moves forward.
TEST_F(BoxFixture, LineTable) {
  const LineCase cases[] = {
      {"", INT_MAX, {""}},
      {"a\r\n\r\nb", INT_MAX, {"a", "", "b"}},
      {"ab\r\n", INT_MAX, {"ab", ""}},
      {"a\rb\nc\n\rd", INT_MAX, {"a", "b", "c", "d"}},
      {"ab  cdef", 45, {"ab", "cdef"}},
      {"ab-cdef", 45, {"ab-", "cdef"}},
      {"abcdefgh", 35, {"abc", "def", "gh"}},
      {"abcdefgh", 5, {"a", "b", "c", "d", "e", "f", "g", "h"}},
      {"ab cd ef", 55, {"ab cd", "ef"}},
      {"abcd", INT_MAX, {"abcd"}},
  };
  for (const LineCase& k : cases) {
    box.text_set(k.text);
    box.wrap_width_set(k.wrap);
    // Stops the test when the counts differ, since the loop below would otherwise read past the
    // expected lines.
    ASSERT_EQ(box.line_count(), static_cast<int>(k.lines.size())) << k.text;
    for (int i = 0; i < box.line_count(); ++i) EXPECT_EQ(line(i), k.lines[i]) << k.text << " line " << i;
  }
  box.text_set("ab  cdef");
  box.wrap_width_set(45);
  ASSERT_EQ(box.line_count(), 2);
  // length counts all the characters a line uses up, here "ab" and two spaces, while count and
  // width cover only the two shown. The next line therefore starts at 0 + 4.
  EXPECT_EQ(box.lines.at(0)->length, 4);
  EXPECT_EQ(box.lines.at(0)->count, 2);
  EXPECT_EQ(box.lines.at(0)->width, 20);
  EXPECT_EQ(box.line_start(1), 4);
}

TEST_F(BoxFixture, TabNeverOverflows) {
  box.tab_set(20, tab_unit_pixels);
  box.wrap_width_set(45);
  // "ab" ends right on the stop at 20, so the tab runs on to 40. The next letter would end at 50,
  // past 45, and moves to the second line.
  box.text_set("ab\tcd");
  ASSERT_EQ(box.line_count(), 2);
  EXPECT_EQ(box.lines.at(0)->length, 3);  // the tab stays on the first line
  EXPECT_EQ(line(1), "cd");
  box.text_set("a\tb");
  box.wrap_width_set(INT_MAX);
  ASSERT_EQ(box.line_count(), 1);
  EXPECT_EQ(box.char_width(1), 10);  // to the stop at 20
  EXPECT_EQ(box.lines.at(0)->width, 30);
}

// An escape and its code letter stay in the text but have no width. A line's flags hold the style
// in force at its first shown character.
TEST_F(BoxFixture, FormatCodes) {
  box.escape = '~';
  box.text_set("~Babc");
  ASSERT_EQ(box.line_count(), 1);
  EXPECT_EQ(box.lines.at(0)->flags & font_style_bold, font_style_bold);
  EXPECT_EQ(box.char_width(0), 0);
  EXPECT_EQ(box.char_width(1), 0);
  EXPECT_EQ(box.char_width(2), 10);

  box.text_set("a~~b");
  ASSERT_EQ(box.line_count(), 1);
  EXPECT_EQ(box.lines.at(0)->count, 4);  // two escapes count two
  EXPECT_EQ(box.lines.at(0)->width, 30);  // and show one

  // A lone escape at the end has no code letter to go with it. It belongs to the line's length but
  // not to its shown count.
  box.text_set("ab~");
  ASSERT_EQ(box.line_count(), 1);
  EXPECT_EQ(box.lines.at(0)->count, 2);
  EXPECT_EQ(box.lines.at(0)->length, 3);

  box.text_set("a~Bb\r\nc~bd\r\ne");
  ASSERT_EQ(box.line_count(), 3);
  EXPECT_EQ(box.lines.at(0)->flags & font_style_bold, 0u);
  EXPECT_EQ(box.lines.at(1)->flags & font_style_bold, font_style_bold);  // carried over
  EXPECT_EQ(box.lines.at(2)->flags & font_style_bold, 0u);

  // A repeated code must not shrink the font twice. The cache holds the size 11 * 0.75 = 8.25, but
  // not 11 * 0.5625, which is 0.75 applied two times.
  box.text_set("~F~Fa");
  ASSERT_EQ(box.line_count(), 1);
  FontCache* cache = dib.canvas.font_cache();
  EXPECT_NE(cache->value_find(FontSpec("Arial", 11 * 0.75).cache_key(3, 0)), nullptr);
  EXPECT_EQ(cache->value_find(FontSpec("Arial", 11 * 0.5625).cache_key(3, 0)), nullptr);

  box.wrap_width_set(100);
  box.text_set("~Cab\r\ncd");
  ASSERT_EQ(box.line_count(), 2);
  // The two characters are 20 wide, so centring in 100 leaves (100 - 20) / 2 = 40 on the left.
  EXPECT_EQ(box.line_x_offset(0), 40);
  EXPECT_EQ(box.line_x_offset(1), 40);  // centred lines follow
}

TEST_F(BoxFixture, Lookups) {
  // Positions count the line break: "abc" is 0 to 2, CR LF is 3 and 4, and "defg" is 5 to 8, which
  // makes the length 9.
  box.text_set("abc\r\ndefg");
  EXPECT_EQ(box.char_at_x(0, 5), 1);  // exactly the midpoint: the next position
  EXPECT_EQ(box.char_at_x(0, 4), 0);
  EXPECT_EQ(box.char_at_x(0, 500), 3);
  // A line past the end gives the text length and a negative line gives -1, so callers can tell
  // the two apart.
  EXPECT_EQ(box.char_at_x(5, 0), box.text_length());
  EXPECT_EQ(box.char_at_x(-1, 0), -1);
  EXPECT_EQ(box.line_of_char(0), 0);
  // The LF at position 4 still belongs to the line it ends. Positions past the text fall to the
  // last line.
  EXPECT_EQ(box.line_of_char(4), 0);
  EXPECT_EQ(box.line_of_char(5), 1);
  EXPECT_EQ(box.line_of_char(99), 1);
  EXPECT_EQ(box.char_offset_in_line(7, 1), 20);
  EXPECT_EQ(box.char_offset_in_line(7, 9), -1);
  EXPECT_EQ(box.column_of_char(7), 2);
  EXPECT_EQ(box.char_width(-1), -1);
  EXPECT_EQ(box.line_last_char(1), 8);
  EXPECT_EQ(box.last_position(), 8);
  EXPECT_EQ(box.font_height(), 16);
  box.line_spacing_set(1.5);
  EXPECT_EQ(box.line_height(), 24);
  // The 8 extra pixels of the 24-pixel line are split evenly, which puts (24 - 16) / 2 = 4 above
  // the text.
  EXPECT_EQ(box.top_leading, 4);
  EXPECT_EQ(box.text_height(), 48);
  box.max_height = 30;
  // Only whole lines count: two would need 48 pixels, so one line of 24 is all that fits in 30.
  EXPECT_EQ(box.fit_line_count(), 1);
  EXPECT_EQ(box.visible_height(), 24);
  EXPECT_EQ(box.max_line_width(), 40);
  // Without a canvas nothing can be measured, so widths and heights give -1. An empty text still
  // counts as one line, but a text that needs measuring gives none.
  TextBox none;
  EXPECT_EQ(none.char_width(0), -1);
  EXPECT_EQ(none.line_height(), -1);
  EXPECT_EQ(none.line_count(), 1);
  none.text_set("abc");
  EXPECT_EQ(none.line_count(), 0);
}

TEST_F(BoxFixture, JustificationStretches) {
  box.wrap_width_set(45);
  box.justification_set(justify_stretch_spaces);
  box.text_set("abcd");
  ASSERT_EQ(box.line_count(), 1);
  int sum = 0;
  for (int i = 0; i < 4; ++i) sum += box.char_width(i);
  // The text is 40 wide and has no spaces, so the 5 spare pixels go between the letters. The sum
  // must be exactly 45, with no pixel lost to rounding.
  EXPECT_EQ(sum, 45);
  EXPECT_GT(box.char_width(0), 10);
  EXPECT_GT(box.char_width(1), 10);
  EXPECT_GT(box.char_width(2), 10);
  box.wrap_width_set(60);
  box.text_set("ab cd");
  ASSERT_EQ(box.line_count(), 1);
  // With a space on the line the letters keep their width, and the space takes all the spare
  // pixels: 10 + (60 - 50) = 20.
  EXPECT_EQ(box.char_width(2), 20);  // the space takes it all
  EXPECT_EQ(box.char_width(0), 10);
}

TEST_F(BoxFixture, PasswordUsesTheAsteriskWidthAndPaintsStars) {
  // The width differs from the font's 10, so a box that measured the hidden characters instead of
  // the star would be found out.
  FakeFontGdi::star_width = 7;
  EmfRecorder emf;
  box.canvas_set(&emf.canvas);
  box.encoding = text_box_utf16;
  box.password = true;
  // The middle two units are a surrogate pair, one character to the reader. The password view
  // works per unit, so the pair gives two stars and the line four.
  const wchar_t text[] = {L'a', 0xD83D, 0xDE00, L'b', 0};
  box.text_set_w(text);
  ASSERT_EQ(box.line_count(), 1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(box.char_width(i), 7) << i;
  text_box_paint(emf.canvas, box, 3, 4);
  auto records = text_records(emf);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].text, L"****");
  EXPECT_EQ(records[0].dx, std::vector<int>({7, 7, 7, 7}));
  EXPECT_EQ(records[0].x, 3);
}

TEST_F(BoxFixture, PaintWritesRunsWithLayoutAdvances) {
  EmfRecorder emf;
  box.canvas_set(&emf.canvas);
  box.wrap_width_set(45);
  box.text_set("ab  cdef");
  // The selection includes its last character: positions 5 and 6 are "de". It splits "cdef" into
  // three runs, and the second starts at x = 10, after the "c". The two spaces dropped at the wrap
  // are not painted.
  box.selection_set(5, text_box_unset, 6, text_box_unset);
  text_box_paint(emf.canvas, box, 0, 0);
  auto records = text_records(emf);
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].text, L"ab");
  EXPECT_EQ(records[1].text, L"c");
  EXPECT_EQ(records[1].y, 16);
  EXPECT_EQ(records[2].text, L"de");  // the selection is its own run
  EXPECT_EQ(records[2].x, 10);
  EXPECT_EQ(records[3].text, L"f");
}

// Random edits on one box, checked against a box laid out from scratch. The fixed seed makes a
// failing step repeat exactly.
TEST_F(BoxFixture, EditsKeepTheLayoutInStep) {
  std::mt19937 random(1234);
  std::string words[] = {"alpha ", "be ", "gamma-delta ", "x ", "longerwordhere ", "\r\n", "tab\t"};
  std::string text;
  while (text.size() < 2000) text += words[random() % 7];
  box.wrap_width_set(200);
  box.text_set(text.c_str());
  ASSERT_GT(box.line_count(), 10);
  for (int step = 0; step < 400; ++step) {
    int len = box.text_length();
    // The + 1 lets an edit fall at the very end of the text and keeps the modulus from being zero
    // when the text is empty.
    int pos = static_cast<int>(random() % (len + 1));
    switch (random() % 3) {
      case 0:
        box.text_insert(words[random() % 7].c_str(), pos);
        break;
      case 1:
        box.text_replace(String(words[random() % 7].c_str()), pos, static_cast<int>(random() % 12));
        break;
      default:
        box.text_delete(pos, 1 + static_cast<int>(random() % 15));
        break;
    }
    // Only some queries: later edits then meet partly laid-out text too.
    if (step % 3 == 0) box.line_of_char(static_cast<int>(random() % (box.text_length() + 1)));
    // Compares after even steps only, so an odd step's edit can meet the next one without a full
    // layout in between.
    if (step % 2 != 0) continue;
    TextBox fresh;
    fresh.canvas_set(&dib.canvas);
    fresh.wrap_width_set(200);
    fresh.text_set(box.text);
    int n = fresh.line_count();
    // This also completes the layout of the edited box, which the loop needs before it reads the
    // line records.
    ASSERT_EQ(box.line_count(), n) << "step " << step;
    for (int i = 0; i < n; ++i) {
      const TextBoxLine& a = *box.lines.at(i);
      const TextBoxLine& b = *fresh.lines.at(i);
      ASSERT_EQ(a.start, b.start) << "step " << step << " line " << i;
      ASSERT_EQ(a.count, b.count) << "step " << step << " line " << i;
      ASSERT_EQ(a.length, b.length) << "step " << step << " line " << i;
      ASSERT_EQ(a.width, b.width) << "step " << step << " line " << i;
      ASSERT_EQ(a.flags, b.flags) << "step " << step << " line " << i;
    }
    // Character widths are compared one by one, since a line's total can be right while single
    // entries have slipped out of step with the text.
    for (int i = 0; i < fresh.text_length(); ++i) ASSERT_EQ(*box.widths.at(i), *fresh.widths.at(i)) << "step " << step << " pos " << i;
  }
}

// Edits that add or take away many lines at once (a paste of a block of
// lines, a cut of one) leave the same lines as a layout from scratch, and
// break about as many lines as they bring.
TEST_F(BoxFixture, ManyLineEditsEqualAFreshLayout) {
  auto block = [](int lines, const char* line) {
    std::string s;
    for (int i = 0; i < lines; ++i) s += line;
    return s;
  };
  struct EditCase {
    int at_line;  // where the edit starts, as a line of the text
    int remove;   // characters replaced
    int lines;    // lines inserted
    const char* line;
  };
  // The cases cover the start, middle and last filled line, lines that wrap on their own, a pure
  // removal, and a removal of 600 characters that runs past the end of the text.
  const EditCase cases[] = {
      {0, 0, 50, "pasted text\n"},      {20, 0, 120, "one two three four five\r\n"},
      {39, 0, 80, "x\n"},               {10, 300, 40, "a b\n"},
      {5, 0, 60, "longerwordhere and more words to wrap\n"}, {30, 30, 0, ""},
      {15, 600, 1, "short\n"},
  };
  for (int wide = 0; wide < 2; ++wide) {
    for (const EditCase& c : cases) {
      TextBox edited;
      edited.canvas_set(&dib.canvas);
      edited.wrap_width_set(200);
      // Set before the text, because text_set stores it in the encoding the box has at that
      // moment.
      if (wide) edited.encoding = text_box_utf16;
      edited.text_set(block(40, "word word word\n").c_str());
      // Each line is 140 pixels wide and does not wrap at 200, so there are 40 lines plus the
      // empty one after the last break.
      ASSERT_EQ(edited.line_count(), 41);
      int pos = edited.line_start(c.at_line);
      int64_t runs = edited.breaker_runs;
      std::string inserted = block(c.lines, c.line);
      if (wide) {
        String w;
        w.assign(inserted.c_str());
        w.to_wide(CP_ACP);
        edited.text_replace_w(w, pos, c.remove);
      } else {
        edited.text_replace(String(inserted.c_str()), pos, c.remove);
      }
      // Taken right after the edit, before any query runs the breaker again, so it counts only the
      // work of the edit itself.
      int64_t broken = edited.breaker_runs - runs;
      TextBox fresh;
      fresh.canvas_set(&dib.canvas);
      fresh.wrap_width_set(200);
      fresh.encoding = edited.encoding;
      fresh.text = edited.text;
      int n = fresh.line_count();
      std::string where = std::string(wide ? "UTF-16 " : "8-bit ") + std::to_string(c.at_line) + "+" +
                          std::to_string(c.lines) + " lines";
      ASSERT_EQ(edited.line_count(), n) << where;
      for (int i = 0; i < n; ++i) {
        const TextBoxLine& a = *edited.lines.at(i);
        const TextBoxLine& b = *fresh.lines.at(i);
        ASSERT_EQ(a.start, b.start) << where << " line " << i;
        ASSERT_EQ(a.count, b.count) << where << " line " << i;
        ASSERT_EQ(a.length, b.length) << where << " line " << i;
        ASSERT_EQ(a.width, b.width) << where << " line " << i;
      }
      for (int i = 0; i < fresh.text_length(); ++i) ASSERT_EQ(*edited.widths.at(i), *fresh.widths.at(i)) << where;
      // The lines over the longer of the removed and the inserted span, and a
      // few around them.
      int span = c.remove > static_cast<int>(inserted.size()) ? c.remove : static_cast<int>(inserted.size());
      int span_end = pos + span < fresh.text_length() ? pos + span : fresh.text_length();
      EXPECT_LE(broken, fresh.line_of_char(span_end) - fresh.line_of_char(pos) + 6) << where;
    }
  }
}

// The size after the edit decides: under 400 characters the whole layout is dropped and built
// again when asked for, while from 400 up only the lines around the edit are broken again.
TEST_F(BoxFixture, ShortTextsDropTheLayoutLongOnesRelayAround) {
  auto make = [](int n) {
    std::string s;
    while (static_cast<int>(s.size()) < n) s += "word wo\r\n";
    s.resize(n);
    return s;
  };
  box.wrap_width_set(100);
  box.text_set(make(400).c_str());
  int lines = box.line_count();
  ASSERT_GT(lines, 30);
  box.text_delete(200, 1);  // 399 characters now: dropped
  EXPECT_EQ(box.last_line, -1);

  box.text_set(make(399).c_str());
  // Builds the layout, as without one the insertion below would have nothing to keep.
  box.line_count();
  box.text_insert("x", 200);  // 400 now: only around the edit
  EXPECT_GT(box.last_line, 30);
  int64_t runs = box.breaker_runs;
  box.text_insert("y", 200);
  // At most four runs of the breaker for a text of over 40 lines shows the rest was kept. The
  // check for more than zero makes sure the edited line was broken again at once.
  EXPECT_LE(box.breaker_runs - runs, 4);
  EXPECT_GT(box.breaker_runs - runs, 0);
}

TEST_F(BoxFixture, SettersDropWhatTheyChange) {
  box.text_set("abc");
  box.line_count();
  box.line_height();
  ASSERT_EQ(box.last_line, 0);
  // Spacing changes the height of the lines but not where they break, so the layout stays and only
  // the cached height is dropped.
  box.line_spacing_set(2);
  EXPECT_EQ(box.last_line, 0);
  EXPECT_EQ(box.cached_line_height, -1);
  box.justification_set(justify_center);
  EXPECT_EQ(box.last_line, -1);
  // Lays the text out again, so the next check sees the font size drop the layout and not the
  // justification before it.
  box.line_count();
  box.font_size_set(500);
  EXPECT_DOUBLE_EQ(box.font.size, 200);
  EXPECT_EQ(box.last_line, -1);
  EXPECT_EQ(box.cached_font_height, -1);
  box.layout_clear();
  EXPECT_EQ(box.lines.count, 0);
}

TEST_F(BoxFixture, EditingConvertsAndClamps) {
  box.text_set("hello");
  // An insertion past the end is added at the end, while text_replace refuses such a position.
  EXPECT_TRUE(box.text_insert("X", 99));
  EXPECT_STREQ(box.text.c_str(), "helloX");
  EXPECT_FALSE(box.text_replace(String("a"), 99, 1));
  // The last argument limits the length of the result: "helloX" becomes "JJelloX" and is then cut
  // to four characters.
  EXPECT_TRUE(box.text_replace(String("JJ"), 0, 1, 4));
  EXPECT_STREQ(box.text.c_str(), "JJel");
  EXPECT_TRUE(box.char_overwrite('Q', 0));
  EXPECT_STREQ(box.text.c_str(), "QJel");
  // The box holds 8-bit text here and this letter has no place in it, so it is stored as a
  // question mark.
  EXPECT_TRUE(box.text_insert_w(L"\u0416", 0));
  EXPECT_STREQ(box.text.c_str(), "?QJel");
  box.encoding = text_box_utf16;
  box.text_set("ab");
  EXPECT_EQ(box.text_length(), 2);
  EXPECT_EQ(box.char_at(1), 'b');
  // A count larger than the text deletes what is there and still succeeds.
  EXPECT_TRUE(box.text_delete(0, 5));
  EXPECT_EQ(box.text_length(), 0);
  box.encoding = 3;
  EXPECT_EQ(box.text_length(), 0);
  EXPECT_EQ(box.word_next(0, 0), 0);
}

TEST_F(BoxFixture, PaintShowsTwoEscapesAsOneAndSkipsCodes) {
  EmfRecorder emf;
  box.canvas_set(&emf.canvas);
  box.escape = '~';
  box.text_set("a~~b~Bc");
  text_box_paint(emf.canvas, box, 0, 0);
  auto records = text_records(emf);
  std::wstring all;
  // Joins the runs because how the first part is split is left open. Only the last run is fixed:
  // bold needs another font, so "c" stands alone, at x = 30 after the three shown characters.
  for (const TextRecord& r : records) all += r.text;
  EXPECT_EQ(all, L"a~bc");
  ASSERT_GE(records.size(), 2u);
  EXPECT_EQ(records.back().text, L"c");
  EXPECT_EQ(records.back().x, 30);
}
