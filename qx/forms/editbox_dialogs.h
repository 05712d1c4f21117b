// The edit box's form dialogs, reached by the standard controls through
// EditboxToolHooks: "Discard paragraphs containing..." (the test, the
// search text, case and whole-word choices and the length limits) and the
// file-drop dialog (what of the dropped files goes where). Each fills the
// caller's record after OK; the edit box checks and acts on it.
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/forms/dialog.h"

class CheckboxControl;
class ComboboxControl;
class EditboxControl;
class RadioControl;
struct DiscardParagraphsChoice;
struct EditboxToolHooks;

constexpr const char* discard_dialog_caption = "Discard Paragraphs Containing";
constexpr double discard_dialog_width_chars = 114.4;
constexpr double discard_dialog_height_chars = 19.0;
// The length limits' editboxes take at most this many digits.
constexpr int discard_length_digits = 6;

class DiscardParagraphsDialog : public Dialog {
 public:
  DiscardParagraphsDialog();
  // Builds the dialog from the choice, runs it for the box's window and
  // fills the choice; false when cancelled.
  bool run_for(EditboxControl& box, DiscardParagraphsChoice& choice);
  // The window's dependencies, then "Case sensitive" and "Whole word"
  // disabled while the test is "Contains member".
  void control_dependencies_update() override;
  void on_modal_start() override;

  CheckboxControl* by_text = nullptr;
  ComboboxControl* test_box = nullptr;
  EditboxControl* search_box = nullptr;
  CheckboxControl* case_sensitive = nullptr;
  CheckboxControl* whole_word = nullptr;
  CheckboxControl* by_longer = nullptr;
  EditboxControl* longer_box = nullptr;
  CheckboxControl* by_shorter = nullptr;
  EditboxControl* shorter_box = nullptr;

 private:
  void tests_add(const DiscardParagraphsChoice& choice);
  EditboxControl* limit_add(const char* caption, bool checked, int32_t limit, CheckboxControl*& check);
  void answers_take(DiscardParagraphsChoice& choice);
};

// The "What" and "Where" parts of a drop mode.
constexpr int file_drop_what_count = 4;
constexpr int file_drop_where_count = 3;

class FileDropDialog : public Dialog {
 public:
  // Builds the dialog with the mode preselected (an unknown mode: file
  // contents at the caret), runs it for the box's window and gives the
  // chosen mode; false when cancelled.
  bool run_for(EditboxControl& box, const char* caption, const String& message, int& drop_mode);
  void on_modal_start() override;

  RadioControl* what[file_drop_what_count] = {};
  RadioControl* where[file_drop_where_count] = {};
};

// The seam of tests: called as either dialog starts its modal loop (null:
// nothing); returns the seam installed before.
using EditboxDialogStart = void (*)(Dialog& dialog);
EditboxDialogStart editbox_dialog_start_set(EditboxDialogStart start);
// Runs the seam for a starting dialog (both dialogs' on_modal_start).
void editbox_dialog_started(Dialog& dialog);

// Enters the two dialogs in editbox_tool_hooks (the forms start-up); the
// fill puts the same entries into the table given (the start-up test
// compares with it).
void editbox_dialogs_install();
void editbox_dialogs_fill(EditboxToolHooks& hooks);
