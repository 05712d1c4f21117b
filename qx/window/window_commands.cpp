// The standard window commands, the caption menu and the image capture.
#include "qx/window/window_commands.h"

#include "qx/core/date.h"
#include "qx/system/message_pump.h"
#include "qx/system/message_seam.h"
#include "qx/system/os_version.h"
#include "qx/system/sound.h"
#include "qx/system/vendor_info.h"
#include "qx/window/command_hooks.h"
#include "qx/window/input_hooks.h"
#include "qx/window/menu.h"
#include "qx/window/menu_standard.h"
#include "qx/window/popup_menu.h"
#include "qx/window/window_appearance.h"
#include "qx/window/window_base.h"
#include "qx/window/window_frame.h"
#include "qx/window/window_position.h"
#include "qx/window/window_seams.h"
#include "qx/window/window_settings.h"

// The system layer's clipboard (its header clashes with the drop target's).
bool clipboard_clear();

// The caption menu hands the addresses of topmost, balloon_disabled and the other option flags to
// check_item_add as bool pointers through reinterpret_cast. That only works while bool takes one
// byte, so a compiler with another size has to stop here.
static_assert(sizeof(bool) == sizeof(uint8_t), "window option flags are bound as bool");

namespace {

WindowCommandHooks command_hooks;

// High-word state bits of the caption menu.
constexpr uint64_t state_high_exit_no_key = 0x4ull << 32;
// The ull suffix matters: these bits sit above bit 31 of the 64-bit state, and shifting a 32-bit
// int by 32 would be undefined.
constexpr uint64_t state_high_exit_escape = 0x2ull << 32;
constexpr uint64_t state_high_no_maximize_items = 0x10ull << 32;
constexpr uint64_t state_high_no_minimize_items = 0x20ull << 32;
constexpr uint64_t state_high_no_balloon_item = 0x80ull << 32;
constexpr uint64_t state_high_no_above_all_item = 0x100ull << 32;
constexpr uint64_t state_high_options_unsorted = 0x200ull << 32;
// Low state bits that leave out Exit.
constexpr uint64_t state_exit_hidden = 0x80 | 0x100;

constexpr double resize_step = 0.05;

constexpr uint32_t copy_wait_ms = 100;

// The render speed test.
constexpr int render_passes = 100;
constexpr uint32_t render_settle_ms = 50;

// The numbers are percentages. The chosen one lands in the window's transparency field, and
// standard_command divides it by 100, so "30%" becomes 0.3. The list goes to the menu without a
// count, so the null entry has to stay last.
const MenuRadioEntry transparency_entries[] = {
    {"none", 0}, {"10%", 10}, {"20%", 20}, {"30%", 30}, {"40%", 40}, {"50%", 50},
    {"60%", 60}, {"70%", 70}, {"80%", 80}, {"90%", 90}, {nullptr, 0},
};

bool developer_flag() {
  if (command_hooks.developer_flag) return command_hooks.developer_flag();
  return window_settings_store().developer_flag();
}

// Looks the function up at run time instead of linking to it, so a system without it merely loses
// the Transparency submenu. GetModuleHandleW adds no reference, so there is nothing to release.
bool layered_supported() {
  HMODULE user = GetModuleHandleW(L"user32.dll");
  return user && GetProcAddress(user, "SetLayeredWindowAttributes");
}

// An owned window never counts, even in tablet mode. For a window that does, the menu leaves out
// docking and Unmaximize.
bool tablet_top_level(const WindowBase& w) { return !w.owner && is_tablet_mode(); }

// A box over the window: the hook, else the framework's window box.
int command_box(WindowBase* w, const char* text, const char* caption, UINT type) {
  if (command_hooks.message_box) return command_hooks.message_box(w, text, caption, type);
  if (w) return w->message_box(text, caption, 0);
  return system_message_box(nullptr, text, caption, type);
}

// True when the window lies (mostly) on a monitor other than the primary.
bool on_other_monitor(WindowBase& w) {
  if (!w.hwnd) return false;
  HMONITOR m = MonitorFromWindow(w.hwnd, MONITOR_DEFAULTTONEAREST);
  MONITORINFO info{};
  // GetMonitorInfoW fails unless cbSize is filled in first.
  info.cbSize = sizeof info;
  return m && GetMonitorInfoW(m, &info) && !(info.dwFlags & MONITORINFOF_PRIMARY);
}

// Restores the window before moving it, since a maximised or minimised window has no ordinary
// rectangle to fit. Then it shifts the window and its chain of owners into the primary work area.
void move_to_primary(WindowBase& w) {
  w.maximize_set_guarded(false, maximize_request | maximize_silent);
  if (w.is_minimized()) w.minimize_set(false, 0x1);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // Windows gives right and bottom as the first pixel outside, while Rect here takes the last one
  // inside. A work area from 0 to 1920 becomes 0 to 1919. The window rectangles below are
  // converted the same way, so both sides of fit_inside agree.
  Rect area(work.left, work.top, work.right - 1, work.bottom - 1);
  for (WindowBase* x = &w; x && WindowBase::is_alive(x); x = x->owner) {
    RECT wr{};
    // An owner without a handle or rectangle is skipped, but the walk goes on to the owners above
    // it.
    if (!x->hwnd || !GetWindowRect(x->hwnd, &wr)) continue;
    Rect r(wr.left, wr.top, wr.right - 1, wr.bottom - 1);
    r.fit_inside(area);
    MoveWindow(x->hwnd, r.left, r.top, r.width(), r.height(), TRUE);
  }
}

}  // namespace

