// The stand-alone help viewer's entry: a program that carries the help
// viewer runs it instead of itself when its command line asks for it.
#pragma once

// True when the command line carried the help viewer's switch ("/help" or
// "-help", any case) and the viewer ran (the program then ends); false
// otherwise.
bool help_viewer_main();
