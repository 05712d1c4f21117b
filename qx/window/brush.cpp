// Brushes: solid, by spec, null, hatched and copied.
#include "qx/window/brush.h"

#include "qx/window/low_resources.h"

namespace {

// Makes GDI brushes for a holder that owns one at a time: each maker deletes the held brush first,
// then passes the new handle through this check, which warns of low resources when none came back.
// An undrawable colour or unknown kind stops before the check, leaving the holder empty without a
// warning.
HBRUSH checked(HBRUSH brush) {
  brush = static_cast<HBRUSH>(gdi_creation_filtered(brush));
  if (!brush) low_resources_warning();
  return brush;
}

}  // namespace

HBRUSH Brush::solid_create(Color color) {
  gdi_handle_delete(handle);
  if (!color.is_drawable()) return nullptr;
  return handle = checked(CreateSolidBrush(color));
}

HBRUSH Brush::null_create() {
  gdi_handle_delete(handle);
  LOGBRUSH log{BS_NULL, 0, 0};
  return handle = checked(CreateBrushIndirect(&log));
}

HBRUSH Brush::hatch_create(int style, Color color) {
  gdi_handle_delete(handle);
  if (!color.is_drawable()) return nullptr;
  return handle = checked(CreateHatchBrush(style, color));
}

HBRUSH Brush::create(const BrushSpec& spec) {
  switch (spec.kind) {
    case brush_kind_none:
      return null_create();
    case brush_kind_solid:
      return solid_create(spec.color);
    case brush_kind_dib_pattern: {
      gdi_handle_delete(handle);
      static const char empty_buffer[4] = {};
      const void* packed = spec.dib.is_empty() ? empty_buffer : spec.dib.c_str();
      return handle = checked(CreateDIBPatternBrushPt(packed, DIB_RGB_COLORS));
    }
    default:
      // Kinds 3 to 8 map to GDI hatch styles 0 to 5, so kind 5 becomes style 2, HS_FDIAGONAL.
      if (spec.kind >= brush_kind_hatch_first && spec.kind <= brush_kind_hatch_last)
        return hatch_create(spec.kind - brush_kind_hatch_first, spec.color);
      gdi_handle_delete(handle);
      return nullptr;
  }
}

// Builds a separate brush from the source's description, so the source stays its owner's to
// delete. A null source empties the holder and counts as success.
bool Brush::copy_from(HBRUSH brush) {
  gdi_handle_delete(handle);
  if (!brush) return true;
  LOGBRUSH log{};
  if (GetObjectA(brush, sizeof log, &log) != sizeof log) {
    low_resources_warning();
    return false;
  }
  handle = checked(CreateBrushIndirect(&log));
  return handle != nullptr;
}

bool Brush::assign_from(const HBRUSH* brush) { return copy_from(brush ? *brush : nullptr); }

void Brush::release() { gdi_handle_delete(handle); }
