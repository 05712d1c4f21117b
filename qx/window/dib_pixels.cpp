// DIB_Image pixels, palette, mask and rectangle copies; the raw-buffer
// pixel accessors.
#include <cstring>

#include "qx/window/dib_image.h"

namespace {

// Joins the low byte first, the order in which a DIB stores 16-bit words, and reads by bytes so
// that p needs no alignment.
uint16_t read16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
// Low byte first again, as the fields of a DIB header are stored, at any alignment.
void write32(unsigned char* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

// The start of display row y of a raw buffer.
template <class Byte>
Byte* row_of(Byte* rows, int width, int height, int bits, int y) {
  const int h = height < 0 ? -height : height;
  // A positive height means the bottom display row is stored first: with height 10, y = 0 is
  // stored row 9; with height -10 it is stored row 0.
  const int row = height < 0 ? y : h - 1 - y;
  // Widened before the multiplication, so the offset of a far row in a large buffer does not
  // overflow int.
  return rows + int64_t(row) * dib_row_stride(width, bits);
}

// Composes a 0xAABBGGRR pixel over another.
uint32_t argb_over(uint32_t under, uint32_t over) {
  const uint32_t a = over >> 24;
  if (a == 255) return over;
  if (a == 0) return under;
  const uint32_t ua = under >> 24;
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    // Weighted by the upper pixel's alpha and truncated: 200 over 100 at alpha 128 gives (25600 +
    // 12700) / 255 = 150.
    const uint32_t c = ((over >> shift & 0xFF) * a + (under >> shift & 0xFF) * (255 - a)) / 255;
    out |= c << shift;
  }
  // The upper alpha plus what it lets through of the lower one: 128 over 128 gives 128 + 63 = 191,
  // and an opaque lower pixel stays at 255.
  const uint32_t alpha = a + ua * (255 - a) / 255;
  return out | alpha << 24;
}

}  // namespace

int64_t dib_pixel_get(const void* rows, int width, int height, int bits, int x, int y) {
  const int h = height < 0 ? -height : height;
  if (!rows || x < 0 || y < 0 || x >= width || y >= h) return bits >= 8 ? 0 : -1;
  const auto* p = row_of(static_cast<const unsigned char*>(rows), width, height, bits, y);
  switch (bits) {
    case 8: return p[x];
    case 16: return read16(p + 2 * x);
    case 24: return int64_t(p[3 * x]) << 16 | p[3 * x + 1] << 8 | p[3 * x + 2];
    // The top byte is widened before the shift, so a pixel with alpha 128 or more stays positive:
    // opaque white is 4294967295, not -1. Values compared with this result need the same unsigned
    // form.
    case 32: return int64_t(p[4 * x + 3]) << 24 | int64_t(p[4 * x]) << 16 | p[4 * x + 1] << 8 | p[4 * x + 2];
    case 1:
    case 2:
    case 4: {
      const int bit = x * bits;
      // The leftmost pixel sits in the highest bits of its byte. At 4 bits, x = 1 gives bit 4 and
      // shift 0, the low nibble; at 1 bit, x = 3 gives shift 4.
      const int shift = 8 - bits - bit % 8;
      return (p[bit / 8] >> shift) & ((1 << bits) - 1);
    }
    default: return -1;
  }
}

void dib_pixel_set(void* rows, int width, int height, int bits, int x, int y, int64_t value) {
  const int h = height < 0 ? -height : height;
  if (!rows || x < 0 || y < 0 || x >= width || y >= h) return;
  auto* p = row_of(static_cast<unsigned char*>(rows), width, height, bits, y);
  const uint32_t v = uint32_t(value);
  switch (bits) {
    case 8: p[x] = uint8_t(v); break;
    case 16:
      p[2 * x] = uint8_t(v);
      p[2 * x + 1] = uint8_t(v >> 8);
      break;
    case 24:
      // Bits 24 to 31 of the value are dropped, so a caller can pass a colour that still carries
      // an alpha byte.
      p[3 * x] = uint8_t(v >> 16);
      p[3 * x + 1] = uint8_t(v >> 8);
      p[3 * x + 2] = uint8_t(v);
      break;
    case 32:
      p[4 * x] = uint8_t(v >> 16);
      p[4 * x + 1] = uint8_t(v >> 8);
      p[4 * x + 2] = uint8_t(v);
      p[4 * x + 3] = uint8_t(v >> 24);
      break;
    case 1:
    case 2:
    case 4: {
      const int bit = x * bits;
      const int shift = 8 - bits - bit % 8;
      const int mask = ((1 << bits) - 1) << shift;
      // Neighbours share the byte, so just this pixel's bits are replaced, and excess value bits
      // are cut: 0x1A at 4 bits and x = 0 puts 0xA in the high nibble.
      p[bit / 8] = uint8_t((p[bit / 8] & ~mask) | ((int(v) << shift) & mask));
      break;
    }
    default: break;
  }
}

void DIB_Image::pixel_set(int x, int y, int64_t value) {
  if (is_empty()) return;
  // Dropped even if (x, y) turns out to lie outside. A mask that exists already is not updated by
  // the write.
  average_color_cache = Color(color_none);
  dib_pixel_set(pixels(), info.width, info.height, bits(), x, y, value);
}

