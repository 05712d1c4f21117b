// The interface editor's "Skin" page and "Defaults" menu: the names and
// numbers of the element list, its buttons and menus, the element clipboard
// form, the Defaults confirmations and the button-scheme tables, and the
// seams through which tests answer the colour picker and the font picker.
// The operations themselves are InterfaceEditor members
// (skin_element_page*.cpp, interface_defaults*.cpp). Main thread only.
#pragma once

#include <cstdint>

#include "qx/core/string.h"

class WindowBase;
struct FontSpec;

// ---- the element page ----
constexpr const char* element_list_watermark = "Skin Elements";
constexpr const char* element_clipboard_prefix = "Quillox Surface\r\n";
// A clipboard text longer than this is no element's surface text.
constexpr int element_clipboard_limit = 4096;
constexpr double element_sample_scale = 1.25;
// A selection from a preview within this many ticks of the last is ignored.
constexpr uint32_t element_select_guard_ticks = 499;

enum ElementCommand : int {
  element_command_edit = 1051,
  element_command_copy = 1907,
  element_command_paste = 1908,
  element_command_reload = 1010,
  element_command_match_os = 1601,
  element_command_match_default = 1801,
  element_command_match_window_background = 1913,
  element_command_match_window_text = 1918,
  element_command_match_button_background = 1910,
  element_command_match_button_text = 1909,
  element_command_match_disabled_background = 1916,
  element_command_match_disabled_text = 1917,
  element_command_sample_double_click = 11240,
};

// The "Match ..." commands that copy another element, and that element.
struct ElementCopyFrom {
  int command;
  int source;
};
constexpr ElementCopyFrom element_copy_from_commands[6] = {
    {element_command_match_window_background, 0}, {element_command_match_window_text, 1},
    {element_command_match_button_background, 23}, {element_command_match_button_text, 24},
    {element_command_match_disabled_background, 8}, {element_command_match_disabled_text, 9},
};

// The list's events that edit the current entry (Enter, double click).
constexpr int element_list_event_enter = 4;
constexpr int element_list_event_double_click = 7;

// ---- the Defaults menu ----
// Every confirmation of the menu; it proceeds on the first button only.
constexpr uint32_t defaults_confirm_style = 0x2200004;
constexpr const char* all_defaults_title = "Load All Defaults";
constexpr const char* all_defaults_text =
    "This will overwrite all Quillox settings with their default values.\r\n\r\nDo you wish to proceed?";
constexpr const char* familiar_skin_title = "Load Familiar Skin";
constexpr const char* familiar_skin_text =
    "This will load a Skin that is designed to present a familiar user experience.  This will not alter the "
    "operating system's settings.\r\n\r\nProceed?";
constexpr const char* os_colors_title = "Load Operating System Colors";
constexpr const char* os_colors_text =
    "This will copy the operating system's color settings to Quillox.  It will not alter the operating "
    "system's settings.  However, please note that many Quillox skin elements have no operating system "
    "equivalent.\r\n\r\nProceed?";
constexpr const char* familiar_faces_vista = "Segoe UI,Calibri,Tahoma,Arial";
constexpr const char* familiar_faces_xp = "Tahoma,Verdana,Arial";
constexpr const char* familiar_faces_older = "MS Sans Serif,Tahoma,Arial";
constexpr const char* set_all_fonts_title = "Set All Fonts";
constexpr const char* set_all_fonts_text =
    "This will set the Control Font, Caption Font, Menu Bar Font, and Menu Font.";
constexpr int set_all_fonts_options = 124;

// The settings the Defaults menu writes.
constexpr int proportional_face_settings[4] = {0, 8, 56, 13};
constexpr int fixed_face_setting = 5;
constexpr int antialias_setting = 100;
constexpr int32_t antialias_auto = 255;
constexpr int32_t antialias_normal = 4;
constexpr int show_size_buttons_setting = 23;

struct QualityPreset {
  int command;
  bool enhanced_borders;   // 30
  bool no_menu_icons;      // 83
  bool no_button_icons;    // 86
  bool menu_slide;         // 111
  int32_t icon_quality;    // 102
  int32_t antialias;       // 100
};
constexpr QualityPreset quality_presets[3] = {
    {1924, true, false, false, true, 2, antialias_auto},
    {1925, true, false, false, true, 1, antialias_auto},
    {1926, false, true, true, false, 0, antialias_normal},
};

// Caption buttons: ShowSizeButtons, then glyphs of settings 64-69.
struct CaptionScheme {
  int command;
  bool size_buttons;
  int32_t glyphs[6];
};
constexpr int caption_glyph_first_setting = 64;
constexpr CaptionScheme caption_schemes[4] = {
    {1002, false, {1, 20, 18, 19, 21, 25}},
    {1003, true, {1, 31, 32, 25, 21, 25}},
    {1004, false, {3, 25, 21, 19, 8, 10}},
    {1005, false, {3, 10, 9, 19, 21, 25}},
};
// Scrollbar buttons: glyphs of settings 70-73.
struct ScrollbarScheme {
  int command;
  int32_t glyphs[4];
};
constexpr int scrollbar_glyph_first_setting = 70;
constexpr ScrollbarScheme scrollbar_schemes[5] = {
    {1006, {41, 37, 35, 39}}, {1007, {51, 47, 45, 49}}, {1008, {27, 23, 21, 25}},
    {1009, {73, 69, 67, 71}}, {1919, {59, 55, 53, 57}},
};

// ---- seams (null: the real pickers) ----
// The colour of a text element: true with the colour for Accept.
using ElementColorChooser = bool (*)(WindowBase* parent, const char* name, uint32_t& colour);
ElementColorChooser element_color_chooser_set(ElementColorChooser chooser);
// The face of "Set All Fonts": true with the face for Accept.
using AllFontsChooser = bool (*)(WindowBase* parent, FontSpec& spec, int options);
AllFontsChooser all_fonts_chooser_set(AllFontsChooser chooser);

// Tells every live top-level framework window that the interface defaults
// were restored (FormWindow::interface_defaults_restored).
void interface_defaults_announce();

// The clipboard form of a surface text.
String element_clipboard_form(const String& surface_text);
// The surface text a clipboard text stands for: the rest after the prefix,
// or a plain surface of a colour text; false for anything else (or a text
// over the limit).
bool element_surface_text_from_clipboard(const String& clipboard, String& out);
