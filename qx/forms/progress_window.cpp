// ProgressWindow (progress_window.h): construction, showing, the layout,
// the texts, the commands and the window's messages.
#include "qx/forms/progress_window.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "qx/forms/shared_prompts.h"
#include "qx/system/busy_state.h"
#include "qx/system/main_thread.h"
#include "qx/system/message_pump.h"
#include "qx/system/ticks.h"
#include "qx/window/stock_pictures.h"
#include "qx/window/font_spec.h"
#include "qx/window/string_messages.h"

namespace {

constexpr double progress_width_chars = 76.5;
constexpr double progress_height_chars = 19.0;
constexpr double progress_line_margin = 0.3;
constexpr double progress_heading_scale = 1.25;
constexpr uint32_t progress_style = creation_caption | creation_sysmenu | creation_minimize_box | creation_sizable;
// A shortcut is packed into 64 bits with the key above bit 29 and the modifiers below: key 65 with
// modifiers 2 becomes 65 * 2^29 + 2, too large for 32 bits.
constexpr int progress_key_shift = 29;

std::wstring progress_widen(const char* text) {
  if (!text || !*text) return std::wstring();
  int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  // The count includes the terminator, so 1 is an empty text and 0 a failed conversion. "abc"
  // gives 4, and a string of 3 is made whose own terminator takes the fourth character.
  if (n <= 1) return std::wstring();
  std::wstring out(static_cast<size_t>(n - 1), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), n);
  return out;
}

String progress_wide_string(const wchar_t* text) {
  String s;
  s.assign_w(text ? text : L"");
  return s;
}

// The outermost window of a parent's owner chain.
WindowBase* progress_top_parent(WindowBase* parent) {
  WindowBase* top = parent;
  while (top && WindowBase::is_alive(top) && top->owner && WindowBase::is_alive(top->owner)) top = top->owner;
  // The walk stops at the last living owner; a parent that is already dead gives null, and the
  // window is then shown without an owner.
  return top && WindowBase::is_alive(top) ? top : nullptr;
}

bool progress_owner_has_focus(WindowBase* top) {
  if (!top || !top->hwnd) return false;
  HWND active = GetActiveWindow();
  return top->has_focus() || active == top->hwnd;
}

}  // namespace

ProgressWindow::ProgressWindow() {
  BoxTextControl* lines[] = {&message_line, &second_line, &third_line, &elapsed_line, &remaining_line};
  for (BoxTextControl* line : lines)
    line->layout.margins =
        Margins(progress_line_margin, progress_line_margin, progress_line_margin, progress_line_margin);
  bar = std::make_unique<MeterControl>();
  abort_button.setup("Abort", stock_picture_named("Abort"), command_abort, nullptr);
  size_chars_set(progress_width_chars, progress_height_chars);
  maximizable_set(false);
}

ProgressWindow::~ProgressWindow() {
  // Hiding and the taskbar reset need the native handle, so both come before the close that ends
  // it.
  if (hwnd) {
    ShowWindow(hwnd, SW_HIDE);
    if (!(flags_word & progress_no_taskbar)) taskbar_progress_off();
    close_now(close_no_ask | close_no_animation);
  }
}

// Takes ownership and deletes the previous bar; null keeps the present one. Call it before the
// window is created, since on_after_create attaches the bar it finds at that time.
void ProgressWindow::bar_replace(MeterControl* meter) {
  if (meter) bar.reset(meter);
}

// Returns whether the text changed, so callers skip the repaint and layout for a repeated text.
// With wide false the text is first converted from the ANSI code page.
bool ProgressWindow::line_text_set(BoxTextControl& line, const String& text, bool wide) {
  String current = line.text_w();
  String wanted = text;
  if (!wide) wanted = progress_wide_string(progress_widen(text.c_str()).c_str());
  if (current.equals_w(wanted)) return false;
  line.text_put(wanted, true);
  return true;
}

