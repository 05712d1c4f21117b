// Shutting down and restarting Windows: shut down, power off, restart, log
// off, suspend, hibernate, or restart and bring back the registered
// programs. The exit request and the power-state request go through
// functions a test replaces, so that no test ever ends its session.
#pragma once

#include <windows.h>

#include <cstdint>

enum SystemShutdownKind : int {
  SHUTDOWN_KIND_SHUTDOWN = 0,
  SHUTDOWN_KIND_POWER_OFF = 1,
  SHUTDOWN_KIND_RESTART = 2,
  SHUTDOWN_KIND_LOG_OFF = 3,
  SHUTDOWN_KIND_SUSPEND = 4,
  SHUTDOWN_KIND_HIBERNATE = 5,
  SHUTDOWN_KIND_RESTART_APPS = 6,
};

// Option bits: force every program to close (else only hung ones); for
// suspend and hibernate, no wake events.
inline constexpr unsigned SHUTDOWN_OPTION_FORCE = 0x1;
inline constexpr unsigned SHUTDOWN_OPTION_NO_WAKE_EVENTS = 0x2;

// The reason of the installer's restarts: planned, application,
// installation.
inline constexpr DWORD SHUTDOWN_REASON_INSTALLATION = 0x80040002;

struct SystemShutdownFunctions {
  BOOL(WINAPI* exit_windows)(UINT flags, DWORD reason) = nullptr;
  // Null: the system's power-state service is not available.
  BOOLEAN(WINAPI* set_suspend_state)(BOOLEAN hibernate, BOOLEAN force, BOOLEAN wake_events_disabled) = nullptr;
};
// Null restores the system's (ExitWindowsEx, SetSuspendState of
// powrprof.dll when it has one); returns the previous table.
const SystemShutdownFunctions* system_shutdown_functions_set(const SystemShutdownFunctions* functions);

// The exit-Windows flags of a kind (0 for suspend and hibernate).
UINT system_shutdown_exit_flags(int kind, unsigned options);

// True when the request was made; false with the last error set
// (ERROR_CALL_NOT_IMPLEMENTED for suspend or hibernate without the
// power-state service).
bool system_shutdown(int kind, unsigned options, DWORD reason);
