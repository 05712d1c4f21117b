// BannerControl (banner_control.h).
#include "qx/composite/banner_control.h"

#include "qx/controls/control_flags.h"
#include "qx/window/font_spec.h"

// Dresses a read-only edit box as a clickable coloured strip. Each colour scheme goes through
// scheme_set, which fills the surface handed out as the background, stores the text colour and
// asks for a repaint.
BannerControl::BannerControl() {
  options |= editbox_read_only;
  justification = justification_centre;
  font_style_add(font_style_bold);
  font_scale = banner_font_scale;
  layout.margins.left = layout.margins.right = banner_padding_factor;
  layout.margins.top = layout.margins.bottom = banner_padding_factor;
  focusable_set(false);
  scheme_yellow_set();
}

void BannerControl::scheme_set(uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, uint32_t text) {
  surface.colors4_set(c1, c2, c3, c4);
  text_color = text;
  invalidate();
}

// The lowest byte is red: 0x00D3D6 has red D6, green D3 and blue 00, which gives yellow.
void BannerControl::scheme_yellow_set() { scheme_set(0x00D3D6, 0x20F6FE, 0x00D3D6, 0x00989A, 0x000000); }
void BannerControl::scheme_red_set() { scheme_set(0x2828C8, 0x5252DA, 0x2828C8, 0x1E1E96, 0x00FFFF); }
void BannerControl::scheme_green_set() { scheme_set(0x228622, 0x2BA92B, 0x228622, 0x114311, 0xFFFFFF); }

Surface* BannerControl::background_element_get() { return &surface; }

void BannerControl::text_color_get(Color& out) { out = Color(text_color); }

bool BannerControl::mouse_left_click(int x, int y, int keys) {
  // The command is posted, not run inside the click.
  if (command != banner_no_command) command_run(command, command_run_post, this);
  return true;
}
