// The surface editor's tools (surface_editor.h): the menus, the colour
// tools, the browse commands, the effect, adjust and average dialogs.
#include <cstdlib>

#include "qx/composite/color_chooser.h"
#include "qx/composite/file_chooser.h"
#include "qx/composite/surface_control.h"
#include "qx/controls/button.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/radio.h"
#include "qx/ifedit/stock_textures.h"
#include "qx/ifedit/surface_editor.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/window/color.h"
#include "qx/window/color_clipboard.h"
#include "qx/window/menu.h"

namespace {

// Builds the editor's menus and carries out their commands. The menus and tool_command share the
// command tables, and tool_command answers false for an id it does not know, so the caller can
// pass it on. Tools with a dialog gather their starting values, run the dialog or its replacement,
// and stop if it was cancelled or the editor is gone. Results go into the controls and from there
// to the sample through preview_refresh; the caller's surface is not touched here.
constexpr double effect_width_chars = 85;
constexpr double effect_height_chars = 19;
constexpr double adjust_width_chars = 93.5;
constexpr double adjust_height_chars = 19;
constexpr int adjust_box_chars = 5;
constexpr int effect_box_step = 5;
constexpr uint32_t average_report_buttons = 14;

// One numeric box of an effect dialog.
struct EffectBox {
  const char* label;
  int low;
  int high;
  // Serves twice: as the box's first text in the dialog, and converted to a number as the preset
  // strength in effect_run.
  const char* start;
  const char* title;
  const char* balloon;
};
// Only the first box_count boxes are filled in. The others are zeroed and have null texts, so
// loops must stop at box_count and not at 3.
struct EffectForm {
  int command;
  const char* caption;
  const char* heading;
  int box_count;
  EffectBox boxes[3];
};
// Indexed directly by SurfaceEffect, so the rows must stay in that enum's order: cylinder, dome,
// pyramid, split.
const EffectForm effect_forms[4] = {
    {surface_command_cylinder,
     "Cylinder Effect",
     "This will create a horizontal cylinder effect.",
     1,
     {{"Brightness (1-99):", 1, 99, "20", "Brightness",
       "The brightness of the shiny part of the cylinder, relative to the chosen color."}}},
    {surface_command_dome,
     "Dome Effect",
     "This will create a dome or bowl effect.",
     1,
     {{"Brightness (1-99):", -99, 99, "25", "Brightness",
       "The brightess of the center, relative to the edges.  This should be positive for a dome, negative for a "
       "bowl."}}},
    {surface_command_pyramid,
     "Pyramid Effect",
     "This will create a pyramid effect.",
     1,
     {{"Brightness (1-99):", 1, 99, "20", "Brightness",
       "The brightness of the lighting effect.  The top face of the pyramid will be brighter, the bottom face will "
       "be darker."}}},
    {surface_command_split,
     "Split Effect",
     "This will create a split effect.",
     3,
     {{"Brightness/top (1-99):", 1, 99, "20", "Brightness/Top",
       "The brightness of the top edge, relative to the chosen color."},
      {"Darkness/middle (1-99):", 1, 99, "10", "Brightness/Middle",
       "The darkness of the center split, relative to the chosen color."},
      {"Darkness/bottom (1-99):", 1, 99, "30", "Brightness/Bottom",
       "The darkness of the bottom edge, relative to the chosen color."}}},
};

// The swap command of two colours (1-based, any order); 0 for none.
int swap_command_of(int a, int b) {
  // The table holds each pair once, smaller number first, so both orders are compared: 4 and 2
  // find the entry {2, 4}, command 11357. Two equal numbers match no entry and give 0.
  for (const SurfaceSwapCommand& s : surface_swap_commands)
    if ((s.first == a && s.second == b) || (s.first == b && s.second == a)) return s.command;
  return 0;
}

// The entries of colour n: image average, three copies, three swaps.
void color_entries_add(Menu& menu, int n, const char* average_text) {
  // Shared by the menu bar and the choosers' context menus, so both offer the same commands. For n
  // = 2 the ids are 11236 for the average, 11246, 11253 and 11254 for the copies, and 11353, 11356
  // and 11357 for the swaps.
  menu.item_add(average_text, surface_command_average[n - 1]);
  for (const SurfaceCopyCommand& c : surface_copy_commands) {
    if (c.target != n) continue;
    String text;
    text.format_set("Copy from color %d", c.source);
    menu.item_add(text.c_str(), c.command);
  }
  for (int other = 1; other <= 4; ++other) {
    if (other == n) continue;
    String text;
    // The fourth colour's swap with the first reads as the first's.
    text.format_set(n == 4 && other == 1 ? "Swap from color %d" : "Swap with color %d", other);
    menu.item_add(text.c_str(), swap_command_of(n, other));
  }
}

// A dialog of the tools: the size and the heading.
void tool_dialog_begin(Dialog& d, double width, double height, const char* heading) {
  d.size_chars_set(width, height);
  d.no_state_exchange = true;
  d.form.add_heading(heading);
}

// No limit is applied here, since surface_effect_apply clamps each strength to its effect's range.
// Text without a number gives 0.
int strength_of(EditboxControl* box) { return static_cast<int>(std::strtol(box->text().c_str(), nullptr, 10)); }

// The colour and strengths are written only after OK, so a cancelled dialog leaves the caller's
// values alone. effect must be a valid index into effect_forms; effect_run checks it beforehand.
bool effect_dialog_run(SurfaceEditor& editor, int effect, uint32_t& color, int strengths[3]) {
  const EffectForm& f = effect_forms[effect];
  Dialog d;
  tool_dialog_begin(d, effect_width_chars, effect_height_chars, f.heading);
  d.form.add_text(form_new_row, "Color:");
  auto* chooser = new ColorChooserControl();
  uint32_t clip = color_from_clipboard();
  // A colour on the clipboard takes precedence over the one passed in, which is used only when the
  // clipboard yields color_none.
  chooser->color_set(clip != color_none ? clip & color_max_drawable : color, color_set_no_history);
  d.form.add(chooser, 0);
  EditboxControl* boxes[3] = {};
  for (int i = 0; i < f.box_count; ++i) {
    const EffectBox& b = f.boxes[i];
    d.form.add_text(form_new_row, b.label);
    boxes[i] = d.form.add_edit(0);
    boxes[i]->incdec_set(b.low, b.high);
    boxes[i]->number_step = effect_box_step;
    boxes[i]->text_set(b.start);
    boxes[i]->balloon_help_set(b.title, b.balloon, nullptr, nullptr);
  }
  d.add_standard_buttons(dialog_buttons_keep_close);
  if (d.run_modal(&editor, f.caption) != dialog_result_ok) return false;
  color = chooser->color;
  // The boxes belong to the local dialog's form, so they are read before the function returns and
  // the dialog goes. Strengths past box_count keep what the caller put there.
  for (int i = 0; i < f.box_count; ++i) strengths[i] = strength_of(boxes[i]);
  return true;
}

bool adjust_dialog_run(SurfaceEditor& editor, bool& luminosity, double& lum, bool& saturation, double& sat) {
  Dialog d;
  tool_dialog_begin(d, adjust_width_chars, adjust_height_chars,
                    "This will adjust the surface's colors.  It does not affect the background image.");
  CheckboxControl* lum_check = d.form.add_checkbox(form_new_row, "Luminosity:");
  EditboxControl* lum_box = d.form.add_edit(0);
  CheckboxControl* sat_check = d.form.add_checkbox(form_new_row, "Saturation:");
  EditboxControl* sat_box = d.form.add_edit(0);
  for (EditboxControl* box : {lum_box, sat_box}) {
    box->max_length_set(adjust_box_chars);
    // Exactly 1 changes nothing, so setting a check without editing its number leaves the colours
    // as they are.
    box->text_set("1.0");
  }
  d.add_standard_buttons(dialog_buttons_keep_close);
  if (d.run_modal(&editor, "Adjust Colors") != dialog_result_ok) return false;
  luminosity = lum_check->is_checked();
  saturation = sat_check->is_checked();
  // Passed on unchecked: surface_colors_adjust leaves out a factor that is negative or not a
  // number, and uses one only if its check was set.
  lum = std::strtod(lum_box->text().c_str(), nullptr);
  sat = std::strtod(sat_box->text().c_str(), nullptr);
  return true;
}

}  // namespace

