// Shows a window at 40,40 of the screen with a tree panel of three branches
// ("General", "Display", "Files\\Recent") and a splitter, and a status bar
// along the bottom, for the tree panel's and status bar's screenshot test.
// The "Display" branch is selected; its controls are a coloured patch and
// an edit box. In screen pixels and #RRGGBB colours it writes:
//   tree L T R B                the branch tree
//   splitter L T R B            the splitter
//   patch L T R B COLOUR        the selected branch's patch
//   bar L T R B COLOUR          the status bar and its background colour
//   pane L T R B                the bar's first pane
//   fixed L T R B               its second pane, fixed, showing "Panel"
// then opens a popup menu whose first option is hot and writes
//   menu TEXT                   the first pane's text, read back
// and, once that screen is taken, closes the menu, starts a keystroke macro
// recording in the edit box (Ctrl+Shift+R) and writes
//   macro TEXT                  the first pane's text, read back
// It ends once that screen is taken.
#include <windows.h>

#include <cstdio>
#include <string>

#include "qx/composite/composite_install.h"
#include "qx/composite/tree_panel.h"
#include "qx/controls/menu_window.h"
#include "qx/controls/status_bar.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_macros.h"
#include "qx/system/display_metrics.h"
#include "qx/system/main_thread.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/message_handlers.h"
#include "qx/window/popup_menu.h"
#include "qx/window/skin_colors.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"
#include "qx/window/window_class.h"
#include "qx/window/window_globals.h"
#include "qx/window/window_settings.h"
#include "tests/controls/shot_control_settings.h"
#include "tests/support/report_colour.h"
#include "tests/support/screen_taken.h"
#include "tests/support/shot_report.h"
#include "tests/window/shot_setup.h"
#include "tests/window/shot_title.h"

namespace {

constexpr int open_command = 701;
constexpr uint32_t patch_colour = 0x3080E0;  // BGR
constexpr uint32_t bar_colour = 0xD8E8F0;    // BGR
constexpr int bar_background_element = 0;

ShotReport shot;

class Patch : public Control {
 public:
  void draw(Canvas& canvas) override { canvas.rect_fill(rect, patch_colour); }
};

std::string narrow(const String& wide) {
  std::string out;
  for (int i = 0; i < wide.length_w(); ++i) out += static_cast<char>(wide.c_str_w()[i]);
  return out;
}

std::string screen_rect(HWND hwnd, const Rect& r) {
  return ShotReport::rect_on_screen(hwnd, RECT{r.left, r.top, r.right, r.bottom});
}

class Owner : public FormWindow {
 public:
  StatusBar bar;
  TreePanelControl panel;
  Patch patch;
  EditboxControl box;
};

Owner* owner_window = nullptr;

// Inside the popup's loop: the first option hot, its description shown,
// the screen taken, the menu closed.
void CALLBACK menu_script(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  WindowBase* w = popup_menu_window_get();
  if (!MenuWindow::is_menu_window(w)) return;
  auto* mw = static_cast<MenuWindow*>(w);
  mw->hot_set(0);
  shot_paint_now(owner_window->bar.hwnd);
  shot.line("menu " + narrow(owner_window->bar.pane_get(0)->text));
  shot.wait_taken("menu");
  mw->close();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  shot.path_set(argv[1]);
  main_thread_id_record();
  screen_caps_refresh();
  window_settings_access_set(&ShotControlSettings<11>::access());
  window_class_register_w(window_class_framework, nullptr, -1);
  window_class_register(window_class_menu, nullptr, 0x20023);
  message_handlers_install(RegisteredMessages{});
  controls_hooks_install();
  composite_install();
  shot_skin_defaults();
  skin_element_surface(bar_background_element)->color_set(bar_colour);

  Owner w;
  owner_window = &w;
  if (!w.create_with_style(creation_default)) return 3;
  window_main_handle_set(w.hwnd);
  MoveWindow(w.hwnd, 40, 40, 560, 400, TRUE);
  w.caption_set_w(L"Tree Panel Test");
  ShowWindow(w.hwnd, SW_SHOW);
  if (!w.bar.create(&w)) return 4;
  w.status_bar = &w.bar;
  w.content_rect_dirty();
  Rect content = w.content_rect_get();
  w.bar.command_text_set(open_command, "Opens a file from the disk.");
  // A second, fixed pane from x 420 to the end, with a text of its own.
  const int32_t rights[] = {419, status_pane_to_end};
  const uint32_t pane_flags[] = {0, status_pane_fixed};
  w.bar.panes_set(rights, pane_flags, 2);
  w.bar.pane_get(1)->text.assign_w(L"Panel");

  TreePanelControl& panel = w.panel;
  panel.slide_mode = tree_panel_slide_never;
  TreeControlBranch* general = panel.branch_add(nullptr, "General", "", nullptr, nullptr);
  TreeControlBranch* display = panel.branch_add(nullptr, "Display", "", nullptr, nullptr);
  panel.branch_add(nullptr, "Files\\Recent", "", nullptr, nullptr);
  (void)general;
  panel.branch_controls_add(display, &w.patch, 0u, &w.box, static_cast<uint32_t>(arrange_new_row), nullptr);
  panel.tree.select_branch(display, tree_panel_select_no_slide, tree_change_plain);
  panel.window_set(&w);
  panel.rect_set(Rect(content.left + 10, content.top + 10, content.right - 10, content.bottom - 10));
  panel.shown_set(true);
  panel.tree.expand_with_ancestors(panel.tree.find_path("Files\\Recent", 0));
  SetForegroundWindow(w.hwnd);
  shot_paint_now(w.hwnd);
  shot_pump();
  shot_paint_now(w.hwnd);

  shot_report_title(shot, "menu", w);
  shot.line("tree " + screen_rect(w.hwnd, panel.tree.rect));
  shot.line("splitter " + screen_rect(w.hwnd, panel.splitter.rect));
  char colour[16];
  std::snprintf(colour, sizeof colour, "#%06X", report_rgb(patch_colour));
  shot.line("patch " + screen_rect(w.hwnd, w.patch.rect) + " " + colour);
  RECT bar_rect{};
  GetWindowRect(w.bar.hwnd, &bar_rect);
  std::snprintf(colour, sizeof colour, "#%06X", report_rgb(bar_colour));
  shot.line("bar " + std::to_string(bar_rect.left) + " " + std::to_string(bar_rect.top) + " " +
            std::to_string(bar_rect.right - 1) + " " + std::to_string(bar_rect.bottom - 1) + " " + colour);
  shot.line("pane " + screen_rect(w.bar.hwnd, w.bar.pane_rect(0)));
  shot.line("fixed " + screen_rect(w.bar.hwnd, w.bar.pane_rect(1)));

  // The menu opens at the window's top right, away from the bar, and
  // reaches out of the window (a popup wholly inside a window of its own
  // process stays black under Wine's X11 driver).
  Menu menu;
  menu.item_add("Open", open_command);
  menu.item_add("Close", open_command + 1);
  SetTimer(nullptr, 0, 300, menu_script);
  w.popup_menu_at_point(Point(bar_rect.right - 40, bar_rect.top - 300), &menu, 0, nullptr);
  shot_pump();

  w.focus_to(&w.box, false);
  w.box.key_down('R', input_ctrl | input_shift);
  shot_paint_now(w.bar.hwnd);
  shot.line("macro " + narrow(w.bar.pane_get(0)->text));
  shot.wait_taken("macro");
  editbox_macro_recording_reset();
  w.status_bar = nullptr;
  return 0;
}
