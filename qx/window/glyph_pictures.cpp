// Recoloured glyph pictures and the drag image.
#include "qx/window/glyph_pictures.h"

#include <cmath>

#include "qx/containers/hashtable.h"
#include "qx/window/canvas.h"
#include "qx/window/color.h"
#include "qx/window/dc_wrappers.h"
#include "qx/window/picture.h"
#include "qx/window/window_settings.h"

namespace {

// One glyph as loaded, before any recolouring. The loaded flag records that loading was tried, not
// that it worked; an empty image tells of a failure.
struct GlyphSource {
  int resource;
  bool loaded;
  DIB_Image image;
};

// Indexed by GlyphKind, so the order must match the enum. The two radio kinds share a resource but
// have separate entries, because each kind has its own cache.
GlyphSource sources[glyph_kind_count] = {
    {glyph_resource_check_mark, false, {}}, {glyph_resource_cross, false, {}},
    {glyph_resource_radio, false, {}},      {glyph_resource_radio, false, {}},
    {glyph_resource_arrow_up, false, {}},   {glyph_resource_arrow_up + 1, false, {}},
    {glyph_resource_arrow_up + 2, false, {}}, {glyph_resource_arrow_up + 3, false, {}},
};

// The tables are built on the first call and start without buckets; glyph_picture gives them their
// capacity when the first picture is added.
HashTable<Picture, uint64_t>& cache_of(GlyphKind kind) {
  static HashTable<Picture, uint64_t> caches[glyph_kind_count];
  return caches[kind];
}

const DIB_Image* source_of(GlyphKind kind) {
  GlyphSource& s = sources[kind];
  if (!s.loaded) {
    // Set before the load, so a missing resource is looked up once and not on each paint;
    // glyph_caches_clear allows another try.
    s.loaded = true;
    s.image.resource_data_load(s.resource, picture_resource_module());
  }
  return s.image.is_empty() ? nullptr : &s.image;
}

uint32_t lighten(uint32_t color, double factor) { return Color(color).lightened(factor).value; }

// Rewrites the palette of a fresh copy of the glyph for the colours.
void recolor(GlyphKind kind, DIB_Image& image, uint32_t c1, uint32_t c2) {
  switch (kind) {
    case glyph_kind_check_mark:  // c1 the mark, c2 the box
      // This glyph gets no transparent index: entry 0 takes the box colour, so the picture blends
      // into the box that check_box_draw has filled. Entries 2 and 3 are a lighter and a darker
      // shade of the mark.
      image.palette_color_set(0, Color(c2));
      image.palette_color_set(1, Color(c1));
      image.palette_color_set(2, Color(lighten(c1, 0.15)));
      image.palette_color_set(3, Color(lighten(c1, -0.15)));
      break;
    case glyph_kind_cross:
      image.palette_color_set(1, Color(c1));
      image.palette_color_set(2, Color(lighten(c1, 0.15)));
      image.palette_color_set(3, Color(lighten(c1, -0.15)));
      image.transparent_index_set(0);
      break;
    case glyph_kind_radio:
    case glyph_kind_radio_two_colors:
      // For the unchecked disc radio_glyph_draw passes the same colour twice, so entries 18 and 6
      // become equal and the inner part does not stand out.
      image.palette_color_set(18, Color(c1));
      image.palette_color_set(6, Color(c2));
      image.palette_color_set(12, Color(lighten(c1, 0.6)));
      image.palette_color_set(0, Color(lighten(c1, -0.25)));
      image.transparent_index_set(17);
      break;
    default:  // the arrows
      image.palette_color_set(1, Color(c1));
      image.transparent_index_set(0);
      break;
  }
}

// Relies on the directions and the arrow kinds following the same order. The range is checked by
// arrow_glyph_draw, not here.
GlyphKind arrow_kind(int direction) { return GlyphKind(glyph_kind_arrow_up + direction - arrow_up); }

}  // namespace

// The first colour fills the upper 32 bits, so swapped colours give different keys: 0x112233 and
// 0x445566 make 0x0011223300445566.
uint64_t glyph_colors_key(uint32_t color1, uint32_t color2) { return uint64_t(color1) << 32 | color2; }

Picture* glyph_picture_cached(GlyphKind kind, uint64_t colors) {
  HashTable<Picture, uint64_t>& cache = cache_of(kind);
  // A table without buckets has not been set up yet, so it is not searched.
  return cache.bucket_count() > 0 ? cache.value_find(colors) : nullptr;
}

int glyph_cache_count(GlyphKind kind) { return cache_of(kind).count; }

