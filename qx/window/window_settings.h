// The framework settings as the window system reads them.
//
// The values come from the settings store's table, which the window-system
// start builds and loads; the forms layer's settings start-up hands its
// accessors over (WindowSettingsStore below). Before the table
// holds a setting (no start yet), the window system reads the built-in
// defaults of the settings it uses (for example 100 "Antialias3" = 255, 64
// to 69 the caption-button glyphs 1, 20, 18, 19, 21, 25, 108 "NCAppearance"
// = 2); any other index reads as 0. Tests may install accessors of their
// own, which then answer every index.
#pragma once

#include <cstdint>

#include "qx/core/string.h"

struct WindowSettingsAccess {
  int (*int_get)(int index) = nullptr;
  double (*double_get)(int index) = nullptr;
  uint32_t (*flags_get)(int index) = nullptr;  // change flags of a setting
};

// Installs the accessors (null restores the built-in defaults); returns the
// ones installed before.
WindowSettingsAccess window_settings_access_set(const WindowSettingsAccess* access);

int window_setting_int(int index);
// While a render forces a value: window_setting_int answers it for that
// index (-1: none).
void window_setting_int_override(int index, int value);
bool window_setting_bool(int index);
double window_setting_double(int index);
uint32_t window_setting_flags(int index);

// Indices of the settings read by the window system.
enum WindowSettingIndex : int {
  setting_control_font_size = 1,
  setting_caption_font_size = 9,
  setting_caption_font_bold = 10,
  setting_caption_font_italics = 11,
  setting_caption_height = 12,
  setting_menubar_font_size = 14,
  setting_menubar_height = 17,
  setting_show_size_buttons = 23,
  setting_gap_factor = 26,
  setting_border_thickness = 28,
  setting_enhanced_borders = 30,
  setting_sizable_border_thickness = 34,
  setting_static_border_thickness = 35,
  setting_black_window_edge = 36,
  setting_large_caption_icon = 54,
  setting_ba_close = 64,
  setting_ba_minimize = 65,
  setting_ba_maximize = 66,
  setting_ba_unmaximize = 67,
  setting_ba_enlarge = 68,
  setting_ba_shrink = 69,
  setting_border_type_sizable = 95,
  setting_border_type_static = 96,
  setting_antialias3 = 100,
  setting_nc_appearance = 108,
  // The editbox's: SelectOnPaste, AutoIndent, TabDistanceFixed (characters),
  // TabDistanceVariable (inches), CaretWidth2 (units), LineSpacing.
  setting_select_on_paste = 22,
  setting_auto_indent = 84,
  setting_tab_distance_fixed = 93,
  setting_tab_distance_variable = 94,
  setting_caret_width = 101,
  setting_line_spacing = 116,
};

// The settings store beyond the numbers: what the window system reads and
// changes through the settings table's own functions (font faces and
// styles, the font size, the skin, saving). The forms layer's settings
// start-up fills it; until then each entry answers as the store does with an
// empty table (no face, plain styles, no change, nothing saved).
struct WindowSettingsStore {
  bool (*present)(int index) = nullptr;  // the table holds the setting
  int (*int_get)(int index) = nullptr;
  double (*double_get)(int index) = nullptr;
  uint32_t (*flags_get)(int index) = nullptr;
  void (*bool_set)(int index, bool value) = nullptr;  // written and broadcast
  bool (*reload)(int index) = nullptr;                // from settings.ini
  String (*control_font_face)() = nullptr;
  String (*caption_font_face)() = nullptr;
  String (*menubar_font_face)() = nullptr;
  String (*fixed_font_face)() = nullptr;
  int (*control_font_style)() = nullptr;
  int (*fixed_font_style)() = nullptr;
  int (*menubar_font_style)() = nullptr;
  int (*control_font_charset)() = nullptr;
  void (*control_font_size_set)(double points) = nullptr;
  void (*control_font_size_add)(double delta) = nullptr;
  void (*apply_default_fonts)() = nullptr;
  bool (*switch_to_skin)(const char* name) = nullptr;
  bool (*developer_flag)() = nullptr;  // the developer's own installation
  void (*save_all)() = nullptr;        // every value to settings.ini
  String (*menu_font_face)() = nullptr;     // popup menus
  double (*menu_font_size)() = nullptr;     // popup menus, in points
};

// Installs the store (null entries, or null, keep or restore the empty-table
// answers).
void window_settings_store_set(const WindowSettingsStore* store);
// The installed store; every entry is callable.
const WindowSettingsStore& window_settings_store();
