// ToolWindow: names, opening, running and the settings section of a tool
// window (tool_window.h).
#include "qx/forms/tool_window.h"

#include <windows.h>

#include "qx/controls/control.h"
#include "qx/forms/qx_config.h"
#include "qx/system/display_metrics.h"
#include "qx/system/ini_settings_store.h"
#include "qx/window/popup_place.h"

// Carries a tool window from opening to saved settings. tool_open creates the window, tool_run
// runs the optional script and then the message loop, and closing_hook writes the section that
// settings_load_save(true) reads. Both directions go through options_exchange, so a derived window
// lists its keys once, in own_options_exchange.
ToolWindow::ToolWindow(const char* caption_text, const char* help_topic, const char* section) {
  tool_caption.assign(caption_text ? caption_text : "");
  help_topic_name.assign(help_topic ? help_topic : "");
  settings_section.assign(section ? section : "");
  class_name.assign(tool_window_class_name);
  caption_set(tool_caption.c_str());
  if (!help_topic_name.is_empty()) framework_help_file_set(help_topic_name.c_str());
  placement.reset();
}

// Derived members are already destroyed when this body runs, so a class that holds controls as
// members must detach them in its own destructor.
ToolWindow::~ToolWindow() { controls_detach(); }

bool ToolWindow::tool_open(WindowBase* parent, uint32_t style) {
  // A null or dead parent gives a window without an owner.
  owner_set(parent && is_alive(parent) ? parent->owner_outermost() : nullptr);
  if (!create_with_style(style) || !hwnd) return false;
  bring_to_front();
  return hwnd != nullptr;
}

void ToolWindow::tool_run() {
  if (!hwnd) return;
  if (opened_script) opened_script(*this);
  // The script may have closed the window, so the loop starts only if it is still open.
  if (hwnd && !state_has(state_closing)) message_loop();
}

void ToolWindow::opener_place() {
  if (!hwnd) return;
  if (opener_rect.is_empty()) {
    centre();
    return;
  }
  RECT outer{};
  GetWindowRect(hwnd, &outer);
  const Size size(outer.right - outer.left, outer.bottom - outer.top);
  Rect placed;
  popup_rect_place(placed, monitor_work_area_for_rect(opener_rect), opener_rect, size, popup_place_clamp_x);
  MoveWindow(hwnd, placed.left, placed.top, placed.width(), placed.height(), TRUE);
}

bool ToolWindow::controls_shown() const {
  if (!hwnd) return false;
  RECT inner{};
  GetClientRect(hwnd, &inner);
  for (Control* c = controls_head; c; c = c->window_next) {
    if (!c->is_visible() || c->rect.is_empty()) continue;
    Rect r;
    c->rect_unscaled(r);
    // The right and bottom tests are strict: in a client area 300 wide, a right edge of 299 passes
    // and 300 does not.
    if (r.left >= 0 && r.top >= 0 && r.right < inner.right && r.bottom < inner.bottom) return true;
  }
  return false;
}

bool ToolWindow::settings_load_save(bool load) {
  if (settings_section.is_empty()) return true;
  INI_SettingsStore store(globals_ini_path());
  store.set_path(settings_section.c_str());
  // This flag alone sets the direction of the exchange below.
  store.writing = !load;
  options_exchange(store);
  if (load)
    ++settings_loads;
  else
    ++settings_saves;
  return true;
}

bool ToolWindow::options_exchange(SettingsStore& store) {
  FormWindow::options_exchange(store);
  own_options_exchange(store);
  return true;
}

void ToolWindow::closing_hook() { settings_load_save(false); }