// Answers from the kind's cache or recolours a copy of the source and stores it. The picture
// belongs to the cache: a later call for the same kind with new colours may drop it, so callers
// should draw with it at once and not keep the pointer.
Picture* glyph_picture(GlyphKind kind, uint32_t color1, uint32_t color2) {
  if (kind < 0 || kind >= glyph_kind_count) return nullptr;
  const uint64_t key = glyph_colors_key(color1, color2);
  if (Picture* found = glyph_picture_cached(kind, key)) return found;
  const DIB_Image* source = source_of(kind);
  // Checked before an entry is added, so a glyph that failed to load leaves no empty picture in
  // the cache to be found as a hit.
  if (!source) return nullptr;
  HashTable<Picture, uint64_t>& cache = cache_of(kind);
  if (cache.bucket_count() == 0) cache.init_capacity(glyph_cache_limit);
  auto* entry = cache.bucket_find_or_add(key);
  if (!entry) return nullptr;
  // Trimming follows the insertion; the new entry is the latest and stays, so the pointer to it is
  // still good. A sixth pair of colours pushes out the oldest.
  cache.keep_last(glyph_cache_limit);
  // Recolouring rewrites the palette, so it works on a copy and the source stays fit for other
  // colours.
  DIB_Image image(*source);
  recolor(kind, image, color1, color2);
  entry->value.image_set(image);
  return &entry->value;
}

// Pictures handed out earlier become invalid here, since the caches own them. The drag image is
// kept elsewhere and is not affected.
void glyph_caches_clear() {
  for (int k = 0; k < glyph_kind_count; ++k) {
    cache_of(GlyphKind(k)).clear();
    sources[k].loaded = false;
    sources[k].image.clear();
  }
}

bool check_box_draw(Canvas& canvas, const Rect& r, uint32_t box_color, uint32_t mark_color, uint32_t flags) {
  if (!canvas.hdc || r.is_empty()) return false;
  const int h = r.height();
  // A box 60 high gets a border of 3, and the mark is inset by 3 + 6 = 9; below a height of 40 the
  // border is 1.
  const int b = h / 20 > 1 ? h / 20 : 1;
  bool ok = canvas.rect_fill_with_border(r, box_color, 0x000000, b);
  if (flags & glyph_checked) {
    Rect inner = r;
    inner.inset(b + h / 10);
    Picture* mark = glyph_picture(glyph_kind_check_mark, mark_color, box_color);
    // The earlier result comes last in the chain, so the mark is drawn even if the box fill
    // failed, while the answer still reports that failure.
    ok = mark && !inner.is_empty() && canvas.picture_draw_scaled(*mark, inner, 0, 1.0) && ok;
  }
  return ok;
}

bool cross_glyph_draw(Canvas& canvas, const Rect& r, uint32_t color) {
  // The second colour is fixed at 0, as the cross does not use it; one colour then maps to one
  // cache entry.
  Picture* cross = glyph_picture(glyph_kind_cross, color, 0);
  return cross && canvas.picture_draw_composited(*cross, r, dib_draw_transparent, 1.0);
}

bool radio_glyph_draw(Canvas& canvas, const Rect& r, uint32_t color, uint32_t checked_color, uint32_t flags) {
  const bool two = (flags & glyph_checked) != 0;
  const uint32_t second = two ? checked_color : color;
  Picture* disc = glyph_picture(two ? glyph_kind_radio_two_colors : glyph_kind_radio, color, second);
  if (!disc) return false;
  if (flags & glyph_radio_scaled) return canvas.picture_draw_scaled(*disc, r, dib_draw_transparent, 1.0);
  return canvas.picture_draw_composited(*disc, r, dib_draw_transparent, 1.0);
}

bool arrow_glyph_draw(Canvas& canvas, const Rect& r, int direction, uint32_t color) {
  if (direction < arrow_up || direction > arrow_left) return false;
  Picture* arrow = glyph_picture(arrow_kind(direction), color, 0);
  return arrow && canvas.picture_draw_composited(*arrow, r, dib_draw_transparent, 1.0);
}

HBITMAP drag_image_bitmap() {
  static HBITMAP made = nullptr;
  static bool tried = false;
  if (tried) return made;
  // Set before the work, so a failure at any later step is final and the following calls return
  // null without loading again.
  tried = true;
  DIB_Image image;
  if (!image.bitmap_resource_load(glyph_resource_drag_image, picture_resource_module()) || image.bits() != 32)
    return nullptr;
  // Two interface units: the control font's size (points) at the screen's DPI.
  HDC screen = GetDC(nullptr);
  // A 9 point font at 96 DPI gives 12 pixels, so the image becomes 24 high; the width follows from
  // the source's proportions.
  const double unit = window_setting_double(setting_control_font_size) * dpi_get(screen).cy / 72.0;
  if (screen) ReleaseDC(nullptr, screen);
  int h = int(std::lround(2 * unit));
  if (h < 1) h = 1;
  int w = int(std::lround(double(image.width()) * h / image.height()));
  if (w < 1) w = 1;
  DIB_Image scaled;
  if (!image.resample_alpha(w, h, 1.0, &scaled)) return nullptr;
  // The key colour is written after scaling. Put in earlier, it would be blended into neighbouring
  // pixels by the resampling and no longer match exactly.
  scaled.alpha_threshold_recolor(Color(drag_image_key_color), 0);
  made = scaled.dib_section_create();
  return made;
}
