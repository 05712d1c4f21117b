// Shows edit boxes in a form window at 40,40 of the screen for the edit
// box's screenshot test: a labelled single-line box with a Copy button, a
// focused multi-line box with a selection and both scroll bars, and a text
// control under a header band. Once painted it writes to the file named by
// its argument, one line each, in screen pixels and #RRGGBB colours:
//   selection L T R B COLOUR   the selected text's first line, its highlight
//   button L T R B             the Copy button
//   vbar L T R B               the multi-line box's vertical scroll bar
//   hbar L T R B               its horizontal scroll bar
//   band L T R B COLOUR        the text control's header band, its surface
//   label L T R B              the single-line box's label
//   boxes shown
// and ends after 20 seconds.
#include <windows.h>

#include <cstdio>
#include <string>

#include "qx/controls/button.h"
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/text_control.h"
#include "qx/system/main_thread.h"
#include "qx/window/message_handlers.h"
#include "qx/window/skin_colors.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"
#include "qx/window/window_class.h"
#include "qx/window/window_globals.h"
#include "qx/window/window_settings.h"
#include "tests/controls/shot_control_settings.h"
#include "tests/support/report_colour.h"
#include "tests/support/shot_report.h"
#include "tests/window/shot_setup.h"
#include "tests/window/shot_title.h"

