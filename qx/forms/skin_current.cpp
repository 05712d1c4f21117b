// The current interface colours: the element surfaces of the window layer
// read and set by element index, with the element table's defaults.
#include <windows.h>

#include "qx/forms/skins.h"
#include "qx/window/skin_colors.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"

// Gives access by element index to two parallel sources: the live surfaces, which hold the current
// colours, and the element table, which holds defaults, names, flags and system colour indexes.
// The readers check the lookup for null and report a bad index through their result, while the two
// resets walk the whole index range and write table or system colours into the surfaces. Nothing
// here saves or broadcasts a change.
Surface* skin_element(int i) { return skin_element_surface(i); }

bool skin_color(int& out, int i) {
  const Surface* s = skin_element_surface(i);
  out = s ? static_cast<int>(s->color1) : -1;
  return s != nullptr;
}

void skin_color_set(int i, uint32_t color) {
  if (Surface* s = skin_element_surface(i)) s->color_set(color);
}

bool skin_element_default(int& out, int i) {
  const SkinColorElement* e = skin_element_info(i);
  out = e ? static_cast<int>(e->default_color.value) : -1;
  return e != nullptr;
}

const char* skin_element_display_name(int i) {
  const SkinColorElement* e = skin_element_info(i);
  return e ? e->display_name : nullptr;
}

bool skin_element_is_custom(int i) {
  const SkinColorElement* e = skin_element_info(i);
  return !e || !(e->flags & skin_element_background);
}

bool skin_element_system_color(int& out, int i) {
  const SkinColorElement* e = skin_element_info(i);
  if (!e || e->system_color < 0) {
    out = -1;
    return false;
  }
  out = static_cast<int>(GetSysColor(e->system_color));
  return true;
}

void reset_system_colors() {
  for (int i = 0; i < skin_element_count; ++i) {
    int color;
    // Elements without a system colour keep whatever surface they have, pictures included.
    if (skin_element_system_color(color, i)) skin_color_set(i, static_cast<uint32_t>(color));
  }
}

void reset_skin_colors() {
  for (int i = 0; i < skin_element_count; ++i) {
    Surface* s = skin_element_surface(i);
    // Comes before the colour so that the element ends as its plain default whatever it showed
    // before.
    s->reset_all();
    s->color_set(skin_element_info(i)->default_color.value);
  }
}
