// RegexTester (regex_tester.h): the form, the evaluation, the keys and the
// settings.
#include "qx/forms/regex_tester.h"

#include <algorithm>
#include <string>

#include "qx/controls/button.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/control_flags.h"
#include "qx/core/regex.h"
#include "qx/forms/qx_config.h"
#include "qx/forms/unicode_map.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/system/ini_settings_store.h"
#include "qx/window/help_launcher.h"
#include "qx/window/interface_commands.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/stock_pictures.h"

namespace {

// One quoted piece of the results: prefix, '"', text, '"', CR LF.
void regex_results_quote(String& out, const wchar_t* prefix, const wchar_t* text, int length) {
  out.append_w(prefix);
  out.append_w(L"\"");
  // An empty match or capture skips this append, so its line shows just the two quotes after the
  // prefix.
  if (length > 0) out.append_w(text, length);
  out.append_w(L"\"\r\n");
}

// The text of a matching error: the "Code n: message" line of the
// compile-error text of that code.
String regex_match_error_text(int code) {
  // Nothing is compiled here. The probe only carries the code into error_text(), so a matching
  // error is worded the same way as a compile error.
  Regex probe;
  probe.error_code = code;
  String text = probe.error_text();
  const wchar_t* p = text.c_str_w();
  int n = text.length_w();
  // Cuts at the first CR or LF, so of a CR LF pair neither unit gets into the line.
  for (int i = 0; i + 1 < n; ++i)
    if (p[i] == L'\r' || p[i] == L'\n') {
      n = i;
      break;
    }
  String line;
  line.assign_w(p, n);
  return line;
}

}  // namespace

// Compiles once, then matches repeatedly from a moving offset and appends each match to results_w
// as it is found. Offsets and lengths are UTF-16 units of the subject. A compile error returns at
// once with its text as the results; the other three outcomes are told apart only after the loop,
// from the last return code and the count.
RegexEvaluation regex_evaluate(const String& pattern_w, const String& subject_w, bool case_sensitive) {
  RegexEvaluation e;
  Regex regex;
  uint32_t options = regex_option_multiline | (case_sensitive ? 0u : regex_option_caseless);
  if (!regex.compile_w(pattern_w.c_str_w(), options)) {
    e.outcome = RegexEvaluation::invalid;
    e.heading = String("Invalid Regular Expression");
    e.results_w = regex.error_text();
    return e;
  }
  // This pointer stays at the start of the subject for the whole loop and only the offset moves,
  // so each reported offset counts from the first unit and can be added to the pointer directly.
  const wchar_t* subject = subject_w.c_str_w();
  int length = subject_w.length_w();
  int offset = 0;
  RegexMatch match;
  int rc = 0;
  // The offset may equal the length, because an expression can match empty at the very end. An
  // empty subject therefore still gets one attempt, at offset 0.
  while (offset <= length) {
    rc = regex.match_w(match, subject, length, offset, 0);
    if (rc < 1) break;
    ++e.count;
    int start = match.offset(0), end = start + match.length(0);
    String prefix;
    prefix.format_w_set(L"Match at offset %d: ", start);
    regex_results_quote(e.results_w, prefix.c_str_w(), subject + start, match.length(0));
    for (int h = 1; match.offset(h) >= 0; ++h) {
      prefix.format_w_set(L"   Subpattern %d: ", h);
      regex_results_quote(e.results_w, prefix.c_str_w(), subject + match.offset(h), match.length(h));
    }
    offset = std::max(end, offset + 1);
  }
  // A "no match" code is the normal way out of the loop, also after earlier matches; any other
  // negative code is an error. An error after three matches leaves count at 3 and puts the error's
  // line below the three listed matches.
  if (rc < 0 && rc != regex_no_match) {
    // Neither a match nor the end: the list so far is not the answer.
    e.outcome = RegexEvaluation::failed;
    e.heading = String("Matching Failed");
    e.results_w.append_w(regex_match_error_text(rc).c_str_w());
    return e;
  }
  if (e.count > 0) {
    e.outcome = RegexEvaluation::matches;
    e.heading = String((std::to_string(e.count) + " Matches").c_str());
  } else {
    e.outcome = RegexEvaluation::none;
    e.heading = String("No Matches");
  }
  return e;
}

// Builds the form from top to bottom: the rows appear in the order of the add calls, so moving a
// call moves its row. The later methods rely on the control pointers stored here.
RegexTester::RegexTester() {
  size_chars_set(regex_tester_width_chars, regex_tester_height_chars);
  icon_set(stock_picture(STOCK_PICTURE_REGEX_TESTER));
  maximizable_set(false);
  help_file_set(String(framework_help_file), String(regex_tester_help_address));
  form.add_text(form_new_row, "Regular expression:");
  regex_box = form.add_edit_history(regex_tester_edit_layout);
  // The history box is kept twice: as the plain control for focus and error display, and as an
  // edit box for its text. The cast can give null, which is why each use of regex_edit is guarded.
  regex_edit = dynamic_cast<EditboxControl*>(regex_box);
  form.add_text(form_new_row, "Subject:");
  case_box = form.add_checkbox(regex_tester_case_layout, "Case sensitive");
  case_box->name.assign(regex_tester_case_name);
  subject_box = form.add_edit(regex_tester_edit_layout);
  evaluate_button = form.add_button(regex_tester_evaluate_layout, "Evaluate");
  evaluate_button->command_plain = regex_tester_command_evaluate;
  evaluate_button->font_scale = regex_tester_evaluate_scale;
  evaluate_button->label.margins.left = evaluate_button->label.margins.right = regex_tester_evaluate_margin;
  evaluate_button->glyph_set(button_glyph_ok);
  evaluate_button->balloon_help_set("Evaluate", "Determine if the Regular Expression can find a match in the Subject.",
                                    "Ctrl+Enter", nullptr);
  heading = new BannerControl();
  heading->text_set("Result");
  const double m = regex_tester_heading_margin;
  heading->layout.margins = Margins{m, m, m, m};
  form.add(heading, form_new_row);
  results_box = form.add_edit(regex_tester_edit_layout);
  form.add_divider_large_buttons(form_new_row);
  form.add_help_button(form_button_row | form_new_row, regex_tester_help_address);
  for (EditboxControl* box : {regex_edit, subject_box, results_box}) {
    if (!box) continue;
    box->multi_line_set(true);
    box->unicode_set();
  }
  results_box->options |= editbox_read_only;
  // The two texts are exchanged by the window itself (the subject only
  // while short).
  if (regex_edit) {
    regex_edit->name.assign(regex_tester_regex_name);
    regex_edit->flags2 |= control2_state_not_loaded;
  }
  subject_box->name.assign(regex_tester_subject_name);
  subject_box->flags2 |= control2_state_not_loaded;
  form.focus_control = regex_box;
}

