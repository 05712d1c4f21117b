// The product's start-up and run routine, called by the program entry with
// the 8-bit command line; its result is the process exit code.
#pragma once

int app_main(const char* command_line);
