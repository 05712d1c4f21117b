// close_target: a program whose window the installer is to close.
//
// Started as `close_target <class> <title> [<file>]`, it shows one top-level
// window of that class and title (and holds the file open without sharing
// until it ends) and prints "ready". A WM_CLOSE prints "close" and
// ends it with exit code 10; a WM_QUIT that arrives without a close prints
// "quit" and ends it with exit code 11. Left alone it ends after a minute
// with exit code 99.
#include <windows.h>
#include <shellapi.h>

#include <string>

namespace {

constexpr int EXIT_CLOSED = 10;
constexpr int EXIT_QUIT = 11;
constexpr int EXIT_LEFT_ALONE = 99;
constexpr UINT LIFETIME_MS = 60000;
bool closed = false;

void out(const char* line) {
  std::string l = std::string(line) + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), l.data(), static_cast<DWORD>(l.size()), &written, nullptr);
}

LRESULT CALLBACK target_proc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_CLOSE) {
    closed = true;
    out("close");
    DestroyWindow(window);
    PostQuitMessage(EXIT_CLOSED);
    return 0;
  }
  return DefWindowProcW(window, message, w, l);
}

void CALLBACK give_up(HWND, UINT, UINT_PTR, DWORD) { ExitProcess(EXIT_LEFT_ALONE); }

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (count < 3) return 2;
  WNDCLASSW wc = {};
  wc.lpfnWndProc = target_proc;
  wc.hInstance = instance;
  wc.lpszClassName = arguments[1];
  RegisterClassW(&wc);
  HWND window = CreateWindowW(arguments[1], arguments[2], WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                              instance, nullptr);
  if (!window) return 2;
  if (count > 3 && CreateFileW(arguments[3], GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr) ==
                       INVALID_HANDLE_VALUE)
    return 2;
  ShowWindow(window, SW_SHOWMINIMIZED);
  SetTimer(nullptr, 0, LIFETIME_MS, give_up);
  out("ready");
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  if (closed) return EXIT_CLOSED;
  out("quit");
  return EXIT_QUIT;
}
