// Balloon help as controls ask for it: the request a control fills, the
// hooks through which the balloon window (kept with the standard
// controls, which fill the table at start-up) shows and hides it, and the
// control side that builds a request from a control.
// Main thread only.
#pragma once

#include <climits>
#include <cstdint>

#include "qx/core/geometry.h"
#include "qx/core/string.h"
#include "qx/window/margins.h"

class Control;
class Picture;
class WindowBase;

// Flags of a request.
enum BalloonFlag : uint32_t {
  balloon_beside = 0x1,
  balloon_at_position = 0x2,
  balloon_no_padding = 0x4,
  balloon_at_once = 0x8,
  balloon_own_font = 0x10,
  balloon_style_bit = 0x20,
  balloon_stays_on_move = 0x40,
  balloon_anywhere = 0x80,
  balloon_in_monitor = 0x100,
  balloon_alternative_style = 0x200,
  balloon_inactive_owner = 0x400,
  balloon_view_fixed = 0x800,
  balloon_inside_balloon = 0x1000,
  balloon_centred = 0x2000,
};
// The flags a control's caller passes on.
constexpr uint32_t balloon_caller_flags = balloon_at_once | balloon_anywhere | balloon_inactive_owner;

// Balloon styles.
constexpr int32_t balloon_style_plain = 0;
constexpr int32_t balloon_style_tail = 1;
constexpr int32_t balloon_style_box = 2;
constexpr int32_t balloon_style_default = 3;

struct BalloonHelpRequest {
  String text;
  String title;
  String bottom_line;
  String side_note;
  WindowBase* owner_window = nullptr;
  Rect anchor{0, 0, -1, -1};  // screen
  // Unset (left and top INT_MAX, right and bottom INT_MIN): the anchor.
  Rect position{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  uint32_t flags = 0;
  int32_t style = balloon_style_default;
  Picture* icon_picture = nullptr;
  int32_t icon_glyph = 0;
  Control* owner_control = nullptr;
  int32_t charset = -1;
  Margins padding;
  int32_t fixed_height = 0;
  bool force = false;
  bool position_unset() const { return position.left == INT_MAX && position.right == INT_MIN; }
};

struct BalloonHelpHooks {
  bool (*show)(const BalloonHelpRequest& request) = nullptr;
  void (*hide)() = nullptr;
  // The timer step run at once (a request with balloon_at_once).
  void (*tick)() = nullptr;
  // The last-shown point forgotten.
  void (*anchor_reset)() = nullptr;
  bool (*is_shown)() = nullptr;
  // The request flags of the current balloon.
  uint32_t (*flags)() = nullptr;
};
extern BalloonHelpHooks balloon_help_hooks;

// Builds the control's request and offers it to the control and its
// owners, then the window, then shows it; true when shown or taken.
bool control_balloon_request(Control* control, uint32_t flags);
// When the control is armed and the point lies in it: its request.
bool control_balloon_try(Control* control, int x, int y);
