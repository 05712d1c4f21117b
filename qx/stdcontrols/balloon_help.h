// Balloon help: one program-wide popup window that shows a control's help
// text near the mouse after a delay and hides it when the mouse moves
// away, after a timeout or on a press. A request is stored at once; a
// 200 ms callback timer decides when the balloon appears and goes.
// `balloon_help_install` fills the hooks of the controls, the popup menu,
// the input code, the caption buttons and the window-system shutdown.
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/controls/balloon_request.h"
#include "qx/stdcontrols/text_window.h"

// Settings the balloon reads.
enum BalloonSetting : int {
  setting_balloon_enabled = 18,
  setting_balloon_hide_on_move = 20,
  setting_balloon_use_timeout = 91,
  setting_balloon_timeout = 92,
  setting_balloon_delay = 105,
};
constexpr uint32_t balloon_timer_ms = 200;
constexpr uint32_t balloon_owner_settle_ms = 2000;
constexpr double balloon_width_screen_share = 0.75;
constexpr double balloon_width_chars = 67;

class BalloonHelpWindow : public TextWindow {
 public:
  BalloonHelpWindow();
  bool region_get(HRGN* region) override;
  void on_after_create() override;

  int32_t balloon_style = balloon_style_tail;
  int32_t fixed_height = 0;
  Picture* icon = nullptr;
  int32_t glyph = 0;
  // The tail's side and tip (window coordinates) of the last placement.
  bool tail_on_top = false;
  int32_t tail_x = 0;
  int32_t tail_height = 0;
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
