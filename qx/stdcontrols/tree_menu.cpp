// TreeControl: branch help (tree_control.h).
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/tree_control.h"

bool TreeControl::branch_help() {
  if (!current || !window) return false;
  String topic = current->help_topic.is_empty() ? help_topic : current->help_topic;
  if (topic.is_empty()) return false;
  String file;
  help_file_get(file);
  return window->help_show(file, topic);
}
