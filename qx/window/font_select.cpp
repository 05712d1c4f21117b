// Selecting fonts on a canvas: the canvas's cache of FontData keyed by the
// request's cache key, the font-state records and their restore.
#include <cstring>

#include "qx/system/fatal.h"
#include "qx/window/canvas.h"

namespace {

constexpr int font_cache_room = 50;
// Entries kept when a font cannot be made.
constexpr int font_cache_cut = 32;
constexpr int font_cache_missing_line = 5283;

// Text alignment of a rotation.
UINT rotation_align(uint32_t style) {
  // Each choice puts the reference point at the top-left corner of the rotated text. Text at 270
  // degrees runs down with its bottom edge on the left, hence TA_BOTTOM; at 90 degrees it ends at
  // the top, hence TA_RIGHT.
  switch (style & font_rotation_mask) {
    case font_rotation_270:
      return TA_BOTTOM;
    case font_rotation_180:
      return TA_BOTTOM | TA_RIGHT;
    case font_rotation_90:
      return TA_RIGHT;
    default:
      return TA_TOP | TA_LEFT;
  }
}

LOGFONTA logfont_of(const FontSpec& spec, double pixels_per_point, int quality) {
  LOGFONTA lf{};
  // The fraction is dropped: 10 points at 1.33 pixels each give 13. A positive height asks GDI for
  // a cell height, internal leading included.
  lf.lfHeight = static_cast<LONG>(spec.size * pixels_per_point);
  lf.lfWidth = 0;
  lf.lfEscapement = spec.escapement_get();
  lf.lfOrientation = spec.orientation_get();
  // Heavy wins when both weight bits are set.
  lf.lfWeight = (spec.style & font_style_heavy) ? FW_HEAVY : (spec.style & font_style_bold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = (spec.style & font_style_italic) ? 1 : 0;
  lf.lfUnderline = (spec.style & font_style_underline) ? 1 : 0;
  lf.lfStrikeOut = (spec.style & font_style_strikeout) ? 1 : 0;
  lf.lfCharSet = static_cast<BYTE>(spec.charset);
  lf.lfOutPrecision = OUT_TT_PRECIS;
  lf.lfClipPrecision = 0;
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = 0;
  int n = spec.face.length;
  if (n > LF_FACESIZE - 1) n = LF_FACESIZE - 1;
  if (n > 0) std::memcpy(lf.lfFaceName, spec.face.data, n);
  lf.lfFaceName[n] = 0;
  return lf;
}

}  // namespace

// For callers that cannot go on without a cache; font_current answers null instead.
FontCache* Canvas::font_cache() {
  FontCache* cache = font_cache_current();
  if (!cache) internal_fatal_error("qx_window", font_cache_missing_line);
  return cache;
}

FontData* Canvas::font_current() {
  FontCache* cache = font_cache_current();
  return cache ? cache->last() : nullptr;
}

// Clears only the cache entry pointers. The saved GDI font and alignment remain, so font_restore
// can still put the DC back.
void Canvas::font_states_forget() {
  for (FontState& state : font_states) state.font = nullptr;
}

// Finds or makes the FontData, then pushes a FontState that font_restore pops, so selections are
// undone in reverse order. Without a DC nothing is pushed.
FontData* Canvas::font_select(const FontSpec& spec, bool load_metrics) {
  if (!hdc) return nullptr;
  FontCache* cache = font_cache();
  int quality = font_quality_get();
  String key = spec.cache_key(quality, scaling_active ? font_key_scaled : 0);
  // Read before the lookup, which can change the newest entry; font_restore needs the old one.
  FontCache::Entry* before = cache->newest;
  FontCache::Entry* entry = cache->bucket_find(key);
  if (entry) {
    cache->value_find_touch(key);
  } else {
    cache->init_capacity(font_cache_room);
    entry = cache->bucket_find_or_add(key);
    FontData& data = entry->value;
    data.spec = spec;
    data.metrics_ready = false;
    LOGFONTA lf = logfont_of(spec, pixels_per_point, quality);
    if (data.resource) font_resource_release(data.resource);
    data.resource = font_resource_get(lf);
    if (!data.font_handle()) {
      data.release();
      // The cut may remove entries that font states name.
      font_states_forget();
      cache->truncate(font_cache_cut);
      // The cut may have removed this entry too, so the record must not name it.
      before = nullptr;
      font_resources_purge();
      data.resource = font_resource_get(lf);
    }
  }
  FontData* data = &entry->value;
  FontState* state = font_states.add_new_node();
  *state = FontState{};
  state->font = before;
  state->previous_align = SetTextAlign(hdc, rotation_align(data->spec.style));
  // Without a handle the record is still pushed, which keeps select and restore paired. Metrics
  // are loaded after SelectObject because GDI measures the font selected in the DC.
  if (HFONT font = data->font_handle()) {
    state->previous_font = static_cast<HFONT>(SelectObject(hdc, font));
    if (load_metrics && !data->metrics_ready) data->metrics_load(hdc);
  }
  return data;
}

void Canvas::font_restore() {
  if (!hdc || font_states.count <= 0) return;
  // Copied, because the record is gone after remove_last.
  FontState state = *font_states.last();
  font_states.remove_last();
  if (state.previous_font) SelectObject(hdc, state.previous_font);
  SetTextAlign(hdc, state.previous_align);
  FontCache* cache = font_cache_current();
  // Puts the earlier font back at the newest place, where font_current looks. A null entry leaves
  // the order alone.
  if (cache && state.font && state.font != cache->newest) cache->move_after(state.font, cache->newest);
}
