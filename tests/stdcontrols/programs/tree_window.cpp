// Shows a collapsable tree with connecting lines in a form window at 40,40
// of the screen for the tree's screenshot test: an expanded main branch
// with a picture and two children (the second current), and a collapsed
// one. Once painted it writes to the file named by its argument, one line
// each, in screen pixels and #RRGGBB colours:
//   plus L T R B COLOUR       the collapsed branch's furler square, the lines' colour
//   line X Y1 Y2              the connector of the expanded branch
//   current L T R B COLOUR    the current branch's label and its highlight
//   picture L T R B           the picture's square
//   background #RRGGBB
// and ends after 20 seconds.
#include <windows.h>

#include <cstdio>
#include <utility>

#include "qx/controls/form_window.h"
#include "qx/stdcontrols/tree_control.h"
#include "qx/system/main_thread.h"
#include "qx/window/dib_image.h"
#include "qx/window/message_handlers.h"
#include "qx/window/skin_colors.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"
#include "qx/window/window_class.h"
#include "qx/window/window_frame.h"
#include "qx/window/window_globals.h"
#include "qx/window/window_settings.h"
#include "tests/controls/shot_control_settings.h"
#include "tests/support/report_colour.h"
#include "tests/support/shot_report.h"
#include "tests/window/shot_setup.h"
#include "tests/window/shot_title.h"

namespace {

constexpr UINT_PTR quit_timer = 1;
constexpr UINT lifetime_ms = 20000;
constexpr int picture_side = 16;

Rect on_screen(HWND hwnd, const TreeControl& tree, const Rect& content) {
  int ox = tree.content_rect.left - tree.scroll_x, oy = tree.content_rect.top - tree.scroll_y;
  POINT a{content.left + ox, content.top + oy}, b{content.right + ox, content.bottom + oy};
  ClientToScreen(hwnd, &a);
  ClientToScreen(hwnd, &b);
  return Rect(a.x, a.y, b.x, b.y);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  main_thread_id_record();
  window_settings_access_set(&ShotControlSettings<12>::access());
  window_class_register_w(window_class_framework, nullptr, -1);
  message_handlers_install(RegisteredMessages{});
  // Every skin element its default colour (no skin is loaded here), so
  // that the window's client area is painted; the test's own colours follow.
  shot_skin_defaults();
  const std::pair<int, uint32_t> colours[] = {{element_tree_background, 0xFFFFFF},
                                              {element_tree_text, 0x000000},
                                              {element_tree_furler_background, 0xFFFFFF},
                                              {element_highlight2_background, 0xFF0000}};
  for (const auto& c : colours) skin_element_surface(c.first)->color_set(c.second);
  DIB_Image image;
  image.create(picture_side, picture_side, 24);
  for (int y = 0; y < picture_side; ++y)
    for (int x = 0; x < picture_side; ++x) image.pixel_set(x, y, 0x00FF00);
  Picture picture;
  picture.image_set(image);

  FormWindow w;
  if (!w.create_with_style(0x3F)) return 3;
  window_main_handle_set(w.hwnd);
  MoveWindow(w.hwnd, 40, 40, 400, 300, TRUE);
  w.caption_set_w(L"Tree Test");
  ShowWindow(w.hwnd, SW_SHOW);
  TreeControl tree;
  tree.collapsable = 1;
  tree.linkage_lines_mode = 2;
  tree.window_set(&w);
  tree.rect_set(Rect(20, 20, 300, 220));
  tree.shown_set(true);
  TreeControlBranch* open = tree.branch_add("Expanded", nullptr, tree_add_unfurled, nullptr);
  open->image = &picture;
  tree.branch_add("First child", open, 0, nullptr);
  TreeControlBranch* second = tree.branch_add("Second child", open, 0, nullptr);
  TreeControlBranch* closed = tree.branch_add("Collapsed", nullptr, 0, nullptr);
  tree.branch_add("Hidden", closed, 0, nullptr);
  tree.select_branch(second, tree_select_silent, 0);
  tree.layout_branches();
  SetForegroundWindow(w.hwnd);
  InvalidateRect(w.hwnd, nullptr, TRUE);
  UpdateWindow(w.hwnd);

  auto square_of = [&](const TreeControlBranch* b) {
    int top = std::max((b->rect.top + b->rect.bottom) / 2 - tree.furler_width / 2, tree.label_padding_px.top);
    return Rect(b->rect.left + tree.furler_margin, top + tree.furler_margin,
                b->rect.left + tree.furler_width - 1 - tree.furler_margin,
                top + tree.furler_width - 1 - tree.furler_margin);
  };
  Rect plus = on_screen(w.hwnd, tree, square_of(closed));
  Rect open_square = square_of(open);
  int line_x = (open_square.left + open_square.right) / 2;
  Rect line = on_screen(w.hwnd, tree,
                        Rect(line_x, open_square.bottom + 2, line_x, second->rect.top + second->row_height / 2 - 1));
  Rect label = on_screen(w.hwnd, tree, Rect(second->rect.left + tree.furler_width, second->rect.top,
                                            second->rect.right, second->rect.bottom));
  int px = open->rect.left + tree.furler_width + tree.label_padding_px.left;
  int py = open->rect.top + tree.label_padding_px.top;
  Rect pic = on_screen(w.hwnd, tree, Rect(px, py, px + open->text_height - 1, py + open->text_height - 1));
  if (FILE* f = std::fopen(argv[1], "wb")) {
    std::fprintf(f, "plus %d %d %d %d #%06X\n", plus.left, plus.top, plus.right, plus.bottom, report_rgb(tree.text_color));
    std::fprintf(f, "line %d %d %d\n", line.left, line.top, line.bottom);
    std::fprintf(f, "current %d %d %d %d #%06X\n", label.left, label.top, label.right, label.bottom,
                 report_rgb(control_element_color(element_highlight2_background).value));
    std::fprintf(f, "picture %d %d %d %d\n", pic.left, pic.top, pic.right, pic.bottom);
    std::fprintf(f, "background #%06X\n", report_rgb(control_element_color(element_tree_background).value));
    std::fclose(f);
  }
  shot_report_title(ShotReport(argv[1]), "window", w);
  SetTimer(w.hwnd, quit_timer, lifetime_ms, nullptr);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER && msg.wParam == quit_timer) break;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  tree.window_set(nullptr);
  return 0;
}
