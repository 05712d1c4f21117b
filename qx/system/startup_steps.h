// A program's start-up list: objects built in a listed order, each step
// registering its clean-up with atexit at once, so that a normal exit and
// the fatal-error path clean up in reverse order of construction.
#pragma once

#include <cstdlib>

struct StartupStep {
  const char* name;
  void (*construct)();
  void (*clean_up)();
};

// Observes a list: called with each step's name before it constructs
// (constructing true) and before its clean-up runs (false).
using StartupStepTrace = void (*)(const char* step, bool constructing);

// Runs Steps[0 .. Count) once each time run() is called; *Trace is read at
// every step, so a trace set later still sees the clean-ups.
template <const StartupStep* Steps, int Count, StartupStepTrace* Trace>
struct StartupSteps {
  static void run() { run_from<0>(); }

 private:
  template <int I>
  static void clean_up_step() {
    if (*Trace) (*Trace)(Steps[I].name, false);
    Steps[I].clean_up();
  }

  template <int I>
  static void run_from() {
    if constexpr (I < Count) {
      if (*Trace) (*Trace)(Steps[I].name, true);
      Steps[I].construct();
      std::atexit(clean_up_step<I>);
      run_from<I + 1>();
    }
  }
};
