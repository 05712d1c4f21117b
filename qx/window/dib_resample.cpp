// DIB_Image resampling by exact area averaging, the 32-to-24-bit
// conversions, the checkerboard and the average colour.
//
// Resampling: output pixel (x, y) covers the source rectangle
// [x sx, x sx + sx) x [y sy, y sy + sy), sx = width / W', sy = height / H';
// a source pixel weighs the part of it that lies inside (positions are
// accumulated by repeated addition, as the footprints of neighbouring
// pixels must meet exactly).
#include <cstring>

#include "qx/window/dib_image.h"

namespace {

// Truncated to 0..255. Fractional footprints sum in doubles, so a channel
// that is exactly n can come out as n - 1e-13: a margin far below one step
// keeps uniform areas at their colour.
constexpr double rounding_margin = 1e-7;

int clamp255(double v) {
  v += rounding_margin;
  // Written as a negation so that NaN also gives 0. Both ends are settled before the cast, as
  // converting a double outside the range of int is undefined.
  if (!(v > 0)) return 0;
  if (v >= 255) return 255;
  return int(v);
}

// The source lines one output line covers and their weights.
struct Footprint {
  int first = 0;
  int last = 0;
  double first_weight = 1;
  double last_weight = 1;
  double weight(int i) const {
    // Tested first, so a footprint inside a single source line uses first_weight alone and does
    // not count that line twice.
    if (i == first) return first_weight;
    if (i == last) return last_weight;
    return 1;
  }
};

Footprint footprint(double position, double step, int size) {
  Footprint f;
  f.first = int(position);
  f.last = int(position + step);
  // The footprint that ends at the image's edge computes last = size, one line too far.
  if (f.last > size - 1) f.last = size - 1;
  const double a = 1 - (position - f.first);
  f.first_weight = step < a ? step : a;
  const double b = position + step - f.last;
  f.last_weight = step < b ? step : b;
  return f;
}

// Footprints of every output line, positions accumulated by addition.
void footprints(Footprint* out, int n, double step, int size) {
  double position = 0;
  for (int i = 0; i < n; ++i) {
    out[i] = footprint(position, step, size);
    position += step;
  }
}

// Strips the alpha byte, leaving a 0x00BBGGRR colour that can be compared with a key.
uint32_t rgb_of(uint32_t c) { return c & 0xFFFFFF; }

}  // namespace

