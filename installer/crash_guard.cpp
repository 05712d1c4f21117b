// The crash guard: a top-level exception filter of its own while the step
// runs, which jumps back to the guard's frame.
#include "installer/crash_guard.h"

#include <windows.h>

namespace {

struct Guard {
  void* jump[5];
  Guard* outer;
  DWORD thread;
  LPTOP_LEVEL_EXCEPTION_FILTER restore;   // put back when the step ends
  LPTOP_LEVEL_EXCEPTION_FILTER previous;  // asked about what is not the guard's
#if defined(__i386__)
  // The thread's chain of exception registrations at the guard: the jump
  // back leaves the dispatcher's frames behind, so the chain is put back.
  void* registrations;
#endif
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
    return g && g->previous && g->previous != guard_filter ? g->previous(pointers) : EXCEPTION_CONTINUE_SEARCH;
  __builtin_longjmp(g->jump, 1);
}

}  // namespace

bool crash_guarded_call(void (*step)(void*), void* context) {
  Guard g;
  g.outer = current;
  g.thread = GetCurrentThreadId();
  g.restore = SetUnhandledExceptionFilter(guard_filter);
  // A guard inside another passes on to the filter before the outer one.
  g.previous = g.restore == guard_filter && g.outer ? g.outer->previous : g.restore;
#if defined(__i386__)
  g.registrations = reinterpret_cast<NT_TIB*>(NtCurrentTeb())->ExceptionList;
#endif
  if (__builtin_setjmp(g.jump)) {
#if defined(__i386__)
    NT_TIB* tib = reinterpret_cast<NT_TIB*>(NtCurrentTeb());
    tib->ExceptionList = static_cast<EXCEPTION_REGISTRATION_RECORD*>(g.registrations);
#endif
    current = g.outer;
    SetUnhandledExceptionFilter(g.restore);
    return false;
  }
  current = &g;
  step(context);
  current = g.outer;
  SetUnhandledExceptionFilter(g.restore);
  return true;
}
