// TextBox: reset, setters, the text and its edits, and the queries that lay
// out as far as they need.
#include "qx/window/text_box.h"

#include <cstring>
#include <cwchar>

#include "qx/core/numeric.h"
#include "qx/window/canvas.h"

// Keeps a text together with a lazily built line layout and answers questions about both. Setters
// and whole-text changes mark the layout stale by setting last_line to -1, while partial edits
// pass their range to edit_relayout through edited(). Queries call layout_ensure before touching
// lines or widths, and must not read records beyond last_line. Font and line heights are cached
// separately, with -1 meaning unknown, and are measured on the canvas when first needed. A canvas
// therefore has to be attached before most geometry queries can give real answers.
TextBox::TextBox() {
  reset();
  // Set here because reset() leaves the background colour alone, so a later reset keeps the one in
  // use.
  background_color = 0xFFFFFFFF;
}

// Counts characters, not bytes: 10 bytes of UTF-16 text are 5 units. An unknown encoding counts as
// empty, which makes the position checks elsewhere refuse every position.
int TextBox::text_length() const {
  if (encoding == text_box_8bit) return text.length;
  if (encoding == text_box_utf16) return text.length / 2;
  return 0;
}

// Also detaches the canvas and returns to 8-bit encoding, so a caller must set both again. Line
// and width records are not freed; last_line = -1 turns them into spare storage.
void TextBox::reset() {
  margins = Margins{};
  text.clear();
  layout_running = fill_background = vertical_centering = false;
  encoding = text_box_8bit;
  canvas = nullptr;
  list.clear();
  font = FontSpec("Arial", 11);
  justification = justify_left;
  flag_cleared = false;
  max_lines = max_height = wrap_width = INT_MAX;
  password = false;
  horizontal_scroll = 0;
  single_line = false;
  line_spacing = 1.0;
  escape = 0;
  tab_value = 100.0;
  tab_unit = tab_unit_pixels;
  first_visible_line = 0;
  wrap = true;
  scrollable = false;
  selection_text_color = 0x00D2D2;
  selection_background_color = 0x0000FF;
  selection_clear();
  last_line = -1;
  cached_font_height = cached_line_height = -1;
  top_leading = 0;
}

// ---- setters ----

void TextBox::canvas_set(Canvas* c) {
  if (c == canvas) return;
  canvas = c;
  last_line = -1;
  cached_font_height = cached_line_height = -1;
}

// A new font changes character widths as well as heights, so both the layout and the cached
// heights are dropped.
void TextBox::font_set(const FontSpec& spec) {
  font = spec;
  last_line = -1;
  cached_font_height = cached_line_height = -1;
}

void TextBox::font_face_set(const char* face) {
  font.face.assign(face ? face : "");
  last_line = -1;
  cached_font_height = cached_line_height = -1;
}

void TextBox::font_size_set(double points) {
  // The size is clamped before it is stored, so font.size may differ from the points passed in.
  font.size = font_size_clamp(points);
  last_line = -1;
  cached_font_height = cached_line_height = -1;
}

void TextBox::font_style_set(uint32_t style) {
  font.style = style;
  last_line = -1;
  cached_font_height = cached_line_height = -1;
}

void TextBox::justification_set(int32_t code) {
  justification = code;
  last_line = -1;
}

void TextBox::wrap_width_set(int32_t width) {
  wrap_width = width;
  last_line = -1;
}

void TextBox::line_spacing_set(double factor) {
  line_spacing = factor;
  // Spacing affects only the distance between lines, so the line breaks and widths stay valid and
  // just the cached height is dropped.
  cached_line_height = -1;
}

void TextBox::tab_set(double value, int32_t unit) {
  // Setting the same tab again returns early, which spares a full new layout.
  if (value == tab_value && unit == tab_unit) return;
  tab_value = value;
  tab_unit = unit;
  last_line = -1;
}

void TextBox::scroll_enable(bool on) {
  scrollable = on;
  first_visible_line = 0;
}

void TextBox::first_line_set(int32_t line) {
  // Ignored unless scrolling is enabled; the line is stored without a range check.
  if (scrollable) first_visible_line = line;
}

void TextBox::selection_set(int32_t start_pos, int32_t start_line, int32_t end_pos, int32_t end_line) {
  selection_start_pos = start_pos;
  selection_start_line = start_line;
  selection_end_pos = end_pos;
  selection_end_line = end_line;
  // The highlight is cleared because selection_contains looks at it first and would otherwise
  // ignore the new selection.
  highlight_start = highlight_start_line = highlight_end = highlight_end_line = text_box_unset;
}

