/*
 * Keeps one thread's id so that callers can ask whether they run on it.
 */
#include "qx/system/main_thread.h"

#include <windows.h>

uint32_t main_thread_id = 0;

void main_thread_id_record() { main_thread_id = GetCurrentThreadId(); }

bool is_main_thread() { return main_thread_id != 0 && GetCurrentThreadId() == main_thread_id; }
