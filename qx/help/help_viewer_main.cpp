/*
 * Fetches the command line once, tests it for the switch and passes it whole to the viewer.
 */
#include "qx/help/help_viewer_main.h"

#include "qx/help/nqf_help_window.h"
#include "qx/system/command_line.h"

bool help_viewer_main() {
  String arguments = command_line_arguments();
  if (!command_line_has_help_switch(arguments)) return false;
  nqhelp_run(arguments);
  return true;
}