// Leaves the selection positions as they are; the highlight merely takes precedence while it is
// set.
void TextBox::highlight_set(int32_t start_pos, int32_t end_pos) {
  highlight_start = start_pos;
  highlight_end = end_pos;
  highlight_start_line = highlight_end_line = text_box_unset;
}

void TextBox::selection_clear() {
  selection_start_pos = selection_start_line = selection_end_pos = selection_end_line = text_box_unset;
  highlight_start = highlight_start_line = highlight_end = highlight_end_line = text_box_unset;
}

// All four edges count as inside, so a point on right or bottom is a hit.
static bool rect_holds(const Rect& r, const Point& p) {
  return r.right >= r.left && p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

bool TextBox::selection_contains(const Point& p) const {
  if (highlight_start != text_box_unset) return rect_holds(highlight_rect, p);
  // An unset start is INT32_MIN, so the test for a negative position also covers "no selection".
  if (selection_start_pos < 0 || selection_start_pos >= text_length()) return false;
  for (const Rect& r : selection_rects)
    if (rect_holds(r, p)) return true;
  return false;
}

void TextBox::layout_clear() {
  lines.clear();
  widths.clear();
  last_line = -1;
  cached_font_height = cached_line_height = -1;
}

// ---- text ----

int TextBox::char_at(int pos) const {
  if (pos < 0 || pos >= text_length()) return 0;
  // The unsigned cast keeps bytes of 0x80 and above positive: 0xE9 gives 233 and not -23, so
  // callers can compare codes directly.
  if (encoding == text_box_8bit) return static_cast<unsigned char>(text.data[pos]);
  if (encoding == text_box_utf16) return static_cast<uint16_t>(reinterpret_cast<const wchar_t*>(text.data)[pos]);
  return 0;
}

// Takes the bytes as they are, without conversion, so s must already be in the box's encoding. The
// overloads for plain pointers convert.
void TextBox::text_set(const String& s) {
  text = s;
  last_line = -1;
}

void TextBox::text_set(const char* s) {
  if (encoding == text_box_utf16) {
    String wide;
    wide.assign(s ? s : "");
    wide.to_wide(CP_ACP);
    text = wide;
  } else {
    text.assign(s ? s : "");
  }
  last_line = -1;
}

void TextBox::text_set_w(const wchar_t* s) {
  String wide;
  wide.assign_w(s ? s : L"");
  // The input is wide, so it is converted only when the box does not hold UTF-16.
  if (encoding != text_box_utf16) wide.to_multibyte(CP_ACP, "?");
  text = wide;
  last_line = -1;
}

void TextBox::text_append(const char* s) {
  if (!s || !*s) return;
  // With no text yet there is nothing to insert into, so the text is simply set and the whole
  // layout dropped.
  if (text.length == 0) {
    text_set(s);
    return;
  }
  text_insert(s, text_length());
  // Gives up one more line record after the insert, so the next query lays that line out again. A
  // last_line of 3 becomes 2; 0 becomes -1, which means no valid line.
  last_line = last_line > 0 ? last_line - 1 : -1;
}

void TextBox::text_append_w(const wchar_t* s) {
  if (!s || !*s) return;
  if (text.length == 0) {
    text_set_w(s);
    return;
  }
  text_insert_w(s, text_length());
  last_line = last_line > 0 ? last_line - 1 : -1;
}

// Source in the box's encoding: source itself when it is in it already,
// else converted into scratch (a text of megabytes is not copied for
// nothing).
static const String& converted(const String& source, bool source_wide, int encoding, String& scratch) {
  bool to_wide = encoding == text_box_utf16 && !source_wide;
  bool to_narrow = encoding != text_box_utf16 && source_wide;
  if (!to_wide && !to_narrow) return source;
  scratch = source;
  if (to_wide) scratch.to_wide(CP_ACP);
  if (to_narrow) scratch.to_multibyte(CP_ACP, "?");
  return scratch;
}

// Replaces count characters at pos by the source, converted to the box's encoding first. A pos
// outside the text fails, but pos equal to the length is allowed and appends. count is cut to what
// is left after pos.
bool TextBox::replace_units(const String& source, bool source_wide, int pos, int count, int max_length) {
  int len = text_length();
  if (pos < 0 || pos > len) return false;
  if (count < 0) count = 0;
  if (count > len - pos) count = len - pos;
  String scratch;
  const String& s = converted(source, source_wide, encoding, scratch);
  int unit = encoding == text_box_utf16 ? 2 : 1;
  int n = s.length / unit;
  if (unit == 2)
    text.replace_w(pos, count, reinterpret_cast<const wchar_t*>(s.data), n);
  else
    text.replace(pos, count, s.data, n);
  // The limit applies to the whole text after the replacement, so characters are lost from its end
  // and not from the inserted piece as such. A negative limit empties the text.
  if (max_length != INT_MAX && text_length() > max_length) {
    int cut = max_length < 0 ? 0 : max_length;
    if (unit == 2)
      text.keep_range_w(0, cut);
    else
      text.keep_range(0, cut);
  }
  // The range covers the longer of the old and new pieces, and delta is the change in length.
  // Replacing 2 characters at 5 by 4 reports 5, 9 and 2; replacing 4 by 1 reports 5, 9 and -3.
  edited(pos, pos + (count > n ? count : n), n - count);
  return true;
}

// Inserts the source text (UTF-16 when wide), converted to the box's
// encoding, at pos (clamped to the text).
bool TextBox::text_insert_source(const String& source, bool wide, int pos) {
  int len = text_length();
  if (pos < 0) pos = 0;
  if (pos > len) pos = len;
  String scratch;
  const String& c = converted(source, wide, encoding, scratch);
  int n = encoding == text_box_utf16 ? c.length / 2 : c.length;
  // Inserting nothing counts as success and leaves the layout untouched.
  if (n <= 0) return true;
  if (encoding == text_box_utf16)
    text.replace_w(pos, 0, reinterpret_cast<const wchar_t*>(c.data), n);
  else
    text.replace(pos, 0, c.data, n);
  edited(pos, pos + n, n);
  return true;
}

bool TextBox::text_insert(const char* s, int pos) {
  if (!s) return false;
  String src;
  src.assign(s);
  return text_insert_source(src, false, pos);
}

bool TextBox::text_insert_w(const wchar_t* s, int pos) {
  if (!s) return false;
  String src;
  src.assign_w(s);
  return text_insert_source(src, true, pos);
}

// Goes through a terminated string, so a ch of 0 inserts nothing and still answers true.
bool TextBox::char_insert(int ch, int pos) {
  if (encoding == text_box_utf16) {
    wchar_t one[2] = {static_cast<wchar_t>(ch), 0};
    return text_insert_w(one, pos);
  }
  char one[2] = {static_cast<char>(ch), 0};
  return text_insert(one, pos);
}

bool TextBox::text_replace(const String& source, int pos, int count, int max_length) {
  return replace_units(source, false, pos, count, max_length);
}

bool TextBox::text_replace_w(const String& source, int pos, int count, int max_length) {
  return replace_units(source, true, pos, count, max_length);
}

// At the end of the text there is no character to replace, so count drops to 0 and ch is appended.
// The piece is built with an explicit length, unlike in char_insert.
bool TextBox::char_overwrite(int ch, int pos) {
  String one;
  if (encoding == text_box_utf16) {
    one.append_wchar(static_cast<wchar_t>(ch));
    return replace_units(one, true, pos, 1, INT_MAX);
  }
  char c = static_cast<char>(ch);
  one.append(&c, 1);
  return replace_units(one, false, pos, 1, INT_MAX);
}

bool TextBox::text_delete(int pos, int count) {
  int len = text_length();
  // Unlike in a replacement, pos must be on an existing character; the end of the text is refused.
  if (pos < 0 || pos >= len || count <= 0) return false;
  if (count > len - pos) count = len - pos;
  if (encoding == text_box_utf16)
    text.replace_w(pos, count, static_cast<const wchar_t*>(nullptr), 0);
  else
    text.replace(pos, count, nullptr, 0);
  edited(pos, pos + 1, -count);
  return true;
}

bool TextBox::position_deletable(int pos) const {
  if (pos < 0 || pos >= text_length()) return false;
  if (!escape) return true;
  // Cast to match char_at, which answers unsigned codes; a plain char of 0x80 or above could be
  // negative and never compare equal.
  int e = static_cast<unsigned char>(escape);
  // With '@' as the escape, in "a@Bc" positions 0 and 3 are deletable, while 1 (the escape) and 2
  // (its code) are not.
  return char_at(pos) != e && (pos == 0 || char_at(pos - 1) != e);
}

void TextBox::trim_right() {
  if (encoding == text_box_utf16)
    text.trim_right_whitespace_w();
  else
    text.trim_right_whitespace();
}

void TextBox::edited(int p, int end, int delta) { edit_relayout(p, end, delta); }

// ---- lines ----

int TextBox::line_count() {
  if (single_line || text_length() == 0) return 1;
  if (!layout_ensure(INT_MAX, INT_MAX)) return 0;
  return last_line + 1;
}

int TextBox::line_count_nonempty() {
  int n = line_count();
  // Leaves out a last line without visible characters. The comparison with last_line makes sure
  // that n came from the layout and not from the shortcut in line_count.
  if (n > 0 && last_line >= 0 && lines.at(last_line)->count == 0 && n == last_line + 1) --n;
  return n;
}

// Lays out as needed before judging, and the order matters: last_line is compared only after
// layout_ensure has had the chance to raise it.
bool TextBox::line_valid(int line) { return line >= 0 && layout_ensure(line, 0) && line <= last_line; }

int TextBox::line_start(int line) { return line_valid(line) ? lines.at(line)->start : -1; }

int TextBox::line_last_char(int line) {
  // For an empty line this is start - 1, one before the line's start.
  return line_valid(line) ? lines.at(line)->start + lines.at(line)->count - 1 : -1;
}

int TextBox::line_char_count(int line) { return line_valid(line) ? lines.at(line)->count : 0; }

String TextBox::line_text(int line) {
  String out;
  if (!line_valid(line)) return out;
  const TextBoxLine& l = *lines.at(line);
  if (encoding == text_box_utf16)
    out.assign_w(reinterpret_cast<const wchar_t*>(text.data) + l.start, l.count);
  else
    out.assign(text.data + l.start, l.count);
  return out;
}

// Uses the line's length and not its count, so a terminator or skipped spaces at the end are
// included.
int TextBox::last_position() {
  if (text_length() <= 1) return 0;
  if (!layout_ensure(INT_MAX, INT_MAX) || last_line < 0) return -1;
  const TextBoxLine& l = *lines.at(last_line);
  return l.start + l.length - 1;
}

int TextBox::line_of_char(int pos) {
  if (single_line || pos <= 0) return 0;
  // Positions at or past the end belong to the last line. This needs the full line count, hence a
  // full layout.
  if (pos >= text_length()) {
    int n = line_count();
    return n > 0 ? n - 1 : 0;
  }
  if (!layout_ensure(INT_MAX, pos)) return 0;
  // Binary search over the valid records. A line owns start up to start + length, break characters
  // included, so the lines leave no gaps; the last valid line takes whatever lies beyond.
  int lo = 0, hi = last_line;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    const TextBoxLine& l = *lines.at(mid);
    if (pos < l.start)
      hi = mid - 1;
    else if (pos < l.start + l.length || mid == last_line)
      return mid;
    else
      lo = mid + 1;
  }
  return 0;
}

