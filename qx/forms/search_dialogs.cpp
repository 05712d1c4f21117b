// The program's one search engine and its window in the hooks of the
// standard controls: the table's column search (DialogHooks) and the edit
// boxes' search, continuation and replace pass (EditboxToolHooks).
#include "qx/forms/dialogs_install.h"
#include "qx/forms/search_replace.h"
#include "qx/forms/search_replace_window.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_tool_hooks.h"
#include "qx/stdcontrols/editbox_tool_requests.h"

namespace {

SearchReplace& engine() { return table_search_settings; }

// ---- the table's column search ----

void table_state_get(TableSearchState& state) {
  const SearchReplace& e = engine();
  state.has_text = !e.search_text.is_empty();
  state.replace = e.replace_mode;
  state.prompt = e.prompt_on_replace;
  state.replace_all = e.replace_all;
  state.replaced = e.replacements;
  state.skipped = e.ignored;
}

void table_replace_switch_clear() { engine().replace_mode = false; }

// The clipboard's text offered as the first search text, in the engine's
// form.
void table_text_offer(const String& text, bool utf16) {
  SearchReplace& e = engine();
  if (utf16 == e.wide) {
    e.search_text_set(text);
    return;
  }
  SearchReplace converted;
  converted.wide = utf16;
  converted.search_text = text;
  converted.wide_set(e.wide, 0);
  e.search_text_set(converted.search_text);
}

// The table's window options are the window's flags of the same values.
static_assert(uint32_t{TABLE_SEARCH_NOT_EDITABLE} == uint32_t{search_window_search_only}, "search window flags");
static_assert(uint32_t{TABLE_SEARCH_FORWARD_ONLY} == uint32_t{search_window_no_direction}, "search window flags");
static_assert(uint32_t{TABLE_SEARCH_UTF16} == uint32_t{search_window_wide}, "search window flags");

bool table_window_run(FormWindow* owner, uint32_t options, const char* caption) {
  SearchReplaceWindow window;
  return window.run(owner, engine(), options, caption, String());
}

void table_prepare(bool utf16, int code_page) {
  engine().wide_set(utf16, code_page);
  engine().patterns_free();
}

void table_run_clear() {
  engine().replacements = 0;
  engine().ignored = 0;
}

int table_in_text(String& text, bool utf16, bool find_only, int& position, int code_page, int& match_length) {
  SearchReplace& e = engine();
  const bool replacing = e.replace_mode;
  if (find_only) e.replace_mode = false;
  const int result = utf16 ? e.replace_in_string_w(text, position, code_page, match_length)
                           : e.replace_in_string(text, position, code_page, match_length);
  e.replace_mode = replacing;
  return result;
}

// The engine's stop codes as the table reads them: Undo All is its "undo
// all"; a stop is its "stop" with replace-all, and without it (the prompt
// was closed) the user's stop.
int table_stop_code(int code, bool replace_all) {
  if (code == search_run_undone) return TABLE_SEARCH_UNDO_ALL;
  if (code == search_run_stopped_after_replacing || code == search_run_stopped)
    return replace_all ? TABLE_SEARCH_STOP : TABLE_SEARCH_USER_STOPPED;
  return code;
}

int table_run_on_control(Control* editor) {
  auto* box = dynamic_cast<EditboxControl*>(editor);
  if (!box) return 0;
  SearchReplace& e = engine();
  // The table reports the run itself and goes on from cell to cell.
  e.report = false;
  e.wrap = false;
  e.offer_revise = false;
  e.undo_all_allowed = true;
  const int replaced_before = e.replacements, ignored_before = e.ignored;
  const int code = e.run_on_control(*box, false);
  // The table counts over the whole column.
  e.replacements += replaced_before;
  e.ignored += ignored_before;
  return table_stop_code(code, e.replace_all);
}

// ---- the edit boxes ----

void box_state_get(EditboxToolHooks::SearchState& state) {
  const SearchReplace& e = engine();
  state.text = e.search_text;
  state.wide = e.wide;
  state.mode = e.mode;
  state.replace = e.replace_mode;
  state.line_breaks = e.option1;
}

void box_replace_flag_set(bool replace) { engine().replace_mode = replace; }

void box_continue_flags_set() {
  SearchReplace& e = engine();
  e.report = true;
  e.undo_all_allowed = true;
  e.wrap = true;
  e.offer_revise = true;
}

bool box_window_run(EditboxControl* box, const EditboxToolHooks::SearchWindowRequest& request) {
  SearchReplaceWindow window;
  window.multi_line_fields = request.multi_line_fields;
  window.keep_crlf = request.keep_crlf;
  return window.run(box ? box->window : nullptr, engine(), request.flags, nullptr, request.initial);
}

int box_run_on_control(EditboxControl* box, bool backwards) {
  return box ? engine().run_on_control(*box, backwards) : search_run_nothing_found;
}

int box_replace_run(EditboxControl* box, const EditboxToolHooks::ReplaceRequest& request) {
  if (!box) return search_run_nothing_found;
  SearchReplace fresh;
  fresh.wide = box->text_mode() == editbox_mode_utf16;
  fresh.search_text_set(request.text);
  fresh.option1 = request.option != 0;
  return fresh.run_on_control(*box, false);
}

}  // namespace

int search_table_stop_code(int code, bool replace_all) { return table_stop_code(code, replace_all); }

void search_dialogs_fill(DialogHooks& table, EditboxToolHooks& box) {
  table.search_state_get = table_state_get;
  table.search_replace_switch_clear = table_replace_switch_clear;
  table.search_text_offer = table_text_offer;
  table.search_window_run = table_window_run;
  table.search_prepare = table_prepare;
  table.search_run_clear = table_run_clear;
  table.search_in_text = table_in_text;
  table.search_run_on_control = table_run_on_control;
  box.search_state_get = box_state_get;
  box.search_replace_flag_set = box_replace_flag_set;
  box.search_continue_flags_set = box_continue_flags_set;
  box.search_window_run = box_window_run;
  box.search_run_on_control = box_run_on_control;
  box.replace_run = box_replace_run;
}

void search_dialogs_install() { search_dialogs_fill(dialog_hooks, editbox_tool_hooks); }