// Returns the previous hooks by value, so a caller can install its own set and later pass the old
// one back. Null resets every hook to its empty default.
WindowCommandHooks window_command_hooks_set(const WindowCommandHooks* hooks) {
  WindowCommandHooks old = command_hooks;
  command_hooks = hooks ? *hooks : WindowCommandHooks{};
  return old;
}

const WindowCommandHooks& window_command_hooks() { return command_hooks; }

// ---- capture rules ----

const char* capture_choice_error(const CaptureChoice& choice) {
  // Written as "not greater than zero" so that NaN is refused along with zero and negative
  // factors; a test for factor <= 0 would let NaN through.
  if (!(choice.factor > 0)) return "The scale is invalid.";
  if (choice.destination == CaptureChoice::file && choice.path.length <= 0)
    return "The image filepath must be specified.";
  return nullptr;
}

// The default choice gives 0x4. A factor of 2 with the client area only gives 0x4 | 0x20 = 0x24,
// even with cleartype_off false. The file bit is left to image_capture, which adds it when saving,
// making 0x25.
uint32_t capture_flags(const CaptureChoice& choice) {
  uint32_t flags = 0;
  if (choice.cleartype_off || choice.factor != 1.0) flags |= capture_no_cleartype;
  if (choice.client_only) flags |= capture_client_only;
  return flags;
}

// Asks again with the same choice object until the choices are valid, so what the user entered
// survives an error box. Cancelling ends it, and without a dialog hook nothing happens at all. The
// dialog, the box and the message pump can each run code that destroys the window, hence is_alive
// after every one.
void WindowBase::image_capture() {
  if (!command_hooks.capture_dialog) return;
  CaptureChoice choice;
  for (;;) {
    if (!command_hooks.capture_dialog(this, choice)) return;
    if (!is_alive(this)) return;
    const char* error = capture_choice_error(choice);
    if (!error) break;
    command_box(this, error, "Capture Window Image", MB_OK | MB_ICONEXCLAMATION);
    if (!is_alive(this)) return;
  }
  // Painting has to go on during the wait, so messages are pumped rather than the thread put to
  // sleep; otherwise the area the dialog covered could still be undrawn in the image.
  pump_messages_no_input_for(capture_settle_ms);
  if (!is_alive(this)) return;
  uint32_t flags = capture_flags(choice);
  switch (choice.destination) {
    case CaptureChoice::clipboard:
      // The sound is played only when the hook reports success, so hearing it means the image did
      // reach the clipboard.
      if (command_hooks.image_to_clipboard && command_hooks.image_to_clipboard(this, flags, choice.factor)) {
        if (command_hooks.resource_sound)
          command_hooks.resource_sound(capture_sound_resource);
        else
          play_sound_resource(capture_sound_resource, 0);
      }
      break;
    case CaptureChoice::print:
      if (command_hooks.print_window) command_hooks.print_window(this, flags, false);
      break;
    default:
      // The path is stored only after a successful save, so a failed one does not replace the path
      // remembered from before.
      if (command_hooks.image_save &&
          command_hooks.image_save(this, choice.path, flags | capture_file, 100, choice.factor) &&
          command_hooks.capture_path_store)
        command_hooks.capture_path_store(choice.path);
      break;
  }
}

