// Handles every message waiting in the calling thread's queue and returns
// when it is empty. A WM_QUIT is dropped: a test window that posts one as it
// closes must not end the next test's loops.
#pragma once

#include <windows.h>

inline void messages_drain() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}
