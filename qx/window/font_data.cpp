// FontData: construction, release and the refused copy; loading metrics;
// measuring 8-bit and UTF-16 text with ABC widths and kerning pairs.
#include "qx/window/font_data.h"

#include <climits>
#include <cstring>

#include "qx/core/numeric.h"
#include "qx/system/fatal.h"
#include "qx/window/font_gdi.h"

// The module name and line reported for a copied FontData.
static constexpr const char* font_data_module = "qx_window";
static constexpr int font_data_copy_line = 2339;

// Reaching this means a container or caller moved an entry by value; a copy would hold the shared
// font handle without having counted a reference for it.
FontData::FontData(const FontData&) { internal_fatal_error(font_data_module, font_data_copy_line); }

FontData& FontData::operator=(const FontData&) {
  internal_fatal_error(font_data_module, font_data_copy_line);
}

void FontData::reset() {
  metrics_ready = false;
  owner = nullptr;
  fixed_width = 0;
  maximum_width = 0;
  // The average width starts at 1 and never at 0, which keeps widths derived from it positive.
  average_width = 1;
  height = 0;
  internal_leading = external_leading = descent = ascent = 0;
  for (FontABC& e : abc) e = FontABC{};
  std::memset(advances, 0, sizeof advances);
  kerning.clear();
  if (resource) {
    font_resource_release(resource);
    resource = nullptr;
  }
}

// Clearing the pointer ensures that the reference is given back once, even when reset or the
// destructor follows.
void FontData::release() {
  if (resource) {
    font_resource_release(resource);
    resource = nullptr;
  }
  kerning.clear();
  wide_widths.clear();
}

// ---- metrics ----

void FontData::fixed_widths_set() {
  // A fixed width above 0 is the sign that lets the text functions multiply instead of adding up
  // characters. The tables are filled as well, for the functions that read them directly.
  fixed_width = average_width;
  for (int i = 0; i < 256; ++i) {
    abc[i] = FontABC{0, average_width, 0};
    advances[i] = average_width;
  }
}

void FontData::metrics_load(HDC dc) {
  // The flag is set before anything is read, so metrics that cannot be had still count as loaded.
  metrics_ready = true;
  kerning.clear();
  const FontGdi& gdi = font_gdi();
  TEXTMETRICA tm{};
  if (!gdi.text_metrics(dc, &tm)) return;
  height = tm.tmHeight;
  average_width = tm.tmAveCharWidth < 1 ? 1 : tm.tmAveCharWidth;
  internal_leading = tm.tmInternalLeading;
  external_leading = tm.tmExternalLeading;
  descent = tm.tmDescent;
  ascent = tm.tmAscent;
  maximum_width = tm.tmMaxCharWidth;
  // TMPF_FIXED_PITCH set means a variable-pitch font.
  if (!(tm.tmPitchAndFamily & TMPF_FIXED_PITCH)) {
    fixed_widths_set();
    return;
  }
  fixed_width = 0;
  ABC widths[256];
  // Plain widths stand in when ABC widths cannot be had, stored as B with A and C at 0; if those
  // fail too, the font is treated as fixed at its average width.
  if (gdi.char_abc_widths(dc, 0, 255, widths)) {
    for (int i = 0; i < 256; ++i) {
      abc[i] = FontABC{widths[i].abcA, static_cast<int32_t>(widths[i].abcB), widths[i].abcC};
      // The advance is the sum of all three: A -1, B 8 and C 1 move the pen by 8.
      advances[i] = abc[i].a + abc[i].b + abc[i].c;
    }
  } else {
    int simple[256];
    if (gdi.char_widths(dc, 0, 255, simple)) {
      for (int i = 0; i < 256; ++i) {
        advances[i] = simple[i];
        abc[i] = FontABC{0, simple[i], 0};
      }
    } else {
      fixed_widths_set();
    }
  }
  if (spec.style & font_style_no_kerning) return;
  // The call without a buffer asks for the number of pairs; the second call reads them.
  DWORD n = gdi.kerning_pairs(dc, 0, nullptr);
  if (static_cast<int32_t>(n) <= 0) return;
  if (n > static_cast<DWORD>(font_kerning_pairs_max)) n = font_kerning_pairs_max;
  KERNINGPAIR* pairs = new KERNINGPAIR[n];
  DWORD read = gdi.kerning_pairs(dc, n, pairs);
  // A count that differs from the one asked for means the array may be partly filled, so no
  // kerning is kept.
  if (read != n) {
    kerning.clear();
  } else {
    // The table is given room for a quarter more than its pairs: 99 pairs ask for 125.
    kerning.clear(static_cast<int>((n + 1) * 1.25));
    // Pairs of amount 0 are left out because a failed lookup answers 0 anyway. The first character
    // fills the upper 16 bits of the key, so 'A' (0x41) and 'V' (0x56) give 0x410056; kerning_get
    // must build the same key.
    for (DWORD i = 0; i < n; ++i)
      if (pairs[i].iKernAmount != 0)
        kerning.set(static_cast<int32_t>(pairs[i].wFirst) << 16 | pairs[i].wSecond, pairs[i].iKernAmount);
  }
  delete[] pairs;
}

