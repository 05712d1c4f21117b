// SurfaceEditor: the modal window in which the user edits the Surface of one
// skin element: its colour type and four colours, an optional image (a stock
// texture of the skin module or an image file) tiled, centred or stretched
// with its size, tile offsets and brightness, the colour tools (image
// average, copy, swap, adjust, average report) and four effects that compute
// a colour set. A live sample shows the surface as the framework paints it.
//
// run answers true and rewrites the caller's surface only when the window
// ends with OK ("OK" or "Save and exit"); Cancel or closing leave it as it
// was. The window keeps its placement, options and the image-file chooser's
// remembered paths in section "SurfaceEditorWindow" of the globals file.
//
// The value rules (size texts, which colours a colour type uses, the
// effects' colours, the colour adjustment) are free functions below, so
// they can be checked without a window. Main thread only.
#pragma once

#include <climits>
#include <cstdint>

#include "qx/core/string.h"
#include "qx/forms/dialog.h"
#include "qx/window/surface.h"

class ButtonControl;
class CheckboxControl;
class ColorChooserControl;
class ComboboxControl;
class EditboxControl;
class FileChooserControl;
class RadioControl;
class SurfaceControl;

// ---- names ----
constexpr const char* surface_editor_caption = "Surface Editor";
constexpr const char* surface_editor_help_topic = "surface editor";
constexpr const char* surface_editor_section = "SurfaceEditorWindow";
constexpr const char* surface_editor_position_key = "WindowPos";
constexpr const char* surface_editor_image_file_name = "ImageFile";
constexpr double surface_editor_width_chars = 85;
constexpr double surface_editor_height_chars = 38;
constexpr uint32_t surface_editor_style = 63;
constexpr double surface_editor_sample_scale = 1.4;
constexpr int surface_editor_sample_lines = 4;
// A click notification on the sample repaints its rectangle grown by this.
constexpr int surface_editor_sample_repaint_margin = 20;

// ---- commands ----
enum SurfaceEditorCommand : int {
  surface_command_save = 11021,
  surface_command_cancel = 11022,
  surface_command_help = 11377,
  surface_command_color_changed = 11472,
  surface_command_stock_browse = 11274,
  surface_command_file_browse = 1931,
  surface_command_percent_toggle = 11344,
  surface_command_adjust = 1935,
  surface_command_average_report = 11538,
  surface_command_cylinder = 1928,
  surface_command_dome = 1934,
  surface_command_pyramid = 1933,
  surface_command_split = 1932,
};
// "Set to image average" for colours 1-4.
constexpr int surface_command_average[4] = {11234, 11236, 11237, 11241};

// One copy command: the target colour takes the source colour (1-based).
struct SurfaceCopyCommand {
  int command;
  int target;
  int source;
};
constexpr SurfaceCopyCommand surface_copy_commands[12] = {
    {11242, 1, 2}, {11243, 1, 3}, {11244, 1, 4}, {11246, 2, 1}, {11253, 2, 3}, {11254, 2, 4},
    {11260, 3, 1}, {11262, 3, 2}, {11264, 3, 4}, {11266, 4, 1}, {11267, 4, 2}, {11270, 4, 3},
};
// One swap command: the two colours (1-based) exchange.
struct SurfaceSwapCommand {
  int command;
  int first;
  int second;
};
constexpr SurfaceSwapCommand surface_swap_commands[6] = {
    {11353, 1, 2}, {11354, 1, 3}, {11355, 1, 4}, {11356, 2, 3}, {11357, 2, 4}, {11358, 3, 4},
};

// ---- the colour-type and image-type boxes ----
struct SurfaceTypeEntry {
  const char* text;
  int32_t value;
};
constexpr int surface_color_type_count = 14;
extern const SurfaceTypeEntry surface_color_type_entries[surface_color_type_count];
constexpr int surface_image_type_count = 4;
extern const SurfaceTypeEntry surface_image_type_entries[surface_image_type_count];
// The label of colour row n (1-4) for the colour type ("Color 1 (top):");
// the solid colour's labels for a type outside 0-13.
const char* surface_color_label(int32_t color_type, int n);
// True when colour n (1-4) shows in the colour type.
bool surface_color_used(int32_t color_type, int n);

// ---- size texts ("Alter width:" / "Alter height:") ----
// The box text of a size and whether its check box is checked: "1.5*" for a
// factor, "25%" for -25, "120" for pixels; unchecked (empty text) when the
// size is not altered.
bool surface_size_text(int32_t value, bool is_factor, float factor, String& out);
// A size from the box text. Unchecked, "0" or a text without a number: not
// altered. "*" in the text: a factor, refused (not altered) unless it is a
// positive number within surface_size_factor_max. "%": the number clamped
// to 1-100 and negated. Otherwise pixels, clamped to 0-9999.
struct SurfaceSize {
  int32_t value = surface_size_unset;
  bool is_factor = false;
  float factor = 1.0f;
};
SurfaceSize surface_size_parse(const char* text, bool checked);
// The editor's ranges are the surface's own (qx/window/surface.h).
constexpr int32_t surface_size_pixels_max = surface_size_max;
constexpr double surface_size_factor_max = surface_factor_max;
constexpr int32_t surface_tile_offset_max = surface_offset_max;
// The pixel/percent toggle: every "%" removed, or one appended.
String surface_percent_toggled(const String& text);
// The shortest decimal text of a number ("1.0" for exactly 1).
String surface_number_text(double value, bool one_with_point);

