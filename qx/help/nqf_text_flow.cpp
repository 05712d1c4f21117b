// The text flow of a running topic: pending text laid out in text runs with
// one width per byte (ABC widths and kerning pairs of the selected font),
// lines broken at break characters or at the right limit, lines aligned
// (centred, right, justified over characters or blanks, bottom or middle),
// carriage return, line feed, paragraph ends and tab stops.
#include <algorithm>
#include <cmath>
#include <vector>

#include "qx/help/nqf_document.h"
#include "qx/window/canvas.h"
#include "qx/window/draw_list.h"
#include "qx/window/font_data.h"

namespace {

constexpr double font_size_per_fs = 0.05;

bool is_break_byte(unsigned char c) {
  return c == ' ' || c == '-' || c == ';' || c == '>' || c == '\t' || c == '/' || c == '\\';
}

int32_t int_of(const Var* v) { return v ? v->to_int() : 0; }
bool bool_of(const Var* v) { return v && v->to_int() != 0; }
// Document values come from the document's own text: sums saturate instead
// of overflowing.
int32_t saturated(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}
void int_add(Var* v, int64_t n) {
  if (v) v->int_set(saturated(static_cast<int64_t>(v->to_int()) + n));
}
void int_put(Var* v, int32_t n) {
  if (v) v->int_set(n);
}

bool laid_out(const DrawCommand& item) { return item.code >= draw_text; }

// The width of byte i of n: B, A when i > 0 or A > 0, C when i < n - 1 or
// C > 0, and the kerning of the pair with the next byte.
int32_t byte_width(const FontData& f, const unsigned char* t, int i, int n) {
  const FontABC& abc = f.abc[t[i]];
  int32_t w = abc.b;
  if (i > 0 || abc.a > 0) w += abc.a;
  if (i < n - 1 || abc.c > 0) w += abc.c;
  if (i < n - 1) w += f.kerning_get(t[i], t[i + 1]);
  return w;
}

}  // namespace

// ---- state ----

bool NQFDocument::flow_ready() const {
  return running_topic >= 0 && available_width != nqf_width_unset && rendition && canvas && state.cx && state.cy &&
         state.linechar;
}

int32_t NQFDocument::right_limit() const {
  return saturated(static_cast<int64_t>(available_width) - int_of(state.ir) - right_offset - 1);
}

int32_t NQFDocument::text_width() const {
  return saturated(static_cast<int64_t>(right_limit()) - int_of(state.il) - left_offset);
}

int32_t NQFDocument::line_indent() const {
  int64_t indent = static_cast<int64_t>(left_offset) + int_of(state.il);
  if (int_of(state.paraline) == 0) indent += int_of(state.ih);
  return saturated(indent);
}

bool NQFDocument::output_suppressed() const { return output_off(); }

void NQFDocument::chars_count(int32_t n) {
  int_add(state.docchar, n);
  int_add(state.topicchar, n);
  int_add(state.parachar, n);
  int_add(state.linechar, n);
  line_start = false;
}

// ---- font ----

FontSpec NQFDocument::font_build() const {
  FontSpec spec;
  spec.face = state.face ? state.face->to_string() : String(nqf_default_face);
  spec.charset = int_of(state.charset);
  const double fs = state.fs ? state.fs->to_double() : nqf_default_font_size / font_size_per_fs;
  spec.size = std::clamp(fs * font_size_per_fs, font_size_min, font_size_max);
  spec.style = (bool_of(state.b) ? font_style_bold : 0) | (bool_of(state.it) ? font_style_italic : 0) |
               (bool_of(state.ul) ? font_style_underline : 0) | (bool_of(state.strike) ? font_style_strikeout : 0);
  return spec;
}

void NQFDocument::font_apply() {
  if (!rendition) return;
  FontSpec spec = font_build();
  if (!(spec == current_font)) {
    rendition->font_add(spec);
    current_font = spec;
  }
  const int32_t text = int_of(state.colorf);
  if (text != current_text_color) {
    rendition->text_color_add(static_cast<uint32_t>(text));
    current_text_color = text;
  }
  const int32_t back = int_of(state.colorb);
  if (back != current_back_color) {
    rendition->back_color_add(static_cast<uint32_t>(back));
    current_back_color = back;
  }
}