int TextBox::column_of_char(int pos) {
  int line = line_of_char(pos);
  int start = line_start(line);
  return start < 0 ? -1 : pos - start;
}

// ---- geometry ----

int TextBox::font_height() {
  if (cached_font_height >= 0) return cached_font_height;
  if (!canvas) return -1;
  FontData* f = canvas->font_select(font);
  if (!f) return -1;
  cached_font_height = f->height;
  // The selected font is put back as soon as its height is copied. A failed selection returns
  // earlier, without a restore.
  canvas->font_restore();
  return cached_font_height;
}

int TextBox::line_height() {
  if (cached_line_height >= 0) return cached_line_height;
  if (!canvas) return -1;
  int fh = font_height();
  if (fh < 0) return -1;
  cached_line_height = round_to_int(fh * line_spacing);
  // Half of the extra height goes above the text. A font height of 16 at spacing 1.5 gives a line
  // of 24 and a top_leading of 4; at 0.5 the line is 8 and the leading is held at 0.
  int lead = (cached_line_height - fh) >> 1;
  top_leading = lead > 0 ? lead : 0;
  return cached_line_height;
}

// Relative to the first visible line, so lines scrolled off the top get a negative y.
int TextBox::line_y(int line) { return line_height() * (line - first_visible_line); }

