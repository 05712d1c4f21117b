// NQFViewer (nqf_viewer.h): search highlights and painting: the white page,
// the highlights, the selection, then the rendition at the scroll offset.
#include <windows.h>

#include <algorithm>
#include <cmath>

#include "qx/core/search_terms.h"
#include "qx/core/string_stream.h"
#include "qx/forms/nqf_viewer.h"
#include "qx/window/canvas.h"

namespace {

// Folds only A to Z and leaves bytes from 0x80 up alone; the length stays the same, so hit offsets
// fit the original text.
unsigned char lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

// The texts of the leaf terms in tree order, enclosing quotes stripped;
// empty ones are left out (an empty needle would match everywhere).
void leaf_texts(SearchTerm& term, Throng<String*>& owned) {
  for (SearchTerm& sub : term) {
    // A term with sub-terms contributes only its leaves; its own text is not used.
    if (sub.count > 0) {
      leaf_texts(sub, owned);
      continue;
    }
    String text = sub.text;
    // A quote at one end only stays part of the needle; a lone quote becomes empty and is dropped
    // below.
    if (text.length >= 2 && text.data[0] == '"' && text.data[text.length - 1] == '"')
      text.assign(text.data + 1, text.length - 2);
    else if (text.length == 1 && text.data[0] == '"')
      text.clear();
    if (text.is_empty()) continue;
    *owned.add_new() = new String(text);
  }
}

// The byte offsets of every occurrence of the needle in the haystack,
// ignoring ASCII case, each search going on after the previous hit.
template <typename Visit>
void occurrences(const String& haystack, const String& needle, Visit visit) {
  const int n = haystack.length, m = needle.length;
  // An empty needle would match at once and advance by 0, so the loop would not end.
  if (m <= 0) return;
  const unsigned char* h = reinterpret_cast<const unsigned char*>(haystack.data);
  const unsigned char* k = reinterpret_cast<const unsigned char*>(needle.data);
  for (int i = 0; i + m <= n;) {
    int j = 0;
    while (j < m && lower(h[i + j]) == lower(k[j])) ++j;
    if (j == m) {
      visit(i);
      // Hits do not overlap: "aa" in "aaaa" is visited at 0 and 2, not at 1.
      i += m;
    } else {
      ++i;
    }
  }
}

}  // namespace

// ---- highlights ----

void NQFViewer::highlight_search(const String& query) {
  highlights.clear();
  if (!rendition) return;
  SearchTerm tree;
  StringStream reader;
  reader.text = query;
  parse_search_terms(tree, reader);
  Throng<String*> terms;
  leaf_texts(tree, terms);
  for (int t = 0; t < terms.count; ++t) {
    const String& term = **terms.at(t);
    for (int i = 0; i < rendition->count(); ++i) {
      DrawCommand* item = rendition->at(i);
      if (item->code != draw_text) continue;
      // Each item is searched by itself, so a phrase split over two text items gives no hit.
      occurrences(item->text, term, [&](int at) {
        RenditionHilite* h = highlights.add_new();
        *h = RenditionHilite();
        h->item = i;
        h->start = at;
        h->end = at + term.length;
        h->colour = t;
      });
    }
  }
  // The strings were allocated in leaf_texts; highlights keep only the term's index and byte
  // offsets, so nothing refers to them any more.
  for (int t = 0; t < terms.count; ++t) delete *terms.at(t);
  highlight_rects_compute();
  invalidate();
}

void NQFViewer::highlight_rects_compute() {
  for (int i = 0; i < highlights.count; ++i) {
    RenditionHilite* h = highlights.at(i);
    if (!rendition || h->item < 0 || h->item >= rendition->count()) {
      h->rect = Rect(0, 0, -1, -1);
      continue;
    }
    DrawCommand* item = rendition->at(h->item);
    // The edges are the summed widths before the first byte and before the end: with the item at
    // 100, sums of 240 and 600 give 340 to 700.
    h->rect = Rect(item->rect.left + item->widths_sum(h->start), item->rect.top,
                   item->rect.left + item->widths_sum(h->end), item->rect.bottom);
  }
}

void NQFViewer::clear_highlights() {
  highlights.clear();
  invalidate();
}

// ---- painting ----

void NQFViewer::draw(Canvas& canvas) {
  const Rect view = view_rect();
  if (view.is_empty()) return;
  // The whole control is the page, its padding too (the scroll bar draws
  // over its own part).
  canvas.rect_fill(rect, nqf_viewer_page_colour);
  if (!rendition || !canvas.hdc) return;
  HDC dc = canvas.hdc;
  POINT corner{view.left, view.top};
  // Converted while the caller's mapping is still in force, because SetViewportOrgEx below takes
  // device units.
  LPtoDP(dc, &corner, 1);
  // The view is in the caller's units, so the clip is set before the mapping changes.
  canvas.clip_push_intersect(view);
  canvas.mapping_mode_push();
  POINT old_viewport{}, old_window{};
  GetViewportOrgEx(dc, &old_viewport);
  GetWindowOrgEx(dc, &old_window);

  const double z = canvas.is_printer() ? 1.0 : zoom;
  const Size dpi = canvas.dpi_get();
  canvas.mapping_mode_anisotropic();
  // At 96 dpi and zoom 1.5, 1440 layout units cover 144 pixels. The minimum of 1 keeps a tiny zoom
  // from rounding an extent to 0.
  canvas.extents_set(Size(nqf_viewer_units_per_inch, nqf_viewer_units_per_inch),
                     Size(std::max(1L, std::lround(dpi.cx * z)), std::max(1L, std::lround(dpi.cy * z))));
  // One logical unit is now a layout unit, which makes 20 to the point.
  canvas.pixels_per_point = nqf_viewer_units_per_inch / 72.0;
  // The canvas value is the reciprocal of the viewer's pixels per layout unit. layout_point then
  // uses the scales of this paint.
  scale_x = canvas.scale_x > 0 ? 1.0 / canvas.scale_x : 1.0;
  scale_y = canvas.scale_y > 0 ? 1.0 / canvas.scale_y : 1.0;
  SetViewportOrgEx(dc, corner.x, corner.y, nullptr);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  // With a scroll position of 3000 and an offset of 200 this is 2800, so an item at 3000 is
  // painted 200 units below the view's top.
  const int sy = scroll_y() - content_offset_y;
  origin = Point(corner.x, corner.y - static_cast<int>(std::lround(sy * scale_y)));

  for (int i = 0; i < highlights.count; ++i) {
    const RenditionHilite* h = highlights.at(i);
    if (h->rect.is_empty()) continue;
    Rect r = h->rect;
    r.offset(0, -sy);
    // Colours repeat after eight terms: index 8 gets the colour of index 0.
    canvas.rect_fill(r, nqf_viewer_highlight_colours[h->colour & 7]);
  }
  Throng<Rect> selection;
  selection_rects(selection);
  for (int i = 0; i < selection.count; ++i) {
    Rect r = *selection.at(i);
    r.offset(0, -sy);
    canvas.rect_fill(r, nqf_viewer_selection_colour);
  }
  // Replayed after the fills, which would otherwise cover the text. The offset is stored in the
  // list itself and so is set anew on each paint.
  rendition->origin = Point(0, -sy);
  rendition->replay(&canvas);

  // The changes are undone in reverse order, so that the caller goes on drawing with its own
  // origins, mapping and clip.
  SetWindowOrgEx(dc, old_window.x, old_window.y, nullptr);
  SetViewportOrgEx(dc, old_viewport.x, old_viewport.y, nullptr);
  canvas.mapping_mode_pop();
  canvas.clip_pop();
}
