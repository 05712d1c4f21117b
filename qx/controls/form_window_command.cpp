// FormWindow: the running-command lock and the default help opening for a
// control.
#include "qx/controls/form_window.h"
#include "qx/controls/popup_services.h"
#include "qx/system/environment.h"
#include "qx/system/message_pump.h"

namespace {

// Flags of command_begin.
constexpr uint32_t command_keep_awake = 0x1;
constexpr uint32_t command_keep_input = 0x2;

}  // namespace

bool FormWindow::command_begin(int command, uint32_t command_flags) {
  if (running_command != command_not_running) return false;
  running_command = command;
  running_command_flags = command_flags;
  if (command_flags & command_keep_awake) popup_services().keep_awake(KEEP_SYSTEM_AWAKE);
  return true;
}

void FormWindow::command_end(int command) {
  if (running_command != command || command == command_not_running) return;
  uint32_t ended_flags = running_command_flags;
  running_command = command_not_running;
  running_command_flags = 0;
  if (ended_flags & command_keep_awake) popup_services().keep_awake(0);
  // Clicks and keys made during a long command must not act afterwards.
  if (!(ended_flags & command_keep_input)) discard_input_messages();
  command_ended(command);
}

bool FormWindow::control_help_open(Control* control, const String& file, const String& topic) {
  return help_show(file, topic);
}