bool DIB_Image::resample(int w, int h, int new_bits, double gain, DIB_Image* target) {
  if (new_bits <= 23 || new_bits > 32 || is_empty()) return false;
  // Resolved before the clamps below, which would turn dib_keep_side, the smallest int, into a
  // side of 1.
  if (w == dib_keep_side) w = width();
  if (h == dib_keep_side) h = height();
  if (w < 1) w = 1;
  if (h < 1) h = 1;
  if (w == width() && h == height() && new_bits == bits() && gain == 1.0) {
    if (target && target != this) target->copy_from(*this);
    return true;
  }
  DIB_Image* out = target ? target : this;
  if (bits() == 32 && new_bits == 24) {
    // Alpha cannot survive in 24 bits, so the image is averaged with alpha first and then keyed in
    // place: a resulting alpha of 114 becomes the key colour, 115 keeps its colour. If the second
    // step fails, out is left with the 32-bit result.
    if (!resample_alpha(w, h, 1.0, out, false)) return false;
    return out->to_24_keyed(nullptr, dib_alpha_key_threshold, Color(color_none));
  }
  const double sx = double(width()) / w, sy = double(height()) / h;
  const double area = sx * sy;
  Footprint* columns = new Footprint[size_t(w)];
  Footprint* lines = new Footprint[size_t(h)];
  footprints(columns, w, sx, width());
  footprints(lines, h, sy, height());

  const bool by_index = transparent_index != -1;
  const bool by_color = !by_index && transparent_color != Color(color_none);
  // An index becomes its colour here, because the true-colour result has no palette: an index
  // whose entry is pure red gives the key 0x0000FF.
  const uint32_t key = by_index ? uint32_t(palette_color_get(transparent_index))
                                : by_color ? rgb_of(uint32_t(transparent_color)) : 0xFFFFFFFFu;
  String rows;
  const int64_t size = dib_image_size(w, h, new_bits);
  // Bounding the size first keeps the cast to int from overflowing.
  if (size > INT32_MAX / 2 || !rows.length_exact_set(int(size))) {
    delete[] columns;
    delete[] lines;
    return false;
  }
  // 24-bit rows can end in padding bytes that the pixel loop does not write.
  std::memset(rows.data, 0, size_t(size));
  for (int y = 0; y < h; ++y) {
    const Footprint& fy = lines[y];
    for (int x = 0; x < w; ++x) {
      const Footprint& fx = columns[x];
      double r = 0, g = 0, b = 0, weights = 0;
      for (int j = fy.first; j <= fy.last; ++j) {
        const double wy = fy.weight(j);
        for (int i = fx.first; i <= fx.last; ++i) {
          const int64_t raw = pixel_get(i, j);
          // Transparent pixels add neither colour nor weight, which keeps the key colour from
          // bleeding into the edges.
          if (by_index && raw == transparent_index) continue;
          const uint32_t c = uint32_t(palette_color_get(raw));
          if (by_color && rgb_of(c) == key) continue;
          const double weight = wy * fx.weight(i);
          weights += weight;
          r += weight * (c & 0xFF);
          g += weight * (c >> 8 & 0xFF);
          b += weight * (c >> 16 & 0xFF);
        }
      }
      uint32_t value;
      if (!by_index && !by_color) {
        // Without a key the whole footprint counts, so its area is the divisor and the pixel is
        // opaque.
        const double f = gain / area;
        value = uint32_t(clamp255(f * r)) | uint32_t(clamp255(f * g)) << 8 | uint32_t(clamp255(f * b)) << 16 |
                0xFF000000u;
      } else if (weights >= dib_opaque_share * area) {
        const double f = gain / weights;
        value = uint32_t(clamp255(f * r)) | uint32_t(clamp255(f * g)) << 8 | uint32_t(clamp255(f * b)) << 16 |
                uint32_t(clamp255(weights * 255 / area)) << 24;
      } else {
        value = key;
      }
      dib_pixel_set(rows.data, w, h, new_bits, x, y, value);
    }
  }
  delete[] columns;
  delete[] lines;
  // The key moves into transparent_index even if it came from transparent_color, which is cleared
  // below.
  const int32_t result_key = by_index || by_color ? int32_t(key) : -1;
  // Delayed until the rows are complete, because out may be this image and create discards its
  // pixels. The buffer was filled with a positive height, bottom-up, to match the new bitmap.
  if (!out->create(w, h, new_bits)) return false;
  std::memcpy(out->pixels(), rows.data, size_t(size));
  out->transparent_index = result_key;
  out->transparent_color = Color(color_none);
  return true;
}

