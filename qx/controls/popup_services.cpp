// The popup windows' system services and their replaceable table.
#include "qx/controls/popup_services.h"

#include "qx/core/string.h"
#include "qx/system/environment.h"
#include "qx/system/file_transfer.h"
#include "qx/system/shell_verbs.h"
#include "qx/system/speech.h"

namespace {

// Keeps one table of function pointers through which callers reach speech, document opening,
// deletion at restart, keep-awake and the active window. It starts out with the system's own
// calls. popup_services_set rebuilds it from those defaults and lays the caller's entries over
// them, so an entry left null goes back to the system's call, not to the one installed before.
bool default_speak(const wchar_t* text) { return speak_text_w(text); }
bool default_shell_open(const String& path_w) { return shell_open_document_w(path_w); }
bool default_restart_delete(const String& path_w) { return file_delete_w(path_w, DELETE_AT_RESTART); }
uint32_t default_keep_awake(int kind) { return keep_system_awake(kind); }
HWND default_active_window() { return GetActiveWindow(); }

PopupServices defaults() {
  PopupServices s;
  s.speak = default_speak;
  s.shell_open = default_shell_open;
  s.restart_delete = default_restart_delete;
  s.keep_awake = default_keep_awake;
  s.active_window = default_active_window;
  return s;
}

PopupServices installed = defaults();

}  // namespace

PopupServices popup_services_set(const PopupServices* services) {
  // Copied before the change, so a test can pass the returned table back in to undo its own.
  PopupServices old = installed;
  installed = defaults();
  if (services) {
    if (services->speak) installed.speak = services->speak;
    if (services->shell_open) installed.shell_open = services->shell_open;
    if (services->restart_delete) installed.restart_delete = services->restart_delete;
    if (services->keep_awake) installed.keep_awake = services->keep_awake;
    if (services->active_window) installed.active_window = services->active_window;
  }
  return old;
}

const PopupServices& popup_services() { return installed; }
