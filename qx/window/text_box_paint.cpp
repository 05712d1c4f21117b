// Text-box painting: background, selection and highlight, then the text in
// runs with the layout's advances.
#include "qx/window/text_box_paint.h"

#include <vector>

#include "qx/window/canvas.h"
#include "qx/window/text_box.h"

namespace {

bool in_selection(const TextBox& box, int pos) {
  if (box.selection_start_pos == text_box_unset || box.selection_end_pos == text_box_unset) return false;
  // Both ends are inclusive and may be stored in either order, so 7..3 covers the five positions 3
  // to 7 and 4..4 covers one character.
  int s = box.selection_start_pos, e = box.selection_end_pos;
  if (s > e) std::swap(s, e);
  return pos >= s && pos <= e;
}

// INT_MAX as the wrap width means no width was set; the widest line then gives the right edge for
// the background and for selections that run past a line's end.
int box_width(TextBox& box) { return box.wrap_width != INT_MAX ? box.wrap_width : box.max_line_width(); }

// The selection rectangles of positions s..e (inclusive) at (x, y).
int selection_rects(TextBox& box, int x, int y, int s, int e, Rect out[3]) {
  if (s > e) std::swap(s, e);
  int ls = box.line_of_char(s), le = box.line_of_char(e);
  int lh = box.line_height();
  int right = x + box_width(box) - 1;
  int xs = x + box.char_x(s, ls);
  // Position e is selected too, so the right edge lies one pixel before the left edge of e + 1;
  // the rectangles include their right and bottom edges.
  int xe = x + box.char_x(e + 1, le) - 1;
  int ys = y + box.line_y(ls), ye = y + box.line_y(le);
  if (ls == le) {
    out[0] = Rect(xs, ys, xe, ys + lh - 1);
    return 1;
  }
  out[0] = Rect(xs, ys, right, ys + lh - 1);
  int n = 1;
  // The middle rectangle covers the full-width lines between the first and the last, and is left
  // out when the two are adjacent. With line tops at 32 and 80 and a line height of 16, the three
  // span 32..47, 48..79 and 80..95.
  if (le > ls + 1) out[n++] = Rect(x, ys + lh, right, ye - 1);
  out[n++] = Rect(x, ye, xe, ye + lh - 1);
  return n;
}

// One run of a line: characters drawn with one call, in one colour and
// font.
struct TextRun {
  int start;            // the first character drawn
  int width;
  bool selected;
  int style_code = -1;  // the format code that ended the run, if any
};

// The run from pos (moved past it, and past the format code that ends it):
// it ends before a format code, where the selection begins or ends, or when
// it is long or wide enough; two escapes show one. advances gets the
// characters' advances.
TextRun run_gather(TextBox& box, int& pos, int end, bool draw_selection, std::vector<int>& advances) {
  TextRun run{pos, 0, draw_selection && in_selection(box, pos)};
  advances.clear();
  const unsigned char esc = static_cast<unsigned char>(box.escape);
  bool literal = false;
  // The limits are tested before a character is added: a run holds at most text_box_run_max
  // characters, but its width can pass text_box_run_width_max by the last character's advance.
  while (pos < end && static_cast<int>(advances.size()) < text_box_run_max && run.width <= text_box_run_width_max) {
    int ch = box.char_at(pos);
    // An escape that is the line's last character has no code after it and is drawn as itself,
    // which agrees with how LineMeasurer gave it a width.
    if (!literal && esc && ch == esc && pos + 1 < end) {
      // A code met after some characters ends the run with pos still on the escape. The next call
      // then starts there and returns a run without characters that carries only style_code, so
      // the font changes between two drawn runs.
      if (pos > run.start) break;
      // Moving start along with pos keeps pos - start equal to the number of advances: for two
      // escapes at 10 and 11, start becomes 11 and the pair counts as one character.
      if (box.char_at(pos + 1) == esc) {
        // Two escapes show one: the first has no width and no glyph.
        run.start = ++pos;
        literal = true;
        continue;
      }
      run.style_code = box.char_at(pos + 1);
      pos += 2;
      break;
    }
    if (draw_selection && in_selection(box, pos) != run.selected) break;
    literal = false;
    // There is one advance per text unit, zeros included: the units of a cluster after its first
    // have width 0 but still need an entry. The layout must already cover pos.
    int w = *box.widths.at(pos);
    advances.push_back(w);
    run.width += w;
    ++pos;
  }
  return run;
}

// The n characters from start at (x, y) with the layout's advances: stars
// in a password box, tabs drawn as blanks.
template <typename Char>
void run_out(Canvas& canvas, const Char* text, bool password, int x, int y, int n, std::vector<int>& advances) {
  // The substitutions go into a copy, so the box's own text stays unchanged.
  std::vector<Char> run(text, text + n);
  for (int i = 0; i < n; ++i) {
    if (password) run[i] = '*';
    else if (run[i] == '\t') run[i] = ' ';
  }
  if constexpr (sizeof(Char) == sizeof(wchar_t))
    canvas.text_out_w(x, y, run.data(), nullptr, text_no_clip, n, advances.data());
  else
    canvas.text_out(x, y, run.data(), nullptr, text_no_clip, n, advances.data());
}

void run_draw(Canvas& canvas, TextBox& box, int x, int y, int start, int n, std::vector<int>& advances) {
  // The cast comes before start is added, because start counts UTF-16 units and not bytes.
  if (box.encoding == text_box_utf16)
    run_out(canvas, reinterpret_cast<const wchar_t*>(box.text.data) + start, box.password, x, y, n, advances);
  else
    run_out(canvas, box.text.data + start, box.password, x, y, n, advances);
}

}  // namespace