// ---- render speed test ----

void WindowBase::render_speed_test() {
  if (!hwnd) return;
  invalidate();
  caret_destroy();
  // Lets paints that are already waiting finish before the clock starts, so they are not counted
  // in the result.
  pump_messages_no_input_for(render_settle_ms);
  if (!is_alive(this) || !hwnd) return;
  uint32_t start = window_tick_count();
  // UpdateWindow paints at once but only if something is invalid, so each pass needs its own
  // invalidate. Painting runs window code, so the window and its handle are checked before the
  // next pass.
  for (int i = 0; i < render_passes; ++i) {
    invalidate();
    if (can_paint()) UpdateWindow(hwnd);
    if (!is_alive(this) || !hwnd) return;
  }
  // Unsigned subtraction stays right when the tick counter wraps past its 32-bit limit during the
  // run.
  uint32_t elapsed = window_tick_count() - start;
  // A run faster than the tick resolution counts as one millisecond.
  if (elapsed < 1) elapsed = 1;
  String duration = format_duration(elapsed / 1000, 0);
  // 100 passes times 1000 ms gives the 100000 in the rate. A run of 2500 ms yields 40.0 frames a
  // second, while the duration text gets whole seconds, here 2.
  String text = String::from_format("Time to render window %d times: %s\r\n\r\nFrame rate: %.1f", render_passes,
                                    duration.c_str(), 100000.0 / elapsed);
  command_box(this, text.c_str(), "Render Speed", MB_OK);
}

// ---- options ----

void WindowBase::options_changed() {
  settings_exchange(0, 80);
  if (!is_alive(this) || !ping_message) return;
  PostMessageW(HWND_BROADCAST, ping_message, GetCurrentProcessId(), 0);
}

// ---- caption menu ----

