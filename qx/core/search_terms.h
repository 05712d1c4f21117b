// Search expressions: a query such as  alpha +beta -delta (x or y)  held as a
// tree of SearchTerm and evaluated against a text with three-valued logic
// (0 false, 1 undetermined, 2 true).
//
// A term with sub-terms is a group; a term without is a leaf whose text (a
// word or phrase) must occur in the text, ignoring ASCII case. A term marked
// '-' (polarity 0) is negated; '+' (2) and unmarked terms count as they are.
// Sub-terms combine strictly left to right: by OR where the previous one has
// or_next, else by AND.
//
// parse_search_terms reads such a query from a text reader: words end at
// whitespace, a comma or ')'; "..." is a phrase (a doubled quote stands for
// one); "or " joins a term to the next by OR, "and " is accepted and is the
// default.
#pragma once

#include "qx/containers/deque.h"
#include "qx/core/string.h"

class StringStream;

class SearchTerm : public Deque<SearchTerm> {
 public:
  enum : int { EXCLUDED = 0, UNMARKED = 1, REQUIRED = 2 };

  String text;              // the word or phrase of a leaf
  int polarity = UNMARKED;  // EXCLUDED, REQUIRED or another non-zero value
  bool or_next = false;     // joined to the next sub-term by OR

  int evaluate(const char* p, int len);
  // The sub-terms combined; 1 for an empty group.
  int evaluate_group(const char* p, int len);
};

// Fills term (its old sub-terms removed) from the reader up to the end of the
// text or a ')' (consumed); true when it got any sub-term.
bool parse_search_terms(SearchTerm& term, StringStream& reader);
