// Helpers of the font and text tests: a scripted stand-in for the GDI font
// calls (metrics, widths, kerning pairs, creation failures), a tick seam,
// and a reader of the text records of an enhanced metafile.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "draw_test_support.h"
#include "qx/system/ticks.h"
#include "qx/window/font_gdi.h"
#include "tests/support/fake_ticks.h"

// The hooks carry no context argument, so their answers and counters are static and shared by the
// whole test program. install() puts the answers and counters back to their defaults, so a test
// has to script metrics, pairs or failures after it. last_font is meaningful once create() has
// run.
struct FakeFontGdi {
  // What the stand-ins answer.
  static inline TEXTMETRICA metrics{};
  static inline bool metrics_fail = false;
  static inline bool abc_fail = false;
  static inline bool widths_fail = false;
  static inline int char_width = 10;  // B of every character
  static inline int star_width = 10;  // B of "*"
  static inline std::vector<KERNINGPAIR> pairs;
  static inline int create_failures = 0;  // creations that fail first
  // What they saw.
  static inline int create_calls = 0;
  static inline int abc_calls = 0;
  static inline int width_calls = 0;
  static inline int extent_calls = 0;
  static inline LOGFONTA last_font{};

  // The call is counted and its font recorded before the failure check, so failed attempts show up
  // too. With create_failures at 2, the first two calls return null, the third reaches the real
  // GDI, and create_calls ends at 3.
  static HFONT create(const LOGFONTA* font) {
    ++create_calls;
    last_font = *font;
    if (create_failures > 0) {
      --create_failures;
      return nullptr;
    }
    return CreateFontIndirectA(font);
  }
  static BOOL text_metrics(HDC, TEXTMETRICA* out) {
    if (metrics_fail) return FALSE;
    *out = metrics;
    return TRUE;
  }
  static BOOL abc(HDC, UINT first, UINT last, ABC* out) {
    ++abc_calls;
    if (abc_fail) return FALSE;
    // The range includes last, and out is indexed from first. For 32 to 126 that is 95 entries,
    // with "*" (42) landing in out[10].
    for (UINT i = first; i <= last; ++i)
      out[i - first] = ABC{0, static_cast<UINT>(i == '*' ? star_width : char_width), 0};
    return TRUE;
  }
  static BOOL widths(HDC, UINT first, UINT last, int* out) {
    ++width_calls;
    if (widths_fail) return FALSE;
    // One pixel more than abc() reports, 11 against 10 by default, so a test can tell which of the
    // two calls supplied a width.
    for (UINT i = first; i <= last; ++i) out[i - first] = char_width + 1;
    return TRUE;
  }
  static DWORD kerning(HDC, DWORD count, KERNINGPAIR* out) {
    // GDI's two-step protocol: a null buffer asks for the number of pairs, and a second call
    // copies at most count of them.
    if (!out) return static_cast<DWORD>(pairs.size());
    DWORD n = count < pairs.size() ? count : static_cast<DWORD>(pairs.size());
    for (DWORD i = 0; i < n; ++i) out[i] = pairs[i];
    return n;
  }
  static BOOL extent(HDC, const wchar_t*, int length, SIZE* size) {
    ++extent_calls;
    // star_width and the kerning pairs play no part here: five characters measure 50 by default,
    // even if they are all stars.
    size->cx = char_width * length;
    size->cy = metrics.tmHeight;
    return TRUE;
  }

  // A proportional font 16 px high, every character 10 px wide.
  static void install() {
    metrics = TEXTMETRICA{};
    metrics.tmHeight = 16;
    metrics.tmAscent = 13;
    metrics.tmDescent = 3;
    metrics.tmInternalLeading = 3;
    metrics.tmAveCharWidth = 9;
    metrics.tmMaxCharWidth = 20;
    // Despite its name, a set TMPF_FIXED_PITCH bit means a variable-pitch font in Windows.
    metrics.tmPitchAndFamily = TMPF_FIXED_PITCH | TMPF_TRUETYPE;
    metrics_fail = abc_fail = widths_fail = false;
    char_width = 10;
    star_width = 10;
    pairs.clear();
    create_failures = 0;
    create_calls = abc_calls = width_calls = extent_calls = 0;
    FontGdi calls;
    calls.create_font = create;
    calls.text_metrics = text_metrics;
    calls.char_abc_widths = abc;
    calls.char_widths = widths;
    calls.kerning_pairs = kerning;
    calls.text_extent_w = extent;
    font_gdi_set(&calls);
  }
  static void remove() { font_gdi_set(nullptr); }
};

// Installs the fake GDI calls for one test.
struct FakeFontScope {
  FakeFontScope() { FakeFontGdi::install(); }
  ~FakeFontScope() { FakeFontGdi::remove(); }
};

struct TickScope {
  TickFunction old;
  explicit TickScope(uint32_t start) {
    // The clock is set before the function is switched, so the first read already gives start. The
    // destructor restores the previous function, but not the value of FakeTicks::now.
    FakeTicks::now = start;
    old = tick_function_set(FakeTicks::get);
  }
  ~TickScope() { tick_function_set(old); }
};

// One EMR_EXTTEXTOUTA or EMR_EXTTEXTOUTW record.
struct TextRecord {
  int x = 0, y = 0;
  int count = 0;
  DWORD options = 0;
  RECT clip{};
  std::vector<int> dx;
  std::wstring text;
};

inline std::vector<TextRecord> text_records(EmfRecorder& emf) {
  std::vector<TextRecord> out;
  for (const EmfRecord& r : emf.records()) {
    if (r.type != EMR_EXTTEXTOUTA && r.type != EMR_EXTTEXTOUTW) continue;
    const std::vector<DWORD>& p = r.params;
    TextRecord t;
    // The params start after the 8-byte type and size header. Bounds, graphics mode and the two
    // scales take p[0] to p[6], so the reference point begins at p[7].
    t.x = static_cast<int>(p[7]);
    t.y = static_cast<int>(p[8]);
    t.count = static_cast<int>(p[9]);
    DWORD text_offset = p[10];
    t.options = p[11];
    t.clip = RECT{static_cast<LONG>(p[12]), static_cast<LONG>(p[13]), static_cast<LONG>(p[14]),
                  static_cast<LONG>(p[15])};
    DWORD dx_offset = p[16];
    // Offsets in the record count from its header, 8 bytes before the params, so the base is moved
    // back by 8. A text offset of 76 thus lands on byte 68 of the params, which is p[17].
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(p.data()) - 8;
    for (int i = 0; i < t.count; ++i) {
      if (r.type == EMR_EXTTEXTOUTW)
        t.text += reinterpret_cast<const wchar_t*>(bytes + text_offset)[i];
      else
        t.text += static_cast<wchar_t>(bytes[text_offset + i]);
      // A zero offset means that the record has no spacing array, and dx then stays empty.
      if (dx_offset) t.dx.push_back(reinterpret_cast<const int*>(bytes + dx_offset)[i]);
    }
    out.push_back(t);
  }
  return out;
}
