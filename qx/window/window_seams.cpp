// The system's own answers behind the replaceable queries.
#include "qx/window/window_seams.h"

#include <atomic>
#include <cstdint>

namespace {

uint32_t system_tick_count() { return GetTickCount(); }

// Takes two queries, because the smoothing type matters only while smoothing is switched on. A
// failed query counts as no ClearType.
bool system_cleartype() {
  BOOL smoothing = FALSE;
  if (!SystemParametersInfoW(SPI_GETFONTSMOOTHING, 0, &smoothing, 0) || !smoothing) return false;
  UINT type = 0;
  if (!SystemParametersInfoW(SPI_GETFONTSMOOTHINGTYPE, 0, &type, 0)) return false;
  return type == FE_FONTSMOOTHINGCLEARTYPE;
}

HDC system_compatible_dc(HDC dc) { return CreateCompatibleDC(dc); }

bool system_xp_or_later() {
  OSVERSIONINFOW info{};
  // GetVersionExW reads this size to tell which structure it was given and fails when it is not
  // set.
  info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  // A failed query counts as XP or later.
  if (!GetVersionExW(&info)) return true;
#pragma GCC diagnostic pop
  // XP is version 5.1, so 5.0 (Windows 2000) gives false, while 6.0 passes on the major number
  // alone.
  return info.dwMajorVersion > 5 || (info.dwMajorVersion == 5 && info.dwMinorVersion >= 1);
}

ATOM system_register_a(const WNDCLASSA* wc) { return RegisterClassA(wc); }
ATOM system_register_w(const WNDCLASSW* wc) { return RegisterClassW(wc); }

UINT system_register_message(const char* name) { return RegisterWindowMessageA(name); }
// The system's cursors are shared: LoadCursorA answers an id with the same
// handle for the life of the process, and each call costs a resource
// search (about 0.1 ms under Wine, several per control made). Each id of the
// predefined range is asked once; other ids, and a failed load, every time.
constexpr uintptr_t system_cursor_first = 32512;  // IDC_ARROW
constexpr uintptr_t system_cursor_count = 256;
// Null marks a cursor not loaded yet. Static storage starts every slot at null.
std::atomic<HCURSOR> system_cursors[system_cursor_count];

HCURSOR system_load_cursor(const char* id) {
  uintptr_t number = reinterpret_cast<uintptr_t>(id);
  // An id may also be a pointer to a resource name, which must not be used as an index. Number
  // 32512 takes slot 0 and 32767 slot 255; 32768 goes straight to LoadCursorA.
  if (!IS_INTRESOURCE(id) || number < system_cursor_first || number - system_cursor_first >= system_cursor_count)
    return LoadCursorA(nullptr, id);
  std::atomic<HCURSOR>& slot = system_cursors[number - system_cursor_first];
  HCURSOR cursor = slot.load(std::memory_order_acquire);
  // Two threads may both find the slot empty and both load. They get the same shared handle, so
  // the second store changes nothing and no lock is needed.
  if (!cursor) {
    cursor = LoadCursorA(nullptr, id);
    if (cursor) slot.store(cursor, std::memory_order_release);
  }
  return cursor;
}

// Each pointer starts at the system's function and swap_in never stores null, so the public
// functions below call through without a check.
RegisterMessageFunction register_message_function = system_register_message;
LoadCursorFunction load_cursor_function = system_load_cursor;
TickCountFunction tick_function = system_tick_count;
ClearTypeQuery cleartype_function = system_cleartype;
CompatibleDcFunction compatible_dc_function = system_compatible_dc;
OsVersionQuery xp_function = system_xp_or_later;
RegisterClassAFunction register_a_function = system_register_a;
RegisterClassWFunction register_w_function = system_register_w;

// Returns the function that was in place, which the caller can hand back to the same setter to
// undo the swap. Before the first swap that is the system's function, not null.
template <class F>
F swap_in(F& slot, F f, F system) {
  F old = slot;
  slot = f ? f : system;
  return old;
}

}  // namespace

// The count wraps to 0 after about 49.7 days, so compare two readings by unsigned subtraction, not
// by order.
uint32_t window_tick_count() { return tick_function(); }
TickCountFunction window_tick_count_set(TickCountFunction f) {
  return swap_in(tick_function, f, system_tick_count);
}

bool system_uses_cleartype() { return cleartype_function(); }
ClearTypeQuery system_uses_cleartype_set(ClearTypeQuery f) {
  return swap_in(cleartype_function, f, system_cleartype);
}

HDC compatible_dc_create(HDC dc) { return compatible_dc_function(dc); }
CompatibleDcFunction compatible_dc_create_set(CompatibleDcFunction f) {
  return swap_in(compatible_dc_function, f, system_compatible_dc);
}

bool window_os_xp_check() { return xp_function(); }
OsVersionQuery window_os_xp_check_set(OsVersionQuery f) {
  return swap_in(xp_function, f, system_xp_or_later);
}

ATOM window_class_register_call(const WNDCLASSA* wc) { return register_a_function(wc); }
ATOM window_class_register_call_w(const WNDCLASSW* wc) { return register_w_function(wc); }
RegisterClassAFunction window_class_register_call_set(RegisterClassAFunction f) {
  return swap_in(register_a_function, f, system_register_a);
}
// The A and W registrations have separate pointers: replacing one leaves the other calling the
// system.
RegisterClassWFunction window_class_register_call_w_set(RegisterClassWFunction f) {
  return swap_in(register_w_function, f, system_register_w);
}

UINT window_message_register(const char* name) { return register_message_function(name); }
RegisterMessageFunction window_message_register_set(RegisterMessageFunction f) {
  return swap_in(register_message_function, f, system_register_message);
}

// The cursor table belongs to system_load_cursor, so an installed function sees every request,
// repeated ids included.
HCURSOR window_cursor_load(const char* id) { return load_cursor_function(id); }
LoadCursorFunction window_cursor_load_set(LoadCursorFunction f) {
  return swap_in(load_cursor_function, f, system_load_cursor);
}