void WindowBase::system_menu_build(Menu& menu, bool with_exit) {
  bool minimized = is_minimized();
  bool maximized = is_maximized_or_docked();
  bool hide_resize_keys = key_text_hidden[1] != 0;
  if (hwnd && !minimized && !maximized && !is_fixed()) menu.item_add("&Center window", command_centre);
  if (!minimized) menu.item_add("Ca&pture window image\tPrtSc", command_capture);
  if (placement.kind != 0) {
    if (at_default_position())
      menu.item_add("Default position (already there)", command_default_position, nullptr, menu_option_disabled);
    else
      menu.item_add("Default position", command_default_position);
  }
  if (enlarge_allowed())
    menu.item_add_value(hide_resize_keys ? "&Enlarge window" : "&Enlarge window\tShift+F6", command_enlarge,
                        enlarge_glyph_get());
  // Remembers whether Maximize is in the menu, which settles where Ctrl+F7 is shown. A normal
  // window shows it on Maximize. A plainly maximised one has no Maximize entry, so Unmaximize
  // shows it. A docked one offers both entries, and neither shows the key.
  bool maximize_offered = false;
  if (maximize_allowed() && !state_has(state_high_no_maximize_items)) {
    if (!maximized_plain() || !maximized) {
      maximize_offered = true;
      bool docked = maximized && !maximized_plain();
      menu.item_add_value(docked ? "M&aximize window" : "M&aximize window\tCtrl+F7", command_maximize,
                          maximize_glyph_get());
    }
    if (!tablet_top_level(*this)) {
      if (!docked_left()) menu.item_add("Maximize/left\tCtrl+Alt+F6", command_dock_left);
      if (!docked_right()) menu.item_add("Maximize/right\tCtrl+Alt+F7", command_dock_right);
    }
  }
  if (minimize_allowed() && !state_has(state_high_no_minimize_items))
    menu.item_add_value(key_text_hidden[0] ? "M&inimize window" : "M&inimize window\tCtrl+F6", command_minimize,
                        minimize_glyph_get());
  if (on_other_monitor(*this)) menu.item_add("Move window to primary monitor", command_primary_monitor);
  if (!minimized) menu.item_add("Re&fresh window\tAlt+F5", command_refresh);
  if (shrink_allowed())
    menu.item_add_value(hide_resize_keys ? "&Shrink window" : "&Shrink window\tShift+F7", command_shrink,
                        shrink_glyph_get());
  if (minimized) {
    menu.item_add_value("&Unminimize window", command_unminimize, minimize_glyph_get());
  } else if (maximized && !tablet_top_level(*this)) {
    menu.item_add_value(maximize_offered ? "&Unmaximize window" : "&Unmaximize window\tCtrl+F7", command_unmaximize,
                        unmaximize_glyph_get());
  }
  if (developer_flag()) {
    menu.separator_add();
    menu.item_add("DEBUG: statistics", command_statistics);
    menu.item_add("DEBUG: simulate shutdown", command_simulate_shutdown);
    if (!minimized) {
      menu.item_add("DEBUG: move inside desktop", command_inside_desktop);
      menu.item_add("DEBUG: render speed test", command_render_speed);
    }
  }
  menu.separator_add();
  // Taken after the separator, so it is the index of the first option and the sort below cannot
  // touch the actions above.
  int first_option = menu.count();
  if (!minimized) {
    if (!state_has(state_high_no_above_all_item))
      menu.check_item_add("Above all", command_above_all, reinterpret_cast<bool*>(&topmost));
    if (!state_has(state_high_no_balloon_item))
      menu.check_item_add("Balloon help disabled", command_balloon_option, reinterpret_cast<bool*>(&balloon_disabled));
    if (offers_edge_gap)
      menu.check_item_add("Edge gap disabled", command_edge_gap_option, reinterpret_cast<bool*>(&edge_gap_disabled));
  }
  if (tray_option_available())
    menu.check_item_add("Minimize to tray", command_tray_option, reinterpret_cast<bool*>(&minimize_to_tray));
  if (!minimized && offers_transparency && layered_supported())
    menu.radio_submenu_add("Transparency", &transparency, command_transparency, nullptr, transparency_entries);
  // Runs before the sort, so entries it appends directly after the options are sorted in with
  // them, unless a separator comes first.
  window_menu_extend(&menu);
  if (!state_has(state_high_options_unsorted)) {
    int last = first_option;
    while (last < menu.count() && !menu.is_separator(last)) ++last;
    // The range includes both ends. With options at 8 to 10 and a separator at 11, last is 11 and
    // 8 to 10 are sorted. With one option or none, last - 1 is not above first_option and there is
    // nothing to sort.
    if (last - 1 > first_option) menu.options_sort_range(first_option, last - 1);
  }
  if (with_exit && !state_has(state_exit_hidden)) {
    menu.separator_add();
    // When both state bits are set, the one without a key wins, because it is tested first.
    const char* text = state_has(state_high_exit_no_key)   ? "E&xit"
                       : state_has(state_high_exit_escape) ? "E&xit\tEsc"
                                                           : "E&xit\tCtrl+F4";
    int glyph = close_glyph_get();
    MenuOption* exit = glyph == 1 ? menu.item_add(text, command_exit) : menu.item_add_value(text, command_exit, glyph);
    (void)exit;
  }
}

