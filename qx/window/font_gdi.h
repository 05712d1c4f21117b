// The GDI calls of the font services, behind a seam that tests replace to
// inject metrics, widths, kerning pairs and failures.
#pragma once

#include <windows.h>

struct FontGdi {
  HFONT (*create_font)(const LOGFONTA* font) = nullptr;
  BOOL (*text_metrics)(HDC dc, TEXTMETRICA* metrics) = nullptr;
  BOOL (*char_abc_widths)(HDC dc, UINT first, UINT last, ABC* out) = nullptr;
  BOOL (*char_widths)(HDC dc, UINT first, UINT last, int* out) = nullptr;
  DWORD (*kerning_pairs)(HDC dc, DWORD count, KERNINGPAIR* pairs) = nullptr;
  BOOL (*text_extent_w)(HDC dc, const wchar_t* text, int length, SIZE* size) = nullptr;
};

// Installs replacements (null entries keep the system call); null restores
// every call. Answers the set installed before.
FontGdi font_gdi_set(const FontGdi* calls);
// The calls in force (never a null entry).
const FontGdi& font_gdi();
