// Saved window positions: the position text, its parser, applying it, the
// settings-store and registry exchanges, the dock rectangles, moving,
// centring and keeping a window inside its monitor's work area, and the
// window options of the settings section.
//
// Rectangles here are screen rectangles, inclusive. A saved position is
// outside input: numbers that do not fit 32 bits or a rectangle whose right
// or bottom lies before its left or top are refused, and an accepted one is
// fitted into a present work area before the window moves.
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "qx/core/var.h"
#include "qx/system/display_metrics.h"
#include "qx/system/registry_key.h"
#include "qx/system/settings_store.h"
#include "qx/system/sound.h"
#include "qx/window/window_base.h"
#include "qx/window/window_position.h"

namespace {

// Converts window positions to and from text, stores them, and moves windows within monitor work
// areas. Saving runs from position_text through save_position to a store; restoring runs from
// restore_position through position_apply, which parses the text, fits the rectangle, moves the
// window and then docks it. While a window is maximised or docked its normal rectangle lives in
// restore_rect, which the text and window_rect_set use in place of the screen rectangle. The
// replaceable sound, character-unit and transparency functions are shared by all windows and
// always hold a callable function.
Rect window_screen_rect(const WindowBase& w) {
  RECT r{};
  if (w.hwnd) GetWindowRect(w.hwnd, &r);
  return Rect(r.left, r.top, r.right - 1, r.bottom - 1);
}

void window_move(WindowBase& w, const Rect& r) {
  if (w.hwnd) MoveWindow(w.hwnd, r.left, r.top, r.width(), r.height(), TRUE);
}

Rect monitor_work_area_of(const WindowBase& w) {
  return monitor_work_area_for_rect(window_screen_rect(w));
}

bool sound_default(const char* event) { return play_sound_event(event); }
WindowSoundFunction sound_function = sound_default;

Size char_units_default(WindowBase&) {
  // 8 x 16 stays the answer when the screen DC or the font metrics cannot be had.
  Size units(8, 16);
  HDC dc = GetDC(nullptr);
  if (!dc) return units;
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICW tm{};
  if (GetTextMetricsW(dc, &tm)) units = Size(tm.tmAveCharWidth, tm.tmHeight);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return units;
}
WindowCharUnitsFunction char_units_function = char_units_default;

void transparency_none(WindowBase&) {}
WindowTransparencyFunction transparency_function = transparency_none;

// One decimal number of a position text; false when none starts at p or it
// does not fit 32 bits.
bool read_number(const char*& p, int32_t& out) {
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  if (*p < '0' || *p > '9') return false;
  int64_t value = 0;
  while (*p >= '0' && *p <= '9') {
    value = value * 10 + (*p++ - '0');
    // Checked after each digit, so the 64-bit value cannot overflow however long the text is. One
    // above INT32_MAX passes here because -2147483648 is valid; the same digits without a minus
    // are refused below.
    if (value > static_cast<int64_t>(INT32_MAX) + 1) return false;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return false;
  out = static_cast<int32_t>(value);
  while (*p == ' ' || *p == '\t') ++p;
  return true;
}

struct DockWord {
  const char* word;  // with its trailing blank
  int dock;
  int kind;
};

// The trailing blank is part of the match, so a word run together with a number is not recognised
// and the parse then fails on its first letter. Each kind includes maximize_silent, so restoring a
// position passes the no-sound bit.
constexpr DockWord dock_words[] = {
    {"max ", position_dock_max, maximize_silent},
    {"left ", position_dock_left, maximize_silent | dock_left_half},
    {"right ", position_dock_right, maximize_silent | dock_right_half},
    {"horizontal ", position_dock_horizontal, maximize_silent | dock_full_width},
    {"vertical ", position_dock_vertical, maximize_silent | dock_full_height},
};

// Reverse of the table for saving: the first dock bit found decides, and a kind without dock bits
// gives the word for plain maximising.
const char* dock_word_of(int kind) {
  if (kind & dock_left_half) return "left ";
  if (kind & dock_right_half) return "right ";
  if (kind & dock_full_width) return "horizontal ";
  if (kind & dock_full_height) return "vertical ";
  return "max ";
}

}  // namespace

// ---- seams ----

WindowSoundFunction window_sound_function_set(WindowSoundFunction function) {
  WindowSoundFunction previous = sound_function;
  sound_function = function ? function : sound_default;
  return previous;
}

bool window_sound_play(const char* event) { return sound_function(event); }

WindowCharUnitsFunction window_char_units_function_set(WindowCharUnitsFunction function) {
  WindowCharUnitsFunction previous = char_units_function;
  char_units_function = function ? function : char_units_default;
  return previous;
}

Size window_char_units(WindowBase& window) { return char_units_function(window); }

WindowTransparencyFunction window_transparency_function_set(WindowTransparencyFunction function) {
  WindowTransparencyFunction previous = transparency_function;
  transparency_function = function ? function : transparency_none;
  return previous;
}

// ---- the position text ----

bool position_text_parse(const String& text, Rect& r, int& dock) {
  String t(text);
  t.trim_left_whitespace();
  t.trim_right_whitespace();
  const char* p = t.c_str();
  // dock is written even when the text is refused later, while r changes only on success.
  dock = position_dock_none;
  for (const DockWord& d : dock_words) {
    size_t n = std::strlen(d.word);
    if (std::strncmp(p, d.word, n) == 0) {
      dock = d.dock;
      p += n;
      break;
    }
  }
  // read_number skips blanks on both sides of a number, leaving p on the comma or the end. "left
  // 10, 20, 300, 400" gives the left dock and the rectangle 10, 20, 300, 400; a fifth number or
  // other trailing text is refused.
  int32_t v[4];
  for (int i = 0; i < 4; ++i) {
    if (!read_number(p, v[i])) return false;
    if (i < 3 && *p++ != ',') return false;
  }
  if (*p) return false;
  if (v[2] < v[0] || v[3] < v[1]) return false;
  r = Rect(v[0], v[1], v[2], v[3]);
  return true;
}

int position_dock_kind(int dock) {
  for (const DockWord& d : dock_words)
    if (d.dock == dock) return d.kind;
  return 0;
}

String WindowBase::position_text() {
  if (!hwnd) return last_position_text;
  Rect r;
  String text;
  if (state_has(state_maximized)) {
    // The screen rectangle is now the maximised or docked one, so the text carries the rectangle
    // to return to, with the dock word in front.
    r = restore_rect;
    text.assign(dock_word_of(pending_placement_kind));
  } else if (IsIconic(hwnd) || IsZoomed(hwnd)) {
    if (IsZoomed(hwnd)) text.assign("max ");
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    GetWindowPlacement(hwnd, &wp);
    r = Rect(wp.rcNormalPosition.left, wp.rcNormalPosition.top, wp.rcNormalPosition.right - 1,
             wp.rcNormalPosition.bottom - 1);
    // The normal rectangle is kept relative to the system's work area.
    RECT work{};
    // Tool windows are excepted because theirs is already in screen coordinates. With a 40 pixel
    // taskbar at the top, a normal top of 60 becomes 100.
    if (!(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) &&
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0))
      r.offset(work.left, work.top);
  } else {
    r = window_screen_rect(*this);
  }
  text.append_format("%d,%d,%d,%d", r.left, r.top, r.right, r.bottom);
  return text;
}

