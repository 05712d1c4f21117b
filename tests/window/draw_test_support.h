// Helpers of the drawing tests: a canvas on a 32-bit top-down DIB section in
// a memory DC (pixels read back exactly), and an enhanced-metafile recorder
// whose records tests inspect instead of rasterised pixels.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "qx/window/canvas.h"

// What PAINT (a callable taking a Canvas&) draws on an enhanced metafile,
// its records then given to `visit` with `seen` (what a test reads of the
// drawing).
template <class Paint>
void painted_records_visit(Paint paint, ENHMFENUMPROC visit, void* seen) {
  HDC emf = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
  Canvas canvas;
  canvas.dc_attach(emf);
  paint(canvas);
  canvas.dc_release();
  HENHMETAFILE file = CloseEnhMetaFile(emf);
  EnumEnhMetaFile(nullptr, file, visit, seen, nullptr);
  DeleteEnhMetaFile(file);
}

// Pixels as Win32 colour values (red in the low byte).
class DibCanvas {
 public:
  Canvas canvas;
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old_bitmap = nullptr;
  uint32_t* bits = nullptr;
  int width = 0, height = 0;

  DibCanvas(int w, int h, uint32_t background = 0x00ABCDEF) : width(w), height(h) {
    dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* p = nullptr;
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &p, nullptr, 0);
    bits = static_cast<uint32_t*>(p);
    old_bitmap = SelectObject(dc, bitmap);
    fill(background);
    canvas.dc_attach(dc);
  }
  ~DibCanvas() {
    canvas.dc_attach(nullptr);
    SelectObject(dc, old_bitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  void fill(uint32_t color) {
    GdiFlush();
    for (int i = 0; i < width * height; ++i) bits[i] = to_dib(color);
  }
  uint32_t pixel(int x, int y) {
    GdiFlush();
    return from_dib(bits[y * width + x]);
  }
  static uint32_t to_dib(uint32_t c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }
  static uint32_t from_dib(uint32_t d) { return to_dib(d & 0xFFFFFF); }
};

// Records drawing on a reference-DC enhanced metafile; records() closes it
// and answers the records as (type, parameter words) pairs.
struct EmfRecord {
  DWORD type;
  std::vector<DWORD> params;
};

class EmfRecorder {
 public:
  Canvas canvas;
  HDC dc = nullptr;
  std::vector<EmfRecord> list;

  EmfRecorder() {
    dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    canvas.dc_attach(dc);
  }
  ~EmfRecorder() {
    canvas.dc_attach(nullptr);
    if (dc) DeleteEnhMetaFile(CloseEnhMetaFile(dc));
  }
  const std::vector<EmfRecord>& records() {
    canvas.dc_attach(nullptr);
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    dc = nullptr;
    EnumEnhMetaFile(nullptr, emf, collect, &list, nullptr);
    DeleteEnhMetaFile(emf);
    return list;
  }
  std::vector<EmfRecord> of_type(DWORD type) {
    std::vector<EmfRecord> out;
    for (const EmfRecord& r : (dc ? records() : list))
      if (r.type == type) out.push_back(r);
    return out;
  }

 private:
  static int CALLBACK collect(HDC, HANDLETABLE*, const ENHMETARECORD* r, int, LPARAM p) {
    auto* list = reinterpret_cast<std::vector<EmfRecord>*>(p);
    EmfRecord e{r->iType, {}};
    for (DWORD i = 0; i < (r->nSize - 8) / 4; ++i) e.params.push_back(r->dParm[i]);
    list->push_back(e);
    return 1;
  }
};
