// Replaceable system queries of the window system.
//
// Tests (and nothing else) swap these for stand-ins: the tick count, the
// font-smoothing query, the creation of memory device contexts, the
// operating-system version test used for drop shadows and the class
// registration call. Each setter returns the function installed before;
// null restores the system's own.
#pragma once

#include <windows.h>

#include <cstdint>

using TickCountFunction = uint32_t (*)();
using ClearTypeQuery = bool (*)();
using CompatibleDcFunction = HDC (*)(HDC dc);
using OsVersionQuery = bool (*)();
using RegisterClassAFunction = ATOM (*)(const WNDCLASSA* wc);
using RegisterClassWFunction = ATOM (*)(const WNDCLASSW* wc);

// GetTickCount, or the installed stand-in.
uint32_t window_tick_count();
TickCountFunction window_tick_count_set(TickCountFunction f);

// True when the system smooths fonts with ClearType.
bool system_uses_cleartype();
ClearTypeQuery system_uses_cleartype_set(ClearTypeQuery f);

// CreateCompatibleDC.
HDC compatible_dc_create(HDC dc);
CompatibleDcFunction compatible_dc_create_set(CompatibleDcFunction f);

// True on Windows XP or later (drop-shadow class style available).
bool window_os_xp_check();
OsVersionQuery window_os_xp_check_set(OsVersionQuery f);

// RegisterWindowMessageA.
using RegisterMessageFunction = UINT (*)(const char* name);
UINT window_message_register(const char* name);
RegisterMessageFunction window_message_register_set(RegisterMessageFunction f);

// LoadCursorA with a system cursor id.
using LoadCursorFunction = HCURSOR (*)(const char* id);
HCURSOR window_cursor_load(const char* id);
LoadCursorFunction window_cursor_load_set(LoadCursorFunction f);

// RegisterClassA / RegisterClassW.
ATOM window_class_register_call(const WNDCLASSA* wc);
ATOM window_class_register_call_w(const WNDCLASSW* wc);
RegisterClassAFunction window_class_register_call_set(RegisterClassAFunction f);
RegisterClassWFunction window_class_register_call_w_set(RegisterClassWFunction f);
