// The element fills, made at load and destroyed at exit in reverse order.
#include "qx/window/skin_surfaces.h"

#include "qx/window/skin_colors.h"
#include "qx/window/surface.h"

namespace {

// Constructed before the element table below: each reset.
Surface element_surfaces[skin_element_count];

// Fills the element table once the fills exist.
const bool element_table_filled = skin_element_info(0) != nullptr;

}  // namespace

Surface* skin_element_surface(int index) {
  if (index < 0 || index >= skin_element_count) return nullptr;
  return &element_surfaces[index];
}
