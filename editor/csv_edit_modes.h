// The numbers and texts of the CSV main window's edit modes, its multiline
// editor and its small document commands (the operations themselves are
// members of CSV_MainWindow): the commands that run them (16179, 16218 and
// 16227 are the menus' own, in csv_main_window.h), the mode buttons of the
// toolbar, the mode notices and the help topics of the menus.
#pragma once

#include <cstdint>

#include "editor/csv_instance.h"

// ---- commands ----
constexpr int command_lock_file = 11081;
constexpr int command_jump_to_row = 11303;
constexpr int command_preferences = 16150;
constexpr int command_multiline_toolbar = 16161;
constexpr int command_help_options_menu = 16200;
constexpr int command_help_column_menu = 16201;
constexpr int command_help_row_menu = 16202;
constexpr int command_help_tools_menu = 16203;
constexpr int command_explore_folder = 16210;
constexpr int command_help_table_menu = 16223;
// The toolbar's mode buttons.
constexpr int command_cell_move_mode = 16228;
constexpr int command_cell_copy_mode = 16229;
constexpr int command_cell_swap_mode = 16235;

// The help topics of the menus' Help items, by command.
struct CSV_MenuHelpTopic {
  int command;
  const char* topic;
};
constexpr CSV_MenuHelpTopic csv_menu_help_topics[] = {
    {command_help_options_menu, "options menu"}, {command_help_column_menu, "column menu"},
    {command_help_row_menu, "row menu"},         {command_help_tools_menu, "tools menu"},
    {command_help_table_menu, "table menu"},
};
// The topic of a menu's Help command; null for any other command.
inline const char* csv_menu_help_topic(int command) {
  for (const CSV_MenuHelpTopic& t : csv_menu_help_topics)
    if (t.command == command) return t.topic;
  return nullptr;
}

// The notice and the name (the notice's help topic) of each cell mode.
struct CSV_CellModeText {
  int32_t mode;
  const char* notice;
  const char* name;
  const wchar_t* undo_description;
};
constexpr CSV_CellModeText csv_cell_mode_texts[] = {
    {csv_mode_cell_move, "Click on the cell you wish to move, then click the target cell.  Click here to exit this mode.",
     "cell move mode", L"Move Cell"},
    {csv_mode_cell_copy, "Click on the cell you wish to copy, then click the target cell.  Click here to exit this mode.",
     "cell copy mode", L"Copy Cell"},
    {csv_mode_cell_swap, "Click on the two cells that you wish to swap.  Click here to exit this mode.", "cell swap mode",
     L"Swap Cell"},
};
// The texts of a cell mode; null for the other modes.
inline const CSV_CellModeText* csv_cell_mode_text(int32_t mode) {
  for (const CSV_CellModeText& t : csv_cell_mode_texts)
    if (t.mode == mode) return &t;
  return nullptr;
}

// The refusal of the multiline editor without a focus cell.
constexpr const wchar_t* csv_select_cell_first = L"Please select a cell first.";
constexpr const wchar_t* csv_select_cell_title = L"Error";
