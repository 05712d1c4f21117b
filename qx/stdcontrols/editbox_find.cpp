// Searching an edit box with the program's search window and engine: the
// search window opened on the selected text, continuing the last search
// (F3 and Shift+F3) and one search-and-replace pass for the tools.
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_tool_hooks.h"
#include "qx/stdcontrols/editbox_tool_requests.h"
#include "qx/window/window_settings.h"

namespace {

constexpr const char* reverse_wildcard_refusal =
    "Sorry, an asterisk wildcard cannot be used in the reverse direction.";
constexpr const char* reverse_regex_refusal = "Sorry, regular expressions cannot be used in the reverse direction.";

// With no hook installed, the state is returned as constructed, so callers need no null check of
// their own.
EditboxToolHooks::SearchState search_state() {
  EditboxToolHooks::SearchState state;
  if (editbox_tool_hooks.search_state_get) editbox_tool_hooks.search_state_get(state);
  return state;
}

void replace_flag_set(bool replace) {
  if (editbox_tool_hooks.search_replace_flag_set) editbox_tool_hooks.search_replace_flag_set(replace);
}

// The refusal of a backward search in the shared mode, or null.
const char* reverse_refusal(int mode) {
  if (mode == editbox_search_mode_wildcard || mode == editbox_search_mode_wildcard_any)
    return reverse_wildcard_refusal;
  if (mode == editbox_search_mode_regex) return reverse_regex_refusal;
  return nullptr;
}

}  // namespace

// The replace flag goes into the shared search state first, because find_window_open reads it back
// from there to pick the window's form. Without a normal selection the window opens with an empty
// initial text.
void EditboxControl::find_selected_text(bool replace) {
  replace_flag_set(replace);
  String initial;
  if (has_normal_selection()) initial = selection_text();
  find_window_open(initial);
}

void EditboxControl::find_window_open(const String& initial) {
  if (!is_visible_enabled() || text_is_blank() || !editbox_tool_hooks.search_window_run) return;
  EditboxToolHooks::SearchWindowRequest request;
  if (is_read_only()) {
    request.flags = editbox_search_window_read_only;
    // A read-only box clears the shared flag too, so a replace request made through
    // find_selected_text(true) ends up as a plain search.
    replace_flag_set(false);
  } else if (search_state().replace) {
    request.flags = editbox_search_window_replace;
  }
  // Added with |= after the branches above, which assign the flags whole and would wipe this bit
  // if it were set earlier.
  if (text_mode() == editbox_mode_utf16) request.flags |= editbox_search_window_utf16;
  request.replace_picture = (request.flags & editbox_search_window_replace) != 0;
  request.multi_line_fields = is_multi_line() && window_setting_bool(setting_multiline_search);
  request.keep_crlf = (options2 & editbox2_keep_line_breaks) != 0;
  request.initial = initial;
  // The control may be gone once the window's hook returns, so it is checked before another member
  // is called. find_next takes its text from the shared search state, not from this request.
  if (editbox_tool_hooks.search_window_run(this, request) && control_is_alive(this)) find_next(false);
}

// Brings the box's line breaks to one form (CR LF when it keeps them, else
// LF) before a search that matches line breaks.
static void line_breaks_unify(EditboxControl& box) {
  bool wide = box.text_mode() == editbox_mode_utf16;
  bool crlf = (box.options2 & editbox2_keep_line_breaks) != 0;
  String text = box.layout.text;
  int changed = crlf ? (wide ? text.to_crlf_w() : text.to_crlf()) : (wide ? text.to_lf_w() : text.to_lf());
  // The conversion ran on a copy, so text already in the right form leaves the layout, caret and
  // display untouched.
  if (text.equals(box.layout.text) && changed == 0) return;
  if (wide)
    box.layout.text_set_w(text.c_str_w());
  else
    box.layout.text_set(text);
  // Converting shifts offsets: "a\r\nb" has 4 characters, but 3 with LF alone, so a caret at 4
  // would lie past the end.
  box.caret_revalidate();
  box.invalidate();
}

void EditboxControl::find_next(bool backwards) {
  EditboxToolHooks::SearchState state = search_state();
  // With no search text to continue, the search window opens instead, and the direction asked for
  // is dropped.
  if (state.text.is_empty()) {
    find_selected_text(false);
    return;
  }
  if (backwards) {
    // Refused before line_breaks_unify can run, so a refused search leaves the text unchanged.
    if (const char* refusal = reverse_refusal(state.mode)) {
      WindowBase::error_show(window, refusal);
      return;
    }
  }
  if (!editbox_tool_hooks.search_run_on_control) return;
  if (is_multi_line() && state.line_breaks) line_breaks_unify(*this);
  if (editbox_tool_hooks.search_continue_flags_set) editbox_tool_hooks.search_continue_flags_set();
  int result = editbox_tool_hooks.search_run_on_control(this, backwards);
  // The search text is read again here, since the local state dates from before the search ran.
  if (result == editbox_search_reopen && control_is_alive(this)) find_window_open(search_state().text);
}

// Returns true only when the hook reports 0; a missing hook and a nonzero result both give false.
bool EditboxControl::replace_run(const String& search_text, int option) {
  if (!editbox_tool_hooks.replace_run) return false;
  EditboxToolHooks::ReplaceRequest request;
  request.text = search_text;
  request.option = option;
  return editbox_tool_hooks.replace_run(this, request) == 0;
}