void text_box_paint(Canvas& canvas, TextBox& box, int x, int y, uint32_t selection_text,
                    uint32_t selection_background) {
  for (Rect& r : box.selection_rects) r = Rect(0, 0, -1, -1);
  // The line is clamped to 0 because layout_ensure refuses a negative one; position 0 leaves the
  // line number alone to decide how far the layout goes.
  box.layout_ensure(box.first_visible_line + box.fit_line_count() - 1 < 0 ? 0
                                                                          : box.first_visible_line + box.fit_line_count() - 1,
                    0);
  // The override colours are put into the box only for this paint, since the painting below reads
  // them from there; both are put back at the end.
  uint32_t keep_text = box.selection_text_color, keep_back = box.selection_background_color;
  if (selection_text <= 0xFFFFFF) box.selection_text_color = selection_text;
  if (selection_background <= 0xFFFFFF) box.selection_background_color = selection_background;
  text_box_paint_lines(canvas, box, x, y, canvas.text_color_get(), true);
  box.selection_text_color = keep_text;
  box.selection_background_color = keep_back;
}

void text_box_paint_lines(Canvas& canvas, TextBox& box, int x, int y, uint32_t text_color, bool draw_selection) {
  if (!canvas.hdc) return;
  // Only text shorter than the box is moved: 60 pixels of text in a height of 100 start 20 lower,
  // while taller text keeps its top.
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
    // The selection is cut out of the clip so the background is not painted beneath it. This needs
    // its own clip level, popped before the selection is filled, or that fill and the text over it
    // would be clipped away.
    canvas.clip_push();
    for (int i = 0; i < rects; ++i) {
      // ExcludeClipRect leaves out the right and bottom edges it is given, so the inclusive
      // rectangle is converted first.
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
  // Scrolling shifts the text but not the limits: with x 10 and a scroll of 30 the text starts
  // from -20, and runs ending left of 10 are skipped.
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
  // The text may end before the requested last line, and records past last_line are not laid out.
  if (last > box.last_line) last = box.last_line;
  int lh = box.line_height();
  FontSpec spec = box.font;
  // A line begins in the style the previous line ended with, as in measure_lines. The
  // justification bits stored with it are masked off because they are not part of the font.
  spec.style = first > 0 ? box.lines.at(first - 1)->end_flags : box.font.style;
  spec.style &= ~font_style_justify_mask;
  if (!canvas.font_select(spec)) return;
  uint32_t old_color = canvas.text_color_set(text_color);
  std::vector<int> advances;
  for (int ln = first; ln <= last; ++ln) {
    const TextBoxLine& rec = *box.lines.at(ln);
    int line_y = y + lh * (ln - first);
    // left_offset is the room the measuring pass added for a first glyph that reaches left of its
    // origin; it is in the line's width but in no character's advance.
    int pen = x + box.line_x_offset(ln) + rec.left_offset;
    int pos = rec.start;
    int end = rec.start + rec.count;
    while (pos < end) {
      int run_x = pen;
      TextRun run = run_gather(box, pos, end, draw_selection, advances);
      int n = pos - run.start;
      if (run.style_code >= 0) {
        // A style change: the font of the new style.
        FontSpec next = spec;
        text_box_code_apply(next, box.font, run.style_code, nullptr);
        // Codes that leave the font as it is, such as the justification ones, need no new
        // selection. Otherwise the old font is restored first, so one selection is outstanding for
        // the final font_restore.
        if (!(next == spec)) {
          canvas.font_restore();
          spec = next;
          canvas.font_select(spec);
        }
        continue;
      }
      if (n <= 0) break;
      // The pen moves before the visibility test, so skipped runs still place the ones after them.
      // Runs beyond the right limit do not end the loop either, because later format codes on this
      // line set the font the next line starts with.
      pen += run.width;
      if (run_x + run.width < left_limit || run_x > right_limit) continue;
      canvas.text_color_set(run.selected ? box.selection_text_color : text_color);
      run_draw(canvas, box, run_x, line_y, run.start, n, advances);
    }
  }
  canvas.text_color_set(old_color);
  canvas.font_restore();
}
