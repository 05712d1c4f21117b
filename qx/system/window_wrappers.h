// Window wrappers: the framework's only way to the system's window calls.
//
// Three rules hold for every function here: a null window (dialog, menu,
// region) is answered with the failure value (false, 0 or null) without
// calling the system; results are plain truth values; rectangles are the
// framework's inclusive Rect, converted at this boundary from and to the
// system's exclusive RECT. Text setters come in an 8-bit form, a UTF-16
// form and a code-page form that falls back to the 8-bit call.
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/core/geometry.h"
#include "qx/core/string.h"

// ---- state and style ----
bool active_window_set(HWND window);
bool is_active_window(HWND window);
bool capture_set(HWND window);
bool focus_set(HWND window);
bool foreground_window_set(HWND window);
bool destroy_window(HWND window);
bool update_window(HWND window);
bool is_window_visible(HWND window);
bool is_window_unicode(HWND window);
// EnableWindow(!disable); true when the window was enabled before.
bool window_disable(HWND window, bool disable);
uint32_t window_style_get(HWND window);
uint32_t window_style_set(HWND window, uint32_t style);
uint32_t window_ex_style_get(HWND window);
uint32_t window_ex_style_set(HWND window, uint32_t style);
// Sets the bits of the mask to the values; the system is called only when
// they differ. True when the style changed.
bool change_window_style(HWND window, uint32_t values, uint32_t mask);
bool change_window_ex_style(HWND window, uint32_t values, uint32_t mask);
bool window_style_has(HWND window, uint32_t bits);
bool window_has_caption(HWND window);
bool window_is_disabled(HWND window);
bool window_is_child(HWND window);
int window_id_get(HWND window);
// The framework's window object (a full pointer, GWLP_USERDATA).
void* window_user_data_get(HWND window);
void* window_user_data_set(HWND window, void* data);
HWND parent_window_get(HWND window);
HWND last_active_popup(HWND window);
HMENU system_menu_get(HWND window);
bool enable_menu_item(HMENU menu, UINT id, bool enable);
bool enable_close_command(HWND window, bool enable);
LRESULT window_icon_set(HWND window, HICON icon);
bool window_nc_rendering_set(HWND window, bool enabled);
bool block_input(bool block);
HWND find_window(const char* class_name, const char* title);
HWND find_window_ex(HWND parent, HWND after, const char* class_name, const char* title);

// ---- showing and placement ----
bool show_window(HWND window, int command);
bool restore_window(HWND window);
bool show_window_normal(HWND window);
bool is_window_maximized(HWND window);
bool is_window_minimized(HWND window);
bool window_maximized_set(HWND window, bool maximize);
bool minimize_window(HWND window, bool minimize);
// bring_window_to_front flag: do not show the window normally first.
inline constexpr int FRONT_NO_SHOW = 0x1;
bool bring_window_to_front(HWND window, int flags);
HWND find_window_and_activate(const char* class_name, const char* title, int flags);
bool center_window_on_screen(HWND window);
// Four INT_MIN on failure; the normal rectangle of a minimised window.
bool window_rect_get(HWND window, Rect& out);
bool window_rect_in_parent_get(HWND window, Rect& out);
// The restored rectangle in screen coordinates; empty on failure.
bool normal_window_rect_get(HWND window, Rect& out);
bool normal_window_rect_set(HWND window, const Rect& r);
bool move_window_rect(HWND window, const Rect& r);
bool client_rect_get(HWND window, Rect& out);
Point client_to_screen(HWND window);
// Null invalidates the whole window; an inverted Rect nothing.
bool invalidate_rect(HWND window, const Rect* r, bool erase);
void window_scale_factors(HWND window, double* x, double* y);

// ---- regions ----
HRGN window_region_get(HWND window, int* type);
bool window_region_set(HWND window, HRGN region, bool redraw);
bool reset_window_region(HWND window, bool redraw);
HRGN create_rect_region(int left, int top, int right, int bottom);
HRGN create_rect_region_indirect(const Rect& r);
HRGN create_elliptic_region(const Rect& r);
HRGN create_round_rect_region(const Rect& r, const Size& corner);
bool offset_region(HRGN region, const Point& by);
bool regions_equal(HRGN a, HRGN b);

// ---- device contexts ----
HDC dc_get(HWND window);
HDC window_dc_get(HWND window, HRGN region);
bool release_dc(HWND window, HDC dc);

// ---- window text ----
String window_text_get(HWND window);
bool window_text_set(HWND window, const char* text);
bool window_text_w_set(HWND window, const wchar_t* text);
bool window_text_cp_set(HWND window, const char* text, UINT code_page);

// ---- dialog items ----
HWND get_dialog_item(HWND dialog, int id);
bool enable_dialog_item(HWND dialog, int id, bool enable);
LRESULT send_dialog_item_message(HWND dialog, int id, UINT message, WPARAM w, LPARAM l);
bool dialog_item_font_set(HWND dialog, int id, HFONT font);
String dialog_item_text_get(HWND dialog, int id);
bool dialog_item_text_set(HWND dialog, int id, const char* text);
bool dialog_item_text_w_set(HWND dialog, int id, const wchar_t* text);
bool dialog_item_text_cp_set(HWND dialog, int id, const char* text, UINT code_page);
// One "Courier New" font for the process: points / 72 inch high (points >
// 0), else the dialog's character height.
bool dialog_item_fixed_font_set(HWND dialog, int id, int points);
HFONT dialog_fixed_font();
// Deletes the shared font so that the next use makes it again (tests, exit).
void dialog_fixed_font_release();

// ---- caret ----
bool create_caret(HWND window, int width, int height);
bool destroy_caret();
bool hide_caret(HWND window);
bool show_caret(HWND window);
bool caret_pos_get(int* x, int* y);
bool set_caret_pos(int x, int y);

// ---- icons ----
HICON load_icon(uintptr_t id, HMODULE module);
HICON load_system_icon(uintptr_t id);
bool destroy_icon(HICON icon);
HICON create_icon_from_bits(const Size& size, int bits_per_pixel, const void* and_mask, const void* xor_bits);

struct GDI_ObjectHolder {
  HGDIOBJ object = nullptr;
  bool owned = true;
  void release();
  ~GDI_ObjectHolder() { release(); }
};

struct IconHolder {
  HICON icon = nullptr;
  bool owned = false;
  void release();
  bool load(uintptr_t id, HMODULE module);
  bool create_from_bits(const Size& size, int bits_per_pixel, const void* and_mask, const void* xor_bits);
  ~IconHolder() { release(); }
};

// ---- other ----
COLORREF sys_color_get(int index);
bool sys_colors_set(int count, const int* indexes, const COLORREF* colors);
// INT_MIN leaves that side alone.
void edit_margins_set(HWND edit, int left, int right);
// Bytes of one row of a device-independent bitmap.
int bitmap_row_stride(int width, int bits_per_pixel);
int bitmap_row_stride(const BITMAPINFOHEADER& header);
String window_class_name();
void set_window_class_name(const String& name);
