// ProgressWindow (progress_window.h): progress_set with its throttle, the
// elapsed and remaining times, tick, the sub-ranges, the taskbar value and
// the worker threads' queue.
#include <cmath>

#include "qx/core/date.h"
#include "qx/forms/progress_window.h"
#include "qx/system/busy_state.h"
#include "qx/system/main_thread.h"
#include "qx/system/message_pump.h"
#include "qx/system/ticks.h"

namespace {

// Estimates below this fraction are not believed.
constexpr double progress_estimate_from = 0.05;
constexpr int32_t progress_estimate_floor_ms = 1000;
// A shown estimate rises only by this much or more.
constexpr int32_t progress_estimate_rise_ms = 10000;
constexpr double progress_percent = 0.01;

// The drain of the queue runs once at a time in the process.
bool progress_queue_draining = false;

// prefix is a plain literal and value_w is already UTF-16, so both are joined without conversion.
String progress_line_w(const wchar_t* prefix, const String& value_w) {
  String s;
  s.assign_w(prefix);
  s.append_w(value_w.c_str_w(), value_w.length_w());
  return s;
}

}  // namespace

// ---- the fraction ----

bool ProgressWindow::progress_set(double fraction) {
  if (std::isnan(fraction)) fraction = 0;
  // 1. From another thread: a posted command (dropped once the window is gone).
  if (!is_main_thread()) {
    double scaled = fraction * progress_post_scale;
    // The negated test also catches anything that does not compare as greater than zero. Clamping
    // both ends keeps the cast to 32 bits defined: 0.5 becomes 2147483647, and 1.7 is sent as 1.0.
    // The sub-ranges are not read on this thread.
    if (!(scaled > 0)) scaled = 0;
    if (scaled > progress_post_scale) scaled = progress_post_scale;
    command_post(command_progress_from_thread, static_cast<LPARAM>(static_cast<uint32_t>(scaled)));
    return aborted();
  }
  // 2. The sub-ranges, last to first.
  for (size_t i = range_scales.size(); i-- > 0;) fraction = range_scales[i] * fraction + range_offsets[i];
  // The mapping itself can give NaN, for example an infinite fraction times a scale of 0, so the
  // test at the top is not enough.
  if (std::isnan(fraction)) fraction = 0;
  // 3. Before the window exists only the bar's value changes.
  if (!hwnd) {
    bar->value_set(fraction);
    return aborted();
  }
  // 4. Aborted, or a call from inside our own pump.
  if (aborted()) return true;
  if (inside_update) return false;
  inside_update = 1;
  // 5. The throttle.
  uint32_t now = tick_now();
  // progress_force_update lasts for one repaint, progress_no_throttle for as long as it is set.
  bool forced = (flags_word & (progress_no_throttle | progress_force_update)) != 0;
  // A final 1.0 gets past the throttle so that the bar does not stop short. Once the bar reads
  // 1.0, repeated calls are throttled again.
  bool finishing = fraction == 1.0 && bar->value_get() != 1.0;
  if (!forced && last_update_tick != 0 && ticks_since_at(now) < progress_update_interval_ms && !finishing) {
    inside_update = 0;
    return aborted();
  }
  // 6. The bar.
  bar->value_set(fraction);
  // Zero is reserved for "update at once", so a tick count of 0 is stored as 1.
  last_update_tick = now ? now : 1;
  if (elapsed_line.text_w().length_w() > 0 && !elapsed_line.text_w().equals_w(L" "))
    bar->invalidate();
  else
    relayout_post();
  // 7, 8. The times.
  uint32_t elapsed = now - start_tick;
  elapsed_update(elapsed);
  if (fraction > 0)
    estimate_update(elapsed, bar->value_get());
  else
    remaining_clear();
  // 9, 10. Layout and the taskbar.
  layout_if_pending();
  if (!(flags_word & progress_no_taskbar)) taskbar_show(fraction);
  // 11. Pump.
  inside_update = 0;
  flags_word &= ~progress_force_update;
  // Pumping can run the handlers that set the aborted bit, so the answer is read only afterwards.
  pump_messages();
  return aborted();
}

// Unsigned subtraction survives the wrap of the tick counter: from 0xFFFFFFFB to 5 gives 10.
uint32_t ProgressWindow::ticks_since_at(uint32_t now) const { return now - last_update_tick; }

// With no positive total there is nothing to divide by, so the call neither repaints nor pumps.
bool ProgressWindow::progress_set_ratio(int64_t done, int64_t total) {
  if (aborted()) return true;
  if (total <= 0) return false;
  return progress_set(static_cast<double>(done) / static_cast<double>(total));
}

// Ranges nest, the newest applied first. After range_push(0.5, 0.5) and range_push(0.5, 0), a
// fraction of 1.0 becomes 0.5 and then 0.75.
void ProgressWindow::range_push(double scale, double offset) {
  range_scales.push_back(scale);
  range_offsets.push_back(offset);
}

