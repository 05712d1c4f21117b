// The CSV main window on a real display, for the screenshot test: a
// document in the multiline editing mode, then Ctrl+R typed into the
// multiline editor opens the Search and Replace window over it. Writes
// "search L T R B" (the window's client area on the screen) once it is
// painted, and "texts CAPTION|SEARCH|BEGIN|GROUPS" (its caption, the search
// field's text, the Begin button's caption and the group captions). The
// window is cancelled once the runner reports its screen taken ("taken
// search" in the report file); a generous limit ends it when the runner
// never answers.
#include <windows.h>

#include <cstdio>
#include <string>

#include "editor/csv_main_window.h"
#include "editor/product_identity.h"
#include "qx/controls/button.h"
#include "qx/controls/group_box.h"
#include "qx/forms/forms_hooks.h"
#include "qx/forms/search_replace_window.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/system/main_thread.h"
#include "qx/window/canvas.h"
#include "qx/window/message_handlers.h"
#include "qx/window/skin_colors.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"
#include "qx/window/window_class.h"
#include "qx/window/window_metrics.h"
#include "qx/window/window_settings.h"
#include "qx/window/keyboard_input.h"

namespace {

constexpr UINT_PTR poll_timer = 1;
constexpr UINT poll_ms = 200;
constexpr DWORD give_up_ms = 300000;
constexpr DWORD activation_wait_ms = 60000;
constexpr DWORD key_wait_ms = 8000;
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

void pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

void wait_until_active(HWND hwnd) {
  DWORD start = GetTickCount();
  while (GetForegroundWindow() != hwnd && GetTickCount() - start < activation_wait_ms) {
    SetForegroundWindow(hwnd);
    pump();
    Sleep(poll_ms / 4);
  }
  pump();
}

// Ctrl+R as typed on the keyboard.
void type_ctrl_r() {
  INPUT keys[4]{};
  for (INPUT& k : keys) k.type = INPUT_KEYBOARD;
  keys[0].ki.wVk = VK_CONTROL;
  keys[1].ki.wVk = 'R';
  keys[2].ki.wVk = 'R';
  keys[2].ki.dwFlags = KEYEVENTF_KEYUP;
  keys[3].ki.wVk = VK_CONTROL;
  keys[3].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(4, keys, sizeof(INPUT));
}

SearchReplaceWindow* shown_window = nullptr;

void CALLBACK search_poll(HWND hwnd, UINT, UINT_PTR id, DWORD) {
  static DWORD start = GetTickCount();
  if (!screen_taken("search") && GetTickCount() - start < give_up_ms) return;
  KillTimer(hwnd, id);
  if (shown_window) shown_window->command_post(form_command_cancel);
}

std::string groups_of(SearchReplaceWindow& w) {
  std::string out;
  for (int i = 0; i < w.form.count(); ++i) {
    auto* group = dynamic_cast<GroupboxControl*>(w.form.control_at(i));
    if (!group) continue;
    if (!out.empty()) out += ",";
    out += group->text_get().c_str();
  }
  return out;
}

// The window reports itself once painted.
void search_shown(SearchReplaceWindow& w) {
  shown_window = &w;
  paint_now(w.hwnd);
  report_line("texts " + std::string(w.caption.c_str()) + "|" + w.search_box->text_get().c_str() + "|" +
              w.begin_button->text_get().c_str() + "|" + groups_of(w));
  report_line("search " + client_on_screen(w.hwnd));
  SetTimer(w.hwnd, poll_timer, poll_ms, search_poll);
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
  MoveWindow(w.hwnd, 20, 20, 600, 440, TRUE);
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
  t.add_rows(3, 0);
  for (int r = 0; r < 3; ++r) {
    t.cell_text_set(r, 1, ("item " + std::to_string(r + 1)).c_str());
    t.cell_text_set(r, 2, "first line\r\nsecond line");
  }
  w.renumber_rows(0, 2);
  w.arrange();
  t.focus_cell_set(1, 2, 0);
  w.edit_mode_set(csv_mode_multiline);
  wait_until_active(w.hwnd);
  // "second" selected in the editor becomes the search text.
  EditboxControl& editor = w.current_document()->editor;
  editor.focus_set(true);
  const int at = editor.text_mode() == editbox_mode_utf16 ? editor.layout.text.find_w(L"second")
                                                           : editor.layout.text.find("second");
  editor.selection_set(at, at + 6);
  paint_now(w.hwnd);
  SearchReplaceWindow::start_script = search_shown;
  type_ctrl_r();
  DWORD start = GetTickCount();
  MSG msg;
  // When the typed keys do not reach the editor (the display's input), the
  // editor's own key handling gets Ctrl+R.
  while (!shown_window && GetTickCount() - start < key_wait_ms) {
    pump();
    Sleep(poll_ms / 4);
  }
  if (!shown_window) {
    report_line(std::string("keys-not-delivered focus=") + (editor.has_focus() ? "editor" : "elsewhere") +
                " foreground=" + (GetForegroundWindow() == w.hwnd ? "main" : "other"));
    editor.key_down('R', input_ctrl);
  }
  while (!screen_taken("search") && GetTickCount() - start < give_up_ms) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(poll_ms / 4);
  }
  pump();
  return 0;
}
