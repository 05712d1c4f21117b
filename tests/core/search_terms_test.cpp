// Evaluating search expressions against a text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "qx/core/search_terms.h"

namespace {

SearchTerm* add_leaf(SearchTerm& group, const char* word, int polarity = SearchTerm::UNMARKED,
                     bool or_next = false) {
  SearchTerm* t = group.add_new();
  t->text.assign(word);
  t->polarity = polarity;
  t->or_next = or_next;
  return t;
}

int eval(SearchTerm& t, const char* text) { return t.evaluate(text, static_cast<int>(std::strlen(text))); }

}  // namespace

TEST(SearchTerms, WordsPhrasesAndGroups) {
  // alpha +beta -delta (x or y)
  SearchTerm query;
  add_leaf(query, "alpha");
  add_leaf(query, "beta", SearchTerm::REQUIRED);
  add_leaf(query, "delta", SearchTerm::EXCLUDED);
  SearchTerm* group = query.add_new();
  add_leaf(*group, "x", SearchTerm::UNMARKED, true);
  add_leaf(*group, "y");

  EXPECT_EQ(eval(query, "ALPHA and Beta with y"), 2);
  EXPECT_EQ(eval(query, "alpha beta delta y"), 0);
  EXPECT_EQ(eval(query, "alpha beta"), 0);
  EXPECT_EQ(eval(query, "beta y"), 0);
}

TEST(SearchTerms, CombinedStrictlyLeftToRight) {
  // a or b c  reads as  (a or b) and c
  SearchTerm query;
  add_leaf(query, "a", SearchTerm::UNMARKED, true);
  add_leaf(query, "b");
  add_leaf(query, "c");
  EXPECT_EQ(eval(query, "a"), 0);
  EXPECT_EQ(eval(query, "b c"), 2);
  EXPECT_EQ(eval(query, "a c"), 2);
}

TEST(SearchTerms, EmptyGroupAndExclusion) {
  // A group without sub-terms is undetermined; a term without sub-terms
  // evaluates as a leaf.
  SearchTerm empty;
  EXPECT_EQ(empty.evaluate_group("anything", 8), 1);
  SearchTerm query;
  add_leaf(query, "a");
  add_leaf(query, "b");
  EXPECT_EQ(eval(query, "a b"), 2);
  query.at(0)->polarity = SearchTerm::EXCLUDED;
  EXPECT_EQ(eval(query, "a b"), 0);
  EXPECT_EQ(eval(query, "b"), 2);
}

TEST(SearchTerms, EmptyLeafNeverOccurs) {
  SearchTerm query;
  add_leaf(query, "");
  EXPECT_EQ(eval(query, "abc"), 0);
}
