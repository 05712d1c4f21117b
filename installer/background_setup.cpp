// The background window's look from the setup script.
#include "installer/background_setup.h"

#include <cstring>

#include "installer/background_window.h"
#include "installer/setup_script.h"

namespace {

// Fills the one shared background look and, where needed, creates or repaints the window that
// shows it. During an install, the first step stores the taskbar text and opens the window in a
// plain colour; once the script is read, the second replaces texts, colours and picture and
// repaints. The uninstaller instead starts from fixed defaults plus a bitmap from its folder.
// Script texts are 8-bit and become wide here, except the taskbar text, which stays 8-bit.
String wide_of_script(const String& text) {
  String wide = text;
  wide.to_wide(CODE_PAGE_SCRIPT);
  return wide;
}

}  // namespace

// The taskbar text has to be in the look before the window is created, because creation reads it
// as the window title. An existing window is kept.
void background_create_from_script(const SetupScript& script) {
  BackgroundLook& look = background_look();
  look.taskbar_text = script.taskbar_text;
  look.top_color = GetSysColor(COLOR_WINDOW);
  if (!background_window()) create_background_window(GetModuleHandleW(nullptr), nullptr, false);
}

void background_look_from_script(const SetupScript& s, const String& product_name_w) {
  BackgroundLook& look = background_look();
  look.title.text_w = s.display_title.is_empty() ? product_name_w : wide_of_script(s.display_title);
  look.title.font_face_w = wide_of_script(s.title_font);
  // A factor of zero or less counts as 1.0, so a script without a size gets the standard point
  // size.
  look.title.size = s.title_size > 0 ? s.title_size : 1.0;
  look.title.color = s.title_color;
  look.title.shadow = s.title_shadow;
  look.title.position = s.title_position;
  look.copyright.text_w = wide_of_script(s.copyright_text);
  look.copyright.font_face_w = wide_of_script(s.copyright_font);
  look.copyright.size = s.copyright_size > 0 ? s.copyright_size : 1.0;
  look.copyright.color = s.copyright_color;
  look.copyright.shadow = 0;
  look.copyright.position = s.copyright_pos;
  look.top_color = s.top_color;
  look.bottom_color = s.bottom_color;
  look.mono_color = s.top_color == s.bottom_color;
  look.bitmap_size = static_cast<int>(s.bitmap_size);
  look.stretch_mode = static_cast<int>(s.stretch_mode);
  look.taskbar_text = s.taskbar_text;
  // Empty or rejected bytes leave the picture that is already set.
  if (!s.background_bitmap.is_empty()) background_picture_from_bytes(s.background_bitmap);
  HWND window = background_window();
  // The look is read at each paint, so invalidating is enough to show it; UpdateWindow paints at
  // once instead of waiting for the message loop.
  if (window) {
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
  }
}

bool background_picture_from_bytes(const String& bytes) {
  const int file_header = static_cast<int>(sizeof(BITMAPFILEHEADER));
  if (bytes.length < file_header + static_cast<int>(sizeof(BITMAPINFOHEADER))) return false;
  BITMAPFILEHEADER fh;
  std::memcpy(&fh, bytes.data, sizeof fh);
  if (fh.bfType != 0x4D42 || fh.bfOffBits >= static_cast<DWORD>(bytes.length)) return false;
  const BITMAPINFO* info = reinterpret_cast<const BITMAPINFO*>(bytes.data + file_header);
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0) return false;
  // A negative height marks a top-down bitmap; widening before the negation keeps the lowest
  // 32-bit value from overflowing.
  long long rows = h.biHeight < 0 ? -static_cast<long long>(h.biHeight) : h.biHeight;
  // Rows are padded to four bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 = 8 words,
  // so 32 bytes.
  long long stride = ((static_cast<long long>(h.biWidth) * h.biBitCount + 31) / 32) * 4;
  if (h.biCompression == BI_RGB && static_cast<long long>(fh.bfOffBits) + stride * rows > bytes.length)
    return false;
  HDC screen = GetDC(nullptr);
  HBITMAP picture = CreateDIBitmap(screen, &h, CBM_INIT, bytes.data + fh.bfOffBits, info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (!picture) return false;
  background_picture_set(picture);
  return true;
}

void background_look_for_uninstaller(const String& uninstall_folder_w, uint64_t product_flags) {
  // The defaults come first because they drop the current picture; when the load fails, the look
  // simply has none.
  background_look_uninstaller_defaults(background_look());
  if (!(product_flags & PRODUCT_UNINSTALLER_PICTURE)) return;
  String path = uninstall_folder_w;
  if (path.length_w() > 0 && path.wchar_at(path.length_w() - 1) != L'\\') path.append_wchar(L'\\');
  path.append_w(L"Installer Background.bmp");
  background_picture_load_w(path);
}