bool DIB_Image::resample_alpha(int w, int h, double gain, DIB_Image* target, bool premultiply) {
  if (is_empty()) return false;
  if (w < 1) w = 1;
  if (h < 1) h = 1;
  if (w == width() && h == height() && bits() == 32 && gain == 1.0 && !premultiply) {
    if (target && target != this) target->copy_from(*this);
    return true;
  }
  const double sx = double(width()) / w, sy = double(height()) / h;
  const double area = sx * sy;
  Footprint* columns = new Footprint[size_t(w)];
  Footprint* lines = new Footprint[size_t(h)];
  footprints(columns, w, sx, width());
  footprints(lines, h, sy, height());
  String rows;
  const int64_t size = dib_image_size(w, h, 32);
  if (size > INT32_MAX / 2 || !rows.length_exact_set(int(size))) {
    delete[] columns;
    delete[] lines;
    return false;
  }
  // No clearing is needed first: 32-bit rows have no padding and the loops write each pixel.
  for (int y = 0; y < h; ++y) {
    const Footprint& fy = lines[y];
    for (int x = 0; x < w; ++x) {
      const Footprint& fx = columns[x];
      double alpha_sum = 0, k_sum = 0, r = 0, g = 0, b = 0;
      for (int j = fy.first; j <= fy.last; ++j) {
        const double wy = fy.weight(j);
        for (int i = fx.first; i <= fx.last; ++i) {
          // Works from lower depths too, where the transparent index or the mask supplies an alpha
          // of 0 or 255.
          const uint32_t c = pixel_argb_get(i, j);
          const uint32_t a = c >> 24;
          if (a == 0) continue;
          const double weight = wy * fx.weight(i);
          alpha_sum += a * weight;
          // Colour counts in proportion to alpha, so hidden colours do not show: opaque red
          // averaged with a fully transparent blue stays pure red at alpha 127.
          const double k = a / 255.0 * weight;
          k_sum += k;
          r += (c & 0xFF) * k;
          g += (c >> 8 & 0xFF) * k;
          b += (c >> 16 & 0xFF) * k;
        }
      }
      uint32_t value = 0;
      if (k_sum > 0) {
        const int alpha = clamp255(alpha_sum / area);
        const double f = gain / k_sum;
        int cr, cg, cb;
        if (premultiply) {
          // Scales by the truncated alpha that is stored, not by the exact sum, so colour and
          // alpha match.
          const double m = alpha / 255.0 * f;
          cr = clamp255(m * r), cg = clamp255(m * g), cb = clamp255(m * b);
          // A premultiplied channel must not exceed its alpha, which a gain above 1 could cause.
          if (cr > alpha) cr = alpha;
          if (cg > alpha) cg = alpha;
          if (cb > alpha) cb = alpha;
        } else {
          cr = clamp255(f * r), cg = clamp255(f * g), cb = clamp255(f * b);
        }
        value = uint32_t(cr) | uint32_t(cg) << 8 | uint32_t(cb) << 16 | uint32_t(alpha) << 24;
      }
      // Bottom-up rows: output row 0 is the last row of the buffer.
      dib_pixel_set(rows.data, w, h, 32, x, y, value);
    }
  }
  delete[] columns;
  delete[] lines;
  // Chosen late for the same reason as in resample: the source is read until the rows are
  // finished.
  DIB_Image* out = target ? target : this;
  if (!out->create(w, h, 32)) return false;
  std::memcpy(out->pixels(), rows.data, size_t(size));
  return true;
}

void DIB_Image::alpha_threshold_recolor(Color color, int threshold) {
  if (bits() != 32) return;
  average_color_cache = Color(color_none);
  // The threshold is inclusive here, unlike in to_24_keyed: 0 still recolours pixels with alpha 0,
  // and a negative value changes nothing.
  for (int y = 0; y < height(); ++y)
    for (int x = 0; x < width(); ++x)
      if (int(uint32_t(pixel_get(x, y)) >> 24) <= threshold) pixel_set(x, y, rgb_of(uint32_t(color)));
}

bool DIB_Image::to_24_keyed(DIB_Image* target, int threshold, Color key) {
  if (bits() != 32) return false;
  const uint32_t k = uint32_t(key) == 0xFFFFFFFFu ? uint32_t(dib_key_color_default) : rgb_of(uint32_t(key));
  // A separate image, since the source must stay readable at 32 bits while the 24-bit rows are
  // written.
  DIB_Image result;
  if (!result.create(width(), height(), 24)) return false;
  for (int y = 0; y < height(); ++y)
    for (int x = 0; x < width(); ++x) {
      const uint32_t c = uint32_t(pixel_get(x, y));
      // Alpha is a yes-or-no decision here: a half-transparent pixel at or above the threshold
      // becomes fully opaque in its own colour, without blending.
      result.pixel_set(x, y, int(c >> 24) < threshold ? k : rgb_of(c));
    }
  // Stored in the layout pixel_get returns for 24 bits, so mask_build can compare raw values with
  // it directly.
  result.transparent_index = int32_t(k);
  (target ? *target : *this).move_from(result);
  return true;
}

