// FontData: one cached font of a canvas's font caches, with its metrics once
// selected on a device context; FontResource: the program-wide shared font
// handle behind it.
//
// A FontData is never copied: it is created in place inside its cache
// (HashTable::bucket_find_or_add) and released there. Copying one is a
// broken invariant and ends the program ("qx_window", line 2339). Its font
// handle is shared program-wide through a reference-counted FontResource,
// found by the complete LOGFONTA of the request (FontDescriptor).
//
// Metrics are read once per entry (FontData::metrics_load): the text
// metrics, the ABC widths and advances of the 256 8-bit codes, and up to
// 32768 kerning pairs. UTF-16 widths are measured on demand and kept in
// `wide_widths`. A fixed-pitch font has `fixed_width` > 0 and measures every
// character with it, kerning ignored.
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/containers/hashtable.h"
#include "qx/containers/vector.h"
#include "qx/core/string.h"
#include "qx/window/font_spec.h"

// A font handle shared by every FontData that asks for the same LOGFONT.
struct FontResource {
  HFONT font = nullptr;
  int32_t references = 0;
  uint32_t last_release_tick = 0;
};

// The key of the shared handle cache: the complete request.
struct FontDescriptor {
  LOGFONTA font{};
};

template <>
struct HashKey<FontDescriptor> {
  // hash_bytes over the 28 fixed bytes and the face up to its terminator.
  static uint32_t hash(const FontDescriptor& key);
  // Every byte up to the face's terminator agrees.
  static bool equal(const FontDescriptor& a, const FontDescriptor& b);
};

// The shared handle of a request, made on first use (CreateFontIndirectA;
// on failure one retry when a purge freed anything); its reference count
// grows by one. The answer may hold a null handle.
FontResource* font_resource_get(const LOGFONTA& font);
// Gives one reference back; the handle itself stays with the shared cache.
void font_resource_release(FontResource* resource);
// Deletes every handle nobody references that was released more than
// 10,000 ms ago; true when any went.
bool font_resources_purge();
// Deletes every handle of the shared cache (end of the program).
void font_resources_delete_all();
// Entries of the shared cache (for tests and diagnostics).
int font_resources_count();

constexpr int font_kerning_pairs_max = 0x8000;
constexpr uint32_t font_idle_purge_ms = 10000;

struct FontABC {
  int32_t a = 0;
  int32_t b = 0;
  int32_t c = 0;
};

class FontData {
 public:
  FontData() { reset(); }
  FontData(const FontData&);
  FontData& operator=(const FontData&);
  ~FontData() { release(); }

  FontSpec spec;
  FontResource* resource = nullptr;
  bool metrics_ready = false;
  void* owner = nullptr;
  int32_t fixed_width = 0;
  int32_t maximum_width = 0;
  int32_t average_width = 1;
  int32_t height = 0;
  int32_t internal_leading = 0;
  int32_t external_leading = 0;
  int32_t descent = 0;
  int32_t ascent = 0;
  FontABC abc[256];
  int32_t advances[256];
  HashTable<int32_t, int32_t> kerning;
  HashTable<int32_t, int32_t> wide_widths;

  // Clears the metrics (flag, owner, metric fields, the kerning table) and
  // gives the font handle back.
  void reset();
  // Gives the shared font handle back and empties the width and kerning
  // tables.
  void release();
  HFONT font_handle() const { return resource ? resource->font : nullptr; }

  // ---- metrics (the font selected on dc) ----
  void metrics_load(HDC dc);
  // Every character (0, average width, 0) wide.
  void fixed_widths_set();

  // ---- measuring ----
  // 8-bit widths read the 256-entry table; n is limited to the text up to
  // its terminator (INT_MAX measures all of it).
  int text_width(const char* text, int n) const;
  int text_width_w(HDC dc, const wchar_t* text, int n);
  // text_width plus the overhangs of the first and last glyphs.
  int text_extent_width(const char* text, int n) const;
  // The widest line, lines cut at CR and LF.
  int lines_max_width(const char* text) const;
  // Per-character advances with kerning; answers the left overhang.
  int char_widths_fill(const char* text, int n, int32_t* out) const;
  int char_widths_fill_w(HDC dc, const wchar_t* text, int n, int32_t* out);
  // The advance of each character; answers their sum.
  int widths_list(Vector<int32_t>& out, const char* text, int n) const;
  // The advances stretched (or shrunk) evenly to total exactly target.
  int widths_fit(Vector<int32_t>& out, int target, const char* text, int n) const;
  FontABC char_abc_get(HDC dc, int code);
  FontABC pair_abc_get(HDC dc, int high, int low);
  int char_advance_get(HDC dc, int code);
  int kerning_get(int first, int second) const;
  int max_char_width();
  double mean_char_width() const;
  // A third of the internal leading (raises vertically centred text).
  int centering_offset() const { return internal_leading / 3; }

 private:
  int wide_width_measure(HDC dc, int key, const wchar_t* units, int count);
};

// Rebuilds a font table after an insertion once it holds more than four
// entries per bucket (for 2.5 times its entries).
template <class V, class K>
void font_table_grow(HashTable<V, K>& table) {
  table.grow_if_loaded(4, 2.5);
}