void WindowBase::system_menu_show(const Point& screen_point, bool keyboard) {
  Menu menu;
  system_menu_build(menu, true);
  if (!command_hooks.popup_menu_run) {
    // The popup run carries the chosen option out.
    popup_menu_at_point(screen_point, &menu, popup_carry_out);
    return;
  }
  MenuOption* chosen = command_hooks.popup_menu_run(this, &menu, screen_point, keyboard ? 1 : 0);
  // The popup run handles messages, so the window may be gone by the time an option comes back.
  // The chosen option belongs to the local menu and must be used before this method returns.
  if (!chosen || !is_alive(this)) return;
  if (!chosen->is_enabled()) return;
  if (command_hooks.menu_option_run)
    command_hooks.menu_option_run(this, chosen);
  else if (chosen->command_kind == menu_command_number && chosen->command)
    command_post(chosen->command, reinterpret_cast<LPARAM>(chosen->target));
}

// ---- the command table ----

namespace {

// The steps of the commands that do more than one call.

void above_all_apply(WindowBase& w) {
  // Reads topmost but does not toggle it: the flag must already hold the new value when the
  // command arrives, as with the other option commands. The zero coordinates are ignored because
  // of SWP_NOMOVE and SWP_NOSIZE. Without a handle the setting is still saved.
  if (w.hwnd)
    SetWindowPos(w.hwnd, w.topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  w.options_changed();
}

// The key and modifiers packed in the command's argument, dispatched as if
// typed; a copy or cut gets time to reach the clipboard.
void keystroke_run(WindowBase& w) {
  LPARAM key = w.command_argument;
  int32_t code = static_cast<int32_t>(key & keystroke_key_mask);
  // Argument 0x40000043 gives key 0x43, 'C', and modifiers 2. The cast makes the shift unsigned,
  // and the mask drops the higher bits that a sign-extended 32-bit argument would fill.
  uint32_t modifiers = static_cast<uint32_t>((static_cast<uint64_t>(key) >> keystroke_modifier_shift) & 0x7);
  w.key_dispatch(code, modifiers);
  // Uses only local values, because the key just dispatched may have closed the window. The sleep
  // blocks the thread, so it is kept to these two keys.
  if (modifiers == 2 && (code == 'C' || code == 'X')) Sleep(copy_wait_ms);
}

void tray_option_apply(WindowBase& w) {
  // A window that is already minimised is minimised again, so that it follows the changed option
  // at once instead of at the next minimise.
  if (w.is_minimized()) w.minimize_set(true, maximize_request);
  if (WindowBase::is_alive(&w)) w.options_changed();
}

void shutdown_simulate(WindowBase& w) {
  // The end-session step follows only when the query answers false and the window has survived
  // being asked.
  if (!w.on_query_end_session() && WindowBase::is_alive(&w)) w.on_end_session();
}

void cursor_refresh(WindowBase& w) {
  Point p;
  if (input_cursor_pos(&p)) w.on_set_cursor(p);
}

void toolbar_option_apply(WindowBase& w) {
  w.size_check();
  if (WindowBase::is_alive(&w)) w.options_changed();
}

void edge_gap_option_apply(WindowBase& w) {
  w.options_changed();
  if (WindowBase::is_alive(&w)) w.relayout_post();
}

// The frame drawn again at once when it shows, else marked for the next
// showing.
void frame_reapply(WindowBase& w) {
  // SWP_FRAMECHANGED makes Windows work out the frame again although place, size and order stay as
  // they are, and SWP_NOCOPYBITS drops the old client pixels. A hidden or minimised window only
  // gets the state bit.
  if (w.hwnd && IsWindowVisible(w.hwnd) && !IsIconic(w.hwnd))
    SetWindowPos(w.hwnd, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER |
                     SWP_NOACTIVATE | SWP_NOCOPYBITS);
  else
    w.state_set(state_high_frame_refresh);
}

// The frame's hover state brought up to the cursor's place.
void nc_move_refresh(WindowBase& w) {
  if (!w.hwnd || !IsWindowVisible(w.hwnd) || IsIconic(w.hwnd)) return;
  Point p;
  if (input_cursor_pos(&p)) {
    // The cursor comes in screen coordinates, while the handler is given them counted from the
    // window rectangle's corner.
    w.point_screen_to_window(p);
    w.on_nc_mouse_move(p);
  }
}

}  // namespace

// True generally means the number was claimed, but entries such as maximise, minimise and exit
// return their operation's own result, so false can also mean that nothing came of it. Many
// commands can destroy the window, so a case should return straight after its call without
// touching members again.
bool WindowBase::standard_command(int id) {
  switch (id) {
    case command_none: return false;
    case command_handled_nothing: return true;
    case command_frame_paint: frame_paint_if_dirty(); return true;
    case command_ok:
    case command_cancel:
      // Set before close, since the window may no longer exist afterwards. OK leaves 1 and Cancel
      // 0. Unlike command_exit, both answer true whatever close returns.
      exit_code = id == command_ok ? 1 : 0;
      close(0);
      return true;
    case command_render_speed: render_speed_test(); return true;
    case command_primary_monitor: move_to_primary(*this); return true;
    case command_balloon_option: options_changed(); return true;
    case command_transparency: return transparency_set(transparency / 100.0);
    case command_relayout_post: relayout_post(); return true;
    case command_layout_pending: layout_if_pending(); return true;
    case command_invalidate: invalidate(); return true;
    case command_maximize: return maximize_set_guarded(true, maximize_request);
    case command_minimize: return minimize_set(true, maximize_request);
    case command_minimize_tray: return minimize_to_tray_area(0);
    case command_unmaximize: return maximize_set_guarded(false, maximize_request);
    case command_refresh: refresh_all(); return true;
    case command_print_window:
      // Without the hook this answers false. It asks for the print dialog, whereas printing from
      // the capture dialog does not.
      return command_hooks.print_window && command_hooks.print_window(this, 0, true);
    case command_exit: return close(0);
    case command_above_all: above_all_apply(*this); return true;
    case command_unminimize: return minimize_set(false, maximize_request);
    case command_enlarge: resize_by_fraction(resize_step); return true;
    case command_shrink: resize_by_fraction(-resize_step); return true;
    case command_keystroke: keystroke_run(*this); return true;
    case command_tray_option: tray_option_apply(*this); return true;
    case command_history: vendor_info.history_open(); return true;
    case command_activate_app: on_activate_app(); return true;
    case command_website: return vendor_info.product_page_open();
    case command_capture: image_capture(); return true;
    case command_default_help: help_show_default(); return true;
    // Docking is a maximise with a flag for the half, so it goes through the same guarded path as
    // the full one.
    case command_dock_left: return maximize_set_guarded(true, maximize_request | dock_left_half);
    case command_dock_right: return maximize_set_guarded(true, maximize_request | dock_right_half);
    case command_menu_bar_open:
      if (command_hooks.menu_bar_open) return command_hooks.menu_bar_open(this, static_cast<int>(command_argument));
      return menu_bar_item_open(static_cast<int>(command_argument));
    case command_fonts_reset: window_settings_store().apply_default_fonts(); return true;
    case command_focus_child: return focus_take();
    case command_bring_front: return bring_to_front();
    case command_simulate_shutdown: shutdown_simulate(*this); return true;
    case command_cursor_refresh: cursor_refresh(*this); return true;
    case command_size_check: size_check(); return true;
    case command_centre: centre(); return true;
    case command_default_position:
      // Already there: the option is disabled and the command does nothing.
      if (!at_default_position()) position_reset();
      return true;
    case command_toolbar_option: toolbar_option_apply(*this); return true;
    case command_clipboard_empty: clipboard_clear(); return true;
    case command_edge_gap_option: edge_gap_option_apply(*this); return true;
    case command_arrange: arrange(); return true;
    case command_activate_top:
      // A child window leaves activation alone, yet the command still counts as handled.
      if (!parent_hwnd) activate();
      return true;
    case command_window_image_copy:
      // The window image is the drawing services' (a global command hook)
      // unless a stand-in is installed.
      if (command_hooks.image_to_clipboard) return command_hooks.image_to_clipboard(this, 0, 1.0);
      return command_hooks_run(this, id);
    case command_size_check2: size_check(); return true;
    case command_frame_reapply: frame_reapply(*this); return true;
    case command_nc_move_refresh: nc_move_refresh(*this); return true;
    case command_inside_desktop: keep_inside_desktop(); return true;
    case command_region_update: return region_update();
    default: return command_hooks_run(this, id);
  }
}
