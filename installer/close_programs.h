// Closing running programs of the product before files are replaced or
// removed: every top-level window is tested against the script's list of
// programs to close, and the first record that matches it (and applies to
// the pass) acts on it. The installer's own windows are never touched.
#pragma once

#include <windows.h>

// Passes of the list's pass mask.
enum ClosePass {
  CLOSE_PASS_INSTALL = 1,
  CLOSE_PASS_UNINSTALL = 2,
};

// What a record does with a matching window.
enum CloseMode {
  CLOSE_MODE_POST_CLOSE = 0,
  CLOSE_MODE_POST_QUIT = 1,
  CLOSE_MODE_ASK = 2,
  CLOSE_MODE_TERMINATE = 3,
};

// Enumerates the top-level windows with close_program_windows; 0 for an
// empty list, else the enumeration's result.
int close_programs(int pass);
// The enumeration callback: 1 to go on, 0 after a cancel in mode 2.
BOOL CALLBACK close_program_windows(HWND window, LPARAM pass);