bool DIB_Image::to_24_flattened(DIB_Image* target, Color background) {
  if (bits() != 32) return false;
  const uint32_t bg = uint32_t(background) == 0xFFFFFFFFu ? 0xFFFFFFu : rgb_of(uint32_t(background));
  DIB_Image result;
  if (!result.create(width(), height(), 24)) return false;
  for (int y = 0; y < height(); ++y)
    for (int x = 0; x < width(); ++x) {
      const uint32_t c = uint32_t(pixel_get(x, y));
      const uint32_t a = c >> 24;
      uint32_t out;
      if (a == 0) {
        out = bg;
      } else if (a == 255) {
        out = rgb_of(c);
      } else {
        // Toward the background by (255 - alpha) / 255, rounded per channel.
        const double t = (255 - a) / 255.0;
        out = 0;
        for (int shift = 0; shift < 24; shift += 8) {
          // Black at alpha 128 over white moves 127/255 of the way from 0 to 255 and gives 127.
          const int from = int(c >> shift & 0xFF), to = int(bg >> shift & 0xFF);
          const double v = from + (to - from) * t;
          out |= uint32_t(clamp255(v < 0 ? v - 0.5 : v + 0.5)) << shift;
        }
      }
      result.pixel_set(x, y, out);
    }
  (target ? *target : *this).move_from(result);
  return true;
}

void DIB_Image::checkerboard_apply(int cell) {
  if (is_empty() || bits() < 16 || cell <= 0) return;
  average_color_cache = Color(color_none);
  for (int y = 0; y < height(); ++y)
    for (int x = 0; x < width(); ++x) {
      // Cells whose column and row numbers are both even or both odd are white: with cell 8, (0,
      // 0) and (8, 8) are white and (8, 0) is grey.
      const bool white = ((x / cell) & 1) == ((y / cell) & 1);
      const int64_t raw = pixel_get(x, y);
      if (bits() == 32) {
        const uint32_t c = uint32_t(raw);
        const uint32_t a = c >> 24;
        const uint32_t base = white ? 255 : 224;
        if (a == 0) {
          pixel_set(x, y, white ? 0xFFFFFFFFu : 0xFFE0E0E0u);
        } else if (a < 255) {
          uint32_t out = 0xFF000000u;
          // The shift divides by 256, not 255: black at alpha 128 over a grey cell gives 224 * 127
          // >> 8 = 111. The result is opaque.
          for (int shift = 0; shift < 24; shift += 8)
            out |= ((base * (255 - a) + (c >> shift & 0xFF) * a) >> 8) << shift;
          pixel_set(x, y, out);
        }
      } else if (transparent_index != -1 && raw == transparent_index) {
        if (bits() == 24)
          pixel_set(x, y, white ? 0xFFFFFF : 0xE0E0E0);
        else
          pixel_set(x, y, white ? 65280 : 255);
      }
    }
}

Color DIB_Image::average_color() {
  // A stored colour has a zero top byte, so even white, 0xFFFFFF, passes, while color_none is
  // 0xFFFFFFFF as unsigned and forces a new scan.
  if (uint32_t(average_color_cache) < 0x1000000u) return average_color_cache;
  if (is_empty()) return Color(0);
  double r = 0, g = 0, b = 0, weights = 0;
  if (bits() == 32) {
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x) {
        const uint32_t c = uint32_t(pixel_get(x, y));
        const uint32_t a = c >> 24;
        if (a == 0) continue;
        // Scales alpha to about 0..1, so a pixel at alpha 128 counts roughly half as much as an
        // opaque one.
        const double weight = a * 0.003921569;
        weights += weight;
        r += weight * (c & 0xFF);
        g += weight * (c >> 8 & 0xFF);
        b += weight * (c >> 16 & 0xFF);
      }
  } else {
    const bool by_index = transparent_index != -1;
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x) {
        const int64_t raw = pixel_get(x, y);
        // With a mask but no index, the masked (transparent) pixels are left out.
        if (by_index ? raw == transparent_index : mask_bit(x, y)) continue;
        const uint32_t c = uint32_t(palette_color_get(raw));
        weights += 1;
        r += c & 0xFF;
        g += c >> 8 & 0xFF;
        b += c >> 16 & 0xFF;
      }
  }
  // Returned without being cached, so a fully transparent image is scanned again on the next call.
  if (weights <= 0) return Color(0);
  // Channels are truncated, not rounded: a mean of 127.5 is stored as 127.
  const uint32_t mean = uint32_t(r / weights) | uint32_t(g / weights) << 8 | uint32_t(b / weights) << 16;
  average_color_cache = Color(mean);
  return average_color_cache;
}
