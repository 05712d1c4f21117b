// MessageWindow: the framework's modeless please-wait window. It shows one
// centred text ("Working...", "Searching Network...") while the program
// works, optionally with an "Abort" button; it does not wait for the user.
// The caller shows it, works, may change the text, polls bit 0x4 of the
// flag word to learn that the user aborted, and hides or deletes it. One
// global message window is kept by show_global_message and
// close_global_message.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "qx/controls/button.h"
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/box_text_control.h"
#include "qx/system/busy_state.h"

// Show flags (bit 0x4 is the state bit the window sets).
enum MessageWindowFlag : uint32_t {
  message_abort_button = 0x1,      // add the "Abort" button
  message_abort_at_once = 0x2,     // abort without asking "Abort the operation?"
  message_aborted = 0x4,           // (state) the user aborted
  message_keep_balloon = 0x8,      // keep a balloon tip that is showing
  message_no_pump = 0x10,          // do not pump messages after showing
  message_minimized = 0x80,        // show minimised
  message_escape_aborts = 0x100,   // Escape also sends command 17000
  message_create_hidden = 0x400,   // create the window but do not show it
  message_left_aligned = 0x800,    // leave the text left-aligned
  message_activate_or_restore = 0x1000,
  message_delayed = 0x2000,        // show only after a second, with the wait cursor meanwhile
  message_no_close_flag = 0x4000,  // leave the window's close-disabled state clear
  message_not_sizable = 0x8000,    // create without the sizable frame
};

constexpr int message_window_command_abort = 17000;
constexpr UINT_PTR timer_message_delay = 1;
constexpr uint32_t message_delay_ms = 1000;
// The framework window style: caption, system menu, minimise box, sizable,
// owned, no saved placement; without a caption only the last three.
constexpr uint32_t message_window_style = 0x4003B;
constexpr uint32_t message_window_caption_bits = 0xB;

class MessageWindow : public FormWindow {
 public:
  MessageWindow();
  ~MessageWindow() override;

  // UTF-16 texts (caption may be null: none). A second show on a live
  // window only replaces the text.
  void show(WindowBase* parent, const wchar_t* caption_text, const wchar_t* text, uint32_t show_flags);
  using WindowBase::show;
  // Replaces the text; nothing when it is unchanged; the window grows when
  // the new text needs more room.
  void text_set(const wchar_t* text);
  // True disables the Abort button and clears the aborted bit; false
  // enables the button again.
  void abort_disable(bool disable);
  bool aborted() const { return (flags_word & message_aborted) != 0; }
  // The abort check of command 17000 and the close request.
  void abort_check();

  void on_after_create() override;
  int arrange() override;
  bool on_command(int id, LPARAM source) override;
  bool close_query(int flags) override;
  void on_timer(UINT_PTR id) override;

  // The size for the text (and the button), never below a twelfth of the
  // screen; client pixels.
  Size size_wanted();

  uint32_t flags_word = 0;
  std::unique_ptr<BusyCursor> pending_cursor;
  uint8_t busy = 0;
  BoxTextControl text_control;
  std::unique_ptr<ButtonControl> abort_button;
  double width_factor = 1.1;
  double height_factor = 1.0;

 private:
  void show_now(WindowBase* top, bool had_focus);
  void size_apply(bool grow_only);
};

MessageWindow* show_global_message(WindowBase* parent, const wchar_t* caption, const wchar_t* text,
                                   uint32_t show_flags, Picture* icon);
void close_global_message();
MessageWindow* global_message_window();