int TextBox::lines_height(int n) { return n <= 0 ? 0 : n * line_height(); }

// Without a wrap width there is no right edge to align to, so the offset is 0. In a width of 200,
// a line of 150 is moved by 25 when centred and by 50 when right-aligned; a line wider than the
// box stays at 0.
int TextBox::line_x_offset(int line) {
  if (wrap_width == INT_MAX || !line_valid(line)) return 0;
  const TextBoxLine& l = *lines.at(line);
  int x = 0;
  if (l.flags & font_style_centered)
    x = (wrap_width - l.width) >> 1;
  else if (l.flags & font_style_right)
    x = wrap_width - l.width;
  return x < 0 ? 0 : x;
}

int TextBox::char_offset_in_line(int pos, int line) {
  if (!line_valid(line)) return -1;
  const TextBoxLine& l = *lines.at(line);
  int n = pos - l.start;
  // A position past the visible characters gives the full line width; one before the line adds
  // nothing and gives 0.
  if (n > l.count) n = l.count;
  int sum = 0;
  for (int i = 0; i < n; ++i) sum += *widths.at(l.start + i);
  return sum;
}

int TextBox::char_x(int pos, int line) {
  int offset = char_offset_in_line(pos, line);
  return offset < 0 ? -1 : offset + line_x_offset(line);
}

