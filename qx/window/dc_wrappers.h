// Device-context wrappers: the lowest drawing layer. Free functions over a
// Win32 device context that guard against a missing context (null DC: false,
// 0 or no effect unless stated), turn the framework's inclusive rectangles
// (right and bottom belong to the rectangle) into the system's exclusive
// ones, and give fixed answers when there is nothing to ask.
#pragma once

#include <ole2.h>
#include <windows.h>

#include <climits>
#include <cstdint>

#include "qx/core/geometry.h"
#include "qx/window/color.h"

// Largest side of a compatible bitmap.
constexpr uint32_t compatible_bitmap_max_side = 32768;
// Most characters one dc_text_out call writes.
constexpr int dc_text_out_max = 8192;
// Most entries data_object_has_format reads from a format enumerator.
constexpr int data_object_format_scan_max = 100;
// text_extent_get flag: measure line by line (widest line, summed heights).
constexpr unsigned text_extent_multiline = 0x1;

// Null when the DC is null or a side, read as unsigned, exceeds 32768.
HBITMAP compatible_bitmap_create(HDC dc, const Size& size);
HGDIOBJ object_select(HDC dc, HGDIOBJ object);
// Source-over with per-pixel source alpha (blend word 0x01FF0000).
bool alpha_blend(HDC destination, HDC source, const Rect& destination_rect, const Rect& source_rect);
void dc_stretch_mode_set(HDC dc, bool fast);
int bits_per_pixel_get(HDC dc);  // 1 without a DC
// Width of one UTF-16 character (a surrogate pair when unit and next form one).
int wide_char_width(HDC dc, wchar_t unit, wchar_t next_unit);
int wide_unit_width(HDC dc, wchar_t unit);
bool clip_intersect_region(HDC dc, HRGN region);
// A new region with the DC's clip region; null when it has none.
HRGN clip_region_get(HDC dc);
// GetClipBox as an inclusive rectangle; false (and the whole plane) for an
// error, a null region or no DC.
bool clip_box_get(HDC dc, Rect* out);
bool clip_region_select(HDC dc, HRGN region);
HDC memory_dc_create(HDC dc);
bool dc_delete(HDC dc);
int horizontal_resolution_get(HDC dc);
int vertical_resolution_get(HDC dc);
bool rect_fill_solid(HDC dc, const Rect& r, Color color);
bool rect_fill_brush(HDC dc, const Rect& r, HBRUSH brush);
bool rectangle_draw(HDC dc, const Rect& r);
// Length INT_MAX = up to the terminator; at most dc_text_out_max characters.
bool dc_text_out(HDC dc, int x, int y, const char* text, int length);
bool dc_text_out_w(HDC dc, int x, int y, const wchar_t* text, int length);
void diagonals_draw(HDC dc, const Rect& r);
bool dc_move_to(HDC dc, const Point& p);
bool text_justification_set(HDC dc, int extra, int count);
int map_mode_get(HDC dc);  // MM_TEXT without a DC
int map_mode_set(HDC dc, int mode);
bool pattern_blit(HDC dc, const Rect& r, DWORD rop);
bool bit_blit(HDC destination, const Point& at, const Size& size, HDC source, const Point& from, DWORD rop);
uint32_t background_color_set(HDC dc, Color color);
bool background_is_transparent(HDC dc);
// Answers whether the previous mode was not OPAQUE; true without a DC.
bool background_transparent_set(HDC dc, bool transparent);
int physical_offset_x_get(HDC dc);
int physical_offset_y_get(HDC dc);
int physical_width_get(HDC dc);   // HORZRES when not > 0; 1 without a DC
int physical_height_get(HDC dc);  // VERTRES when not > 0; 1 without a DC
bool region_frame(HDC dc, HRGN region, HBRUSH brush, const Size& size);
UINT text_align_set(HDC dc, UINT alignment);
// Width and height of the text (zero without a DC or text).
Size text_extent_get(HDC dc, const char* text, int length, unsigned flags = 0);
Size text_extent_get_w(HDC dc, const wchar_t* text, int length, unsigned flags = 0);
Size dpi_get(HDC dc);  // 1 x 1 without a DC

// Whether the data object offers the clipboard format (at most the first
// data_object_format_scan_max entries of its enumerator are read).
bool data_object_has_format(IDataObject* data, CLIPFORMAT format);
