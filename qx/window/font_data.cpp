// FontData construction, release and the refused copy.
#include "qx/window/font_data.h"

#include <cstring>

#include "qx/system/fatal.h"

// The module name and line reported for a copied FontData.
static constexpr const char* font_data_module = "qx_window";
static constexpr int font_data_copy_line = 2339;

void font_resource_release(FontResource* resource) {
  if (!resource || resource->references <= 0) return;
  --resource->references;
  resource->last_release_tick = GetTickCount();
}

FontData::FontData(const FontData&) { internal_fatal_error(font_data_module, font_data_copy_line); }

FontData& FontData::operator=(const FontData&) {
  internal_fatal_error(font_data_module, font_data_copy_line);
}

void FontData::reset() {
  metrics_ready = false;
  owner = nullptr;
  fixed_width = 0;
  maximum_width = 0;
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

void FontData::release() {
  if (resource) {
    font_resource_release(resource);
    resource = nullptr;
  }
  kerning.clear();
  wide_widths.clear();
}