// ---- showing ----

void ProgressWindow::show(WindowBase* parent, const wchar_t* caption_text, const wchar_t* message,
                          uint32_t show_flags, const wchar_t* second) {
  // Flags are added, not replaced, so showing the same window again keeps those of earlier calls.
  flags_word |= show_flags;
  WindowBase* top = progress_top_parent(parent);
  // Read before the window is created and shown, because that can itself move the activation;
  // show_prepared uses it to decide whether to take the focus.
  bool had_focus = progress_owner_has_focus(top);
  if (top) {
    owner_set(top);
    if (!hwnd) parent_hwnd = top->hwnd;  // the native owner too
  }
  if (caption_text) caption_set_w(caption_text);
  if (message) message_line.text_put(progress_wide_string(message), true);
  if (second) second_line.text_put(progress_wide_string(second), true);
  if (flags_word & progress_heading) {
    message_line.font_scale = progress_heading_scale;
    message_line.font_style_add(font_style_bold);
  }
  topmost = (flags_word & progress_not_topmost) ? 0 : 1;
  // An existing window is reused. If creation fails, hwnd stays null, which is how
  // progress_hook_show sees the failure.
  if (!hwnd && !create_with_style(top ? progress_style | creation_owned_popup : progress_style)) return;
  show_prepared(top, had_focus);
  // Each tick reaches on_timer, which drains the queue.
  timer_set(progress_queue_period_ms, timer_progress_queue);
  pump_messages_no_input();
}

void ProgressWindow::show_ansi(WindowBase* parent, const char* caption_text, const char* message,
                               uint32_t show_flags, const char* second) {
  std::wstring c = progress_widen(caption_text), m = progress_widen(message), s = progress_widen(second);
  // The tests use the original pointers because widening turns null into an empty string: null
  // must leave a line as it is, while "" clears it.
  show(parent, caption_text ? c.c_str() : nullptr, message ? m.c_str() : nullptr, show_flags,
       second ? s.c_str() : nullptr);
}

// The build step: a fresh clock, no abort, the Abort button as new.
void ProgressWindow::build_reset() {
  flags_word &= ~progress_aborted_bit;
  last_update_tick = 0;
  // Restarted on each show; ProgressWindow::destroy measures the elapsed time from this tick.
  start_tick = tick_now();
  elapsed_line.text_put(progress_wide_string(L" "), true);
  remaining_line.text_put(String(), true);
  remaining_shown = 0;
  estimate_ms = INT_MAX;
  abort_button.setup("Abort", stock_picture_named("Abort"), command_abort, nullptr);
}

void ProgressWindow::show_prepared(WindowBase* top, bool had_focus) {
  build_reset();
  arrange();
  // The window follows its owner: if that is minimised, hidden or has no handle, the progress
  // window starts minimised and inactive. This is tested before progress_hidden, so it wins when
  // both apply.
  bool minimise = (flags_word & progress_minimized) ||
                  (top && (!top->hwnd || IsIconic(top->hwnd) || !IsWindowVisible(top->hwnd)));
  if (minimise) {
    ShowWindow(hwnd, SW_SHOWMINNOACTIVE);
    return;
  }
  if (flags_word & progress_hidden) return;
  // Activates only if the owner had the focus before. Otherwise the window appears without taking
  // the keyboard from whatever the user is working in.
  if (had_focus) {
    ShowWindow(hwnd, SW_SHOW);
    bring_to_front();
    activate();
  } else {
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  }
}

void ProgressWindow::hide() {
  if (hwnd) ShowWindow(hwnd, SW_HIDE);
}

void ProgressWindow::on_after_create() {
  FormWindow::on_after_create();
  Control* controls[] = {&message_line, bar.get(), &elapsed_line, &remaining_line, &second_line,
                         &third_line,   &spacer,   &abort_button};
  for (Control* c : controls) {
    c->window_set(this);
    c->shown_set(true);
  }
  // Buttons added before creation are attached here; later ones are attached by extra_button_add
  // itself.
  for (auto& b : extra_buttons) {
    b->window_set(this);
    b->shown_set(true);
  }
}

