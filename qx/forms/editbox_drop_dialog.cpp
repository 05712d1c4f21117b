// The file-drop dialog and the entries of both edit-box dialogs in the
// hooks (editbox_dialogs.h).
#include "qx/controls/radio.h"
#include "qx/forms/editbox_dialogs.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_files.h"
#include "qx/stdcontrols/editbox_paragraph_tools.h"
#include "qx/stdcontrols/editbox_tool_hooks.h"

namespace {

// The radio group of the "Where" buttons ("What" keeps the first one).
constexpr int32_t file_drop_where_group = 1;

// The "What" buttons with the drop mode's what part, in their order.
struct DropWhatEntry {
  const char* text;
  // Used as the base of the result: run_for stores this value in drop_mode and then adds the index
  // of the chosen "Where" button.
  int32_t what;
};
// The order here is the order on screen, and what[i] in run_for belongs to entry i, so a new entry
// also needs file_drop_what_count raised.
constexpr DropWhatEntry drop_what_entries[file_drop_what_count] = {
    {"File contents", editbox_drop_contents},
    {"Filenames", editbox_drop_names},
    {"Filepaths", editbox_drop_paths},
    {"Hyperlinks", editbox_drop_links},
};

bool discard_paragraphs_ask(EditboxControl* box, DiscardParagraphsChoice& choice) {
  DiscardParagraphsDialog dialog;
  return dialog.run_for(*box, choice);
}

bool files_drop_ask(EditboxControl* box, const char* caption, const String& message, int& drop_mode) {
  FileDropDialog dialog;
  return dialog.run_for(*box, caption, message, drop_mode);
}

}  // namespace

void FileDropDialog::on_modal_start() { editbox_dialog_started(*this); }

bool FileDropDialog::run_for(EditboxControl& box, const char* caption, const String& message, int& drop_mode) {
  int32_t what_part = editbox_drop_contents, where_part = editbox_drop_at_caret;
  // A mode that does not split falls back to contents at the caret. Both parts are set again, so
  // the fallback does not depend on what the split left in them.
  if (!editbox_drop_mode_split(drop_mode, what_part, where_part)) {
    what_part = editbox_drop_contents;
    where_part = editbox_drop_at_caret;
  }
  if (!message.is_empty()) add_message_text(message.c_str());
  form.add_group(form_new_row, "What", nullptr, 0);
  for (int i = 0; i < file_drop_what_count; ++i) {
    what[i] = form.add_radio(form_new_row, drop_what_entries[i].text);
    what[i]->check_set(drop_what_entries[i].what == what_part, 0);
  }
  form.pop_container();
  form.add_group(form_new_row, "Where", nullptr, 0);
  // The position in this array is the "Where" number itself: it is compared with where_part and
  // later added to drop_mode, so the texts must not be reordered on their own.
  const char* where_texts[file_drop_where_count] = {
      box.has_normal_selection() ? "Overwrite selection" : "Insert at caret", "Insert at end",
      "Replace all contents"};
  bool empty = box.text_length() == 0;
  for (int i = 0; i < file_drop_where_count; ++i) {
    where[i] = form.add_radio(form_new_row, where_texts[i]);
    where[i]->group = file_drop_where_group;
    where[i]->check_set(i == where_part, 0);
    // In an empty box the three places come to the same thing. The buttons are only disabled; the
    // checked one still counts when the result is read.
    if (empty) where[i]->enable(false);
  }
  form.pop_container();
  add_standard_buttons(form_buttons_default | dialog_buttons_ok_default);
  // Any result but OK leaves the caller's drop_mode untouched.
  if (run_modal(box.window, caption) != dialog_result_ok) return false;
  // The "What" loop assigns and the "Where" loop adds, so they must run in this order. With
  // "Filenames" and "Replace all contents" checked, the result is editbox_drop_names + 2.
  drop_mode = editbox_drop_contents + editbox_drop_at_caret;
  for (int i = 0; i < file_drop_what_count; ++i)
    if (what[i]->is_checked()) drop_mode = drop_what_entries[i].what;
  for (int i = 0; i < file_drop_where_count; ++i)
    if (where[i]->is_checked()) drop_mode += i;
  return true;
}

void editbox_dialogs_fill(EditboxToolHooks& hooks) {
  hooks.discard_paragraphs_dialog_run = discard_paragraphs_ask;
  hooks.files_drop_dialog_run = files_drop_ask;
}

void editbox_dialogs_install() { editbox_dialogs_fill(editbox_tool_hooks); }
