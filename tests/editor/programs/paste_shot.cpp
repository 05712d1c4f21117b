// The Destructive Paste dialog on a real display, for the screenshot test:
// a CSV document with the focus in its second column, three columns of CSV
// text on the clipboard, and the dialog over the window with its preview,
// the cells the paste would overwrite marked. Writes "paste L T R B" (the
// dialog's client area on the screen), then "cells X0 Y0 X1 Y1 U0 V0 U1
// V1": a marked cell of the preview and an unmarked one of the same text,
// on the screen, once the dialog is painted. The dialog is cancelled once
// the runner reports its screen taken ("taken paste"); a generous limit
// ends it when the runner never answers.
#include <windows.h>

#include <cstdio>
#include <string>

#include "editor/csv_load_table.h"
#include "editor/csv_main_window.h"
#include "editor/csv_row_paste.h"
#include "editor/product_identity.h"
#include "qx/forms/forms_hooks.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/system/clipboard.h"
#include "qx/system/main_thread.h"
#include "qx/window/canvas.h"
#include "qx/window/message_handlers.h"
#include "qx/window/skin_colors.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"
#include "qx/window/window_class.h"
#include "qx/window/window_metrics.h"
#include "qx/window/window_settings.h"
#include "tests/support/screen_taken.h"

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

class PasteShotWindow : public CSV_MainWindow {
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

// A cell of the preview on the screen.
std::string cell_on_screen(FormDialog& dialog, TableControl& table, int row, int column) {
  Rect r = table.cell_rect(row, column);
  POINT a{r.left, r.top}, b{r.right, r.bottom};
  ClientToScreen(dialog.hwnd, &a);
  ClientToScreen(dialog.hwnd, &b);
  return std::to_string(a.x) + " " + std::to_string(a.y) + " " + std::to_string(b.x) + " " + std::to_string(b.y);
}

FormDialog* shown_dialog = nullptr;

// While the dialog runs its own loop: cancels it once its screen is taken.
void CALLBACK paste_poll(HWND hwnd, UINT, UINT_PTR id, DWORD) {
  static DWORD start = GetTickCount();
  if (!screen_taken(report_path, "paste") && GetTickCount() - start < give_up_ms) return;
  KillTimer(hwnd, id);
  if (shown_dialog) shown_dialog->command_post(form_command_cancel);
}

// The dialog reports itself once painted.
void paste_shown(FormDialog& dialog) {
  auto* paste = dynamic_cast<CSV_DestructivePasteDialog*>(&dialog);
  if (!paste) return;
  shown_dialog = &dialog;
  wait_until_active(dialog.hwnd);
  dialog.arrange();
  paint_now(dialog.hwnd);
  report_line("paste " + client_on_screen(dialog.hwnd));
  // Column 3 of the preview: "y1" pasted into its second row (marked),
  // the document's own "y1" in its first row (not marked).
  report_line("cells " + cell_on_screen(dialog, *paste->preview, paste->preview->row_at_position(1), 3) + " " +
              cell_on_screen(dialog, *paste->preview, paste->preview->row_at_position(0), 3));
  SetTimer(dialog.hwnd, poll_timer, poll_ms, paste_poll);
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
  PasteShotWindow w;
  if (!w.create_with_style(creation_default | creation_unicode)) return 3;
  MoveWindow(w.hwnd, 20, 20, 600, 440, TRUE);
  ShowWindow(w.hwnd, SW_SHOWNORMAL);
  SetForegroundWindow(w.hwnd);
  w.document_bar_create();
  // Every skin element its default colour (no skin is loaded here), then
  // the table's own.
  for (int i = 0; i < skin_element_count; ++i)
    if (const SkinColorElement* e = skin_element_info(i)) skin_element_surface(i)->color_set(e->default_color.value);
  skin_element_surface(element_table_background)->color_set(0xFFFFFF);
  skin_element_surface(element_table_text)->color_set(0x000000);
  skin_element_surface(element_window_background)->color_set(page_background);
  w.new_file_launches_create_column = false;
  w.document_new();
  CSV_TableControl& t = *w.current_table();
  for (const char* name : {"City", "Country", "Code", "Region", "Notes"}) t.column_add(name, csv_column_flags_8bit, 1.0);
  t.add_rows(5, 0);
  for (int r = 0; r < 5; ++r)
    for (int c = 1; c <= 5; ++c) t.cell_text_set(r, c, (std::string(1, static_cast<char>('a' + c - 1)) + std::to_string(r)).c_str());
  t.cell_text_set(0, 3, "y1");
  w.renumber_rows(0, 4);
  w.arrange();
  t.focus_cell_set(1, 2, 0);
  String text;
  text.assign_w(L"x1,y1,z1\r\nx2,y2,z2\r\n");
  clipboard_set_text_w(text, 0);
  csv_row_dialog_start_set(paste_shown);
  w.paste_rows(true);
  return 0;
}
