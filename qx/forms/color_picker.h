// ColorPicker: the framework's colour picker tool window. One colour is
// chosen through a hue/saturation map (one shared 100 x 100 image per
// process), a luminosity scroll bar, Red/Green/Blue and Hue/Saturation/
// Luminosity number boxes (0-255), an "HTML code" box, the list of common
// colours and an undo history of at most 100 colours. Accept hands the
// colour back to the opener; Cancel and the close box do not.
//
// Opened from the Interface menu (no opener waiting: Accept disabled), by
// the colour chooser controls (placed over the control, the colour in and
// the accepted colour out). Settings: section "ColorPicker" of globals.ini,
// the base window options, the control states and "ClientX" (the client
// width when the window closed). Main thread only.
#pragma once

#include <climits>
#include <cstdint>

#include "qx/containers/throng.h"
#include "qx/controls/button.h"
#include "qx/controls/plain_control.h"
#include "qx/controls/scrollbar.h"
#include "qx/forms/tool_window.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/image_control.h"
#include "qx/stdcontrols/text_control.h"

class ColorPicker;
class DIB_Image;

// The names of the window.
constexpr const char* color_picker_caption = "Color Picker";
constexpr const char* color_picker_help_topic = "color picker";
constexpr const char* color_picker_section = "ColorPicker";
constexpr const char* color_picker_client_x_key = "ClientX";
constexpr const char* color_picker_picture_name = "Color";
constexpr const char* color_picker_common_text = "Common Colors";

// The opener's flags: bit 0, no opener waits for the colour (Accept
// disabled, the plain captioned style).
constexpr int color_picker_flag_no_opener = 0x1;
constexpr uint32_t color_picker_style_plain = 59;
constexpr uint32_t color_picker_style_owned = 131131;
// Flags of color_set: no history record.
constexpr int color_picker_no_history = 0x1;

// The window's width in character widths.
constexpr double color_picker_width_chars = 98.8;
// The map's side in pixels, the history's length, the map's deaf time after
// the layout was built (ms) and the position that means "at the end".
constexpr int color_map_side = 100;
constexpr int color_history_limit = 100;
constexpr uint32_t color_map_deaf_ms = 399;
constexpr int color_history_end = INT_MAX;

// Commands.
constexpr int color_picker_command_accept = 11021;
constexpr int color_picker_command_cancel = 11022;
constexpr int color_picker_command_paste = 11089;
constexpr int color_picker_command_undo = 11222;
constexpr int color_picker_command_help = 11377;
constexpr int color_picker_command_copy_build = 11393;
constexpr const char* color_picker_build_format = "RGB32_BUILD(%d,%d,%d)";

// The shared hue/saturation image: pixel (x, y) = HSL(x / 99, (99 - y) / 99,
// 0.5), made on first use. bound is the map control showing it now (null:
// none); a closing picker releases its binding.
DIB_Image& color_map_image();
class ColorMapControl;
ColorMapControl*& color_map_binding();

// The map: picks with the left button while held.
class ColorMapControl : public ImageControl {
 public:
  DIB_Image* image_dib() override { return &color_map_image(); }
  bool mouse_left_down(int x, int y, int keys) override;
  bool mouse_move(int x, int y, int keys) override;
  bool mouse_left_up(int x, int y, int keys) override;
  void draw(Canvas& canvas) override;
  // Where the marker of the picker's colour sits (window pixels).
  Point marker_point();
  ColorPicker* picker = nullptr;
};

// The swatch of the current colour.
class ColorPreviewControl : public PlainControl {
 public:
  ColorPreviewControl();
  void draw(Canvas& canvas) override;
  int height_preferred_get(int available_width) override;
  uint32_t color = 0;
};

// The "HTML code: " box; its Paste button pastes a colour into the picker.
class ColorHexBox : public EditboxControl {
 public:
  bool menu_command(int command) override;
  ColorPicker* picker = nullptr;
};

// The luminosity gradient beside the scroll bar: lightness 255 at the top
// to 0 at the bottom for the current hue and saturation.
class LuminosityGradientControl : public DibImageControl {
 public:
  void gradient_set(int hue, int saturation);
};

