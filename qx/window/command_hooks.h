// The global command handlers: a process-wide list of functions that every
// framework window's command dispatch consults for the commands the window
// itself does not know.
//
// Handlers run in registration order; the first that answers true has
// handled the command and the rest are not asked. Main thread only.
#pragma once

class WindowBase;

using CommandHook = bool (*)(WindowBase* window, int command);

// Appends a handler (a null handler is ignored).
void command_hook_add(CommandHook hook);
// True when a handler took the command.
bool command_hooks_run(WindowBase* window, int command);
int command_hook_count();
// Empties the list (tests).
void command_hooks_clear();
