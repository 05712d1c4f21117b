// Balloon help: one program-wide popup window that shows a control's help
// text near the mouse after a delay and hides it when the mouse moves
// away, after a timeout or on a press. A request is stored at once; a
// 200 ms callback timer decides when the balloon appears and goes.
// `balloon_help_install` fills the hooks of the controls, the popup menu,
// the input code, the caption buttons and the window-system shutdown.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "qx/controls/balloon_request.h"
#include "qx/stdcontrols/text_control.h"
#include "qx/stdcontrols/text_window.h"
#include "qx/window/font_spec.h"

// Settings the balloon reads.
enum BalloonSetting : int {
  setting_balloon_enabled = 18,
  setting_balloon_font_size = 19,
  setting_balloon_hide_on_move = 20,
  setting_balloon_use_timeout = 91,
  setting_balloon_timeout = 92,
  setting_balloon_delay = 105,
};
constexpr uint32_t balloon_timer_ms = 200;
constexpr uint32_t balloon_owner_settle_ms = 2000;
constexpr double balloon_width_screen_share = 0.75;
constexpr double balloon_width_chars = 67;

// Skin elements of the balloon's look.
constexpr int balloon_surface_element = 15;      // the body
constexpr int balloon_title_text_element = 16;   // title, bottom line and the icon glyph
constexpr int balloon_frame_element = 68;        // the outline of styles 1 and 2
constexpr int balloon_side_note_text_element = 83;

class BalloonHelpWindow : public TextWindow {
 public:
  BalloonHelpWindow();
  bool region_get(HRGN* region) override;
  void on_after_create() override;
  void paint_content(Canvas& canvas) override;
  // A balloon is as tall as its content: the text window's lower limit of
  // four lines does not apply.
  bool on_message(UINT message, WPARAM wparam, LPARAM lparam) override;

  // Makes, updates or deletes the title, bottom line and side note from
  // their texts (the title in the character set given, -1 the default).
  void lines_set(const String& title_text, const String& bottom_text, const String& side_text, int32_t charset);
  // The fonts of the text and the lines: the request's font record with
  // own_font, else the control font scaled by "BalloonHelpFontSize" (title
  // 1.2 times, bottom line and side note 0.9 times that).
  void fonts_apply(bool own_font, const FontSpec& record);
  // Sizes the window's content for its style and lays out the text, the
  // icon and the lines in it; the size the window needs.
  Size content_layout(int text_width_limit);

  int32_t balloon_style = balloon_style_tail;
  int32_t fixed_height = 0;
  // The request's inner margins, around the content.
  Margins padding;
  Picture* icon = nullptr;
  int32_t glyph = 0;
  // The tail's side and tip (window coordinates) of the last placement.
  bool tail_on_top = false;
  int32_t tail_x = 0;
  int32_t tail_height = 0;
  // The optional lines: made while their texts are not empty.
  std::unique_ptr<TextControl> title;
  std::unique_ptr<TextControl> bottom_line;
  std::unique_ptr<TextControl> side_note;
  // The icon's place in the last layout (empty without an icon).
  Rect icon_rect{0, 0, -1, -1};
};

bool balloon_help_show(const BalloonHelpRequest& request);
void balloon_help_hide();
bool balloon_help_is_shown();
BalloonHelpWindow* balloon_help_window_get();
WindowBase* balloon_help_window_owner_get();
Control* balloon_help_owner_get();
uint32_t balloon_help_flags_get();
void balloon_help_anchor_set();
void balloon_help_anchor_reset();
bool balloon_help_timer_active();
bool balloon_help_timer_stop();
void balloon_help_hide_if_overlapping(const Rect& screen_rect);
void balloon_help_destroy();
// Copies the font record that requests with balloon_own_font use.
void balloon_help_font_set(const FontSpec& record);
// Hides the balloon and applies the fonts again (after a setting change).
void balloon_help_refresh();
void balloon_help_owner_set(Control* control);
// Whether the cursor is inside the shown balloon.
bool balloon_help_mouse_inside();
// The timer's step (tests call it directly).
void balloon_help_tick();
// Places and shows the balloon window at once.
void balloon_window_show_at(BalloonHelpWindow& window, WindowBase* owner, const Rect& position, uint32_t flags);
// The text width limit of the balloon: min(0.75 x the primary monitor's
// width, 67 average characters).
int balloon_text_width_limit(WindowBase& window);
// A mouse move reached a window (its tick is the last movement).
void balloon_help_mouse_moved();

void balloon_help_install();
// The popup menu's balloon hide (MenuWindowHooks::balloon_hide) that the
// install puts in: hides the balloon before a popup of the window runs.
void balloon_help_menu_hide(WindowBase* window);
