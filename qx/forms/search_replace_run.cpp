// SearchReplace: the interactive run on an edit box (search_replace.h):
// each occurrence selected and scrolled into view, the prompt beside it,
// the replacement built from what the wildcards matched, the reports.
#include <climits>

#include "qx/controls/form_window.h"
#include "qx/core/replace_options.h"
#include "qx/core/text_search.h"
#include "qx/forms/search_replace.h"
#include "qx/forms/search_replace_prompt.h"
#include "qx/stdcontrols/editbox.h"

namespace {

// The texts and the pattern of one run, in the box's form and line
// convention.
struct BoxRun {
  EditboxControl& box;
  bool wide = false;
  int code_page = 0;
  String search;
  String replacement;
  Regex regex;
  bool backward = false;
  int flags = 0;
  // Where the run started, and whether the search has gone round the end.
  int start_point = 0;
  bool wrapped = false;
  int found = 0;
  explicit BoxRun(EditboxControl& b) : box(b) {}
};

int run_units(const String& text, bool wide) { return wide ? text.length_w() : text.length; }

String line_convention(String text, EditboxControl& box, bool wide) {
  if (!box.is_multi_line()) return text;
  const bool crlf = (box.options2 & editbox2_keep_line_breaks) != 0;
  if (crlf && wide)
    text.to_crlf_w();
  else if (crlf)
    text.to_crlf();
  else if (wide)
    text.to_lf_w();
  else
    text.to_lf();
  return text;
}

// One search in the text from `from`; at and length of the match.
bool find_from(BoxRun& run, SearchReplace& engine, const String& text, int from, int& at, int& length) {
  const int units = run_units(text, run.wide);
  if (engine.mode == search_mode_regex) {
    int position = from, matched = 0;
    const bool hit = run.wide ? run.regex.find_w(text.c_str_w(), units, &position, &matched, 0)
                              : run.regex.find(text.c_str(), units, &position, &matched, 0);
    if (!hit) return false;
    at = position;
    length = matched;
    return true;
  }
  WildcardPortions portions;
  WildcardPortions* occurrences = engine.is_asterisk_mode() ? &portions : nullptr;
  const int pattern_units = run_units(run.search, run.wide);
  const int hit = run.wide ? text.find_w(run.search.c_str_w(), from, run.flags, pattern_units, occurrences)
                           : text.find(run.search.c_str(), from, run.flags, pattern_units, occurrences);
  if (hit < 0) return false;
  at = hit;
  length = pattern_units;
  if (occurrences) length = (run.wide ? wildcard_match_end_w(occurrences) : wildcard_match_end(occurrences)) - hit;
  return true;
}

// The next occurrence from the selection, going round the end once with
// wrap (up to the point where the run started).
bool find_next_occurrence(BoxRun& run, SearchReplace& engine, int& at, int& length) {
  const String& text = run.box.layout.text;
  const int units = run_units(text, run.wide);
  const int from = run.backward ? run.box.selection_start() : run.box.selection_end();
  bool hit = find_from(run, engine, text, from, at, length);
  if (hit && run.wrapped && (run.backward ? at < run.start_point : at >= run.start_point)) return false;
  if (hit || !engine.wrap || run.wrapped) return hit;
  run.wrapped = true;
  if (!find_from(run, engine, text, run.backward ? units : 0, at, length)) return false;
  return run.backward ? at >= run.start_point : at < run.start_point;
}

// The text that replaces the match at..at+length: the wildcards' matches
// put into the replacement (the string engine on the matched text alone),
// or the pattern's substitution.
// False when the pattern's substitution fails (a PCRE2 error).
bool replacement_for(BoxRun& run, SearchReplace& engine, int at, int length, String& part) {
  const String& text = run.box.layout.text;
  part = run.replacement;
  if (engine.mode == search_mode_regex) {
    String out;
    const int count = run.wide ? run.regex.substitute_w(nullptr, text.c_str_w(), text.length_w(),
                                                        run.replacement.c_str_w(), run.replacement.length_w(),
                                                        out, at, 0)
                               : run.regex.substitute(nullptr, text.c_str(), text.length, run.replacement.c_str(),
                                                      run.replacement.length, out, at, 0);
    if (count != 1) return false;
    const int tail = run_units(text, run.wide) - (at + length);
    const int size = run_units(out, run.wide) - tail - at;
    if (run.wide)
      part.assign_w(out.c_str_w() + at, size);
    else
      part.assign(out.c_str() + at, size);
    return true;
  }
  if (!engine.is_asterisk_mode() && !engine.is_question_mark_mode()) return true;
  if (run.wide)
    part.assign_w(text.c_str_w() + at, length);
  else
    part.assign(text.c_str() + at, length);
  ReplaceOptions options;
  options.flags = static_cast<unsigned>(run.flags & ~FIND_BACKWARD) | REPLACE_FIRST_ONLY;
  options.max_count = 1;
  options.find_text = run.search;
  options.replacement = run.replacement;
  const int replaced_at = run.wide ? part.search_replace_w(options) : part.search_replace(options);
  if (replaced_at != 0) part = run.replacement;
  return true;
}

void match_show(EditboxControl& box, int at, int length) {
  box.selection_set(at, at + length);
  box.scroll_to_position(at);
  box.scroll_to_caret();
  if (!box.has_focus()) box.focus_set(true);
}

bool replacement_put(BoxRun& run, const String& replacement) {
  return run.wide ? run.box.replace_selection_w(replacement.c_str_w()) : run.box.replace_selection(replacement.c_str());
}

// The end of a run that found nothing more: the report, and Revise.
int nothing_more(BoxRun& run, SearchReplace& engine) {
  if (engine.report) {
    if (run.found == 0 || (engine.replace_mode && engine.prompt_on_replace)) {
      if (search_nothing_found_report(run.box.window, run.found > 0, engine.offer_revise && run.found == 0))
        return search_run_revise;
    } else if (engine.replace_mode) {
      search_replacements_report(run.box.window, engine.replacements);
    }
  }
  return run.found == 0 ? search_run_nothing_found : search_run_done;
}

// The run's texts and pattern in the box's form; false when nothing can
// be found (an asterisk search backward, a pattern that does not compile).
bool run_prepare(BoxRun& run, SearchReplace& engine) {
  run.wide = run.box.text_mode() == editbox_mode_utf16;
  run.code_page = run.box.code_page_get();
  run.search = line_convention(engine.search_text_as(run.wide, run.code_page), run.box, run.wide);
  run.replacement = line_convention(engine.replace_text_as(run.wide, run.code_page), run.box, run.wide);
  run.flags = engine.find_flags();
  if (run.backward)
    run.flags |= FIND_BACKWARD;
  else
    run.flags &= ~FIND_BACKWARD;
  if (engine.is_asterisk_mode() && run.backward) return false;
  if (engine.mode == search_mode_regex) {
    if (run.backward) return false;
    const uint32_t options = search_regex_options(engine.case_sensitive);
    return run.wide ? run.regex.compile_w(run.search.c_str_w(), options)
                    : run.regex.compile(run.search.c_str(), options);
  }
  return true;
}

void caret_place(EditboxControl& box, int position) {
  box.deselect();
  box.caret_set(position, true);
}

// Undo All: the text as the run found it, the caret at the match.
int undo_all(BoxRun& run, const String& start_text, int at) {
  run.box.select_all(true);
  if (run.box.has_normal_selection()) replacement_put(run, start_text);
  caret_place(run.box, at);
  return search_run_undone;
}

int stopped(SearchReplace& engine) {
  return engine.replacements > 0 ? search_run_stopped_after_replacing : search_run_stopped;
}

// Steps 5 to 9: occurrence after occurrence until the run ends.
int run_loop(BoxRun& run, SearchReplace& engine) {
  EditboxControl& box = run.box;
  const bool undo_possible = engine.replace_mode && engine.prompt_on_replace && engine.replace_all &&
                             engine.undo_all_allowed;
  const String start_text = undo_possible ? box.layout.text : String();
  run.start_point = run.backward ? box.selection_start() : box.selection_end();
  for (;;) {
    int at = 0, length = 0;
    if (!find_next_occurrence(run, engine, at, length)) return nothing_more(run, engine);
    ++run.found;
    match_show(box, at, length);
    if (!engine.replace_mode) return search_run_done;
    int kept = length;  // what stands at the match afterwards
    bool replace = true;
    if (engine.prompt_on_replace) {
      const bool changed = undo_possible && (engine.undo_all_earlier || !box.layout.text.equals(start_text));
      const int answer = search_replace_prompt(box, engine.replace_all, changed);
      if (!control_is_alive(&box)) return stopped(engine);
      if (answer == search_prompt_undo_all && changed) return undo_all(run, start_text, at);
      if (answer == search_prompt_no) {
        ++engine.ignored;
        replace = false;
      } else if (answer != search_prompt_yes) {
        return stopped(engine);
      }
    }
    if (replace) {
      String replacement;
      // A substitution that fails ends the run as if nothing more were found.
      if (!replacement_for(run, engine, at, length, replacement)) return nothing_more(run, engine);
      if (!replacement_put(run, replacement)) return stopped(engine);
      ++engine.replacements;
      kept = run_units(replacement, run.wide);
      if (at < run.start_point) run.start_point += kept - length;
      if (!engine.replace_all) {
        caret_place(box, run.backward ? at : at + kept);
        return search_run_done;
      }
    }
    // Go on after the occurrence (before it, backward); an empty match
    // moves one further so the search cannot stand still.
    int next = run.backward ? at : at + kept;
    if (length == 0) next += run.backward ? -1 : 1;
    if (next < 0 || next > box.text_length()) return nothing_more(run, engine);
    caret_place(box, next);
  }
}

}  // namespace

