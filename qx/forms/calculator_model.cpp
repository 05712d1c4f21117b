// Calculator: the arithmetic over the display and the stack of pending
// entries (calculator.h).
#include <cmath>
#include <cstdint>

#include "qx/forms/calculator.h"
#include "qx/system/sound.h"

namespace {

bool is_binary_operator(int op) { return op >= calculator_add && op <= calculator_power; }

// A value the display can hold.
bool representable(double x) { return std::isfinite(x) && std::fabs(x) < calculator_magnitude_limit; }

}  // namespace

int calculator_precedence(int op) {
  switch (op) {
    case calculator_add:
    case calculator_subtract: return 1;
    case calculator_multiply:
    case calculator_divide: return 2;
    case calculator_power: return 3;
    case calculator_paren_open: return 0;
    default: return -1;
  }
}

bool Calculator::value_show(double x) {
  if (!representable(x)) {
    sound_play_error();
    return false;
  }
  display.text_set(calculator_format(x).c_str());
  display.deselect();
  display.caret_set(display.text_length(), true);
  entering = true;
  refresh();
  return true;
}

void Calculator::digit_type(int c) {
  if (fresh) {
    fresh = false;
    clear_entry();
  }
  if (!entering) {
    // A new positive number starts over what the display shows.
    display.text_set("");
    display.deselect();
    display.caret_set(display.mask.pivot, false);
  }
  display.type_char(c);
  entering = true;
  refresh();
}

void Calculator::operator_press(int op) {
  if (!is_binary_operator(op)) return;
  if (entering || pending.count == 0) {
    int precedence = calculator_precedence(op);
    while (pending.count > 0 && calculator_precedence(pending.last()->op) >= precedence) {
      if (pending.last()->op == calculator_paren_open || !reduce_step()) break;
    }
    pending.add(CalculatorEntry{op, value_get()});
  } else if (pending.last()->op == calculator_paren_open) {
    // Nothing typed since the parenthesis opened: its value is the operand.
    pending.add(CalculatorEntry{op, value_get()});
  } else {
    pending.last()->op = op;
  }
  operator_highlight(op);
  display_select();
  entering = false;
  refresh();
}

bool Calculator::reduce() {
  if (pending.count == 0) return false;
  CalculatorEntry top = *pending.last();
  if (!is_binary_operator(top.op)) {
    pending.remove_last();
    return true;
  }
  double left = top.value, right = value_get(), result = 0;
  switch (top.op) {
    case calculator_add: result = left + right; break;
    case calculator_subtract: result = left - right; break;
    case calculator_multiply: result = left * right; break;
    case calculator_divide:
      if (right == 0) {
        // The division is dropped; the display keeps its value.
        pending.remove_last();
        sound_play_error();
        entering = false;
        return false;
      }
      result = left / right;
      break;
    default: result = std::pow(left, right); break;
  }
  // A result the display cannot hold changes nothing (value_show sounds).
  if (!value_show(result)) return false;
  pending.remove_last();
  entering = false;
  return true;
}

// A refused division still takes its entry off the stack, so reducing goes
// on below it; only a result the display cannot hold stops the reducing.
bool Calculator::reduce_step() {
  const int before = pending.count;
  reduce();
  return pending.count < before;
}

void Calculator::evaluate() {
  while (pending.count > 0 && pending.last()->op != calculator_paren_open)
    if (!reduce_step()) break;
  operator_highlight(0);
  display_select();
  entering = false;
  refresh();
}

void Calculator::paren_open() {
  pending.add(CalculatorEntry{calculator_paren_open, value_get()});
  ++open_parens;
  clear_entry();
  operator_highlight(0);
}

void Calculator::paren_close() {
  bool open_on_stack = false;
  for (const CalculatorEntry& e : pending)
    if (e.op == calculator_paren_open) open_on_stack = true;
  if (open_parens <= 0 || !open_on_stack) {
    sound_play_error();
    return;
  }
  evaluate();
  if (pending.count > 0 && pending.last()->op == calculator_paren_open) {
    pending.remove_last();
    --open_parens;
  }
  // The entry below the parenthesis takes the parenthesised result.
  if (pending.count > 0) reduce();
  display_select();
  entering = false;
  refresh();
}

void Calculator::clear_all() {
  pending.clear();
  open_parens = 0;
  operator_highlight(0);
  clear_entry();
}

void Calculator::clear_entry() {
  display.text_set("0");
  display.deselect();
  display.caret_set(display.mask.pivot, true);
  entering = false;
  refresh();
}

void Calculator::function_apply(int id) {
  double x = value_get(), result = x;
  switch (id) {
    case calculator_square_root: result = std::sqrt(x); break;
    case calculator_ln: result = std::log(x); break;
    case calculator_square: result = x * x; break;
    case calculator_log10: result = std::log10(x); break;
    case calculator_sign: result = -x; break;
    case calculator_inverse:
      if (x == 0) {
        sound_play_error();
        return;
      }
      result = 1 / x;
      break;
    case calculator_factorial: {
      // Truncated to an integer; 18! and beyond do not fit the display and
      // a value past the int32 range has no integer part to take.
      if (x >= static_cast<double>(calculator_factorial_max + 1) || x < static_cast<double>(INT32_MIN)) {
        sound_play_error();
        return;
      }
      int32_t n = static_cast<int32_t>(x);
      int64_t product = 1;
      for (int32_t k = 2; k <= n; ++k) product *= k;
      result = static_cast<double>(product);
      break;
    }
    default: return;
  }
  value_show(result);
}

void Calculator::constant_set(double x) { value_show(x); }

void Calculator::backspace() {
  fresh = false;
  display.delete_char(true);
  refresh();
}

void Calculator::display_select() { display.select_all(true); }

void Calculator::operator_highlight(int op) {
  for (ButtonControl& b : buttons) {
    bool on = op != 0 && b.command_plain == op;
    b.highlight_set(on, 0);
    if (on)
      b.button_state |= button_highlight_face;
    else
      b.button_state &= ~button_highlight_face;
  }
}

void Calculator::refresh() {
  for (ButtonControl& b : buttons) {
    switch (b.command_plain) {
      case calculator_paren_open: b.enable(!entering || fresh); break;
      case calculator_paren_close: b.enable(open_parens > 0); break;
      case calculator_store: b.enable((flags & calculator_flag_store) != 0); break;
      default: break;
    }
  }
}
