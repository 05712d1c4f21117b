// For the window programs of the screenshot tests: the report file the
// screenshot runner reads (one line a state or a finding), the rectangles
// and texts a check reads the screen by, and the waits of a program that
// must be on screen and in front before it reports a state.
//
//   control STATE L T R B CAPTION   a control on the state's screen (screen
//                                   pixels, right and bottom inclusive) and
//                                   the caption it must show there
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

#include "tests/support/screen_taken.h"

class ShotReport {
 public:
  explicit ShotReport(const char* path = nullptr) : path_(path) {}
  void path_set(const char* path) { path_ = path; }
  const char* path() const { return path_; }

  void line(const std::string& text) const {
    if (!path_) return;
    if (FILE* f = std::fopen(path_, "ab")) {
      std::fprintf(f, "%s\n", text.c_str());
      std::fclose(f);
    }
  }
  // A control of a state: its rectangle on the screen (right and bottom
  // inclusive) and the caption it must show there.
  void control(const char* state, long left, long top, long right, long bottom, const std::string& caption) const {
    line(std::string("control ") + state + " " + std::to_string(left) + " " + std::to_string(top) + " " +
         std::to_string(right) + " " + std::to_string(bottom) + " " + caption);
  }
  bool taken(const std::string& state) const { return screen_taken(path_, state); }
  // Waits, with messages running, until the state's screen is taken or
  // limit_ms passed; true when taken.
  bool wait_taken(const std::string& state, DWORD limit_ms = 300000) const {
    return screen_taken_wait(path_, state, limit_ms);
  }

  // "L T R B" of a client rectangle of the window, on the screen.
  static std::string rect_on_screen(HWND hwnd, RECT r) {
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ClientToScreen(hwnd, &a);
    ClientToScreen(hwnd, &b);
    return std::to_string(a.x) + " " + std::to_string(a.y) + " " + std::to_string(b.x) + " " + std::to_string(b.y);
  }
  // The window's client area on the screen (right and bottom exclusive).
  static std::string client_on_screen(HWND hwnd) {
    RECT client{};
    GetClientRect(hwnd, &client);
    return rect_on_screen(hwnd, client);
  }
  // The window's rectangle on the screen (right and bottom inclusive).
  static std::string window_on_screen(HWND hwnd) {
    RECT outer{};
    GetWindowRect(hwnd, &outer);
    return std::to_string(outer.left) + " " + std::to_string(outer.top) + " " + std::to_string(outer.right - 1) +
           " " + std::to_string(outer.bottom - 1);
  }
  // The window's own text as the system gives it.
  static std::string window_text(HWND hwnd) {
    wchar_t text[256] = {};
    GetWindowTextW(hwnd, text, 256);
    char bytes[512] = {};
    WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, sizeof bytes, nullptr, nullptr);
    return bytes;
  }

 private:
  const char* path_;
};

// Paints the window and everything over it now, and lets the display have it.
inline void shot_paint_now(HWND hwnd) {
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
  GdiFlush();
}

inline void shot_pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Runs the thread's messages (resting 10 ms while there are none) until
// DONE answers true or LIMIT_MS have passed; whether DONE came true.
template <class Done>
bool shot_pump_until(Done done, DWORD limit_ms) {
  const DWORD start = GetTickCount();
  while (!done() && GetTickCount() - start < limit_ms) {
    MSG msg;
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    } else {
      Sleep(10);
    }
  }
  return done();
}

// An inactive window draws its colours dimmed: waits until the desktop made
// it the active one (at once when idle, later under load).
inline void shot_wait_until_active(HWND hwnd, DWORD limit_ms = 60000) {
  DWORD start = GetTickCount();
  while (GetForegroundWindow() != hwnd && GetTickCount() - start < limit_ms) {
    SetForegroundWindow(hwnd);
    shot_pump();
    Sleep(50);
  }
  shot_pump();
}
