// Busy state, cursors, taskbar progress and input state.
#include "qx/system/busy_state.h"

#include <objbase.h>

#include "qx/system/display_metrics.h"

namespace {

// Decides which cursor is shown during long work, drives the main window's taskbar progress, and
// reads keys and mouse. The busy and suspension counts together choose between the wait cursor and
// the stored one, and cursor changes end in cursor_raw_set. BusyState ties the cursor count and
// the taskbar progress to one operation. Key queries go through two replaceable reader functions.
int32_t busy_count = 0;
int32_t suspension_count = 0;
// The cursor to return to when the wait ends. begin_wait_cursor leaves it alone, so nothing needs
// saving first.
HCURSOR current = nullptr;
HCURSOR shown_last = nullptr;
// Owns one reference. While null, the progress calls return false and do nothing else, so
// BusyState also works without a taskbar object.
ITaskbarList3* taskbar = nullptr;
// Stays true after the first success, so creating the list again does not initialize COM a second
// time.
bool taskbar_com_initialized = false;
KeyStateReader async_reader = GetAsyncKeyState;
KeyStateReader state_reader = GetKeyState;

const CLSID kTaskbarListClass = {0x56FDF344, 0xFD6D, 0x11D0, {0x95, 0x8A, 0x00, 0x60, 0x97, 0xC9, 0xA0, 0x90}};
const IID kTaskbarList3 = {0xEA1AFB91, 0x9E28, 0x4B86, {0x90, 0xE9, 0x9E, 0x9F, 0x8A, 0x5E, 0xEF, 0xAF}};

// The high bit means the key is down; the low bit is separate. 0x8001 counts as down, 0x0001 does
// not.
bool down_bit(SHORT state) { return (state & 0x8000) != 0; }

}  // namespace

// ---- wait cursor ----

void begin_wait_cursor() {
  busy_count++;
  // While suspended only the count grows; the prompt's cursor stays.
  if (suspension_count <= 0) cursor_raw_set(LoadCursor(nullptr, IDC_WAIT));
}

void end_wait_cursor() {
  if (busy_count <= 0) return;
  // Only the outermost end changes the cursor: after two begins the first end goes 2 to 1 and
  // shows nothing new, the second reaches 0 and brings back the stored cursor.
  if (--busy_count == 0) cursor_set(nullptr);
}

bool wait_cursor_active() { return busy_count > 0; }
bool wait_cursor_suspended() { return suspension_count > 0; }

void suspend_wait_cursor() {
  // The count is already 1 when cursor_set runs, so it picks the stored cursor. Nested suspensions
  // only count.
  if (suspension_count++ == 0) cursor_set(nullptr);
}

void resume_wait_cursor() { suspension_count--; }

void cursor_set(HCURSOR cursor) {
  if (cursor) current = cursor;
  if (busy_count > 0 && suspension_count <= 0)
    cursor_raw_set(LoadCursor(nullptr, IDC_WAIT));
  else
    cursor_raw_set(current);
}

void cursor_raw_set(HCURSOR cursor) {
  shown_last = cursor;
  SetCursor(cursor);
}

HCURSOR load_system_cursor(const char* id) { return LoadCursorA(nullptr, id); }
void default_cursor_set(HCURSOR cursor) { current = cursor; }
HCURSOR current_cursor() { return current; }
HCURSOR cursor_shown_last() { return shown_last; }

void BusyCursor::begin() {
  // The flag lets one object hold at most one busy count, so repeated begins, or an explicit end
  // followed by the destructor, stay balanced.
  if (active) return;
  active = true;
  begin_wait_cursor();
}

void BusyCursor::end() {
  if (!active) return;
  active = false;
  end_wait_cursor();
}

void BusyState::begin() {
  if (active) return;
  active = true;
  // no_cursor is read again in end, so it must not change while active, or the busy count would go
  // out of balance.
  if (!no_cursor) begin_wait_cursor();
  taskbar_progress_indeterminate();
}

void BusyState::end() {
  if (!active) return;
  active = false;
  if (!no_cursor) end_wait_cursor();
  taskbar_progress_off();
}

// ---- taskbar progress ----

bool taskbar_list_create() {
  taskbar_list_release();
  try {
    if (!taskbar_com_initialized) {
      HRESULT hr = CoInitialize(nullptr);
      taskbar_com_initialized = SUCCEEDED(hr);
    }
    IUnknown* object = nullptr;
    if (FAILED(CoCreateInstance(kTaskbarListClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                reinterpret_cast<void**>(&object))) ||
        !object)
      return false;
    ITaskbarList3* list = nullptr;
    HRESULT hr = object->QueryInterface(kTaskbarList3, reinterpret_cast<void**>(&list));
    // The list pointer has its own reference from QueryInterface, so the first one can go whether
    // or not the query succeeded.
    object->Release();
    if (FAILED(hr) || !list) return false;
    taskbar = list;
    return true;
  } catch (...) {
    taskbar_list_release();
    return false;
  }
}

