// Jumping to a line or a character offset of an edit box (Ctrl+J and
// Ctrl+Shift+J): the number asked in the number input dialog until it fits.
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/editbox.h"

namespace {

int decimal_digits(int n) {
  int digits = 1;
  for (; n >= 10; n /= 10) ++digits;
  return digits;
}

// What one jump asks and how it reports a number out of range.
struct JumpQuestion {
  const char* title;
  const char* prompt;  // %s: the count grouped
  const char* label;
  const char* out_of_range;  // %d: the count
};

const JumpQuestion line_question = {"Jump To Line", "Enter the line number (1-%s) to jump to.", "Line:",
                                    "The line number must be between 1 and %d."};
const JumpQuestion offset_question = {"Jump To Offset", "Enter the character offset (1-%s) to jump to.", "Offset:",
                                      "The offset must be between 1 and %d."};

// Asks until the answer lies in 1..count; false when cancelled or the box
// went away meanwhile.
bool jump_number_ask(EditboxControl& box, const JumpQuestion& q, int count, int& value) {
  NumberAskRequest request;
  request.title = String(q.title);
  request.message = String::from_format(q.prompt, String::from_int64_grouped(count).c_str());
  request.label = String(q.label);
  request.minimum = 1;
  request.maximum = count;
  request.max_length = decimal_digits(count);
  request.flags = number_ask_jump_flags;
  request.width_chars = number_ask_jump_width;
  request.height_chars = number_ask_jump_height;
  for (;;) {
    bool answered = dialog_number_ask(box.window, request, value);
    if (!answered || !control_is_alive(&box)) return false;
    if (value >= 1 && value <= count) return true;
    WindowBase::error_show_format(box.window, nullptr, q.out_of_range, count);
    if (!control_is_alive(&box)) return false;
  }
}

}  // namespace

bool EditboxControl::jump_to_line_dialog() {
  if (!window || !is_multi_line() || (options & editbox_display_only) || !is_visible_enabled()) return false;
  int lines = last_line() + 1;
  if (lines <= 1) return false;
  int value = caret_line_get() + 1;
  if (!jump_number_ask(*this, line_question, lines, value)) return true;
  caret_to_line(value - 1, 0);
  focus_set(true);
  return true;
}

bool EditboxControl::jump_to_offset_dialog() {
  if (!window || !is_multi_line() || (options & editbox_display_only) || !is_visible_enabled()) return false;
  int length = text_length();
  if (length == 0) return false;
  int value = caret + 1;
  if (!jump_number_ask(*this, offset_question, length, value)) return true;
  caret_set(value - 1, true);
  focus_set(true);
  return true;
}
