// Installs the forms layer's skin and menu code into the window system's
// hook tables.
#include "qx/forms/forms_hooks.h"

#include "qx/composite/composite_install.h"
#include "qx/forms/calculator.h"
#include "qx/forms/chooser_hooks_install.h"
#include "qx/forms/dialogs_install.h"
#include "qx/forms/editbox_dialogs.h"
#include "qx/forms/table_dialogs.h"
#include "qx/forms/table_export_dialogs.h"
#include "qx/controls/menu_window.h"
#include "qx/forms/form_chooser_classes.h"
#include "qx/forms/form_combo_classes.h"
#include "qx/forms/form_elements.h"
#include "qx/forms/form_drawer_class.h"
#include "qx/forms/form_list_color_classes.h"
#include "qx/forms/form_image_classes.h"
#include "qx/forms/interface_menu.h"
#include "qx/forms/print_hooks_install.h"
#include "qx/forms/qx_config.h"
#include "qx/forms/regex_tester.h"
#include "qx/forms/skin_detail.h"
#include "qx/forms/skins.h"
#include "qx/forms/statistics_dialog.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/stdcontrols_install.h"
#include "qx/system/ini_file.h"
#include "qx/window/canvas.h"
#include "qx/window/interface_commands.h"
#include "qx/window/menu.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"
#include "qx/window/window_commands.h"
#include "qx/window/window_drawing.h"
#include "qx/window/window_frame.h"
#include "qx/window/window_reload_hooks.h"

namespace {

// ---- the frame ----

uint32_t element_color(int element) {
  // skin_color answers through its reference argument. A negative colour becomes 0; cast directly,
  // -1 would turn into 0xFFFFFFFF.
  int color;
  skin_color(color, element);
  return color < 0 ? 0 : static_cast<uint32_t>(color);
}

// An element without a surface in the skin paints nothing, so what is already on the canvas shows
// through. The two painters below keep the same rule.
void element_fill(Canvas& canvas, const Rect& r, int element) {
  if (const Surface* s = skin_element(element)) canvas.surface_fill(r, *s);
}

// The border is rounded in both states; being pressed only adds the sunken bit. Both the bordered
// fill and the glyph button take their base flags from here, so a change shows in both.
uint32_t button_flags(bool pressed) { return surface_border_rounded | (pressed ? surface_border_sunken : 0); }

void element_fill_bordered(Canvas& canvas, const Rect& r, int element, int radius, bool pressed) {
  if (const Surface* s = skin_element(element)) canvas.surface_fill_bordered(r, *s, radius, button_flags(pressed));
}

// A pressed button carries two separate bits: the sunken border from button_flags and
// glyph_button_pressed for the glyph itself. The square bit is set in either state.
void element_glyph_button(Canvas& canvas, const Rect& r, int glyph, uint32_t color, int element, int radius,
                          bool pressed, double inset, double bright) {
  const Surface* s = skin_element(element);
  if (!s) return;
  uint32_t flags = button_flags(pressed) | glyph_button_square | (pressed ? glyph_button_pressed : 0);
  canvas.glyph_button(r, glyph, color, *s, radius, flags, static_cast<float>(inset), bright);
}

// ---- backgrounds ----

bool background_fill(Canvas& canvas, const Rect& rect, const Surface& surface, double factor) {
  return canvas.surface_fill(rect, surface, factor);
}

uint32_t background_average(const Surface& surface) { return surface.average_color(); }

// ---- the settings broadcast: the colours of settings.ini again ----

void skin_reload() {
  // The file is read afresh on each call. If it can't be loaded, the colours in use stay, since
  // nothing is applied.
  INI_File ini;
  if (ini.load_path(settings_ini_path())) apply_colors_from_ini(ini, 0);
}

// ---- commands and menus ----

bool next_skin(int direction, String& failed_name) { return select_next_skin(direction, &failed_name); }

// Starts from a copy of the current table, so frame entries other than these four keep what was
// installed before. The copy has no effect until frame_draw_hooks_set hands it back.
void frame_install() {
  FrameDrawHooks draw = frame_draw_hooks();
  draw.element_color = element_color;
  draw.surface_fill = element_fill;
  draw.surface_fill_bordered = element_fill_bordered;
  draw.glyph_button = element_glyph_button;
  frame_draw_hooks_set(&draw);
  background_surface_fill_set(background_fill);
  background_surface_average_set(background_average);
}

void commands_install() {
  // Unlike the two tables below, this one starts zeroed and replaces the whole set: a reload entry
  // installed earlier doesn't survive.
  WindowReloadHooks reload{};
  reload.skin_reload = skin_reload;
  window_reload_hooks_set(&reload);
  // The call with null is used for its result, the entries to build on. Two fields are changed and
  // the whole set is installed again, so the second call must follow.
  InterfaceCommandEntries entries = interface_command_entries_set(nullptr);
  entries.select_next_skin = next_skin;
  entries.skin_apply = switch_to_skin;
  interface_command_entries_set(&entries);
  // Read, change and write back, so that the other window command hooks are kept.
  WindowCommandHooks menus = window_command_hooks();
  menus.interface_menu_fill = forms_interface_menu_fill;
  menus.skins_menu_fill = forms_skins_menu_fill;
  window_command_hooks_set(&menus);
}

// Filling compact_style_set also changes the input dialog: InputDialog::field_options_apply calls
// this entry for a compact field when it is set, and otherwise falls back to fixed pitch and a
// length limit of its own.
void editbox_hooks_install() {
  form_editbox_hooks.spin_buttons_set = form_editbox_spin_buttons;
  form_editbox_hooks.compact_style_set = form_editbox_compact_style;
}

}  // namespace

