// A window's image: grab, clipboard, file, printer.
#include "qx/stdcontrols/window_capture.h"

#include <windows.h>

#include <cmath>

#include "qx/stdcontrols/control_capture_dialog.h"
#include "qx/system/ini_profile.h"
#include "qx/system/ini_settings_store.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/window/buffer_canvas.h"
#include "qx/window/image_file.h"
#include "qx/window/picture.h"
#include "qx/window/print_window.h"
#include "qx/window/window_base.h"
#include "qx/window/window_commands.h"
#include "qx/window/window_drawing.h"

namespace {

// Renders a live window into a 24-bit picture and passes it to the clipboard, an image file or the
// print path. Clipboard and file output share picture_at_factor, which grabs the window and then
// resizes the image when the factor is not 1. The grab draws into an off-screen canvas through the
// window's own render_to. window_capture_install must run before the window commands and the print
// code can reach these functions through their hook tables.
int scaled(int size, double factor) { return static_cast<int>(std::lround(size * factor)); }

// The window's picture at the factor; false when there is none.
bool picture_at_factor(WindowBase* window, Picture& picture, uint32_t flags, double factor) {
  // An empty image counts as a failed grab, so callers never hand on a picture without pixels.
  if (!window_picture_grab(window, picture, static_cast<int>(flags)) || picture.image.is_empty()) return false;
  if (factor != 1.0) {
    int w = scaled(picture.image.width(), factor);
    int h = scaled(picture.image.height(), factor);
    // A small factor can round a side to 0: 300 * 0.001 gives 0, and the call fails before
    // resample sees that size.
    if (w <= 0 || h <= 0) return false;
    picture.image.resample(w, h, 24, 1.0);
  }
  return true;
}

// The encoder's quality applies to JPEG files only.
int encoder_options(const String& path_w, int quality) {
  String extension = path_extension_no_dot_w(path_w);
  const wchar_t* e = extension.c_str_w();
  bool jpeg = e && (!_wcsicmp(e, L"jpg") || !_wcsicmp(e, L"jpeg") || !_wcsicmp(e, L"jpe"));
  return jpeg ? quality : 0;
}

}  // namespace

bool window_picture_grab(WindowBase* window, Picture& picture, int flags) {
  // The is_alive test must come before the hwnd read, because the pointer may outlast its window.
  if (!window || !WindowBase::is_alive(window) || !window->hwnd) return false;
  RECT outer{};
  GetWindowRect(window->hwnd, &outer);
  Size size(outer.right - outer.left, outer.bottom - outer.top);
  int x = 0, y = 0;
  if (flags & capture_client_only) {
    RECT client{};
    GetClientRect(window->hwnd, &client);
    POINT origin{0, 0};
    ClientToScreen(window->hwnd, &origin);
    // Where the window's corner lies relative to the client area's corner. With the window at
    // 100,100 and the client origin at 108,131 this gives -8,-31, while the canvas shrinks to the
    // client size.
    x = outer.left - origin.x;
    y = outer.top - origin.y;
    size = Size(client.right, client.bottom);
  }
  if (size.cx <= 0 || size.cy <= 0) return false;
  BitmapCanvas canvas;
  if (!canvas.dib_select(size, 24, nullptr)) return false;
  RECT all{0, 0, size.cx, size.cy};
  FillRect(canvas.hdc_get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  int render_flags = (flags & capture_no_cleartype) ? render_no_cleartype : 0;
  if (!window->render_to(canvas, x, y, render_flags)) return false;
  // GDI may batch drawing calls; flushing finishes them before the bitmap's pixels are read.
  GdiFlush();
  return picture.image.hbitmap_load(canvas.bitmap, canvas.hdc_get(), 24);
}

bool window_image_to_clipboard(WindowBase* window, uint32_t flags, double factor) {
  Picture picture;
  return picture_at_factor(window, picture, flags, factor) && picture.image.clipboard_copy();
}

bool window_image_save(WindowBase* window, const String& path, uint32_t flags, int quality, double factor) {
  String path_w = path_to_wide(path);
  if (path_w.is_empty()) return false;
  Picture picture;
  return picture_at_factor(window, picture, flags, factor) &&
         save_image_as(path_w, picture.image, encoder_options(path_w, quality));
}

bool window_image_print(WindowBase* window, uint32_t flags, bool) {
  return window && window->print_window(print_kind_print, nullptr, static_cast<int>(flags));
}

void window_capture_path_store(const String& path) {
  ini_write_string(capture_path_section, capture_path_key, path.c_str(), ini_settings_default_file());
}

void window_capture_install() {
  // Starts from the installed table, since setting a fresh one would drop the entries other
  // modules put there.
  WindowCommandHooks commands = window_command_hooks();
  commands.capture_dialog = window_capture_dialog;
  commands.image_to_clipboard = window_image_to_clipboard;
  commands.image_save = window_image_save;
  commands.print_window = window_image_print;
  commands.capture_path_store = window_capture_path_store;
  window_command_hooks_set(&commands);
  PrintWindowHooks print = print_window_hooks();
  print.capture = window_picture_grab;
  print_window_hooks_set(&print);
}
