// The edit boxes' status-bar entries (EditboxToolHooks::status_bar_present
// and status_text_set), filled with the status bar of the box's window, so
// that the keystroke macros' messages ("Macro recorded." ...) go there
// instead of a message box. A plug point the program fills: run by
// composite_install.
#pragma once

struct EditboxToolHooks;

// Puts the two entries into a table (the start-up test fills a blank one).
void status_bar_hooks_fill(EditboxToolHooks& hooks);
// Fills the edit boxes' own table.
void status_bar_hooks_install();