// Rows: message; bar; elapsed and remaining side by side; second line;
// third line; spacer; Abort; the extra buttons.
int ProgressWindow::arrange() {
  if (!hwnd) return 0;
  ArrangeList list;
  list.add(&message_line, arrange_new_row);
  list.add(bar.get(), arrange_new_row);
  list.add(&elapsed_line, arrange_new_row);
  list.add(&remaining_line, 0);
  list.add(&second_line, arrange_new_row);
  list.add(&third_line, arrange_new_row);
  list.add(&spacer, arrange_new_row);
  list.add(&abort_button, arrange_new_row | arrange_fixed);
  // Only the first extra button opens a row, so the others line up beside it below Abort.
  for (size_t i = 0; i < extra_buttons.size(); ++i)
    list.add(extra_buttons[i].get(), arrange_fixed | (i == 0 ? static_cast<uint32_t>(arrange_new_row) : 0u));
  return controls_arrange_list(0, list);
}

// ---- texts ----

void ProgressWindow::message_set(const char* text) {
  message_set_w(progress_widen(text).c_str());
}

// There is no hand-over between threads here as there is in detail_set_w, so call it on the main
// thread.
void ProgressWindow::message_set_w(const wchar_t* text) {
  if (!line_text_set(message_line, progress_wide_string(text), true)) return;
  message_line.invalidate();
  relayout_post();
  last_update_tick = 0;
}

void ProgressWindow::detail_set(const char* text) {
  if (!is_main_thread()) {
    // Another thread must not touch the controls, so the text is posted to the window and comes
    // back through on_string_message, which calls this method again on the main thread. The handle
    // is read once, so the one tested is the one used; with no window the text is dropped.
    HWND target = hwnd;
    if (target) hwnd_message_post_string(target, string_message_progress_detail, String(text ? text : ""));
    return;
  }
  detail_set_w(progress_widen(text).c_str());
}

void ProgressWindow::detail_set_w(const wchar_t* text) {
  if (!is_main_thread()) {
    HWND target = hwnd;
    if (target) hwnd_message_post_string_w(target, string_message_progress_detail_w, progress_wide_string(text));
    return;
  }
  if (!line_text_set(second_line, progress_wide_string(text), true)) return;
  second_line.invalidate();
  relayout_post();
  last_update_tick = 0;
}

void ProgressWindow::detail_printf(const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  detail_set(buffer);
}

LRESULT ProgressWindow::on_string_message(WPARAM wparam, const String& text) {
  // The wparam tells which kind of string arrived; other kinds belong to the base class.
  if (wparam != static_cast<WPARAM>(string_message_progress_detail)) return FormWindow::on_string_message(wparam, text);
  detail_set(text.c_str());
  return 1;
}

LRESULT ProgressWindow::on_string_message_w(WPARAM wparam, const String& text) {
  if (wparam != static_cast<WPARAM>(string_message_progress_detail_w))
    return FormWindow::on_string_message_w(wparam, text);
  // The counted copy gives detail_set_w a terminated string of its own.
  std::wstring copy(text.c_str_w(), static_cast<size_t>(text.length_w()));
  detail_set_w(copy.c_str());
  return 1;
}

// ---- abort, pause and the extra buttons ----

void ProgressWindow::abort_request() {
  // With progress_confirm_abort set the user is asked first, and a refusal leaves the flag clear.
  // progress_set_aborted changes the flag without asking.
  if ((flags_word & progress_confirm_abort) && !confirm_abort(owner ? owner : this, String())) return;
  flags_word |= progress_aborted_bit;
}

