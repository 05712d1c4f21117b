// The System Tools dialog: building, remembering and launching
// (system_tools.h). The table of tools is in system_tools_table.cpp.
#include "qx/ifedit/system_tools.h"

#include <windows.h>

#include <cstring>

#include "qx/controls/checkbox.h"
#include "qx/forms/qx_config.h"
#include "qx/ifedit/raise_exception_dialog.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/system/ini_settings_store.h"
#include "qx/system/os_version.h"
#include "qx/system/path_text.h"
#include "qx/system/shell_folders.h"
#include "qx/system/shell_verbs.h"
#include "qx/window/interface_commands.h"

namespace {

// Shows a modal list of system tools and starts the one chosen. show_system_tools builds the
// dialog, selects the last tool and runs it; build creates the list and so must come before
// last_tool_select. launch has system_tool_commands split the entry's text, then opens each
// command through the shell or passes it to the runner. The two pointers here replace that runner
// and hook the start of the modal loop; null means the default runner and no hook.
SystemToolRunner tools_runner = nullptr;
SystemToolsStart tools_start = nullptr;

bool tools_run(const String& command_line, uint32_t flags) {
  SystemToolRunner run = tools_runner ? tools_runner : shell_run_command;
  return run(command_line, nullptr, flags);
}

// The Program Files folder of the entry's bitness joined with the rest of
// the command, opened with the shell; the administrator choice does not
// apply to it.
bool tools_open_program_files(const SystemToolCommand& c) {
  // Only the marker is cut off, so the rest keeps everything behind it, including a leading
  // backslash.
  const size_t prefix = std::strlen(system_tool_program_files);
  String path_w = program_files_folder_w(c.native ? FOLDER_KIND_NATIVE : FOLDER_KIND_X86);
  String rest_w = path_to_wide(c.command.c_str() + prefix);
  path_w.append_w(rest_w.c_str_w());
  return shell_execute_w(path_w.c_str_w(), nullptr, nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace

// ---- the table's texts ----

bool system_tool_listed(const SystemTool& tool, bool os_64bit) {
  if (!tool.command) return false;
  const char* c = tool.command;
  // Steps over "~" so that a "!" behind it is still seen: "~!x" is not listed on a 32-bit system.
  if (*c == system_tool_admin_prefix) ++c;
  return *c != system_tool_native_prefix || os_64bit;
}

// With the box unchecked, "~a; !b" gives a with admin set and b with native set. A checked box
// sets admin for every command, and null text gives an empty list.
std::vector<SystemToolCommand> system_tool_commands(const char* command_text, bool admin_checked) {
  std::vector<SystemToolCommand> out;
  if (!command_text) return out;
  const size_t prefix = std::strlen(system_tool_program_files);
  for (const char* p = command_text;;) {
    const char* end = std::strchr(p, system_tool_command_separator);
    size_t length = end ? static_cast<size_t>(end - p) : std::strlen(p);
    std::string one(p, length);
    size_t first = one.find_first_not_of(" \t");
    // A piece of blanks alone is skipped, so doubled or trailing separators do no harm. Past this
    // test a non-blank character exists, which the trimming below relies on.
    if (first != std::string::npos) {
      one.erase(0, first);
      one.erase(one.find_last_not_of(" \t") + 1);
      SystemToolCommand c;
      size_t at = 0;
      c.admin = admin_checked;
      // The prefixes are read in this order only: "!~x" would leave "~x" as the command.
      if (at < one.size() && one[at] == system_tool_admin_prefix) {
        c.admin = true;
        ++at;
      }
      if (at < one.size() && one[at] == system_tool_native_prefix) {
        c.native = true;
        ++at;
      }
      c.command.assign(one.c_str() + at, static_cast<int>(one.size() - at));
      // at never exceeds the length, so compare cannot throw, and a text shorter than the marker
      // just compares unequal.
      c.program_files = one.compare(at, prefix, system_tool_program_files) == 0;
      if (!c.command.is_empty()) out.push_back(c);
    }
    if (!end) break;
    p = end + 1;
  }
  return out;
}

// ---- the dialog ----

SystemToolsDialog::SystemToolsDialog() { size_chars_set(system_tools_width_chars, system_tools_height_chars); }

void SystemToolsDialog::build(bool os_64bit) {
  form.add_heading(system_tools_heading);
  list = form.add_list(form_new_row);
  for (int i = 0; system_tool_table[i].command; ++i) {
    const SystemTool& tool = system_tool_table[i];
    // Each entry carries its table index and command text, so sorting by name cannot separate a
    // tool from its command.
    if (system_tool_listed(tool, os_64bit)) list->entry_add(tool.name, i, tool.command);
  }
  list->sort();
  form.focus_control = list;
  admin_box = form.add_checkbox(form_new_row, system_tools_admin_text);
  add_standard_buttons(system_tools_buttons);
}

void SystemToolsDialog::last_tool_select() {
  if (!list || list->count() == 0) return;
  String last;
  int index = -1;
  // A missing, empty or no longer listed name falls back to the first entry.
  if (globals_ini_read_string(system_tools_section, system_tools_last_key, last) && !last.is_empty())
    index = list->find_text(last);
  list->current_entry_set(index >= 0 ? index : 0, 0);
}

void SystemToolsDialog::launch() {
  if (!list || !list->has_current()) return;
  String name = list->current_entry_text();
  String command_text = list->current_entry_data();
  // Written before anything starts, so the tool is remembered even if its start fails.
  globals_ini_write_string(system_tools_section, system_tools_last_key, name.c_str());
  // Read once, so the choice holds for all commands of the entry.
  const bool checked = admin_box && admin_box->is_checked();
  for (const SystemToolCommand& c : system_tool_commands(command_text.c_str(), checked)) {
    if (c.program_files)
      tools_open_program_files(c);
    else
      tools_run(c.command, c.run_flags());
  }
}

// OK starts the tool and keeps the dialog open.
bool SystemToolsDialog::on_ok() {
  launch();
  return true;
}

bool SystemToolsDialog::list_changed_hook(Control* control, int code) {
  if (control == list && (code == list_change_double_click || code == list_change_enter)) {
    launch();
    return true;
  }
  return Dialog::list_changed_hook(control, code);
}

// One routine serves loading and saving, with direction setting the store's mode. Only the
// position passes through here; launch writes the last tool itself.
bool SystemToolsDialog::settings_exchange(int direction, int) {
  INI_SettingsStore store(globals_ini_path());
  store.set_path(system_tools_section);
  store.writing = direction == dialog_state_save;
  exchange_position(store, system_tools_position_key);
  return true;
}

void SystemToolsDialog::on_modal_start() {
  if (list && list->has_current()) list->scroll_to_entry(list->current, list_scroll_centred);
  if (tools_start) tools_start(*this);
}

// ---- opening ----

void show_system_tools(WindowBase* parent) {
  SystemToolsDialog dialog;
  dialog.build(os_is_64bit());
  dialog.last_tool_select();
  dialog.run_modal(parent, system_tools_caption);
}

void system_tools_install() {
  // The entries handed back by this call are installed again with one field changed, instead of
  // being built anew.
  InterfaceCommandEntries entries = interface_command_entries_set(nullptr);
  entries.show_system_tools = show_system_tools;
  interface_command_entries_set(&entries);
  raise_exception_dialog_install();
}

// ---- seams ----

SystemToolRunner system_tools_runner_set(SystemToolRunner runner) {
  // Returning the previous runner lets a caller put it back afterwards.
  SystemToolRunner previous = tools_runner;
  tools_runner = runner;
  return previous;
}

SystemToolsStart system_tools_start_set(SystemToolsStart start) {
  SystemToolsStart previous = tools_start;
  tools_start = start;
  return previous;
}
