// Text-box painting: background, selection and highlight, then the text in
// runs with the layout's advances.
#include "qx/window/text_box_paint.h"

#include <vector>

#include "qx/window/canvas.h"
#include "qx/window/text_box.h"

namespace {

bool in_selection(const TextBox& box, int pos) {
  if (box.selection_start_pos == text_box_unset || box.selection_end_pos == text_box_unset) return false;
  int s = box.selection_start_pos, e = box.selection_end_pos;
  if (s > e) std::swap(s, e);
  return pos >= s && pos <= e;
}

int box_width(TextBox& box) { return box.wrap_width != INT_MAX ? box.wrap_width : box.max_line_width(); }

// The selection rectangles of positions s..e (inclusive) at (x, y).
int selection_rects(TextBox& box, int x, int y, int s, int e, Rect out[3]) {
  if (s > e) std::swap(s, e);
  int ls = box.line_of_char(s), le = box.line_of_char(e);
  int lh = box.line_height();
  int right = x + box_width(box) - 1;
  int xs = x + box.char_x(s, ls);
  int xe = x + box.char_x(e + 1, le) - 1;
  int ys = y + box.line_y(ls), ye = y + box.line_y(le);
  if (ls == le) {
    out[0] = Rect(xs, ys, xe, ys + lh - 1);
    return 1;
  }
  out[0] = Rect(xs, ys, right, ys + lh - 1);
  int n = 1;
  if (le > ls + 1) out[n++] = Rect(x, ys + lh, right, ye - 1);
  out[n++] = Rect(x, ye, xe, ye + lh - 1);
  return n;
}

}  // namespace

void text_box_paint(Canvas& canvas, TextBox& box, int x, int y, uint32_t selection_text,
                    uint32_t selection_background) {
  for (Rect& r : box.selection_rects) r = Rect(0, 0, -1, -1);
  box.layout_ensure(box.first_visible_line + box.fit_line_count() - 1 < 0 ? 0
                                                                          : box.first_visible_line + box.fit_line_count() - 1,
                    0);
  uint32_t keep_text = box.selection_text_color, keep_back = box.selection_background_color;
  if (selection_text <= 0xFFFFFF) box.selection_text_color = selection_text;
  if (selection_background <= 0xFFFFFF) box.selection_background_color = selection_background;
  text_box_paint_lines(canvas, box, x, y, canvas.text_color_get(), true);
  box.selection_text_color = keep_text;
  box.selection_background_color = keep_back;
}

void text_box_paint_lines(Canvas& canvas, TextBox& box, int x, int y, uint32_t text_color, bool draw_selection) {
  if (!canvas.hdc) return;
  if (!box.font.is_vertical() && box.vertical_centering && box.max_height != INT_MAX) {
    int d = box.max_height - box.text_height_with_margins();
    if (d > 0) y += d / 2;
  }
  int lh = box.line_height();
  if (lh < 0) return;
  int first = box.first_visible_line;
  int count = box.visible_line_count();
  int last = first + count - 1;
  int top = y;
  y += box.top_leading;
  canvas.clip_push();
  Rect area(x, top, x + box_width(box) - 1, top + box.lines_height(count) - 1);
  int rects = 0;
  if (draw_selection && box.selection_start_pos != text_box_unset && box.selection_end_pos != text_box_unset &&
      box.selection_start_pos < box.text_length())
    rects = selection_rects(box, x, top - box.line_y(first) + box.line_y(first), box.selection_start_pos,
                            box.selection_end_pos, box.selection_rects);
  if (box.fill_background && box.background_color <= 0xFFFFFF) {
    canvas.clip_push();
    for (int i = 0; i < rects; ++i) {
      RECT x2 = canvas.rect_exclusive(box.selection_rects[i]);
      ExcludeClipRect(canvas.hdc, x2.left, x2.top, x2.right, x2.bottom);
    }
    canvas.rect_fill(area, box.background_color);
    canvas.clip_pop();
  }
  for (int i = 0; i < rects; ++i) canvas.rect_fill(box.selection_rects[i], box.selection_background_color);
  bool highlight = box.highlight_start != text_box_unset && box.highlight_end != text_box_unset;
  if (highlight) {
    Rect h[3];
    int n = selection_rects(box, x, top, box.highlight_start, box.highlight_end, h);
    box.highlight_rect = h[0];
    for (int i = 0; i < n; ++i) canvas.rect_fill(h[i], box.selection_background_color);
  }
  text_box_draw_text(canvas, box, x - box.horizontal_scroll, y, first, last, x, area.right, text_color,
                     draw_selection && rects > 0);
  if (highlight) {
    canvas.clip_push_intersect(box.highlight_rect);
    text_box_draw_text(canvas, box, x - box.horizontal_scroll, y, first, last, x, area.right,
                       box.selection_text_color, false);
    canvas.clip_pop();
  }
  canvas.clip_pop();
}

