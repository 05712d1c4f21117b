// TextBox layout: the line breaker, the measuring pass, justification,
// layout on demand and the incremental relayout after an edit.
#include <cstring>
#include <vector>

#include "qx/core/numeric.h"
#include "qx/window/canvas.h"
#include "qx/window/dc_wrappers.h"
#include "qx/window/text_box.h"

namespace {

constexpr int records_block = 31;  // records come in blocks of 32
constexpr int records_single_below = 6;
constexpr int spare_records_max = 256;
const char break_after_set[] = " -;>\t/\\";

// The font a layout step measures with: selected on the canvas, restored
// when the step ends.
class LayoutFont {
 public:
  explicit LayoutFont(Canvas* canvas) : canvas_(canvas) {}
  ~LayoutFont() { release(); }
  FontData* select(const FontSpec& spec) {
    release();
    font_ = canvas_->font_select(spec);
    selected_ = font_ != nullptr;
    return font_;
  }
  void release() {
    if (selected_) canvas_->font_restore();
    selected_ = false;
    font_ = nullptr;
  }
  FontData* font() const { return font_; }

 private:
  Canvas* canvas_;
  FontData* font_ = nullptr;
  bool selected_ = false;
};

bool is_high(int u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low(int u) { return u >= 0xDC00 && u <= 0xDFFF; }
bool is_combining(int u) {
  return (u >= 0x300 && u <= 0x36F) || (u >= 0x1AB0 && u <= 0x1AFF) || (u >= 0x1DC0 && u <= 0x1DFF) ||
         (u >= 0x20D0 && u <= 0x20FF) || (u >= 0xFE20 && u <= 0xFE2F);
}

uint32_t justify_bits(int code) {
  if (code == justify_center) return font_style_centered;
  if (code == justify_right) return font_style_right;
  return 0;
}

int justify_code(uint32_t style) {
  if (style & font_style_centered) return justify_center;
  if (style & font_style_right) return justify_right;
  return justify_left;
}

}  // namespace

// Applies a format code; answers whether the font changes. just is null
// where the justification codes are ignored.
bool text_box_code_apply(FontSpec& spec, const FontSpec& base, int code, int* just) {
  uint32_t before = spec.style;
  double size = spec.size;
  switch (code & 0xFF) {
    case 'B': spec.style |= font_style_bold; break;
    case 'b': spec.style &= ~font_style_bold; break;
    case 'I': spec.style |= font_style_italic; break;
    case 'i': spec.style &= ~font_style_italic; break;
    case 'U': spec.style |= font_style_underline; break;
    case 'u': spec.style &= ~font_style_underline; break;
    case 'F': spec.size = font_size_clamp(base.size * 0.75); break;
    case 'f': spec.size = font_size_clamp(base.size * 1.25); break;
    case 'L': if (just) *just = justify_left; break;
    case 'C': if (just) *just = justify_center; break;
    case 'R': if (just) *just = justify_right; break;
    default: break;
  }
  return spec.style != before || spec.size != size;
}

// ---- helpers shared by the passes ----

struct TextBoxMeasure {
  TextBox& box;
  HDC dc;
  int length;

  int at(int pos) const { return pos < length ? box.char_at(pos) : -1; }
  // Units of the character cluster at pos.
  int cluster(int pos) const {
    if (box.encoding != text_box_utf16) return 1;
    int u = at(pos);
    if (is_high(u) && is_low(at(pos + 1))) return 2;
    int n = 1;
    while (pos + n < length) {
      int next = at(pos + n);
      if (is_high(next) || !is_combining(next)) break;
      ++n;
    }
    return n;
  }
  FontABC abc(FontData* f, int pos) const {
    int u = at(pos);
    if (box.encoding != text_box_utf16) return f->abc[u & 0xFF];
    if (is_high(u)) return f->pair_abc_get(dc, u, at(pos + 1));
    if (is_low(u)) return FontABC{};
    return f->char_abc_get(dc, u);
  }
};

int TextBox::wrap_extent_compute() const { return font.is_vertical() ? max_height : wrap_width; }

int TextBox::tab_width(FontData* f) const {
  double w = tab_value;
  switch (tab_unit) {
    case tab_unit_scaled:
      if (canvas) w = tab_value / canvas->scale_x;
      break;
    case tab_unit_dpi:
      w = canvas && canvas->hdc ? tab_value * dpi_get(canvas->hdc).cx * canvas->scale_x : tab_value * 100;
      break;
    case tab_unit_mean_char:
      if (f) w = tab_value * (canvas ? f->mean_char_width() : f->average_width);
      break;
    default:
      break;
  }
  int n = round_to_int(w);
  if (wrap && n > wrap_width) n = wrap_width;
  return n < 1 ? 1 : n;
}

namespace {

// The search for the end of one line from pos: the characters taken, the
// pen's advance and the last place the line may break (bp, with bc
// characters before it).
class LineBreaker {
 public:
  LineBreaker(TextBox& box, TextBoxMeasure& m, LayoutFont& lf, FontSpec& spec, int& pos)
      : box_(box), m_(m), lf_(lf), spec_(spec), pos_(pos), base_(box.font), tab_(box.tab_width(lf.font())),
        extent_(box.wrap_extent) {
    font_take(lf.font());
  }

