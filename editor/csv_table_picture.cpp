// The document tables' shared picture (csv_table_picture.h).
#include "editor/csv_table_picture.h"

#include <algorithm>
#include <cmath>

#include "editor/editor_pictures.h"
#include "qx/window/interface_metrics.h"

bool table_picture_make(const DIB_Image& source, int height, DIB_Image& out) {
  if (source.is_empty() || source.height() <= 0) return false;
  int h = std::max(1, height);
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

HBITMAP shared_table_bitmap() {
  static HBITMAP bitmap = nullptr;
  static bool made = false;
  if (made) return bitmap;
  made = true;
  Picture& picture = shared_table_picture();
  if (!picture.is_empty()) bitmap = picture.image.dib_section_create();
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
