// Small GDI bitmap utilities used by the picture code: copies, DIB
// sections, 40-byte headers, sizes of bitmaps and packed DIBs, and edges
// faded through alpha.
//
// Every function accepts null handles and answers null, false or zeros.
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/core/geometry.h"

// CopyImage as a DIB section of the same size; null for null.
HBITMAP bitmap_copy(HBITMAP bitmap);
// A DIB section of the size and bits (bottom-up), the pixels copied in
// when given; null on failure.
HBITMAP dib_section_create(int width, int height, int bits, const void* pixels);
// Fills a 40-byte header: planes 1, BI_RGB, the image size computed when 0.
void bitmap_info_header_fill(int width, int height, int bits, BITMAPINFOHEADER* header, uint32_t image_size = 0);
// Width, height and bits per pixel of a bitmap (GetObject must fill a whole
// BITMAP, or the answer is zeros).
Size bitmap_size_get(HBITMAP bitmap, int* bits_per_pixel = nullptr);
// Width and height of a packed DIB or BMP file in memory (a 14-byte file
// header is skipped); 0 x 0 for anything else.
Size dib_size_from_bytes(const void* bytes, int length);
// The offset of the pixel rows of a packed DIB; 0 when its header does not
// parse.
int dib_bits_offset(const void* packed, int length);
// Alpha rising from 1 at the edges to 255 over the given widths, written
// into the bitmap (read and written as 32-bit rows, through dc or the
// screen's DC). True when every row was written.
bool bitmap_edges_fade(HBITMAP bitmap, int left, int top, int right, int bottom, HDC dc = nullptr);
void gdi_object_delete(HGDIOBJ object);
HBRUSH solid_brush_create(uint32_t color);