uint32_t DIB_Image::pixel_argb_get(int x, int y) const {
  const int64_t raw = pixel_get(x, y);
  if (bits() == 32) return uint32_t(raw);
  if (transparent_index != -1) {
    if (raw == transparent_index) return 0;
  } else if (mask_bit(x, y)) {
    return 0;
  }
  return (uint32_t(palette_color_get(raw)) & 0xFFFFFF) | 0xFF000000u;
}

// ---- palette ----

bool DIB_Image::palette_ensure(int n) {
  if (is_empty() || n < 0) return false;
  const int header = header_size();
  if (header == 12) return info.palette_colors == n;
  // The limit is what a pixel can address, 16 entries at 4 bits; from 16 bits up, no entries can
  // be asked for.
  if (bits() >= 16 ? n > 0 : n > (1 << bits())) return false;
  if (n <= info.palette_colors) return true;
  const int add = (n - info.palette_colors) * info.palette_entry_size;
  // The new entries go between the old palette and the rows, which shifts the rows. Going from 4
  // to 16 four-byte entries after a 40-byte header moves bits_offset from 56 to 104; row pointers
  // taken earlier no longer point at the rows.
  if (!packed.insert_space(info.bits_offset, add)) return false;
  std::memset(packed.data + info.bits_offset, 0, size_t(add));
  info.bits_offset += add;
  info.palette_colors = n;
  // Offset 32 is the header's count of used colours. It must agree with info, because info_refresh
  // parses packed again.
  write32(reinterpret_cast<unsigned char*>(packed.data) + 32, uint32_t(n));
  return true;
}

bool DIB_Image::palette_color_set(int index, Color color) {
  if (is_empty() || bits() > 8 || index < 0 || index > 255) return false;
  if (!palette_ensure(index + 1)) return false;
  // Fetched after palette_ensure, which may have moved the buffer's contents. It also refused an
  // index the bit depth cannot address, such as 16 at 4 bits.
  unsigned char* e = palette_ptr() + index * info.palette_entry_size;
  e[0] = uint8_t(uint32_t(color) >> 16);
  e[1] = uint8_t(uint32_t(color) >> 8);
  e[2] = uint8_t(uint32_t(color));
  average_color_cache = Color(color_none);
  return true;
}

Color DIB_Image::palette_transparent_get() const {
  if (transparent_index == -1 || bits() > 8) return Color(color_none);
  return palette_color_get(transparent_index);
}

void DIB_Image::transparent_index_set(int index) {
  transparent_index = index;
  // The colour is a snapshot: palette entries have to be in place before this call, and a later
  // change to the entry does not reach transparent_color.
  transparent_color = index == -1 ? Color(color_none) : palette_color_get(index);
}

void DIB_Image::palette_copy_from(const DIB_Image& other) {
  if (!is_empty() && !other.is_empty()) {
    const int n = info.palette_colors < other.info.palette_colors ? info.palette_colors : other.info.palette_colors;
    for (int i = 0; i < n; ++i) {
      const unsigned char* from = other.palette_ptr() + i * other.info.palette_entry_size;
      unsigned char* to = palette_ptr() + i * info.palette_entry_size;
      // Three bytes, since entry sizes can differ between the two images and B, G, R is the part
      // they share.
      std::memcpy(to, from, 3);
    }
    average_color_cache = Color(color_none);
  }
  // Taken over even when one image is empty and no entries were copied. transparent_color is left
  // alone, so crop_to copies it separately.
  transparent_index = other.transparent_index;
}

void DIB_Image::color_replace(int64_t from, int64_t to) {
  if (is_empty()) return;
  average_color_cache = Color(color_none);
  for (int y = 0; y < height(); ++y)
    for (int x = 0; x < width(); ++x)
      if (pixel_get(x, y) == from) pixel_set(x, y, to);
}

void DIB_Image::bits_clear() {
  if (is_empty()) return;
  average_color_cache = Color(color_none);
  // Row padding is cleared too. Zero means index 0 in a palette image and full transparency at 32
  // bits.
  std::memset(pixels(), 0, size_t(pixel_bytes()));
}

// ---- mask ----

unsigned char* DIB_Image::mask_alloc() {
  if (is_empty()) return nullptr;
  const int row_bytes = dib_row_stride(width(), 1) * height();
  mask.clear();
  char* p = mask.length_exact_set(dib_mask_header_bytes + row_bytes);
  if (!p) return nullptr;
  std::memset(p, 0, size_t(dib_mask_header_bytes + row_bytes));
  auto* u = reinterpret_cast<unsigned char*>(p);
  write32(u, dib_info_header_size);
  write32(u + 4, uint32_t(width()));
  // The signed height is kept, so mask rows run in the same direction as the image rows.
  write32(u + 8, uint32_t(info.height));
  u[12] = 1;
  u[14] = 1;
  write32(u + 20, uint32_t(row_bytes));
  write32(u + 32, 2);
  // Entry 1 becomes white; entry 0 is black from the memset.
  write32(u + dib_info_header_size + 4, 0xFFFFFFFF);
  mask_bits_offset = dib_mask_header_bytes;
  return u + dib_mask_header_bytes;
}

