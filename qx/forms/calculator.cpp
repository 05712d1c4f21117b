// Calculator: construction, the keypad and menus, opening, the commands and
// keys, the settings and the openers (calculator.h). The arithmetic is in
// calculator_model.cpp, the display in calculator_display.cpp.
#include "qx/forms/calculator.h"

#include <algorithm>
#include <cstring>

#include "qx/controls/arrange_rows.h"
#include "qx/controls/caption_markup.h"
#include "qx/stdcontrols/editbox_commands.h"
#include "qx/stdcontrols/editbox_tool_requests.h"
#include "qx/stdcontrols/table_menu_glyphs.h"
#include "qx/system/settings_store.h"
#include "qx/window/interface_commands.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/menu_bar.h"
#include "qx/window/stock_pictures.h"

namespace {

// Framework glyphs of the operator buttons.
constexpr int glyph_multiply = 1;
constexpr int glyph_add = 2;
constexpr int glyph_subtract = 3;
constexpr int glyph_backspace = 33;
constexpr int glyph_divide = 65;
constexpr int glyph_square_root = 75;

// Exit (the Edit menu hands the edit box's copy, paste and undo commands
// to the display).
constexpr int command_exit_calculator = 11022;

// One key of the pad. buttons_build pairs entry i with buttons[i], and arrange lays them out in
// that order, so moving an entry moves the key on screen.
struct KeypadButton {
  int command;
  const char* text;  // null: the glyph
  int glyph;
  const char* balloon;
};

// Rows of five, left to right.
constexpr KeypadButton keypad[calculator_button_count] = {
    {calculator_store, "Store", 0, "Store the result and close"},
    {calculator_clear, "C", 0, "Reset the calculator's state"},
    {calculator_clear_entry, "CE", 0, "Clear sub-expression"},
    {calculator_factorial, "x!", 0, "Factorial"},
    {calculator_inverse, "1/x", 0, "Inverse"},
    {calculator_digit_1 + 6, "7", 0, nullptr},
    {calculator_digit_1 + 7, "8", 0, nullptr},
    {calculator_digit_1 + 8, "9", 0, nullptr},
    {calculator_add, nullptr, glyph_add, "Add"},
    {calculator_square_root, nullptr, glyph_square_root, "Square root"},
    {calculator_digit_1 + 3, "4", 0, nullptr},
    {calculator_digit_1 + 4, "5", 0, nullptr},
    {calculator_digit_1 + 5, "6", 0, nullptr},
    {calculator_subtract, nullptr, glyph_subtract, "Subtract"},
    {calculator_square, "x\\F2", 0, "Square"},
    {calculator_digit_1, "1", 0, nullptr},
    {calculator_digit_1 + 1, "2", 0, nullptr},
    {calculator_digit_1 + 2, "3", 0, nullptr},
    {calculator_multiply, nullptr, glyph_multiply, "Multiply"},
    {calculator_power, "x\\Fy", 0, "Exponential"},
    {calculator_digit_0, "0", 0, nullptr},
    {calculator_point, ".", 0, "Decimal point"},
    {calculator_equals, "=", 0, "Calculate result"},
    {calculator_divide, nullptr, glyph_divide, "Divide"},
    {calculator_log10, "log x", 0, "Logarithm (base 10)"},
    {calculator_sign, "+/-", 0, "Toggle sign"},
    {calculator_paren_open, "(", 0, "Begin sub-expression"},
    {calculator_paren_close, ")", 0, "End sub-expression"},
    {calculator_backspace, nullptr, glyph_backspace, "Backspace"},
    {calculator_ln, "ln x", 0, "Natural logarithm"},
};

// Pairs a key with the command it runs. control_key_hook searches display_keys for keys typed in
// the display, and accelerators_build registers window_keys for the whole window; an operator key
// has to be in both to work in both places.
struct KeyCommand {
  int key;
  int command;
};

// The display's keys (characters and the numeric pad's operators).
constexpr KeyCommand display_keys[] = {
    {key_enter, calculator_equals},
    {'=', calculator_equals},
    {'(', calculator_paren_open},
    {')', calculator_paren_close},
    {'*', calculator_multiply},
    {'+', calculator_add},
    {'-', calculator_subtract},
    {'.', calculator_point},
    {'/', calculator_divide},
    {'^', calculator_power},
    {key_keypad_plus, calculator_add},
    {key_keypad_minus, calculator_subtract},
    {key_code_base + 0x23, calculator_multiply},
    {key_code_base + 0x24, calculator_divide},
    {key_code_base + 0x25, calculator_point},
};

// The window's accelerators.
constexpr KeyCommand window_keys[] = {
    {key_f4, calculator_clear},         {key_f5, calculator_clear_entry},   {key_f6, calculator_paren_open},
    {key_f7, calculator_paren_close},   {key_code_base + 0x12, calculator_convert_units},
    {key_enter, calculator_equals},     {'+', calculator_add},              {'-', calculator_subtract},
    {'*', calculator_multiply},         {'/', calculator_divide},           {'=', calculator_equals},
    {'^', calculator_power},            {'(', calculator_paren_open},       {')', calculator_paren_close},
};

// Relies on the ids of the ten digits and the point lying in one unbroken range from
// calculator_digit_1 to calculator_point.
bool is_digit_command(int id) { return id >= calculator_digit_1 && id <= calculator_point; }

// The character a digit or point command types.
int digit_command_char(int id) {
  // Zero and the point are picked out first because they don't follow the counting rule below,
  // where calculator_digit_1 + 6 gives '7'.
  if (id == calculator_digit_0) return '0';
  if (id == calculator_point) return '.';
  return '1' + (id - calculator_digit_1);
}

}  // namespace

