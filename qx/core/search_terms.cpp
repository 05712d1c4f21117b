#include "qx/core/search_terms.h"

#include "qx/core/text_search.h"
#include "qx/core/version.h"

int SearchTerm::evaluate(const char* p, int len) {
  int v;
  if (count > 0)
    v = evaluate_group(p, len);
  else
    v = find_in_text(p, len, text.data, text.length, 0, FIND_NOCASE) >= 0 ? 2 : 0;
  return polarity == EXCLUDED ? ternary_not(v) : v;
}

int SearchTerm::evaluate_group(const char* p, int len) {
  int result = 1;
  SearchTerm* previous = nullptr;
  for (int i = 0; i < count; ++i) {
    SearchTerm* term = at(i);
    int v = term->evaluate(p, len);
    if (!previous)
      result = v;
    else
      result = previous->or_next ? ternary_or(result, v) : ternary_and(result, v);
    previous = term;
  }
  return result;
}