// ---- lines ----

void NQFDocument::line_start_apply() {
  if (!state.cx || int_of(state.linechar) != 0 || !line_start) return;
  line_start = false;
  if (int_of(state.paraline) == 0) list_marker_pending_draw();
  int_add(state.cx, line_indent());
}

void NQFDocument::carriage_return() {
  int_put(state.cx, 0);
  int_put(state.linechar, 0);
  int_put(state.tabi, 0);
  line_start = true;
  kept_item = -1;
  line_start_item = rendition ? rendition->count() : 0;
  justify_pending = false;
  after_break_char = false;
  keep_limit = -1;
}

void NQFDocument::line_feed(int32_t height) {
  const double ls = state.ls ? state.ls->to_double() : 1.0;
  double advance = std::ceil(height * ls);
  if (!std::isfinite(advance)) advance = 0;
  int_add(state.cy, static_cast<int64_t>(std::clamp(advance, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX))));
  int_add(state.docline, 1);
  int_add(state.topicline, 1);
  int_add(state.paraline, 1);
}

int32_t NQFDocument::line_height() {
  int32_t tallest = 0;
  bool found = false;
  if (rendition) {
    const int n = rendition->count();
    const int first = line_start_item >= 0 && line_start_item <= n ? line_start_item : n;
    const int end = keep_limit >= 0 && keep_limit <= n ? keep_limit : n;
    for (int i = first; i < end; ++i) {
      DrawCommand* item = rendition->at(i);
      if (!laid_out(*item)) continue;
      tallest = std::max(tallest, item->rect.height());
      found = true;
    }
  }
  if (found || !canvas) return tallest;
  FontData* f = canvas->font_select(font_build());
  if (!f) return 0;
  const int32_t height = f->height;
  canvas->font_restore();
  return height;
}

void NQFDocument::paragraph_end() {
  text_flush();
  line_end();
  int_add(state.docpara, 1);
  int_add(state.topicpara, 1);
  int_put(state.paraline, 0);
  int_put(state.parachar, 0);
  if (rendition && !output_suppressed()) rendition->marker_add(draw_marker_break);
}

void NQFDocument::paragraph_end_list() {
  if (pending_text.is_empty() && int_of(state.parachar) == 0) return;
  paragraph_end();
}

void NQFDocument::tab_next() {
  if (output_suppressed()) return;
  text_flush();
  tab_stop_next();
}

// ---- flush ----

namespace {

// The running values of one flush.
struct FlowPass {
  const unsigned char* text = nullptr;
  int n = 0;
  std::vector<int32_t> widths;  // one per byte of the text
  int32_t height = 0;           // H: font height + the integer vertical scale
  int64_t right = 0;            // R
  int64_t x = 0;                // running position
  int64_t line_x = 0;           // where this text's part of the line began
  int s = 0;                    // segment start
  int b = -1;                   // break index (one past the break byte)
  int64_t break_x = 0;
  bool at_line_start = false;
};

}  // namespace

// Records bytes from..to - 1 as one text run from (cx, cy) to (right,
// cy + H - 1); nothing for an empty piece.
static void run_record(NQFDocument& doc, const FlowPass& pass, int from, int to, int64_t right) {
  if (to <= from) return;
  const int32_t cx = int_of(doc.state.cx), cy = int_of(doc.state.cy);
  doc.rendition->text_add(Rect(cx, cy, saturated(right), saturated(static_cast<int64_t>(cy) + pass.height - 1)), reinterpret_cast<const char*>(pass.text) + from,
                          to - from, pass.widths.data() + from, 0);
}