  // Takes characters up to the line's end; true when a line break (taken
  // with it) ends the line.
  bool run() {
    const int len = m_.length;
    for (;;) {
      int ch = m_.at(pos_);
      if (ch == '\n' || ch == '\r') {
        ++pos_;
        int other = ch == '\n' ? '\r' : '\n';
        if (m_.at(pos_) == other) ++pos_;
        return true;
      }
      bool ordinary = true;
      if (ch == '\t') {
        tab_take();
        ordinary = false;
      } else if (box_.escape && ch == static_cast<unsigned char>(box_.escape)) {
        ++pos_;
        if (pos_ >= len) return false;
        ++c_;
        ordinary = !code_take(ch);
      }
      if (ordinary && !char_take()) return false;
      if (pos_ >= len) return false;
      prev_bp_ = bp_;
    }
  }

  int taken() const { return c_; }

 private:
  void font_take(FontData* f) {
    f_ = f;
    fixed_ = f ? f->fixed_width : 0;
    if (box_.password && f) fixed_ = f->advances['*'];
  }

  // A tab: a break place (unless one is just before it), the pen to the
  // next stop.
  void tab_take() {
    if (prev_bp_ != pos_ - 1) {
      bp_ = pos_;
      bc_ = c_;
    }
    if (tab_ > 0) x_ = (x_ / tab_ + 1) * tab_;
    ++pos_;
    ++c_;
  }

  // The format code after an escape, applied; false for a second escape,
  // which is an ordinary character.
  bool code_take(int escape) {
    int code = m_.at(pos_);
    if (code == escape) return false;
    if (text_box_code_apply(spec_, base_, code, nullptr)) font_take(lf_.select(spec_));
    ++pos_;
    ++c_;
    return true;
  }

  // The width of the character at pos with the kerning to the next one;
  // abc gets its spacing when the font is not fixed.
  int glyph_width(int ch, FontABC& abc) {
    if (fixed_ > 0) return fixed_;
    abc = f_ ? m_.abc(f_, pos_) : FontABC{};
    int w = abc.a + abc.b + abc.c;
    int next_pos = pos_ + m_.cluster(pos_);
    int next = m_.at(next_pos);
    if (next > 32 && f_) w += f_->kerning_get(ch, next);
    o_ = abc.c < 0 ? -abc.c : 0;
    return w;
  }

  // An ordinary character (cluster); false when it does not fit and the
  // line ends before it.
  bool char_take() {
    int ch = m_.at(pos_);
    if (box_.wrap) {
      if (ch == ' ' && bp_ != pos_ - 1) {
        bp_ = pos_;
        bc_ = c_;
      }
      FontABC abc{};
      int w = glyph_width(ch, abc);
      if (c_ > 0 && o_ + w + x_ > extent_) {
        line_wrap();
        return false;
      }
      if (first_glyph_ && fixed_ <= 0 && abc.a < 0)
        x_ = -abc.a + w;
      else
        x_ += w;
      first_glyph_ = false;
      if (ch != ' ' && ch > 0 && ch < 128 && std::strchr(break_after_set, ch)) {
        bp_ = pos_;
        bc_ = c_ + 1;
      }
    }
    int n = box_.password ? 1 : m_.cluster(pos_);
    pos_ += n;
    c_ += n;
    return true;
  }

