// The Open Nonstandard File and File Properties dialogs (csv_file_dialogs.h).
#include "editor/csv_file_dialogs.h"

#include <windows.h>

#include "editor/csv_dialog_help_topics.h"
#include "editor/csv_file_properties.h"
#include "editor/csv_main_window.h"
#include "qx/controls/button.h"
#include "qx/controls/checkbox.h"
#include "qx/core/codepage.h"
#include "qx/core/name_value_list.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/system/shell_verbs.h"
#include "qx/window/error_box.h"
#include "qx/window/stock_pictures.h"

namespace {

// Shared by both dialogs: each calls it from on_modal_start, when its controls are built and
// preset. Null means that nothing runs.
CSV_FileDialogStart fd_file_dialog_start = nullptr;

void fd_file_dialog_started(Dialog& dialog) {
  if (fd_file_dialog_start) fd_file_dialog_start(dialog);
}

// An entry of a number-valued box. The value is a separator's character code in the separator
// lists and a code page in the character set lists.
struct FileDialogChoice {
  const char* text;
  int32_t value;
};

// Auto-Detect has to stay first, because build selects index 0 as the preset. Its value 0 reaches
// the loading options as "no separator given".
constexpr FileDialogChoice fd_nonstandard_separators[] = {
    {"Auto-Detect", 0}, {"Comma", ','}, {"Tab", '\t'}, {"Semi-Colon", ';'}, {"Vertical Bar", '|'}};
// There is no Auto-Detect here, since a file being written needs a definite character. Comma stays
// first as the fallback for a document whose separator is NUL.
constexpr FileDialogChoice fd_property_separators[] = {{"Comma", ','}, {"Tab", '\t'}, {"Semi-Colon", ';'}, {"Vertical Bar", '|'}};
// The Unicode character sets both dialogs list before the installed ones.
constexpr FileDialogChoice fd_unicode_code_pages[] = {
    {"UTF-8 (8-bit Unicode)", CODEPAGE_UTF8},
    {"UTF-16, little endian (16-bit Unicode, Intel)", CODEPAGE_UTF16LE},
    {"UTF-16, big endian (16-bit Unicode, Motorola)", CODEPAGE_UTF16BE}};
// Only File Properties lists this entry. In Open Nonstandard File the unchecked "Character set:"
// box stands for the same value 0.
constexpr FileDialogChoice fd_system_code_page = {"8-bit ASCII (System Default)", 0};
// The installed code pages as the framework lists them, without the
// Unicode ones listed above.
constexpr uint32_t fd_installed_code_pages = combo_code_pages_no_utf8 | combo_code_pages_no_utf7;

// Byte-order marks.
constexpr unsigned char fd_mark_utf8[] = {0xEF, 0xBB, 0xBF};
constexpr unsigned char fd_mark_utf16le[] = {0xFF, 0xFE};
constexpr unsigned char fd_mark_utf16be[] = {0xFE, 0xFF};

// With list_only the user can only pick an entry; without it the box also takes typed text, which
// the separator boxes need for characters outside their lists. The box is handed to the form and
// is not deleted here.
ComboboxControl* fd_choice_box(DynamicInterface& form, bool list_only) {
  auto* box = new ComboboxControl();
  if (list_only) box->combo_flags |= combo_static | combo_list_only;
  box->list_mode = combo_mode_number;
  form.add(box, 0);
  return box;
}

template <size_t N>
void fd_choices_add(ComboboxControl& box, const FileDialogChoice (&choices)[N]) {
  for (const FileDialogChoice& c : choices) box.entry_add(c.text, c.value);
}

CheckboxControl* fd_check_row(DynamicInterface& form, const char* text, const char* title, const char* tip) {
  CheckboxControl* box = form.add_checkbox(form_new_row, text);
  box->balloon_help_set(title, tip, nullptr, nullptr);
  return box;
}

// The label opens a new row and the box follows it on the same row, because fd_choice_box adds it
// without form_new_row.
ComboboxControl* fd_labelled_choice(DynamicInterface& form, const char* label, bool list_only, const char* title,
                                 const char* tip) {
  form.add_text(form_new_row, label);
  ComboboxControl* box = fd_choice_box(form, list_only);
  box->balloon_help_set(title, tip, nullptr, nullptr);
  return box;
}

// The standard buttons of a set, with Help when the window has a help file.
void fd_buttons_add(Dialog& dialog, CSV_MainWindow& window, uint32_t set, const char* topic) {
  // The Help button and its topic are added together, so a window without a help file shows no
  // button that leads nowhere. This has to happen before the set is passed on below.
  if (window.has_help_file()) {
    dialog.help_file_set(window.texts[0], String(topic));
    set |= form_buttons_help;
  }
  dialog.add_standard_buttons(set);
}

// A three-state switch as a box state: 2 on, 0 off, 1 the default.
bool fd_switch_on(int32_t value, bool default_on) { return value == 2 || (value == 1 && default_on); }
// A checkbox has only two states here, so reading it back never gives 1: a default shown in the
// box comes back as an explicit 0 or 2.
int32_t fd_switch_of(CheckboxControl* box) { return box->is_checked() ? 2 : 0; }

}  // namespace

