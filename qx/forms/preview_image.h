// PreviewImage: the "Preview Image" window. It shows one image file at a
// chosen zoom with its size and average colour, steps through the frames
// of a multi-frame file (.gif, .ico), copies the image to the clipboard and
// saves it in another format. Its toolbar: Copy, Save As, the scale (zoom
// out, scale box, zoom in) and the frames (previous, frame box, next; shown
// only for more than one frame).
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/composite/toolbar.h"
#include "qx/controls/form_window.h"
#include "qx/core/string.h"
#include "qx/forms/preview_toolbar.h"
#include "qx/window/dib_image.h"

// Commands of the window (the zoom commands, glyphs and auto-repeat period
// are in preview_toolbar.h).
constexpr int preview_command_frame_typed = 11068;
constexpr int preview_command_frame_previous = 11069;
constexpr int preview_command_frame_next = 11070;
constexpr int preview_command_save = 11158;
constexpr int preview_command_copy = 11219;
constexpr int preview_command_zoom_typed = 11406;
// Zoom: the step of the buttons, of a wheel notch, and the limits.
constexpr double preview_zoom_step = 1.0;
constexpr double preview_wheel_step = 0.2;
constexpr double preview_zoom_least = 0.1;
constexpr double preview_zoom_most = 20.0;
constexpr double preview_wheel_zoom_most = 50.0;
// The window's share of the screen and its creation style.
constexpr double preview_screen_share = 0.65;
constexpr uint32_t preview_window_style = 0x3F;
// Saving: the chooser's flags and the JPEG quality.
constexpr uint32_t preview_save_flags = 65;
constexpr int preview_save_quality = 100;

class PreviewImage : public FormWindow {
 public:
  PreviewImage();
  ~PreviewImage() override;

  // Loads the file (the current frame of a .gif or .ico): true when it
  // loaded; on failure nothing changes.
  bool load(const String& path_w);
  bool load_path(const String& path);
  // Owned by the parent, with the caption when given: creates, loads the
  // settings, shows and runs until the window closes.
  int run(WindowBase* parent, const char* caption);
  using FormWindow::run;

  // Clamps to [0.1, 20]; a change repaints and updates the scale box.
  void zoom_set(double factor);
  // Clamped to the frames; a failed load keeps the old frame.
  void frame_go(int index);
  // The texts typed into the scale and frame boxes; a text without a
  // number is refused and the box shows the present value again.
  void zoom_typed(const String& text);
  void frame_typed(const String& text);
  bool copy();
  bool save();

  // ---- window operations ----
  void on_after_create() override;
  bool on_command(int id, LPARAM source) override;
  bool on_mouse_wheel(const Point& screen_point, double steps, int flags) override;
  void on_resized(const Size& client) override;
  void paint_content(Canvas& canvas) override;
  bool settings_exchange(int direction, int flags) override;
  void closing_hook() override;

  // ---- fields ----
  double zoom = 1.0;
  Toolbar toolbar;
  ComboboxControl* scale_box = nullptr;
  ComboboxControl* frame_box = nullptr;
  int frame_count = 0;
  int frame = 0;
  String path;
  String path_w;
  // The average colour (a colour value, 0x00BBGGRR), -1 without an image.
  int32_t average = -1;
  DIB_Image image;
  // The settings file (empty: none) and section.
  String settings_path;
  String settings_section{"PreviewImage"};
  ToolItem* frame_label = nullptr;

 private:
  void toolbar_build();
  void boxes_update();
  bool load_page(const String& name_w, int page, DIB_Image& out);
};

// ChooserHooks::preview_image_run: the window over the file; false when
// the image could not be loaded.
bool preview_image_hook_run(WindowBase* parent, const String& path_w);
// Test seam: called once the window is shown, before its loop (null:
// nothing).
extern void (*preview_image_script)(PreviewImage& window);
