// The boxes of the engine's interactive run: "Replace this occurrence?"
// beside the selected occurrence, and the reports when nothing (more) was
// found or how many replacements were made.
// Main thread only.
#pragma once

#include <cstdint>

class EditboxControl;
class MessageBoxWindow;
class WindowBase;

// The prompt's buttons in their order.
enum SearchPromptAnswer : int {
  search_prompt_yes = 0,
  search_prompt_no = 1,
  search_prompt_stop = 2,
  search_prompt_undo_all = 3,
};

// Yes and No, with stop also Stop, with undo_all also "Undo All".
void search_prompt_buttons_add(MessageBoxWindow& box, bool stop, bool undo_all);
// Asks about the box's selected occurrence; the answer, or a negative
// value when the prompt was closed.
int search_replace_prompt(EditboxControl& box, bool stop, bool undo_all);
// "No occurrences have been found." ("No more ..." with more), with
// revise also the button Revise; true when Revise was chosen.
bool search_nothing_found_report(WindowBase* owner, bool more, bool revise);
// "%d replacement(s) was/were made."
void search_replacements_report(WindowBase* owner, int count);
