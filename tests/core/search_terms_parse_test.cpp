// Parsing search expressions from a text reader and evaluating them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "qx/core/search_terms.h"
#include "qx/core/string_stream.h"
#include "tests/support/string_literals.h"

namespace {

// The result is false when the query leaves no term at all, as with an empty text or an empty
// group.
bool parse(SearchTerm& term, const char* query) {
  StringStream reader;
  String text(query);
  reader.take_text(text);
  return parse_search_terms(term, reader);
}

int eval(SearchTerm& t, const char* text) { return t.evaluate(text, static_cast<int>(std::strlen(text))); }

}  // namespace

TEST(SearchTermsParse, TreeShape) {
  SearchTerm q;
  ASSERT_TRUE(parse(q, "alpha +beta -delta (x or y) \"two words\",z"));
  // A blank and a comma both separate terms, a group in parentheses counts as one term, and so
  // does a quoted phrase: that makes six.
  ASSERT_EQ(q.count, 6);
  EXPECT_EQ(str(q.at(0)->text), "alpha");
  EXPECT_NE(q.at(0)->polarity, SearchTerm::EXCLUDED);
  EXPECT_EQ(q.at(1)->polarity, SearchTerm::REQUIRED);
  EXPECT_EQ(q.at(2)->polarity, SearchTerm::EXCLUDED);
  SearchTerm* group = q.at(3);
  ASSERT_EQ(group->count, 2);
  // The "or" is recorded on its left operand, so x carries the mark that joins it to y, and y, the
  // last one, carries none.
  EXPECT_TRUE(group->at(0)->or_next);
  EXPECT_FALSE(group->at(1)->or_next);
  EXPECT_EQ(str(group->at(1)->text), "y");
  EXPECT_EQ(str(q.at(4)->text), "two words");
  EXPECT_EQ(str(q.at(5)->text), "z");

  SearchTerm phrase;
  // Inside a phrase a doubled quote stands for one quote character and does not end the phrase.
  ASSERT_TRUE(parse(phrase, "\"say \"\"hi\"\"\""));
  EXPECT_EQ(str(phrase.at(0)->text), "say \"hi\"");
}

TEST(SearchTermsParse, EmptyPiecesAreDropped) {
  SearchTerm q;
  EXPECT_FALSE(parse(q, ""));
  EXPECT_FALSE(parse(q, "   () ,"));
  EXPECT_EQ(q.count, 0);
  EXPECT_TRUE(parse(q, "a and b"));
  // "and" is read as an operator and not as a word to find. It is also the default link, so it
  // leaves or_next unset.
  EXPECT_EQ(q.count, 2);
  EXPECT_FALSE(q.at(0)->or_next);
  // Parsing again replaces the old sub-terms.
  EXPECT_TRUE(parse(q, "c"));
  EXPECT_EQ(q.count, 1);
}

TEST(SearchTermsParse, Evaluation) {
  struct Case {
    const char* query;
    const char* text;
    // 2 means that the text matches and 0 that it does not. "alpha beta" fails the first query
    // because neither x nor y occurs, so its group fails. A phrase needs its words side by side,
    // which is why "quick brown fox" does not match "quick fox".
    int value;
  } cases[] = {
      {"alpha +beta -delta (x or y)", "ALPHA and Beta with y", 2},
      {"alpha +beta -delta (x or y)", "alpha beta delta y", 0},
      {"alpha +beta -delta (x or y)", "alpha beta", 0},
      {"a or b", "b only", 2},
      {"a or b", "neither", 0},
      {"a or b c", "a", 0},  // strictly left to right: (a or b) and c
      {"a or b c", "b c", 2},
      {"-a", "b", 2},
      {"-a", "a", 0},
      {"\"quick fox\"", "the quick fox", 2},
      {"\"quick fox\"", "quick brown fox", 0},
      {"(a (b or c))", "a c", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.query) + " on " + c.text);
    SearchTerm q;
    parse(q, c.query);
    EXPECT_EQ(eval(q, c.text), c.value);
  }
}
