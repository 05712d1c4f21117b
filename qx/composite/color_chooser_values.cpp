// ColorChooserControl: the colour and its value forms, the history, the
// clipboard and the saved state (color_chooser.h).
#include "qx/composite/color_chooser.h"

#include <cctype>

#include "qx/system/settings_store.h"
#include "qx/window/color.h"
#include "qx/window/color_clipboard.h"

namespace {

constexpr uint32_t color_top_byte = 0xFF000000;
constexpr int hex_digits_max = 6;
constexpr int short_hex_digits = 3;
// Multiplying by 17 doubles a hex digit: 8 becomes 136, which is 0x88, and F becomes 255.
constexpr int short_hex_factor = 17;
constexpr int component_max = 255;

// Each component must be at most 255, or it would spill into the next one: 255, 128, 0 gives
// 0x0080FF.
uint32_t rgb_of(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

uint32_t color_chooser_parse_hex(const String& given) {
  String text = given;
  // Blanks go first so that a "#" behind them is still found as the first character.
  text.trim_left_whitespace();
  text.drop_prefix_char('#');
  int digits[hex_digits_max] = {0};
  int n = 0;
  // Reading stops at the first character that is no hex digit or after six digits; whatever
  // follows is ignored.
  while (n < hex_digits_max && n < text.length && hex_value(text.data[n]) >= 0) {
    digits[n] = hex_value(text.data[n]);
    ++n;
  }
  if (n == 0) return color_none;
  // Must come before the pairing below: "F80" means 255, 136, 0 here, while pairs would read it as
  // F8 and 0.
  if (n == short_hex_digits)
    return rgb_of(digits[0] * short_hex_factor, digits[1] * short_hex_factor, digits[2] * short_hex_factor);
  // Two digits a component; a component of one digit reads it alone.
  uint32_t parts[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    int first = 2 * i;
    if (first >= n) break;
    // Five digits such as "FF801" give 0xFF, 0x80 and a lone 1.
    parts[i] = first + 1 < n ? digits[first] * 16 + digits[first + 1] : digits[first];
  }
  return rgb_of(parts[0], parts[1], parts[2]);
}

uint32_t color_chooser_parse_rgb(const String& given) {
  uint32_t parts[3] = {0, 0, 0};
  int part = 0;
  bool digit_seen = false;
  // Runs one step past the end, where an added comma closes the last component. A text that
  // already ends in a comma thus has an empty component and is refused.
  for (int i = 0; i <= given.length; ++i) {
    char c = i < given.length ? given.data[i] : ',';
    // Blanks are skipped even inside a number, so "1 2,3,4" reads as 12, 3, 4.
    if (c == ' ' || c == '\t') continue;
    if (c >= '0' && c <= '9') {
      // Refuses a fourth number before it would be written past the array.
      if (part >= 3) return color_none;
      parts[part] = parts[part] * 10 + static_cast<uint32_t>(c - '0');
      // Checking after each digit also rules out overflow: the largest value ever reached is 255 *
      // 10 + 9 = 2559.
      if (parts[part] > component_max) return color_none;
      digit_seen = true;
      continue;
    }
    // Catches an empty component, as in "1,,3", and any other character, such as a minus sign.
    if (c != ',' || !digit_seen) return color_none;
    digit_seen = false;
    ++part;
  }
  if (part != 3) return color_none;
  return rgb_of(parts[0], parts[1], parts[2]);
}

// ---- the colour ----

bool ColorChooserControl::color_set(uint32_t value, uint32_t set_flags) {
  // Must run before the assignment, since it records the member color, which is still the old one.
  if (!(set_flags & color_set_no_history)) history_record();
  color = (value & color_top_byte) ? 0 : value;
  // False here means only that no refresh ran; the colour has been stored.
  if (set_flags & color_set_no_refresh) return false;
  return refresh();
}

void ColorChooserControl::swap_with(ColorChooserControl& other) {
  // Kept aside because the first color_set overwrites it.
  uint32_t mine = color;
  color_set(other.color, 0);
  other.color_set(mine, 0);
}

void ColorChooserControl::history_record() {
  for (int i = 0; i < history.count; ++i) {
    // Taking out an earlier entry keeps the list free of repeats: with A, B, C and current colour
    // B it becomes B, A, C. At most one can match, so the loop ends after the removal.
    if (*history.at(i) != color) continue;
    history.remove_at(i);
    break;
  }
  history.prepend(color);
  // The newest is in front, so an eleventh entry drops the oldest.
  if (history.count > color_history_max) history.truncate(color_history_max);
}

bool ColorChooserControl::undo() {
  if (history.count == 0) return false;
  // Copied out before the entry is removed.
  uint32_t previous = *history.at(0);
  history.remove_at(0);
  // Recording here would put the undone colour in front, and the next undo would bring it back
  // instead of going further.
  color_set(previous, color_set_no_history);
  return true;
}

// ---- clipboard ----

bool ColorChooserControl::copy() { return color_to_clipboard(color); }

bool ColorChooserControl::paste() {
  // Text that is no colour reads as color_none, which is stored as black.
  color_set(color_from_clipboard(), 0);
  return true;
}

// ---- value ----

void ColorChooserControl::value_get(Var& out) {
  switch (value_format) {
    case color_value_hex: out.string_set(Color(color).hex_text_get()); break;
    case color_value_rgb: out.string_set(Color(color).rgb_text_get()); break;
    // The cast cannot turn negative, as color stays below 0x1000000.
    default: out.int_set(static_cast<int32_t>(color)); break;
  }
}

// Compares numbers whatever value_format says, so default_value has to hold the colour as a
// number.
bool ColorChooserControl::value_is_default() { return default_value.to_uint32() == color; }

bool ColorChooserControl::value_set(const Var& value) {
  uint32_t c;
  switch (value_format) {
    case color_value_hex: c = color_chooser_parse_hex(value.to_string()); break;
    case color_value_rgb: c = color_chooser_parse_rgb(value.to_string()); break;
    default: c = value.to_uint32(); break;
  }
  // A value set this way leaves no undo step, posts no command and does not repaint.
  color_set(c, color_set_no_history | color_set_no_refresh);
  return true;
}

// ---- saved state ----

bool ColorChooserControl::state_load(SettingsStore& store) {
  // The name is the key in the store, so an unnamed control is neither saved nor loaded.
  if (name.is_empty()) return false;
  Var stored;
  // One method serves both directions. The colour is stored as a number whatever value_format is.
  if (store.writing) {
    stored.int_set(static_cast<int32_t>(color));
    store.exchange(name.c_str(), stored);
    return true;
  }
  // A missing entry leaves the default in place.
  stored = default_value;
  store.exchange(name.c_str(), stored);
  color_set(stored.to_uint32(), color_set_no_history | color_set_no_refresh);
  // Entries from before the load are dropped, so undo cannot go back past the loaded colour.
  history.clear();
  return true;
}