// ---- widths of single characters ----

int FontData::kerning_get(int first, int second) const {
  if (kerning.count <= 0) return 0;
  const int32_t* v = const_cast<HashTable<int32_t, int32_t>&>(kerning).value_find((first & 0xFFFF) << 16 | (second & 0xFFFF));
  return v ? *v : 0;
}

// The key is a UTF-16 unit or, for a surrogate pair, its code point from 0x10000 up, so the two
// kinds share one table without clashing.
int FontData::wide_width_measure(HDC dc, int key, const wchar_t* units, int count) {
  wide_widths.init_capacity(50);
  if (int32_t* known = wide_widths.value_find(key)) return *known;
  int width = 0;
  if (dc) {
    // GDI adds justification set on the device context to the extents it measures, so it is
    // cleared first.
    SetTextJustification(dc, 0, 0);
    SIZE s{};
    if (font_gdi().text_extent_w(dc, units, count, &s)) width = s.cx;
  }
  wide_widths.set(key, width);
  font_table_grow(wide_widths);
  return width;
}

FontABC FontData::char_abc_get(HDC dc, int code) {
  code &= 0xFFFF;
  // Codes up to 127 mean the same in the 8-bit table and in UTF-16; above that the table follows
  // the font's character set, so the unit is measured by itself.
  if (code <= 127) return abc[code];
  wchar_t unit = static_cast<wchar_t>(code);
  return FontABC{0, wide_width_measure(dc, code, &unit, 1), 0};
}

FontABC FontData::pair_abc_get(HDC dc, int high, int low) {
  if (high >= 0xD800 && high <= 0xDBFF && low >= 0xDC00 && low <= 0xDFFF) {
    // Each surrogate gives its low 10 bits: 0xD83D and 0xDE00 make 0xF600, and adding 0x10000
    // gives 0x1F600.
    int code = (((high & 0x3FF) << 10) | (low & 0x3FF)) + 0x10000;
    wchar_t units[2] = {static_cast<wchar_t>(high), static_cast<wchar_t>(low)};
    return FontABC{0, wide_width_measure(dc, code, units, 2), 0};
  }
  // Without a valid pair just the first unit is measured, and the second is left to the caller.
  return char_abc_get(dc, high);
}

int FontData::char_advance_get(HDC dc, int code) {
  FontABC w = char_abc_get(dc, code);
  return w.a + w.b + w.c;
}

// ---- text ----

static int limit_length(const char* text, int n) {
  // The search for the terminator stops at n, so a text without one is not read beyond its given
  // length.
  if (!text || n <= 0) return 0;
  return static_cast<int>(strnlen(text, static_cast<size_t>(n)));
}

static int limit_length_w(const wchar_t* text, int n) {
  if (!text || n <= 0) return 0;
  return static_cast<int>(wcsnlen(text, static_cast<size_t>(n)));
}

int FontData::text_width(const char* text, int n) const {
  n = limit_length(text, n);
  if (n <= 0) return 0;
  if (fixed_width > 0) return n * fixed_width;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  int sum = 0;
  for (int i = 0; i < n; ++i) {
    sum += advances[p[i]];
    // Kerning belongs between two neighbours, so the last character adds none.
    if (i + 1 < n) sum += kerning_get(p[i], p[i + 1]);
  }
  return sum;
}

int FontData::text_width_w(HDC dc, const wchar_t* text, int n) {
  n = limit_length_w(text, n);
  if (n <= 0) return 0;
  if (fixed_width > 0) return n * fixed_width;
  int sum = 0;
  for (int i = 0; i < n; ++i) {
    sum += char_advance_get(dc, text[i]);
    if (i + 1 < n) sum += kerning_get(text[i], text[i + 1]);
  }
  return sum;
}

