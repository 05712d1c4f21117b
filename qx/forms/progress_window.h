// ProgressWindow: the framework's window for long operations. It shows a
// message, a bar, the elapsed and the estimated remaining time, two lines of
// detail and an "Abort" button. The operation calls progress_set with the
// fraction done after each unit of work; the call repaints at most every
// 200 ms, pumps messages and answers whether the user asked to abort.
// The global progress window (open_progress ... progress_step_confirm)
// serves printing, copying and scans.
//
// Threads: the window belongs to the main thread. Only progress_set,
// detail_set, detail_set_w and the message queue may be used from a worker
// thread: they post to the window (command 11427, string messages 11428 and
// 11507) or queue an entry that timer 11304 applies on the main thread; a
// post after the window was closed is dropped. Worker threads never touch
// controls. The caller stops its worker before it deletes the window.
//
// Invariant: the aborted bit stays set until progress_set_aborted(false) or
// the next layout-and-show clears it.
#pragma once

#include <climits>
#include <cstdarg>
#include <cstdint>
#include <memory>
#include <vector>

#include "qx/composite/meter_control.h"
#include "qx/composite/spacer_control.h"
#include "qx/controls/button.h"
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/box_text_control.h"
#include "qx/system/thread.h"

// Bits of the progress flag word (also the flags of ProgressWindow::show).
enum ProgressFlag : uint32_t {
  progress_hidden = 0x1,          // create the window but leave it hidden
  progress_aborted_bit = 0x2,         // the user (or the session's end) asked to abort
  progress_no_throttle = 0x4,     // every progress_set repaints
  progress_confirm_abort = 0x10,  // ask "Abort the operation?" first
  progress_paused = 0x20,         // toggled by the Pause command
  progress_no_estimate = 0x40,    // never show a remaining time
  progress_heading = 0x80,        // the message line as a heading
  progress_minimized = 0x100,     // show the window minimised
  progress_no_taskbar = 0x200,    // leave the taskbar button's progress alone
  progress_force_update = 0x400,  // the next progress_set repaints (then cleared)
  progress_not_topmost = 0x800,
};

constexpr int command_abort = 17000;
constexpr int command_pause_toggle = 11166;
constexpr int command_progress_from_thread = 11427;
constexpr int string_message_progress_detail = 11428;
constexpr int string_message_progress_detail_w = 11507;
constexpr UINT_PTR timer_progress_queue = 11304;
constexpr uint32_t progress_queue_period_ms = 100;
constexpr uint32_t progress_update_interval_ms = 200;
// Kinds of the message queue's entries.
constexpr int32_t progress_job_message = 1;    // text: the message line (8-bit)
constexpr int32_t progress_job_message_w = 2;  // text: the message line (UTF-16)
constexpr int32_t progress_job_percent = 8;    // value: percent done
constexpr int32_t progress_job_detail = 9;     // text: the second line (8-bit)
// The cross-thread fraction travels as fraction x this, as 32 bits.
constexpr double progress_post_scale = 4294967295.0;
// Taskbar progress out of this.
constexpr int32_t progress_taskbar_total = 1000;

class ProgressWindow : public FormWindow {
 public:
  ProgressWindow();
  ~ProgressWindow() override;

  // Texts are UTF-16 (show) or 8-bit (show_ansi); each may be null.
  void show(WindowBase* parent, const wchar_t* caption, const wchar_t* message, uint32_t show_flags,
            const wchar_t* second_line);
  void show_ansi(WindowBase* parent, const char* caption, const char* message, uint32_t show_flags,
                 const char* second_line);
  using WindowBase::show;

  // True when aborted. Any thread.
  bool progress_set(double fraction);
  bool progress_set_ratio(int64_t done, int64_t total);
  // Refreshes the times without a new fraction; true when aborted.
  bool tick();
  bool aborted() const { return (flags_word & progress_aborted_bit) != 0; }
  void progress_set_aborted(bool on);

