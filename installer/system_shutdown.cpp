// Shutdown and restart.
#include "installer/system_shutdown.h"

#include "qx/system/os_version.h"

namespace {

using SuspendFunction = BOOLEAN(WINAPI*)(BOOLEAN, BOOLEAN, BOOLEAN);

// Restart and bring back the programs that registered for it (Windows
// Vista and later).
constexpr UINT EXIT_RESTART_APPS = 0x40;

// Null means the system's own functions are called. Otherwise both the exit request and the
// suspend request go through this table, which is kept by pointer, so it must stay alive until it
// is replaced.
const SystemShutdownFunctions* replaced = nullptr;

// The library is not freed, so the returned pointer stays valid. Null when powrprof.dll does not
// load or lacks the function.
SuspendFunction system_suspend() {
  HMODULE powrprof = LoadLibraryW(L"powrprof.dll");
  if (!powrprof) return nullptr;
  return reinterpret_cast<SuspendFunction>(reinterpret_cast<void*>(GetProcAddress(powrprof, "SetSuspendState")));
}

bool restart_apps_supported() {
  const OSVERSIONINFOEXA& v = os_version_info().version;
  return v.dwPlatformId == VER_PLATFORM_WIN32_NT && v.dwMajorVersion >= 6;
}

bool shutdown_privilege_set(bool enable) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return false;
  TOKEN_PRIVILEGES p = {};
  p.PrivilegeCount = 1;
  bool ok = LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &p.Privileges[0].Luid) != 0;
  p.Privileges[0].Attributes = enable ? SE_PRIVILEGE_ENABLED : 0;
  // AdjustTokenPrivileges also succeeds when the token does not hold the privilege; only the last
  // error, ERROR_NOT_ALL_ASSIGNED, tells that case apart.
  if (ok) ok = AdjustTokenPrivileges(token, FALSE, &p, 0, nullptr, nullptr) && GetLastError() == ERROR_SUCCESS;
  CloseHandle(token);
  return ok;
}

bool suspend(int kind, unsigned options) {
  // A replaced table with a null entry does not fall back to the system's function; the call then
  // fails as not implemented.
  SuspendFunction f = replaced ? replaced->set_suspend_state : system_suspend();
  if (!f) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return false;
  }
  return f(kind == SHUTDOWN_KIND_HIBERNATE, (options & SHUTDOWN_OPTION_FORCE) != 0,
           (options & SHUTDOWN_OPTION_NO_WAKE_EVENTS) != 0) != 0;
}

}  // namespace

const SystemShutdownFunctions* system_shutdown_functions_set(const SystemShutdownFunctions* functions) {
  const SystemShutdownFunctions* old = replaced;
  replaced = functions;
  return old;
}

UINT system_shutdown_exit_flags(int kind, unsigned options) {
  UINT flags = 0;
  switch (kind) {
    case SHUTDOWN_KIND_SHUTDOWN: flags = EWX_SHUTDOWN; break;
    case SHUTDOWN_KIND_POWER_OFF: flags = EWX_POWEROFF; break;
    case SHUTDOWN_KIND_RESTART: flags = EWX_REBOOT; break;
    case SHUTDOWN_KIND_LOG_OFF: flags = EWX_LOGOFF; break;
    case SHUTDOWN_KIND_RESTART_APPS:
      flags = EWX_REBOOT | (restart_apps_supported() ? EXIT_RESTART_APPS : 0);
      break;
    default: return 0;
  }
  // One of the two force flags is added here, so even a log-off, whose own flag is 0, gives a
  // nonzero result, and 0 is left for kinds without an exit request. A forced restart gives 2 | 4
  // = 6.
  return flags | ((options & SHUTDOWN_OPTION_FORCE) ? EWX_FORCE : EWX_FORCEIFHUNG);
}

bool system_shutdown(int kind, unsigned options, DWORD reason) {
  if (kind == SHUTDOWN_KIND_SUSPEND || kind == SHUTDOWN_KIND_HIBERNATE) return suspend(kind, options);
  UINT flags = system_shutdown_exit_flags(kind, options);
  if (flags == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  shutdown_privilege_set(true);
  BOOL ok = replaced ? replaced->exit_windows(flags, reason) : ExitWindowsEx(flags, reason);
  // Taken before the privilege is switched off, because those calls can overwrite the last error
  // the caller is to see.
  DWORD error = GetLastError();
  shutdown_privilege_set(false);
  SetLastError(error);
  return ok != 0;
}
