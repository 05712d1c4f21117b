// A control's image: the grab from its window's device context and the
// three destinations (clipboard, file, printer).
#include "qx/controls/control_image_capture.h"

#include <cmath>
#include <memory>

#include "qx/controls/control.h"
#include "qx/controls/developer_hooks.h"
#include "qx/controls/form_window.h"
#include "qx/system/busy_state.h"
#include "qx/system/message_pump.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/window/error_box.h"
#include "qx/window/image_file.h"
#include "qx/window/picture.h"
#include "qx/window/print_job.h"
#include "qx/window/print_window.h"
#include "qx/window/window_settings.h"

namespace {

// Input-free message handling before a grab.
constexpr uint32_t grab_settle_ms = 10;

// The control drawn with plain anti-aliased fonts while it lives: the font
// quality setting answers image_plain_font_quality from memory (never
// written to the settings file), and the window is painted again.
class PlainFontsGrab {
 public:
  // The old quality is read in the initializer, before anything changes. The caches are emptied
  // after the new quality is set, so that the repaint creates its fonts with it.
  explicit PlainFontsGrab(WindowBase* window) : window_(window), quality_(window->font_quality) {
    window_setting_int_override(image_font_quality_setting, image_plain_font_quality);
    window->font_quality_set(image_plain_font_quality);
    window->font_caches_empty();
    repaint();
  }
  ~PlainFontsGrab() {
    // Ends the override first and in any case, because the setting outlives the window. The rest
    // needs a window that still exists, and it may have been closed during the grab.
    window_setting_int_override(-1, 0);
    if (!WindowBase::is_alive(window_)) return;
    window_->font_quality_set(quality_);
    window_->font_caches_empty();
    if (window_->hwnd) InvalidateRect(window_->hwnd, nullptr, FALSE);
  }
  // A copy would restore the window a second time, perhaps in the middle of another grab.
  PlainFontsGrab(const PlainFontsGrab&) = delete;
  PlainFontsGrab& operator=(const PlainFontsGrab&) = delete;

 private:
  void repaint() {
    if (!window_->hwnd) return;
    InvalidateRect(window_->hwnd, nullptr, FALSE);
    // Paints at once instead of waiting for the message loop, so that the plain fonts are on the
    // device context before it is copied.
    UpdateWindow(window_->hwnd);
  }
  WindowBase* window_;
  int quality_;
};

// The rectangle of the control from the window's DC as a 24-bit picture.
bool rect_copy(Control& control, FormWindow* window, Picture& picture) {
  HBITMAP bitmap = nullptr;
  HDC source = window->hdc_get();
  bool released = false;
  if (source) {
    bitmap = window->window_image_copy(control.rect);
  } else {
    // No DC of its own: the client DC, in client pixels.
    source = GetDC(window->hwnd);
    // Only a device context from GetDC is given back below; the window's own stays with the
    // window.
    released = true;
    Rect r;
    control.rect_unscaled(r);
    Point view = window->view_origin_get();
    // rect_unscaled still counts from the view's origin, while this device context starts at the
    // visible client corner.
    r.offset(-view.x, -view.y);
    Canvas canvas;
    canvas.dc_attach(source);
    bitmap = canvas.window_image_copy(r);
    // Detached before the canvas goes out of scope, since the device context is released by this
    // function.
    canvas.dc_attach(nullptr);
  }
  // Has to happen before the release, as the conversion still uses the source device context.
  bool loaded = bitmap && picture.image.hbitmap_load(bitmap, source, 24);
  if (bitmap) DeleteObject(bitmap);
  if (released) ReleaseDC(window->hwnd, source);
  return loaded;
}

// Rounds to the nearest pixel, halves upwards: 101 at 0.5 gives 51.
int scaled(int size, double factor) { return static_cast<int>(std::lround(size * factor)); }

String wide(const char* text) {
  String out;
  out.assign_widened(text);
  return out;
}

// The encoder's quality applies to JPEG files only.
int encoder_options(const String& path_w, int quality) {
  String extension = path_extension_no_dot_w(path_w);
  const wchar_t* e = extension.c_str_w();
  // Compared without case; a path without an extension counts as not JPEG and gets 0.
  bool jpeg = e && (!_wcsicmp(e, L"jpg") || !_wcsicmp(e, L"jpeg") || !_wcsicmp(e, L"jpe"));
  return jpeg ? quality : 0;
}

}  // namespace

