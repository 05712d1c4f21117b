// Names and seams of window placement, saved positions and docking (the
// operations themselves are WindowBase's, declared in window_base.h): the
// maximise/dock kind bits, the saved-position text parser, the sound-event
// seam of maximising and minimising, and the character-unit seam of
// placements given in character units.
#pragma once

#include "qx/core/geometry.h"
#include "qx/core/string.h"

class WindowBase;

// Maximise kinds (the kind a window was maximised or docked with).
enum MaximizeKind : int {
  maximize_plain = 0x0,
  maximize_silent = 0x1,       // no sound
  dock_left_half = 0x2,
  dock_right_half = 0x4,
  dock_full_height = 0x8,      // keeps its horizontal extent
  dock_full_width = 0x10,      // keeps its vertical extent
  dock_kind_mask = 0x1E,
  maximize_request = 0x20,     // an ordinary request of a command
};

// Dock words of position_text_parse.
enum PositionDockWord : int {
  position_dock_none = 0,
  position_dock_max = 1,
  position_dock_left = 2,
  position_dock_right = 3,
  position_dock_horizontal = 4,
  position_dock_vertical = 5,
};

// The saved-position name used when none is given.
constexpr const char* window_position_key = "WindowPosition";
// The character units a failed saved position falls back to.
constexpr double placement_fallback_chars_x = 104;
constexpr double placement_fallback_chars_y = 24;

// Trims the text, reads an optional dock word ("max", "left", "right",
// "horizontal", "vertical", each followed by a blank) and four numbers
// joined by commas; false unless every number fits 32 bits, nothing
// follows, right >= left and bottom >= top.
bool position_text_parse(const String& text, Rect& r, int& dock);
// The maximise kind of a dock word (0 for none).
int position_dock_kind(int dock);

// Sound events of maximising and minimising ("Maximize", "RestoreDown",
// "Minimize", "RestoreUp"); null restores play_sound_event. Returns the
// previous function.
using WindowSoundFunction = bool (*)(const char* event);
WindowSoundFunction window_sound_function_set(WindowSoundFunction function);
bool window_sound_play(const char* event);

// The pixels of one character unit of a window: the control font's
// character width and the interface unit's height. Null restores the
// default (the average character width and height of the default GUI font).
using WindowCharUnitsFunction = Size (*)(WindowBase& window);
WindowCharUnitsFunction window_char_units_function_set(WindowCharUnitsFunction function);
Size window_char_units(WindowBase& window);

// Applies a window's transparency (percent 0-99) after the options were
// read; does nothing until the transparency code installs itself.
using WindowTransparencyFunction = void (*)(WindowBase& window);
WindowTransparencyFunction window_transparency_function_set(WindowTransparencyFunction function);
