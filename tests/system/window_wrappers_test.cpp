/*
 * Exercises the window wrappers against real windows, mostly made by make_window, whose window
 * procedure lets them take any place and size. Where an answer depends on the machine, a test
 * copies the system's DisplaySource, replaces single functions in it and installs the copy;
 * display_source_set(nullptr) must follow, or later tests would see the replacement. Rectangles
 * here include their right and bottom edges, unlike the Win32 RECT, so many expected values are
 * one less than left plus width.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <climits>

#include "qx/system/display_metrics.h"
#include "qx/system/window_wrappers.h"

namespace {

// Counted by the window procedure, so a test can tell whether a wrapper touched the window's
// position at all.
int position_changes = 0;

// A top-level test window that places itself where it is asked, also past
// the edges of Wine's small screen.
LRESULT CALLBACK free_window_proc(HWND window, UINT message, WPARAM w, LPARAM l) {
  // Answered here because DefWindowProcW would limit the new size to the tracking limits.
  if (message == WM_WINDOWPOSCHANGING) {
    position_changes++;
    return 0;
  }
  if (message == WM_GETMINMAXINFO) {
    MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(l);
    // Raises the largest size allowed, so that a window of 3000 by 2000 can exist on a small
    // screen.
    info->ptMaxTrackSize.x = info->ptMaxTrackSize.y = 10000;
    return 0;
  }
  return DefWindowProcW(window, message, w, l);
}

// The class is registered once per process. The default popup style has no border or caption, so
// the client area is as large as the window: 200 by 100 at (10, 20).
HWND make_window(DWORD style = WS_POPUP | WS_VISIBLE) {
  static bool registered = false;
  if (!registered) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = free_window_proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"QxWrapperTest";
    RegisterClassW(&wc);
    registered = true;
  }
  return CreateWindowExW(0, L"QxWrapperTest", L"test", style, 10, 20, 200, 100, nullptr, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

TEST(WindowWrappers, NullWindowNeverCallsTheSystem) {
  // An arbitrary error value. If it is still there after all the calls, none of them changed the
  // last error on the way.
  const DWORD sentinel = 0xBEEF;
  SetLastError(sentinel);
  Rect r(1, 2, 3, 4);
  EXPECT_FALSE(active_window_set(nullptr));
  EXPECT_FALSE(is_active_window(nullptr));
  EXPECT_FALSE(capture_set(nullptr));
  EXPECT_FALSE(focus_set(nullptr));
  EXPECT_FALSE(foreground_window_set(nullptr));
  EXPECT_FALSE(destroy_window(nullptr));
  EXPECT_FALSE(update_window(nullptr));
  EXPECT_FALSE(is_window_visible(nullptr));
  EXPECT_FALSE(is_window_unicode(nullptr));
  EXPECT_FALSE(window_disable(nullptr, true));
  EXPECT_EQ(window_style_get(nullptr), 0u);
  EXPECT_EQ(window_style_set(nullptr, WS_CHILD), 0u);
  EXPECT_EQ(window_ex_style_get(nullptr), 0u);
  EXPECT_EQ(window_ex_style_set(nullptr, 1), 0u);
  EXPECT_FALSE(change_window_style(nullptr, 1, 1));
  EXPECT_FALSE(change_window_ex_style(nullptr, 1, 1));
  EXPECT_FALSE(window_has_caption(nullptr));
  EXPECT_FALSE(window_is_child(nullptr));
  EXPECT_EQ(window_id_get(nullptr), 0);
  EXPECT_EQ(window_user_data_get(nullptr), nullptr);
  EXPECT_EQ(window_user_data_set(nullptr, &r), nullptr);
  EXPECT_EQ(parent_window_get(nullptr), nullptr);
  EXPECT_EQ(last_active_popup(nullptr), nullptr);
  EXPECT_EQ(system_menu_get(nullptr), nullptr);
  EXPECT_FALSE(enable_menu_item(nullptr, 1, true));
  EXPECT_FALSE(enable_close_command(nullptr, false));
  EXPECT_EQ(window_icon_set(nullptr, nullptr), 0);
  EXPECT_FALSE(window_nc_rendering_set(nullptr, true));
  EXPECT_FALSE(show_window(nullptr, SW_SHOW));
  EXPECT_FALSE(restore_window(nullptr));
  EXPECT_FALSE(show_window_normal(nullptr));
  EXPECT_FALSE(is_window_maximized(nullptr));
  EXPECT_FALSE(is_window_minimized(nullptr));
  EXPECT_FALSE(window_maximized_set(nullptr, true));
  EXPECT_FALSE(minimize_window(nullptr, true));
  EXPECT_FALSE(bring_window_to_front(nullptr, 0));
  EXPECT_FALSE(center_window_on_screen(nullptr));
  EXPECT_FALSE(normal_window_rect_get(nullptr, r));
  EXPECT_FALSE(normal_window_rect_set(nullptr, r));
  EXPECT_FALSE(move_window_rect(nullptr, r));
  EXPECT_FALSE(client_rect_get(nullptr, r));
  EXPECT_EQ(client_to_screen(nullptr), Point(0, 0));
  EXPECT_FALSE(invalidate_rect(nullptr, nullptr, true));
  int type = 5;
  EXPECT_EQ(window_region_get(nullptr, &type), nullptr);
  EXPECT_FALSE(window_region_set(nullptr, nullptr, false));
  EXPECT_FALSE(reset_window_region(nullptr, false));
  EXPECT_FALSE(offset_region(nullptr, Point(1, 1)));
  EXPECT_FALSE(regions_equal(nullptr, nullptr));
  EXPECT_TRUE(window_text_get(nullptr).is_empty());
  EXPECT_FALSE(window_text_set(nullptr, "x"));
  EXPECT_FALSE(window_text_w_set(nullptr, L"x"));
  EXPECT_FALSE(window_text_cp_set(nullptr, "x", CP_UTF8));
  EXPECT_EQ(get_dialog_item(nullptr, 1), nullptr);
  EXPECT_FALSE(enable_dialog_item(nullptr, 1, true));
  EXPECT_EQ(send_dialog_item_message(nullptr, 1, WM_USER, 0, 0), 0);
  EXPECT_FALSE(dialog_item_font_set(nullptr, 1, (HFONT)GetStockObject(SYSTEM_FONT)));
  EXPECT_TRUE(dialog_item_text_get(nullptr, 1).is_empty());
  EXPECT_FALSE(dialog_item_text_set(nullptr, 1, "x"));
  EXPECT_FALSE(dialog_item_text_w_set(nullptr, 1, L"x"));
  EXPECT_FALSE(dialog_item_text_cp_set(nullptr, 1, "x", CP_UTF8));
  EXPECT_FALSE(dialog_item_fixed_font_set(nullptr, 1, 10));
  EXPECT_FALSE(create_caret(nullptr, 1, 10));
  EXPECT_FALSE(hide_caret(nullptr));
  EXPECT_FALSE(show_caret(nullptr));
  EXPECT_FALSE(destroy_icon(nullptr));
  // Returns nothing, so the unchanged error value below is its only check.
  edit_margins_set(nullptr, 1, 2);
  EXPECT_EQ(GetLastError(), sentinel);
  // The rectangle reader says so in its result.
  EXPECT_FALSE(window_rect_get(nullptr, r));
  // On failure the rectangle is overwritten with INT_MIN in all four edges, so an old rectangle
  // cannot be mistaken for a result.
  EXPECT_EQ(r, Rect(INT_MIN, INT_MIN, INT_MIN, INT_MIN));
  EXPECT_EQ(GetLastError(), sentinel);
  // release_dc of a null context is the invalid-parameter error.
  EXPECT_FALSE(release_dc(nullptr, nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

TEST(WindowWrappers, OptionalCallsWithoutTheSystemFunction) {
  // Starts from the system's functions and takes out two, as on a Windows that does not have them.
  DisplaySource source = display_source_system();
  source.block_input = nullptr;
  source.dwm_set_window_attribute = nullptr;
  display_source_set(&source);
  // Cleared first, so the code read below must come from the wrapper.
  SetLastError(0);
  EXPECT_FALSE(block_input(true));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_CALL_NOT_IMPLEMENTED);
  HWND window = make_window();
  SetLastError(0);
  EXPECT_FALSE(window_nc_rendering_set(window, true));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_CALL_NOT_IMPLEMENTED);
  DestroyWindow(window);
  display_source_set(nullptr);
}

TEST(WindowWrappers, RectsAreInclusive) {
  HWND window = make_window();
  ASSERT_NE(window, nullptr);
  Rect r;
  EXPECT_TRUE(window_rect_get(window, r));
  // 10 + 200 - 1 = 209 and 20 + 100 - 1 = 119.
  EXPECT_EQ(r, Rect(10, 20, 209, 119));
  EXPECT_TRUE(client_rect_get(window, r));
  EXPECT_EQ(r, Rect(0, 0, 199, 99));
  // Columns 30 to 129 and rows 40 to 89 make 100 by 50 pixels; the wrapper has to add one to each
  // difference to get the size.
  EXPECT_TRUE(move_window_rect(window, Rect(30, 40, 129, 89)));
  EXPECT_TRUE(window_rect_get(window, r));
  EXPECT_EQ(r, Rect(30, 40, 129, 89));
  EXPECT_EQ(client_to_screen(window), Point(30, 40));
  DestroyWindow(window);
  // A handle that is no longer valid gives the same failure rectangle as a null one.
  EXPECT_FALSE(window_rect_get(window, r));
  EXPECT_EQ(r, Rect(INT_MIN, INT_MIN, INT_MIN, INT_MIN));
}

TEST(WindowWrappers, ChildRectInParent) {
  HWND parent = make_window();
  HWND child = CreateWindowW(L"STATIC", L"", WS_CHILD | WS_VISIBLE, 5, 7, 20, 10, parent, nullptr, nullptr, nullptr);
  Rect r;
  EXPECT_TRUE(window_rect_in_parent_get(child, r));
  // Given in the parent's client coordinates: 5 + 20 - 1 = 24 and 7 + 10 - 1 = 16.
  EXPECT_EQ(r, Rect(5, 7, 24, 16));
  EXPECT_TRUE(window_is_child(child));
  EXPECT_EQ(parent_window_get(child), parent);
  // Destroying the parent destroys the child with it.
  DestroyWindow(parent);
}

TEST(WindowWrappers, InvertedRectInvalidatesNothing) {
  HWND window = make_window();
  // Painting and validating leave no update area, so whatever GetUpdateRect reports later comes
  // from the wrapper.
  UpdateWindow(window);
  ValidateRect(window, nullptr);
  // Left 50 lies beyond right 40. The wrapper must refuse it and leave the update area empty.
  Rect inverted(50, 10, 40, 20);
  EXPECT_FALSE(invalidate_rect(window, &inverted, false));
  RECT update;
  EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));
  Rect part(5, 6, 14, 15);
  EXPECT_TRUE(invalidate_rect(window, &part, false));
  ASSERT_TRUE(GetUpdateRect(window, &update, FALSE));
  EXPECT_EQ(update.left, 5);
  // The inclusive edges 14 and 15 become 15 and 16 in the exclusive RECT.
  EXPECT_EQ(update.right, 15);
  EXPECT_EQ(update.bottom, 16);
  DestroyWindow(window);
}

TEST(WindowWrappers, MaximiseAlreadyMaximisedMakesNoCall) {
  HWND window = make_window(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ShowWindow(window, SW_SHOWMAXIMIZED);
  ASSERT_TRUE(IsZoomed(window));
  // Reset after the first maximise, which moved the window and was counted.
  position_changes = 0;
  EXPECT_TRUE(window_maximized_set(window, true));
  EXPECT_EQ(position_changes, 0);
  EXPECT_TRUE(window_maximized_set(window, false));
  EXPECT_FALSE(IsZoomed(window));
  // Asking for the state the window already has counts as success in this direction too.
  EXPECT_TRUE(window_maximized_set(window, false));
  DestroyWindow(window);
}

// Gives a screen of 1920 by 1080 and passes other indexes on, so the centring results do not
// depend on the real screen.
int WINAPI big_screen_metrics(int index) {
  if (index == SM_CXSCREEN) return 1920;
  if (index == SM_CYSCREEN) return 1080;
  return GetSystemMetrics(index);
}

TEST(WindowWrappers, CenterOnScreenClipsToTheScreen) {
  DisplaySource source = display_source_system();
  source.get_system_metrics = big_screen_metrics;
  display_source_set(&source);
  HWND window = make_window();
  // Larger than the pretended screen both ways, so centring has to shrink the window to the full
  // screen, 0 to 1919 by 0 to 1079.
  ASSERT_TRUE(MoveWindow(window, 5, 5, 3000, 2000, FALSE));
  EXPECT_TRUE(center_window_on_screen(window));
  Rect r;
  window_rect_get(window, r);
  EXPECT_EQ(r, Rect(0, 0, 1919, 1079));
  // A window that fits keeps its size: (1920 - 920) / 2 = 500 and (1080 - 80) / 2 = 500, ending at
  // 1419 and 579.
  MoveWindow(window, 5, 5, 920, 80, FALSE);
  EXPECT_TRUE(center_window_on_screen(window));
  window_rect_get(window, r);
  EXPECT_EQ(r, Rect(500, 500, 1419, 579));
  display_source_set(nullptr);
  DestroyWindow(window);
}

TEST(WindowWrappers, StylesAndUserData) {
  HWND window = make_window(WS_OVERLAPPEDWINDOW);
  EXPECT_TRUE(window_has_caption(window));
  // One matching bit is enough: the window has WS_THICKFRAME but not WS_CHILD.
  EXPECT_TRUE(window_style_has(window, WS_THICKFRAME | WS_CHILD));
  // The arguments are the bits to set and the mask of bits to change. The caption is already on,
  // so nothing changes and the answer is false; 0 under the same mask then removes it.
  EXPECT_FALSE(change_window_style(window, WS_CAPTION, WS_CAPTION));
  EXPECT_TRUE(change_window_style(window, 0, WS_CAPTION));
  EXPECT_FALSE(window_has_caption(window));
  EXPECT_FALSE(window_is_disabled(window));
  // The result tells whether the window was enabled before the call, not whether the call
  // succeeded.
  EXPECT_TRUE(window_disable(window, true));   // was enabled
  EXPECT_TRUE(window_is_disabled(window));
  EXPECT_FALSE(window_disable(window, false));  // was disabled
  // A pointer above 4 GB survives (GWLP_USERDATA holds a full pointer).
  void* high = VirtualAlloc(reinterpret_cast<void*>(0x200000000ull), 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  // If that address cannot be had, a made-up pointer serves as well, since it is stored and
  // compared but not read through.
  if (!high) high = reinterpret_cast<void*>(static_cast<uintptr_t>(0x123456789ABCull));
  window_user_data_set(window, high);
  EXPECT_EQ(window_user_data_get(window), high);
  DestroyWindow(window);
}

TEST(WindowWrappers, EditMargins) {
  HWND edit = CreateWindowW(L"EDIT", L"", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
  SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(3, 4));
  // INT_MIN means "leave this side alone": the left margin stays 3 while the right goes from 4 to
  // 5.
  edit_margins_set(edit, INT_MIN, 5);
  LRESULT margins = SendMessageW(edit, EM_GETMARGINS, 0, 0);
  EXPECT_EQ(LOWORD(margins), 3);
  EXPECT_EQ(HIWORD(margins), 5);
  edit_margins_set(edit, 7, INT_MIN);
  margins = SendMessageW(edit, EM_GETMARGINS, 0, 0);
  EXPECT_EQ(LOWORD(margins), 7);
  EXPECT_EQ(HIWORD(margins), 5);
  DestroyWindow(edit);
}

TEST(WindowWrappers, BitmapRowStride) {
  struct Case {
    int width, bits, stride;
  } cases[] = {{3, 24, 12}, {5, 24, 16}, {1, 1, 4}, {33, 1, 8}, {4, 32, 16}, {0, 24, 0}};
  for (const Case& c : cases) EXPECT_EQ(bitmap_row_stride(c.width, c.bits), c.stride) << c.width << "x" << c.bits;
  BITMAPINFOHEADER header = {};
  header.biWidth = 5;
  header.biBitCount = 24;
  EXPECT_EQ(bitmap_row_stride(header), 16);
}

TEST(WindowWrappers, TextInCodePage) {
  HWND window = CreateWindowW(L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // The UTF-8 bytes C3 A9 stand for one accented e, so five bytes become three wide characters.
  // They are read back with the system call, not with the wrapper under test.
  EXPECT_TRUE(window_text_cp_set(window, "\xC3\xA9t\xC3\xA9", CP_UTF8));
  wchar_t text[16] = {};
  GetWindowTextW(window, text, 16);
  EXPECT_STREQ(text, L"\u00e9t\u00e9");
  EXPECT_TRUE(window_text_set(window, "plain"));
  EXPECT_STREQ(window_text_get(window).c_str(), "plain");
  DestroyWindow(window);
}

// Takes the place of MapDialogRect for a font 7 pixels wide and 16 high: 4 horizontal units give 7
// pixels and 8 vertical units give 16. Right and bottom are left as they are.
BOOL WINAPI dialog_7_by_16(HWND, LPRECT r) {
  r->left = MulDiv(r->left, 7, 4);
  r->top = MulDiv(r->top, 16, 8);
  return TRUE;
}

TEST(WindowWrappers, FixedFontIsSharedAndSizedByDpi) {
  DisplaySource source = display_source_system();
  source.map_dialog_rect = dialog_7_by_16;
  display_source_set(&source);
  // Has to follow the change of source, so that the metrics are taken with the replacement in
  // place.
  refresh_display_metrics();
  HWND dialog = CreateWindowW(L"STATIC", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND item = CreateWindowW(L"EDIT", L"", WS_CHILD, 0, 0, 50, 20, dialog, reinterpret_cast<HMENU>(101), nullptr,
                            nullptr);
  HWND other = CreateWindowW(L"EDIT", L"", WS_CHILD, 0, 30, 50, 20, dialog, reinterpret_cast<HMENU>(102), nullptr,
                             nullptr);
  ASSERT_TRUE(dialog_item_fixed_font_set(dialog, 101, 10));
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(item, WM_GETFONT, 0, 0));
  EXPECT_EQ(font, dialog_fixed_font());
  LOGFONTW info = {};
  GetObjectW(font, sizeof info, &info);
  EXPECT_STREQ(info.lfFaceName, L"Courier New");
  // The size is in points of 1/72 inch, so 10 points are 10/72 inch scaled by the vertical DPI,
  // about 13 pixels at 96 DPI.
  EXPECT_EQ(info.lfHeight, scale_by_dpi_y(10 / 72.0));
  // The low two bits hold the pitch; the higher bits hold the font family.
  EXPECT_EQ(info.lfPitchAndFamily & 3, FIXED_PITCH);
  EXPECT_EQ(info.lfQuality, ANTIALIASED_QUALITY);
  // The size is ignored here because the shared font already exists.
  ASSERT_TRUE(dialog_item_fixed_font_set(dialog, 102, 0));
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(other, WM_GETFONT, 0, 0)), font);  // one font per process
  // Made without a size, the font takes the dialog's character height.
  SendMessageW(item, WM_SETFONT, 0, FALSE);
  // Both controls let go of the font before it is released, so neither is left with a deleted
  // handle.
  SendMessageW(other, WM_SETFONT, 0, FALSE);
  dialog_fixed_font_release();
  ASSERT_TRUE(dialog_item_fixed_font_set(dialog, 102, 0));
  GetObjectW(dialog_fixed_font(), sizeof info, &info);
  // With size 0 the height comes from the replaced mapping: 8 vertical units make 16 pixels.
  EXPECT_EQ(info.lfHeight, 16);
  SendMessageW(other, WM_SETFONT, 0, FALSE);
  dialog_fixed_font_release();
  display_source_set(nullptr);
  DestroyWindow(dialog);
}

TEST(WindowWrappers, RegionsAndIcons) {
  // The inclusive rectangle 0 to 9 covers the same pixels as the exclusive 0 to 10 of the next
  // line.
  HRGN a = create_rect_region_indirect(Rect(0, 0, 9, 9));
  HRGN b = create_rect_region(0, 0, 10, 10);
  EXPECT_TRUE(regions_equal(a, b));
  EXPECT_TRUE(offset_region(a, Point(0, 0)));
  // Moving by one pixel must break the equality, whereas the zero offset above also counts as
  // success.
  EXPECT_TRUE(offset_region(a, Point(1, 0)));
  EXPECT_FALSE(regions_equal(a, b));
  DeleteObject(a);
  DeleteObject(b);
  HWND window = make_window();
  int type = -1;
  // A window that was given no region answers null.
  EXPECT_EQ(window_region_get(window, &type), nullptr);
  EXPECT_TRUE(reset_window_region(window, false));
  HRGN now = window_region_get(window, &type);
  EXPECT_NE(now, nullptr);
  EXPECT_EQ(type, SIMPLEREGION);
  // The region handed back is the caller's to delete.
  DeleteObject(now);
  DestroyWindow(window);
  IconHolder holder;
  // 32 pixels at 1 bit take 4 bytes a row, for 32 rows.
  BYTE and_mask[32 * 4], xor_bits[32 * 4];
  // AND bits of 1 with XOR bits of 0 keep the background, giving a fully transparent icon.
  memset(and_mask, 0xFF, sizeof and_mask);
  memset(xor_bits, 0, sizeof xor_bits);
  EXPECT_TRUE(holder.create_from_bits(Size(32, 32), 1, and_mask, xor_bits));
  EXPECT_TRUE(holder.owned);
  // Release also clears the handle, so the holder does not keep a destroyed icon.
  holder.release();
  EXPECT_EQ(holder.icon, nullptr);
  EXPECT_NE(load_system_icon((uintptr_t)IDI_APPLICATION), nullptr);
}

}  // namespace