// The line is full before byte i and the text has a break point (or the
// line holds nothing else): the text up to it ends the line, the rest
// starts the next.
static void break_at_point(NQFDocument& doc, FlowPass& pass, int i) {
  run_record(doc, pass, pass.s, pass.b, pass.break_x);
  doc.justify_pending = true;
  doc.line_end();
  pass.s = pass.b;
  int_put(doc.state.linechar, i - pass.b);
  doc.line_start = false;
  const int32_t indent = doc.line_indent();
  int_add(doc.state.cx, indent);
  pass.x = pass.x - pass.break_x + indent;
  pass.b = -1;
  pass.at_line_start = true;
  doc.kept_item = -1;
}

// The line is full and this text has no break point: the whole text, with
// the items recorded since the kept item, moves to the next line.
static void break_before_text(NQFDocument& doc, FlowPass& pass, int i, int32_t w) {
  const int kept = doc.kept_item;
  doc.justify_pending = true;
  doc.keep_limit = kept;
  doc.line_end();
  pass.at_line_start = true;
  int_put(doc.state.linechar, i);
  doc.line_start = false;
  const int32_t indent = doc.line_indent();
  int_add(doc.state.cx, indent);
  pass.x = pass.x - pass.line_x + indent + w;
  const int count = doc.rendition->count();
  if (kept >= 0 && kept < count) {
    doc.line_start_item = kept;
    const int32_t cx = int_of(doc.state.cx), cy = int_of(doc.state.cy);
    int64_t p = cx;
    for (int k = kept; k < count; ++k) {
      DrawCommand* item = doc.rendition->at(k);
      if (!laid_out(*item)) continue;
      const Rect r = item->rect;
      item->rect = Rect(saturated(p), cy, saturated(p + (static_cast<int64_t>(r.right) - r.left)),
                        saturated(static_cast<int64_t>(cy) + (static_cast<int64_t>(r.bottom) - r.top)));
      p = static_cast<int64_t>(item->rect.right) + 1;
    }
    int_put(doc.state.cx, saturated(p));
    pass.x += p - cx;
    doc.kept_item = -1;
  }
  pass.line_x = int_of(doc.state.cx);
}

void NQFDocument::text_flush() {
  if (pending_text.is_empty() || !flow_ready()) return;
  const String t = pending_text;
  if (link_stack.count > 0) {
    NQFOpenLink* link = link_stack.last();
    if (link && link->target == "i") link->text.append(t);
  }
  font_apply();
  line_start_apply();
  FontData* f = canvas->font_select(current_font);
  if (!f) {
    pending_text.clear();
    return;
  }
  FlowPass pass;
  pass.text = reinterpret_cast<const unsigned char*>(t.data);
  pass.n = t.length;
  pass.widths.assign(static_cast<size_t>(pass.n), 0);
  pass.height = f->height + canvas->int_scale_y_get();
  pass.right = right_limit();
  pass.x = pass.line_x = pass.break_x = int_of(state.cx);
  pass.at_line_start = int_of(state.linechar) == 0;
  justify_pending = false;
  for (int i = 0; i < pass.n; ++i) {
    const unsigned char c = pass.text[i];
    const int32_t w = byte_width(*f, pass.text, i, pass.n);
    pass.widths[static_cast<size_t>(i)] = w;
    if (i > 0 && c != ' ' && pass.x + w > pass.right) {
      after_break_char = false;
      if (pass.b < 0 && pass.at_line_start) {
        pass.b = i;
        pass.break_x = pass.x;
      }
      if (pass.b < 0) {
        break_before_text(*this, pass, i, w);
        continue;
      }
      break_at_point(*this, pass, i);
    }
    pass.x += w;
    chars_count(1);
    if (is_break_byte(c)) {
      if (c == ' ' && i == pass.s) kept_item = rendition->count();
      pass.b = i + 1;
      pass.break_x = pass.x;
      after_break_char = true;
    } else {
      after_break_char = false;
    }
  }
  justify_pending = false;
  run_record(*this, pass, pass.s, pass.n, pass.x);
  int_put(state.cx, saturated(pass.x));
  if (pass.n > 0 && is_break_byte(pass.text[pass.n - 1])) kept_item = rendition->count();
  canvas->font_restore();
  pending_text.clear();
}