bool DIB_Image::mask_build() {
  // An existing mask wins even if the transparent index or colour has changed since it was built.
  if (has_mask()) return true;
  if (is_empty() || bits() == 32) return false;
  const bool by_index = transparent_index != -1;
  if (!by_index && transparent_color == Color(color_none)) return false;
  unsigned char* rows = mask_alloc();
  if (!rows) return false;
  for (int y = 0; y < height(); ++y)
    for (int x = 0; x < width(); ++x) {
      // By index, one palette entry counts; by colour, each entry with that colour does, so
      // duplicates of it are masked as well.
      const bool on = by_index ? pixel_get(x, y) == transparent_index : pixel_color_get(x, y) == transparent_color;
      if (on) dib_pixel_set(rows, width(), info.height, 1, x, y, 1);
    }
  return true;
}

void DIB_Image::mask_fill(bool set) {
  if (has_mask()) return;
  unsigned char* rows = mask_alloc();
  if (rows && set) std::memset(rows, 0xFF, size_t(dib_row_stride(width(), 1) * height()));
}

void DIB_Image::mask_apply() {
  if (mask_applied || is_empty()) return;
  if (bits() < 16) {
    if (transparent_index >= 0 && transparent_index < info.palette_colors) {
      unsigned char* e = palette_ptr() + transparent_index * info.palette_entry_size;
      e[0] = e[1] = e[2] = 0;
    }
  } else if (mask_build()) {
    // The mask has to exist before this loop, because zeroing a pixel destroys the key value that
    // mask_build compares with.
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x)
        if (mask_bit(x, y)) pixel_set(x, y, 0);
    transparent_color = Color(color_none);
  } else {
    // Nothing was changed, so mask_applied stays false and a later call can try again.
    return;
  }
  average_color_cache = Color(color_none);
  mask_applied = true;
}

// ---- rectangles ----

void DIB_Image::blit_from(const DIB_Image& source, int sx, int sy, int dx, int dy, int w, int h, bool transparent) {
  if (is_empty() || source.is_empty()) return;
  // Cutting one side moves the other by the same amount: sx = -3, dx = 5, w = 10 becomes sx = 0,
  // dx = 8, w = 7. The upper bounds are checked afterwards, when both origins are final.
  if (sx < 0) w += sx, dx -= sx, sx = 0;
  if (sy < 0) h += sy, dy -= sy, sy = 0;
  if (dx < 0) w += dx, sx -= dx, dx = 0;
  if (dy < 0) h += dy, sy -= dy, dy = 0;
  if (w > source.width() - sx) w = source.width() - sx;
  if (h > source.height() - sy) h = source.height() - sy;
  if (w > width() - dx) w = width() - dx;
  if (h > height() - dy) h = height() - dy;
  if (w <= 0 || h <= 0) return;
  if (transparent && bits() != 32 && transparent_index == -1) transparent = false;
  average_color_cache = Color(color_none);
  const bool same = source.bits() == bits();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int64_t raw = source.pixel_get(sx + x, sy + y);
      if (transparent && bits() == 32) {
        const uint32_t over = source.pixel_argb_get(sx + x, sy + y);
        pixel_set(dx + x, dy + y, argb_over(uint32_t(pixel_get(dx + x, dy + y)), over));
      } else if (transparent && raw == transparent_index) {
        continue;
      } else if (same) {
        // Indices are copied as numbers, without matching colours, so both palettes must already
        // agree.
        pixel_set(dx + x, dy + y, raw);
      } else if (bits() == 32) {
        pixel_set(dx + x, dy + y, source.pixel_argb_get(sx + x, sy + y));
      } else {
        pixel_set(dx + x, dy + y, uint32_t(source.palette_color_get(raw)) & 0xFFFFFF);
      }
    }
}

bool DIB_Image::crop_to(const Rect& r, DIB_Image& target) const {
  if (is_empty()) return false;
  Rect c = r;
  if (c.left < 0) c.left = 0;
  if (c.top < 0) c.top = 0;
  if (c.right > width() - 1) c.right = width() - 1;
  if (c.bottom > height() - 1) c.bottom = height() - 1;
  if (c.is_empty()) return false;
  // create would wipe the source before it is read; crop goes through a temporary image for this
  // reason.
  if (&target == this) return false;
  if (!target.create(c.width(), c.height(), bits())) return false;
  target.palette_copy_from(*this);
  target.transparent_color = transparent_color;
  // Not transparent: the target already has the transparent index and would otherwise skip those
  // pixels, leaving them 0.
  target.blit_from(*this, c.left, c.top, 0, 0, c.width(), c.height(), false);
  return true;
}

bool DIB_Image::crop(const Rect& r) {
  // The image is replaced after the cut has succeeded, so a failed crop leaves it as it was.
  DIB_Image cut;
  if (!crop_to(r, cut)) return false;
  move_from(cut);
  return true;
}
