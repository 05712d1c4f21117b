// FontData: one cached font of a canvas's font caches, with its metrics once
// selected on a device context.
//
// A FontData is never copied: it is created in place inside its cache
// (HashTable::bucket_find_or_add) and released there. Copying one is a
// broken invariant and ends the program ("qx_window", line 2339). Its font
// handle is shared program-wide through a reference-counted FontResource.
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/containers/hashtable.h"
#include "qx/core/string.h"
#include "qx/window/font_spec.h"

// A font handle shared by every FontData that asks for the same LOGFONT.
struct FontResource {
  HFONT font = nullptr;
  int32_t references = 0;
  uint32_t last_release_tick = 0;
};

// Gives one reference back; the handle itself stays with the shared cache.
void font_resource_release(FontResource* resource);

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
};
