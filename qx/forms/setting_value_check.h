// Checks of setting values read from outside files: skin files and exported
// settings files come from anywhere, so every value they hold is checked
// before it is stored. The program's own settings.ini is not checked here:
// it is the store itself.
//
// A value passes when its text is a value of the setting's type (a boolean
// word, a whole number, a finite number; any text for a text setting) and,
// for an enciphered setting, when it deciphers. Numbers are then clamped:
// ranged settings to their minimum and maximum, other numeric settings to
// the range of the control their settings page binds them to (an edit
// box's "incdec" bounds, a scroll bar's "min"/"max", 0-100 by default, a
// fraction of that unless the setting is shown unscaled).
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/core/string.h"
#include "qx/core/var.h"

struct Quillox_Setting;

// A skin or settings file larger than this is refused as unreadable.
constexpr int64_t outside_settings_file_limit = 4 * 1024 * 1024;

// The range of the setting's page control, in the setting's own units
// (milliseconds for a setting kept in milliseconds); false when its page
// binds it to no ranged control.
bool setting_control_range(const Quillox_Setting* setting, double& low, double& high);

// Decodes the stored text (deciphered, unescaped) and checks it; true with
// the value to store in `out`, false when the setting is to keep its value.
bool outside_setting_value(const Quillox_Setting* setting, const String& stored_text, Var& out);

// True when the file (UTF-16 path) is no larger than the limit above.
bool outside_settings_file_size_ok(const String& path_w);
