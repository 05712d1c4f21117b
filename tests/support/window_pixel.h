// One client pixel of a window read back through a DIB section: what the
// window's own DC shows, as 0x00BBGGRR (a COLORREF).
#pragma once

#include <windows.h>

#include <cstdint>

inline uint32_t window_client_pixel(HWND hwnd, int x, int y) {
  HDC window_dc = GetDC(hwnd);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = 1;
  info.bmiHeader.biHeight = 1;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(window_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memory = CreateCompatibleDC(window_dc);
  HGDIOBJ old = SelectObject(memory, dib);
  BitBlt(memory, 0, 0, 1, 1, window_dc, x, y, SRCCOPY);
  GdiFlush();
  uint32_t bgrx = *static_cast<uint32_t*>(bits);
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(dib);
  ReleaseDC(hwnd, window_dc);
  // The DIB holds 0x00RRGGBB.
  return ((bgrx & 0xFF) << 16) | (bgrx & 0xFF00) | ((bgrx >> 16) & 0xFF);
}
