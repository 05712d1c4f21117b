// The System Tools launcher: a dialog listing the operating system's own
// administration and accessory programs (control panel applets, management
// consoles, accessories) in alphabetical order; OK, a double click or Enter
// starts the current one, optionally with administrator rights, and the
// dialog stays open for the next. It remembers the last tool started and its
// own placement (section "SystemTools" of the globals file).
//
// A tool's command text may begin with prefixes: "~" always runs it as
// administrator, then "!" marks a tool of 64-bit Windows only (listed only
// there, run with the file-system redirector disabled); "%ProgramFiles%" at
// the start then stands for the Program Files folder (the native 64-bit one
// for a "!" entry) and such a path is opened with the shell. Several
// commands may be separated by ";". Whether a tool exists is the system's
// concern: a start that fails is reported by the shell functions.
//
// Test seams: the command runner (shell_run_command unless replaced) and a
// script run as the dialog's modal loop starts. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "qx/core/string.h"
#include "qx/forms/dialog.h"

class CheckboxControl;
class ListboxControl;

// One entry of the tool table.
struct SystemTool {
  const char* command;  // null closes the table
  const char* name;
};

constexpr int system_tool_count = 116;
// The tools in their fixed order, closed by an entry whose command is null.
extern const SystemTool system_tool_table[system_tool_count + 1];

// ---- command prefixes ----
constexpr char system_tool_admin_prefix = '~';
constexpr char system_tool_native_prefix = '!';
constexpr const char* system_tool_program_files = "%ProgramFiles%";
constexpr char system_tool_command_separator = ';';

// ---- the dialog ----
constexpr const char* system_tools_caption = "System Tools";
constexpr double system_tools_width_chars = 85;
constexpr double system_tools_height_chars = 38;
constexpr const char* system_tools_heading = "Double click on a system tool to launch it.";
constexpr const char* system_tools_admin_text = "Run with admin rights";
// The standard buttons (OK and Cancel; the close box kept).
constexpr uint32_t system_tools_buttons = 2;

// ---- the globals file ----
constexpr const char* system_tools_section = "SystemTools";
constexpr const char* system_tools_last_key = "LastTool";
constexpr const char* system_tools_position_key = "WindowPosition";

// shell_run_command's flags for a tool.
constexpr uint32_t system_tool_run_admin = 0x1;   // the "runas" verb
constexpr uint32_t system_tool_run_native = 0x2;  // redirector disabled

// One command of an entry as launching runs it.
struct SystemToolCommand {
  String command;              // the prefixes removed
  bool admin = false;          // "~", or the check box
  bool native = false;         // "!"
  bool program_files = false;  // begins with "%ProgramFiles%"
  uint32_t run_flags() const {
    return (admin ? system_tool_run_admin : 0u) | (native ? system_tool_run_native : 0u);
  }
};

// Whether the entry is listed on a system of that bitness.
bool system_tool_listed(const SystemTool& tool, bool os_64bit);
// The commands of a command text in order (blank ones skipped), each with
// its prefixes read; admin_checked is the check box.
std::vector<SystemToolCommand> system_tool_commands(const char* command_text, bool admin_checked);

class SystemToolsDialog : public Dialog {
 public:
  SystemToolsDialog();
  // The heading, the list (entries of that bitness, sorted), the check box
  // and the buttons; the list is focused first.
  void build(bool os_64bit);
  // Selects the entry named by "LastTool", else the first.
  void last_tool_select();
  // Starts the current entry's commands (see the header's top); writes its
  // name to "LastTool" first. Nothing without a current entry.
  void launch();

  bool on_ok() override;
  bool list_changed_hook(Control* control, int code) override;
  bool settings_exchange(int direction, int flags) override;
  void on_modal_start() override;

  ListboxControl* list = nullptr;
  CheckboxControl* admin_box = nullptr;
};

// The Interface menu's entry: builds the dialog over the parent and runs it
// until it is closed.
void show_system_tools(WindowBase* parent);
// Fills the Interface menu's entry and, with raise_exception_dialog_install,
// the debug window's "Raise Exception" hook (called by ifedit_install).
void system_tools_install();

// ---- seams ----
// The command runner (null restores shell_run_command); returns the one
// before.
using SystemToolRunner = bool (*)(const String& command_line, const String* folder, uint32_t flags);
SystemToolRunner system_tools_runner_set(SystemToolRunner runner);
// Run as the dialog's modal loop starts, after the current entry was
// scrolled into view (null: nothing); returns the one before.
using SystemToolsStart = void (*)(SystemToolsDialog& dialog);
SystemToolsStart system_tools_start_set(SystemToolsStart start);
