/*
 * Fills a shared record of function pointers from system libraries, so that a function the system
 * lacks shows as a null pointer instead of stopping the program from loading. Each step builds a
 * local table of names and target pointers and hands it to system_lookup_table, which clears the
 * targets before it resolves them. Libraries loaded through a holder need their release step,
 * after which the pointers into them are null again.
 */
#include "qx/system/system_lookups.h"

// Static storage makes these pointers null before any step has run, so testing one early is valid.
SystemLookups system_lookups;
DynamicLibrary ntdll_library;
DynamicLibrary dwmapi_library;
DynamicLibrary shcore_library;

void system_lookup_table(const char* module_name, DynamicLibrary* holder,
                         const ProcEntry* table) {
  // Clearing comes first, so a module that cannot be found leaves null rather than stale pointers.
  // The entry with a null out ends the table.
  for (const ProcEntry* e = table; e->out; ++e) *static_cast<void**>(e->out) = nullptr;
  HMODULE module = nullptr;
  if (holder) {
    if (holder->load(module_name, LOAD_FROM_SYSTEM | LOAD_KEEP_HELD)) module = holder->module;
  } else {
    module = module_handle(module_name);
  }
  if (module) procs_get(module, table);
}

void system_lookups_move_file() {
  const ProcEntry table[] = {{"MoveFileExW", &system_lookups.move_file_ex_w, 1},
                             {nullptr, nullptr, 0}};
  system_lookup_table("kernel32.dll", nullptr, table);
}

void system_lookups_kernel32_ntdll() {
  const ProcEntry kernel32[] = {
      {"SetThreadExecutionState", &system_lookups.set_thread_execution_state, 1},
      {nullptr, nullptr, 0}};
  system_lookup_table("kernel32.dll", nullptr, kernel32);
  // This name is exported by Wine's ntdll and not by that of Windows, where the pointer stays
  // null.
  const ProcEntry ntdll[] = {{"wine_get_version", &system_lookups.wine_get_version, 1},
                             {nullptr, nullptr, 0}};
  system_lookup_table("ntdll.dll", &ntdll_library, ntdll);
}

// The pointer is cleared before its library is let go, so it cannot outlive the code it points to.
void system_lookups_kernel32_ntdll_release() {
  system_lookups.wine_get_version = nullptr;
  ntdll_library.free();
}

void system_lookups_user32_dwm_shcore() {
  const ProcEntry user32[] = {
      {"EnumDisplayMonitors", &system_lookups.enum_display_monitors, 1},
      {"GetMonitorInfoA", &system_lookups.get_monitor_info_a, 1},
      {"BlockInput", &system_lookups.block_input, 1},
      {nullptr, nullptr, 0}};
  system_lookup_table("user32.dll", nullptr, user32);
  const ProcEntry dwmapi[] = {
      {"DwmFlush", &system_lookups.dwm_flush, 1},
      {"DwmIsCompositionEnabled", &system_lookups.dwm_is_composition_enabled, 1},
      {"DwmSetWindowAttribute", &system_lookups.dwm_set_window_attribute, 1},
      {nullptr, nullptr, 0}};
  system_lookup_table("dwmapi.dll", &dwmapi_library, dwmapi);
  const ProcEntry shcore[] = {{"GetDpiForMonitor", &system_lookups.get_dpi_for_monitor, 1},
                              {nullptr, nullptr, 0}};
  system_lookup_table("shcore.dll", &shcore_library, shcore);
}

// Clears just the pointers into the two held libraries. The user32 pointers stay, since that
// module was not loaded through a holder here.
void system_lookups_user32_dwm_shcore_release() {
  system_lookups.dwm_flush = nullptr;
  system_lookups.dwm_is_composition_enabled = nullptr;
  system_lookups.dwm_set_window_attribute = nullptr;
  system_lookups.get_dpi_for_monitor = nullptr;
  shcore_library.free();
  dwmapi_library.free();
}

void system_lookups_try_enter() {
  const ProcEntry table[] = {
      {"TryEnterCriticalSection", &system_lookups.try_enter_critical_section, 1},
      {nullptr, nullptr, 0}};
  system_lookup_table("kernel32.dll", nullptr, table);
}