void text_box_draw_text(Canvas& canvas, TextBox& box, int x, int y, int first, int last, int left_limit,
                        int right_limit, uint32_t text_color, bool draw_selection) {
  if (!canvas.hdc || first < 0 || !box.layout_ensure(last < first ? first : last, 0)) return;
  if (last > box.last_line) last = box.last_line;
  int lh = box.line_height();
  bool wide = box.encoding == text_box_utf16;
  FontSpec spec = box.font;
  spec.style = first > 0 ? box.lines.at(first - 1)->end_flags : box.font.style;
  spec.style &= ~font_style_justify_mask;
  if (!canvas.font_select(spec)) return;
  uint32_t old_color = canvas.text_color_set(text_color);
  std::vector<int> advances;
  std::vector<char> stars8;
  std::vector<wchar_t> stars16;
  const unsigned char esc = static_cast<unsigned char>(box.escape);
  for (int ln = first; ln <= last; ++ln) {
    const TextBoxLine& rec = *box.lines.at(ln);
    int line_y = y + lh * (ln - first);
    int pen = x + box.line_x_offset(ln) + rec.left_offset;
    int pos = rec.start;
    int end = rec.start + rec.count;
    while (pos < end) {
      int run_start = pos;
      int run_x = pen;
      int width = 0;
      bool selected = draw_selection && in_selection(box, pos);
      advances.clear();
      int style_code = -1;
      bool literal = false;
      while (pos < end && static_cast<int>(advances.size()) < text_box_run_max && width <= text_box_run_width_max) {
        int ch = box.char_at(pos);
        if (!literal && esc && ch == esc && pos + 1 < end) {
          if (pos > run_start) break;
          if (box.char_at(pos + 1) == esc) {
            // Two escapes show one: the first has no width and no glyph.
            run_start = ++pos;
            literal = true;
            continue;
          }
          style_code = box.char_at(pos + 1);
          pos += 2;
          break;
        }
        if (draw_selection && in_selection(box, pos) != selected) break;
        literal = false;
        int w = *box.widths.at(pos);
        advances.push_back(w);
        width += w;
        ++pos;
      }
      int n = pos - run_start;
      if (style_code >= 0) {
        // A style change: the font of the new style.
        FontSpec next = spec;
        switch (style_code & 0xFF) {
          case 'B': next.style |= font_style_bold; break;
          case 'b': next.style &= ~font_style_bold; break;
          case 'I': next.style |= font_style_italic; break;
          case 'i': next.style &= ~font_style_italic; break;
          case 'U': next.style |= font_style_underline; break;
          case 'u': next.style &= ~font_style_underline; break;
          case 'F': next.size = font_size_clamp(box.font.size * 0.75); break;
          case 'f': next.size = font_size_clamp(box.font.size * 1.25); break;
          default: break;
        }
        if (!(next == spec)) {
          canvas.font_restore();
          spec = next;
          canvas.font_select(spec);
        }
        continue;
      }
      if (n <= 0) break;
      pen += width;
      if (run_x + width < left_limit || run_x > right_limit) continue;
      canvas.text_color_set(selected ? box.selection_text_color : text_color);
      if (wide) {
        const wchar_t* t = reinterpret_cast<const wchar_t*>(box.text.data) + run_start;
        if (box.password) {
          stars16.assign(n, L'*');
          t = stars16.data();
        }
        std::vector<wchar_t> run(t, t + n);
        for (int i = 0; i < n; ++i)
          if (run[i] == L'\t') run[i] = L' ';
        canvas.text_out_w(run_x, line_y, run.data(), nullptr, text_no_clip, n, advances.data());
      } else {
        const char* t = box.text.data + run_start;
        if (box.password) {
          stars8.assign(n, '*');
          t = stars8.data();
        }
        std::vector<char> run(t, t + n);
        for (int i = 0; i < n; ++i)
          if (run[i] == '\t') run[i] = ' ';
        canvas.text_out(run_x, line_y, run.data(), nullptr, text_no_clip, n, advances.data());
      }
    }
  }
  canvas.text_color_set(old_color);
  canvas.font_restore();
}