bool WindowBase::position_apply(const String& text) {
  if (text.length <= 0 || is_fixed()) return false;
  if (is_maximized_or_docked()) maximize_set_guarded(false, maximize_silent);
  if (!is_alive(this)) return false;
  Rect r;
  int dock = position_dock_none;
  if (!position_text_parse(text, r, dock)) return false;
  Rect work;
  Rect owner_rect = owner && is_alive(owner) ? window_screen_rect(*owner) : Rect();
  if (owner && is_alive(owner) && owner->hwnd &&
      monitor_index_for_rect(owner_rect) == monitor_index_for_rect(r))
    work = monitor_work_area_for_rect(owner_rect);
  else
    work = monitor_work_area_for_rect(r);
  r.fit_inside(work);
  window_move(*this, r);
  if (dock != position_dock_none && is_alive(this)) {
    // Recorded before docking, because afterwards the window's screen rectangle no longer shows
    // its normal place.
    restore_rect = r;
    maximize_set_guarded(true, position_dock_kind(dock));
  }
  return true;
}

bool WindowBase::save_position(SettingsStore& store, const char* name) {
  if (!name || !*name) name = window_position_key;
  String text;
  if (!hwnd) {
    if (last_position_text.length <= 0) return false;
    text = last_position_text;
  } else {
    last_position_text = position_text();
    // At the default position text stays empty and the store is given an empty string.
    // position_apply refuses empty text, so a later restore leaves the default placement in force.
    if (!at_default_position()) text = last_position_text;
  }
  // exchange_string takes its direction from the store's writing flag, so it is set for this call
  // and the caller's value is put back.
  bool writing = store.writing;
  store.writing = true;
  bool ok = store.exchange_string(name, text);
  store.writing = writing;
  return ok;
}

