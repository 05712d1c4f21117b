// For the window programs of the screenshot tests: whether the screenshot
// runner has taken the screen of a state ("taken STATE" in the report
// file), and a wait for it with messages pumped, so that a program stays on
// screen until its last picture is taken instead of for a guessed time.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

inline bool screen_taken(const char* report_path, const std::string& state) {
  FILE* f = std::fopen(report_path, "rb");
  if (!f) return false;
  std::string text;
  char buffer[512];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  std::fclose(f);
  return text.find("taken " + state + "\n") != std::string::npos;
}

// Waits until the state's screen is taken or limit_ms passed; true when taken.
inline bool screen_taken_wait(const char* report_path, const std::string& state, DWORD limit_ms = 300000) {
  DWORD start = GetTickCount();
  while (!screen_taken(report_path, state)) {
    if (GetTickCount() - start >= limit_ms) return false;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(100);
  }
  return true;
}
