// The interface editor opened from the editor program on a real display
// (Xvfb, Wine's virtual desktop): starts tabrellex.exe from its own folder
// in the screenshot's prefix (with a settings file, so that the start is no
// first run), waits for its window, makes it small and sends it the
// command of Interface > "Interface editor" as its menu does. Once "Quillox Configuration" shows,
// its category tree has the focus with every branch open; six times Down
// (sent to the foreground window as a user types them: "Options",
// "Controls", "Buttons", "Comboboxes", "Editboxes", "Font") goes to
// "Controls\Font". It then writes "editor L T R B TEXT" (the window's
// rectangle on the screen and its own text) and "main L T R B" (the
// program's window) to the report file of its first argument. Once that
// screen is taken, Tab goes to "Control font size", Ctrl+A and "12" type
// the new size and "font12 L T R B" follows; once that screen is taken the
// editor is made small and asked to close: the question "Save changes?" shows and
// "question L T R B TEXT" gives its rectangle and title. It then waits for
// the program, which the screenshot runner ends. Every wait is for a
// condition, with a limit far above what a loaded machine needs.
#include <windows.h>

#include <cstdio>
#include <string>

#include "editor/product_identity.h"
#include "qx/core/string.h"
#include "qx/system/main_thread.h"
#include "qx/system/shell_folders.h"
#include "qx/system/vendor_info.h"
#include "qx/window/message_handlers.h"
#include "tests/editor/programs/program_driver.h"

namespace {

using namespace program_driver;

constexpr DWORD settle_ms = 2000;
// Interface > "Interface editor".
constexpr WPARAM interface_editor_command = 11126;

const char* report_path = nullptr;

void report_line(const std::string& line) {
  if (FILE* f = std::fopen(report_path, "ab")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

std::string rect_line(HWND window) { return ShotReport::window_on_screen(window); }

void press_key(WORD key) {
  INPUT in[2] = {};
  for (int i = 0; i < 2; ++i) {
    in[i].type = INPUT_KEYBOARD;
    in[i].ki.wVk = key;
    in[i].ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
  }
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, in, sizeof(INPUT));
  Sleep(300);
}

// A letter with Ctrl held, through the system's input queue.
void press_ctrl_key(WORD key) {
  const WORD keys[] = {VK_CONTROL, key};
  INPUT in[4] = {};
  for (int i = 0; i < 4; ++i) {
    WORD k = keys[i < 2 ? i : 3 - i];
    in[i].type = INPUT_KEYBOARD;
    in[i].ki.wVk = k;
    in[i].ki.wScan = static_cast<WORD>(MapVirtualKeyW(k, MAPVK_VK_TO_VSC));
    if (i >= 2) in[i].ki.dwFlags = KEYEVENTF_KEYUP;
  }
  SendInput(4, in, sizeof(INPUT));
  Sleep(300);
}

std::string report_text() {
  std::string text;
  if (FILE* f = std::fopen(report_path, "rb")) {
    char buffer[512];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  report_path = argv[1];
  main_thread_id_record();
  message_handlers_install(RegisteredMessages{});
  settings_file_ensure();
  PROCESS_INFORMATION pi{};
  if (!start_program(beside_self(L"tabrellex.exe"), L"", pi)) return 3;
  HWND window = main_window_wait();
  if (!window) return 4;
  Sleep(settle_ms);
  // The program's window is made small first: under Wine's X11 driver a
  // window lying wholly inside a shown window of its own process stays
  // black on the screen.
  MoveWindow(window, 0, 0, 200, 120, TRUE);
  Sleep(settle_ms / 2);
  PostMessageW(window, WM_COMMAND, interface_editor_command, 0);
  HWND editor = shown_window_wait(L"Quillox Window/W", L"Quillox Configuration");
  if (!editor) return 5;
  Sleep(settle_ms);
  for (int attempt = 0; attempt < 5 && GetForegroundWindow() != editor; ++attempt) {
    SetForegroundWindow(editor);
    Sleep(poll_ms);
  }
  for (int step = 0; step < 6; ++step) press_key(VK_DOWN);
  Sleep(settle_ms);
  paint_now(editor);
  report_line("main " + rect_line(window));
  report_line("editor " + window_line(editor));

  // The control font size typed into its box: every window of the program
  // follows at once.
  if (!wait_for([] { return report_text().find("taken editor\n") != std::string::npos; })) return 6;
  SetForegroundWindow(editor);
  press_key(VK_TAB);
  press_ctrl_key('A');
  press_key('1');
  press_key('2');
  Sleep(settle_ms);
  paint_now(editor);
  report_line("font12 " + rect_line(editor));

  // Closing after a change asks whether to save it.
  if (!wait_for([] { return report_text().find("taken font12\n") != std::string::npos; })) return 6;
  // The editor is made smaller than the box first: under Wine's X11 driver a
  // popup lying wholly inside a shown window of its own process stays black
  // on the screen, so the box is shown standing out of the window.
  MoveWindow(editor, 0, 0, 200, 120, TRUE);
  Sleep(settle_ms / 2);
  PostMessageW(editor, WM_CLOSE, 0, 0);
  HWND question = nullptr;
  wait_for([&] {
    question = FindWindowW(nullptr, L"Save changes?");
    return question && IsWindowVisible(question);
  });
  if (!question) return 7;
  Sleep(settle_ms);
  paint_now(question);
  report_line("question " + window_line(question));
  WaitForSingleObject(pi.hProcess, wait_limit_ms);
  return 0;
}
