// Stepping a drawer to its next or previous folder, or a paged control to
// its next or previous page, for FormWindow::page_step (Ctrl+Tab). The
// layer that holds those controls fills the table at start-up; without it
// nothing steps. A plug point the program fills: the forms start-up
// (form_drawer_class_register, in forms_hooks_install) puts the drawer's
// page step in.
#pragma once

class Control;

// Kind of a paged control (a control showing one of several pages).
constexpr int control_kind_paged = 28;

struct PageStepHooks {
  // Steps the control (of kind drawer or paged) by delta (+1 or -1).
  bool (*step)(Control* control, int delta) = nullptr;
};
extern PageStepHooks page_step_hooks;
