// Stock textures from the skin module, and the loader of surface pictures:
// a stock texture becomes a picture of the surface's own, an image file is
// borrowed from the picture cache. Image files named by network or device
// paths are never opened: a skin file must not make the program reach out.
#include <windows.h>

#include "qx/forms/qx_config.h"
#include "qx/forms/skin_detail.h"
#include "qx/forms/skins.h"
#include "qx/window/dib_image.h"
#include "qx/window/picture.h"
#include "qx/window/surface.h"

namespace {

constexpr int texture_count_max = 10000;

using TextureCountEntry = int32_t(WINAPI*)();
using TextureNameEntry = const char*(WINAPI*)(int32_t index);
using TextureBitmapEntry = int32_t(WINAPI*)(int32_t index, const uint8_t** bitmap);

template <typename Entry>
Entry entry_of(int ordinal) {
  return reinterpret_cast<Entry>(skin_module_entry(ordinal));
}

bool texture_index_valid(int index) { return index >= 0 && index < skin_module_texture_count(); }

bool is_separator(char c) { return c == '\\' || c == '/'; }

// "\\server\share\..." and "\\.\device" alike, the object-manager form
// "\??\...", also in the UTF-8 form of path text (after the marker '|').
bool names_network_or_device(const String& path) {
  const char* p = path.c_str();
  if (*p == '|') ++p;
  if (is_separator(p[0]) && is_separator(p[1])) return true;
  return is_separator(p[0]) && p[1] == '?' && p[2] == '?' && is_separator(p[3]);
}

}  // namespace

int skin_module_texture_count() {
  TextureCountEntry count = entry_of<TextureCountEntry>(1);
  if (!count) return 0;
  int32_t n = count();
  return n >= 1 && n <= texture_count_max ? n : 0;
}

const char* skin_module_texture_name(int index) {
  TextureNameEntry name = entry_of<TextureNameEntry>(2);
  if (!name || !texture_index_valid(index)) return nullptr;
  return name(index);
}

bool skin_module_texture_load(int index, DIB_Image& out) {
  out.clear();
  TextureBitmapEntry bitmap = entry_of<TextureBitmapEntry>(3);
  if (!bitmap || !texture_index_valid(index)) return false;
  const uint8_t* bytes = nullptr;
  int32_t length = bitmap(index, &bytes);
  if (length <= 0 || !bytes) return false;
  // The module keeps its bytes: copied at once.
  if (!out.bytes_load(bytes, length) || !out.info_refresh()) {
    out.clear();
    return false;
  }
  return true;
}

bool skin_surface_picture_load(Surface& s) {
  if (s.stock >= 0) {
    DIB_Image image;
    if (!skin_module_texture_load(s.stock, image)) {
      s.picture_delete();
      return false;
    }
    s.picture_from_image(&image);
    return s.picture != nullptr;
  }
  if (s.itype == surface_image_none) return true;
  if (s.imagefile.is_empty() || names_network_or_device(s.imagefile)) {
    s.picture_delete();
    return false;
  }
  Picture* picture = picture_cache_get(s.imagefile.c_str(), 0);
  s.picture_borrow(picture);
  return picture != nullptr;
}
