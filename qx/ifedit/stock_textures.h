// Stock textures: the texture browser (StockTexturePicker), in which the
// user picks one of the skin module's textures from tiled samples, and the
// texture control (TextureControl, the form element "texture"), which holds
// a stock-texture index, shows that texture with its name and opens the
// browser.
//
// The browser lists the textures sorted by name ignoring case (ties by
// index), four samples to a row, the current one checked and scrolled into
// view. A press checks an option, a double click checks it and ends with
// OK, a letter jumps to the first name with it, the wheel scrolls. It keeps
// its placement in section "StockTexturePicker" of the globals file.
//
// Without the skin module the browser shows no options and texture controls
// show no picture. Main thread only.
#pragma once

#include <climits>
#include <cstdint>

#include "qx/composite/surface_control.h"
#include "qx/containers/deque.h"
#include "qx/containers/throng.h"
#include "qx/controls/button.h"
#include "qx/controls/control.h"
#include "qx/controls/radio.h"
#include "qx/forms/dialog.h"
#include "qx/window/surface.h"

class GroupboxControl;

// ---- names and numbers ----
constexpr const char* stock_picker_caption = "Texture Browser";
constexpr const char* stock_picker_section = "StockTexturePicker";
constexpr const char* stock_picker_position_key = "WindowPosition";
constexpr uint32_t stock_picker_style = 0x2003F;
constexpr double stock_picker_scale = 0.8;
constexpr double stock_picker_button_scale = 1.175;
constexpr double stock_option_sample_units = 7.0;
constexpr int stock_picker_per_row = 4;
constexpr int stock_command_usage = 11514;
// The answer when OK ended the browser without a checked option.
constexpr int32_t stock_picker_none = INT32_MIN;
constexpr int32_t stock_picker_cancelled = -1;

constexpr int texture_command_browse = 11298;
constexpr int texture_button_glyph = 31;
constexpr float texture_button_ratio = 0.9f;
// The framework key code the control takes like the Space key.
constexpr int texture_key_special = 0x10000008;
// The extra height, in inches of the window's resolution.
constexpr double texture_extra_inches = 0.3;
// Text lightness over a dark texture (component sum below the limit) and a
// light one.
constexpr int texture_text_sum_limit = 382;
constexpr int texture_text_light = 245;
constexpr int texture_text_dark = 50;
constexpr double texture_disabled_brightness = 0.9;

// The module's texture indexes in display order: by name ignoring case
// (a missing name counts as empty), ties by index.
void stock_texture_order(Throng<int>& out);
// The text colour over a texture of that average colour.
uint32_t texture_text_color(uint32_t average);

// One option of the browser: a tiled sample of the texture and a radio with
// its name; both carry the texture index as their identifier.
class StockTextureOption {
 public:
  SurfaceControl* sample = nullptr;  // owned by the browser's form
  RadioControl* label = nullptr;     // embedded in the sample
  int32_t index = -1;
  int32_t position = -1;  // display position
  String name;
};

class StockTexturePicker : public FormDialog {
 public:
  StockTexturePicker();
  // The chosen index; stock_picker_none after OK without a check, -1 when
  // cancelled.
  int32_t run(WindowBase* parent, int32_t current, const char* suffix = nullptr);

  // The option of a texture index (null outside).
  StockTextureOption* option_of(int32_t index);
  // The option at a display position (null outside).
  StockTextureOption* option_at(int position);
  // The checked option's index, or stock_picker_none.
  int32_t checked_index();
  void check(int32_t index);
  // A letter: the first option whose name starts with it is scrolled into
  // view (not checked); false when none does.
  bool letter_jump(int letter);
  // The option's sample scrolled into the group's view.
  void scroll_into_view(StockTextureOption* option);

  bool on_command(int id, LPARAM source) override;
  bool on_key(int key, int flags) override;
  bool control_key_hook(Control* control, int key, int modifiers) override;
  bool command_hook(Control* control, int command) override;
  void context_menu_end_hook(Control* control, Menu& menu) override;
  bool settings_exchange(int direction, int flags) override;
  void on_modal_start() override;
  bool on_mouse_wheel(const Point& screen_point, double steps, int flags) override;

  // A script run once the window is open (tests drive it through it).
  static inline void (*opened_script)(StockTexturePicker& picker) = nullptr;

  GroupboxControl* group = nullptr;
  Deque<StockTextureOption> options;  // by texture index
  Throng<int> order;                  // display position -> index
  int32_t current = -1;
  bool ok = false;
  int32_t jumped = -1;  // the last option a letter scrolled to (tests)

 private:
  void options_build();
  int32_t index_of_control(Control* control);
};

// The browser as the program runs it; tests replace it.
using StockBrowserRunner = int32_t (*)(WindowBase* parent, int32_t current);
StockBrowserRunner stock_browser_runner_set(StockBrowserRunner runner);
int32_t stock_browser_run(WindowBase* parent, int32_t current);

class TextureControl : public Control {
 public:
  TextureControl();
  TextureControl(const TextureControl&) = delete;
  TextureControl& operator=(const TextureControl&) = delete;
  ~TextureControl() override;

  void value_get(Var& out) override;
  bool value_is_default() override;
  bool value_set(const Var& value) override;
  int height_preferred_get(int available_width) override;
  // The preferred height plus 0.3 inch of the window's resolution.
  int height_fixed_get();
  void show_after(bool showing) override;
  void client_rect_calc() override;
  bool context_menu_entries_add(Control* requester, int x, int y) override;
  bool menu_command(int command) override;
  void activate() override { browse(); }
  void window_set_children() override;
  bool key_down(int key, int modifiers) override;
  bool mouse_left_click(int x, int y, int keys) override;
  void draw(Canvas& canvas) override;
  void subcontrols_register() override;
  bool button_pressed(Control* pressed) override;

  // The surface and text colour after the value (only while shown).
  virtual void refresh();
  // Runs the browser with the value; true when a texture was chosen.
  bool browse();

  int32_t value = 0;
  Surface surface;
  uint32_t text_color = 0;
  ButtonControl button;
};

// The form element "texture"'s maker: a new TextureControl.
Control* texture_control_make();
// Registers the texture control as the form element "texture".
void stock_textures_install();