void taskbar_list_release() {
  try {
    if (taskbar) taskbar->Release();
  } catch (...) {
  }
  taskbar = nullptr;
}

void taskbar_list_use(ITaskbarList3* list) {
  taskbar_list_release();
  if (list) {
    list->AddRef();
    taskbar = list;
  }
}

bool taskbar_set_progress_state(int state) {
  if (!taskbar) return false;
  try {
    return SUCCEEDED(taskbar->SetProgressState(main_window_handle(), static_cast<TBPFLAG>(state)));
  } catch (...) {
    return false;
  }
}

bool taskbar_progress_off() { return taskbar_set_progress_state(TASKBAR_NO_PROGRESS); }
bool taskbar_progress_indeterminate() { return taskbar_set_progress_state(TASKBAR_INDETERMINATE); }

bool taskbar_set_progress_value(int32_t done, int32_t total) {
  if (!taskbar) return false;
  try {
    return SUCCEEDED(taskbar->SetProgressValue(main_window_handle(), (ULONGLONG)(int64_t)done,
                                               (ULONGLONG)(int64_t)total));
  } catch (...) {
    return false;
  }
}

bool taskbar_set_progress_fraction(double fraction) {
  double scaled = fraction * 1000.0;
  // Clamps before the cast, so a huge fraction cannot overflow the integer. 0.4567 gives 456, 1.7
  // gives 1000.
  int32_t value = scaled >= 1000.0 ? 1000 : scaled <= 0.0 ? 0 : (int32_t)scaled;
  return taskbar_set_progress_value(value, 1000);
}

// ---- mouse and keyboard ----

KeyStateReader async_key_state_reader_set(KeyStateReader reader) {
  KeyStateReader previous = async_reader;
  // The reader is called without a null test, so null must become the system function here.
  async_reader = reader ? reader : GetAsyncKeyState;
  return previous;
}

KeyStateReader key_state_reader_set(KeyStateReader reader) {
  KeyStateReader previous = state_reader;
  state_reader = reader ? reader : GetKeyState;
  return previous;
}

bool mouse_button_down(int button) {
  int key;
  if (button == MOUSE_MIDDLE) {
    key = VK_MBUTTON;
  } else {
    const DisplaySource& s = display_source();
    bool swapped = s.get_system_metrics && s.get_system_metrics(SM_SWAPBUTTON) != 0;
    bool primary = button == MOUSE_PRIMARY;
    // The async state is about physical buttons, so swapped buttons must be mapped back. Primary
    // with swapping on compares true with true and reads VK_RBUTTON; secondary then reads
    // VK_LBUTTON.
    key = (primary != swapped) ? VK_LBUTTON : VK_RBUTTON;
  }
  return down_bit(async_reader(key));
}

bool mouse_primary_button_down() { return mouse_button_down(MOUSE_PRIMARY); }
bool mouse_secondary_button_down() { return mouse_button_down(MOUSE_SECONDARY); }

Point mouse_position_get() {
  POINT p = {0, 0};
  GetCursorPos(&p);
  return Point(p.x, p.y);
}

bool cursor_in_rect(const Rect& r) { return r.contains(mouse_position_get()); }

int wheel_scroll_lines() {
  const DisplaySource& s = display_source();
  UINT lines = 0;
  if (!s.system_parameters_info || !s.system_parameters_info(SPI_GETWHEELSCROLLLINES, 0, &lines, 0)) return 3;
  // The system's "one screen at a time" setting is UINT_MAX and arrives here as -1, so callers
  // must expect a negative count.
  return (int)lines;
}

bool async_key_down(int virtual_key) { return down_bit(async_reader(virtual_key)); }
bool async_alt_down() { return async_key_down(VK_MENU); }
bool async_control_down() { return async_key_down(VK_CONTROL); }
bool async_shift_down() { return async_key_down(VK_SHIFT); }
bool async_any_modifier_down() { return async_shift_down() || async_control_down() || async_alt_down(); }
// Follows the keyboard messages the thread has taken from its queue, while the async functions ask
// for the state at the moment of the call.
bool key_state(int virtual_key) { return down_bit(state_reader(virtual_key)); }
bool key_state_alt() { return key_state(VK_MENU); }
bool key_state_control() { return key_state(VK_CONTROL); }
bool key_state_shift() { return key_state(VK_SHIFT); }
// For a toggle key the low bit tells whether it is switched on, whether or not it is held down.
bool num_lock_on() { return (state_reader(VK_NUMLOCK) & 1) != 0; }
