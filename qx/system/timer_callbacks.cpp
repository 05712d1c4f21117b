/*
 * Routes window-less system timers through one shared procedure, which finds each callback by its
 * timer id in a hash table.
 */
#include "qx/system/timer_callbacks.h"

#include "qx/containers/hashtable.h"
#include "qx/system/fatal.h"

namespace {

constexpr int timer_table_buckets = 32;

HashTable<TimerCallback, UINT_PTR> timers;

void CALLBACK shared_timer_proc(HWND, UINT, UINT_PTR id, DWORD) {
  if (fatal_error_in_progress()) return;
  if (TimerCallback* callback = timers.value_find(id)) (*callback)(id);
}

}  // namespace

UINT_PTR timer_callback_set(TimerCallback callback, uint32_t milliseconds) {
  if (!callback) return 0;
  UINT_PTR id = SetTimer(nullptr, 0, milliseconds, shared_timer_proc);
  if (!id) return 0;
  // Checked at each registration, so the table is also set up again after timer_callbacks_free.
  if (timers.bucket_count() == 0) timers.clear(timer_table_buckets);
  timers.set(id, callback);
  return id;
}

bool kill_timer_callback(UINT_PTR timer_id) {
  KillTimer(nullptr, timer_id);
  auto* entry = timers.bucket_find(timer_id);
  // The result reflects the table alone; KillTimer's answer is dropped.
  if (!entry) return false;
  timers.remove_bucket(entry);
  return true;
}

void timer_callbacks_free() { timers.free_bucket_array(); }