void SurfaceEditor::menus_build() {
  menus.clear();
  Menu* file = menu_bar_menu_add(menus, "&File", nullptr);
  file->item_add("Browse for stock texture", surface_command_stock_browse);
  file->item_add("Browse for image file", surface_command_file_browse);
  file->separator_add();
  file->item_add("Save and exit", surface_command_save);
  file->item_add("Cancel and exit", surface_command_cancel);
  Menu* color = menu_bar_menu_add(menus, "&Color", nullptr);
  color->item_add("Adjust colors", surface_command_adjust);
  color->item_add("Report average color", surface_command_average_report);
  color->separator_add();
  for (int n = 1; n <= 4; ++n) {
    String title;
    title.format_set("Color %d", n);
    // Each colour's entries go into a submenu of their own, filled in place through the reference.
    color_entries_add(*color->submenu_add(title.c_str(), nullptr, 0), n, "Set to average image color");
  }
  Menu* effect = menu_bar_menu_add(menus, "&Effect", nullptr);
  effect->item_add("&Cylinder", surface_command_cylinder);
  effect->item_add("&Dome", surface_command_dome);
  effect->item_add("&Pyramid", surface_command_pyramid);
  effect->item_add("&Split", surface_command_split);
  Menu* help = menu_bar_menu_add(menus, "&Help", nullptr);
  help->item_add("&Help", surface_command_help);
  // The window is given the address of the member list, not a copy made here, so the list has to
  // outlive its use as menu bar. The destructor detaches it for that reason.
  menu_bar_set(&menus);
}