const CSV_NewlineChoice csv_newline_choices[4] = {
    {"CR+LF (Windows)", "\r\n"}, {"LF (Linux, Unix)", "\n"}, {"CR (older Mac OS)", "\r"}, {"LF+CR (RISC OS)", "\n\r"}};

// The previous function is returned so that a caller can put it back after its run.
CSV_FileDialogStart csv_file_dialog_start_set(CSV_FileDialogStart start) {
  CSV_FileDialogStart old = fd_file_dialog_start;
  fd_file_dialog_start = start;
  return old;
}

int file_dialog_box(WindowBase* owner, int kind, const std::wstring& caption, const std::wstring& text) {
  MessageBoxRequest request;
  request.kind = kind;
  request.owner = owner;
  request.caption.assign_w(caption.c_str());
  request.text.assign_w(text.c_str());
  return message_box_request_run(request);
}

bool code_page_has_mark(int32_t code_page) {
  return code_page == CODEPAGE_UTF8 || code_page == CODEPAGE_UTF16LE || code_page == CODEPAGE_UTF16BE;
}

// Entry texts are compared before the first character is taken, so "Comma" gives ',' and not 'C',
// and "Tab" gives a real tab. Typed text such as "~x" gives '~'. An entry's value skips the final
// check, which lets Auto-Detect answer 0 with true. The out value is written even when the answer
// is false.
bool separator_box_value(ComboboxControl& box, char empty, char& out) {
  String text = box.text();
  for (int i = 0; i < box.list.count(); ++i) {
    if (box.list.entry_text(i) == text) {
      out = static_cast<char>(box.list.entry_value(i));
      return true;
    }
  }
  out = text.length > 0 ? text.data[0] : empty;
  // A blank box is accepted with the caller's own value, even when that is 0, which the check
  // below would refuse in typed text.
  if (text.length == 0) return true;
  return out != '"' && out != '\r' && out != '\n' && out != 0;
}

// ---- Open Nonstandard File ----

void CSV_NonstandardDialog::build(CSV_MainWindow& window) {
  size_chars_set(nonstandard_width_units, nonstandard_height_units);
  no_names_box = fd_check_row(form, "No column names", "No Column Names",
                           "If checked, the first line of the CSV file is data, not column names.");
  separator_box = fd_labelled_choice(form, "Separator:", false, "Separator",
                                  "The character that separates the data fields.");
  fd_choices_add(*separator_box, fd_nonstandard_separators);
  separator_box->select_index(0);

  charset_box = fd_check_row(form, "Character set:", "Character Set",
                          "If checked, you may choose the character set that the file uses.  This affects the "
                          "appearance of non-ASCII characters.");
  // The code page box is added between this call and pop_container, which ties it to the
  // "Character set:" checkbox just added. A control moved into or out of this span changes what
  // the checkbox governs.
  form.push_checkbox_dependency();
  code_page_box = fd_choice_box(form, true);
  code_page_box->balloon_help_set(
      "Character Set",
      "The character set that the file uses.  This affects the appearance of non-ASCII characters.", nullptr,
      nullptr);
  // The installed code pages; their first stays on top, the Unicode sets
  // follow it.
  code_page_box->add_code_pages(fd_installed_code_pages);
  // With installed pages present, the three Unicode sets land at 1, 2 and 3 and the former second
  // entry moves to 4. With an empty list they start at 0, so the inserts have no gap before them.
  int at = code_page_box->list.count() > 0 ? 1 : 0;
  for (const FileDialogChoice& c : fd_unicode_code_pages) code_page_box->entry_insert(c.text, at++, c.value);
  code_page_box->select_index(0);
  form.pop_container();

  backslash_box = fd_check_row(form, "Backslash escape", "Backslash Escape",
                            "If checked, the backslash character (\\) will prevent the next character from ending a "
                            "field.  Normally, a comma or quote mark follows it.");
  comments_box = fd_check_row(form, "Ignore comments beginning with \"#\"", "Ignore Comments",
                           "If checked, any line that begins with the \"#\" character will be ignored.  However, "
                           "these comment lines will be preserved when the file is saved.");
  trim_box = fd_check_row(form, "Trim cells", "Trim Cells",
                       "If checked, spaces and tabs are trimmed from the beginning and end of each data cell.");
  fd_buttons_add(*this, window, nonstandard_buttons, csv_help_open_nonstandard);
  form.focus_control = no_names_box;
}

