// The edit boxes' status-bar entries (status_bar_hooks.h).
#include "qx/composite/status_bar_hooks.h"

#include "qx/controls/form_window.h"
#include "qx/controls/status_bar.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_tool_hooks.h"

namespace {

// Sends the edit boxes' status messages to the status bar of the window that hosts the box. Both
// table entries find the bar through one lookup, null for a null or dead box, and a text without a
// bar is dropped.
StatusBar* box_status_bar(EditboxControl* box) {
  if (!box || !control_is_alive(box)) return nullptr;
  return status_bar_of(box->window);
}

bool box_status_bar_present(EditboxControl* box) { return box_status_bar(box) != nullptr; }

void box_status_text_set(EditboxControl* box, const char* text) {
  if (StatusBar* bar = box_status_bar(box)) bar->text_set(text, 0);
}

}  // namespace

void status_bar_hooks_fill(EditboxToolHooks& hooks) {
  hooks.status_bar_present = box_status_bar_present;
  hooks.status_text_set = box_status_text_set;
}

void status_bar_hooks_install() { status_bar_hooks_fill(editbox_tool_hooks); }
