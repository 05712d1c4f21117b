// Shows the help viewer's window on a real display with a small document,
// types a search into the Search folder's box with SendInput and Enter,
// chooses the first result, and reports, for the search's screenshot test,
// in screen pixels:
//   result N TITLE            the results list's entries in order
//   list L T R B              the results list
//   shown TITLE               the topic shown after the choice
//   highlight L T R B #RRGGBB a highlighted hit and its colour
//   searched                  everything is on screen
#include <windows.h>

#include <string>

#include "qx/help/nqf_help_window.h"
#include "tests/help/programs/help_shot_program.h"

namespace {

constexpr uint32_t background_colour = 0x30A0D0;  // BGR
constexpr uint32_t edit_colour = 0xF0E0C0;        // BGR

ShotReport shot;

constexpr const char* document_source =
    "\\topic \\toc\"Printing\" \\fs300 Printing a table of cells.\r\n"
    "\\topic \\toc\"Backups\" \\fs300 Backups keep old cells away from harm.\r\n"
    "\\topic \\toc\"Editing\" \\fs300 Edit a word in place.";

void key_send(WORD key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &input, sizeof(INPUT));
}

void type_text(const char* text) {
  for (const char* p = text; *p; ++p) {
    const WORD key = static_cast<WORD>(VkKeyScanA(*p) & 0xFF);
    key_send(key, false);
    key_send(key, true);
  }
}

// A program that cannot go on says where in the report.
int failed(int code) {
  shot.line("failed " + std::to_string(code));
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  WindowSettingsStore store;
  if (!help_shot_start(shot, argc, argv, store, background_colour, edit_colour)) return 2;

  NQFHelpWindow w;
  if (!w.open()) return failed(3);
  SetWindowPos(w.hwnd, nullptr, 10, 10, 620, 460, SWP_NOZORDER);
  w.layout();
  ShowWindow(w.hwnd, SW_SHOW);
  if (!w.view.source_set(String(document_source))) return failed(4);
  w.view.start_topic_show(String());
  w.view.drawer.current_folder_set(2, 0);
  shot_wait_until_active(w.hwnd);
  w.view.search.focus_set(true);
  shot_pump();

  type_text("cells");
  shot_pump_until([&] { return w.view.search.text().length == 5; }, 5000);
  String typed = w.view.search.text();
  shot.line("typed " + std::string(typed.c_str(), typed.length));
  key_send(VK_RETURN, false);
  key_send(VK_RETURN, true);
  NQFHelpView& v = w.view;
  if (!shot_pump_until([&] { return v.search_results.count() > 0; }, 20000)) return failed(5);
  for (int i = 0; i < v.search_results.count(); ++i) {
    String title = v.search_results.entry_text(i);
    shot.line("result " + std::to_string(i) + " " + std::string(title.c_str(), title.length));
  }
  shot.line("list " + rect_text(w.hwnd, v.search_results.rect));

  v.search_results.current_entry_set(0, list_change_left_mouse);
  NQFTopic* topic = v.topic_shown();
  if (!topic) return failed(6);
  shot.line("shown " + std::string(topic->title.c_str(), topic->title.length));
  help_shot_paint(w.hwnd);
  if (v.highlights.count == 0) return failed(7);
  const RenditionHilite& hit = *v.highlights.at(0);
  const uint32_t colour = nqf_viewer_highlight_colours[hit.colour & 7];
  shot.line("highlight " + rect_text(w.hwnd, v.topic_rect_to_window(hit.rect)) + " " + colour_text(colour));
  help_shot_finish(shot, w, "searched");
  return 0;
}
