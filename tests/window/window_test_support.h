// Helpers of the window tests: a seam guard for the tick count and pixel
// read-back of a window's client area through a DIB section.
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/window/window_seams.h"
#include "tests/support/fake_ticks.h"

// The window system's tick count answered by FakeTicks (moved by hand)
// while the object lives.
struct WindowFakeTicks {
  TickCountFunction saved;
  WindowFakeTicks() : saved(window_tick_count_set(FakeTicks::get)) {}
  ~WindowFakeTicks() { window_tick_count_set(saved); }
  WindowFakeTicks(const WindowFakeTicks&) = delete;
  WindowFakeTicks& operator=(const WindowFakeTicks&) = delete;
};

// Reads one pixel of a window's client area (0x00RRGGBB as the DIB holds
// it) through GetDC + BitBlt into a 32-bit DIB section.
inline uint32_t client_pixel(HWND hwnd, int x, int y) {
  HDC window_dc = GetDC(hwnd);
  HDC memory = CreateCompatibleDC(window_dc);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 1;
  info.bmiHeader.biHeight = 1;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, dib);
  BitBlt(memory, 0, 0, 1, 1, window_dc, x, y, SRCCOPY);
  GdiFlush();
  uint32_t value = *static_cast<uint32_t*>(bits) & 0xFFFFFF;
  SelectObject(memory, old);
  DeleteObject(dib);
  DeleteDC(memory);
  ReleaseDC(hwnd, window_dc);
  return value;
}
