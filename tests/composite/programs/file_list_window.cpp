// Shows a window at 40,40 of the screen with a file list of three lines
// (three files of set sizes in a folder of the program's own) and a colour
// chooser, for the file list's and the colour chooser's screenshot test.
// The skin elements take their default colours and the settings are pinned
// (no skin is loaded here). It writes to the file named by its argument, in
// screen pixels and #RRGGBB colours, one state after the other, each once
// the screen of the one before was taken:
//   listbox L T R B         the file list, with "line N TEXT" for its lines
//   swatch L T R B COLOUR   the colour chooser's swatch and its colour
//   list                    the window with both controls is on screen
//   report L T R B          the "Preview List" report window, with
//                           "reportline N TEXT" for the report's lines
//   menu L T R B            the colour chooser's menu
// The report and the menu run modally; a thread of the program's own
// watches for them, reports them and closes them once their screens are
// taken.
#include <windows.h>

#include <climits>
#include <cstdio>
#include <string>

#include "qx/composite/color_chooser.h"
#include "qx/composite/file_list.h"
#include "qx/controls/form_window.h"
#include "qx/controls/menu_window.h"
#include "qx/core/string.h"
#include "qx/stdcontrols/stdcontrols_install.h"
#include "qx/system/display_metrics.h"
#include "qx/window/window_globals.h"
#include "tests/controls/shot_control_settings.h"
#include "tests/support/report_colour.h"
#include "tests/support/shot_report.h"
#include "tests/window/shot_setup.h"
#include "tests/window/shot_title.h"

namespace {

constexpr UINT_PTR step_timer = 0x7201;
constexpr UINT step_ms = 200;
constexpr DWORD lifetime_ms = 300000;  // only a guard against a runner that never answers
constexpr uint32_t swatch_colour = 0x30C050;  // BGR
// The window is shorter than the menu needs below the chooser: under Wine's
// X11 driver a popup lying wholly inside a shown window of its own process
// stays black.
constexpr int window_width = 460;
constexpr int window_height = 230;

ShotReport shot;

std::string narrow_of(const String& w) {
  String n = w;
  n.to_multibyte(CP_ACP);
  return std::string(n.c_str(), n.length);
}

std::string rect_text(HWND hwnd, const Rect& r) {
  RECT native{r.left, r.top, r.right, r.bottom};
  return ShotReport::rect_on_screen(hwnd, native);
}

// Every line of a text, one report line each under the key.
void lines_report(const char* key, const std::string& text) {
  size_t start = 0;
  int n = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) shot.line(std::string(key) + " " + std::to_string(++n) + " " + line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

HWND visible_window(const wchar_t* class_name, const wchar_t* title) {
  HWND h = FindWindowW(class_name, title);
  return h && IsWindowVisible(h) ? h : nullptr;
}

std::string window_rect_text(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right - 1) + " " +
         std::to_string(r.bottom - 1);
}

// The list keeps the report it shows, for the report lines.
class ShotList : public FileListControl {
 public:
  void report_ready(String& report_w) override { report = report_w; }
  String report;
};

class ShotWindow : public FormWindow {
 public:
  ShotList list;
  ColorChooserControl chooser;
  bool started = false;

