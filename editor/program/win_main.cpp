// The program's entry point: the start-up list, then the entry's steps
// around the product's start-up. Compiled into every program that runs the
// framework's entry (the editor and the test programs with their own
// app_main).
#include <windows.h>

#include "editor/app_main.h"
#include "editor/startup_list.h"
#include "qx/system/program_entry.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int show_command) {
  startup_list_run();
  return program_entry_run(app_main, instance, command_line, show_command);
}
