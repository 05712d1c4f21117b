// The window-system start and shutdown.
#include "qx/window/window_system.h"

#include <ole2.h>

#include "qx/forms/settings_startup.h"
#include "qx/system/busy_state.h"
#include "qx/system/crash_reporter.h"
#include "qx/system/display_metrics.h"
#include "qx/system/message_pump.h"
#include "qx/window/buffer_canvas.h"
#include "qx/window/interface_commands.h"
#include "qx/window/key_tables.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/message_handlers.h"
#include "qx/window/message_handlers_detail.h"
#include "qx/window/popup_menu.h"
#include "qx/window/registered_messages.h"
#include "qx/window/stock_pictures.h"
#include "qx/window/window_class.h"
#include "qx/window/window_drawing.h"
#include "qx/window/window_globals.h"
#include "qx/window/window_metrics.h"
#include "qx/window/window_seams.h"

namespace {

// Brings the window system up and down and holds what it shares: stock cursors, brushes, a pen and
// the thread's keyboard hook. The start runs in a fixed order: OLE, the screen canvas and the
// display metrics come before the settings start-up, and the registered messages are read after
// it. The accessors hand out what the start stored, so before the first start they answer null.
// Keyboard events go from the system's hook to the installed procedure, which can pass them on
// through keyboard_hook_next.
WindowSystemStartHooks hooks;
bool started = false;
// Kept apart from `started` because OleInitialize can fail, and OleUninitialize may only balance a
// call that succeeded.
bool ole_started = false;
HCURSOR cursors[stock_cursor_count] = {};
HCURSOR default_cursors[stock_cursor_count] = {};
HBRUSH brush_black = nullptr;
HBRUSH brush_grey = nullptr;
HBRUSH brush_white = nullptr;
HPEN pen_black = nullptr;
HHOOK keyboard_hook = nullptr;

// COLORREF stores blue, green, red from the high byte down; with three equal bytes the order makes
// no difference.
constexpr COLORREF grey = 0x808080;

// The order must match StockCursor, since the start uses one index for both: cursor_hand is 12,
// and entry 12 is IDC_HAND.
const char* const cursor_ids[stock_cursor_count] = {
    IDC_ARROW, IDC_APPSTARTING, IDC_NO,     IDC_CROSS,   IDC_IBEAM,   IDC_SIZEALL, IDC_SIZENESW,
    IDC_SIZENS, IDC_SIZENWSE,   IDC_SIZEWE, IDC_UPARROW, IDC_WAIT,    IDC_HAND,    IDC_HELP,
};

KeyboardHookProcedure hook_procedure = nullptr;
KeyboardHookProcedure hook_next = nullptr;

// The system calls this one; the installed procedure decides.
LRESULT CALLBACK keyboard_hook_procedure(int code, WPARAM wp, LPARAM lp) {
  if (hook_procedure) return hook_procedure(code, wp, lp);
  return keyboard_hook_next(code, wp, lp);
}

// The global accelerators of the settings start-up join the shortcut list.
void shortcut_from_settings(uint32_t key, int modifiers, int command) {
  shortcut_add(static_cast<int32_t>(key), static_cast<uint32_t>(modifiers), command);
}

}  // namespace

WindowSystemStartHooks window_system_hooks_set(const WindowSystemStartHooks* h) {
  WindowSystemStartHooks old = hooks;
  // The hooks are copied, so the caller's struct need not live on. Null empties each hook, which
  // brings back the built-in handler registration and metrics refresh.
  hooks = h ? *h : WindowSystemStartHooks{};
  return old;
}

bool window_system_started() { return started; }

void window_system_balloon_refresh() {
  if (hooks.balloon_help_refresh) hooks.balloon_help_refresh();
}

HCURSOR stock_cursor(int which) {
  return which >= 0 && which < stock_cursor_count ? cursors[which] : nullptr;
}
HCURSOR stock_cursor_default(int which) {
  return which >= 0 && which < stock_cursor_count ? default_cursors[which] : nullptr;
}
HBRUSH stock_brush_black() { return brush_black; }
HBRUSH stock_brush_grey() { return brush_grey; }
HBRUSH stock_brush_white() { return brush_white; }
HPEN stock_pen_black() { return pen_black; }
HHOOK keyboard_hook_handle() { return keyboard_hook; }

