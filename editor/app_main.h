// The product's start-up and run routine, called by the program entry with
// the 8-bit command line; its result is the process exit code.
//
// In order: the product's identity, portable mode, the window system (whose
// settings start-up fills the framework layers' plug points), the sockets,
// the editor's plug points (program_plugs_install), the main window class with the program's icon, the product's
// pictures, the stand-alone help viewer, the command line, the hand-over to
// a running instance, the main window, the document named on the command
// line, the first-run steps or the association and uninstall runs, and the
// message loop. A refused command line ends the process with exit code 1
// before any window shows.
#pragma once

int app_main(const char* command_line);

// Observes the start-up: called with each step's name as the step begins.
// For test programs; null turns it off.
using AppMainTrace = void (*)(const char* step);
void app_main_trace_set(AppMainTrace trace);