// Only the icon and the display's link back are set here; the controls and menus wait for
// on_after_create, when there is a window to put them on.
Calculator::Calculator() : ToolWindow(calculator_caption, calculator_help_topic, calculator_section) {
  icon_set(stock_picture_named(calculator_picture_name));
  display.calculator = this;
}

// The display, the buttons and the menus are members and are destroyed before the base class. They
// are unhooked here so that the window doesn't keep pointers to them while its own destructor
// runs.
Calculator::~Calculator() {
  controls_detach();
  menu_bar_set(nullptr);
}

void Calculator::setup(WindowBase* owner_window, int flags_given, double value, const char* caption_text) {
  // Stored before the window opens, because menus_build reads the flags to decide on the Store
  // item.
  flags = flags_given;
  if (caption_text) caption_set(caption_text);
  const bool plain = (flags & calculator_flag_plain) != 0;
  // Two flags choose among four styles: plain or captioned, each in a free variant.
  uint32_t style = plain ? calculator_style_plain : calculator_style_captioned;
  if (flags & calculator_flag_free) style = plain ? calculator_style_free_plain : calculator_style_free_captioned;
  maximizable_set(false);
  if (!tool_open(owner_window, style)) return;
  // A value that can't be shown is replaced by 0. This follows tool_open because on_after_create
  // sets the display to "0" and would overwrite an earlier value.
  if (!value_show(value)) value_show(0);
  fresh = true;
  refresh();
}

// ---- building the layout ----

void Calculator::on_after_create() {
  // The order matters: the display is attached and masked before it gets text, the buttons exist
  // before arrange places them, and focus goes to the display last.
  FormWindow::on_after_create();
  fresh = true;
  EditboxMask mask;
  calculator_mask_build(mask);
  display.window_set(this);
  display.mask_set(mask);
  display.text_set("0");
  buttons_build();
  menus_build();
  accelerators_build();
  settings_load_save(true);
  arrange();
  refresh();
  display.focus_set(true);
}

void Calculator::buttons_build() {
  for (int i = 0; i < calculator_button_count; ++i) {
    const KeypadButton& k = keypad[i];
    ButtonControl& b = buttons[i];
    b.window_set(this);
    // Keys with a glyph get an empty caption here and their picture from glyph_set; a glyph of 0
    // means the key has text.
    b.setup(k.text ? k.text : "", nullptr, k.command, k.balloon);
    // "x\F2" and "x\Fy" carry the label's code for a raised character.
    if (k.text && std::strchr(k.text, '\\')) button_markup_caption_set(b, k.text);
    if (k.glyph) b.glyph_set(k.glyph);
  }
}