int SearchReplace::run(EditboxControl& box, int* replaced, bool reverse) {
  if (search_text.is_empty()) return search_run_empty;
  replacements = 0;
  ignored = 0;
  BoxRun run(box);
  run.backward = is_backward();
  if (direction == search_forward_from_start) {
    caret_place(box, 0);
    direction = search_forward;
  } else if (direction == search_backward_from_end) {
    caret_place(box, box.text_length());
    direction = search_backward;
  } else if (reverse) {
    run.backward = !run.backward;
  }
  int result = search_run_nothing_found;
  if (run_prepare(run, *this)) result = run_loop(run, *this);
  if (replaced) *replaced = replacements;
  return result;
}

int SearchReplace::run_on_control(EditboxControl& box, bool reverse) {
  // The selection stays shown while the run's boxes have the focus.
  const uint32_t saved_options = box.options;
  box.options |= editbox_selection_always_shown;
  const bool one_step = replace_mode && !prompt_on_replace;
  bool pushed = false;
  if (one_step) {
    pushed = box.undo_push() != nullptr;
    box.undo_recording_pause();
  }
  const int result = run(box, nullptr, reverse);
  if (!control_is_alive(&box)) return result;
  if (one_step) {
    box.undo_recording_resume();
    if (pushed && replacements == 0) box.undo_drop_last();
  }
  box.options = (box.options & ~editbox_selection_always_shown) | (saved_options & editbox_selection_always_shown);
  box.invalidate();
  return result;
}
