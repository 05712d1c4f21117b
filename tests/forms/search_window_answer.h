// For the search tests: a search window answered as a user would, its
// search text, replacement and options filled in, then OK.
#pragma once

#include "qx/controls/checkbox.h"
#include "qx/forms/dynamic_interface.h"
#include "qx/forms/search_replace_window.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/editbox.h"

inline void search_window_answer(SearchReplaceWindow& w, const char* search, const char* replacement, bool replace,
                                 bool prompt, bool replace_all) {
  w.search_box->text_set(search);
  w.replace_box->check_set(replace, 0);
  w.replacement_box->text_set(replacement);
  w.prompt_box->check_set(prompt, 0);
  w.replace_all_box->check_set(replace_all, 0);
  w.command_post(form_command_ok);
}
