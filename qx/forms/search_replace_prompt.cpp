// The boxes of the engine's interactive run (search_replace_prompt.h).
#include "qx/forms/search_replace_prompt.h"

#include "qx/core/string.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/window/popup_place.h"

namespace {

// Answers are numbered by the order in which buttons are added: OK is 0, so Revise, added second,
// is 1.
constexpr int search_report_revise = 1;

// The box beside the selection, where it does not cover it.
void prompt_place(MessageBoxWindow& prompt, EditboxControl& box) {
  Rect selection;
  // Without both windows or a selection rectangle the prompt simply stays where it is.
  if (!prompt.hwnd || !box.window || !box.window->hwnd || !box.selection_rect(selection)) return;
  POINT corners[2] = {{selection.left, selection.top}, {selection.right, selection.bottom}};
  // The corners go from the edit window's client coordinates to screen coordinates, which
  // GetWindowRect and SetWindowPos use for the prompt.
  MapWindowPoints(box.window->hwnd, nullptr, corners, 2);
  RECT own{};
  GetWindowRect(prompt.hwnd, &own);
  Rect placed;
  popup_rect_place(placed, prompt.work_area_get(), Rect(corners[0].x, corners[0].y, corners[1].x, corners[1].y),
                   Size(own.right - own.left, own.bottom - own.top), popup_place_clamp_x | popup_place_clamp_y);
  SetWindowPos(prompt.hwnd, nullptr, placed.left, placed.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

// The order must match SearchPromptAnswer, as run_loop compares the answer with it. Undo All is
// added only after Stop, so it keeps the number 3.
void search_prompt_buttons_add(MessageBoxWindow& box, bool stop, bool undo_all) {
  box.button_add("`Yes", "Replace the occurrence.");
  box.button_add("`No", "Ignore the occurrence.");
  if (!stop) return;
  box.button_add("`Stop", "Ignore the occurrence, and stop searching.");
  if (undo_all) box.button_add("Undo All", "Stop, and undo all replacements that have been made.");
}

int search_replace_prompt(EditboxControl& box, bool stop, bool undo_all) {
  MessageBoxWindow prompt;
  prompt.prepare(box.window, box_icon_question);
  search_prompt_buttons_add(prompt, stop, undo_all);
  prompt.texts_set("Search and Replace", "Replace this occurrence?");
  // Placed after the buttons and texts, because the prompt's present size is measured, and before
  // run shows the question. The edit box may be gone when run returns, so it isn't touched
  // afterwards.
  prompt_place(prompt, box);
  return prompt.run();
}

bool search_nothing_found_report(WindowBase* owner, bool more, bool revise) {
  MessageBoxWindow report;
  report.prepare(owner, box_icon_information);
  report.button_ok_add();
  if (revise) report.button_add("`Revise", "Change the search parameters.");
  report.texts_set("Search", more ? "No more occurrences have been found." : "No occurrences have been found.");
  // Only an offered Revise counts; closing the box or choosing OK gives false.
  return report.run() == search_report_revise && revise;
}

void search_replacements_report(WindowBase* owner, int count) {
  String text;
  text.append_int(count);
  text.append(count > 1 ? " replacements were made." : " replacement was made.");
  MessageBoxWindow report;
  report.prepare(owner, box_icon_information);
  report.button_ok_add();
  report.texts_set("Search", text.c_str());
  // The answer is dropped, since OK is the only button.
  report.run();
}
