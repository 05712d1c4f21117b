/*
 * Turns a query into a tree of terms and folds that tree over a text. The parser calls itself for
 * each '(', and evaluate and evaluate_group call each other down the same tree, so both recurse as
 * deep as the query nests. The link between two neighbours is stored in the left one: the parser
 * sets or_next after reading a term, and evaluate_group looks at it when it reaches the next.
 */
#include "qx/core/search_terms.h"

#include "qx/core/chars.h"
#include "qx/core/string_stream.h"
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

// OR and AND have equal rank. For "a or b c" and a text holding only "a", (2 or 0) gives 2, then 2
// and 0 gives 0.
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

namespace {

// A word: the bytes up to whitespace or a comma (both consumed) or a ')'
// (left for the caller).
void read_word(StringStream& reader, String& out) {
  out.clear();
  const int start = reader.cursor;
  int end = start;
  while (reader.more()) {
    char c = reader.text.data[reader.cursor];
    if (c == ')') {
      end = reader.cursor;
      break;
    }
    // Stepping first consumes the separator, so a lone comma yields an empty word but still moves
    // the parser on.
    ++reader.cursor;
    if (is_whitespace(static_cast<unsigned char>(c)) || c == ',') {
      end = reader.cursor - 1;
      break;
    }
    end = reader.cursor;
  }
  if (end > start) out.assign(reader.text.data + start, end - start);
}

}  // namespace

bool parse_search_terms(SearchTerm& term, StringStream& reader) {
  term.clear();
  for (;;) {
    reader.skip_whitespace();
    if (reader.at_end() || reader.accept_char(')')) break;
    SearchTerm* sub = term.add_new();
    if (reader.accept_char('+')) sub->polarity = SearchTerm::REQUIRED;
    if (reader.accept_char('-')) sub->polarity = SearchTerm::EXCLUDED;
    bool kept = true;
    if (reader.accept_char('(')) {
      kept = parse_search_terms(*sub, reader);
    } else {
      constexpr int kQuoted = StringStream::READ_DOUBLED_CLOSE | StringStream::READ_DROP_DELIMITERS;
      if (!reader.read_quoted('"', sub->text, kQuoted)) read_word(reader, sub->text);
      kept = sub->text.length > 0;
    }
    if (!kept) term.remove_last();
    reader.skip_whitespace();
    if (reader.match_literal("or ")) {
      // A dropped term must not set the link, since last() would then be an earlier term or none.
      if (kept) term.last()->or_next = true;
    } else {
      reader.match_literal("and ");
    }
  }
  return term.count > 0;
}
