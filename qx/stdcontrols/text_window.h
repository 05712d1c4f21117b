// TextWindow: a long read-only text in a form window whose client is one
// text control, with an optional row of feature buttons (Copy, Print, Save
// As, Exit and the menu button). It runs modally (text_window_show) or
// stays open (text_view_show with flag 2); the command of a feature button
// becomes its result.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "qx/controls/button.h"
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/box_text_control.h"
#include "qx/window/glyphs.h"

// Options of TextWindow::setup.
enum TextWindowOption : uint32_t {
  text_window_keep_open = 0x2,
  text_window_path = 0x4,
  text_window_centred = 0x8,
  text_window_control_flag_1000 = 0x10,
  text_window_no_wrap = 0x20,
  text_window_control_flag_10 = 0x40,
  text_window_print_button = 0x80,
  text_window_save_button = 0x100,
  text_window_copy_button = 0x400,
  text_window_exit_button = 0x800,
  text_window_any_button = 0xD80,
  text_window_utf16 = 0x2000,
  text_window_activate = 0x4000,
  text_window_plain_control = 0x8000,
};

// Commands of the text window.
constexpr int text_command_print = 11467;
constexpr int text_command_save_as = 11394;
constexpr int text_command_exit = 11140;
constexpr int text_command_menu = 11214;
constexpr int text_command_external = 11420;
constexpr int text_command_select_all = 11184;
constexpr int text_command_speak = 11407;
constexpr int text_menu_glyph = glyph_menu;
constexpr int text_buttons_per_row = 20;
// The commands the text control's own menu answers.
constexpr int text_control_commands[] = {11006, 11173, 11182, 11184, 11214, 11219,
                                         11380, 11394, 11407, 11467};

// The window's text: keys and left presses go to the window, right presses
// do nothing.
class TextWindowText : public BoxTextControl {
 public:
  // Tab positions of the caller's own (in pixels); 0 keeps the settings'.
  double fixed_tab_distance = 0;
  void tab_stops_update() override;
  bool mouse_right_down(int x, int y, int keys) override { return true; }
  bool mouse_right_up(int x, int y, int keys) override { return true; }
  bool mouse_right_click(int x, int y, int keys) override { return true; }
};

class TextWindow : public FormWindow {
 public:
  TextWindow();
  ~TextWindow() override;

  // Stores the options, sets the text (FF FE first, or option 0x2000:
  // UTF-16) and the caption, adds the buttons and creates and shows the
  // window.
  void setup(WindowBase* owner_window, const char* caption_text, const String& text, uint32_t options);
  int run() override;
  ButtonControl* feature_button_add(const char* caption, int command, const char* balloon, Picture* picture,
                                    const char* key_hint);
  int feature_row_count() const;
  int feature_rows_height();
  int min_text_height();
  // The size from the text, the buttons and the work area.
  void size_auto();
  // Writes the text (FF FE first for UTF-16) to a temporary ".txt" file and
  // opens it with its program.
  bool external_editor_open();

  int arrange() override;
  void on_after_create() override;
  bool on_command(int id, LPARAM source) override;
  bool button_pressed_hook(Control* button) override;
  // Every proposed window rectangle keeps at least four text lines.
  bool on_message(UINT message, WPARAM wparam, LPARAM lparam) override;

  TextWindowText text_control;
  uint32_t options = 0;
  int32_t buttons_per_row = text_buttons_per_row;
  std::vector<std::unique_ptr<ButtonControl>> feature_buttons;
  int32_t result = 0;
  // The file last written by external_editor_open.
  String external_path_w;
};

int text_window_show(TextWindow& window, WindowBase* owner, const char* caption, const String& text,
                     uint32_t options);
// Null for an empty text; with option 2 the open window (the caller owns
// it), else the window runs, is deleted and null comes back.
TextWindow* text_view_show(WindowBase* owner, const char* caption, const String& text, Picture* picture,
                           uint32_t options);
