// ImageControl (image_control.h): the image, its sizes and rectangle, the
// menu, hits and the opaque region. Drawing is in image_control_draw.cpp,
// the export in image_control_export.cpp.
#include "qx/stdcontrols/image_control.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "qx/controls/form_window.h"
#include "qx/window/buffer_canvas.h"
#include "qx/window/dib_image.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/picture.h"

namespace {

// "r,g,b / #RRGGBB", or "null" for no colour.
String color_debug_text(const Color& c) {
  if (c.value == color_none) return String("null");
  return String::from_format("%d,%d,%d / #%02X%02X%02X", c.red(), c.green(), c.blue(), c.red(), c.green(),
                             c.blue());
}

// The right and bottom edges count as inside, because rectangles here are inclusive: image_rect
// sets right to left + w - 1.
bool inside(const Rect& r, int x, int y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; }

}  // namespace

ImageControl::ImageControl() {
  kind = control_kind_image;
  passive_set(true);
}

Control* image_control_make() { return new PictureImageControl(); }

// ---- the image ----

void ImageControl::image_set(Picture* picture) {
  // A pending load is finished before the picture is stored; a null picture skips this and also
  // clears balloon_picture.
  if (picture) picture->load_pending();
  picture_store(picture);
  balloon_picture = picture;
  invalidate();
}

DIB_Image* ImageControl::dib_owned_get() {
  // The image is made on first use, and later calls return the same one for as long as the holder
  // keeps it.
  if (!owned_dib.get()) {
    owned_dib.reset();
    owned_dib.ptr = new DIB_Image();
  }
  return owned_dib.get();
}

// The canvas takes precedence over the DIB. With neither the size is 0 by 0, so callers test it
// before they divide.
Size ImageControl::image_size() {
  if (BitmapCanvas* c = image_canvas()) return c->size_get();
  if (DIB_Image* d = image_dib()) return Size(d->width(), d->height());
  return Size(0, 0);
}

void ImageControl::height_set(int h) {
  height = h;
  Size s = image_size();
  // The width follows the image's proportions: h = 50 with a 200 by 100 image gives 100. The
  // product is taken in 64 bits so that it can't overflow, and an image without height gives a
  // square.
  width = s.cy > 0 ? static_cast<int>(static_cast<long long>(h) * s.cx / s.cy) : h;
}

void ImageControl::square_size_set(int size) {
  // A negative size selects the default, converted to pixels for the window; zero is taken as
  // given.
  if (size < 0) size = units_to_pixels_int(image_square_units, window);
  width = height = size;
  draw_flags |= image_draw_transparent;
  transparent_set(true);
}

int ImageControl::width_for_height(int h) {
  Size s = image_size();
  if (s.cy <= 0) return 0;
  // With an aspect_factor of 1, h = 50 and a 300 by 200 image give 75.
  return static_cast<int>(std::lround(aspect_factor * h * s.cx / s.cy));
}

Rect ImageControl::image_rect() {
  Rect r = rect;
  if (fill_rect || keep_ratio) return r;
  int w = width_for_height(r.height());
  if (w >= r.width()) return r;  // cut, never widened
  // For a rectangle from 0 to 99 and w = 40, centred gives 30 to 69 and right-aligned 60 to 99;
  // other values of align keep the left edge.
  if (align == image_align_centre)
    r.left += (r.width() - w) / 2;
  else if (align == image_align_right)
    r.left = r.right - w + 1;
  // With w = 0, right ends up one less than left, so inside finds no point in it.
  r.right = r.left + w - 1;
  return r;
}

bool ImageControl::is_empty() {
  if (Picture* p = image_picture()) return p->is_empty();
  DIB_Image* d = image_dib();
  return !d || d->width() < 1;
}

bool ImageControl::copy_image() {
  DIB_Image* d = image_dib();
  if (!d)
    if (Picture* p = image_picture()) {
      p->load_pending();
      d = &p->image;
    }
  return d && !d->is_empty() && d->clipboard_copy();
}

// ---- sizes ----

int ImageControl::height_preferred_get(int available_width) {
  // The margins are not added in this case.
  if (flags & control_fills_row_height) return 1;
  Size s = image_size();
  int h;
  // This test also guards the divisions below. A 400 by 300 image at an available width of 200
  // gives 150, which the last branch caps at height.
  if (s.cx <= 0)
    h = height;
  else if (keep_ratio)
    h = static_cast<int>(std::lround(s.cy * static_cast<double>(available_width) / (s.cx * aspect_factor)));
  else
    h = std::min<long long>(height, static_cast<long long>(s.cy) * available_width / s.cx);
  return h + margins.vertical_pixels(window);
}

int ImageControl::width_maximum_get() {
  // Returned before the margins are added, since adding to INT_MAX would overflow.
  if (unlimited_width) return INT_MAX;
  return width + margins.horizontal_pixels(window);
}

int ImageControl::width_preferred_get() { return width + margins.horizontal_pixels(window); }

// ---- menu and debug lines ----

bool ImageControl::context_menu_entries_add(Control* requester, int x, int y) {
  if (is_empty()) return false;
  if (!no_save) menu_option_add("Save image as", image_command_save);
  menu_separator_add();
  return true;
}

bool ImageControl::menu_command(int command) {
  // The command counts as handled even when copying fails.
  if (command == image_command_copy) {
    copy_image();
    return true;
  }
  if (command == image_command_save) {
    export_image();
    return true;
  }
  return PlainControl::menu_command(command);
}

void ImageControl::debug_info_append(String& out) {
  DIB_Image* d = image_dib();
  if (!d) return;
  out.append(String::from_format("Image size: %dx%d\r\n", d->width(), d->height()));
  out.append(String::from_format("Bits per pixel: %d\r\n", d->bits()));
  out.append(String::from_format("transparent_index: %d\r\n", d->transparent_index));
  out.append(String::from_format("transparent_color: %s\r\n", color_debug_text(d->transparent_color).c_str()));
  out.append(
      String::from_format("palette_transparent_get: %s\r\n", color_debug_text(d->palette_transparent_get()).c_str()));
}

// ---- window, hits and region ----

void ImageControl::window_set_after() { padding_off_set(true); }

bool ImageControl::point_hit(int x, int y) {
  // With clip_hits a point must lie in the image's own rectangle and in the visible part, so the
  // strips beside a narrow image don't respond.
  if (!clip_hits) return PlainControl::point_hit(x, y);
  Rect image = image_rect();
  Rect visible;
  clip_rect_get(visible);
  return inside(image, x, y) && inside(visible, x, y);
}

void ImageControl::opaque_region_add(HRGN region) {
  // Either transparency flag keeps the control out of the region.
  if (!is_visible() || (draw_flags & image_draw_transparent) || (flags & control_transparent)) return;
  region_add_rect(region, image_rect());
}

// ---- the holders ----

Picture* PictureImageControl::image_picture() {
  if (!picture.get()) {
    picture.reset();
    picture.ptr = new Picture();
  }
  return picture.get();
}

DIB_Image* PictureImageControl::image_dib() {
  Picture* p = image_picture();
  if (!p) return nullptr;
  // Loaded first, so that callers read the real size; the pointer refers into the picture and is
  // valid only as long as it lives.
  p->load_pending();
  return &p->image;
}
