// The global progress window (progress_window.h): one window at a time for
// printing, copying and scans.
#include <cstdio>

#include "qx/forms/progress_window.h"
#include "qx/forms/shared_prompts.h"
#include "qx/system/ticks.h"

namespace {

// The one window shared by the functions below, owned here from open_progress to close_progress.
// While it is null the setters do nothing and the queries answer false, so working code can report
// progress without knowing whether a window is up.
ProgressWindow* progress_global = nullptr;

}  // namespace

ProgressWindow* ProgressWindow::create(WindowBase* parent, const char* caption, const char* message, Picture* icon,
                                       uint32_t show_flags) {
  auto* window = new ProgressWindow();
  window->icon_set(icon);
  window->show_ansi(parent, caption, message, show_flags, nullptr);
  return window;
}

// Returns the ticks since the window's start_tick, or 0 for null. The unsigned difference survives
// a counter wrap: from 0xFFFFFFF0 to 0x10 is 32.
uint32_t ProgressWindow::destroy(ProgressWindow* window) {
  if (!window) return 0;
  uint32_t elapsed = tick_now() - window->start_tick;
  delete window;
  return elapsed;
}

ProgressWindow* global_progress_window() { return progress_global; }

ProgressWindow* open_progress(WindowBase* parent, const char* caption, const char* message, Picture* icon,
                              uint32_t show_flags) {
  // The old window goes first, so two never exist side by side and the old one is not leaked.
  close_progress();
  progress_global = ProgressWindow::create(parent, caption, message, icon, show_flags);
  return progress_global;
}

void close_progress() {
  ProgressWindow* window = progress_global;
  // Cleared before the delete, so progress calls made while the window is being torn down find
  // none.
  progress_global = nullptr;
  ProgressWindow::destroy(window);
}

bool progress_aborted() { return progress_global && progress_global->hwnd && progress_global->aborted(); }

void progress_set_aborted(bool on) {
  if (progress_global) progress_global->progress_set_aborted(on);
}

bool set_global_progress(double fraction) { return progress_global && progress_global->progress_set(fraction); }

// True means stop. An abort is reported before the total is looked at, and a total of 0 or less
// moves nothing; 25 of 200 sets the bar to 0.125.
bool progress_set_ratio(int64_t done, int64_t total) {
  if (progress_aborted()) return true;
  if (total <= 0) return false;
  return set_global_progress(static_cast<double>(done) / static_cast<double>(total));
}

void progress_message_set(const char* text) {
  if (progress_global) progress_global->message_set(text);
}

void progress_text_set(const char* text) {
  if (progress_global) progress_global->detail_set(text);
}

void progress_text_printf(const char* format, ...) {
  if (!progress_global) return;
  char buffer[1024];
  va_list args;
  va_start(args, format);
  // Longer text is cut to 1023 characters and still terminated.
  vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  progress_global->detail_set(buffer);
}

bool progress_step_confirm(double fraction, const String& prompt_w) {
  if (progress_aborted()) {
    set_global_progress(fraction);
    return true;
  }
  // The abort was not set a moment ago, so true here is new and the user is asked once. A refusal
  // clears the flag, or the next step would stop without asking.
  if (!set_global_progress(fraction)) return false;
  if (confirm_abort(progress_global, prompt_w)) return true;
  progress_set_aborted(false);
  return false;
}
