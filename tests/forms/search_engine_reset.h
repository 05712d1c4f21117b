// For the search tests: a search engine's settings back to their plain
// state (no texts, plain forward search, no options, nothing counted), so
// that a test starts from the same engine whatever ran before it.
#pragma once

#include "qx/forms/search_replace.h"

inline void search_engine_reset(SearchReplace& e) {
  e.search_text_set(String());
  e.replace_text_set(String());
  e.wide = false;
  e.mode = search_mode_plain;
  e.direction = search_forward;
  e.case_sensitive_set(false);
  e.whole_word = e.replace_mode = e.prompt_on_replace = e.replace_all = false;
  e.report = e.wrap = e.offer_revise = e.undo_all_allowed = e.option1 = e.option2 = false;
  e.replacements = e.ignored = 0;
}