int TextBox::char_width(int pos) {
  if (pos < 0 || pos >= text_length()) return -1;
  if (!layout_ensure(INT_MAX, pos) || pos >= widths.count) return -1;
  return *widths.at(pos);
}

int TextBox::char_at_x(int line, int x) {
  if (line < 0 || !layout_ensure(line, 0)) return -1;
  if (line > last_line) return text_length();
  const TextBoxLine& l = *lines.at(line);
  int offset = line_x_offset(line);
  for (int i = 0; i < l.count; ++i) {
    int w = *widths.at(l.start + i);
    // A character is hit only left of its middle. With two characters of 10 pixels from 0, x = 4
    // answers the first and x = 5 the second, so the result works as a caret position. Past the
    // last middle it is the end of the visible characters.
    if (offset + (w >> 1) > x) return l.start + i;
    offset += w;
  }
  return l.start + l.count;
}

int TextBox::fit_line_count() {
  int n = max_lines;
  int lh = max_height != INT_MAX ? line_height() : -1;
  if (max_height != INT_MAX && lh > 0) {
    // The last line needs room only for the font height, not the full spacing. With max_height
    // 100, font height 16 and line height 20, 84 / 20 gives 4, plus 1 makes 5 lines. At least one
    // line is counted however small the height.
    int fit = (max_height - font_height()) / lh;
    fit = (fit > 0 ? fit : 0) + 1;
    if (fit < n) n = fit;
  }
  return n;
}

int TextBox::visible_line_count() {
  int fit = fit_line_count();
  int laid = line_count();
  return fit < laid ? fit : laid;
}

int TextBox::lines_below() { return line_count() - visible_line_count(); }

bool TextBox::line_visible(int line) {
  return first_visible_line <= line && line <= first_visible_line + visible_line_count();
}

bool TextBox::lines_visible(int first, int last) {
  return last >= first_visible_line && first <= first_visible_line + visible_line_count();
}

int TextBox::visible_height() {
  int h = lines_height(visible_line_count());
  if (h > max_height) h = max_height;
  // A failed line height of -1 would make the product negative, so it is held at 0.
  return h < 0 ? 0 : h;
}

int TextBox::max_visible_height() {
  // Starts from INT_MAX, which is also the answer when neither lines nor height are limited;
  // otherwise the tighter limit wins.
  int h = INT_MAX;
  if (max_lines != INT_MAX) h = lines_height(max_lines);
  if (max_height != INT_MAX && max_height < h) h = max_height;
  return h < 0 ? 0 : h;
}

int TextBox::text_height() {
  if (wrap_width < 0) return line_height();
  return lines_height(line_count());
}

int TextBox::extent() { return font.is_vertical() ? max_line_width() : text_height(); }

int TextBox::text_height_with_margins() { return text_height() + margins.vertical_pixels(nullptr); }

int TextBox::extent_with_margins() { return extent() + margins.vertical_pixels(nullptr); }

int TextBox::max_line_width(int first, int last) {
  if (!layout_ensure(last < 0 ? 0 : last, 0)) return 0;
  int widest = 0;
  // Bounded by last_line as well as last, because records beyond it are spare and hold stale
  // widths.
  for (int i = first < 0 ? 0 : first; i <= last && i <= last_line; ++i)
    if (lines.at(i)->width > widest) widest = lines.at(i)->width;
  return widest;
}

int TextBox::max_line_width() {
  int n = line_count();
  return n > 0 ? max_line_width(0, n - 1) : 0;
}

int TextBox::max_visible_line_width() {
  return max_line_width(first_visible_line, first_visible_line + visible_line_count() - 1);
}

// ---- word steps ----

int TextBox::word_next(int pos, int flags) {
  if (encoding == text_box_8bit) {
    text.next_word(pos, flags);
    return pos;
  }
  if (encoding == text_box_utf16) {
    text.next_word_w(pos, flags);
    return pos;
  }
  return 0;
}

int TextBox::word_prev(int pos, int flags) {
  if (encoding == text_box_8bit) {
    text.prev_word(pos, flags);
    return pos;
  }
  if (encoding == text_box_utf16) {
    text.prev_word_w(pos, flags);
    return pos;
  }
  return 0;
}
