// Picture renderings (device-dependent bitmaps per size, depth and factor)
// and the icons made from them.
#include <cstring>

#include "qx/core/string.h"
#include "qx/window/canvas.h"
#include "qx/window/dib_image.h"
#include "qx/window/picture.h"

namespace {

constexpr int icon_cache_start = 4;

// A committed block freed on scope exit.
struct CommittedBlock {
  void* data = nullptr;
  explicit CommittedBlock(SIZE_T bytes) {
    if (bytes > 0) data = VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  }
  ~CommittedBlock() {
    if (data) VirtualFree(data, 0, MEM_RELEASE);
  }
  CommittedBlock(const CommittedBlock&) = delete;
  CommittedBlock& operator=(const CommittedBlock&) = delete;
};

// Adds an entry for key, cutting the table back to the limit afterwards.
DDBitmap* rendering_add(HashTable<DDBitmap, uint64_t>& table, uint64_t key, int limit) {
  if (table.bucket_count() == 0) table.init_capacity(limit);
  auto* entry = table.bucket_find_or_add(key);
  if (!entry) return nullptr;
  table.keep_last(limit > 0 ? limit : 1);
  return &entry->value;
}

// Reads a rendering's bitmap back as rows of the bits (top-down).
bool rows_read(HDC dc, HBITMAP bitmap, int w, int h, int bits, void* rows) {
  BITMAPINFO* info = static_cast<BITMAPINFO*>(calloc(1, sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD)));
  if (!info) return false;
  info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info->bmiHeader.biWidth = w;
  info->bmiHeader.biHeight = -h;
  info->bmiHeader.biPlanes = 1;
  info->bmiHeader.biBitCount = WORD(bits);
  info->bmiHeader.biCompression = BI_RGB;
  const bool ok = GetDIBits(dc, bitmap, 0, UINT(h), rows, info, DIB_RGB_COLORS) == h;
  free(info);
  return ok;
}

// The colour that a rendering's transparent pixels carry: the transparent
// palette entry, else the transparent colour; true-colour images that keep
// their key in transparent_index (keyed conversions, resampling) and 32-bit
// images (keyed on the way to 24 bits) are found by that key too.
uint32_t rendering_key_color(const DIB_Image& image) {
  if (image.bits() <= 8 && image.transparent_index != -1)
    return uint32_t(image.palette_color_get(image.transparent_index));
  if (image.transparent_color != Color(color_none)) return uint32_t(image.transparent_color);
  if (image.bits() == 32) return uint32_t(dib_key_color_default);
  if (image.bits() > 8 && image.transparent_index != -1) return uint32_t(image.transparent_index) & 0xFFFFFF;
  return color_none;
}

}  // namespace

DDBitmap* Picture::rendering_get(Canvas& canvas, const Size& size, double factor) {
  if (is_empty()) return nullptr;
  const int w = size.cx == dib_keep_side ? image.width() : size.cx;
  const int h = size.cy == dib_keep_side ? image.height() : size.cy;
  if (w <= 0 || h <= 0) return nullptr;
  const int bits = canvas_bits_per_pixel(canvas);
  const uint64_t key = rendering_key(w, h, factor, bits, false);
  if (renderings.bucket_count() > 0)
    if (DDBitmap* found = renderings.value_find(key)) return found;
  DDBitmap* rendering = rendering_add(renderings, key, rendering_limit);
  if (!rendering) return nullptr;
  rendering->key_color = rendering_key_color(image);
  const bool ok = bits == 32 ? rendering->render_dib(canvas, image, Size(w, h), factor)
                             : rendering->render(canvas, image, Size(w, h), factor);
  if (!ok) {
    renderings.remove_bucket(renderings.bucket_find(key));
    return nullptr;
  }
  return rendering;
}

DDBitmap* Picture::rendering_alpha_get(const Size& size, double factor) {
  if (is_empty()) return nullptr;
  const int w = size.cx == dib_keep_side ? image.width() : size.cx;
  const int h = size.cy == dib_keep_side ? image.height() : size.cy;
  if (w <= 0 || h <= 0) return nullptr;
  const uint64_t key = rendering_key(w, h, factor, 32, true);
  if (renderings.bucket_count() > 0)
    if (DDBitmap* found = renderings.value_find(key)) return found;
  // 32-bit pictures keep their alpha (premultiplied, as alpha blending
  // wants it); other pictures get alpha from their transparency.
  DIB_Image scaled;
  const bool made = image.bits() == 32 ? image.resample_alpha(w, h, factor, &scaled, true)
                                       : image.resample(w, h, 32, factor, &scaled);
  if (!made || scaled.width() != w || scaled.height() != h) return nullptr;
  if (image.bits() != 32) {
    // Alpha blending takes premultiplied colours: the key colour of
    // transparent pixels becomes 0.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint32_t c = uint32_t(scaled.pixel_get(x, y));
        const uint32_t a = c >> 24;
        if (a == 255) continue;
        uint32_t out = a << 24;
        for (int shift = 0; shift < 24; shift += 8) out |= ((c >> shift & 0xFF) * a / 255) << shift;
        scaled.pixel_set(x, y, out);
      }
  }
  DDBitmap* rendering = rendering_add(renderings, key, rendering_limit);
  if (!rendering) return nullptr;
  if (!rendering->create_dib(Size(w, h), 32, scaled.pixels())) {
    renderings.remove_bucket(renderings.bucket_find(key));
    return nullptr;
  }
  return rendering;
}

