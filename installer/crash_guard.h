// The install run's guard around a risky single step (one COM server, one
// type library, one driver package, the associations, a shortcut of its
// own): a crash inside the step that nothing else handles is passed over and
// the run goes on after the step. Only faults of the processor and the
// system (access violations, illegal instructions and the like) are caught;
// the step's own handlers see them first.
#pragma once

// Runs step(context); false when it crashed.
bool crash_guarded_call(void (*step)(void*), void* context);

// The same for a callable.
template <class Step>
bool crash_guarded(Step&& step) {
  return crash_guarded_call([](void* c) { (*static_cast<Step*>(c))(); }, &step);
}