  // The line ends at the last break place (when there is one); up to two
  // blanks after it stay on this line.
  void line_wrap() {
    if (bp_ > 0) {
      c_ = bc_;
      pos_ = bp_ + 1;
    }
    if (m_.at(pos_) == ' ') {
      ++pos_;
      if (m_.at(pos_) == ' ') {
        ++pos_;
        ++c_;
      }
    }
  }

  TextBox& box_;
  TextBoxMeasure& m_;
  LayoutFont& lf_;
  FontSpec& spec_;
  int& pos_;
  const FontSpec base_;
  FontData* f_ = nullptr;
  int fixed_ = 0;
  int tab_;
  int extent_;
  int c_ = 0, x_ = 0, bp_ = 0, bc_ = 0, prev_bp_ = -2, o_ = 0;
  bool first_glyph_ = true;
};

}  // namespace

// One line from pos; answers whether the text is finished.
static bool break_line(TextBox& box, TextBoxMeasure& m, LayoutFont& lf, FontSpec& spec, TextBoxLine& rec, int& pos) {
  ++box.breaker_runs;
  rec.start = pos;
  if (pos >= m.length) {
    rec.count = rec.length = rec.width = 0;
    return true;
  }
  LineBreaker breaker(box, m, lf, spec, pos);
  bool terminator = breaker.run();
  rec.count = breaker.taken();
  rec.length = pos - rec.start;
  return !terminator && pos >= m.length;
}

namespace {

// Measures laid-out lines: each character's advance into the widths, each
// line's width, left offset and style at both ends. The font follows the
// format codes met on the way.
class LineMeasurer {
 public:
  LineMeasurer(TextBox& box, TextBoxMeasure& m, LayoutFont& lf, FontSpec& spec, int just)
      : box_(box), m_(m), lf_(lf), spec_(spec), just_(just) {}

  bool start() {
    if (!font_reselect()) return false;
    tab_ = box_.tab_width(f_);
    w_ = box_.widths.count > 0 ? box_.widths.at(0) : nullptr;
    return true;
  }

  // False when a font cannot be had (the measuring stops).
  bool line(TextBoxLine& rec) {
    rec.width = 0;
    rec.left_offset = 0;
    int pos = rec.start;
    int end = rec.start + rec.count;
    if (!leading_codes(pos, end)) return false;
    rec.flags = spec_.style | justify_bits(just_);
    x_ = 0;
    overhang_ = 0;
    first_char_ = true;
    tab_seen_ = false;
    while (pos < end) {
      int ch = m_.at(pos);
      if (box_.escape && ch == static_cast<unsigned char>(box_.escape) && pos + 1 < end) {
        int code = m_.at(pos + 1);
        w_[pos++] = 0;
        if (code != ch) {
          w_[pos++] = 0;
          if (!code_apply(code)) return false;
          continue;
        }
        ch = code;
      }
      pos += ch == '\t' ? tab_advance(pos) : char_advance(rec, ch, pos, end);
    }
    // Terminators and break spaces are not drawn.
    for (int k = end; k < rec.start + rec.length && k < m_.length; ++k) w_[k] = 0;
    rec.width = x_ + overhang_;
    rec.end_flags = spec_.style | justify_bits(just_);
    return true;
  }

 private:
  bool font_reselect() {
    f_ = lf_.select(spec_);
    if (!f_) return false;
    fixed_ = box_.password ? f_->advances['*'] : f_->fixed_width;
    return true;
  }

  bool code_apply(int code) { return !text_box_code_apply(spec_, box_.font, code, &just_) || font_reselect(); }

  // Codes at the very start of the line, justification included.
  bool leading_codes(int& pos, int end) {
    const int esc = static_cast<unsigned char>(box_.escape);
    while (box_.escape && pos + 1 < end && m_.at(pos) == esc && m_.at(pos + 1) != esc) {
      if (!code_apply(m_.at(pos + 1))) return false;
      w_[pos] = w_[pos + 1] = 0;
      pos += 2;
    }
    return true;
  }

  int tab_advance(int pos) {
    int stop = tab_ > 0 ? (x_ / tab_ + 1) * tab_ : x_;
    w_[pos] = static_cast<int16_t>(stop - x_);
    x_ = stop;
    tab_seen_ = true;
    first_char_ = false;
    return 1;
  }

