// The end of a laid-out line: its items aligned horizontally by `j`
// (centred, right, justified over characters or over blanks) and vertically
// by `aligny` (bottom, middle), then carriage return and line feed by the
// line's height. Items are moved in place; a justified run keeps one width
// per byte.
#include <algorithm>

#include "qx/core/numeric.h"
#include "qx/help/nqf_document.h"
#include "qx/window/draw_list.h"

namespace {

constexpr int32_t justify_centre = 1;
constexpr int32_t justify_right = 2;
constexpr int32_t justify_characters = 3;
constexpr int32_t justify_blanks = 4;
constexpr int32_t align_bottom = 1;
constexpr int32_t align_middle = 2;

// The items of the current line: first .. end - 1.
struct LineRange {
  int first = 0;
  int end = 0;
};

int32_t saturated_sum(int32_t a, int64_t b) {
  return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(a) + b, INT32_MIN, INT32_MAX));
}

void item_shift(DrawCommand& item, int64_t dx, int64_t dy) {
  item.rect.left = saturated_sum(item.rect.left, dx);
  item.rect.right = saturated_sum(item.rect.right, dx);
  item.rect.top = saturated_sum(item.rect.top, dy);
  item.rect.bottom = saturated_sum(item.rect.bottom, dy);
}

int32_t* width_at(DrawCommand& item, int i) { return item.widths.at(i); }

// Whether byte k of the run takes a share: every byte (characters) or
// blanks only, never the line's last byte (the line ends where its last
// glyph ends).
bool takes_share(const DrawCommand& item, int k, bool blanks_only, bool line_last) {
  if (line_last) return false;
  return !blanks_only || item.text.data[k] == ' ';
}

// Spreads `free_space` exactly over the shares of the line's text runs;
// each run's left edge moves by the extra before it, its right edge by that
// plus its own. False (nothing moved) when no byte takes a share.
bool justify_spread(DrawList& list, const LineRange& line, int32_t free_space, bool blanks_only) {
  int last_run = -1;
  for (int i = line.first; i < line.end; ++i)
    if (list.at(i)->code == draw_text && list.at(i)->widths.count == list.at(i)->text_length()) last_run = i;
  if (last_run < 0) return false;
  int shares = 0;
  for (int i = line.first; i <= last_run; ++i) {
    DrawCommand& item = *list.at(i);
    if (item.code != draw_text || item.widths.count != item.text_length()) continue;
    for (int k = 0; k < item.text_length(); ++k)
      if (takes_share(item, k, blanks_only, i == last_run && k == item.text_length() - 1)) ++shares;
  }
  if (shares <= 0) return false;
  RationalStepper stepper;
  stepper.set(free_space, shares);
  int64_t before = 0;
  for (int i = line.first; i < line.end; ++i) {
    DrawCommand& item = *list.at(i);
    if (item.code < draw_text) continue;
    int64_t own = 0;
    if (item.code == draw_text && item.widths.count == item.text_length()) {
      for (int k = 0; k < item.text_length(); ++k) {
        if (!takes_share(item, k, blanks_only, i == last_run && k == item.text_length() - 1)) continue;
        const int32_t extra = stepper.step();
        *width_at(item, k) = saturated_sum(*width_at(item, k), extra);
        own += extra;
      }
    }
    item.rect.left = saturated_sum(item.rect.left, before);
    item.rect.right = saturated_sum(item.rect.right, before + own);
    before += own;
  }
  return true;
}

}  // namespace

void NQFDocument::line_end() {
  const int32_t height = line_height();
  if (rendition) {
    const int n = rendition->count();
    LineRange line;
    line.first = line_start_item >= 0 && line_start_item <= n ? line_start_item : n;
    line.end = keep_limit >= 0 && keep_limit <= n ? keep_limit : n;
    keep_limit = -1;
    const int32_t j = state.j ? state.j->to_int() : 0;
    int last = -1;
    for (int i = line.first; i < line.end; ++i)
      if (rendition->at(i)->code >= draw_text) last = i;
    const int64_t free_space =
        last >= 0 ? static_cast<int64_t>(right_limit()) - rendition->at(last)->rect.right : 0;
    if (j != 0 && last >= 0 && free_space > 0) {
      if (j == justify_centre || j == justify_right) {
        const int64_t dx = j == justify_centre ? free_space / 2 : free_space;
        for (int i = line.first; i < line.end; ++i)
          if (rendition->at(i)->code >= draw_text) item_shift(*rendition->at(i), dx, 0);
      } else if ((j == justify_characters || j == justify_blanks) && justify_pending) {
        justify_spread(*rendition, line, static_cast<int32_t>(std::min<int64_t>(free_space, INT32_MAX)),
                       j == justify_blanks);
      }
    }
    const int32_t aligny = state.aligny ? state.aligny->to_int() : 0;
    if (aligny == align_bottom || aligny == align_middle) {
      for (int i = line.first; i < line.end; ++i) {
        DrawCommand& item = *rendition->at(i);
        if (item.code < draw_text || item.rect.height() >= height) continue;
        const int64_t gap = static_cast<int64_t>(height) - item.rect.height();
        item_shift(item, 0, aligny == align_bottom ? gap : gap / 2);
      }
    }
  }
  carriage_return();
  line_feed(height);
}