bool WindowBase::restore_position(SettingsStore& store, const char* name) {
  if (!name || !*name) name = window_position_key;
  String text;
  bool writing = store.writing;
  store.writing = false;
  bool read = store.exchange_string(name, text);
  store.writing = writing;
  bool ok = read && position_apply(text);
  if (!ok || !is_alive(this)) return ok;
  position_restored = 1;
  // Restored while the window is being made: the placement its creation
  // applies once made is this position, not the default one.
  if (state_has(state_high_creating)) placement.saved_text_set(text);
  return ok;
}

bool WindowBase::exchange_position(SettingsStore& store, const char* name) {
  return store.writing ? save_position(store, name) : restore_position(store, name);
}

bool WindowBase::position_restore_registry(const char* key_path, const char* value_name) {
  RegistryKey key;
  if (!key_path || !key.open(HKEY_CURRENT_USER, key_path, RK_OPEN_ONLY, KEY_READ)) return false;
  return restore_position(key, value_name);
}

bool WindowBase::position_save_registry(RegistryKey& key, const char* value_name) {
  return save_position(key, value_name);
}

bool WindowBase::at_default_position() {
  if (!hwnd || placement.kind == WindowPlacement::kind_none) return false;
  if (is_maximized_or_docked() != placement.maximize) return false;
  Rect r = window_screen_rect(*this);
  Rect d = placement.rect_compute(*this);
  if (r == d) return true;
  // A window one pixel lower than the computed rectangle still counts as default: a computed top
  // of 100 accepts 100 and 101.
  d.offset(0, 1);
  return r == d;
}

// ---- dock rectangles and moving ----

Rect WindowBase::dock_rect_compute(int kind) {
  Rect work = monitor_work_area_of(*this);
  Rect r = work;
  Rect own = window_screen_rect(*this);
  // The halves meet without overlap: a work area from 0 to 1919 gives 0 to 959 on the left and 960
  // to 1919 on the right. Rounding down keeps them equal at negative coordinates too, -1920 to
  // -961 and -960 to -1.
  if (kind & dock_left_half) r.right = (r.left + r.right) >> 1;
  if (kind & dock_right_half) r.left = ((r.left + r.right) >> 1) + 1;
  if (kind & dock_full_height) {
    r.left = own.left;
    r.right = own.right;
  }
  if (kind & dock_full_width) {
    r.top = own.top;
    r.bottom = own.bottom;
  }
  // Plain maximising grows the rectangle by the frame, which puts the borders just outside the
  // work area.
  if (!(kind & dock_kind_mask)) r.inset(-frame_width(), -frame_height());
  return r;
}

// A request is handed to the pending holder if there is one; otherwise a maximised or docked
// window only records it for later, and any other window moves at once. force moves a docked
// window anyway, as keep_inside_desktop needs.
void WindowBase::window_rect_set(const Rect& r, bool force) {
  if (pending_rect_holder) {
    *pending_rect_holder = r;
    return;
  }
  if (is_maximized_or_docked() && !force) {
    restore_rect = r;
    return;
  }
  window_move(*this, r);
}

bool WindowBase::centre_allowed() {
  return hwnd && !IsIconic(hwnd) && !is_maximized_or_docked() && !is_fixed();
}

void WindowBase::size_set_centred(int width, int height) {
  if (!hwnd || is_fixed() || is_maximized_or_docked()) return;
  Rect work = monitor_work_area_of(*this);
  // At least 20 x 10 whatever the window's minimum says. The work area limit is applied after it
  // and wins, so the centred window fits its monitor.
  int low_w = minimum_size.cx > 20 ? minimum_size.cx : 20;
  int low_h = minimum_size.cy > 10 ? minimum_size.cy : 10;
  if (width < low_w) width = low_w;
  if (width > work.width()) width = work.width();
  if (height < low_h) height = low_h;
  if (height > work.height()) height = work.height();
  int left = work.left + (work.width() - width) / 2;
  int top = work.top + (work.height() - height) / 2;
  if (left < work.left) left = work.left;
  if (top < work.top) top = work.top;
  window_move(*this, Rect::from_xywh(left, top, width, height));
}

void WindowBase::client_size_set_centred(int client_width, int client_height) {
  Rect frame = frame_widths_get();
  size_set_centred(client_width + frame.left + frame.right, client_height + frame.top + frame.bottom);
}