  // The advance of the character (cluster) at pos; its units after the
  // first get 0. Answers the units taken.
  int char_advance(TextBoxLine& rec, int ch, int pos, int end) {
    int n = box_.password ? 1 : m_.cluster(pos);
    int adv;
    if (fixed_ > 0) {
      adv = fixed_;
    } else {
      FontABC abc = m_.abc(f_, pos);
      if (first_char_ && !tab_seen_ && abc.a < 0) {
        x_ += -abc.a;
        rec.left_offset = -abc.a;
      }
      adv = abc.a + abc.b + abc.c;
      if (pos + n < end) {
        int next = m_.at(pos + n);
        if (next > 32) adv += f_->kerning_get(ch, next);
      }
      int over = abc.c < 0 ? -abc.c : 0;
      overhang_ = overhang_ - adv > over ? overhang_ - adv : over;
    }
    first_char_ = false;
    w_[pos] = static_cast<int16_t>(adv);
    for (int k = 1; k < n; ++k) w_[pos + k] = 0;
    x_ += adv;
    return n;
  }

  TextBox& box_;
  TextBoxMeasure& m_;
  LayoutFont& lf_;
  FontSpec& spec_;
  int just_;
  FontData* f_ = nullptr;
  int fixed_ = 0;
  int tab_ = 0;
  int16_t* w_ = nullptr;
  int x_ = 0;
  int overhang_ = 0;
  bool first_char_ = true;
  bool tab_seen_ = false;
};

}  // namespace

void TextBox::measure_lines(int first, int last) {
  if (!canvas || first > last) return;
  TextBoxMeasure m{*this, canvas->hdc, text_length()};
  FontSpec spec = font;
  if (first > 0 && first - 1 < lines.count)
    spec.style = lines.at(first - 1)->end_flags;
  else
    spec.style = (font.style & ~font_style_justify_mask) | justify_bits(justification);
  int just = justify_code(spec.style);
  spec.style &= ~font_style_justify_mask;
  LayoutFont lf(canvas);
  LineMeasurer measurer(*this, m, lf, spec, just);
  if (!measurer.start()) return;
  for (int ln = first; ln <= last && ln < lines.count; ++ln)
    if (!measurer.line(*lines.at(ln))) return;
}

void TextBox::justify_lines(int first, int last) {
  if (wrap_width == INT_MAX || (justification != justify_stretch_all && justification != justify_stretch_spaces))
    return;
  if (widths.count <= 0) return;
  int16_t* w = widths.at(0);
  for (int ln = first; ln <= last && ln < lines.count; ++ln) {
    const TextBoxLine& rec = *lines.at(ln);
    if (rec.count <= 0 || rec.width == wrap_width) continue;
    int d = wrap_width - rec.width;
    int spaces = 0;
    for (int p = rec.start; p < rec.start + rec.count; ++p)
      if (char_at(p) == ' ') ++spaces;
    bool on_spaces = justification == justify_stretch_spaces && spaces > 0 && d >= 0;
    int g = on_spaces ? spaces : rec.count - 1;
    if (g <= 0) continue;
    int q = d / g;
    int r = d % g;
    if (r < 0) r = -r;
    int s = d < 0 ? -1 : 1;
    int a = 0;
    int counted = 0;
    for (int p = rec.start; p < rec.start + rec.count && counted < g; ++p) {
      if (on_spaces && char_at(p) != ' ') continue;
      ++counted;
      int add = q;
      if (a + r >= g) add += s;
      a += r;
      if (a >= g) a -= g;
      w[p] = static_cast<int16_t>(w[p] + add);
    }
  }
}

bool TextBox::layout_ensure(int line, int position) {
  if (layout_running) return false;
  wrap_extent = wrap_extent_compute();
  if (wrap_extent < 1 || line < 0 || position < 0) return false;
  if (last_line >= line) return true;
  if (!canvas || !canvas->hdc) return false;
  const int len = text_length();
  int from = 0;
  int first_new = 0;
  if (last_line >= 0) {
    if (single_line) return true;
    const TextBoxLine& l = *lines.at(last_line);
    int end = l.start + l.length;
    if (position < end) return true;
    bool ends_with_break = len > 0 && (char_at(len - 1) == '\r' || char_at(len - 1) == '\n');
    if (end > len || (end == len && (!ends_with_break || lines.count <= last_line + 1))) {
      lines.count_set(last_line + 1);
      return true;
    }
    from = end;
    first_new = last_line + 1;
  }
  layout_running = true;
  widths.count_set(len);
  for (int i = from; i < len; ++i) *widths.at(i) = 0;
  int ln = first_new;
  if (single_line) {
    if (lines.count < 1) lines.count_set(1);
    TextBoxLine& rec = *lines.at(0);
    rec = TextBoxLine{};
    rec.count = rec.length = len;
    ln = 0;
  } else {
    FontSpec spec = font;
    if (first_new > 0) spec.style = lines.at(first_new - 1)->end_flags;
    spec.style &= ~font_style_justify_mask;
    LayoutFont lf(canvas);
    if (!lf.select(spec)) {
      layout_running = false;
      return false;
    }
    TextBoxMeasure m{*this, canvas->hdc, len};
    int pos = from;
    for (;;) {
      int want = ln < records_single_below ? ln + 1 : ((ln + 1) | records_block);
      if (lines.count < want) lines.count_set(want);
      TextBoxLine& rec = *lines.at(ln);
      bool finished = break_line(*this, m, lf, spec, rec, pos);
      if (finished) {
        lines.count_set(ln + 1);
        break;
      }
      if (ln >= line || pos > position) break;
      ++ln;
    }
  }
  layout_running = false;
  measure_lines(first_new, ln);
  justify_lines(first_new, ln);
  last_line = ln;
  return true;
}

// ---- incremental relayout ----

// Insertions up to this many characters open their width slots one by one.
constexpr int widths_insert_max = 8;

// The widths move with the text: the removed characters' go, the inserted
// ones start at zero.
static void widths_shift(TextBox& box, int p, int delta, int len) {
  if (delta < 0 && p >= 0 && p - delta <= box.widths.count && box.widths.count + delta == len) {
    // The removed slots go, the shorter side moving up to them: setting the
    // count would take a new block for a few units less.
    box.widths.remove_range(p, p - delta - 1);
  } else if (delta < 0) {
    int removed = -delta;
    int16_t* w = box.widths.count > 0 ? box.widths.at(0) : nullptr;
    if (w && p + removed <= box.widths.count)
      std::memmove(w + p, w + p + removed, sizeof(int16_t) * (box.widths.count - p - removed));
    box.widths.count_set(len);
  } else if (delta > 0 && delta <= widths_insert_max && box.widths.count == len - delta && p <= box.widths.count) {
    // Typing: the slots open in place (the block grows with slack), where
    // setting the count would build a new block for every character.
    for (int i = 0; i < delta; ++i) *box.widths.insert_new_at(p) = 0;
  } else if (delta > 0) {
    int old_count = box.widths.count;
    box.widths.count_set(len);
    int16_t* w = box.widths.at(0);
    if (p < old_count) std::memmove(w + p + delta, w + p, sizeof(int16_t) * (old_count - p));
    for (int i = p; i < p + delta && i < len; ++i) w[i] = 0;
  }
}

// The laid-out line holding p (old starts; nothing before p moved); the last
// laid-out line holds everything after it.
static int line_holding(TextBox& box, int p) {
  int lo = 0, hi = box.last_line, found = box.last_line;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    const TextBoxLine& l = *box.lines.at(mid);
    if (p < l.start) {
      hi = mid - 1;
    } else if (p < l.start + l.length || mid == box.last_line) {
      found = mid;
      break;
    } else {
      lo = mid + 1;
    }
  }
  return found;
}