int FontData::text_extent_width(const char* text, int n) const {
  n = limit_length(text, n);
  int width = text_width(text, n);
  // In a fixed-pitch font A and C are 0, so there is no overhang to add.
  if (n <= 0 || fixed_width > 0) return width;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  // A negative A reaches left of the start and a negative C right of the end; subtracting them
  // widens the result. A width of 20 with A -2 and C -1 becomes 23.
  if (abc[p[0]].a < 0) width -= abc[p[0]].a;
  if (abc[p[n - 1]].c < 0) width -= abc[p[n - 1]].c;
  return width;
}

int FontData::lines_max_width(const char* text) const {
  if (!text) return 0;
  int widest = 0;
  const char* p = text;
  // A run of CR and LF is skipped as one break, so empty lines are not measured.
  while (*p) {
    while (*p == '\r' || *p == '\n') ++p;
    const char* start = p;
    while (*p && *p != '\r' && *p != '\n') ++p;
    if (p > start) {
      int w = text_extent_width(start, static_cast<int>(p - start));
      if (w > widest) widest = w;
    }
  }
  return widest;
}

int FontData::char_widths_fill(const char* text, int n, int32_t* out) const {
  n = limit_length(text, n);
  if (n <= 0) return 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  for (int i = 0; i < n; ++i) {
    const FontABC& w = abc[p[i]];
    int advance = w.a + w.b;
    // The last character drops a C that is not positive, so its cell covers the whole glyph: B 8
    // with C -1 gives 8 and not 7.
    if (!(i == n - 1 && w.c <= 0)) advance += w.c;
    if (i + 1 < n) advance += kerning_get(p[i], p[i + 1]);
    out[i] = advance;
  }
  return abc[p[0]].a < 0 ? -abc[p[0]].a : 0;
}

int FontData::char_widths_fill_w(HDC dc, const wchar_t* text, int n, int32_t* out) {
  n = limit_length_w(text, n);
  if (n <= 0) return 0;
  int overhang = 0;
  for (int i = 0; i < n; ++i) {
    int unit = text[i];
    // A high surrogate at the very end has no partner within n and is measured alone.
    bool pair = unit >= 0xD800 && unit <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
    FontABC w = pair ? pair_abc_get(dc, unit, text[i + 1]) : char_abc_get(dc, unit);
    int last = pair ? i + 1 : i;
    int advance = w.a + w.b;
    if (!(last == n - 1 && w.c <= 0)) advance += w.c;
    if (last + 1 < n) advance += kerning_get(text[last], text[last + 1]);
    if (i == 0 && w.a < 0) overhang = -w.a;
    out[i] = advance;
    // The pair's whole width goes to its first unit and 0 to the second, so the array keeps one
    // entry per UTF-16 unit.
    if (pair) out[++i] = 0;
  }
  return overhang;
}

// Kerning is left out here, so the sum can differ from text_width for the same text.
int FontData::widths_list(Vector<int32_t>& out, const char* text, int n) const {
  out.clear();
  n = limit_length(text, n);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  int sum = 0;
  for (int i = 0; i < n; ++i) {
    int w = fixed_width > 0 ? fixed_width : advances[p[i]];
    out.add(w);
    sum += w;
  }
  return sum;
}

int FontData::widths_fit(Vector<int32_t>& out, int target, const char* text, int n) const {
  int sum = widths_list(out, text, n);
  // An empty text has nothing to stretch and answers 0, not the target.
  if (out.count <= 0 || sum == target) return sum;
  RationalStepper stepper;
  // The stepper shares the difference out in whole steps: a sum of 20 over 4 characters with
  // target 26 spreads 6, and a smaller target gives negative steps.
  stepper.set(target - sum, out.count);
  for (int i = 0; i < out.count; ++i) *out.at(i) += stepper.step();
  return target;
}

int FontData::max_char_width() {
  if (maximum_width != 0) return maximum_width;
  if (fixed_width > 0) return fixed_width;
  int widest = 0;
  for (const FontABC& w : abc) {
    // Negative A and C are ignored, so the result bounds the advance: A -1, B 8 and C 2 count as
    // 10.
    int v = (w.a > 0 ? w.a : 0) + w.b + (w.c > 0 ? w.c : 0);
    if (v > widest) widest = v;
  }
  maximum_width = widest;
  return widest;
}

double FontData::mean_char_width() const {
  static const unsigned char sample[] = {'r', 's', 't', 'n', 'c', 'a', 'e', 'D'};
  // The average width and eight sample letters make nine values, and the factor below is about one
  // ninth: a sum of 90 gives 9.99999.
  int sum = average_width;
  for (unsigned char c : sample) sum += advances[c];
  return sum * 0.111111;
}