// The entry is selected before the checkbox is touched, so a code page that is not in the list
// leaves "Character set:" unchecked instead of checking it over an unrelated entry.
void CSV_NonstandardDialog::code_page_preset(int32_t code_page) {
  if (code_page == 0 || !code_page_box->select_by_id(code_page)) return;
  charset_box->check_set(true, check_set_silent);
}

// Works in two layers: the program's preferences set the boxes first, then the file's remembered
// properties override them one by one. With no remembered properties the preferences stand.
void CSV_NonstandardDialog::presets_apply(CSV_MainWindow& window, const String& path) {
  code_page_preset(window.pref_code_page);
  no_names_box->check_set(window.pref_no_column_names, check_set_silent);
  backslash_box->check_set(window.pref_backslash_escape, check_set_silent);
  comments_box->check_set(window.pref_ignore_comments, check_set_silent);
  trim_box->check_set(window.pref_trim_cells, check_set_silent);
  // The remembered properties: switches from their flags, a code page.
  NameValueList remembered;
  if (!window.remembered_properties_find(path, remembered)) return;
  CSV_FormatOptions found;
  // Cleared before the properties are read, so that a code page of 0 afterwards means there is
  // none to select.
  found.code_page = 0;
  csv_options_from_properties(remembered, found);
  // The value 1 means that the properties leave the switch at its default, so the preference set
  // above stays. With trimming preferred, a remembered 0 unchecks the box, while a remembered 1
  // leaves it checked.
  if (found.no_names != 1) no_names_box->check_set(found.no_names == 2, check_set_silent);
  if (found.backslash != 1) backslash_box->check_set(found.backslash == 2, check_set_silent);
  if (found.comments != 1) comments_box->check_set(found.comments == 2, check_set_silent);
  if (found.trim != 1) trim_box->check_set(found.trim == 2, check_set_silent);
  if (found.code_page != 0) code_page_box->select_by_id(found.code_page);
}