namespace {

// The edit of p..end (delta units) seen by the line records.
struct TextEdit {
  int p;
  int end;
  int delta;
  // Where the old record index starts in the edited text.
  int shifted_start(TextBox& box, int index) const {
    int s = box.lines.at(index)->start;
    return (s > p || (delta > 0 && s == p)) ? s + delta : s;
  }
};

}  // namespace

// Breaks the lines again from start_line's start into fresh until a fresh
// line past the edit starts where an old record (shifted by the edit) does:
// that record's index, or -1 when the old laid-out lines or the text
// (finished) ran out first.
static int lines_rebreak(TextBox& box, TextBoxMeasure& m, LayoutFont& lf, FontSpec& spec, const TextEdit& edit,
                         int start_line, std::vector<TextBoxLine>& fresh, bool& finished) {
  const int old_last = box.last_line;
  int pos = box.lines.at(start_line)->start;
  int old_index = start_line + 1;  // next old record to compare with
  finished = false;
  for (;;) {
    while (old_index <= old_last && edit.shifted_start(box, old_index) < pos) ++old_index;
    if (!fresh.empty() && old_index <= old_last && pos >= edit.end && pos > edit.p &&
        edit.shifted_start(box, old_index) == pos)
      return old_index;
    if (!fresh.empty() && old_index > old_last) return -1;
    TextBoxLine rec;
    finished = break_line(box, m, lf, spec, rec, pos);
    fresh.push_back(rec);
    if (finished) return -1;
  }
}

