// SearchReplace: the framework's search-and-replace engine. It holds the
// options of one search (texts, case, whole word, the advanced mode with
// '?' and '*' wildcards or regular expressions, direction, prompting and
// replace-all) and runs them on a plain string (replace_in_string and its
// UTF-16 twin, cell by cell for the table's column search) or
// interactively on an edit box (run, run_on_control: each occurrence
// selected, "Replace this occurrence?" asked, Stop and Undo All offered).
// Wildcard and plain searching go through String::find and
// String::search_replace, regular expressions through Regex (PCRE2).
//
// The options are kept in the section "Search" of globals.ini.
// `table_search_settings` is the program's one engine: the table's column
// search and every edit box share it (search_dialogs.cpp).
//
// Invariant: regex_8 and regex_16 are empty or compiled from the present
// search text with the present case sensitivity (a change of either frees
// both).
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/core/regex.h"
#include "qx/core/string.h"

class EditboxControl;
class SettingsStore;

// The advanced modes.
enum SearchMode : int32_t {
  search_mode_plain = 0,
  search_mode_question_mark = 1,
  search_mode_asterisk = 2,
  search_mode_both = 3,
  search_mode_regex = 4,
};

// The directions.
enum SearchDirection : int32_t {
  search_forward = 0,
  search_backward = 1,
  search_forward_from_start = 2,
  search_backward_from_end = 3,
};

// Results of replace_in_string.
constexpr int search_string_found = 0;
constexpr int search_string_refused = 1;
constexpr int search_string_not_found = 2;

// Results of run and run_on_control.
enum SearchRunResult : int {
  search_run_done = 0,
  search_run_empty = 1,
  search_run_nothing_found = 2,
  search_run_stopped_after_replacing = 4,
  search_run_stopped = 5,
  search_run_undone = 6,
  search_run_revise = 7,
};

// The settings section of the engine's options.
constexpr const char* search_settings_section = "Search";

class SearchReplace {
 public:
  SearchReplace() = default;
  SearchReplace(const SearchReplace&) = delete;
  SearchReplace& operator=(const SearchReplace&) = delete;

  // ---- options ----
  // The String::find flags of the options (+8 for search_replace when
  // replace_all is off: see replace_flags).
  int find_flags() const;
  int replace_flags() const;
  bool is_asterisk_mode() const { return mode == search_mode_asterisk || mode == search_mode_both; }
  bool is_question_mark_mode() const { return mode == search_mode_question_mark || mode == search_mode_both; }
  bool is_backward() const { return direction == search_backward || direction == search_backward_from_end; }
  // Sets the text when it differs (in the engine's form), freeing both
  // compiled patterns.
  void search_text_set(const String& text);
  void search_text_set(const char* text);
  void replace_text_set(const String& text);
  // Case sensitivity; a change frees the compiled patterns.
  void case_sensitive_set(bool on);
  // Converts both texts when the form changes ("?" for characters the code
  // page lacks).
  void wide_set(bool on, int code_page);
  // The texts in the wanted form (UTF-16 when wide), converted when the
  // engine holds the other form.
  String search_text_as(bool wide_form, int code_page) const;
  String replace_text_as(bool wide_form, int code_page) const;
  void patterns_free();

  // ---- settings ----
  // Reads or writes the option keys in the store's present section.
  void exchange_settings(SettingsStore& store);
  // The section "Search" of globals.ini: written, or read.
  void save_settings();
  void load_settings();

  // ---- running on a string ----
  // One search from position (in: the start, -1 for the default; out: after
  // the match or replacement, -1 when none). match_length: the match's (or
  // the last replacement's) length. search_string_* results. An 8-bit text
  // searched by a UTF-16 engine changes only where something is replaced;
  // its offsets are its own bytes.
  int replace_in_string(String& text, int& position, int code_page, int& match_length);
  int replace_in_string_w(String& text, int& position, int code_page, int& match_length);

  // ---- running on an edit box (search_replace_run.cpp) ----
  // The interactive run; replaced (when given) gets the replacements made.
  int run(EditboxControl& box, int* replaced, bool reverse);
  // run with the box's selection kept shown and, replacing without
  // prompting, the whole run as one undo step.
  int run_on_control(EditboxControl& box, bool reverse);

  // ---- the compiled patterns ----
  // The pattern for the form, compiled on first use (caseless unless
  // case_sensitive); null when it does not compile.
  Regex* pattern_for(bool wide_form, int code_page);

  // ---- fields ----
  String replace_text;
  String search_text;
  bool case_sensitive = false;
  bool whole_word = false;
  int32_t mode = search_mode_plain;
  bool prompt_on_replace = false;
  bool replace_all = false;
  bool replace_mode = false;
  bool report = false;
  bool undo_all_allowed = false;
  // The caller made replacements before this run that its Undo All takes
  // back as well: the prompt offers Undo All from the first occurrence.
  bool undo_all_earlier = false;
  bool option1 = false;
  bool option2 = false;
  bool wrap = false;
  bool offer_revise = false;
  bool wide = false;
  int32_t direction = search_forward;
  Regex regex_8;
  Regex regex_16;
  int32_t replacements = 0;
  int32_t ignored = 0;

 private:
  int replace_in_units(String& text, bool wide_text, int& position, int code_page, int& match_length);
  int replace_in_converted(String& text, int& position, int code_page, int& match_length);
  int regex_replace(Regex& regex, String& text, bool wide_text, int& position, int code_page, int& match_length);
  int plain_replace(String& text, bool wide_text, int& position, int code_page, int& match_length);
  int find_in_units(String& text, bool wide_text, int& position, int code_page, int& match_length);
};

// PCRE2's compile options of a search pattern: caseless unless
// case-sensitive.
uint32_t search_regex_options(bool case_sensitive);

// The program's one engine: the table's column search and every edit box.
extern SearchReplace table_search_settings;