  void message_set(const char* text);
  void message_set_w(const wchar_t* text);
  // Any thread.
  void detail_set(const char* text);
  void detail_set_w(const wchar_t* text);
  void detail_printf(const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));
  void hide();

  void abort_request();
  void pause_toggle();
  // An extra button below Abort (the first is the Pause button when its
  // command is command_pause_toggle); key is a framework key code and
  // modifiers its modifier bits (0: no keystroke). Returns its index.
  int extra_button_add(const char* caption, int command, int key, int modifiers);
  bool extra_button_pressed(int index) const;
  // Sub-ranges: the fraction given is mapped into [offset, offset + scale).
  void range_push(double scale, double offset);
  void range_pop();

  // The queue that worker threads fill (drained by timer 11304).
  JobQueue& queue() { return queue_; }
  void queue_drain();

  // ---- window operations ----
  void on_after_create() override;
  int arrange() override;
  bool on_command(int id, LPARAM source) override;
  bool close_query(int flags) override;
  bool on_query_end_session() override;
  void on_end_session() override;
  void on_timer(UINT_PTR id) override;
  LRESULT on_string_message(WPARAM wparam, const String& text) override;
  LRESULT on_string_message_w(WPARAM wparam, const String& text) override;
  bool key_first(int key, int flags) override;

  // The global window's pieces (see below).
  static ProgressWindow* create(WindowBase* parent, const char* caption, const char* message, Picture* icon,
                                uint32_t show_flags);
  // Deletes a window made by create; the milliseconds since it was shown.
  static uint32_t destroy(ProgressWindow* window);

  // ---- state (read by tests and callers) ----
  uint32_t flags_word = 0;
  uint32_t start_tick = 0;
  uint32_t last_update_tick = 0;  // 0: the next call updates at once
  std::vector<double> range_scales;
  std::vector<double> range_offsets;
  double bar_scale = 1.0;
  uint8_t inside_update = 0;
  uint8_t remaining_shown = 0;
  uint8_t end_session_abort = 0;
  int32_t estimate_ms = INT_MAX;  // the estimate shown; INT_MAX: none
  BoxTextControl message_line;
  BoxTextControl second_line;
  BoxTextControl third_line;
  BoxTextControl elapsed_line;
  BoxTextControl remaining_line;
  std::unique_ptr<MeterControl> bar;
  SpacerControl spacer{0.5};
  ButtonControl abort_button;
  std::vector<std::unique_ptr<ButtonControl>> extra_buttons;
  std::vector<uint8_t> extra_pressed;
  std::vector<uint64_t> extra_keys;  // key << 29 | modifiers per button; 0: none
  bool owner_had_focus = false;

  // Stands in a subclass of the bar (tests count its repaints); call before
  // show.
  void bar_replace(MeterControl* meter);

 private:
  void show_prepared(WindowBase* top, bool had_focus);
  void build_reset();
  void elapsed_update(uint32_t elapsed_ms);
  void estimate_update(uint32_t elapsed_ms, double value);
  void remaining_clear();
  void taskbar_show(double fraction);
  bool line_text_set(BoxTextControl& line, const String& text, bool wide);
  uint32_t ticks_since_at(uint32_t now) const;

  JobQueue queue_;
};

// ---- the global progress window (main thread) ----
ProgressWindow* global_progress_window();
ProgressWindow* open_progress(WindowBase* parent, const char* caption, const char* message, Picture* icon,
                              uint32_t show_flags);
void close_progress();
bool progress_aborted();
void progress_set_aborted(bool on);
bool set_global_progress(double fraction);
bool progress_set_ratio(int64_t done, int64_t total);
void progress_message_set(const char* text);
void progress_text_set(const char* text);
void progress_text_printf(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));
// Sets the progress; when that reports an abort, asks confirm_abort with the
// prompt: true when confirmed, else the bit is cleared and false comes back.
bool progress_step_confirm(double fraction, const String& prompt_w);
