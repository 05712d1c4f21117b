// The CSV main window on a real display, for the screenshot test: first a
// document in the multiline editing mode (the table above, the splitter,
// the editor with the focus cell's text), then the Preferences dialog over
// it. Writes "multiline L T R B SPLIT_TOP EDITOR_TOP" (the client area on
// the screen and where the splitter and the editor begin) and later
// "preferences L T R B" (the dialog's client area), each once that state
// is painted. It moves on only when the screenshot runner reports the
// state's screen taken ("taken STATE" in the report file), not after a
// guessed time: on a loaded machine the runner may take many seconds. The
// dialog is cancelled once its screen is taken and the program then ends;
// a generous limit ends it when the runner never answers.
#include <windows.h>

#include <cstdio>
#include <string>

#include "editor/csv_main_window.h"
#include "editor/csv_preferences.h"
#include "editor/product_identity.h"
#include "qx/forms/forms_hooks.h"
#include "qx/system/main_thread.h"
#include "qx/window/canvas.h"
#include "qx/window/message_handlers.h"
#include "qx/window/skin_colors.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"
#include "qx/window/window_class.h"
#include "qx/window/window_metrics.h"
#include "qx/window/window_settings.h"

namespace {

constexpr UINT_PTR poll_timer = 1;
constexpr UINT poll_ms = 200;
// Only a guard against a runner that never answers.
constexpr DWORD give_up_ms = 300000;
constexpr DWORD activation_wait_ms = 60000;
constexpr uint32_t page_background = 0xF0F0F0;

const char* report_path = nullptr;

int setting_int(int index) { return index == setting_control_font_size ? 12 : 0; }
double setting_double(int index) { return index == setting_gap_factor ? 1.0 : setting_int(index); }
uint32_t setting_flags(int) { return 0; }

class ShotWindow : public CSV_MainWindow {
 public:
  String settings_folder() override { return String(); }
  void paint_content(Canvas& canvas) override {
    canvas.rect_fill(client_rect_logical(), page_background);
    CSV_MainWindow::paint_content(canvas);
  }
};

void report_line(const std::string& line) {
  if (FILE* f = std::fopen(report_path, "ab")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

// Whether the runner has taken the screen of a state.
bool screen_taken(const std::string& state) {
  FILE* f = std::fopen(report_path, "rb");
  if (!f) return false;
  std::string text;
  char buffer[512];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  std::fclose(f);
  return text.find("taken " + state + "\n") != std::string::npos;
}

// Paints the window and everything over it now, and lets the display have it.
void paint_now(HWND hwnd) {
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  GdiFlush();
}

std::string client_on_screen(HWND hwnd) {
  RECT client{};
  GetClientRect(hwnd, &client);
  POINT top_left{0, 0};
  ClientToScreen(hwnd, &top_left);
  return std::to_string(top_left.x) + " " + std::to_string(top_left.y) + " " +
         std::to_string(top_left.x + client.right) + " " + std::to_string(top_left.y + client.bottom);
}

void pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// An inactive window draws its colours dimmed: wait until the desktop made
// it the active one (at once when idle, later under load).
void wait_until_active(HWND hwnd) {
  DWORD start = GetTickCount();
  while (GetForegroundWindow() != hwnd && GetTickCount() - start < activation_wait_ms) {
    SetForegroundWindow(hwnd);
    pump();
    Sleep(poll_ms / 4);
  }
  pump();
}

void report_multiline(ShotWindow& w) {
  wait_until_active(w.hwnd);
  w.arrange();
  paint_now(w.hwnd);
  CSV_Instance& d = *w.current_document();
  report_line("multiline " + client_on_screen(w.hwnd) + " " + std::to_string(d.splitter.rect.top) + " " +
              std::to_string(d.editor.rect.top));
}

CSV_PreferencesDialog* shown_dialog = nullptr;

// While the dialog runs its own loop: cancels it once its screen is taken.
void CALLBACK preferences_poll(HWND hwnd, UINT, UINT_PTR id, DWORD) {
  static DWORD start = GetTickCount();
  if (!screen_taken("preferences") && GetTickCount() - start < give_up_ms) return;
  KillTimer(hwnd, id);
  if (shown_dialog) shown_dialog->command_post(form_command_cancel);
}

// The dialog reports itself once painted.
void preferences_shown(CSV_PreferencesDialog& dialog) {
  shown_dialog = &dialog;
  paint_now(dialog.hwnd);
  report_line("preferences " + client_on_screen(dialog.hwnd));
  SetTimer(dialog.hwnd, poll_timer, poll_ms, preferences_poll);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  report_path = argv[1];
  main_thread_id_record();
  WindowSettingsAccess access{setting_int, setting_double, setting_flags};
  window_settings_access_set(&access);
  window_class_register_w(window_class_framework, nullptr, -1);
  window_class_register(window_class_menu, nullptr, 0x20023);
  message_handlers_install(RegisteredMessages{});
  window_metrics_refresh();
  forms_hooks_install();
  product_identity_set();
  ShotWindow w;
  if (!w.create_with_style(creation_default | creation_unicode)) return 3;
  MoveWindow(w.hwnd, 40, 40, 560, 400, TRUE);
  ShowWindow(w.hwnd, SW_SHOWNORMAL);
  SetForegroundWindow(w.hwnd);
  w.document_bar_create();
  // Every skin element its default colour (no skin is loaded here), then
  // the table's and the editors' own.
  for (int i = 0; i < skin_element_count; ++i)
    if (const SkinColorElement* e = skin_element_info(i)) skin_element_surface(i)->color_set(e->default_color.value);
  skin_element_surface(element_table_background)->color_set(0xFFFFFF);
  skin_element_surface(element_table_text)->color_set(0x000000);
  skin_element_surface(element_editbox_background)->color_set(0xFFFFFF);
  skin_element_surface(element_editbox_text)->color_set(0x000000);
  skin_element_surface(element_window_background)->color_set(page_background);
  w.new_file_launches_create_column = false;
  w.document_new();
  CSV_TableControl& t = *w.current_table();
  t.column_add("Name", csv_column_flags_8bit, 1.0);
  t.column_add("Notes", csv_column_flags_8bit, 1.0);
  t.add_rows(4, 0);
  for (int r = 0; r < 4; ++r) {
    t.cell_text_set(r, 1, ("item " + std::to_string(r + 1)).c_str());
    t.cell_text_set(r, 2, "first line\r\nsecond line");
  }
  w.renumber_rows(0, 3);
  w.arrange();
  t.focus_cell_set(1, 2, 0);
  w.edit_mode_set(csv_mode_multiline);
  report_multiline(w);
  csv_preferences_start_set(preferences_shown);
  SetTimer(w.hwnd, poll_timer, poll_ms, nullptr);
  DWORD start = GetTickCount();
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER && msg.hwnd == w.hwnd && msg.wParam == poll_timer) {
      bool late = GetTickCount() - start >= give_up_ms;
      if (!screen_taken("multiline") && !late) continue;
      KillTimer(w.hwnd, poll_timer);
      // Runs until the dialog's screen is taken (preferences_poll).
      w.run_preferences();
      shown_dialog = nullptr;
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
