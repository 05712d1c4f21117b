// The font services' GDI calls and their seam.
#include "qx/window/font_gdi.h"

namespace {

// These wrappers give the WINAPI functions the plain calling convention that FontGdi's pointers
// have; on 32-bit Windows the two differ.
HFONT system_create_font(const LOGFONTA* font) { return CreateFontIndirectA(font); }
BOOL system_text_metrics(HDC dc, TEXTMETRICA* metrics) { return GetTextMetricsA(dc, metrics); }
BOOL system_char_abc_widths(HDC dc, UINT first, UINT last, ABC* out) {
  return GetCharABCWidthsA(dc, first, last, out);
}
BOOL system_char_widths(HDC dc, UINT first, UINT last, int* out) {
  return GetCharWidthA(dc, first, last, out);
}
DWORD system_kerning_pairs(HDC dc, DWORD count, KERNINGPAIR* pairs) {
  return GetKerningPairsW(dc, count, pairs);
}
BOOL system_text_extent_w(HDC dc, const wchar_t* text, int length, SIZE* size) {
  return GetTextExtentPoint32W(dc, text, length, size);
}

const FontGdi system_calls = {system_create_font,   system_text_metrics,  system_char_abc_widths,
                              system_char_widths,   system_kerning_pairs, system_text_extent_w};
// A copy, so system_calls stays intact for restoring.
FontGdi current = system_calls;

}  // namespace

// Builds on the system calls, not on the set in force, so replacements do not add up: installing
// only char_widths drops an earlier create_font. The returned set has no null entry, so passing
// its address back restores it exactly.
FontGdi font_gdi_set(const FontGdi* calls) {
  FontGdi old = current;
  current = system_calls;
  if (calls) {
    if (calls->create_font) current.create_font = calls->create_font;
    if (calls->text_metrics) current.text_metrics = calls->text_metrics;
    if (calls->char_abc_widths) current.char_abc_widths = calls->char_abc_widths;
    if (calls->char_widths) current.char_widths = calls->char_widths;
    if (calls->kerning_pairs) current.kerning_pairs = calls->kerning_pairs;
    if (calls->text_extent_w) current.text_extent_w = calls->text_extent_w;
  }
  return old;
}

// The reference follows later font_gdi_set calls.
const FontGdi& font_gdi() { return current; }
