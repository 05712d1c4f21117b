// The program's start-up list: the process-wide objects and start-up hooks,
// built in one fixed order on the main thread before the program entry's
// steps run.
//
// Each step constructs its objects (or sets its values) and registers its
// clean-up with atexit right after, so the clean-ups run in exact reverse
// order when the process ends, through WinMain's return as well as through
// exit(1) from a fatal error. Nothing here relies on the order of static
// initialisers across files; the few order-free ones of the framework (the
// character-function lookups, the fatal-message callbacks, constant date
// formats, the releaser registry built on first use) may run before.
#pragma once

// Runs the list once; later calls do nothing.
void startup_list_run();

// Observes the list: called with each step's name before it constructs
// (constructing true) and before its clean-up runs (false). For test
// programs, which set it from a static initialiser.
using StartupTrace = void (*)(const char* step, bool constructing);
void startup_trace_set(StartupTrace trace);