void WindowBase::centre() {
  Rect r = window_screen_rect(*this);
  size_set_centred(r.width(), r.height());
}

void WindowBase::keep_inside_desktop() {
  if (!hwnd || (window_style() & WS_CHILD) || IsIconic(hwnd)) return;
  if (is_maximized_or_docked()) {
    // Docked windows are computed afresh from the present work area; a plainly maximised one is
    // left alone.
    if (pending_placement_kind & dock_kind_mask)
      window_rect_set(dock_rect_compute(pending_placement_kind), true);
    return;
  }
  Rect r = window_screen_rect(*this);
  Rect moved = r;
  moved.fit_inside(monitor_work_area_for_rect(r));
  if (moved != r) window_move(*this, moved);
}

void WindowBase::resize_by_fraction(double fraction) {
  if (!enlarge_allowed()) return;
  Rect r = window_screen_rect(*this);
  // The fraction is added on each side: 0.1 on a 400 wide window adds 40 left and 40 right, giving
  // 480 before clipping to the work area.
  int dx = static_cast<int>(std::lround(r.width() * fraction));
  int dy = static_cast<int>(std::lround(r.height() * fraction));
  r.inset(-dx, -dy);
  r.intersect(monitor_work_area_for_rect(r));
  if (!r.is_empty()) window_move(*this, r);
}

void WindowBase::min_width_set(int client_width) {
  Rect frame = frame_widths_get();
  Rect work = monitor_work_area_of(*this);
  int w = client_width + frame.left + frame.right;
  // The stored minimum includes the frame and never exceeds the work area. A window that is too
  // narrow grows to the right with its left edge fixed.
  minimum_size.cx = w < work.width() ? w : work.width();
  Rect r = window_screen_rect(*this);
  if (hwnd && r.width() < minimum_size.cx) {
    r.right = r.left + minimum_size.cx - 1;
    window_move(*this, r);
  }
}

void WindowBase::min_height_set(int client_height) {
  Rect frame = frame_widths_get();
  Rect work = monitor_work_area_of(*this);
  int h = client_height + frame.top + frame.bottom;
  minimum_size.cy = h < work.height() ? h : work.height();
  Rect r = window_screen_rect(*this);
  if (hwnd && r.height() < minimum_size.cy) {
    r.bottom = r.top + minimum_size.cy - 1;
    window_move(*this, r);
  }
}

// ---- window options ----

// High-word state bits that leave out an option.
constexpr uint64_t state_high_no_above_all = 0x100ull << 32;
constexpr uint64_t state_high_no_balloon_option = 0x80ull << 32;
// Transparency percentages above this are not kept.
constexpr int transparency_max = 99;

namespace {

// Looks the function up by name, so a system without it is detected at run time and the
// Transparency option is left alone.
bool layered_windows_supported() {
  HMODULE user = GetModuleHandleW(L"user32.dll");
  return user && GetProcAddress(user, "SetLayeredWindowAttributes");
}

}  // namespace

bool WindowBase::options_exchange(SettingsStore& store) {
  // Options go through local copies that start at the current values, so an option skipped by its
  // condition is assigned back unchanged.
  bool reading = !store.writing;
  bool above_all = topmost != 0;
  if (!state_has(state_high_no_above_all)) store.exchange_bool("AboveAll", &above_all);
  bool balloon = balloon_disabled != 0;
  if (!state_has(state_high_no_balloon_option)) store.exchange_bool("BalloonDisabled", &balloon);
  bool to_tray = minimize_to_tray != 0;
  // Writing needs a tray icon and no owner; reading takes the value in any case.
  if (reading || (tray_icon_id != 0 && !owner)) store.exchange_bool("MinimizeToTray", &to_tray);
  bool edge_gap = edge_gap_disabled != 0;
  if (offers_edge_gap) store.exchange_bool("EdgeGapDisabled", &edge_gap);
  int previous_transparency = transparency;
  int value = transparency;
  if (offers_transparency && layered_windows_supported()) store.exchange_int("Transparency", &value);
  if (!reading) return true;
  balloon_disabled = balloon;
  minimize_to_tray = to_tray;
  edge_gap_disabled = edge_gap;
  topmost = above_all;
  if (hwnd)
    SetWindowPos(hwnd, above_all ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // A stored 100 or more becomes 0, not 99.
  if (value > transparency_max) value = 0;
  transparency = value;
  if (transparency != previous_transparency) transparency_function(*this);
  return true;
}
