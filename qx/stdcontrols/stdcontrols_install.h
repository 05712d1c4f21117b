// The standard controls' start-up: their rows in the control factories and
// the tables through which they reach their window. The program's start and
// the tests call it once the window system runs; calling it again changes
// nothing.
#pragma once

void stdcontrols_install();
