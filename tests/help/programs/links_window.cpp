// Opens a help viewer window on a small document, shows its first topic and
// clicks the link in it with real mouse input (SendInput), for the links'
// screenshot test: the followed topic must be on screen. It writes to the
// file named by its argument, in screen pixels:
//   click X Y                 where the link was clicked
//   clicks N                  how many clicks it took (a click the desktop
//                             did not pass on as one is sent again)
//   topic N                   the topic shown after the click
//   pixel NAME X Y #RRGGBB    a point and the colour it must show: "mark"
//                             (the red block beside the followed heading)
//   area NAME L T R B #RRGGBB a rectangle that must hold the colour
//                             somewhere: "heading" (the heading's text)
//   shown                     everything is on screen
#include <windows.h>

#include <string>

#include "qx/help/nqf_help_window.h"
#include "tests/help/programs/help_shot_program.h"

namespace {

constexpr uint32_t background_colour = 0x30A0D0;  // BGR
constexpr uint32_t edit_colour = 0xF0E0C0;        // BGR
constexpr uint32_t heading_colour = 0x0000C8;     // BGR: the heading's dark red
constexpr uint32_t mark_colour = 0x0000FF;        // BGR: red

ShotReport shot;

const char* document_source =
    "\\topic \\toc\"Start\" \\face\"Tahoma\"\\fs360 Start page.\\para\r\n"
    "Follow \\link\"i:Heading\" the heading link\\link to the next topic.\\para\r\n"
    "\\topic \\toc\"Followed\" \\face\"Tahoma\"\\fs240 Some text first.\\para\r\n"
    "\\index\"Heading\"\\brush1,\"255,0,0\"\\block900,600\\brush0\\fs600\\b+\\colorf\"200,0,0\" Followed heading"
    "\\colorf\"0,0,0\"\\b-\\para\r\n";

POINT to_screen(HWND hwnd, const Point& p) {
  POINT s{p.x, p.y};
  ClientToScreen(hwnd, &s);
  return s;
}

// The pointer is moved there first and the move given time to arrive: a
// press sent at once after the move may land where the pointer was.
void click_at(POINT p) {
  SetCursorPos(p.x, p.y);
  INPUT move = {};
  move.type = INPUT_MOUSE;
  move.mi.dx = static_cast<LONG>(p.x * 65535LL / (GetSystemMetrics(SM_CXSCREEN) - 1));
  move.mi.dy = static_cast<LONG>(p.y * 65535LL / (GetSystemMetrics(SM_CYSCREEN) - 1));
  move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &move, sizeof(INPUT));
  shot_pump_until([] { return false; }, 300);
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_MOUSE;
  in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, in, sizeof(INPUT));
}

// The first drawn item of the given kind and text of the shown topic.
DrawCommand* item_find(NQFHelpView& view, int code, const char* text) {
  NQFTopic* t = view.topic_shown();
  if (!t) return nullptr;
  for (DrawCommand& item : t->rendition.items) {
    if (item.code != code && !(code == draw_text && item.is_text())) continue;
    if (!text || std::string(item.text.c_str(), item.text.length) == text) return &item;
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  WindowSettingsStore store;
  if (!help_shot_start(shot, argc, argv, store, background_colour, edit_colour)) return 2;

  NQFHelpWindow w;
  if (!w.open()) return 3;
  SetWindowPos(w.hwnd, nullptr, 20, 20, 760, 520, SWP_NOZORDER);
  ShowWindow(w.hwnd, SW_SHOW);
  if (!w.view.source_set(String(document_source))) return 4;
  shot_pump();
  if (!w.view.topic_show(1, nqhelp_show_no_history)) return 5;
  shot_wait_until_active(w.hwnd);
  shot_paint_now(w.hwnd);
  shot_pump();

  NQFTopic* start = w.view.topic_shown();
  if (!start || start->links.count != 1) return 6;
  NQFLink& link = *start->links.get(0);
  DrawCommand* first = nullptr;
  for (int i = link.first_item; i <= link.last_item && !first; ++i)
    if (start->rendition.at(i)->code >= draw_text) first = start->rendition.at(i);
  if (!first) return 7;
  Rect r = w.view.topic_rect_to_window(first->rect);
  POINT at = to_screen(w.hwnd, Point((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  shot.line("click " + std::to_string(at.x) + " " + std::to_string(at.y));
  // Under load the desktop may take a press and its release too far apart
  // for a click: the click is sent again (past the double-click time).
  int clicks = 0;
  while (clicks < 3 && w.view.current_topic != 2) {
    click_at(at);
    ++clicks;
    shot_pump_until([&] { return w.view.current_topic == 2; }, 5000);
    if (w.view.current_topic != 2) shot_pump_until([] { return false; }, 1100);
  }
  shot.line("clicks " + std::to_string(clicks));
  shot.line("topic " + std::to_string(w.view.current_topic));
  shot_paint_now(w.hwnd);
  shot_pump();

  DrawCommand* mark = item_find(w.view, draw_box, nullptr);
  DrawCommand* heading = item_find(w.view, draw_text, "Followed heading");
  if (mark) {
    Rect m = w.view.topic_rect_to_window(mark->rect);
    pixel_line(shot, "mark", to_screen(w.hwnd, Point((m.left + m.right) / 2, (m.top + m.bottom) / 2)), mark_colour);
  }
  if (heading) {
    Rect h = w.view.topic_rect_to_window(heading->rect);
    area_line(shot, "heading", to_screen(w.hwnd, Point(h.left, h.top)), to_screen(w.hwnd, Point(h.right, h.bottom)),
              heading_colour);
  }
  help_shot_finish(shot, w, "shown");
  return 0;
}