void SurfaceEditor::context_menu_end_hook(Control* control, Menu& menu) {
  FormDialog::context_menu_end_hook(control, menu);
  // Only the four colour choosers get the extra entries; for any other control the row is 0 and
  // the menu stays as the base class left it.
  int n = color_row_of(control);
  if (!n) return;
  menu.separator_add();
  color_entries_add(menu, n, "Set to image average");
}

bool SurfaceEditor::tool_command(int id) {
  for (int n = 1; n <= 4; ++n)
    if (id == surface_command_average[n - 1]) {
      average_set(n);
      return true;
    }
  for (const SurfaceCopyCommand& c : surface_copy_commands)
    if (id == c.command) {
      // Source and target are rows 1-4: command 11246 puts colour 1 into row 2 and leaves row 1 as
      // it is.
      color_put(c.target, color_get(c.source));
      return true;
    }
  for (const SurfaceSwapCommand& s : surface_swap_commands)
    if (id == s.command) {
      // The choosers exchange their colours themselves, so no temporary is needed here. Rows count
      // from 1 and the array from 0.
      color_choosers[s.first - 1]->swap_with(*color_choosers[s.second - 1]);
      return true;
    }
  switch (id) {
    case surface_command_stock_browse: stock_browse(); return true;
    case surface_command_file_browse: file_browse(); return true;
    case surface_command_adjust: adjust_run(); return true;
    case surface_command_average_report: average_report_run(); return true;
    case surface_command_cylinder: effect_run(surface_effect_cylinder); return true;
    case surface_command_dome: effect_run(surface_effect_dome); return true;
    case surface_command_pyramid: effect_run(surface_effect_pyramid); return true;
    case surface_command_split: effect_run(surface_effect_split); return true;
    default: return false;
  }
}

void SurfaceEditor::average_set(int n) {
  uint32_t average = 0;
  // The sample's brightness: the box's value within its range.
  if (!surface_image_average(sample->surface, sample->surface.bright, average)) return;
  color_put(n, average);
}

void SurfaceEditor::stock_browse() {
  int current = stock_box->list.has_current() ? stock_box->selected_value() : -1;
  int chosen = stock_browser_run(this, current);
  // A negative index means nothing was chosen. The editor may have been destroyed while the
  // browser ran its own message loop, so is_alive comes before any further use of a member.
  if (chosen < 0 || !is_alive(this)) return;
  // Comes before select_by_id, which needs the entries; the list may never have been opened.
  stock_list_fill();
  // Both radio buttons are set by hand and silently, so no refresh runs while the new source is
  // only half chosen.
  stock_radio->check_set(true, check_set_silent);
  file_radio->check_set(false, check_set_silent);
  stock_box->select_by_id(chosen);
  // With type none the chosen texture would not show, so the type becomes tiled. Any other type is
  // the user's choice and stays.
  if (image_type_get() == surface_image_none) image_type_box->select_by_id(surface_image_tiled);
  preview_refresh();
}