// The window argument is there only to match the hook's signature; the menu alone is worked on.
// The same holds for the skins filler.
void forms_interface_menu_fill(WindowBase*, Menu* menu) { preferences_checks_set(menu); }

void forms_skins_menu_fill(WindowBase*, Menu* menu) { build_skins_menu(menu); }

void form_editbox_spin_buttons(EditboxControl* box, int step_mode) { box->spin_buttons_add(step_mode); }

void form_editbox_compact_style(EditboxControl* box) { box->password_set(); }

// The one place that fills these plug points. The steps defined in this file store fixed function
// pointers, into tables read back first or built from scratch, so a second run leaves the same
// entries. A new step should keep to that.
void forms_hooks_install() {
  // The standard controls first: their factories, boxes and balloon help
  // are what the forms below make and show.
  stdcontrols_install();
  // The composite controls' makers in the standard controls' seams.
  composite_install();
  // The popup-menu window, the menu keys and the keyboard hook of the
  // control layer.
  controls_hooks_install();
  surface_picture_loader_set(skin_surface_picture_load);
  frame_install();
  commands_install();
  form_combo_classes_register();
  form_drawer_class_register();
  // Puts the text and number prompts into dialog_hooks (input_dialogs_fill), through which lower
  // layers can ask without depending on the forms layer.
  input_dialogs_install();
  table_export_dialogs_install();
  table_column_dialogs_install();
  search_dialogs_install();
  progress_dialogs_install();
  editbox_dialogs_install();
  developer_hooks_forms_install();
  // Must have run before a form or an input dialog builds its fields: the hooks are looked up
  // while a field is being set up, and boxes built earlier aren't revisited.
  editbox_hooks_install();
  chooser_hooks_install();
  form_chooser_classes_register();
  form_list_color_classes_register();
  table_dialog_hooks_install();
  // Registers the rows for the image view and the fancy text. Only the fancy text has an apply
  // function; the image row passes null for it.
  form_image_classes_register();
  print_forms_install();
  calculator_install();
  unicode_map_regex_tester_install();
}
