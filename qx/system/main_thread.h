// The main thread's identity: the thread that ran the program's start-up
// list. Recorded once by that list; 0 until then.
#pragma once

#include <cstdint>

extern uint32_t main_thread_id;

// Records the calling thread as the main thread.
void main_thread_id_record();
// True when the calling thread is the recorded main thread.
bool is_main_thread();
