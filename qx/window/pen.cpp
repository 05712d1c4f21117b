// Pens: creation forms, the dash table and the marching-ants state.
#include "qx/window/pen.h"

#include "qx/window/low_resources.h"
#include "qx/window/window_seams.h"
#include "qx/window/window_settings.h"

namespace {

// Dash, gap, dash, gap per phase, in dash units.
const DWORD dash_phases[dash_phase_count][dash_entry_count] = {
    {1, 4, 3, 0}, {2, 4, 2, 0}, {3, 4, 1, 0}, {4, 4, 4, 4},
    {0, 1, 4, 3}, {0, 2, 4, 2}, {0, 3, 4, 1}, {0, 4, 4, 0},
};

// One table serves all widths: dash_pattern_get hands out pointers into it, and a call that yields
// another unit overwrites the rows. Use a row before asking for another width.
DWORD scaled_table[dash_phase_count][dash_entry_count];
int scaled_unit = -1;

struct MarchingAnts {
  int phase = 0;
  uint32_t last_step = GetTickCount();
};

// A function-local static, so last_step starts at the tick of the first use, not at program load;
// marching_ants_reset can set it explicitly.
MarchingAnts& ants() {
  static MarchingAnts state;
  return state;
}

int screen_dpi_y() {
  HDC screen = GetDC(nullptr);
  int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

// Converts points to pixels at 72 points per inch: a 9 point font at 96 dpi gives 12 pixels.
float control_font_pixels() {
  return static_cast<float>(window_setting_double(setting_control_font_size) * screen_dpi_y() / 72.0);
}

// Passes a created pen through the filter; warns on failure unless silent.
HPEN checked(HPEN pen, bool silent_invalid_parameter = false) {
  // The filter's answer replaces the created handle, so a pen it turns into null counts as a
  // failed creation.
  pen = static_cast<HPEN>(gdi_creation_filtered(pen));
  if (!pen && !(silent_invalid_parameter && GetLastError() == ERROR_INVALID_PARAMETER))
    low_resources_warning();
  return pen;
}

}  // namespace

// With a 12 pixel font, width 2 gives 0.564 + 0.5 = 1.064, hence unit 1; width 1 gives 0.814,
// hence unit 0, which makes every entry of the scaled table 0.
int dash_unit_get(int width) {
  return static_cast<int>(control_font_pixels() * 0.047f + static_cast<float>(width) * 0.25f);
}

// Multiplies each entry by the unit, so at unit 2 the first phase {1, 4, 3, 0} becomes {2, 8, 6,
// 0}.
const DWORD* dash_pattern_get(int width) {
  const int unit = dash_unit_get(width);
  if (unit != scaled_unit) {
    for (int p = 0; p < dash_phase_count; ++p)
      for (int e = 0; e < dash_entry_count; ++e) scaled_table[p][e] = dash_phases[p][e] * static_cast<DWORD>(unit);
    scaled_unit = unit;
  }
  return &scaled_table[0][0];
}

int marching_ants_phase() { return ants().phase; }
uint32_t marching_ants_last_step() { return ants().last_step; }

void marching_ants_reset(uint32_t load_tick) {
  ants().phase = 0;
  ants().last_step = load_tick;
}

// The unsigned subtraction stays right when the 32-bit tick wraps. Taking the absolute value makes
// a last step lying well ahead of the clock count as due too, so the animation cannot stall on it.
bool pen_dash_phase_due() {
  const int32_t since = static_cast<int32_t>(window_tick_count() - ants().last_step);
  return (since < 0 ? -since : since) > 149;
}

void Pen::release() {
  gdi_handle_delete(handle);
  width = 0;
}

HPEN Pen::solid_create(Color color, int w) {
  release();
  if (!color.is_drawable()) return nullptr;
  handle = checked(CreatePen(PS_SOLID, w, color));
  if (handle) width = w;
  return handle;
}

HPEN Pen::create(const PenSpec& spec) { return create(spec.style, spec.color, spec.width); }

HPEN Pen::create(int style, Color color, int w) {
  release();
  if (!color.is_drawable()) return nullptr;
  if ((style & PS_STYLE_MASK) == PS_SOLID) {
    handle = checked(CreatePen(style, w, color));
    if (handle) width = w;
  } else if (w < 2) {
    // The holder's width stays 0 here, also for a requested width of 1: the pen is cosmetic.
    handle = checked(CreatePen(style, 0, color));
  } else {
    // CreatePen draws dash styles only up to one pixel wide, so a wider dashed pen has to be a
    // geometric one.
    LOGBRUSH brush{BS_SOLID, color, 0};
    handle = checked(ExtCreatePen(static_cast<DWORD>(style) | PS_GEOMETRIC, static_cast<DWORD>(w), &brush, 0, nullptr));
    if (handle) width = w;
  }
  return handle;
}

HPEN Pen::user_style_create(Color color, const DWORD* entries, int count, int w, int style) {
  release();
  if (!color.is_drawable()) return nullptr;
  DWORD s;
  if (style != -1)
    s = static_cast<DWORD>(style);
  else
    s = w <= 0 ? PS_USERSTYLE : (PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_USERSTYLE);
  LOGBRUSH brush{BS_SOLID, color, 0};
  // ExtCreatePen requires width 1 for a cosmetic pen, while the holder below still records the w
  // it was given.
  handle = checked(ExtCreatePen(s, static_cast<DWORD>(w <= 0 ? 1 : w), &brush, static_cast<DWORD>(count), entries),
                   true);
  if (handle) width = w;
  return handle;
}

// Advances at most one phase per call, however late the call is, and the state is shared, so all
// marching outlines move together.
HPEN Pen::marching_create(Color color, int w) {
  MarchingAnts& state = ants();
  const uint32_t now = window_tick_count();
  if (pen_dash_phase_due()) {
    const uint32_t a = state.last_step + 150;
    const uint32_t b = now - 75;
    // Takes the later of the two ticks. Last step 1000 and now 1160 give 1150 against 1085: 1150
    // keeps the steady beat. With now at 2000 it is 1150 against 1925: 1925 drops the backlog and
    // makes the next step due 75 ms later.
    state.last_step = static_cast<int32_t>(a - b) > 0 ? a : b;
    state.phase = (state.phase + 1) % dash_phase_count;
  }
  if (w < 1) w = 1;
  const DWORD* phase = dash_pattern_get(w) + state.phase * dash_entry_count;
  if (user_style_create(color, phase, dash_entry_count, w, PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_USERSTYLE))
    return handle;
  return create(PS_DOT, color, 0);
}

// Uses the table's first row without the marching phase, so this outline stands still. If the
// dashed pen fails, a cosmetic dotted one takes its place.
HPEN Pen::border_create(Color color, int border_pixels) {
  const int w = border_pixels < 1 ? 1 : border_pixels;
  if (user_style_create(color, dash_pattern_get(w), dash_entry_count, w)) return handle;
  return create(PS_DOT, color, 0);
}

// The old pen is released before the source is read, so pen must not be the handle this holder
// owns.
bool Pen::copy_from(HPEN pen) {
  release();
  if (!pen) return true;
  LOGPEN log{};
  if (GetObjectA(pen, sizeof log, &log) != sizeof log) {
    // A pen made by ExtCreatePen answers only in its extended form.
    EXTLOGPEN ext{};
    if (GetObjectA(pen, sizeof ext, &ext) <= 0) {
      low_resources_warning();
      return false;
    }
    // LOGPEN has no room for the geometric type bit or the dash entries, so only style, end cap
    // and join are carried over.
    log.lopnStyle = ext.elpPenStyle & (PS_STYLE_MASK | PS_ENDCAP_MASK | PS_JOIN_MASK);
    log.lopnWidth.x = static_cast<LONG>(ext.elpWidth);
    log.lopnColor = ext.elpColor;
  }
  handle = checked(CreatePenIndirect(&log));
  if (!handle) return false;
  width = log.lopnWidth.x;
  return true;
}

// The source's recorded width overrides the one read from GDI: a user-style pen asked for with
// width 0 was created with 1 but must still report 0.
bool Pen::copy_from(const Pen& other) {
  const int32_t w = other.width;
  if (!copy_from(other.handle)) return false;
  width = w;
  return true;
}
