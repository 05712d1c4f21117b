// SpeechWindow and speak_text (speech_window.h): the voice-call table, the
// window's buttons, keys, poll and closing, and the edit box's entry.
#include "qx/forms/speech_window.h"

#include <algorithm>

#include "qx/controls/arrange_rows.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_speech.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/system/speech.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/stock_pictures.h"

namespace {

// Sets all five entries, which is why the code below calls through the table without testing a
// pointer for null. speech_calls_set starts from this table and lays the caller's entries over it,
// so a pointer left null there never reaches a call.
SpeechCalls speech_calls_defaults() {
  SpeechCalls c;
  c.speak_w = speak_text_w;
  c.pause = speech_pause;
  c.skip_sentences = speech_skip_sentences;
  c.stop = speech_stop;
  c.busy = speech_is_busy;
  return c;
}

SpeechCalls speech_calls_installed = speech_calls_defaults();

struct SpeechButton {
  int command;
  int glyph;
  const char* tip;
};

// Left to right under the text.
constexpr SpeechButton speech_buttons[speech_button_count] = {
    {speech_command_skip_back, speech_glyph_skip_back, "Skip back to the previous sentence."},
    {speech_command_pause, speech_glyph_pause, "Pause/unpause the speech."},
    {speech_command_stop, speech_glyph_stop, "Stop speaking."},
    {speech_command_skip_ahead, speech_glyph_skip_ahead, "Skip ahead to the next sentence."},
};

constexpr uint32_t speech_text_arrange = arrange_row_stretches | arrange_fills_height;
// arrange gives this entry to button 0 alone, which starts the row under the text; buttons 1 to 3
// continue that row with the plain fixed entry.
constexpr uint32_t speech_first_button_arrange = arrange_fixed | arrange_new_row | arrange_shift_half;
constexpr uint32_t speech_button_arrange = arrange_fixed;
constexpr int speech_button_gaps = 2;

}  // namespace

// Each call starts again from the defaults, so replacements do not add up: installing a table with
// just pause and then one with just busy leaves pause at the system's call. The returned table is
// a full copy, and passing it back restores what was installed before.
SpeechCalls speech_calls_set(const SpeechCalls* calls) {
  SpeechCalls old = speech_calls_installed;
  speech_calls_installed = speech_calls_defaults();
  if (!calls) return old;
  if (calls->speak_w) speech_calls_installed.speak_w = calls->speak_w;
  if (calls->pause) speech_calls_installed.pause = calls->pause;
  if (calls->skip_sentences) speech_calls_installed.skip_sentences = calls->skip_sentences;
  if (calls->stop) speech_calls_installed.stop = calls->stop;
  if (calls->busy) speech_calls_installed.busy = calls->busy;
  return old;
}

// Sets up the buttons without a window; on_after_create attaches them once there is one.
SpeechWindow::SpeechWindow() {
  icon_set(stock_picture_named(speech_picture_name));
  for (int i = 0; i < speech_button_count; ++i) {
    const SpeechButton& b = speech_buttons[i];
    buttons[i].setup("", nullptr, b.command, b.tip);
    buttons[i].glyph_set(b.glyph);
  }
}

SpeechWindow::~SpeechWindow() {
  // Closing here (rather than in the base) still reaches this class's
  // closing step: the voice stops with the window.
  if (hwnd) close_now(close_no_ask | close_no_animation);
  // The buttons are members of this class and are destroyed before the base destructor runs, so
  // the detaching has to happen here, while they still exist.
  controls_detach();
}

bool SpeechWindow::open(WindowBase* parent) {
  // Escape aborts at once (and closes); the Pause key toggles the pause.
  accelerator_add(key_escape, 0, message_window_command_abort);
  accelerator_add(speech_key_pause, 0, speech_command_pause);
  show(parent, speech_caption_w, speech_message_w, speech_show_flags);
  if (!hwnd) return false;
  // The base sizes the window for its text: the row of buttons comes under
  // it.
  Size size = size_wanted();
  int row_height = 0, row_width = 0;
  for (ButtonControl& b : buttons) {
    row_height = std::max(row_height, b.height_preferred_get(size.cx));
    row_width += b.width_preferred_get() + gap_pixels_font();
  }
  // The window widens only if the row needs it. With four buttons 30 wide and a gap of 6,
  // row_width is 4 * 36 = 144 and the least width 144 + 12 = 156; the height grows by the tallest
  // button plus 12.
  size.cx = std::max<int>(size.cx, row_width + 2 * gap_pixels_font());
  size.cy += row_height + speech_button_gaps * gap_pixels_font();
  client_size_set(size);
  arrange();
  timer_set(speech_poll_ms, speech_timer_id);
  activate();
  focus_to(&pause_button(), false);
  // Read again instead of returning true: if the window went away during the steps above,
  // speak_text must learn of it and stop the voice.
  return hwnd != nullptr;
}