class ColorPicker : public ToolWindow {
 public:
  ColorPicker();
  ~ColorPicker() override;

  // Flags, width, caption, owner, creation (style by flag bit 0), refresh.
  bool setup(WindowBase* parent, int flags_given);
  // Brings the window to the front when hidden or minimised, runs its
  // loop; answers accepted.
  bool picker_run();

  // ---- the model ----
  // Ignored above 0xFFFFFF or for the current colour; else the core update.
  void color_set(uint32_t value, int set_flags);
  // The core update (see the source), guarded by busy.
  void color_update(uint32_t value, int set_flags);
  void history_record();
  bool undo();
  // The colour of the map point (window pixels); false outside the map.
  bool map_pick(int x, int y, int set_flags);
  // The clipboard's colour; false when it holds none.
  bool paste_color();
  bool build_text_copy();
  void refresh();

  // ---- the field handlers ----
  void rgb_changed();
  void hsl_changed();
  void hex_changed();
  void luminosity_scrolled(int value);
  void common_chosen();

  // ---- the window ----
  void on_after_create() override;
  int arrange() override;
  void position_restore() override;
  bool on_command(int id, LPARAM source) override;
  // Escape (no modifier, nothing captured) cancels as the Cancel button does.
  bool key_first(int key, int key_flags) override;
  void editbox_changed(Control* editbox) override;
  void edit_changed_hook(Control* control, int code) override;
  void control_scrolled(Control* control, int amount) override;
  bool maximize_button_shown() override { return false; }
  void own_options_exchange(SettingsStore& store) override;
  void closing_hook() override;

  // A stand-in told after every refresh (a colour control waiting without
  // a modal loop); may change accepted at the end of run.
  struct Notification {
    virtual ~Notification() = default;
    virtual void colour_changed(ColorPicker& picker) {}
    virtual void ended(ColorPicker& picker) {}
  };

  // ---- fields ----
  uint32_t color = 0;
  int32_t flags = 0;
  bool accepted = false;
  Throng<uint32_t> history;
  int32_t history_pos = color_history_end;
  bool busy = false;
  bool tracking = false;
  uint32_t opened_at = 0;
  String subject;
  int32_t client_x = 0;
  Notification* notification = nullptr;
  // The fields a change leaves as the user typed them (skip_*).
  int32_t skip_fields = 0;
  static constexpr int32_t skip_rgb = 0x1;
  static constexpr int32_t skip_hsl = 0x2;
  static constexpr int32_t skip_hex = 0x4;

  ColorMapControl map;
  ScrollbarControl luminosity_bar;
  LuminosityGradientControl gradient;
  TextControl labels[6];
  EditboxControl fields[6];  // red, green, blue, hue, saturation, luminosity
  TextControl hex_label;
  ColorHexBox hex_box;
  ComboboxControl common;
  ColorPreviewControl preview;
  ButtonControl accept_button;
  ButtonControl cancel_button;
  ButtonControl undo_button;
  ButtonControl help_button;

 private:
  void controls_build();
  void field_write(int index, int value);
  void fields_write(bool rgb, bool hsl, bool hex);
  int field_value(int index);
  int history_clamped_pos() const;
};

// The indexes of the number boxes.
enum ColorPickerField : int {
  color_field_red = 0,
  color_field_green = 1,
  color_field_blue = 2,
  color_field_hue = 3,
  color_field_saturation = 4,
  color_field_luminosity = 5,
};

// Opens the picker over the parent with the colour and flags; true with
// the colour written back when it ended by Accept.
bool choose_color(WindowBase* parent, uint32_t& colour, int flags);
// The Interface menu's entry: colour 0, the flags given.
void color_picker_interface_run(WindowBase* parent, int flags);
// The colour chooser's entry: placed over the rectangle (screen), colour
// in and, after Accept, out.
bool color_picker_chooser_run(WindowBase* parent, const Rect& placement, uint32_t& colour);
// Fills the colour picker's and the character map's plug points.
void color_picker_install();
