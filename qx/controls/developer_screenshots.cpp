// The screenshot series of a form window: the window at its default place,
// un-maximised, then its two screenshot steps; its placement, the settings
// and the skin are restored afterwards.
#include "qx/controls/developer_hooks.h"
#include "qx/controls/form_window.h"
#include "qx/system/file_transfer.h"
#include "qx/system/message_pump.h"

namespace {

// The settings file's skin loading flag (the values persist).
constexpr int settings_reload_flags = 0x10000;

}  // namespace

void FormWindow::screenshots_take(FormWindow* window) {
  if (!window || !is_alive(window)) return;
  const DeveloperHooks& hooks = developer_hooks();
  // Remember the placement and the look.
  String position = window->position_text();
  window->position_reset();
  if (!is_alive(window)) return;
  String skin = hooks.skin_name ? hooks.skin_name() : String();
  String extension;
  extension.assign_w(L"ini");
  String settings_file = temp_file_name_with_extension_w(extension);
  if (hooks.settings_write) hooks.settings_write(settings_file);
  if (window->is_maximized_or_docked()) window->maximize_set(false, 0);
  // The two steps.
  if (is_alive(window)) window->screenshot_step_first();
  discard_input_messages();
  if (is_alive(window)) window->screenshot_step_second();
  // Back as it was.
  if (is_alive(window)) window->position_apply(position);
  if (hooks.settings_load) hooks.settings_load(settings_file, settings_reload_flags);
  if (hooks.skin_switch) hooks.skin_switch(skin);
  file_delete_w(settings_file, 0);
}