// Needs the built controls. A file that cannot be opened or read counts as unmarked, so the dialog
// still runs and the character set stays the user's choice.
int32_t CSV_NonstandardDialog::mark_apply(const String& path_w) {
  HANDLE file = CreateFileW(path_w.c_str_w(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  unsigned char head[3] = {};
  DWORD read = 0;
  // A failed read is turned into a length of 0, so none of the comparisons below can match.
  if (!ReadFile(file, head, sizeof head, &read, nullptr)) read = 0;
  CloseHandle(file);
  int32_t marked = 0;
  if (read >= 3 && memcmp(head, fd_mark_utf8, 3) == 0) marked = CODEPAGE_UTF8;
  else if (read >= 2 && memcmp(head, fd_mark_utf16le, 2) == 0) marked = CODEPAGE_UTF16LE;
  else if (read >= 2 && memcmp(head, fd_mark_utf16be, 2) == 0) marked = CODEPAGE_UTF16BE;
  // The length tests keep short files from matching on the zeros that head started with: a
  // two-byte file FF FE is taken as UTF-16 little endian, but EF BB alone is not taken as UTF-8.
  if (!marked) return 0;
  code_page_box->select_by_id(marked);
  charset_box->check_set(true, check_set_silent);
  // The mark settles the character set, so both controls are locked after they are set.
  // options_read still takes its answer from them, which is why the box has to be checked as well
  // as disabled.
  charset_box->enable(false);
  code_page_box->enable(false);
  return marked;
}

// Meant to run after the dialog was accepted: on_ok has then already refused a bad separator, and
// the result of separator_box_value is not looked at again here.
void CSV_NonstandardDialog::options_read(CSV_FormatOptions& options) {
  options.no_names = fd_switch_of(no_names_box);
  // An unchecked box gives 0 whatever the list shows, because the list always has a preset
  // selection that the user may never have looked at.
  options.code_page = charset_box->is_checked() ? code_page_box->selected_value() : 0;
  options.code_page_given = charset_box->is_checked();
  char separator = 0;
  separator_box_value(*separator_box, 0, separator);
  options.separator = separator;
  options.backslash = fd_switch_of(backslash_box);
  options.comments = fd_switch_of(comments_box);
  options.trim = fd_switch_of(trim_box);
  options.no_bom = code_page_has_mark(options.code_page);
}

void CSV_NonstandardDialog::on_modal_start() { fd_file_dialog_started(*this); }

// The result reads the other way round from what the name suggests: false for an accepted
// separator, true once the refusal message has been shown in its place.
bool CSV_NonstandardDialog::on_ok() {
  char separator = 0;
  if (separator_box_value(*separator_box, 0, separator)) return false;
  file_dialog_box(this, box_kind_ok, L"Open Nonstandard File", separator_refused_w);
  return true;
}

// ---- File Properties / New File ----

void CSV_PropertiesDialog::build(CSV_MainWindow& window, const CSV_Instance& d, bool new_file) {
  form.add_text(form_new_row, new_file ? "Please review the new CSV file's setup."
                                       : "These properties apply to the currently open file.");
  code_page_box = fd_labelled_choice(form, "Character set:", true, "Character Set",
                                  "The character set that the file uses.  This affects the appearance of non-ASCII "
                                  "characters.  Choose \"UTF-8\" to support all unicode characters.");
  // The system default is added first and so sits at index 0, which makes it the fallback when the
  // document's code page has no entry.
  code_page_box->entry_add(fd_system_code_page.text, fd_system_code_page.value);
  fd_choices_add(*code_page_box, fd_unicode_code_pages);
  code_page_box->add_code_pages(fd_installed_code_pages);
  if (!code_page_box->select_by_id(d.options.code_page)) code_page_box->select_index(0);

  separator_box = fd_labelled_choice(form, "Separator:", false, "Separator",
                                  "This character appears in between each column's data.  Separators are only "
                                  "visible in the raw file.");
  fd_choices_add(*separator_box, fd_property_separators);
  // The cast keeps a character above 127 from turning into a negative number where char is signed;
  // the entries hold positive values. A ';' looks for 59 and finds Semi-Colon.
  if (!separator_box->select_by_id(static_cast<unsigned char>(d.separator[0]))) {
    // A separator no entry names (one given when the file was opened) shows
    // as itself, so that OK keeps it unless the user chose another.
    const char own[2] = {d.separator[0], 0};
    // The shown character comes back through separator_box_value as the first character of the
    // text. A NUL cannot be shown as text and gives Comma instead.
    if (own[0] != 0) separator_box->text_set(own);
    else separator_box->select_index(0);
  }

  newline_box = fd_labelled_choice(form, "Newline:", true, "Newline",
                                "The type of newline used to terminate each line of the CSV file.  This is "
                                "auto-detected when the file is opened, but you can change it here.");
  // Each entry's value is its index in csv_newline_choices, which switches_apply uses to look the
  // newline up again. The count 4 here, in the loop below and in the range check there has to
  // follow the array's size.
  for (int i = 0; i < 4; ++i) newline_box->entry_add(csv_newline_choices[i].text, i);
  // Selected ahead of the search, so a document whose newline matches none of the four shows
  // CR+LF.
  newline_box->select_index(0);
  for (int i = 0; i < 4; ++i)
    if (d.options.newline == csv_newline_choices[i].newline) newline_box->select_index(i);
  // The article button shows the help picture (a button without a caption
  // or a picture would be an empty box).
  newline_box->feature_button_append(nullptr, command_newline_article, "Wikipedia article on Newlines.", 0,
                                     stock_picture_named("Help"), nullptr);

  no_names_box = fd_check_row(form, "No column names", "No Column Names",
                           "If checked, column names are not saved to the first line of the file.");
  // A document's switch may still be 1, the default, so the matching preference decides what the
  // box shows. The same holds for the backslash and comments boxes below.
  no_names_box->check_set(fd_switch_on(d.options.no_names, window.pref_no_column_names), check_set_silent);
  delimit_box = fd_check_row(form, "Delimit all cells", "Delimit All Cells",
                          "If checked, when the file is saved, every cell will be surrounded with quotes.");
  delimit_box->check_set(d.options.delimit, check_set_silent);
  backslash_box = fd_check_row(form, "Backslash escape", "Backslash Escape",
                            "If checked, the backslash (\\) is treated as an escape character.  The character that "
                            "follows it (normally a quote or comma) will be treated as a regular character, not a "
                            "field separator/delimiter.");
  backslash_box->check_set(fd_switch_on(d.options.backslash, window.pref_backslash_escape), check_set_silent);
  comments_box = fd_check_row(form, "Preserve comments", "Preserve Comments",
                           "If checked, when the file is saved, all comment lines will be included.  If unchecked, "
                           "the comments will be forever lost.");
  comments_box->check_set(fd_switch_on(d.options.comments, window.pref_ignore_comments), check_set_silent);
  no_bom_box = fd_check_row(form, "No Byte Order Mark", "No Byte Order Mark",
                         "If checked, when the file is saved, no Byte Order Mark will be written at the beginning "
                         "of the file.  Only applies to UTF-8 and UTF-16.  Not recommended.");
  no_bom_box->check_set(d.options.no_bom, check_set_silent);
  fd_buttons_add(*this, window, new_file ? new_file_buttons : properties_buttons, csv_help_file_properties);
  form.focus_control = code_page_box;
  // Comes last because it reads the code page box and sets the byte-order mark box, so both have
  // to exist.
  mark_box_update();
}

// Answers 0, the system default, when the list has no current entry, so callers need no check of
// their own.
int32_t CSV_PropertiesDialog::chosen_code_page() {
  return code_page_box->list.has_current() ? code_page_box->selected_value() : 0;
}

void CSV_PropertiesDialog::mark_box_update() {
  // The null test covers a dropdown change or idle call that arrives before build has made the
  // box. Only the enabled state changes; the check mark is kept when the code page moves to one
  // without a mark.
  if (no_bom_box) no_bom_box->enable(code_page_has_mark(chosen_code_page()));
}

// Writes straight into the document, so it may only run after OK. The old options and separator
// are copied first, since the answer comes from comparing them with the new values.
bool CSV_PropertiesDialog::switches_apply(CSV_Instance& d) {
  CSV_FormatOptions before = d.options;
  char before_separator = d.separator[0];
  char separator = ',';
  // A blank box means comma here, unlike in Open Nonstandard File, where it means 0. A refused
  // character is not caught at this point; on_ok has to have done that.
  separator_box_value(*separator_box, ',', separator);
  d.separator[0] = separator;
  d.separator[1] = 0;
  d.options.no_names = fd_switch_of(no_names_box);
  d.options.delimit = delimit_box->is_checked();
  int newline = newline_box->list.has_current() ? newline_box->selected_value() : 0;
  // An index outside the four choices falls back to CR+LF, which keeps the array access below in
  // range.
  if (newline < 0 || newline >= 4) newline = 0;
  d.options.newline = String(csv_newline_choices[newline].newline);
  d.options.backslash = fd_switch_of(backslash_box);
  d.options.no_bom = no_bom_box->is_checked();
  // Unchecking turns comments off only where they were on.
  if (comments_box->is_checked()) d.options.comments = 2;
  else if (d.options.comments == 2) d.options.comments = 0;
  // The code page is not part of this answer; file_properties compares and applies it separately.
  // A new switch needs its own term here, or changing it alone would not mark the document as
  // modified.
  return before_separator != d.separator[0] || before.no_names != d.options.no_names ||
         before.delimit != d.options.delimit || !(before.newline == d.options.newline) ||
         before.backslash != d.options.backslash || before.no_bom != d.options.no_bom ||
         before.comments != d.options.comments;
}

void CSV_PropertiesDialog::on_modal_start() { fd_file_dialog_started(*this); }

// Passes ',' for a blank box, the same value as switches_apply, so both judge the text alike. As
// in the other dialog, false accepts the separator and true follows the refusal message.
bool CSV_PropertiesDialog::on_ok() {
  char separator = 0;
  if (separator_box_value(*separator_box, ',', separator)) return false;
  // Widens the caption one character at a time, which is right for ASCII titles such as the "New
  // File" and "File Properties" that file_properties passes.
  file_dialog_box(this, box_kind_ok, std::wstring(caption.c_str(), caption.c_str() + caption.length),
                  separator_refused_w);
  return true;
}

// Repeats the update in idle time, so the byte-order mark box also follows a change of the code
// page that did not pass through dropdown_changed_hook.
bool CSV_PropertiesDialog::idle() {
  mark_box_update();
  return Dialog::idle();
}

// Handles the button that build attached to the newline box; the dialog stays open while the page
// is shown. Other ids go on to the base, which has to keep receiving them.
bool CSV_PropertiesDialog::on_command(int id, LPARAM source) {
  if (id == command_newline_article) {
    String url;
    url.assign_w(newline_article_url);
    shell_open_document_w(url);
    return true;
  }
  return Dialog::on_command(id, source);
}

void CSV_PropertiesDialog::dropdown_changed_hook(Control* control, int code) {
  Dialog::dropdown_changed_hook(control, code);
  // Needed since the base is only told of the separator box here. The byte-order mark box is
  // refreshed afterwards for a change in either list, so the dependency update cannot leave it in
  // the wrong state.
  if (control == separator_box) control_dependencies_update();
  mark_box_update();
}