int RegexTester::run(WindowBase* parent) { return run_modal(parent, regex_tester_caption); }

void RegexTester::on_modal_start() {
  if (opened_script) opened_script(*this);
}

// Reads the two texts and the check box, stores the answer in last and shows it. With an empty
// expression it returns before touching last, the heading or the results, so the previous answer
// stays visible.
bool RegexTester::evaluate() {
  String pattern = regex_edit ? regex_edit->text_w() : String();
  if (pattern.length_w() == 0) {
    control_error_show(icon_picture, regex_box, "You must specify the Regular Expression.", nullptr);
    return false;
  }
  last = regex_evaluate(pattern, subject_box->text_w(), case_box->is_checked());
  switch (last.outcome) {
    case RegexEvaluation::matches: heading->scheme_green_set(); break;
    case RegexEvaluation::none: heading->scheme_yellow_set(); break;
    // Covers both invalid and failed: the expression did not compile, or matching broke off.
    default: heading->scheme_red_set(); break;
  }
  heading->text_set(last.heading.c_str());
  heading->invalidate();
  results_box->text_set_w(L"");
  results_box->text_set_w(last.results_w.length_w() ? last.results_w.c_str_w() : L"");
  return true;
}

bool RegexTester::on_command(int id, LPARAM source) {
  // The command counts as handled even when evaluate() refuses an empty expression; its result is
  // not needed here.
  if (id == regex_tester_command_evaluate) {
    evaluate();
    return true;
  }
  return Dialog::on_command(id, source);
}

bool RegexTester::button_pressed_hook(Control* button) {
  if (button != evaluate_button) return Dialog::button_pressed_hook(button);
  evaluate();
  return true;
}

bool RegexTester::control_key_hook(Control* control, int key, int modifiers) {
  // The masked modifiers must equal Ctrl exactly, so Ctrl together with another modifier of the
  // mask goes to the base class. The evaluation is posted as a command and runs later through
  // on_command(), not inside the key handling.
  if (key == key_enter && (modifiers & input_modifier_mask) == input_ctrl) {
    command_post(regex_tester_command_evaluate);
    return true;
  }
  return Dialog::control_key_hook(control, key, modifiers);
}

// A click with an empty expression also gets here, and evaluate() then shows its error at the
// expression box.
void RegexTester::check_changed_hook(Control* control, bool checked) {
  Dialog::check_changed_hook(control, checked);
  // Not while the settings put the saved state in.
  if (control == case_box && !settings_loading) evaluate();
}

// One routine both loads and saves; store.writing picks the way. Any direction other than
// dialog_state_save reads.
bool RegexTester::settings_exchange(int direction, int flags) {
  INI_SettingsStore store(globals_ini_path());
  store.set_path(regex_tester_section);
  store.writing = direction == dialog_state_save;
  // Set only around state_exchange(), which may change the check box while loading; without it
  // check_changed_hook() would evaluate before the two texts are in.
  settings_loading = !store.writing;
  state_exchange(store, state_store_as_is | state_values);
  settings_loading = false;
  // Everything below uses the edit boxes, so it runs only while the window still exists after the
  // exchange.
  if (!is_alive(this)) return false;
  String regex = store.writing && regex_edit ? regex_edit->text_w() : String();
  if (store.exchange_string_w(regex_tester_regex_name, regex) && !store.writing && regex_edit)
    regex_edit->text_set_w(regex.c_str_w());
  String subject = store.writing ? subject_box->text_w() : String();
  // The limit applies to writing alone: a subject of 1023 units is stored, one of 1024 is replaced
  // in the settings by an empty string.
  if (!store.writing || subject.length_w() < regex_tester_subject_limit) {
    if (store.exchange_string_w(regex_tester_subject_name, subject) && !store.writing)
      subject_box->text_set_w(subject.c_str_w());
  } else {
    // Too long to keep: what an earlier run kept goes as well.
    String none;
    store.exchange_string_w(regex_tester_subject_name, none);
  }
  // Selects the loaded expression as a whole, so typing replaces it.
  if (!store.writing && regex_edit) regex_edit->selection_set(0, regex_edit->text_length());
  return true;
}

void regex_tester_interface_run(WindowBase* parent) {
  // The dialog can live on the stack because run() is modal and returns only after it has closed.
  RegexTester tester;
  tester.run(parent);
}

void unicode_map_regex_tester_install() {
  unicode_map_install();
  // The call with nullptr fetches the current entries. Changing one field and setting them again
  // keeps the others, so this must come after unicode_map_install().
  InterfaceCommandEntries entries = interface_command_entries_set(nullptr);
  entries.show_regex_tester = regex_tester_interface_run;
  interface_command_entries_set(&entries);
}