// Splice: the fresh records replace the old ones from start_line up to the
// matched record resume (or to the old last laid-out line); the records
// after a match move by the edit while they still fit the text. The new
// last laid-out line.
static int lines_splice(TextBox& box, int start_line, int resume, const std::vector<TextBoxLine>& fresh,
                        bool finished, int delta, int len) {
  const int old_last = box.last_line;
  int replaced_end = resume >= 0 ? resume : old_last + 1;
  int removed = replaced_end - start_line;
  int added = static_cast<int>(fresh.size());
  if (added > removed) {
    // The records from the replaced end on move down in one pass (a paste
    // of many lines would move them once per line otherwise).
    int extra = added - removed;
    int old_count = box.lines.count;
    box.lines.count_set(old_count + extra);
    for (int i = old_count - 1; i >= start_line + removed; --i) *box.lines.at(i + extra) = *box.lines.at(i);
  } else if (removed > added) {
    box.lines.remove_range(start_line + added, start_line + removed - 1);
  }
  for (int i = 0; i < added; ++i) *box.lines.at(start_line + i) = fresh[i];
  int new_last = start_line + added - 1;
  if (resume >= 0) {
    int shift_from = start_line + added;
    int shift_to = old_last + (added - removed);
    int kept = shift_from - 1;
    for (int i = shift_from; i <= shift_to; ++i) {
      TextBoxLine& l = *box.lines.at(i);
      int s = l.start + delta;
      if (s + l.length > len) break;
      l.start = s;
      kept = i;
    }
    new_last = kept;
  } else if (finished) {
    box.lines.count_set(new_last + 1);
  }
  return new_last;
}

void TextBox::edit_relayout(int p, int end, int delta) {
  const int len = text_length();
  if (len < text_box_incremental_min || single_line || !canvas || !canvas->hdc) {
    last_line = -1;
    return;
  }
  if (last_line < 0) return;
  widths_shift(*this, p, delta, len);
  const TextBoxLine& last = *lines.at(last_line);
  if (p > last.start + last.length) {
    --last_line;
    return;
  }
  wrap_extent = wrap_extent_compute();
  if (wrap_extent < 1) {
    last_line = -1;
    return;
  }
  int edited_line = line_holding(*this, p);
  if (edited_line >= last_line - 1) {
    last_line = edited_line - 2 < -1 ? -1 : edited_line - 2;
    return;
  }
  int start_line = edited_line > 0 ? edited_line - 1 : 0;
  FontSpec spec = font;
  if (start_line > 0) spec.style = lines.at(start_line - 1)->end_flags;
  spec.style &= ~font_style_justify_mask;
  LayoutFont lf(canvas);
  if (!lf.select(spec)) {
    last_line = start_line - 2 < -1 ? -1 : start_line - 2;
    return;
  }
  TextBoxMeasure m{*this, canvas->hdc, len};
  layout_running = true;
  std::vector<TextBoxLine> fresh;
  bool finished = false;
  int resume = lines_rebreak(*this, m, lf, spec, TextEdit{p, end, delta}, start_line, fresh, finished);
  lf.release();
  layout_running = false;
  int added = static_cast<int>(fresh.size());
  last_line = lines_splice(*this, start_line, resume, fresh, finished, delta, len);
  if (lines.count - last_line > spare_records_max) lines.count_set(last_line + 1);
  measure_lines(start_line, start_line + added - 1);
  justify_lines(start_line, start_line + added - 1);
}