namespace {

constexpr UINT_PTR quit_timer = 1;
constexpr UINT_PTR report_timer = 2;
constexpr UINT lifetime_ms = 20000;
constexpr UINT settle_ms = 1000;
constexpr COLORREF band_surface = RGB(40, 94, 144);
constexpr COLORREF highlight = RGB(0, 120, 215);

// The plain control window's settings and the edit box's own: tabs every 8
// characters (fixed font) or every inch, the caret 0.115 units wide, single
// line spacing.
double setting_double(int index) {
  switch (index) {
    case setting_tab_distance_fixed: return 8.0;
    case setting_tab_distance_variable: return 1.0;
    case setting_caret_width: return 0.115;
    case setting_line_spacing: return 1.0;
    default: return ShotControlSettings<12>::real(index);
  }
}
int setting_int(int index) {
  return index == setting_tab_distance_fixed ? 8 : ShotControlSettings<12>::whole(index);
}

Rect on_screen(HWND hwnd, const Rect& r) {
  POINT a{r.left, r.top}, b{r.right, r.bottom};
  ClientToScreen(hwnd, &a);
  ClientToScreen(hwnd, &b);
  return Rect(a.x, a.y, b.x, b.y);
}

void rect_print(FILE* f, const char* word, const Rect& r) {
  std::fprintf(f, "%s %d %d %d %d", word, r.left, r.top, r.right, r.bottom);
}

struct Boxes {
  FormWindow w;
  EditboxControl single;
  EditboxControl multi;
  TextControl text;
};

void report_write(Boxes& b, const char* path) {
  InvalidateRect(b.w.hwnd, nullptr, TRUE);
  UpdateWindow(b.w.hwnd);
  FILE* f = std::fopen(path, "wb");
  if (!f) return;
  // The selection's first line, "Line 1".
  EditboxControl& m = b.multi;
  Point from = m.position_point(0), to = m.position_point(6);
  int left = m.text_rect.left - m.layout.horizontal_scroll;
  Rect selection(left + from.x, m.text_rect.top + from.y, left + to.x - 1,
                 m.text_rect.top + from.y + m.layout.line_height() - 1);
  rect_print(f, "selection", on_screen(b.w.hwnd, selection));
  std::fprintf(f, " #%06X\n", report_rgb(b.multi.layout.selection_background_color));
  ButtonControl* copy = b.single.feature_button_get(0);
  rect_print(f, "button", on_screen(b.w.hwnd, copy ? copy->rect : Rect(0, 0, -1, -1)));
  std::fprintf(f, "\n");
  rect_print(f, "vbar", on_screen(b.w.hwnd, b.multi.vertical_scrollbar.rect));
  std::fprintf(f, "\n");
  rect_print(f, "hbar", on_screen(b.w.hwnd, b.multi.horizontal_scrollbar.rect));
  std::fprintf(f, "\n");
  Rect band;
  b.text.header_rect(band);
  rect_print(f, "band", on_screen(b.w.hwnd, band));
  std::fprintf(f, " #%06X\n", report_rgb(band_surface));
  Rect label = b.single.rect;
  label.right = b.single.rect_less_label().left - 1;
  rect_print(f, "label", on_screen(b.w.hwnd, label));
  std::fprintf(f, "\n");
  std::fclose(f);
  ShotReport report(path);
  shot_report_title(report, "window", b.w);
  // The buttons with a caption: it must show.
  if (copy && copy->caption.length > 0) {
    Rect r;
    copy->window_rect(r);
    report.control("window", r.left, r.top, r.right, r.bottom, copy->caption.c_str());
  }
  report.line("boxes shown");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  main_thread_id_record();
  WindowSettingsAccess access{setting_int, setting_double, ShotControlSettings<12>::flags};
  window_settings_access_set(&access);
  window_class_register_w(window_class_framework, nullptr, -1);
  message_handlers_install(RegisteredMessages{});
  // Every skin element its default colour (no skin is loaded here), so
  // that the window's client area is painted; the test's own colours follow.
  shot_skin_defaults();
  skin_element_surface(element_header_band_surface)->color_set(band_surface);
  skin_element_surface(element_header_band_text)->color_set(RGB(255, 255, 255));

  Boxes b;
  // Plain colours for the boxes' own elements (no skin is loaded).
  for (EditboxControl* box : {&b.single, &b.multi, static_cast<EditboxControl*>(&b.text)}) {
    skin_element_surface(box->background_element)->color_set(RGB(255, 255, 255));
    skin_element_surface(box->text_element)->color_set(RGB(0, 0, 0));
    skin_element_surface(box->highlight_background_element)->color_set(highlight);
    skin_element_surface(box->highlight_text_element)->color_set(RGB(255, 255, 255));
    skin_element_surface(box->focus_background_element)->color_set(RGB(255, 255, 255));
    skin_element_surface(box->focus_text_element)->color_set(RGB(0, 0, 0));
  }
  if (!b.w.create_with_style(0x3F)) return 3;
  window_main_handle_set(b.w.hwnd);
  MoveWindow(b.w.hwnd, 40, 40, 480, 380, TRUE);
  b.w.caption_set_w(L"Edit Box Test");
  ShowWindow(b.w.hwnd, SW_SHOW);

  b.single.label = String("Name:");
  b.single.window_set(&b.w);
  b.single.rect_set(Rect(20, 20, 420, 50));
  b.single.feature_button_copy_add(2);
  b.single.text_set("Copy me");
  b.single.shown_set(true);

  b.multi.multi_line_set(true);
  b.multi.word_wrap_set(false);
  b.multi.window_set(&b.w);
  b.multi.rect_set(Rect(20, 70, 300, 210));
  std::string lines;
  for (int i = 1; i <= 30; ++i)
    lines += "Line " + std::to_string(i) + (i % 3 == 0 ? " runs on well past the right edge of the box\n" : "\n");
  b.multi.text_set(lines.c_str());
  b.multi.shown_set(true);

  b.text.header.text_set("Band");
  b.text.window_set(&b.w);
  b.text.rect_set(Rect(20, 230, 420, 320));
  b.text.text_set("Read-only text under a band.");
  b.text.shown_set(true);

  SetForegroundWindow(b.w.hwnd);
  b.w.focus_to(&b.multi, true);
  b.multi.selection_set(0, 30);
  InvalidateRect(b.w.hwnd, nullptr, TRUE);
  UpdateWindow(b.w.hwnd);
  SetTimer(b.w.hwnd, report_timer, settle_ms, nullptr);
  SetTimer(b.w.hwnd, quit_timer, lifetime_ms, nullptr);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER && msg.wParam == report_timer) {
      KillTimer(b.w.hwnd, report_timer);
      report_write(b, argv[1]);
      continue;
    }
    if (msg.message == WM_TIMER && msg.wParam == quit_timer) break;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  b.single.window_set(nullptr);
  b.multi.window_set(nullptr);
  b.text.window_set(nullptr);
  return 0;
}