// ---- effects and colour tools ----
enum SurfaceEffect : int { surface_effect_cylinder, surface_effect_dome, surface_effect_pyramid, surface_effect_split };
// The effect on the colour with its strengths (split: top, middle, bottom;
// the others use the first), each clamped to the effect's range: the four
// colours, the colour type and image type none.
void surface_effect_apply(Surface& surface, int effect, uint32_t color, const int strengths[3]);
// Each checked factor on all four colours (luminosity scales the HSL
// lightness, saturation the HSL saturation; exactly 1 changes nothing; a
// factor below 0 or not a number is left out).
void surface_colors_adjust(Surface& surface, bool luminosity, double luminosity_factor, bool saturation,
                           double saturation_factor);
// The picture's average colour with its lightness times the brightness;
// false without a picture.
bool surface_image_average(const Surface& surface, double brightness, uint32_t& out);

class SurfaceEditor : public FormDialog {
 public:
  SurfaceEditor();
  ~SurfaceEditor() override;

  // Modal over the parent for the surface; true (and the surface rewritten)
  // after OK.
  bool run(WindowBase* parent, Surface& surface, const char* name);
  // The controls from a surface (refreshes suppressed meanwhile).
  void surface_load(const Surface& surface);
  // A surface from the controls.
  void surface_store(Surface& surface);
  // The controls into the sample's surface, the sample repainted and the
  // dependent controls updated (nothing while loading).
  void preview_refresh();
  // Enables the controls after the colour type and image type.
  void dependents_update();
  // The colour rows' labels after the colour type.
  void labels_update();
  // The stock list's entries: one per texture, sorted, ids = indexes.
  void stock_list_fill();
  // The colour of row n (1-4), and setting it (refreshes).
  uint32_t color_get(int n);
  void color_put(int n, uint32_t color);
  int32_t color_type_get();
  int32_t image_type_get();

  // ---- the tools (surface_editor_tools.cpp) ----
  bool tool_command(int id);
  void average_set(int n);
  void stock_browse();
  void file_browse();
  void percent_toggle(EditboxControl* box);
  void adjust_run();
  void average_report_run();
  void effect_run(int effect);
  void menus_build();

  // ---- window operations ----
  bool on_command(int id, LPARAM source) override;
  bool button_pressed_hook(Control* button) override;
  bool command_hook(Control* control, int command) override;
  void check_changed_hook(Control* control, bool checked) override;
  void edit_changed_hook(Control* control, int code) override;
  void dropdown_changed_hook(Control* control, int code) override;
  void change_hook(Control* control, int code) override;
  void context_menu_end_hook(Control* control, Menu& menu) override;
  bool settings_exchange(int direction, int flags) override;
  void on_modal_start() override;

  // A script run once the window is open (tests drive it through it).
  static inline void (*opened_script)(SurfaceEditor& editor) = nullptr;
  // The file dialog (tests replace it): false when no file was chosen. The
  // texture browser is stock_browser_run's (stock_textures.h).
  static inline bool (*file_browser)(SurfaceEditor& editor) = nullptr;
  // The effect, adjust and report dialogs (tests replace them): true when
  // confirmed, the colour and strengths filled.
  static inline bool (*effect_dialog)(SurfaceEditor& editor, int effect, uint32_t& color, int strengths[3]) = nullptr;
  static inline bool (*adjust_dialog)(SurfaceEditor& editor, bool& luminosity, double& lum, bool& saturation,
                                      double& sat) = nullptr;

  // ---- controls (owned by the form) ----
  ComboboxControl* color_type_box = nullptr;
  Control* color_labels[4] = {};
  ColorChooserControl* color_choosers[4] = {};
  ButtonControl* average_buttons[4] = {};
  ComboboxControl* image_type_box = nullptr;
  RadioControl* stock_radio = nullptr;
  ComboboxControl* stock_box = nullptr;
  ButtonControl* stock_browse_button = nullptr;
  RadioControl* file_radio = nullptr;
  FileChooserControl* file_chooser = nullptr;
  CheckboxControl* width_check = nullptr;
  EditboxControl* width_box = nullptr;
  CheckboxControl* height_check = nullptr;
  EditboxControl* height_box = nullptr;
  EditboxControl* offset_x_box = nullptr;
  EditboxControl* offset_y_box = nullptr;
  EditboxControl* offset_d_box = nullptr;
  EditboxControl* brightness_box = nullptr;
  SurfaceControl* sample = nullptr;
  bool loading = false;
  bool stock_list_filled = false;
  Deque<Menu> menus;

 private:
  void build();
  void color_group_build();
  void image_group_build();
  EditboxControl* size_box_add(uint32_t row_flags, const char* check_text, const char* check_title, const char* check_balloon,
                               const char* box_title, const char* box_balloon, CheckboxControl*& check);
  int color_row_of(Control* control) const;
};
