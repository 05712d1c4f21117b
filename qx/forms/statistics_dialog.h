// The statistics window: the edit box's (and combo box's) statistics report
// shown in a table dialog, two columns sorted by the first, with "Copy"
// and "Close"; its settings kept in the globals INI file under the
// request's place. Also the start-up that puts the table dialogs into the
// standard controls' hook tables.
// Main thread only.
#pragma once

#include "qx/stdcontrols/editbox_tool_hooks.h"

class TableDialog;

// Fills a table dialog from the request: caption, picture, size, settings,
// columns, sort, menu button, buttons and rows.
void statistics_dialog_build(TableDialog& dialog, const EditboxToolHooks::StatisticsDialog& request);
// The EditboxToolHooks entry: runs the dialog over the box's window; true
// only when it ended with Copy.
bool statistics_dialog_show(EditboxControl* box, const EditboxToolHooks::StatisticsDialog& request);

// Fills import_mapping_ask (import_mapping_dialog_ask) and
// statistics_dialog_run (statistics_dialog_show) in the tables given;
// the install does it in dialog_hooks and editbox_tool_hooks.
struct DialogHooks;
void table_dialog_hooks_fill(DialogHooks& dialogs, EditboxToolHooks& tools);
void table_dialog_hooks_install();