// Both vectors shrink together because progress_set indexes them in step.
void ProgressWindow::range_pop() {
  if (range_scales.empty()) return;
  range_scales.pop_back();
  range_offsets.pop_back();
}

// ---- the times ----

void ProgressWindow::elapsed_update(uint32_t elapsed_ms) {
  String words;
  duration_text_w(elapsed_ms, words);
  elapsed_line.text_put(progress_line_w(L"Elapsed time: ", words), true);
  elapsed_line.invalidate();
}

void ProgressWindow::estimate_update(uint32_t elapsed_ms, double value) {
  if ((flags_word & progress_no_estimate) || !(value > 0)) return;
  // The line first appears between 5% and 100%; once shown, it keeps being updated outside those
  // bounds.
  if (!remaining_shown && !(value >= progress_estimate_from && value < 1)) return;
  // Assumes a steady pace: 30000 ms at 0.25 gives a total of 120000, so 90000 ms remain.
  double total = std::ceil(static_cast<double>(elapsed_ms) / value);
  double remaining = total - static_cast<double>(elapsed_ms);
  // Capped before the cast, since a tiny fraction can give more than an int holds.
  if (remaining > INT_MAX) remaining = INT_MAX;
  int32_t estimate = remaining > progress_estimate_floor_ms ? static_cast<int32_t>(remaining)
                                                            : progress_estimate_floor_ms;
  // Damps jitter: with 60000 shown, 59000 replaces it, 65000 is ignored and 70000 is accepted. The
  // sum is 64-bit because estimate_ms can be near INT_MAX.
  if (remaining_shown && estimate >= estimate_ms &&
      static_cast<int64_t>(estimate) < static_cast<int64_t>(estimate_ms) + progress_estimate_rise_ms)
    return;
  estimate_ms = estimate;
  String words = format_duration(estimate / 1000, 0);
  String line;
  line.assign_w(L"Remaining: ");
  String words_w;
  words_w.assign_w(std::wstring(words.c_str(), words.c_str() + words.length).c_str());
  line.append_w(words_w.c_str_w(), words_w.length_w());
  remaining_line.text_put(line, true);
  remaining_line.invalidate();
  if (!remaining_shown) {
    remaining_shown = 1;
    relayout_post();
  }
}

void ProgressWindow::remaining_clear() {
  remaining_line.text_put(String(), true);
  estimate_ms = INT_MAX;
  if (!remaining_shown) return;
  remaining_shown = 0;
  relayout_post();
}

bool ProgressWindow::tick() {
  uint32_t now = tick_now();
  // Shares last_update_tick with progress_set, so a tick that refreshes also delays the next
  // throttled repaint there.
  if ((flags_word & progress_no_throttle) || last_update_tick == 0 ||
      ticks_since_at(now) >= progress_update_interval_ms) {
    last_update_tick = now ? now : 1;
    String shown = elapsed_line.text_w();
    if (shown.length_w() == 0 || shown.equals_w(L" ")) relayout_post();
    uint32_t elapsed = now - start_tick;
    elapsed_update(elapsed);
    estimate_update(elapsed, bar->value_get());
    layout_if_pending();
    pump_messages();
  }
  return aborted();
}

void ProgressWindow::taskbar_show(double fraction) {
  // Rounded to the nearest step: 0.4567 gives 457 of 1000.
  double scaled = std::round(fraction * progress_taskbar_total);
  if (!(scaled > 0)) scaled = 0;
  if (scaled > progress_taskbar_total) scaled = progress_taskbar_total;
  taskbar_set_progress_value(static_cast<int32_t>(scaled), progress_taskbar_total);
}

// ---- the worker threads' queue (timer 11304) ----

void ProgressWindow::queue_drain() {
  // A job can pump messages and let the timer fire again; the nested drain returns at once and the
  // outer loop takes the remaining entries in order.
  if (progress_queue_draining) return;
  progress_queue_draining = true;
  Job job;
  // The window is checked before queue_, which is its member, because messages may have been
  // pumped since the last entry.
  while (is_alive(this) && queue_.pop(job)) {
    switch (job.code) {
      case progress_job_message:
        message_set(job.text.c_str());
        break;
      case progress_job_message_w: {
        std::wstring text(job.text.c_str_w(), static_cast<size_t>(job.text.length_w()));
        message_set_w(text.c_str());
        break;
      }
      case progress_job_percent:
        // 25 becomes 0.25 and then passes through the sub-ranges and the throttle like a direct
        // call.
        progress_set(job.value * progress_percent);
        break;
      case progress_job_detail:
        detail_set(job.text.c_str());
        break;
      default:
        break;
    }
  }
  // This flag is not a member, so it can be cleared even when the loop ended because the window is
  // gone.
  progress_queue_draining = false;
}
