// The stand-alone help viewer's entry: a program that carries the help
// viewer runs it instead of itself when its command line asks for it.
#pragma once

// True when the command line carried the help viewer's switch and the
// viewer ran (the program then ends); false otherwise. The viewer is not
// part of the framework yet: no switch is recognised, and the answer is
// always false.
bool help_viewer_main();
