// The command numbers of the main window's row commands (csv_row_commands.cpp).
#pragma once

enum RowCommand : int {
  row_command_create = 16155,
  row_command_insert_before = 16156,
  row_command_insert_after = 16157,
  row_command_duplicate = 16158,
  row_command_delete = 16160,
  row_command_cut = 16193,
  row_command_copy = 16194,
  row_command_paste = 16195,
  row_command_destructive_paste = 16217,
};