HICON Picture::icon_get(Canvas& canvas, const Size& size, double factor) {
  const int w = size.cx, h = size.cy;
  if (w <= 0 || h <= 0 || is_empty()) return nullptr;
  const int canvas_bits = canvas_bits_per_pixel(canvas);
  const bool alpha_case = canvas_bits == 32 && image.bits() == 32;
  const int depth = alpha_case ? 32 : (canvas_bits < 16 ? 16 : canvas_bits);
  String key;
  key.format_set("%d~%d~%d", w, h, depth);
  if (icons.bucket_count() > 0)
    if (IconHolder* found = icons.value_find(key)) return found->icon;

  // The AND mask: rows of ((w + 7) >> 3) + 1 bytes rounded down to even.
  const int mask_stride = ((((w + 7) >> 3) + 1) / 2) * 2;
  CommittedBlock and_mask(SIZE_T(mask_stride) * SIZE_T(h));
  CommittedBlock color_bits(SIZE_T(dib_row_stride(w, depth)) * SIZE_T(h));
  if (!and_mask.data || !color_bits.data) return nullptr;
  std::memset(and_mask.data, 0, SIZE_T(mask_stride) * SIZE_T(h));
  if (alpha_case) {
    DDBitmap* alpha = rendering_alpha_get(Size(w, h), factor);
    if (!alpha || !rows_read(alpha->canvas.hdc, alpha->bitmap, w, h, 32, color_bits.data)) return nullptr;
  } else {
    DDBitmap* rendering = rendering_get(canvas, Size(w, h), factor);
    if (!rendering) return nullptr;
    const bool keyed = image.bits() == 32 || rendering->has_key();
    CommittedBlock alpha_rows(image.bits() == 32 ? SIZE_T(w) * SIZE_T(h) * 4 : 0);
    if (image.bits() == 32) {
      DDBitmap* alpha = rendering_alpha_get(Size(w, h), factor);
      // The alpha rendering may have pushed the other one out of the table.
      rendering = rendering_get(canvas, Size(w, h), factor);
      if (!alpha || !rendering || !alpha_rows.data ||
          !rows_read(alpha->canvas.hdc, alpha->bitmap, w, h, 32, alpha_rows.data))
        return nullptr;
    }
    if (!rows_read(rendering->canvas.hdc, rendering->bitmap, w, h, depth, color_bits.data)) return nullptr;
    if (keyed) {
      const auto* alphas = static_cast<const uint32_t*>(alpha_rows.data);
      auto* mask_rows = static_cast<unsigned char*>(and_mask.data);
      auto* rows = static_cast<unsigned char*>(color_bits.data);
      const uint32_t k = rendering->key_color;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          bool transparent;
          if (alphas) {
            transparent = int(alphas[size_t(y) * size_t(w) + size_t(x)] >> 24) < picture_icon_alpha_limit;
          } else if (rendering->mask.get()) {
            // Drawn through its mask already: the key pixels are black now
            // and the mask (white) tells them.
            transparent = (GetPixel(rendering->mask->hdc, x, y) & 0xFFFFFF) == 0xFFFFFF;
          } else {
            const COLORREF c = GetPixel(rendering->canvas.hdc, x, y);
            const int d = abs(int(GetRValue(c)) - int(k & 0xFF)) + abs(int(GetGValue(c)) - int(k >> 8 & 0xFF)) +
                          abs(int(GetBValue(c)) - int(k >> 16 & 0xFF));
            transparent = d < rendering_key_distance;
          }
          if (!transparent) continue;
          mask_rows[size_t(y) * size_t(mask_stride) + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
          if (dib_pixel_get(rows, w, -h, depth, x, y) != 0) dib_pixel_set(rows, w, -h, depth, x, y, 0);
        }
    }
  }
  if (icons.bucket_count() == 0) icons.init_capacity(icon_cache_start);
  auto* entry = icons.bucket_find_or_add(key);
  if (!entry) return nullptr;
  if (!entry->value.create_from_bits(Size(w, h), depth, and_mask.data, color_bits.data)) {
    icons.remove_bucket(entry);
    return nullptr;
  }
  entry->value.owned = true;
  return entry->value.icon;
}
