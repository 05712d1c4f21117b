// Control fonts and text metrics: the font built from the control-font
// settings and the control's own font fields, font size steps and the
// "Font size" submenu, fonts that follow the control's height, the line
// height and the code page of the control's text.
#include <windows.h>

#include "qx/controls/control.h"
#include "qx/controls/form_window.h"
#include "qx/core/codepage.h"
#include "qx/window/canvas.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/window_settings.h"

namespace {

// Serves both the submenu (name, command) and the size calculation (step, factor). Each command
// here is 12902 plus its step, so 12905 is step 3 and 12900 is step -2. font_step_command gets the
// step back by subtraction, so a new row has to keep that spacing.
struct FontStepRow {
  const char* name;
  int command;
  int step;
  double factor;
};

// In menu order.
constexpr FontStepRow font_steps[] = {
    {"Huge", 12905, 3, 1.7},  {"Large", 12904, 2, 1.4},   {"Big", 12903, 1, 1.2},
    {"Normal", 12902, 0, 1.0}, {"Small", 12901, -1, 0.85}, {"Tiny", 12900, -2, 0.65},
};

constexpr uint32_t fixed_pitch_style = 8;
constexpr const char* heading_face = "Arial Black";
constexpr double heading_scale = 1.4;

// A step without a row counts as Normal and leaves the size as it is.
double step_factor(int step) {
  for (const FontStepRow& row : font_steps)
    if (row.step == step) return row.factor;
  return 1.0;
}

// A negative setting becomes 1, the Windows DEFAULT_CHARSET, so font_build never takes -1 from the
// settings.
int settings_charset() {
  int value = window_setting_int(setting_control_font_charset);
  return value < 0 ? 1 : value;
}

}  // namespace

// ---- building and applying ----

void Control::font_build(FontSpec& out) const {
  // 1. The settings.
  if (flags2 & control2_fixed_pitch) {
    out.face = fixed_font_spec(1.0).face;
    out.style = fixed_pitch_style | (window_setting_bool(setting_fixed_font_bold) ? font_style_bold : 0) |
                (window_setting_bool(setting_fixed_font_italics) ? font_style_italic : 0);
  } else {
    out.face = control_font_spec().face;
    out.style = (window_setting_bool(setting_control_font_bold) ? font_style_bold : 0) |
                (window_setting_bool(setting_control_font_italics) ? font_style_italic : 0);
  }
  // Only the setting is clamped. The factors multiply it afterwards, so 10 points at step 3 become
  // 17, and 23.8 with the heading scale of 1.4 on top.
  out.size = font_size_clamp(window_setting_double(setting_control_font_size));
  out.charset = settings_charset();
  // 2. The control's face.
  if (!font_face.is_empty()) out.face = font_face;
  // 3. The step, not clamped.
  out.size *= font_step_factor();
  // 4. Forced style bits.
  if (font_style_mask) out.style = (font_style & font_style_mask) | (out.style & ~font_style_mask);
  // 5. The control's character set.
  if (charset != -1) out.charset = charset;
}

// Builds the whole font anew, so a size written by font_size_set is lost here. A control that fits
// its height gets its size back through metrics_update.
void Control::font_update() {
  if (flags2 & control2_passive) return;
  FontSpec spec;
  font_build(spec);
  font_spec_apply(spec);
}

void Control::font_spec_apply(const FontSpec& spec) {
  if ((flags2 & control2_passive) || spec == font) return;
  // A code page worked out for the old character set would go stale.
  if (spec.charset != font.charset) code_page = -1;
  // Has to be stored before the metrics are updated, because the line height is measured from this
  // field.
  font = spec;
  metrics_update(0);
}

// Changes the field only. The caller has to update the metrics when the answer is true.
bool Control::font_size_set(double points) {
  double size = font_size_clamp(points);
  if (size == font.size) return false;
  font.size = size;
  return true;
}

void Control::passive_set(bool on) {
  if (on == ((flags2 & control2_passive) != 0)) return;
  if (on) {
    flags2 |= control2_passive;
    return;
  }
  // Cleared before the calls below, since metrics_update returns at once while the bit is set.
  flags2 &= ~control2_passive;
  if (!window) return;
  window->control_attached(this);
  metrics_update(0);
}

