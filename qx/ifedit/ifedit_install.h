// The interface editor's module: its windows and dialogs reach the framework
// through the Interface menu's entries and the debug window's hooks, which
// ifedit_install fills. The program calls it once at start-up (the editor's
// plug points); calling it again changes nothing.
#pragma once

void ifedit_install();
