// The forms' windows in the composite choosers' table (ChooserHooks): the
// file prompts and the system's file dialog. forms_hooks_install runs it.
#pragma once

struct ChooserHooks;

// The forms' entries of the table, into any table (the start-up test
// compares the program's table with a blank one filled by this).
void chooser_hooks_fill(ChooserHooks& hooks);
void chooser_hooks_install();
