// The installer's start-up list: its global objects, built in one fixed
// order on the main thread before installer_main runs.
//
// Each step builds its objects and registers its clean-up with atexit right
// after, so the clean-ups run in exact reverse order when the process ends,
// through the normal exit as well as through exit(1) from a fatal error.
#pragma once

// Runs the list once; later calls do nothing.
void installer_startup_list_run();

// Observes the list: called with each step's name before it builds
// (constructing true) and before its clean-up runs (false). For the test
// programs.
using InstallerStartupTrace = void (*)(const char* step, bool constructing);
void installer_startup_trace_set(InstallerStartupTrace trace);
