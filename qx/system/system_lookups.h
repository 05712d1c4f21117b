// Optional system functions looked up once at start-up.
//
// Each group is resolved by one step of the program's start-up list and let
// go by its clean-up. A function the system lacks stays null and nothing is
// reported: every user tests its pointer and degrades (error 120, a fixed
// fallback, composition counted as off). Libraries that are not already in
// the process (ntdll's Wine export, dwmapi.dll, shcore.dll) are loaded from
// the system folder only and held until their clean-up.
#pragma once

#include <windows.h>

#include "qx/core/dynamic_library.h"

struct SystemLookups {
  // kernel32
  BOOL(WINAPI* move_file_ex_w)(LPCWSTR, LPCWSTR, DWORD);
  EXECUTION_STATE(WINAPI* set_thread_execution_state)(EXECUTION_STATE);
  BOOL(WINAPI* try_enter_critical_section)(LPCRITICAL_SECTION);
  // ntdll (loaded)
  const char*(__cdecl* wine_get_version)();
  // user32
  BOOL(WINAPI* enum_display_monitors)(HDC, LPCRECT, MONITORENUMPROC, LPARAM);
  BOOL(WINAPI* get_monitor_info_a)(HMONITOR, LPMONITORINFO);
  BOOL(WINAPI* block_input)(BOOL);
  // dwmapi (loaded)
  HRESULT(WINAPI* dwm_flush)();
  HRESULT(WINAPI* dwm_is_composition_enabled)(BOOL*);
  HRESULT(WINAPI* dwm_set_window_attribute)(HWND, DWORD, LPCVOID, DWORD);
  // shcore (loaded)
  HRESULT(WINAPI* get_dpi_for_monitor)(HMONITOR, int, UINT*, UINT*);
};

extern SystemLookups system_lookups;

// The libraries the lookups loaded (empty holders when not loaded).
extern DynamicLibrary ntdll_library;
extern DynamicLibrary dwmapi_library;
extern DynamicLibrary shcore_library;

// Start-up steps and their clean-ups, in the order the start-up list runs
// them.
void system_lookups_move_file();
void system_lookups_kernel32_ntdll();
void system_lookups_kernel32_ntdll_release();
void system_lookups_user32_dwm_shcore();
void system_lookups_user32_dwm_shcore_release();
void system_lookups_try_enter();

// Resolves a table in a module already in the process (flags 0) or in a
// library loaded into `holder` (LOAD_FROM_SYSTEM: from the system folder
// only). Every entry is optional; missing ones are left null.
void system_lookup_table(const char* module_name, DynamicLibrary* holder, const ProcEntry* table);

// The Wine version text lives in qx/system/os_version.h (`wine_version`),
// which answers from `system_lookups.wine_get_version` once it is resolved.
