// The document tables' shared picture (csv_table_picture.h).
#include "editor/csv_table_picture.h"

#include <algorithm>
#include <cmath>

#include "editor/editor_pictures.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/ole_drag_drop.h"

// Prepares the row-drag picture in two stages: table_picture_make scales a bitmap to 24 bits with
// a key colour, and table_picture_drag_image recolours a copy for the shell. The two shared
// accessors run these once and keep the results in function statics, the bitmap being built from
// the shared picture. No locking guards those statics, so the calls belong on one thread.
bool table_picture_make(const DIB_Image& source, int height, DIB_Image& out) {
  if (source.is_empty() || source.height() <= 0) return false;
  int h = std::max(1, height);
  // A 32 by 16 source at height 20 becomes 40 wide; a very narrow one keeps at least one pixel.
  int w = std::max(1, static_cast<int>(std::lround(static_cast<double>(h) * source.width() / source.height())));
  DIB_Image copy(source);
  Color key(table_picture_key_red, table_picture_key_green, table_picture_key_blue);
  if (copy.bits() == 32) {
    DIB_Image scaled;
    if (!copy.resample_alpha(w, h, 1.0, &scaled)) return false;
    // Only fully transparent pixels turn into the key colour.
    return scaled.to_24_keyed(&out, 1, key);
  }
  return copy.resample(w, h, 24, 1.0, &out);
}

bool table_picture_drag_image(const DIB_Image& picture, DIB_Image& out) {
  if (picture.is_empty() || picture.bits() != 24) return false;
  // 24-bit pixels read and write as 0x00BBGGRR, as Color and COLORREF do.
  const uint32_t key = Color(table_picture_key_red, table_picture_key_green, table_picture_key_blue).value;
  const uint32_t shell_key = Color(drag_image_shell_key_color).value;
  out = picture;
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x)
      if (static_cast<uint32_t>(out.pixel_get(x, y)) == key) out.pixel_set(x, y, shell_key);
  // For this 24-bit image the field holds the colour value itself.
  out.transparent_index = static_cast<int32_t>(shell_key);
  return true;
}

HBITMAP shared_table_bitmap() {
  static HBITMAP bitmap = nullptr;
  static bool made = false;
  if (made) return bitmap;
  // Set before the attempt, so a failure is remembered and later calls return null without trying
  // again.
  made = true;
  DIB_Image drag;
  if (table_picture_drag_image(shared_table_picture().image, drag)) bitmap = drag.dib_section_create();
  return bitmap;
}

Picture& shared_table_picture() {
  static Picture shared;
  static bool made = false;
  if (made) return shared;
  made = true;
  Picture* source = editor_picture(TABLE_PICTURE_RESOURCE);
  DIB_Image image;
  if (source && !source->is_empty() &&
      table_picture_make(source->image, units_to_pixels_int(table_picture_height_units, nullptr), image))
    shared.image_set(image);
  return shared;
}
