// The CSV main window on a real display, for the screenshot test: a
// document with four columns, then Table > Column settings opens the
// Column Settings dialog over it. Writes "settings L T R B" (the dialog's
// client area on the screen) once it is painted, and "texts CAPTION|
// HEADINGS|ROWS|BUTTONS" (its caption, the settings table's column
// headings, each row's name, sort method, alignment and marks as
// name/sort/alignment/hidden/no-export/no-print, and the button captions,
// each list joined by commas). The dialog is cancelled once the runner
// reports its screen taken ("taken settings" in the report file); a
// generous limit ends it when the runner never answers.
#include <windows.h>

#include <cstdio>
#include <string>

#include "editor/csv_column_dialogs.h"
#include "editor/csv_column_tool_dialogs.h"
#include "editor/csv_load_table.h"
#include "editor/csv_main_window.h"
#include "editor/product_identity.h"
#include "qx/controls/button.h"
#include "qx/forms/forms_hooks.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/table_control.h"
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
constexpr DWORD give_up_ms = 300000;
constexpr DWORD activation_wait_ms = 60000;
constexpr int settle_ticks = 5;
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

Dialog* shown_dialog = nullptr;
bool reported = false;

// The first tick comes once the dialog's own loop runs: it is painted and
// reported; later ticks wait for the runner's screen.
void CALLBACK settings_poll(HWND hwnd, UINT, UINT_PTR id, DWORD) {
  static DWORD start = GetTickCount();
  static int ticks = 0;
  if (!reported && shown_dialog) {
    // A few ticks for the desktop to show the new window, painted again.
    paint_now(hwnd);
    if (++ticks < settle_ticks) return;
    reported = true;
    report_line("settings " + client_on_screen(hwnd));
    return;
  }
  if (!screen_taken("settings") && GetTickCount() - start < give_up_ms) return;
  KillTimer(hwnd, id);
  if (shown_dialog) shown_dialog->command_post(form_command_cancel);
}

std::string narrow_of(const String& w) {
  std::string out;
  for (int i = 0; i < w.length_w(); ++i) out += static_cast<char>(w.c_str_w()[i]);
  return out;
}

// The caption, the table's headings and rows, and the buttons.
std::string texts_of(Dialog& d) {
  std::string headings, rows, buttons;
  if (auto* s = dynamic_cast<CSV_ColumnSettingsDialog*>(&d)) {
    TableControl& t = *s->table;
    for (int c = 0; c < t.column_count(); ++c) headings += (c ? "," : "") + narrow_of(t.column_name_w(c));
    for (int r = 0; r < t.row_count(); ++r) {
      std::string row = narrow_of(t.cell_text_w(r, 0));
      for (int c = 1; c < t.column_count(); ++c) row += "/" + std::string(t.cell_text(r, c).c_str());
      rows += (r ? "," : "") + row;
    }
  }
  for (int i = 0; i < d.form.count(); ++i) {
    Control* c = d.form.control_at(i);
    if (!dynamic_cast<ButtonControl*>(c)) continue;
    std::string text(c->text_get().c_str(), c->text_get().length);
    if (!text.empty()) buttons += (buttons.empty() ? "" : ",") + text;
  }
  return std::string(d.caption.c_str()) + "|" + headings + "|" + rows + "|" + buttons;
}

void dialog_shown(Dialog& d) {
  shown_dialog = &d;
  paint_now(d.hwnd);
  report_line("texts " + texts_of(d));
  SetTimer(d.hwnd, poll_timer, poll_ms * 2, settings_poll);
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
  // Smaller than the dialog: in the virtual desktop a dialog lying over an
  // owner of nearly its own size was seen left unpainted.
  MoveWindow(w.hwnd, 10, 10, 420, 300, TRUE);
  ShowWindow(w.hwnd, SW_SHOWNORMAL);
  SetForegroundWindow(w.hwnd);
  w.document_bar_create();
  // Every skin element its default colour (no skin is loaded here).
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
  const char* names[] = {"Name", "Price", "Stock", "Notes"};
  const char* cells[2][4] = {{"apple", "1.20", "40", "red"}, {"pear", "0.90", "12", "green"}};
  for (const char* name : names) t.column_add(name, csv_column_flags_8bit, 1.0);
  t.add_rows(2, 0);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 4; ++c) t.cell_text_set(r, c + 1, cells[r][c]);
  // Settings of their own to show: right-aligned prices, notes not printed.
  t.column_alignment_set(2, TABLE_ALIGN_RIGHT);
  t.column_not_printed_set(4, true);
  t.focus_cell_set(0, 2, 0);
  w.renumber_rows(0, 1);
  w.arrange();
  csv_column_dialog_start_set(dialog_shown);
  // The window shown and painted first; the command then comes through the
  // message loop as a menu choice would.
  MSG msg;
  DWORD start = GetTickCount();
  while (GetForegroundWindow() != w.hwnd && GetTickCount() - start < activation_wait_ms) {
    SetForegroundWindow(w.hwnd);
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    Sleep(poll_ms / 4);
  }
  paint_now(w.hwnd);
  PostMessageW(w.hwnd, WM_COMMAND, command_column_settings, 0);
  while (!screen_taken("settings") && GetTickCount() - start < give_up_ms) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(poll_ms / 4);
  }
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  return 0;
}