void SpeechWindow::on_after_create() {
  MessageWindow::on_after_create();
  for (ButtonControl& b : buttons) {
    b.window_set(this);
    b.shown_set(true);
  }
}

int SpeechWindow::arrange() {
  if (!hwnd) return 0;
  ArrangeList list;
  list.add(&text_control, speech_text_arrange);
  for (int i = 0; i < speech_button_count; ++i)
    list.add(&buttons[i], i == 0 ? speech_first_button_arrange : speech_button_arrange);
  return controls_arrange_list(arrange_window_grow, list);
}

void SpeechWindow::pause_toggle() {
  // The flag is the window's own record and is flipped first, since both the voice call and the
  // glyph take the new state from it. The button and the Pause key arrive here through the same
  // command.
  paused = !paused;
  speech_calls_installed.pause(paused);
  pause_button().glyph_set(paused ? speech_glyph_paused : speech_glyph_pause);
  pause_button().invalidate();
}

bool SpeechWindow::on_command(int id, LPARAM source) {
  switch (id) {
    case speech_command_skip_back: speech_calls_installed.skip_sentences(-1); return true;
    case speech_command_skip_ahead: speech_calls_installed.skip_sentences(1); return true;
    case speech_command_pause: pause_toggle(); return true;
    // The voice is not stopped here: closing leads to on_closing, which does it for every way out.
    case speech_command_stop: close(close_no_ask); return true;
    case message_window_command_abort:
      abort_check();
      // The window is touched again only if it outlived abort_check.
      if (is_alive(this)) close(close_no_ask);
      return true;
    default: return MessageWindow::on_command(id, source);
  }
}

// Unlike the plain message window, the close box closes this one.
bool SpeechWindow::close_query(int flags) { return true; }

void SpeechWindow::on_closing() {
  // The timer goes first, so no further poll is set off for a voice that is being stopped.
  timer_kill(speech_timer_id);
  speech_calls_installed.stop();
  ++stops;
  if (is_alive(this)) MessageWindow::on_closing();
}

void SpeechWindow::on_timer(UINT_PTR id) {
  if (id != speech_timer_id) {
    MessageWindow::on_timer(id);
    return;
  }
  // A tick that arrives once the window began closing does nothing.
  if (state_has(state_closing)) return;
  // The paused flag plays no part here, so the window stays open during a pause only as long as
  // busy still reports true.
  if (!speech_calls_installed.busy()) close(close_no_ask);
}

bool speak_text(WindowBase* parent, const String& text_w) {
  // The voice starts before any window is made, so a failure shows just the message box. From here
  // on, each way out has to leave the voice stopped or finished.
  if (!speech_calls_installed.speak_w(text_w.c_str_w())) {
    message_box(speech_caption, speech_failure_text, 0, parent, nullptr);
    return false;
  }
  SpeechWindow window;
  if (!window.open(parent)) {
    // No window to stop it from: the voice does not go on unseen.
    speech_calls_installed.stop();
    return false;
  }
  if (SpeechWindow::opened_script) SpeechWindow::opened_script(window);
  // The script may already have closed the window or asked the loop to stop; entering the loop
  // then would wait for a close that has already happened.
  if (window.hwnd && !window.loop_should_stop()) window.message_loop();
  return true;
}

bool speech_window_editbox_speak(EditboxControl* box, const String& text_w) {
  // The order matters: box->window is read only after the box is known to be alive.
  if (!box || !control_is_alive(box) || !box->window) return false;
  return speak_text(box->window, text_w);
}

void speech_window_install() {
  // The set call hands back a table; one entry is changed in it and the whole is installed again,
  // so the other entries return as they were.
  EditboxSpeech speech = editbox_speech_set(nullptr);
  speech.speak_window = speech_window_editbox_speak;
  editbox_speech_set(&speech);
}
