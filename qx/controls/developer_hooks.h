// DeveloperHooks: what the form window's developer tools (the debug window,
// the spell check of balloon texts, the screenshot series), the spell-checker
// opener and the control image capture need of the layers above the
// controls. The standard controls fill the windows they own (the debug
// window, the balloon spell check); the forms layer fills the settings, skin
// and window-position steps, the global message window and the
// file-created report. A null entry does nothing (a query answers false).
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/core/string.h"

class FormWindow;
class WindowBase;

struct DeveloperHooks {
  // ---- the standard controls ----
  void (*debug_window_show)(FormWindow* window) = nullptr;
  void (*balloon_spell_check)(FormWindow* window) = nullptr;
  // ---- the forms layer ----
  // Writes every framework setting to the INI file (UTF-16 path).
  void (*settings_write)(const String& ini_path) = nullptr;
  // Loads the settings of the INI file again (skin loading flags).
  void (*settings_load)(const String& ini_path, int flags) = nullptr;
  // The current skin's name, and selecting a skin by name.
  String (*skin_name)() = nullptr;
  void (*skin_switch)(const String& name) = nullptr;
  // Forgets every remembered window position.
  void (*window_positions_reset)() = nullptr;
  // The "Resize Window" form: false unless it ended with Proceed.
  bool (*resize_window_ask)(FormWindow* window, int& width, int& height) = nullptr;
  // The framework's file-created report (UTF-16 path, message and caption).
  void (*file_created_report)(WindowBase* parent, const String& path_w, const String& message_w,
                              const String& caption_w) = nullptr;
  // The global please-wait window (UTF-16 caption and text), and closing it.
  void (*global_message_show)(WindowBase* parent, const String& caption_w, const String& text_w) = nullptr;
  void (*global_message_close)() = nullptr;
  // ---- dialogs of later layers ----
  void (*first_run_dialog)(FormWindow* window) = nullptr;
  void (*raise_exception_dialog)(FormWindow* window) = nullptr;
};

// Installs the hooks (null: none); returns the ones before.
DeveloperHooks developer_hooks_set(const DeveloperHooks* hooks);
const DeveloperHooks& developer_hooks();
