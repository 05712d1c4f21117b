// Shows a Dialog compiled from form text with a file chooser ("filespec=4")
// and a folder chooser ("dirspec") on a real display, for the choosers'
// screenshot test, then opens the file chooser's context menu. The skin
// elements are plain colours and the settings pinned (no skin is loaded
// here). It writes to the file named by its argument, in screen pixels:
//   title, caption, control shown ...  the dialog's own text, where it is
//                        drawn, and each chooser with its text
//   browse shown L T R B the Browse buttons of the two choosers
//   shown                the dialog is on screen
//   entry TEXT           the file chooser's menu entries, in order
//   menu L T R B         the popup-menu window once it shows
// The window is shorter than the menu: under Wine's X11 driver a popup
// lying wholly inside a shown window of its own process stays black on
// the screen, so the menu stands out below the window. Once the menu's
// screen is taken it closes the menu and the dialog.
#include <windows.h>

#include <climits>
#include <cstdio>
#include <string>

#include "qx/composite/file_chooser.h"
#include "qx/composite/folder_chooser.h"
#include "qx/core/string_stream.h"
#include "qx/forms/dialog.h"
#include "qx/forms/forms_hooks.h"
#include "qx/system/display_metrics.h"
#include "qx/system/main_thread.h"
#include "qx/window/key_tables.h"
#include "qx/window/menu.h"
#include "qx/window/message_handlers.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"
#include "qx/window/window_class.h"
#include "qx/window/window_globals.h"
#include "qx/window/window_settings.h"
#include "tests/composite/shot_controls.h"
#include "tests/support/screen_taken.h"
#include "tests/support/shot_report.h"
#include "tests/forms/shot_forms_start.h"
#include "tests/window/shot_setup.h"
#include "tests/window/shot_title.h"

namespace {

constexpr UINT_PTR step_timer = 0x7301;
constexpr UINT step_ms = 300;
constexpr DWORD poll_ms = 100;
constexpr DWORD wait_limit_ms = 120000;
constexpr DWORD menu_settle_ms = 600;
// The window's size while the menu is shown: shorter than the menu.
constexpr int window_width = 520;
constexpr int window_height = 150;
constexpr uint32_t background_colour = 0x30A0D0;  // BGR
constexpr uint32_t edit_colour = 0xF0E0C0;        // BGR
constexpr const char* form_text =
    "edit{filespec=4; label='Page: '; text='C:\\web\\index.htm'}; edit{dirspec; label='Folder: '; text='C:\\web'}";

ShotReport shot;

using Settings = ShotFormsSettings<11>;

std::string rect_line(const RECT& r) {
  return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right - 1) + " " +
         std::to_string(r.bottom - 1);
}

HWND open_menu() {
  HWND menu = FindWindowW(L"Quillox Menu", nullptr);
  return menu && IsWindowVisible(menu) ? menu : nullptr;
}

// Reports the menu once it shows, waits for its screen, then closes it
// with Escape and the dialog after it.
DWORD WINAPI menu_watch(void* dialog_hwnd) {
  HWND menu = nullptr;
  for (DWORD waited = 0; waited < wait_limit_ms && !(menu = open_menu()); waited += poll_ms) Sleep(poll_ms);
  if (menu) {
    Sleep(menu_settle_ms);
    RECT r{};
    GetWindowRect(menu, &r);
    shot.line("menu " + rect_line(r));
    for (DWORD waited = 0; waited < 300000 && !shot.taken("menu"); waited += poll_ms) Sleep(poll_ms);
  }
  PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
  Sleep(step_ms);
  PostMessageW(static_cast<HWND>(dialog_hwnd), WM_CLOSE, 0, 0);
  return 0;
}

class ChooserDialog : public Dialog {
 public:
  bool menu_started = false;

  FileChooserControl* file_chooser() { return dynamic_cast<FileChooserControl*>(form.control_at(0)); }
  FolderChooserControl* folder_chooser() { return dynamic_cast<FolderChooserControl*>(form.control_at(1)); }

  void on_modal_start() override {
    MoveWindow(hwnd, 40, 40, window_width, window_height, TRUE);
    SetForegroundWindow(hwnd);
    shot_paint_now(hwnd);
    shot_report_title(shot, "shown", *this);
    Control* choosers[] = {file_chooser(), folder_chooser()};
    ButtonControl* buttons[] = {file_chooser() ? file_chooser()->browse_button : nullptr,
                                folder_chooser() ? folder_chooser()->browse_button : nullptr};
    for (int i = 0; i < 2; ++i) {
      if (!choosers[i] || !buttons[i]) continue;
      EditboxControl* box = static_cast<EditboxControl*>(choosers[i]->as_editbox());
      Rect text = box->text_rect;
      Rect outer;
      choosers[i]->window_rect(outer);
      text.offset(outer.left - choosers[i]->rect.left, outer.top - choosers[i]->rect.top);
      shot.control("shown", text.left, text.top, text.right, text.bottom, shot_caption(box->text()));
      Rect b;
      buttons[i]->window_rect(b);
      shot.line("browse shown " + std::to_string(b.left) + " " + std::to_string(b.top) + " " +
                std::to_string(b.right) + " " + std::to_string(b.bottom));
    }
    shot.line("shown");
    SetTimer(hwnd, step_timer, step_ms, nullptr);
  }

  void on_timer(UINT_PTR id) override {
    if (id != step_timer) return Dialog::on_timer(id);
    if (menu_started || !shot.taken("shown")) return;
    menu_started = true;
    KillTimer(hwnd, step_timer);
    FileChooserControl* chooser = file_chooser();
    if (!chooser) {
      close(close_no_ask);
      return;
    }
    // The entries as the menu will hold them.
    Menu built;
    if (chooser->context_menu_build(built, 1, Point(INT_MIN, INT_MIN)))
      for (int i = 0; i < built.count(); ++i)
        if (!built.option_at(i)->is_separator())
          shot.line("entry " + std::string(built.option_at(i)->text.c_str()));
    CloseHandle(CreateThread(nullptr, 0, menu_watch, hwnd, 0, nullptr));
    control_focus(chooser);
    chooser->context_menu_popup(Rect(INT_MIN, INT_MIN, INT_MIN, INT_MIN), 0);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  shot.path_set(argv[1]);
  WindowSettingsStore store;
  shot_forms_start<Settings>(store, background_colour, edit_colour);

  ChooserDialog d;
  d.no_state_exchange = true;
  StringStream text;
  text.text.append(form_text);
  if (!d.add_form(text, nullptr, nullptr)) return 3;
  d.run_modal(nullptr, "Choosers");
  shot.line("done");
  return 0;
}