KeyboardHookProcedure keyboard_hook_procedure_set(KeyboardHookProcedure procedure) {
  KeyboardHookProcedure old = hook_procedure;
  hook_procedure = procedure;
  return old;
}

LRESULT keyboard_hook_next(int code, WPARAM wparam, LPARAM lparam) {
  if (hook_next) return hook_next(code, wparam, lparam);
  return CallNextHookEx(keyboard_hook, code, wparam, lparam);
}

KeyboardHookProcedure keyboard_hook_next_set(KeyboardHookProcedure next) {
  KeyboardHookProcedure old = hook_next;
  hook_next = next;
  return old;
}

void window_system_start() {
  if (started) return;
  // Set before the steps run, so a start called again from within one of them returns at once.
  started = true;
  window_system_closing_set(false);
  HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_APPSTARTING));
  (void)previous;
  crash_handler_set(crash_handler);
  set_out_of_memory_handler();
  // S_FALSE, the answer when OLE is already initialised on this thread, passes SUCCEEDED too and
  // needs its own OleUninitialize.
  if (!ole_started) ole_started = SUCCEEDED(OleInitialize(nullptr));
  screen_canvas.screen_dc_attach();
  refresh_display_metrics();
  // The settings start-up of the forms layer: folders and registered
  // messages, the settings table and its upgrade, values, colours, skin.
  settings_startup(shortcut_from_settings);
  if (hooks.interface_command_handler_add)
    hooks.interface_command_handler_add();
  else
    interface_command_handler_register();
  menu_input_hooks_install();
  builtin_images_bind();

  window_class_register_w(window_class_framework, nullptr, window_class_style_default);
  framework_class_name_set(window_class_framework);
  window_class_register(window_class_balloon, nullptr, CS_DROPSHADOW | window_class_style_default);
  window_class_register(window_class_menu, nullptr, CS_DROPSHADOW | window_class_style_default);

  // Window metrics: the shared paint buffer is released with them.
  if (hooks.window_metrics_refresh)
    hooks.window_metrics_refresh();
  else
    window_metrics_refresh();
  paint_buffer.release();

  for (int i = 0; i < stock_cursor_count; ++i) {
    HCURSOR c = window_cursor_load(cursor_ids[i]);
    // The arrow has index 0, so it is already loaded when the hand (12) or the help cursor (13)
    // needs it as a substitute. Another cursor that fails to load stays null.
    if (!c && (i == cursor_hand || i == cursor_help)) c = cursors[cursor_arrow];
    cursors[i] = default_cursors[i] = c;
  }
  SetCursor(cursors[cursor_arrow]);

  // The shutdown keeps the brushes and the pen, so a later start finds them here and creates no
  // second set.
  if (!brush_black) brush_black = CreateSolidBrush(0x000000);
  if (!brush_grey) brush_grey = CreateSolidBrush(grey);
  if (!brush_white) brush_white = CreateSolidBrush(0xFFFFFF);
  // Width 0 gives a pen one pixel wide in any mapping mode.
  if (!pen_black) pen_black = CreatePen(PS_SOLID, 0, 0);

  key_tables_fill();
  message_handlers_install(RegisteredMessages{tray_message(), broadcast_message()});
  window_image_command_register();
  registered_key_messages_set(key_up_message(), key_down_message());
  // Without both message ids there is no hook. It covers the calling thread only, so the start
  // must run on the thread whose windows take the keys; a hook on a thread of the own process
  // needs no module handle.
  if (key_up_message() && key_down_message() && !keyboard_hook)
    keyboard_hook = SetWindowsHookExA(WH_KEYBOARD, keyboard_hook_procedure, nullptr,
                                      GetCurrentThreadId());
  last_input_ticks_set(GetTickCount());
}

void window_system_shutdown() {
  if (!started) return;
  window_system_closing_set(true);
  if (keyboard_hook) {
    UnhookWindowsHookEx(keyboard_hook);
    keyboard_hook = nullptr;
  }
  if (hooks.balloon_help_destroy) hooks.balloon_help_destroy();
  paint_buffer.release();
  screen_canvas.dc_attach(nullptr);
  screen_canvas.dc_kind = Canvas::dc_kind_none;
  // The taskbar list is a COM object, so it has to go before OleUninitialize closes COM on this
  // thread.
  taskbar_list_release();
  if (ole_started) {
    OleUninitialize();
    ole_started = false;
  }
  SetCursor(cursors[cursor_arrow]);
  started = false;
}
