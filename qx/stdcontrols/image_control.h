// ImageControl: the image view. It shows a Picture, a DIB or an off-screen
// bitmap canvas (three virtual operations a subclass answers), keeps the
// image's aspect ratio (cut to the width its height allows and placed left,
// centred or right), fills the strips beside a fitted DIB with a background
// colour, alpha-blends 32-bit DIBs when drawn transparent, and offers "Save
// image as" in its context menu (a BMP, or any image type by extension,
// written after the save dialog).
//
// PictureImageControl holds one Picture (owned, made empty on first use, or
// borrowed through image_set); DibImageControl holds one owned DIB.
// Both are passive (never focused).
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/containers/owned_ptr.h"
#include "qx/controls/plain_control.h"
#include "qx/window/margins.h"
#include "qx/window/picture.h"  // the held picture is deleted here

class BitmapCanvas;
class DIB_Image;

// Where an image narrower than the control sits (ImageControl::align).
constexpr int32_t image_align_left = 96;
constexpr int32_t image_align_centre = 97;
constexpr int32_t image_align_right = 98;
// draw_flags: transparent drawing (no background fill; alpha blending of a
// 32-bit DIB). The other bits go to the picture drawing.
constexpr uint32_t image_draw_transparent = 0x1;
// stretch_mode: take the ControlIconQuality setting.
constexpr int32_t image_stretch_from_setting = 4;
// background values from this one up mean "none".
constexpr uint32_t image_background_none = 0x1000000;
// The side of square_size_set(-1), in interface units.
constexpr double image_square_units = 3.5;
// Menu commands.
constexpr int image_command_copy = 11100;
constexpr int image_command_save = 11101;
// The export's remembered path in the globals file.
constexpr const char* image_save_section = "SaveAsFilepath";
constexpr const char* image_save_key = "Bitmap";
constexpr uint32_t image_save_dialog_flags = 65;
constexpr int image_save_quality = 100;

class ImageControl : public PlainControl {
 public:
  ImageControl();

  // ---- the image, answered by subclasses (none here) ----
  virtual DIB_Image* image_dib() { return nullptr; }
  virtual BitmapCanvas* image_canvas() { return nullptr; }
  virtual Picture* image_picture() { return nullptr; }

  // ---- operations ----
  // Prepares the pending picture, keeps it borrowed (PictureImageControl)
  // and as the balloon picture, and invalidates.
  virtual void image_set(Picture* picture);
  // height = h; width from the image's aspect (h without an image height).
  void height_set(int h);
  // Both sides the size (below 0: 3.5 interface units at the window's
  // scale), transparent drawing, and a transparent control.
  void square_size_set(int size);
  // The image's size: the canvas's, else the DIB's, else 0 x 0.
  Size image_size();
  int image_width() { return image_size().cx; }
  int image_height() { return image_size().cy; }
  // round(aspect_factor x h x image width / image height); 0 without an
  // image height.
  int width_for_height(int h);
  // The control rectangle, its width cut to width_for_height(its height)
  // and placed by align (unless fill_rect or keep_ratio).
  Rect image_rect();
  // An empty picture, or without one no DIB or a DIB narrower than 1.
  bool is_empty();
  bool copy_image();
  // The save dialog, the file written, the report or the failure box.
  bool export_image();

  // ---- Control operations ----
  int height_preferred_get(int available_width) override;
  int width_maximum_get() override;
  int width_preferred_get() override;
  bool context_menu_entries_add(Control* requester, int x, int y) override;
  bool menu_command(int command) override;
  void debug_info_append(String& out) override;
  void draw(Canvas& canvas) override;
  void window_set_after() override;
  bool point_hit(int x, int y) override;
  void opaque_region_add(HRGN region) override;

  // ---- fields ----
  int32_t height = 0;
  int32_t width = 0;
  double draw_factor = 1.0;
  double aspect_factor = 1.0;
  int32_t align = image_align_left;
  uint32_t draw_flags = 0;
  bool fill_rect = false;
  bool unlimited_width = false;
  bool clip_hits = false;
  bool no_save = false;
  bool keep_ratio = false;
  int32_t stretch_mode = image_stretch_from_setting;
  uint32_t background = image_background_none;
  Margins margins;

 protected:
  // The picture field of the subclasses that keep one (null here).
  virtual void picture_store(Picture* picture) {}
  // The DIB held in the picture field, created empty on first use.
  DIB_Image* dib_owned_get();
  OwnedPtr<DIB_Image> owned_dib;

 private:
  bool has_background() const { return background < image_background_none; }
  void dib_draw_into(Canvas& canvas, DIB_Image& dib, Rect r);
  bool dib_blend(Canvas& canvas, DIB_Image& dib, const Rect& r);
};

// Holds one Picture: owned and made empty on the first request, or
// borrowed through image_set. Its DIB is the picture's.
class PictureImageControl : public ImageControl {
 public:
  DIB_Image* image_dib() override;
  Picture* image_picture() override;
  // The picture held now (null before the first request).
  Picture* picture_held() const { return picture.get(); }

  OwnedPtr<Picture> picture;

 protected:
  void picture_store(Picture* p) override { picture.assign_borrowed(p); }
};

// Holds one owned DIB, created empty on first use.
class DibImageControl : public ImageControl {
 public:
  DIB_Image* image_dib() override { return dib_owned_get(); }
};

// The form-class makers of the image view.
Control* image_control_make();