// The font keeps its old character set until font_update builds it again.
bool Control::charset_set(int32_t value) {
  if (charset == value) return false;
  charset = value;
  code_page = -1;
  return true;
}

// Sets only the inputs of font_build; the font itself changes with the next font_update.
void Control::heading_font_set() {
  font_face.assign(heading_face);
  font_style_add(font_style_heavy);
  font_scale = heading_scale;
}

// ---- metrics ----

void Control::metrics_update(int options) {
  if ((flags2 & control2_passive) || !window || !window->hdc) return;
  // Bit 1 of the options says that the size was fitted already. font_fit_height passes it when it
  // calls back, which keeps the two from calling each other without end. The fit comes before the
  // line height because it changes the font being measured.
  if ((flags & control_font_fits_height) && !(options & 1)) font_fit_height(false);
  line_height_update(*window);
  padding_update();
  invalidate();
}

void Control::font_fit_height(bool update) {
  // An inner height of 1 or less gives no usable font size, so the present one stays.
  if (!window || inner_height_get() <= 1) return;
  double points = window->pixels_to_points(inner_height_get());
  if (points == font.size) return;
  font_size_set(points);
  if (update) metrics_update(1);
}

void Control::line_height_update(Canvas& canvas) {
  int height = canvas.font_height_get(font);
  // At least 1, so that a failed measurement cannot give lines without height.
  line_height = height < 1 ? 1 : height;
}

FontData* Control::font_select(Canvas& canvas) { return canvas.font_select(font); }

int Control::code_page_get() {
  // -1 means not worked out yet; charset_set and font_spec_apply put it back to that.
  if (code_page != -1) return code_page;
  if (font.charset == -1) {
    int value = charset_to_codepage(settings_charset());
    // A character set without a code page of its own falls back to the system's ANSI code page.
    code_page = value == -1 || value == 0 ? static_cast<int>(GetACP()) : value;
  } else {
    code_page = charset_to_codepage(font.charset);
  }
  return code_page;
}

// ---- size steps ----

double Control::font_step_factor() const { return font_scale * step_factor(font_step); }

void Control::font_step_set(int step, bool rebuild) {
  // A grouped control hands the step to its leader, so that the whole group changes together.
  Control* target = group_leader ? group_leader : this;
  target->font_step_apply(step, rebuild);
}

void Control::font_step_apply(int step, bool rebuild) {
  if (font_step == step) return;
  font_step = static_cast<int8_t>(step);
  // Members are called through font_step_apply on purpose: font_step_set would lead back to the
  // leader, whose step is already the new one, and the member would never change.
  for (int i = 0; i < group_members.count; ++i) (*group_members.at(i))->font_step_apply(step, rebuild);
  if (!(flags2 & control2_step_not_to_subcontrols)) {
    int cursor;
    // Subcontrols go through font_step_set, since each may belong to a group of its own.
    for (Control* sub = subcontrol_first(cursor); sub; sub = subcontrol_next(cursor)) sub->font_step_set(step, rebuild);
  }
  if (rebuild) font_update();
  control_font_size_changed();
}

bool Control::font_step_command(int command) {
  if (command < command_font_tiny || command > command_font_huge) return false;
  // The command counts as handled even when the control has no font steps, so the caller does not
  // pass it on.
  if (!(flags2 & control2_font_steps)) return true;
  font_step_set(command - command_font_normal, true);
  if (window) {
    window->controls_metrics_invalidate();
    window->relayout_post();
  }
  return true;
}

void Control::font_size_menu_add(Menu& target, bool separator_before) {
  if (separator_before) target.separator_add();
  Menu* sub = target.submenu_add("Font size", nullptr, command_font_size_menu);
  for (const FontStepRow& row : font_steps) {
    MenuOption* option = sub->radio_item_add(row.name, row.command, 0, menu_option_radio_command);
    option->command_id_set(row.command);
  }
  sub->radio_check(font_step + command_font_normal, 0);
}