  // Once the first screen is taken: the report (modal), then the menu
  // (modal); the watcher thread reports and closes them.
  void on_timer(UINT_PTR id) override {
    if (id != step_timer) return FormWindow::on_timer(id);
    if (started || !shot.taken("list")) return;
    started = true;
    KillTimer(hwnd, step_timer);
    list.preview_list();
    // At the control, where its menu key opens it.
    chooser.context_menu_popup(Rect(INT_MIN, INT_MIN, INT_MIN, INT_MIN), 0);
  }
};

ShotWindow* shown = nullptr;

// Polls for the window until it shows; null after the program's lifetime.
HWND window_wait(const wchar_t* class_name, const wchar_t* title) {
  DWORD start = GetTickCount();
  for (;;) {
    if (HWND h = visible_window(class_name, title)) return h;
    if (GetTickCount() - start >= lifetime_ms) return nullptr;
    Sleep(step_ms);
  }
}

// The modal windows' side, on a thread of its own (their message loops run
// none of the program's timers): the report window is reported, closed once
// its screen is taken; the menu likewise, and then the program ends.
DWORD WINAPI watcher(void*) {
  HWND report = window_wait(nullptr, L"Preview List");
  if (!report) ExitProcess(5);
  lines_report("reportline", narrow_of(shown->list.report));
  shot.line("report " + window_rect_text(report));
  shot.wait_taken("report");
  PostMessageW(report, WM_CLOSE, 0, 0);
  HWND menu = window_wait(L"Quillox Menu", nullptr);
  if (!menu) ExitProcess(6);
  shot.line("menu " + window_rect_text(menu));
  shot.wait_taken("menu");
  ExitProcess(0);
}

// Three files of set sizes in a fresh folder; the list names them.
std::wstring files_make() {
  wchar_t temp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH, temp);
  std::wstring folder = std::wstring(temp) + L"file_list_shot";
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::pair<const wchar_t*, size_t> files[] = {{L"\\notes.txt", 1024}, {L"\\table.csv", 4500},
                                                      {L"\\small.txt", 17}};
  std::wstring text;
  for (const auto& f : files) {
    std::wstring path = folder + f.first;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    std::string bytes(f.second, 'x');
    DWORD written = 0;
    if (h != INVALID_HANDLE_VALUE) {
      WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
      CloseHandle(h);
    }
    if (!text.empty()) text += L"\r\n";
    text += path;
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  shot.path_set(argv[1]);
  screen_caps_refresh();
  shot_window_start(ShotControlSettings<11>::access());
  window_class_register(window_class_menu, nullptr, 0x20023);
  // The popup menu's font (no settings table here).
  static WindowSettingsStore store;
  store.menu_font_size = [] { return 11.0; };
  window_settings_store_set(&store);
  stdcontrols_install();
  controls_hooks_install();

  ShotWindow w;
  if (!w.create_with_style(creation_default)) return 3;
  window_main_handle_set(w.hwnd);
  MoveWindow(w.hwnd, 40, 40, window_width, window_height, TRUE);
  w.caption_set_w(L"File List Test");
  ShowWindow(w.hwnd, SW_SHOW);

  String text;
  text.assign_w(files_make().c_str());
  w.list.unicode_set();
  w.list.text_set(text);
  w.list.list_options = file_list_offer_preview;
  w.chooser.color = swatch_colour;
  RECT client{};
  GetClientRect(w.hwnd, &client);
  w.list.window_set(&w);
  w.list.rect_set(Rect(10, 10, client.right - 10, 110));
  w.list.shown_set(true);
  w.chooser.window_set(&w);
  int chooser_width = w.chooser.width_fixed_get();
  int chooser_height = w.chooser.height_preferred_get(0);
  w.chooser.rect_set(Rect(client.right - 10 - chooser_width, client.bottom - 10 - chooser_height,
                          client.right - 10, client.bottom - 10));
  w.chooser.shown_set(true);
  SetForegroundWindow(w.hwnd);
  InvalidateRect(w.hwnd, nullptr, TRUE);
  UpdateWindow(w.hwnd);

  shot_report_title(shot, "list", w);
  lines_report("line", narrow_of(text));
  shot.line("listbox " + rect_text(w.hwnd, w.list.rect));
  shot.line("swatch " + rect_text(w.hwnd, w.chooser.swatch_rect) + " #" + [] {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%06X", report_rgb(swatch_colour));
    return std::string(hex);
  }());
  shot.line("list");
  shown = &w;
  CreateThread(nullptr, 0, watcher, nullptr, 0, nullptr);
  SetTimer(w.hwnd, step_timer, step_ms, nullptr);
  DWORD started = GetTickCount();
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (GetTickCount() - started >= lifetime_ms) break;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