void Calculator::menus_build() {
  // Emptied first, so that building again doesn't double the menus.
  menus.clear();
  Menu* edit = menu_bar_menu_add(menus, "&Edit", nullptr);
  // The key names after the tab have to agree with what accelerators_build registers and, for copy
  // and paste, with control_key_hook; change them together.
  edit->item_add("Copy\tCtrl+C", editbox_command_copy);
  edit->item_add("Paste\tCtrl+V", editbox_command_paste);
  edit->item_add("Undo\tCtrl+Z", editbox_command_undo);
  edit->separator_add();
  edit->item_add("Clear\tF4", calculator_clear);
  edit->item_add("Clear sub-expression\tF5", calculator_clear_entry);
  edit->item_add("Begin sub-expression\tF6", calculator_paren_open);
  edit->item_add("End sub-expression\tF7", calculator_paren_close);
  edit->separator_add();
  edit->item_add("Convert units\tF8", calculator_convert_units);
  edit->separator_add();
  // Offered only when the opener can take the value. The keypad has its Store key in either case,
  // but on_command ignores it without the flag.
  if (flags & calculator_flag_store) edit->item_add("Store and exit", calculator_store);
  edit->item_add("Exit\tCtrl+F4", command_exit_calculator);
  Menu* operation = menu_bar_menu_add(menus, "&Operation", nullptr);
  operation->item_add("Add", calculator_add, table_menu_glyph_picture(glyph_add));
  operation->item_add("Divide", calculator_divide, table_menu_glyph_picture(glyph_divide));
  operation->item_add("Subtract", calculator_subtract, table_menu_glyph_picture(glyph_subtract));
  operation->item_add("Multiply", calculator_multiply, table_menu_glyph_picture(glyph_multiply));
  operation->separator_add();
  operation->item_add("Exponential", calculator_power);
  operation->item_add("Square", calculator_square);
  operation->item_add("Square root", calculator_square_root, table_menu_glyph_picture(glyph_square_root));
  operation->separator_add();
  operation->item_add("Factorial", calculator_factorial);
  operation->item_add("Inverse", calculator_inverse);
  operation->item_add("Logarithm (base 10)", calculator_log10);
  operation->item_add("Natural logarithm", calculator_ln);
  Menu* constants = menu_bar_menu_add(menus, "&Constants", nullptr);
  constants->item_add("e", calculator_e);
  constants->item_add("Euler's", calculator_euler);
  constants->item_add("Golden ratio", calculator_golden_ratio);
  constants->item_add("PI", calculator_pi);
  constants->item_add("sqrt(2)", calculator_sqrt2);
  menu_window_add(this, menus);
  // The window is given the address of a member, which the destructor takes back.
  menu_bar_set(&menus);
}

void Calculator::accelerators_build() {
  for (const KeyCommand& k : window_keys) accelerator_add(k.key, 0, k.command);
  // F4 alone clears and Ctrl+F4 exits; only the modifier tells the two apart.
  accelerator_add(key_f4, input_ctrl, command_exit_calculator);
  accelerator_help_add();
}

// Makes each column wide enough for "Store" plus a font height on both sides. With a scaled text
// width of 30, a font height of 16, a gap of 4 and five columns this is (30 + 32) * 5 + 12 + 5 =
// 327 pixels.
int Calculator::client_width_wanted() {
  int unit = control_font_height();
  int store_width = length_scaled(static_cast<double>(String("Store").length));
  return (store_width + 2 * unit) * calculator_columns + 3 * gap_pixels_font() + 5;
}