void ProgressWindow::progress_set_aborted(bool on) {
  if (on)
    flags_word |= progress_aborted_bit;
  else
    flags_word &= ~progress_aborted_bit;
}

void ProgressWindow::pause_toggle() {
  flags_word ^= progress_paused;
  // The first extra button is taken to be the pause button and gets the new caption, so a caller
  // that uses the pause command must add that button first. Without extra buttons only the flag
  // flips.
  if (extra_buttons.empty()) return;
  extra_buttons[0]->text_set((flags_word & progress_paused) ? "Unpause" : "Pause");
  extra_buttons[0]->invalidate();
}

// Returns the index that extra_button_pressed expects. The three vectors grow together and must
// keep the same length, as one index addresses all of them. Key 0 means no shortcut.
int ProgressWindow::extra_button_add(const char* caption, int command, int key, int modifiers) {
  auto* button = new ButtonControl();
  button->setup(caption ? caption : "", nullptr, command, nullptr);
  extra_buttons.emplace_back(button);
  extra_pressed.push_back(0);
  extra_keys.push_back(key ? (static_cast<uint64_t>(static_cast<uint32_t>(key)) << progress_key_shift) |
                                 static_cast<uint32_t>(modifiers)
                           : 0);
  if (hwnd) {
    button->window_set(this);
    button->shown_set(true);
    relayout_post();
  }
  return static_cast<int>(extra_buttons.size()) - 1;
}

// Reading does not clear the mark, so a press stays visible to later calls. An index out of range
// answers false.
bool ProgressWindow::extra_button_pressed(int index) const {
  return index >= 0 && index < static_cast<int>(extra_pressed.size()) && extra_pressed[index] != 0;
}

bool ProgressWindow::key_first(int key, int key_flags) {
  // Only the low three modifier bits are compared, so a shortcut must be registered with modifiers
  // within 0...7 to match.
  uint64_t code = (static_cast<uint64_t>(static_cast<uint32_t>(key)) << progress_key_shift) |
                  static_cast<uint32_t>(key_flags & 7);
  for (size_t i = 0; i < extra_keys.size(); ++i) {
    if (extra_keys[i] == 0 || extra_keys[i] != code) continue;
    // A shortcut only marks its button and uses up the key; the button's command is not run from
    // here.
    extra_pressed[i] = 1;
    return true;
  }
  return FormWindow::key_first(key, key_flags);
}

bool ProgressWindow::on_command(int id, LPARAM source) {
  // Marked before the switch, so a button that carries a built-in command, such as the pause
  // toggle, is both marked and carried out.
  for (size_t i = 0; i < extra_buttons.size(); ++i)
    if (extra_buttons[i]->command_plain == id) extra_pressed[i] = 1;
  switch (id) {
    case command_abort:
      abort_request();
      return true;
    case command_pause_toggle:
      pause_toggle();
      return true;
    case command_progress_from_thread:
      // The fraction travels in the message parameter as an unsigned whole number, multiplied by
      // progress_post_scale; dividing restores it.
      progress_set(static_cast<double>(static_cast<uint32_t>(source)) / progress_post_scale);
      return true;
    default:
      return FormWindow::on_command(id, source);
  }
}

// Closing the window is an abort request; the window stays.
bool ProgressWindow::close_query(int flags) {
  abort_request();
  return false;
}

bool ProgressWindow::on_query_end_session() {
  // Sets the flag directly, not through abort_request, so no question is shown while the session
  // is ending.
  if (end_session_abort) flags_word |= progress_aborted_bit;
  return false;
}

void ProgressWindow::on_end_session() {
  flags_word |= progress_aborted_bit;
  hide();
  // Only posts the quit request and returns; the message loop ends when it gets to it.
  PostQuitMessage(0);
}

void ProgressWindow::on_timer(UINT_PTR id) {
  if (id == timer_progress_queue) {
    queue_drain();
    return;
  }
  FormWindow::on_timer(id);
}