bool Control::image_grab(Picture& picture, int options, double factor) {
  // Step 1.
  if (!is_visible() || !window || !window->hwnd) return false;
  // Kept in a local because the messages handled next can destroy the control, after which its
  // fields must not be read.
  FormWindow* w = window;
  // Step 2.
  pump_messages_no_input_for(grab_settle_ms);
  if (!control_is_alive(this) || !WindowBase::is_alive(w)) return false;
  client_rect_calc();
  // Emptied beforehand, so that a failed copy leaves no earlier image behind.
  picture.image.clear();
  {
    // Steps 3 to 7.
    std::unique_ptr<PlainFontsGrab> plain;
    if (options & image_no_cleartype) plain = std::make_unique<PlainFontsGrab>(w);
    // The repaint for plain fonts runs window code that may destroy the control. Leaving here
    // still restores the fonts through the destructor of plain.
    if (!control_is_alive(this)) return false;
    image_grab_before();
    // The result is not passed on: image_grab answers true even when the picture stayed empty, so
    // a caller that needs pixels has to test for that, as image_print does.
    rect_copy(*this, w, picture);
    image_grab_after(&picture);
  }
  // Step 8.
  if (factor != 1.0 && !picture.image.is_empty())
    picture.image.resample(scaled(picture.image.width(), factor), scaled(picture.image.height(), factor), 24, 1.0);
  return true;
}

bool Control::image_clipboard_copy(int options, double factor) {
  Picture picture;
  if (!image_grab(picture, options, factor)) return false;
  return picture.image.clipboard_copy();
}

bool Control::image_save(const String& path, int options, int quality, double factor) {
  BusyCursor busy;
  busy.begin();
  String path_w = path_to_wide(path);
  if (path_w.is_empty()) return false;
  // Remembered before the grab for the report and the message box, which must not go through the
  // control's field afterwards.
  WindowBase* owner = window;
  Picture picture;
  bool saved = image_grab(picture, options, factor) &&
               save_image_as(path_w, picture.image, encoder_options(path_w, quality));
  // Ended before the report or the message box, so that neither is shown under the busy cursor.
  busy.end();
  if (saved) {
    const DeveloperHooks& hooks = developer_hooks();
    if ((options & image_report_saved) && hooks.file_created_report)
      hooks.file_created_report(owner, path_w, wide("The control's image was saved successfully."),
                                wide(image_save_title));
    return true;
  }
  if (!(options & image_no_failure_box)) {
    MessageBoxRequest request;
    request.kind = box_kind_ok;
    // The window may have closed during the grab; the box then appears without an owner.
    request.owner = WindowBase::is_alive(owner) ? owner : nullptr;
    request.caption = wide(image_save_title);
    request.text = wide("Failed to save control image to \"");
    request.text.append_w(path_w.c_str_w());
    request.text.append_w(L"\".");
    message_box_request_run(request);
  }
  return false;
}

bool Control::image_print(int print_kind, const char* document_name) {
  PicturePrintJob job;
  // Plain fonts are used for paper, since ClearType's colored edges are made for a screen's
  // subpixels.
  if (!image_grab(job.picture, image_no_cleartype, 1.0) || job.picture.image.is_empty()) return false;
  return picture_print_run(window, job, image_print_title, print_kind, document_name);
}

void Control::image_capture(const char* caption, const char* question) {
  // Does nothing when no dialog is installed.
  if (control_image_capture_hooks().dialog_run) control_image_capture_hooks().dialog_run(this, caption, question);
}

void Control::image_capture_command() { image_capture(image_capture_caption, image_capture_question); }