int Calculator::arrange() {
  // Without a window there is nothing to lay out, and the height answered is 0.
  if (!hwnd) return 0;
  ArrangeList list;
  // The display has the first row to itself. With five columns the buttons 0, 5, 10 and so on each
  // begin a new row.
  list.add(&display, arrange_new_row);
  for (int i = 0; i < calculator_button_count; ++i)
    list.add(&buttons[i], i % calculator_columns == 0 ? static_cast<uint32_t>(arrange_new_row) : 0u);
  return controls_arrange_list(arrange_window_fit, list);
}

// The opener's placement decides where the window opens (a saved position
// is not used); its width follows the keypad, its height the arrangement.
void Calculator::position_restore() {
  if (placement.kind != WindowPlacement::kind_none) placement.apply(*this);
  // Moving a window runs its message handlers, which may end it; hence this test and the ones
  // further down before the object is used again.
  if (!is_alive(this) || !hwnd) return;
  // The keypad's width is a minimum; a window that is already wider keeps its width.
  int width = std::max(client_width_wanted(), client_width());
  RECT outer{}, inner{};
  GetWindowRect(hwnd, &outer);
  GetClientRect(hwnd, &inner);
  // SetWindowPos takes the outer size while the wanted width is the client's, so the frame is
  // added: an outer width of 340 around a client of 324 gives 16.
  int frame_x = (outer.right - outer.left) - (inner.right - inner.left);
  int frame_y = (outer.bottom - outer.top) - (inner.bottom - inner.top);
  int height = std::max<int>(inner.bottom - inner.top, 1);
  SetWindowPos(hwnd, nullptr, 0, 0, width + frame_x, height + frame_y, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Centred only when neither a placement nor an opener's rectangle says where to go.
  if (placement.kind == WindowPlacement::kind_none && opener_rect.is_empty()) centre();
  arrange();
  // Placed after arrange, when the size is final. The desktop check comes last because it corrects
  // whatever position the earlier steps chose.
  if (is_alive(this) && !opener_rect.is_empty()) opener_place();
  if (is_alive(this)) keep_inside_desktop();
}

// ---- commands and keys ----

bool Calculator::on_command(int id, LPARAM source) {
  // Relies on the operator ids being consecutive from calculator_add to calculator_power; any id
  // placed between them would be treated as an operator.
  if (id >= calculator_add && id <= calculator_power) {
    operator_press(id);
    return true;
  }
  if (is_digit_command(id)) {
    digit_type(digit_command_char(id));
    return true;
  }
  switch (id) {
    case calculator_square_root:
    case calculator_ln:
    case calculator_square:
    case calculator_factorial:
    case calculator_log10:
    case calculator_inverse:
    case calculator_sign:
      function_apply(id);
      return true;
    case calculator_paren_open: paren_open(); return true;
    case calculator_paren_close: paren_close(); return true;
    case calculator_equals: evaluate(); return true;
    case calculator_store:
      if (flags & calculator_flag_store) {
        // Set before closing, since it is how calculator_editbox_run tells Store from Exit once
        // the window is gone.
        stored = true;
        close(close_no_ask);
      }
      return true;
    case calculator_backspace: backspace(); return true;
    case calculator_clear: clear_all(); return true;
    case calculator_clear_entry: clear_entry(); return true;
    case calculator_pi: constant_set(calculator_pi_value); return true;
    case calculator_e: constant_set(2.718281828459045); return true;
    case calculator_euler: constant_set(0.5772156649015329); return true;
    case calculator_golden_ratio: constant_set(1.618033988749895); return true;
    case calculator_sqrt2: constant_set(1.4142135623730951); return true;
    case calculator_convert_units: convert_units(); return true;
    case editbox_command_copy: display.clipboard_copy(0); return true;
    case editbox_command_paste: display.paste_override(); return true;
    case editbox_command_undo:
      // Undo changes the display's text directly, so the rest of the window is brought up to date
      // afterwards.
      display.undo();
      refresh();
      return true;
    case command_exit_calculator: close(close_no_ask); return true;
    default: break;
  }
  return ToolWindow::on_command(id, source);
}

// Turns keys typed in the display into calculator commands before the edit box sees them. True
// uses the key up, so its character isn't typed a second time; false lets it go on. Keys of other
// controls go to the base class.
bool Calculator::control_key_hook(Control* control, int key, int modifiers) {
  if (control != &display) return ToolWindow::control_key_hook(control, key, modifiers);
  // Shift is part of typing a character; keys with Ctrl or Alt go on (the
  // edit keys are the Edit menu's).
  if (modifiers & (input_ctrl | input_alt)) {
    // Alt is tested first, so Ctrl+Alt combinations, which AltGr produces on many keyboards, are
    // not taken for copy or paste.
    if (modifiers & input_alt) return false;
    // 3 is the control character that Ctrl+C produces, and 22 below is that of Ctrl+V; the letters
    // are accepted as well.
    if (key == 'C' || key == 'c' || key == 3) return on_command(editbox_command_copy, 0);
    if (key == 'V' || key == 'v' || key == 22) return on_command(editbox_command_paste, 0);
    return false;
  }
  if ((key >= '0' && key <= '9') || (key >= key_keypad_0 && key <= key_keypad_0 + 9)) {
    // Numeric pad codes are mapped to characters, so key_keypad_0 + 7 types '7'. The test relies
    // on key_keypad_0 being greater than '9'.
    digit_type(key >= key_keypad_0 ? '0' + (key - key_keypad_0) : key);
    return true;
  }
  if (key == key_backspace) {
    backspace();
    return true;
  }
  // Run at once, not posted: characters typed ahead already wait in the
  // queue and must not overtake the operator typed before them.
  for (const KeyCommand& k : display_keys)
    if (k.key == key) {
      on_command(k.command, 0);
      return true;
    }
  return false;
}

void Calculator::on_activate(bool active) {
  ToolWindow::on_activate(active);
  // The base call may end the window, and activation may arrive before on_after_create has
  // attached the display; focus is set only when both are in order.
  if (active && is_alive(this) && display.window == this) display.focus_set(true);
}

// Serves reading and writing alike: the current value goes in, and when reading, the stored one
// comes back. Only 0 to 4 is accepted, so a stored 7 leaves the measurement as it was.
void Calculator::own_options_exchange(SettingsStore& store) {
  int value = measurement;
  store.exchange_int(calculator_measurement_key, &value);
  if (!store.writing && value >= 0 && value <= 4) measurement = value;
}

// ---- the openers ----

double run_calculator(WindowBase* parent, int flags, double value) {
  Calculator calculator;
  calculator.setup(parent, flags, value, calculator_caption);
  calculator.tool_run();
  return calculator.value_get();
}

// Drops the value to fit the command entry, which expects no result.
void calculator_interface_run(WindowBase* parent, int flags, double value) { run_calculator(parent, flags, value); }

// Answers true only when the user chose Store; otherwise request.value is left untouched, so the
// caller should read it only on true.
bool calculator_editbox_run(EditboxControl* box, EditboxToolHooks::CalculatorRequest& request) {
  if (!box || !control_is_alive(box)) return false;
  Calculator calculator;
  // Given before setup, because position_restore uses the rectangle to place the window.
  calculator.opener_rect_set(request.over);
  // When inserting isn't allowed the Store command does nothing, so the calculator still opens but
  // the answer is false.
  int flags = request.insert_allowed ? calculator_flag_store : 0;
  WindowBase* parent = request.parent ? request.parent : box->window;
  calculator.setup(parent, flags, request.start, request.caption ? request.caption : calculator_caption);
  calculator.tool_run();
  // The box may have gone while the window ran.
  if (!control_is_alive(box) || !calculator.stored) return false;
  // Read only after the box is known to be alive and Store was chosen.
  request.value = calculator.value_get();
  return true;
}

// Connects the calculator to its two callers, the interface command and the edit box tool; until
// this has run, neither is given these functions.
void calculator_install() {
  InterfaceCommandEntries entries = interface_command_entries_set(nullptr);
  // Only this field of the copy changes, so the other entries are put back as they were.
  entries.run_calculator = calculator_interface_run;
  interface_command_entries_set(&entries);
  editbox_tool_hooks.calculator_run = calculator_editbox_run;
}
