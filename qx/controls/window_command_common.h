// The commands every form window answers itself: focus moves, the default
// button, the balloon-help switch and the restored focus; every other
// command goes to the window system's standard commands.
// Main thread only.
#pragma once

class FormWindow;
class WindowBase;

// Command numbers of the common commands.
constexpr int command_focus_next = 11128;
constexpr int command_focus_previous = 11129;
constexpr int command_default_button = 11195;
constexpr int command_nothing = 11229;
constexpr int command_focus_restore = 11533;
constexpr int command_balloons_off = 11550;

// FormWindow's command operation: true when the command was handled.
bool window_command_common(FormWindow* window, int command);

// Switches the window's balloon help off and hides the balloon it shows.
void balloon_help_disable_command(WindowBase* window);
