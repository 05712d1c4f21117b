// The crash guard: a top-level exception filter of its own while the step
// runs, which jumps back to the guard's frame.
#include "installer/crash_guard.h"

#include <windows.h>

namespace {

struct Guard {
  void* jump[5];
  Guard* outer;
  DWORD thread;
  LPTOP_LEVEL_EXCEPTION_FILTER previous;
};

Guard* current = nullptr;

bool is_fault(DWORD code) {
  // Severity "error" (0xC...) covers the processor's and the system's
  // faults; a stack overflow cannot be resumed from.
  return (code & 0xF0000000u) == 0xC0000000u && code != static_cast<DWORD>(STATUS_STACK_OVERFLOW);
}

LONG WINAPI guard_filter(EXCEPTION_POINTERS* pointers) {
  Guard* g = current;
  if (!g || g->thread != GetCurrentThreadId() || !is_fault(pointers->ExceptionRecord->ExceptionCode))
    return g && g->previous ? g->previous(pointers) : EXCEPTION_CONTINUE_SEARCH;
  __builtin_longjmp(g->jump, 1);
}

}  // namespace

bool crash_guarded_call(void (*step)(void*), void* context) {
  Guard g;
  g.outer = current;
  g.thread = GetCurrentThreadId();
  g.previous = SetUnhandledExceptionFilter(guard_filter);
  if (__builtin_setjmp(g.jump)) {
    current = g.outer;
    SetUnhandledExceptionFilter(g.previous);
    return false;
  }
  current = &g;
  step(context);
  current = g.outer;
  SetUnhandledExceptionFilter(g.previous);
  return true;
}
