// EditboxControl: the option setters (input type, password, fixed pitch,
// case, integer range) (editbox.h).
#include "qx/stdcontrols/editbox.h"

namespace {

// Bits each setter turns on.
constexpr uint32_t typed_input_options = editbox_no_encoding_conversion | editbox_no_character_map;
constexpr uint32_t typed_input_options2 = editbox2_no_calculator | editbox2_no_keypad_numbers;
constexpr uint32_t password_options = 0x41000000u | 0x80380000u;
constexpr uint32_t password_options2 = 0x48025u;
constexpr uint32_t integer_options = 0x80180000u;
constexpr uint32_t integer_options2 = 0x80103u;
constexpr int32_t number_mode_integer = 1;

}  // namespace

// Apart from the calendar bit, bits are only added here, so those of an earlier type stay set when
// another type or editbox_input_any is chosen later.
void EditboxControl::input_type_set(int type) {
  input_type = type;
  if (type == editbox_input_any) return;
  options2 &= ~editbox2_calendar_offered;
  options |= typed_input_options;
  if (type == editbox_input_digits || type == editbox_input_decimal) options |= editbox_no_case_conversion;
  if (type == editbox_input_letters || type == editbox_input_hex) options2 |= typed_input_options2;
  if (type == editbox_input_digits || type == editbox_input_hex || type == editbox_input_decimal)
    options2 |= editbox2_no_spell_check;
}

void EditboxControl::password_set() {
  layout.password = true;
  max_length_set(editbox_password_max_length);
  fixed_pitch_set(true);
  options |= password_options;
  options2 |= password_options2;
}

// Returns the previous state, which lets a caller restore it. An unchanged value skips the font
// and tab stop work.
bool EditboxControl::fixed_pitch_set(bool on) {
  bool was = (flags2 & control2_fixed_pitch) != 0;
  if (on == was) return was;
  if (on)
    flags2 |= control2_fixed_pitch;
  else
    flags2 &= ~control2_fixed_pitch;
  font_update();
  if (is_shown()) {
    tab_stops_update();
    invalidate();
  }
  return was;
}

void EditboxControl::upper_case_set(bool on) {
  if (!on) {
    // Only the upper case bit is cleared; editbox_no_case_conversion stays set.
    options &= ~editbox_upper_case;
    return;
  }
  options |= editbox_upper_case | editbox_no_case_conversion;
  // Upper and lower case exclude each other.
  options &= ~editbox_lower_case;
}

void EditboxControl::integer_range_set(double low, double high) {
  options |= integer_options;
  options2 |= integer_options2;
  number_min = low;
  number_max = high;
  // This is the same value as number_mode_decimal, so increment steps such a field with
  // decimal_stepped and clamps to the limits stored here. low must not exceed high, or std::clamp
  // is undefined.
  number_mode = number_mode_integer;
}