void SurfaceEditor::file_browse() {
  // A replacement takes the place of the chooser's own dialog and has to put the path into
  // file_chooser itself, since only the yes or no comes back here.
  bool chosen = file_browser ? file_browser(*this) : file_chooser->browse(true);
  if (!chosen || !is_alive(this)) return;
  file_radio->check_set(true, check_set_silent);
  stock_radio->check_set(false, check_set_silent);
  if (image_type_get() == surface_image_none) image_type_box->select_by_id(surface_image_tiled);
  preview_refresh();
}

void SurfaceEditor::percent_toggle(EditboxControl* box) {
  // "25" becomes "25%" and a second press gives "25" again. The number is not converted, so 25
  // pixels turn into 25 percent.
  box->text_set(surface_percent_toggled(box->text()).c_str());
  preview_refresh();
}

void SurfaceEditor::adjust_run() {
  bool luminosity = false, saturation = false;
  double lum = 1.0, sat = 1.0;
  bool confirmed = adjust_dialog ? adjust_dialog(*this, luminosity, lum, saturation, sat)
                                 : adjust_dialog_run(*this, luminosity, lum, saturation, sat);
  if (!confirmed || !is_alive(this)) return;
  // A scratch surface that carries just the four colours into surface_colors_adjust; its other
  // fields are not read back.
  Surface s;
  s.color1 = color_get(1);
  s.color2 = color_get(2);
  s.color3 = color_get(3);
  s.color4 = color_get(4);
  surface_colors_adjust(s, luminosity, lum, saturation, sat);
  // Holds refreshes back until all four rows are written, so the sample is not built from a mix of
  // old and adjusted colours.
  loading = true;
  color_put(1, s.color1);
  color_put(2, s.color2);
  color_put(3, s.color3);
  color_put(4, s.color4);
  loading = false;
  preview_refresh();
}

void SurfaceEditor::average_report_run() {
  Color average(sample->surface.average_color());
  Dialog d;
  tool_dialog_begin(d, dialog_width_chars, dialog_height_chars, "This is the surface's average color.");
  d.form.add_text(form_new_row, "Color:");
  auto* chooser = new ColorChooserControl();
  // The chooser gets the masked colour, while the two text forms below come from the unmasked
  // average. It only displays: its value is not read after the dialog closes.
  chooser->color_set(average.value & color_max_drawable, color_set_no_history);
  d.form.add(chooser, 0);
  d.form.add_text(form_new_row, "HTML/hex:");
  d.form.add_text(0, average.html_text_get().c_str());
  d.form.add_text(form_new_row, "RGB:");
  d.form.add_text(0, average.rgb_text_get().c_str());
  d.add_standard_buttons(average_report_buttons);
  d.run_modal(this, "Average Color");
}

void SurfaceEditor::effect_run(int effect) {
  // Guards the index into effect_forms, both below and in effect_dialog_run.
  if (effect < surface_effect_cylinder || effect > surface_effect_split) return;
  uint32_t color = color_get(1);
  int strengths[3] = {0, 0, 0};
  // Presets the strengths, so a replacement dialog that only confirms still applies the usual
  // values: 20, 0, 0 for the cylinder and 20, 10, 30 for the split.
  for (int i = 0; i < effect_forms[effect].box_count; ++i)
    strengths[i] = std::atoi(effect_forms[effect].boxes[i].start);
  bool confirmed = effect_dialog ? effect_dialog(*this, effect, color, strengths)
                                 : effect_dialog_run(*this, effect, color, strengths);
  if (!confirmed || !is_alive(this)) return;
  Surface s;
  // Colours 3 and 4 are carried along, so a row the effect leaves alone gets its present colour
  // back.
  s.color3 = color_get(3);
  s.color4 = color_get(4);
  surface_effect_apply(s, effect, color, strengths);
  loading = true;
  color_type_box->select_by_id(s.ctype);
  // An effect sets the image type to none, so the refresh below also drops the sample's picture in
  // surface_store.
  image_type_box->select_by_id(s.itype);
  color_put(1, s.color1);
  color_put(2, s.color2);
  color_put(3, s.color3);
  color_put(4, s.color4);
  loading = false;
  // The change hooks skip the labels while loading is set, so the new colour type's labels are
  // written here.
  labels_update();
  preview_refresh();
}
