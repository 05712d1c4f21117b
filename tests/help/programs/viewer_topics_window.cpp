// Opens a small help document in the help viewer's window on a real display
// (Xvfb), shows its first topic as the viewer's start does, steps to the
// next topic with Alt+Down through the system's input queue, and reports,
// in screen pixels, to the file named by its argument:
//   start N                    the topic shown at the start
//   stepped N                  the topic shown after Alt+Down
//   toc TEXT                   the contents entry selected after the step
//   area heading L T R B #RRGGBB  the heading's text rectangle and colour
//   pixel page X Y #RRGGBB     a point of the empty page below the topic
//   shown                      everything is on screen
#include <windows.h>

#include <string>

#include "qx/help/nqf_help_window.h"
#include "qx/system/environment.h"
#include "qx/system/file_ops.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "tests/help/programs/help_shot_program.h"

namespace {

constexpr uint32_t background_colour = 0xE0E0E0;  // BGR
constexpr uint32_t edit_colour = 0xFFFFFF;        // BGR
constexpr uint32_t heading_colour = 0xC80000;     // BGR: blue

ShotReport shot;

const char* document_source =
    "\\face\"Tahoma\""
    "\\topic \\toc\"Introduction\" \\index\"start\" \\fs400 Introduction\\para \\fs200 The first topic.\\para"
    "\\topic \\toc\"Introduction\\Editing cells\" \\index\"editing\" \\fs480\\b+\\colorf\"0,0,200\" Editing cells"
    "\\colorf\"0,0,0\"\\b-\\para \\fs200 The second topic.\\para"
    "\\topic \\toc\"Saving\" \\fs400 Saving\\para";

void press_alt_down() {
  const WORD keys[] = {VK_MENU, VK_DOWN};
  INPUT in[4] = {};
  for (int i = 0; i < 4; ++i) {
    WORD key = keys[i < 2 ? i : 3 - i];
    in[i].type = INPUT_KEYBOARD;
    in[i].ki.wVk = key;
    in[i].ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    if (key == VK_DOWN) in[i].ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    if (i >= 2) in[i].ki.dwFlags |= KEYEVENTF_KEYUP;
  }
  SendInput(4, in, sizeof(INPUT));
}

}  // namespace

int main(int argc, char** argv) {
  WindowSettingsStore store;
  if (!help_shot_start(shot, argc, argv, store, background_colour, edit_colour)) return 2;

  String path = path_join_w(temp_folder_w(), path_to_wide(String("qxt-viewer-topics.nqf")));
  if (file_save_w(path, String(document_source)) != 0) return 3;
  NQFHelpWindow w;
  if (!w.open()) return 4;
  w.caption_set("Viewer topics");
  SetWindowPos(w.hwnd, nullptr, 20, 20, 600, 440, SWP_NOZORDER);
  if (!w.view.document_open(path)) return 5;
  ShowWindow(w.hwnd, SW_SHOW);
  shot_wait_until_active(w.hwnd);
  w.layout();
  w.view.start_topic_show(String());
  shot.line("start " + std::to_string(w.view.current_topic));
  shot_paint_now(w.hwnd);

  press_alt_down();
  shot_pump_until([&] { return w.view.current_topic != 1; }, 20000);
  shot.line("stepped " + std::to_string(w.view.current_topic));
  TreeControlBranch* picked = w.view.toc.current;
  shot.line("toc " + (picked ? std::string(path_from_wide(picked->name).c_str()) : std::string("-")));
  help_shot_paint(w.hwnd);

  NQFTopic* topic = w.view.topic_shown();
  if (topic) {
    for (DrawCommand& item : topic->rendition.items) {
      if (!item.is_text() || std::string(item.text.c_str(), item.text.length).find("Editing") == std::string::npos)
        continue;
      shot.line("area heading " + rect_text(w.hwnd, w.view.topic_rect_to_window(item.rect)) + " " +
                colour_text(heading_colour));
      break;
    }
    Rect v = w.view.view_rect();
    Rect below = w.view.topic_rect_to_window(Rect(0, topic->rendition.content_height + 600, 0,
                                                  topic->rendition.content_height + 600));
    POINT page{(v.left + v.right) / 2, below.top};
    ClientToScreen(w.hwnd, &page);
    pixel_line(shot, "page", page, nqf_viewer_page_colour);
  }
  shot.line("shown");
  shot.wait_taken("shown");
  DeleteFileW(path.c_str_w());
  w.close(close_no_ask | close_no_animation);
  shot_pump();
  return 0;
}
